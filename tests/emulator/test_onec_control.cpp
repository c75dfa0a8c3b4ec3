// The emulated 1C-interface control through the module boundary: access
// faults, settings and connection, the shift and receipt machine over the
// same register as the main control, refused packages that change nothing,
// the fiscal storage, the marking-code session and the creation switch.
#include <gmock/gmock.h>

#include <pugixml.hpp>

#include "EmuFixture.h"
#include "common/Cp1251.h"
#include "common/RegNumber.h"
#include "driver/Exceptions.h"
#include "driver/Velmor1C30.h"
#include "driver/VelmorAbi.h"

namespace emutest {
namespace {

using ::testing::HasSubstr;
using velmor::OleVariant;
using velmor::TVelmor1C30;

// Goes into the generated registration number and into the package's INN, which have to agree.
constexpr char16_t kINN[] = u"7707083893";
constexpr char16_t kSerial[] = u"0467100000012345";  // com1

std::u16string U(std::string_view s) { return velmor::FromUtf8(s); }

// One attribute of the first element with that name in an XML text.
std::string XmlAttr(const std::u16string& xml, const char* element, const char* attr) {
  // The name is put into the XPath //name, so a caller can add a predicate such as
  // Parameter[@Name='ComNumber']. Failures come back as texts in angle brackets: a failed
  // comparison then says what was absent, and a test can expect an attribute to be absent.
  pugi::xml_document doc;
  if (!doc.load_string(Narrow(xml).c_str())) return "<not xml>";
  const auto n = doc.select_node((std::string("//") + element).c_str()).node();
  if (!n) return "<no " + std::string(element) + ">";
  const auto a = n.attribute(attr);
  return a ? a.value() : "<no " + std::string(attr) + ">";
}

// Parameters for registering the fiscal storage through OperationFN. KKTNumber is generated from
// kINN and kSerial instead of being written out, because the register checks it: a plain "1" is
// refused in the registration test.
std::u16string Fiscal() {
  const std::u16string rnm = velmor::GenerateRNM(u"0000000001", kINN, kSerial, velmor::RnmFill::KeepLonger);
  return u"<ParametersFiscal CashierName=\"Иванов\" KKTNumber=\"" + rnm + u"\" INN=\"" + kINN +
         u"\" CompanyName=\"ООО Ромашка\" SaleAddress=\"Москва\" TaxationSystems=\"0\" IsOffline=\"false\"/>";
}

// Both texts go in as raw XML and are not escaped: positions as whole elements, payments as
// attributes of Payments, such as Cash="200". A caller can therefore also build a package that has
// to be refused.
std::u16string Package(std::string positions, std::string payments, int operationType = 1) {
  return U("<CheckPackage><Parameters CashierName=\"Иванов\" OperationType=\"" + std::to_string(operationType) +
           "\" TaxationSystem=\"0\"/><Positions>" + positions + "</Positions><Payments " + payments +
           "/></CheckPackage>");
}

// Two at 50.25 make 100.50, the total the payment cases are measured against. The VAT is the part
// contained in it: 100.50 * 10 / 110 = 9.14.
const std::string kMilk =
    "<FiscalString Name=\"Молоко\" Quantity=\"2\" PriceWithDiscount=\"50.25\" AmountWithDiscount=\"100.50\" "
    "DiscountAmount=\"0\" Department=\"1\" VATRate=\"10\" VATAmount=\"9.14\" PaymentMethod=\"4\" "
    "CalculationSubject=\"1\"/>";

// Drives one 1C control per test. Its methods answer true or false and leave the reason to
// GetLastError, so the helpers turn that into values to compare: a code, a text, a receipt number,
// the status XML and the register's tape.
class OneCTest : public EmuTest {
 protected:
  void SetUp() override {
    EmuTest::SetUp();
    // Created after the base set-up and released before the base tear-down, so the control lives
    // wholly inside the environment the base prepares.
    drv_ = std::make_unique<TVelmor1C30>();
  }
  void TearDown() override {
    drv_.reset();
    EmuTest::TearDown();
  }

  TVelmor1C30& D() { return *drv_; }

  // The checks are not fatal: when Open fails the id is still returned, and the calls that follow
  // fail with it.
  std::u16string OpenDevice() {
    std::u16string id;
    EXPECT_TRUE(D().Open(id)) << LastError();
    EXPECT_FALSE(id.empty());
    return id;
  }
  // Open, and the storage registered.
  std::u16string FiscalDevice() {
    // Registration is fiscal document 1 and leaves the shift closed, so a test that sells has to
    // call OpenShift first. The opening takes number 2 and the first receipt number 3.
    const std::u16string id = OpenDevice();
    EXPECT_TRUE(D().OperationFN(id, 1, Fiscal())) << LastError();
    return id;
  }
  // Gives "code text", so success reads "0 " with the space kept. Reading does not clear the
  // error, which lets a test take the code and the text one after the other.
  std::string LastError() {
    std::u16string text;
    const int code = D().GetLastError(text);
    return std::to_string(code) + " " + Narrow(text);
  }
  int LastCode() {
    std::u16string text;
    return D().GetLastError(text);
  }
  std::u16string Status(const std::u16string& id) {
    std::u16string out;
    EXPECT_TRUE(D().GetCurrentStatus(id, u"<InputParameters><Parameters/></InputParameters>", out)) << LastError();
    return out;
  }
  // Registers a receipt; its number in the shift, -1 when refused.
  int Check(const std::u16string& id, const std::u16string& package) {
    // The false asks for a printed receipt, not an electronic one. A refusal gives -1, which no
    // receipt number can equal; the reason stays in GetLastError.
    std::u16string out;
    if (!D().ProcessCheck(id, false, package, out)) return -1;
    // stoi throws on the bracketed text XmlAttr gives for an absent attribute, so an accepted
    // receipt without a number cannot pass for a numbered one.
    return std::stoi(XmlAttr(out, "Parameters", "ShiftClosingCheckNumber"));
  }
  // The tape file is in code page 1251 and is converted to UTF-8 to match the literals here. Tests
  // that need only the new part cut at the length of an earlier reading, which works as long as
  // the tape is only appended to.
  std::string Tape() const {
    return velmor::ToUtf8(velmor::Cp1251::ToUnicode(ReadFileBytes(Dir() / "tape-com1.txt")));
  }

