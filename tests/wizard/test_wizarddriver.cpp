// The wizard's driver access and the registration sequence against the
// recording control.
#include <gtest/gtest.h>

#include "DriverFixture.h"
#include "QtPrint.h"
#include "driver/Exceptions.h"
#include "wizard/WizardUi.h"

namespace wizard::test {
namespace {

using Strings = std::vector<std::string>;

// Checks the wizard's driver functions, above all RegisterKKT, by what they leave in the recording
// control: table writes, driver calls and property values. A registration writes the tables first,
// then begins the document, sends tags, waits for printing and builds the report, and the tests
// break this path at different points. Each test takes the full parameter set from Params, changes
// what it needs and scripts failing results before the call. Thrown errors are turned into text
// for comparison. The layout has to be chosen before the call, as it decides which tables are
// written.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return ExceptionText(e).toStdString();
  }
  // Differs from all the expected messages, so a call that wrongly succeeds fails the comparison.
  return "(no error)";
}

// FFD, FirstTime, NewFN and OFDEnabled are not set here; they steer the registration and belong to
// the single test.
TRegParams Params() {
  TRegParams p;
  p.User = "User";
  p.Cashier = "Cashier";
  p.Address = "Address";
  p.OFDName = "OFD";
  p.OFDUrl = "ofd.url";
  p.OFDINN = "7704358518";
  p.TaxOfficeURL = "nalog";
  p.PayPlace = "Place";
  p.SenderEmail = "a@b";
  p.OFDServer = "ofd.server";
  p.OFDPort = 7777;
  p.ServerKM = "km.server";
  p.PortKM = 8888;
  p.INN = "7707083893";
  p.RNM = "0000000001008723";
  p.TaxSystem = 1;
  p.WorkMode = 0b101;  // encryption and automatic mode
  // Seen in the expected writes as 16, in field 21 of table 13 or 28 depending on the layout.
  p.WorkModeEx = 0x10;
  p.AutomatNumber = "17";
  p.Agent = 0;
  p.ReasonCode = 3;
  // Bits 0 and 31 make 0x80000001, which as a signed 32-bit field value is written as -2147483647.
  // This shows that the top bit survives.
  p.ReasonCodesEx = (1u << 0) | (1u << 31);
  p.CashierINN = "500100732259";
  return p;
}

// Entries read table/row/field=value, with quotes around text and none around integers. Table 18
// appears under its real number 28, in both layouts.
const Strings kTexts18 = {"28/1/7=\"User\"",  "28/1/8=\"Cashier\"", "28/1/9=\"Address\"",
                          "28/1/10=\"OFD\"",  "28/1/11=\"ofd.url\"", "28/1/12=\"7704358518\"",
                          "28/1/13=\"nalog\"", "28/1/14=\"Place\"",  "28/1/15=\"a@b\""};