  std::unique_ptr<TVelmor1C30> drv_;
};

TEST_F(OneCTest, AccessFaultsAreStatusesAndDeviceFaultsAreFalse) {
  const auto control = D().Control();
  OleVariant result;
  std::u16string error;
  std::vector<OleVariant> none;
  // Faults in the call itself come back as a status from Invoke, with the text in error: first an
  // id that belongs to no member.
  EXPECT_EQ(control->Invoke(29999, none, result, error), VELMOR_E_MEMBERNOTFOUND);
  EXPECT_FALSE(error.empty());
  // Close wants one argument, the device id as a string. No argument is a count fault, and the
  // integer below is a type fault.
  EXPECT_EQ(control->Invoke(velmor::dispid1c::Close, none, result, error), VELMOR_E_BADPARAMCOUNT);
  std::vector<OleVariant> wrongKind{OleVariant::FromInteger(1)};
  EXPECT_EQ(control->Invoke(velmor::dispid1c::Close, wrongKind, result, error), VELMOR_E_TYPEMISMATCH);
  // An unknown device is the method's failure, told by GetLastError.
  EXPECT_FALSE(D().Close(u"77"));
  EXPECT_EQ(LastCode(), -4);
  EXPECT_THAT(LastError(), HasSubstr("77"));
  // The next successful call clears the last error.
  std::u16string table;
  EXPECT_TRUE(D().GetParameters(table));
  // Code 0 and an empty text, joined by the space LastError puts between them.
  EXPECT_EQ(LastError(), "0 ");
}

TEST_F(OneCTest, InterfaceRevisionFollowsTheFormatVersion) {
  // The first element is spelled as std::pair to give the list its type; the others can then be
  // plain braces. Versions 30 to 34 here share revision 3004, and 40 and 41 share 4004.
  for (auto [version, revision] : {std::pair{30, 3004}, {32, 3004}, {34, 3004}, {40, 4004}, {41, 4004}}) {
    D().set_norvane_FormatVersion(version);
    EXPECT_EQ(D().norvane_FormatVersion(), version);
    EXPECT_EQ(D().GetInterfaceRevision(), revision) << version;
  }
}

TEST_F(OneCTest, SettingsChooseTheRegister) {
  std::u16string table;
  ASSERT_TRUE(D().GetParameters(table));
  // The defaults are COM1 at 115200, and they stay in force for whatever a case below leaves
  // unset.
  EXPECT_EQ(XmlAttr(table, "Parameter[@Name='ComNumber']", "Value"), "1");
  EXPECT_EQ(XmlAttr(table, "Parameter[@Name='BaudRate']", "Value"), "115200");

  struct Case {
    std::vector<std::pair<std::u16string, OleVariant>> settings;
    bool opens;
    int code;
  };
  // COM3 answers at 9600, so naming the port alone fails because the speed is still 115200, while
  // port and speed together open it. The third case mixes an integer and a string value, and both
  // are accepted. Code -1 stands for no register found at the port and speed, -4 for a speed that
  // cannot be used.
  const Case cases[] = {
      {{}, true, 0},                                                                    // com1, 115200
      {{{u"ComNumber", OleVariant::FromString(u"3")}, {u"BaudRate", OleVariant::FromString(u"9600")}}, true, 0},
      {{{u"ConnectionType", OleVariant::FromInteger(6)}, {u"TCPPort", OleVariant::FromString(u"7778")}}, true, 0},
      {{{u"ComNumber", OleVariant::FromString(u"5")}}, false, -1},                   // nothing there
      {{{u"ComNumber", OleVariant::FromString(u"3")}}, false, -1},                   // com3 is at 9600
      {{{u"BaudRate", OleVariant::FromString(u"1234")}}, false, -4},
  };
  for (const Case& c : cases) {
    // A control of its own for each case, so that settings do not carry over from one to the next.
    TVelmor1C30 d;
    // Even the speed 1234 is accepted here, since it is a number; it is Open that refuses it.
    for (const auto& [name, value] : c.settings) ASSERT_TRUE(d.SetParameter(name, value)) << Narrow(name);
    std::u16string id, text;
    EXPECT_EQ(d.Open(id), c.opens) << ::testing::PrintToString(c.code);
    EXPECT_EQ(d.GetLastError(text), c.code) << Narrow(text);
    // The id is filled exactly when Open succeeds.
    EXPECT_EQ(id.empty(), !c.opens);
    if (!c.opens) {
      EXPECT_FALSE(text.empty());
    }
  }
  // Unknown names and values that are no numbers are refused and kept out.
  EXPECT_FALSE(D().SetParameter(u"NoSuchSetting", OleVariant::FromString(u"1")));
  EXPECT_THAT(LastError(), HasSubstr("NoSuchSetting"));
  EXPECT_FALSE(D().SetParameter(u"ComNumber", OleVariant::FromString(u"abc")));
  ASSERT_TRUE(D().GetParameters(table));
  // The refused "abc" has not replaced the value that was there.
  EXPECT_EQ(XmlAttr(table, "Parameter[@Name='ComNumber']", "Value"), "1");
}

TEST_F(OneCTest, ConnectEquipmentTakesItsOwnParameters) {
  std::u16string id, description, demo;
  // The settings come with the call as XML instead of through SetParameter, and the parameter not
  // named there, the TCP port, is left to its default.
  ASSERT_TRUE(D().ConnectEquipment(
      id, u"ККТ", u"<Settings><Parameter Name=\"ConnectionType\" Value=\"6\"/></Settings>")) << LastError();
  EXPECT_FALSE(id.empty());
  EXPECT_TRUE(D().DisconnectEquipment(id));
  // The id is spent after the first disconnect, so a second one fails.
  EXPECT_FALSE(D().DisconnectEquipment(id));
  // Empty settings mean the defaults, so the register described is the one on COM1, known by its
  // serial number.
  EXPECT_TRUE(D().EquipmentTest(u"KKT", u"", description, demo)) << LastError();
  EXPECT_THAT(Narrow(description), HasSubstr("0467100000012345"));
  // A failed test still fills the description, here with the port that was tried.
  EXPECT_FALSE(D().EquipmentTest(u"KKT", u"<Settings><Parameter Name=\"ComNumber\" Value=\"9\"/></Settings>",
                                 description, demo));
  EXPECT_THAT(Narrow(description), HasSubstr("COM9"));
  EXPECT_FALSE(D().ConnectEquipment(id, u"ККТ", u"<Settings><Parameter"));
  // Settings cut off in the middle give -4, the code of a bad parameter, where a receipt package
  // that cannot be read gives -6.
  EXPECT_EQ(LastCode(), -4);
}

TEST_F(OneCTest, AutoSetupFindsARegisterThatConnects) {
  std::u16string type, params;
  ASSERT_TRUE(D().EquipmentAutoSetup(type, u"", params, false, 5000)) << LastError();
  EXPECT_EQ(Narrow(type), "KKT");
  EXPECT_EQ(XmlAttr(params, "Parameter[@Name='ComNumber']", "Value"), "1");
  std::u16string id;
  // The type and settings found are passed on unchanged, so the answer of the search has to be
  // valid input for ConnectEquipment.
  EXPECT_TRUE(D().ConnectEquipment(id, type, params)) << LastError();
}

TEST_F(OneCTest, ShiftAndCheckNumbers) {
  const std::u16string id = FiscalDevice();
  const std::u16string in = u"<InputParameters><Parameters CashierName=\"Иванов\"/></InputParameters>";
  const std::u16string pkg = Package(kMilk, "Cash=\"200\"");
  std::u16string out;

  EXPECT_EQ(Check(id, pkg), -1);  // the shift is closed
  // A closed shift gives 0x3D, and opening one that is already open gives 0x3C below. Both come
  // back as positive codes, unlike the -6 of a package that is refused.
  EXPECT_EQ(LastCode(), 0x3D);
  EXPECT_THAT(LastError(), HasSubstr("Смена не открыта"));

  ASSERT_TRUE(D().OpenShift(id, in, out)) << LastError();
  EXPECT_EQ(XmlAttr(out, "Parameters", "ShiftNumber"), "1");
  // ShiftState is 2 while the shift is open and 1 once it is closed.
  EXPECT_EQ(XmlAttr(out, "Parameters", "ShiftState"), "2");
  EXPECT_FALSE(D().OpenShift(id, in, out));  // already open
  EXPECT_EQ(LastCode(), 0x3C);

  // Fiscal documents: 1 the registration, 2 the shift's opening, then the
  // receipts. CheckNumber is the fiscal document's number, as the standard's
  // consumers read it; ShiftClosingCheckNumber the receipt's in the shift.
  ASSERT_TRUE(D().ProcessCheck(id, false, pkg, out)) << LastError();
  EXPECT_EQ(XmlAttr(out, "Parameters", "CheckNumber"), "3");
  EXPECT_EQ(XmlAttr(out, "Parameters", "ShiftClosingCheckNumber"), "1");
  // The bracketed text is what XmlAttr returns for an absent attribute: the answer must not carry
  // the number a second time under this name.
  EXPECT_EQ(XmlAttr(out, "Parameters", "FiscalDocumentNumber"), "<no FiscalDocumentNumber>");
  EXPECT_EQ(Check(id, pkg), 2);
  const std::u16string status = Status(id);
  EXPECT_EQ(XmlAttr(status, "Parameters", "CheckNumber"), "4");  // the last fiscal document
  EXPECT_EQ(XmlAttr(status, "Parameters", "ShiftClosingCheckNumber"), "2");
  EXPECT_EQ(XmlAttr(status, "CountersOperationType1", "CheckCount"), "2");
  // Two receipts of 100.50.
  EXPECT_EQ(XmlAttr(status, "CountersOperationType1", "TotalChecksAmount"), "201.00");
  // Each receipt was paid with 200 in cash, but the drawer keeps only the 100.50 due; the 99.50 of
  // change is not counted.
  EXPECT_EQ(XmlAttr(status, "Parameters", "CashBalance"), "201.00");

  EXPECT_TRUE(D().PrintXReport(id, in)) << LastError();
  ASSERT_TRUE(D().CloseShift(id, in, out)) << LastError();
  EXPECT_EQ(XmlAttr(out, "Parameters", "ShiftNumber"), "1");
  EXPECT_EQ(XmlAttr(out, "Parameters", "ShiftState"), "1");
  // Documents so far: registration 1, opening 2, receipts 3 and 4, closing 5. The X report printed
  // before the closing took no number.
  EXPECT_EQ(XmlAttr(out, "Parameters", "CheckNumber"), "5");  // the closing report
  EXPECT_EQ(XmlAttr(out, "Parameters", "ShiftClosingCheckNumber"), "2");
  EXPECT_FALSE(D().CloseShift(id, in, out));
  // Closing ends the sale again: a receipt is refused until the next OpenShift.
  EXPECT_EQ(Check(id, pkg), -1);

  ASSERT_TRUE(D().OpenShift(id, in, out));
  EXPECT_EQ(XmlAttr(out, "Parameters", "ShiftNumber"), "2");
  // Receipt numbers start over with each shift, while the shift number has gone on to 2.
  EXPECT_EQ(Check(id, pkg), 1);

  const std::string tape = Tape();
  EXPECT_THAT(tape, HasSubstr("КАССОВЫЙ ЧЕК"));
  EXPECT_THAT(tape, HasSubstr("Молоко"));
  EXPECT_THAT(tape, HasSubstr("ОТЧЕТ О ЗАКРЫТИИ СМЕНЫ"));
  EXPECT_THAT(tape, HasSubstr("ОТЧЕТ БЕЗ ГАШЕНИЯ"));
}

TEST_F(OneCTest, ReceiptOutputAndTheMainControlSeeTheSameRegister) {
  const std::u16string id = FiscalDevice();
  std::u16string out;
  ASSERT_TRUE(D().OpenShift(id, u"", out));
  // Three at 0.33 make 0.99 against an amount of 1, a rounding difference of 0.01 that is
  // accepted. The total is 100.50 + 1 = 101.50, paid exactly by 50 in cash and 51.50
  // electronically.
  const std::u16string pkg = Package(
      kMilk + "<TextString Text=\"Спасибо\"/>"
              "<FiscalString Name=\"Гвозди\" Quantity=\"3\" PriceWithDiscount=\"0.33\" AmountWithDiscount=\"1\" "
              "VATRate=\"none\"/>",
      "Cash=\"50\" ElectronicPayment=\"51.50\"");
  ASSERT_TRUE(D().ProcessCheck(id, false, pkg, out)) << LastError();
  EXPECT_EQ(XmlAttr(out, "Parameters", "ShiftNumber"), "1");
  EXPECT_EQ(XmlAttr(out, "Parameters", "CheckNumber"), "3");
  EXPECT_EQ(XmlAttr(out, "Parameters", "ShiftClosingCheckNumber"), "1");
  EXPECT_THAT(XmlAttr(out, "Parameters", "FiscalSign"), ::testing::MatchesRegex("[0-9]+"));
  EXPECT_THAT(XmlAttr(out, "Parameters", "DateTime"),
              ::testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}"));

  // A second control on the same port, while the 1C control still has its device open. What it
  // reads shows that the receipt went into the register's own counters and not into a copy kept by
  // the 1C side.
  auto main = Com1();
  main->set_RegisterNumber(144);  // receipts of the shift: sale
  ASSERT_EQ(main->GetOperationReg(), 0);
  EXPECT_EQ(main->ContentsOfOperationRegister(), 1);
  main->set_RegisterNumber(121);
  ASSERT_EQ(main->GetCashReg(), 0);
  EXPECT_EQ(main->ContentsOfCashRegister().Raw(), 1015000);  // 100.50 + 1.00, four decimals
  main->set_RegisterNumber(241);
  ASSERT_EQ(main->GetCashReg(), 0);
  // 50.00 with four decimals. The 51.50 paid electronically must not appear in it.
  EXPECT_EQ(main->ContentsOfCashRegister().Raw(), 500000);  // the cash part only
  EXPECT_THAT(Tape(), HasSubstr("Спасибо"));
  EXPECT_THAT(Tape(), HasSubstr("ИТОГ"));
}

TEST_F(OneCTest, PackagesThatDoNotAddUpChangeNothing) {
  const std::u16string id = FiscalDevice();
  std::u16string out;
  ASSERT_TRUE(D().OpenShift(id, u"", out));
  // Taken after the shift is opened, so the comparison at the end covers the refused packages and
  // nothing else.
  const std::string tapeBefore = Tape();
  struct Case {
    const char* what;
    std::u16string package;
    const char* text;
  };
  // The total of kMilk is 100.50, so 100 in cash falls short. Cash may exceed the total, since
  // change can be given, but an electronic payment may not, so 150 is refused. Two at 10 against
  // an amount of 25 is far beyond the rounding accepted elsewhere.
  const Case cases[] = {
      {"not xml", u"<CheckPackage><Positions>", "не прочитан"},
      {"other root", u"<Check/>", "CheckPackage"},
      {"no positions", Package("", "Cash=\"10\""), "нет ни одной позиции"},
      {"payments short", Package(kMilk, "Cash=\"100\""), "меньше итога"},
      {"cashless over the total", Package(kMilk, "ElectronicPayment=\"150\""), "больше итога"},
      {"amount is not price times quantity",
       Package("<FiscalString Name=\"A\" Quantity=\"2\" PriceWithDiscount=\"10\" AmountWithDiscount=\"25\"/>",
               "Cash=\"25\""),
       "не равна"},
      {"unknown VAT rate",
       Package("<FiscalString Name=\"A\" Quantity=\"1\" PriceWithDiscount=\"10\" AmountWithDiscount=\"10\" "
               "VATRate=\"13\"/>",
               "Cash=\"10\""),
       "НДС"},
      {"bad quantity",
       Package("<FiscalString Name=\"A\" Quantity=\"-1\" PriceWithDiscount=\"10\" AmountWithDiscount=\"10\"/>",
               "Cash=\"10\""),
       "количество"},
      {"bad operation type", Package(kMilk, "Cash=\"200\"", 7), "OperationType"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(D().ProcessCheck(id, false, c.package, out)) << c.what;
    // Every one of these is refused with -6; the text is what tells the cases apart.
    EXPECT_EQ(LastCode(), -6) << c.what;
    EXPECT_THAT(LastError(), HasSubstr(c.text)) << c.what;
    // On the first pass out still holds the answer of OpenShift, so this also shows that a refused
    // call empties it.
    EXPECT_TRUE(out.empty()) << c.what;
  }
  EXPECT_EQ(Tape(), tapeBefore);
  EXPECT_EQ(XmlAttr(Status(id), "Parameters", "ShiftClosingCheckNumber"), "0");
  // Number 1 proves that none of the refused packages used up a number or left a receipt open.
  EXPECT_EQ(Check(id, Package(kMilk, "Cash=\"100.50\"")), 1);  // and the register takes the next one
}

TEST_F(OneCTest, RefusalsOfTheRegisterReachGetLastError) {
  const std::u16string id = FiscalDevice();
  std::u16string out;
  ASSERT_TRUE(D().OpenShift(id, u"", out));
  // The sign gives the direction: a positive amount goes into the drawer, a negative one comes
  // out.
  EXPECT_TRUE(D().CashInOutcome(id, u"", 10.0)) << LastError();
  EXPECT_FALSE(D().CashInOutcome(id, u"", -25.0));  // more than the drawer holds
  EXPECT_EQ(LastCode(), 0x46);
  EXPECT_TRUE(D().CashInOutcome(id, u"", -4.5)) << LastError();
  // 10 - 4.50; the refused 25 was not taken.
  EXPECT_EQ(XmlAttr(Status(id), "Parameters", "CashBalance"), "5.50");
  // A return of a sale paid out in cash needs the cash: refused by the
  // register at closing, and the receipt begun is cancelled.
  EXPECT_EQ(Check(id, Package(kMilk, "Cash=\"100.50\"", 2)), -1);
  EXPECT_EQ(LastCode(), 0x46);
  // The cancelled return leaves no open receipt behind and took no number in the shift, so the
  // sale is receipt 1.
  EXPECT_EQ(Check(id, Package(kMilk, "Cash=\"100.50\"")), 1);
  int width = 0;
  EXPECT_TRUE(D().GetLineLength(id, width));
  EXPECT_GT(width, 20);
  EXPECT_TRUE(D().PrintTextDocument(id, u"<Document><Positions><TextString Text=\"Строка слипа\"/></Positions></Document>"))
      << LastError();
  EXPECT_THAT(Tape(), HasSubstr("Строка слипа"));
  EXPECT_FALSE(D().PrintTextDocument(id, u"<Document>"));
  EXPECT_EQ(LastCode(), -6);
  // An empty parameter text is accepted here, as it is by OpenShift and CashInOutcome above, while
  // the unclosed document just before is refused.
  EXPECT_TRUE(D().ReportCurrentStatusOfSettlements(id, u"", out)) << LastError();
  EXPECT_THAT(Tape(), HasSubstr("СОСТОЯНИИ РАСЧЕТОВ"));
}

TEST_F(OneCTest, FiscalStorageRegistrationAndItsData) {
  const std::u16string id = OpenDevice();
  std::u16string table;
  // The data can be read before registration: the serial number is known, and Fiscal is false.
  ASSERT_TRUE(D().GetDataKKT(id, table));
  EXPECT_EQ(XmlAttr(table, "TableParametersKKT", "Fiscal"), "false");
  EXPECT_EQ(XmlAttr(table, "TableParametersKKT", "KKTSerialNumber"), "0467100000012345");
  std::u16string out;
  EXPECT_FALSE(D().OpenShift(id, u"", out));  // not fiscal yet
  // The refusal comes from the state of the fiscal storage, so it is not the closed-shift code
  // 0x3D. A receipt is refused for the same reason below.
  EXPECT_EQ(LastCode(), 2);
  EXPECT_THAT(LastError(), HasSubstr("ФН не зарегистрирован: сначала зарегистрируйте ККТ"));
  EXPECT_EQ(Check(id, Package(kMilk, "Cash=\"200\"")), -1);
  EXPECT_THAT(LastError(), HasSubstr("сначала зарегистрируйте"));
  EXPECT_FALSE(D().OperationFN(id, 1, u"<ParametersFiscal INN=\"7707083893\"/>"));  // no taxation system
  EXPECT_EQ(LastCode(), -6);
  // This package is complete enough to be sent on, so the refusal comes from a later check than
  // the one before it, which failed on the missing taxation system.
  EXPECT_FALSE(D().OperationFN(id, 1, u"<ParametersFiscal KKTNumber=\"1\" INN=\"7707083893\" TaxationSystems=\"0\"/>"));
  EXPECT_THAT(LastError(), HasSubstr("16 цифр"));  // the register's check
  ASSERT_TRUE(D().OperationFN(id, 1, Fiscal())) << LastError();
  ASSERT_TRUE(D().GetDataKKT(id, table));
  EXPECT_EQ(XmlAttr(table, "TableParametersKKT", "Fiscal"), "true");
  EXPECT_EQ(XmlAttr(table, "TableParametersKKT", "INN"), "7707083893");
  EXPECT_EQ(XmlAttr(table, "TableParametersKKT", "CompanyName"), "ООО Ромашка");
  EXPECT_EQ(XmlAttr(table, "TableParametersKKT", "TaxationSystems"), "0");
  EXPECT_THAT(Tape(), HasSubstr("ОТЧЕТ О РЕГИСТРАЦИИ"));
  // The two refused attempts did not block the registration, and the shift that was refused at the
  // start now opens.
  EXPECT_TRUE(D().OpenShift(id, u"", out)) << LastError();
}

// 1C shows these texts in its settings form: every caption is a text of its
// own, never a flag.
TEST_F(OneCTest, CaptionsCarryTheirTexts) {
  std::u16string parameters, equipment, description;
  ASSERT_TRUE(D().GetParameters(parameters));
  ASSERT_TRUE(D().EquipmentParameters(u"KKT", equipment));
  ASSERT_TRUE(D().GetDescription(description));
  // Both texts describe the same settings and have to pass the same checks.
  for (const std::u16string* xml : {&parameters, &equipment}) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(Narrow(*xml).c_str()));
    int captions = 0;
    for (const auto& found : doc.select_nodes("//*[@Caption]")) {
      const std::string caption = found.node().attribute("Caption").value();
      // A caption written as a flag would read "true" or "false", which is not empty, so the check
      // for emptiness alone would let it through.
      EXPECT_NE(caption, "true") << found.node().attribute("Name").value();
      EXPECT_NE(caption, "false");
      EXPECT_FALSE(caption.empty());
      ++captions;
    }
    // Without a lower bound the loop would pass on a text that has no captions at all.
    EXPECT_GE(captions, 9);  // a page, a group, the seven settings
    EXPECT_EQ(XmlAttr(*xml, "Parameter[@Name='BaudRate']", "Caption"), "Скорость обмена, бит/с");
  }
  EXPECT_EQ(XmlAttr(description, "DriverDescription", "Name"), "Velmor: эмулятор ККТ");
  EXPECT_EQ(XmlAttr(description, "DriverDescription", "Description"), "Velmor: эмулятор ККТ");
  EXPECT_EQ(XmlAttr(description, "DriverDescription", "IsEmulator"), "true");
}

// Text lines and barcodes of the package are printed inside the receipt,
// where the package puts them.
TEST_F(OneCTest, PackageLinesArePrintedInsideTheReceiptInOrder) {
  const std::u16string id = FiscalDevice();
  std::u16string out;
  ASSERT_TRUE(D().OpenShift(id, u"", out));
  // Text lines and a barcode stand before, between and after the goods. The cash is the exact
  // total, 100.50 + 30.
  const std::u16string pkg = Package(
      "<TextString Text=\"Добро пожаловать\"/>" + kMilk +
          "<Barcode Type=\"EAN13\" ValueBase64=\"NDYwMDAwMDAwMDAwMA==\"/><TextString Text=\"Акция недели\"/>"
          "<FiscalString Name=\"Хлеб\" Quantity=\"1\" PriceWithDiscount=\"30\" AmountWithDiscount=\"30\"/>",
      "Cash=\"130.50\"");
  ASSERT_TRUE(D().ProcessCheck(id, false, pkg, out)) << LastError();
  const std::string tape = Tape();
  size_t at = 0;
  for (const char* line : {"КАССОВЫЙ ЧЕК", "КАССИР Иванов", "Добро пожаловать", "Молоко", "[EAN13]", "Акция недели",
                           "Хлеб", "ИТОГ", "ФД 3"}) {
    // Each search begins where the line before was found, so a text that is on the tape but
    // earlier than it should be counts as missing. The barcode is looked for as its type in
    // brackets.
    const size_t found = tape.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " missing or out of order in\n" << tape;
    at = found;
  }
}

TEST_F(OneCTest, CheckCopyPrintsTheReceiptOfTheNumberGiven) {
  const std::u16string id = FiscalDevice();
  std::u16string out;
  ASSERT_TRUE(D().OpenShift(id, u"", out));
  ASSERT_TRUE(D().ProcessCheck(id, false, Package(kMilk, "Cash=\"100.50\""), out)) << LastError();
  // CheckNumber is the number of the fiscal document, 3 for this receipt and 4 for the next.
  // PrintCheckCopy takes that number and not the receipt's number in the shift.
  const std::u16string first = U(XmlAttr(out, "Parameters", "CheckNumber"));
  const std::string firstSign = XmlAttr(out, "Parameters", "FiscalSign");
  const std::u16string bread =
      Package("<FiscalString Name=\"Хлеб\" Quantity=\"1\" PriceWithDiscount=\"30\" AmountWithDiscount=\"30\"/>",
              "Cash=\"30\"");
  ASSERT_TRUE(D().ProcessCheck(id, false, bread, out)) << LastError();
  const std::u16string second = U(XmlAttr(out, "Parameters", "CheckNumber"));

  // The last receipt is repeated whole, an older one from the archive.
  struct Case {
    std::u16string number;
    std::vector<std::string> lines;
  };
  // The copy of the last receipt is checked for its goods. The older one is checked for its total,
  // document number and fiscal sign, which must be the sign returned when it was registered.
  const Case cases[] = {
      {second, {"КОПИЯ", "КАССОВЫЙ ЧЕК", "Хлеб", "ФД " + Narrow(second)}},
      {first, {"КОПИЯ", "КАССОВЫЙ ЧЕК", "ИТОГ =100.50", "ФД " + Narrow(first) + " ФП " + firstSign}},
  };
  for (const Case& c : cases) {
    const size_t before = Tape().size();
    ASSERT_TRUE(D().PrintCheckCopy(id, c.number)) << LastError();
    // Only what this call printed; the original receipts are further up the tape and would satisfy
    // the search.
    const std::string printed = Tape().substr(before);
    size_t at = 0;
    for (const std::string& line : c.lines) {
      const size_t found = printed.find(line, at);
      ASSERT_NE(found, std::string::npos) << line << " in the copy of " << Narrow(c.number) << ":\n" << printed;
      at = found;
    }
  }

  // No receipt of that number: nothing printed, the number named.
  for (const char16_t* number : {u"2", u"99", u"abc", u""}) {
    // Document 2 exists, but it is the opening of the shift and no receipt; 99 was never issued,
    // and "abc" is not a number.
    const std::string before = Tape();
    EXPECT_FALSE(D().PrintCheckCopy(id, number)) << Narrow(number);
    EXPECT_NE(LastCode(), 0);
    EXPECT_THAT(LastError(), HasSubstr(Narrow(number)));
    EXPECT_EQ(Tape(), before);
  }
}

// Electronically: the receipt is registered and counted, the tape only says
// it was sent; its copy can still be printed.
TEST_F(OneCTest, AnElectronicReceiptIsRegisteredWithoutBeingPrinted) {
  const std::u16string id = FiscalDevice();
  std::u16string out;
  ASSERT_TRUE(D().OpenShift(id, u"", out));
  const std::string before = Tape();
  ASSERT_TRUE(D().ProcessCheck(id, true, Package(kMilk, "Cash=\"100.50\""), out)) << LastError();
  EXPECT_EQ(XmlAttr(out, "Parameters", "CheckNumber"), "3");
  // The tape from here on, so the report of the shift's opening is left out.
  const std::string printed = Tape().substr(before.size());
  EXPECT_THAT(printed, HasSubstr("ЧЕК ОТПРАВЛЕН В ЭЛЕКТРОННОМ ВИДЕ"));
  EXPECT_THAT(printed, HasSubstr("ФД 3"));
  EXPECT_THAT(printed, ::testing::Not(HasSubstr("Молоко")));
  // Not printed, but counted in the shift like any other receipt.
  EXPECT_EQ(XmlAttr(Status(id), "CountersOperationType1", "CheckCount"), "1");
  // The next receipt is printed again.
  ASSERT_TRUE(D().ProcessCheck(id, false, Package(kMilk, "Cash=\"100.50\""), out)) << LastError();
  // This stretch covers both receipts. The first was shown above to print no goods, so the name
  // can only come from the second: the electronic mode did not outlast its call.
  EXPECT_THAT(Tape().substr(before.size()), HasSubstr("Молоко"));
  // Document 3 is the electronic receipt.
  ASSERT_TRUE(D().PrintCheckCopy(id, u"3")) << LastError();
}

// The cashier 1C names reaches the register's documents and its tape.
TEST_F(OneCTest, TheCashierOfTheCallIsTheOneOnTheTape) {
  const std::u16string id = FiscalDevice();
  std::u16string out;
  ASSERT_TRUE(D().OpenShift(id, u"<InputParameters><Parameters CashierName=\"Петрова А.\"/></InputParameters>", out))
      << LastError();
  std::string tape = Tape();
  // rfind picks the latest opening report, so a name printed earlier on the tape cannot satisfy
  // the check. The pattern allows any padding between the title and the name.
  EXPECT_THAT(tape.substr(tape.rfind("ОТЧЕТ ОБ ОТКРЫТИИ СМЕНЫ")), ::testing::ContainsRegex("КАССИР +Петрова А\\."));
  // The register's own cashier name must not appear anywhere, not even in the registration report.
  EXPECT_THAT(tape, ::testing::Not(HasSubstr("СИСТЕМНЫЙ АДМИНИСТРАТОР")));
  ASSERT_TRUE(D().ProcessCheck(id, false, Package(kMilk, "Cash=\"100.50\""), out)) << LastError();
  tape = Tape();
  // The package names another cashier than the one who opened the shift, and the receipt carries
  // the name from the package.
  EXPECT_THAT(tape.substr(tape.rfind("КАССОВЫЙ ЧЕК")), HasSubstr("КАССИР Иванов"));
  // A name longer than the register keeps is cut to its field.
  const std::u16string longName(40, u'Я');
  // The 40 letters must not make the closing fail.
  EXPECT_TRUE(D().CloseShift(id, u"<InputParameters><Parameters CashierName=\"" + longName + u"\"/></InputParameters>",
                             out))
      << LastError();
}

// What the registration is given beyond the work modes is kept, and
// GetDataKKT gives it back with the register's FFD version.
TEST_F(OneCTest, RegistrationFlagsAndAddressesComeBack) {
  const std::u16string id = OpenDevice();
  const std::u16string rnm = velmor::GenerateRNM(u"0000000001", kINN, kSerial, velmor::RnmFill::KeepLonger);
  // Left without its closing bracket so that each attempt can add its own attributes.
  const std::u16string head = u"<ParametersFiscal KKTNumber=\"" + rnm + u"\" INN=\"" + kINN + u"\" TaxationSystems=\"0\" ";
  // Agent type 9 is refused, and the text names the attribute at fault. The registration below
  // still goes through afterwards.
  EXPECT_FALSE(D().OperationFN(id, 1, head + u"AgentTypes=\"9\"/>"));
  EXPECT_EQ(LastCode(), -6);
  EXPECT_THAT(LastError(), HasSubstr("AgentTypes"));
  ASSERT_TRUE(D().OperationFN(id, 1,
                              head + u"IsExcisable=\"true\" IsGambling=\"false\" IsLottery=\"true\" IsMarking=\"true\" "
                                     u"AgentTypes=\"0,3\" SenderEmail=\"kassa@example.com\" "
                                     u"FNSURL=\"www.nalog.gov.ru\"/>"))
      << LastError();
  std::u16string table;
  ASSERT_TRUE(D().GetDataKKT(id, table)) << LastError();
  // IsGambling was given as false and has to come back as false rather than be left out.
  const std::pair<const char*, const char*> expected[] = {
      {"IsExcisable", "true"},       {"IsGambling", "false"}, {"IsLottery", "true"},
      {"IsMarking", "true"},         {"AgentTypes", "0,3"},   {"SenderEmail", "kassa@example.com"},
      {"FNSURL", "www.nalog.gov.ru"}, {"FFDVersionKKT", "1.2"}, {"FFDVersionFN", "1.2"}};
  for (const auto& [attr, value] : expected) EXPECT_EQ(XmlAttr(table, "TableParametersKKT", attr), value) << attr;

  // The FFD version is the register's own setting.
  auto main = Com1();
  // The version is held in table 17, row 1, field 17. Writing 2 there through the main control
  // changes the answer from 1.2 to 1.05 without opening the 1C device again, so GetDataKKT reads
  // it at each call.
  main->set_TableNumber(17);
  main->set_RowNumber(1);
  main->set_FieldNumber(17);
  main->set_ValueOfFieldInteger(2);
  ASSERT_EQ(main->WriteTable(), 0);
  ASSERT_TRUE(D().GetDataKKT(id, table)) << LastError();
  EXPECT_EQ(XmlAttr(table, "TableParametersKKT", "FFDVersionKKT"), "1.05");
}

// Texts that are no XML are refused in Russian, with where the fault is.
TEST_F(OneCTest, BadXmlIsToldInRussianWithLineAndPosition) {
  const std::u16string id = FiscalDevice();
  std::u16string out;
  struct Case {
    std::u16string text;
    std::string said;
  };
  // Lines and positions count from 1, and positions count characters, not UTF-8 bytes. In the
  // second case the opening quote is character 19 and the fault is placed at the x after it, 20;
  // in bytes the three Cyrillic letters would push it to 23.
  const Case cases[] = {
      {u"<CheckPackage>\n  <Positions>\n</CheckPackage>",
       "Пакет чека не прочитан: закрывающий тег не совпадает с открывающим (строка 3, позиция 3)"},
      {u"<CheckPackage Имя=\"x/>", "Пакет чека не прочитан: неверный атрибут (строка 1, позиция 20)"},
      {u"", "Пакет чека не прочитан: нет корневого элемента (строка 1, позиция 1)"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(D().ProcessCheck(id, false, c.text, out));
    // No shift is open here, yet the code is -6 and not 0x3D: the package is read before the state
    // of the shift matters.
    EXPECT_EQ(LastCode(), -6);
    EXPECT_EQ(LastError(), "-6 " + c.said);
  }
  EXPECT_FALSE(D().OpenShift(id, u"<InputParameters>", out));
  // The text begins by naming what could not be read, here the input parameters instead of the
  // receipt package.
  EXPECT_THAT(LastError(), ::testing::MatchesRegex("-6 Входные параметры не прочитаны: .+ \\(строка 1, позиция [0-9]+\\)"));
}

TEST_F(OneCTest, MarkingCodeSession) {
  // The storage is not registered here; the marking session does not need it. The order is fixed:
  // open the session, request, fetch the result, confirm, close, and a step out of turn is
  // refused.
  const std::u16string id = OpenDevice();
  const std::u16string request = u"<RequestKM GUID=\"g1\" MarkingCode=\"MDEwNDYwNzQyODY3OTA5MDIxNmVKSWpvV0g1NERkVQ==\" PlannedStatus=\"1\"/>";
  std::u16string result;
  int status = -1;
  EXPECT_FALSE(D().RequestKM(id, request, result));  // no session
  ASSERT_TRUE(D().OpenSessionRegistrationKM(id)) << LastError();
  EXPECT_FALSE(D().OpenSessionRegistrationKM(id));
  EXPECT_FALSE(D().GetProcessingKMResult(id, result, status));  // nothing asked yet
  ASSERT_TRUE(D().RequestKM(id, request, result)) << LastError();
  EXPECT_EQ(XmlAttr(result, "RequestKMResult", "Checking"), "true");
  // The GUID identifies a request within the session, so it cannot be used again.
  EXPECT_FALSE(D().RequestKM(id, request, result));  // the same GUID twice
  EXPECT_FALSE(D().RequestKM(id, u"<RequestKM GUID=\"g2\" MarkingCode=\"не base64\"/>", result));
  ASSERT_TRUE(D().GetProcessingKMResult(id, result, status)) << LastError();
  // The refused request g2 left nothing in the queue; the result is that of g1.
  EXPECT_EQ(XmlAttr(result, "ProcessingKMResult", "GUID"), "g1");
  EXPECT_EQ(status, 0);
  // A GUID that was not requested cannot be confirmed, and the failed attempt does not spoil the
  // confirmation of g1 that follows.
  EXPECT_FALSE(D().ConfirmKM(id, u"g9", 0));
  EXPECT_TRUE(D().ConfirmKM(id, u"g1", 0)) << LastError();
  EXPECT_TRUE(D().CloseSessionRegistrationKM(id));
  EXPECT_FALSE(D().CloseSessionRegistrationKM(id));
}

TEST_F(OneCTest, UnemulatedMethodsSaySo) {
  std::u16string out;
  // No device is open, yet the answer is -12 and not the -4 of an unknown device: the method is
  // refused before its arguments count.
  EXPECT_FALSE(D().FNPiotEncryptData(u"1", u"00", out));
  EXPECT_EQ(LastCode(), -12);
  EXPECT_THAT(LastError(), HasSubstr("не поддерживается"));
}

TEST_F(OneCTest, CreationCanBeSwitchedOff) {
  ::setenv("VELMOR_EMU_FAIL_CREATE", "Velmor1C30", 1);
  // The variable names the class that must not be created, and the constructor throws. A failed
  // EXPECT_THROW does not end the test, so the variable is removed in either case and later tests
  // can create the control again.
  EXPECT_THROW(TVelmor1C30 d, velmor::Exception);
  ::unsetenv("VELMOR_EMU_FAIL_CREATE");
}

TEST_F(OneCTest, ACorrectionPackageRegistersACorrectionReceiptWithItsData) {
  const std::u16string id = FiscalDevice();
  const std::u16string in = u"<InputParameters><Parameters CashierName=\"Иванов\"/></InputParameters>";
  std::u16string out;
  ASSERT_TRUE(D().OpenShift(id, in, out)) << LastError();
  // The correction data goes inside Parameters; the goods and the payment are the same in all the
  // packages, so a refusal can only come from that data.
  auto correction = [](const std::string& data) {
    return U("<CheckPackage><Parameters CashierName=\"Иванов\" OperationType=\"1\" TaxationSystem=\"0\">" + data +
             "</Parameters><Positions>" + kMilk + "</Positions><Payments Cash=\"100.50\"/></CheckPackage>");
  };
  // Refused packages change nothing.
  const std::string before = XmlAttr(Status(id), "Parameters", "CheckNumber");
  EXPECT_FALSE(D().ProcessCorrectionCheck(id, false, correction(""), out));
  EXPECT_THAT(LastError(), HasSubstr("CorrectionData"));
  // February 30 has the right form but is no day of the calendar.
  EXPECT_FALSE(D().ProcessCorrectionCheck(id, false, correction("<CorrectionData Type=\"1\" Number=\"42\" Date=\"2015-02-30\"/>"), out));
  EXPECT_THAT(LastError(), HasSubstr("Date"));
  // The last document number has not moved, so neither refusal registered anything.
  EXPECT_EQ(XmlAttr(Status(id), "Parameters", "CheckNumber"), before);

  // The date is accepted here with a time part; the time is midnight.
  ASSERT_TRUE(D().ProcessCorrectionCheck(
      id, false, correction("<CorrectionData Type=\"1\" Number=\"42\" Date=\"2015-07-09T00:00:00\"/>"), out))
      << LastError();
  const int number = std::stoi(XmlAttr(out, "Parameters", "CheckNumber"));
  EXPECT_NE(XmlAttr(out, "Parameters", "FiscalSign"), "");
  const std::u16string status = Status(id);
  EXPECT_EQ(XmlAttr(status, "CountersOperationType1", "CorrectionCheckCount"), "1");
  EXPECT_EQ(XmlAttr(status, "CountersOperationType1", "TotalCorrectionChecksAmount"), "100.50");
  // Corrections have counters of their own and are not added to the ordinary receipts, nor to
  // another operation type.
  EXPECT_EQ(XmlAttr(status, "CountersOperationType1", "CheckCount"), "0");
  EXPECT_EQ(XmlAttr(status, "CountersOperationType3", "CorrectionCheckCount"), "0");
  EXPECT_THAT(Tape(), HasSubstr("КАССОВЫЙ ЧЕК КОРРЕКЦИИ"));

  auto main = Com1();
  // The document is looked up by the number the 1C control returned, and its fields are then read
  // one after another until the call stops giving 0.
  main->set_DocumentNumber(number);
  ASSERT_EQ(main->FNRequestFiscalDocumentTLV(), 0);
  EXPECT_EQ(main->DocumentType(), 31);
  std::string all;
  while (main->FNReadFiscalDocumentTLV() == 0) all += velmor::Cp1251::FromUnicode(main->TLVData());
  // Each field is a tag of two bytes, a length of two bytes and the value, low byte first: 0x0495
  // is 1173, the length 1, the value 1. The string's length is given explicitly because a zero
  // byte would otherwise end it.
  EXPECT_NE(all.find(std::string("\x95\x04\x01\x00\x01", 5)), std::string::npos) << "1173 = 1";
  // The literal is split before 42, since those digits would otherwise be read as part of the hex
  // escape.
  EXPECT_NE(all.find(std::string("\x9B\x04\x02\x00" "42", 6)), std::string::npos) << "1179 \"42\"";
  // The four bytes, low first, make 1436400000, which in Unix seconds is midnight UTC of the date
  // in the package, with no shift for a time zone.
  EXPECT_NE(all.find(std::string("\x9A\x04\x04\x00\x80\xB9\x9D\x55", 8)), std::string::npos) << "1178";
}

}  // namespace
}  // namespace emutest