// Keeps the order of the parts, because the writes are compared as a sequence.
Strings Join(std::initializer_list<Strings> parts) {
  Strings all;
  for (const Strings& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The fields up to agent are input, the rest is what the registration must produce.
struct RegistrationCase {
  const char* name;
  bool newLayout;
  int ffd;
  bool firstTime;
  bool newFN;
  bool ofd;
  int agent;
  Strings writes;
  Strings calls;
  // 0 for a first registration, 1 for a new FN, 2 when neither applies.
  int reportType;
  // A new FN forces 1; otherwise the 3 from Params goes through.
  int reasonCode;
};

class RegisterKKTTest : public DriverFixture, public ::testing::WithParamInterface<RegistrationCase> {};

TEST_P(RegisterKKTTest, WritesTablesByLayoutThenBuildsTheReport) {
  const RegistrationCase& c = GetParam();
  SetLayout(c.newLayout);
  TRegParams p = Params();
  p.FFD = c.ffd;
  p.FirstTime = c.firstTime;
  p.NewFN = c.newFN;
  p.OFDEnabled = c.ofd;
  p.Agent = static_cast<uint8_t>(c.agent);
  RegisterKKT(p);
  EXPECT_EQ(TableWrites(), c.writes) << rec->describe();
  EXPECT_EQ(MainCalls(), c.calls);
  EXPECT_EQ(rec->Value("Timeout").ToInteger(), 10000);
  // Takes the value put before the begin call, since setting the type afterwards would come too
  // late for the document.
  EXPECT_EQ(PutBefore("ReportTypeInt", "FNBeginRegistrationReport").ToInteger(), c.reportType);
  EXPECT_EQ(rec->Value("RegistrationReasonCode").ToInteger(), c.reasonCode);
  EXPECT_EQ(rec->Value("INN").ToString(), u"7707083893");
  EXPECT_EQ(rec->Value("KKTRegistrationNumber").ToString(), u"0000000001008723");
  EXPECT_EQ(rec->Value("TaxType").ToInteger(), 1);
  EXPECT_EQ(rec->Value("WorkMode").ToInteger(), 5);
}

// The cases together pin down the branches. The OFD server and port are written only with ofd set,
// the KM server and port only with FFD code 4. The extended reasons and the re-registration build
// need FFD code 4 and a registration that is not the first. With code 2 even a new FN ends in
// FNBuildRegistrationReport.
INSTANTIATE_TEST_SUITE_P(
    Layouts, RegisterKKTTest,
    ::testing::Values(
        // New layout, FFD 1.2, first registration with the OFD table: the
        // vending-machine number goes to the network table by its type
        // (an integer field here), no extended reasons.
        RegistrationCase{"NewFirstFFD12",
                         true, 4, true, false, true, 0,
                         Join({{"10/1/32=1", "10/1/29=4"}, kTexts18,
                               {"13/1/21=16", "16/1/1=17", "29/1/1=\"ofd.server\"", "29/1/2=7777",
                                "29/1/5=\"km.server\"", "29/1/6=8888"}}),
                         {"FNBeginRegistrationReport", "FNSendTag", "WaitForPrinting", "FNBuildRegistrationReport"},
                         0, 3},
        // Old layout, FFD 1.05, new FN: the agent goes to table 18, the
        // number to table 24; a registration report; no agent tag (old
        // layout) and no extended reasons (FFD 1.05).
        RegistrationCase{"OldNewFNFFD105",
                         false, 2, false, true, false, 5,
                         Join({{"17/1/17=2", "17/1/3=2"}, kTexts18,
                               {"28/1/16=5", "28/1/21=16", "34/1/1=\"17\""}}),
                         {"FNBeginRegistrationReport", "FNSendTag", "WaitForPrinting", "FNBuildRegistrationReport"},
                         1, 1},
        // New layout, FFD 1.2, new FN: a re-registration report; the
        // extended reasons (bit 31 included) in table 13 field 22.
        RegistrationCase{"NewNewFNFFD12",
                         true, 4, false, true, false, 0,
                         Join({{"10/1/32=1", "10/1/29=4"}, kTexts18,
                               {"13/1/21=16", "16/1/1=17", "29/1/5=\"km.server\"", "29/1/6=8888",
                                "13/1/22=-2147483647"}}),
                         {"FNBeginRegistrationReport", "FNSendTag", "WaitForPrinting",
                          "FNBuildReregistrationReport"},
                         1, 1},
        // Old layout, FFD 1.2, same FN: the reasons go to table 18 field 22.
        RegistrationCase{"OldSameFNFFD12",
                         false, 4, false, false, true, 0,
                         Join({{"17/1/17=4", "17/1/3=2"}, kTexts18,
                               {"28/1/21=16", "34/1/1=\"17\"", "29/1/1=\"ofd.server\"", "29/1/2=7777",
                                "29/1/5=\"km.server\"", "29/1/6=8888", "28/1/22=-2147483647"}}),
                         {"FNBeginRegistrationReport", "FNSendTag", "WaitForPrinting",
                          "FNBuildReregistrationReport"},
                         2, 3},
        // New layout, FFD 1.05 with an agent: the agent tag is sent.
        RegistrationCase{"NewAgentFFD105",
                         true, 2, true, false, false, 3,
                         Join({{"10/1/32=1", "10/1/29=2"}, kTexts18, {"13/1/21=16", "16/1/1=17"}}),
                         {"FNBeginRegistrationReport", "FNSendTag", "FNSendTag", "WaitForPrinting",
                          "FNBuildRegistrationReport"},
                         0, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverFixture, CashierAndAgentTags) {
  // The new layout is needed here: the old one writes the agent to a table field and sends no tag
  // for it.
  SetLayout(true);
  TRegParams p = Params();
  p.FFD = 2;
  p.FirstTime = true;
  p.Agent = 3;
  p.CashierINN = "500100732259";
  RegisterKKT(p);
  // The last tag sent is the agent byte; the cashier's INN went first.
  EXPECT_EQ(rec->Value("TagNumber").ToInteger(), 1057);
  EXPECT_EQ(rec->Value("TagValueInt").ToInteger(), 3);
  EXPECT_EQ(rec->Value("TagType").ToInteger(), 0);
  EXPECT_EQ(PutBefore("TagNumber", "WaitForPrinting").ToInteger(), 1057);
  // The agent tag sets only the integer value, so the text property still holds the INN of the tag
  // before it.
  EXPECT_EQ(rec->Value("TagValueStr").ToString(), u"500100732259");

  // Limits the count below to the second registration, where both tag sources are empty and no tag
  // may be sent.
  rec->ClearJournal();
  p.CashierINN.clear();
  p.Agent = 0;
  RegisterKKT(p);
  const Strings calls = rec->Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "FNSendTag"), 0);
}

TEST_F(DriverFixture, VendingNumberInATextFieldStaysText) {
  SetLayout(true);
  // Marks field 1 of table 16 as text. Without this entry it is an integer field, as in the next
  // test.
  textFields.insert(FieldKey(16, 1));
  TRegParams p = Params();
  p.FFD = 4;
  p.FirstTime = true;
  p.AutomatNumber = "A-17";
  RegisterKKT(p);
  const std::vector<std::string> writes = TableWrites();
  EXPECT_NE(std::find(writes.begin(), writes.end(), "16/1/1=\"A-17\""), writes.end());
}

TEST_F(DriverFixture, VendingNumberThatIsNoNumberForAnIntegerFieldIsRefused) {
  SetLayout(true);
  TRegParams p = Params();
  p.FFD = 4;
  p.FirstTime = true;
  p.AutomatNumber = "A-17";
  EXPECT_EQ(MessageOf([&] { RegisterKKT(p); }), "Значение \"A-17\" не является числом (таблица 16, поле 1)");
  // The refusal comes while tables are being written, so no document has been opened.
  EXPECT_EQ(rec->CallCount("FNBeginRegistrationReport"), 0);
}

TEST_F(DriverFixture, FailedTagCancelsTheDocument) {
  TRegParams p = Params();
  p.FFD = 2;
  p.FirstTime = true;
  p.CashierINN = "500100732259";
  // Fails the first tag sent, the cashier's INN, when the document is already open.
  rec->ScriptResults("FNSendTag", {2});
  rec->SetStr("ResultCodeDescription", u"Неверное состояние ФН");
  EXPECT_EQ(MessageOf([&] { RegisterKKT(p); }), "Ошибка 2, Неверное состояние ФН");
  // After the failure neither the wait nor the build follows, and the error reported is the tag's
  // own code 2, not the outcome of the cancel.
  EXPECT_EQ(MainCalls(), Strings({"FNBeginRegistrationReport", "FNSendTag", "FNCancelDocument"}));
}

TEST_F(DriverFixture, ErrorBeforeTheDocumentDoesNotCancel) {
  TRegParams p = Params();
  p.FFD = 2;
  p.FirstTime = true;
  // The fourth write fails, which in the order of the layout cases is 28/1/8. Code 93 is forgiven
  // by some readers but not when writing.
  rec->ScriptResults("WriteTable", {0, 0, 0, 93});
  rec->SetStr("ResultCodeDescription", u"Поле не найдено");
  EXPECT_EQ(MessageOf([&] { RegisterKKT(p); }), "Ошибка 93, Поле не найдено");
  // Cancelling is tied to the document: it was not begun, so there is nothing to cancel.
  EXPECT_EQ(rec->CallCount("FNCancelDocument"), 0);
  EXPECT_EQ(rec->CallCount("FNBeginRegistrationReport"), 0);
}

TEST_F(DriverFixture, RepeatRuleRetriesBusyCodesWithAPause) {
  TRegParams p = Params();
  p.FFD = 2;
  p.FirstTime = true;
  // Codes 80 and 75 both mean another try. Begin needs two retries and build one, which gives the
  // three pauses of 50 checked below.
  rec->ScriptResults("FNBeginRegistrationReport", {80, 75, 0});
  rec->ScriptResults("FNBuildRegistrationReport", {75, 0});
  RegisterKKT(p);
  EXPECT_EQ(rec->CallCount("FNBeginRegistrationReport"), 3);
  EXPECT_EQ(rec->CallCount("FNBuildRegistrationReport"), 2);
  EXPECT_EQ(pauses, std::vector<int>({50, 50, 50}));
}

TEST_F(DriverFixture, RepeatRuleGivesUpAfterTheTimeout) {
  TRegParams p = Params();
  p.FFD = 2;
  p.FirstTime = true;
  // More busy answers than the retries can use up, so the script cannot run out and turn into a
  // success.
  rec->ScriptResults("FNBeginRegistrationReport", std::vector<int32_t>(1000, 80));
  rec->SetStr("ResultCodeDescription", u"Идет печать");
  EXPECT_EQ(MessageOf([&] { RegisterKKT(p); }), "Ошибка 80, Идет печать");
  // 10 s of 50 ms pauses, then the last code is reported.
  EXPECT_EQ(rec->CallCount("FNBeginRegistrationReport"), 201);
  // One first try and 200 retries make the 201 calls: 200 pauses of 50 ms are the 10 seconds.
  EXPECT_EQ(pauses.size(), 200u);
  // The begin call itself lies inside the part that cancels on error, so one cancel follows
  // although it did not succeed.
  EXPECT_EQ(rec->CallCount("FNCancelDocument"), 1);
}

TEST_F(DriverFixture, FFDVersionByLayout) {
  SetLayout(true);
  WriteFFDVersion(1);
  WriteFFDVersion(0);
  SetLayout(false);
  WriteFFDVersion(0);
  WriteFFDVersion(1);
  // Four calls give five writes. The new layout stores version 1 as 0, while the old one stores it
  // as 1 and adds 17/1/3=2, which version 0 does not get.
  EXPECT_EQ(TableWrites(), Strings({"10/1/29=0", "10/1/29=0", "17/1/17=0", "17/1/17=1", "17/1/3=2"}));
  textFields.insert(FieldKey(10, 29));
  rec->ClearJournal();
  SetLayout(true);
  WriteFFDVersion(4);
  EXPECT_EQ(TableWrites(), Strings({"10/1/29=\"4\""}));  // a text field takes the decimal text
}

TEST_F(DriverFixture, ReadersAndTheMissingField) {
  // The results are used up in order, one for each of the four reads below.
  rec->ScriptResults("ReadTable", {93, 93, 93, 5});
  rec->SetStr("ResultCodeDescription", u"Поле не найдено");
  EXPECT_EQ(ReadTableStrOrEmpty(18, 1, 14), QString());
  EXPECT_EQ(ReadTableIntOrZero(18, 1, 14), 0);
  // The plain reader reports the missing field, where the two before it turned the same code 93
  // into an empty string and 0.
  EXPECT_EQ(MessageOf([] { ReadTableStr(18, 1, 14); }), "Ошибка 93, Поле не найдено");
  // Only code 93 is forgiven; with code 5 even the lenient reader throws.
  EXPECT_EQ(MessageOf([] { ReadTableStrOrEmpty(18, 1, 14); }), "Ошибка 5, Поле не найдено");
  // Table 18 was read at its real number.
  EXPECT_EQ(PutBefore("TableNumber").ToInteger(), 28);
}

TEST_F(DriverFixture, LayoutProbeTreatsAMissingParameterAsOld) {
  modelParams.erase(28);
  // The failed read must come out as false, not as an exception.
  rec->ScriptResults("ReadModelParamValue", {-1});
  EXPECT_FALSE(IsNewTableLayout());
  modelParams[28] = OleVariant::FromBool(true);
  // The parameter is asked for again, so the first answer is not remembered.
  EXPECT_TRUE(IsNewTableLayout());
  // The model code appears only as an output of GetDeviceMetrics, so the check has to make that
  // call before reading it.
  rec->ScriptOutput("GetDeviceMetrics", "UModel", OleVariant::FromInteger(19));
  EXPECT_TRUE(IsModelCode19());
}

TEST_F(DriverFixture, CreationSuspendsTheOFDExchangeOnce) {
  // Already true at the start of the test, as the fixture has created the driver.
  EXPECT_TRUE(rec->Value("OFDExchangeSuspended").ToBool());
  CreateWizardDriver();
  // The second creation request keeps the existing control, so the count stays at 1.
  EXPECT_EQ(factory.Creations(), 1);
  // Zero means success and must not throw; an exception here would fail the test.
  CheckDriverResult(0);
}

}  // namespace
}  // namespace wizard::test
