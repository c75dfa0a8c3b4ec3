// The registered functions: names, counts, the parameter check, the
// functions that are not supported, and the common log lines.
#include "tests/addin1c/AddinFixture.h"

namespace addintest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// One function as the host should see it. The host's method index is number - 1, so the decrypt
// function, number 20 here, is method 19. Rows must stay in registration order, and count is the
// exact number of parameters the host is told about.
struct Row {
  int number;
  const char16_t* name;
  const char16_t* localised;
  long count;
};

// The function table as the host sees it.
const Row kTable[] = {
    {1, u"GetInterfaceRevision", u"ПолучитьРевизиюИнтерфейса", 0},
    {2, u"GetDescription", u"ПолучитьОписание", 1},
    {3, u"GetLastError", u"ПолучитьОшибку", 1},
    {4, u"GetParameters", u"ПолучитьПараметры", 1},
    {5, u"SetParameter", u"УстановитьПараметр", 2},
    {6, u"Open", u"Подключить", 1},
    {7, u"Close", u"Отключить", 1},
    {8, u"DeviceTest", u"ТестУстройства", 2},
    {9, u"GetAdditionalActions", u"ПолучитьДополнительныеДействия", 1},
    {10, u"DoAdditionalAction", u"ВыполнитьДополнительноеДействие", 1},
    {11, u"GetLocalizationPattern", u"ПолучитьШаблонЛокализации", 1},
    {12, u"SetLocalization", u"УстановитьЛокализацию", 2},
    {13, u"EquipmentParameters", u"ПараметрыОборудования", 2},
    {14, u"ConnectEquipment", u"ПодключитьОборудование", 3},
    {15, u"DisconnectEquipment", u"ОтключитьОборудование", 1},
    {16, u"EquipmentTest", u"ТестированиеОборудования", 4},
    {17, u"EquipmentAutoSetup", u"АвтонастройкаОборудования", 5},
    {18, u"SetApplicationInformation", u"УстановитьИнформациюПриложения", 1},
    {19, u"FNPiotEncryptData", u"ЗашифроватьДанныеПиотФН", 3},
    {20, u"FNPiotDecryptData", u"РасшифроватьДанныеПиотФН", 3},
    {21, u"PiotSetChallenge", u"ПодготовитьДанныеАутентификацииПИоТ", 3},
    {22, u"PiotCheckChallenge", u"ИзвлечьТокенАутентификацииПИоТ", 3},
    {23, u"PiotSetDKMsg", u"СформироватьКонтейнерПИоТ", 4},
    {24, u"PiotGetDKMsg", u"РасшифроватьКонтейнерПИоТ", 5},
    {25, u"GetDataKKT", u"ПолучитьПараметрыККТ", 2},
    {26, u"OperationFN", u"ОперацияФН", 3},
    {27, u"OpenShift", u"ОткрытьСмену", 3},
    {28, u"CloseShift", u"ЗакрытьСмену", 3},
    {29, u"ProcessCheck", u"СформироватьЧек", 4},
    {30, u"ProcessCorrectionCheck", u"СформироватьЧекКоррекции", 4},
    {31, u"PrintTextDocument", u"НапечататьТекстовыйДокумент", 2},
    {32, u"CashInOutcome", u"НапечататьЧекВнесенияВыемки", 3},
    {33, u"PrintXReport", u"НапечататьОтчетБезГашения", 2},
    {34, u"PrintCheckCopy", u"НапечататьКопиюЧека", 2},
    {35, u"GetCurrentStatus", u"ПолучитьТекущееСостояние", 3},
    {36, u"ReportCurrentStatusOfSettlements", u"ОтчетОТекущемСостоянииРасчетов", 3},
    {37, u"OpenCashDrawer", u"ОткрытьДенежныйЯщик", 1},
    {38, u"GetLineLength", u"ПолучитьШиринуСтроки", 2},
    {39, u"OpenSessionRegistrationKM", u"ОткрытьСессиюРегистрацииКМ", 1},
    {40, u"CloseSessionRegistrationKM", u"ЗакрытьСессиюРегистрацииКМ", 1},
    {41, u"RequestKM", u"ЗапросКМ", 3},
    {42, u"GetProcessingKMResult", u"ПолучитьРезультатыЗапросаКМ", 3},
    {43, u"ConfirmKM", u"ПодтвердитьКМ", 3},
};

// Reads the name straight from the class registration instead of through the host interface. Alias
// 0 gives the first name and any other value the localised one. An index without an entry gives
// "?", which matches no row, so the comparison fails with a readable text instead of following a
// null pointer.
std::u16string NameOf(const lintara::TV8UserObject& o, long n, long alias) {
  const lintara::TMethReg* m = o.ClassReg->Method(n);
  return m ? (alias == 0 ? m->MethName : m->MethNameLoc) : u"?";
}

class FunctionTable : public AddinTest {};

TEST_F(FunctionTable, RegistersTheFortyThreeFunctionsInTableOrder) {
  // A different count ends the test here, since the loop below asks for every index up to the
  // table's size and further mismatches would only repeat the same error.
  ASSERT_EQ(object->GetNMethods(), static_cast<long>(std::size(kTable)));
  EXPECT_EQ(object->GetNProps(), 0);
  for (const Row& r : kTable) {
    // Table numbers start at 1 and method indexes at 0: row 1 is method 0 and row 43 is method 42.
    const long n = r.number - 1;
    SCOPED_TRACE(velmor::ToUtf8(r.name));
    EXPECT_EQ(NameOf(*object, n, 0), r.name);
    EXPECT_EQ(NameOf(*object, n, 1), r.localised);
    EXPECT_EQ(object->GetNParams(n), r.count);
    EXPECT_TRUE(object->HasRetVal(n));
    // The way back from name to index. Both spellings must lead to the same method, because a 1C
    // script may use either one.
    EXPECT_EQ(object->FindMethod(r.name), n);
    EXPECT_EQ(object->FindMethod(r.localised), n);
    lintara::V8Variant def{};
    // No parameter has a default value, so the request is refused for each position.
    // GetInterfaceRevision has a count of 0 and skips this loop.
    for (long p = 0; p < r.count; ++p) EXPECT_FALSE(object->GetParamDefValue(n, p, &def));
  }
}

TEST_F(FunctionTable, FindsTheDecryptFunctionAlsoByItsOldSpellingWithATrailingBlank) {
  // The spelling with the blank at its end must give the same index as the one without it, so
  // scripts that carry the blank keep working. Index 19 is row 20 of the table.
  EXPECT_EQ(object->FindMethod(u"РасшифроватьДанныеПиотФН "), 19);
  EXPECT_EQ(object->FindMethod(u"РасшифроватьДанныеПиотФН"), 19);
  // The lookup is case-sensitive: the same letters in lower case are not found, which the host
  // sees as -1.
  EXPECT_EQ(object->FindMethod(u"расшифроватьданныепиотфн"), -1);
}

TEST_F(FunctionTable, ClassNameFollowsTheBuildProfile) {
  for (int revision : {3, 4}) {
    const lintara::TBuildProfile& profile = lintara::FindBuildProfile(revision);
    // A new list for each revision, so that the list of names can be compared with a single class
    // name.
    lintara::TClassRegList list;
    lintara::TClassReg& reg = lintara::RegisterExtention30(list, profile);
    EXPECT_EQ(reg.NatApiClassName, profile.ClassName);
    EXPECT_EQ(reg.RegisterExtensionAs, profile.ClassName);
    EXPECT_EQ(list.ClassNamesList(), profile.ClassName);
  }
}

// Every forwarding function with one parameter too few: false, the check's
// message at error level, nothing sent to the driver.
TEST_F(FunctionTable, TooFewParametersFailWithoutADriverCall) {
  for (const Row& r : kTable) {
    // GetInterfaceRevision takes no parameters, and count - 1 would become a huge size when
    // converted to size_t. Numbers 11, 12 and 19 to 24 are the unsupported functions, which
    // succeed without a driver and have their own test below.
    if (r.number == 1 || r.number == 11 || r.number == 12 || (r.number >= 19 && r.number <= 24)) continue;
    SCOPED_TRACE(velmor::ToUtf8(r.name));
    // One value fewer than required, so a function with one parameter is called with none. The
    // same text in every place makes an unwanted write to any of them visible.
    std::vector<std::string> forms(static_cast<size_t>(r.count - 1), "s:old");
    EXPECT_FALSE(Call(r.name, forms));
    // RetValue stays empty, so a refused call cannot be mistaken for a function that ran and
    // answered false.
    EXPECT_EQ(Describe(ret), "e:");
    for (size_t i = 0; i < forms.size(); ++i) EXPECT_EQ(Param(i), "s:old");
    // For ProcessCheck, with a count of 4, the expected line ends in "Incorrect Params count: 3;
    // Must be: 4".
    EXPECT_THAT(Log(), HasSubstr("[ERROR] TExtention30 Incorrect Params count: " + std::to_string(r.count - 1) +
                                 "; Must be: " + std::to_string(r.count) + "\r\n"));
  }
  // Checked once after the loop. The journal is not cleared between rows, so a call made by any of
  // them would still be in it.
  EXPECT_TRUE(drivers.oneC->Calls().empty()) << drivers.oneC->describe();
  EXPECT_TRUE(connection.errors.empty());
}

TEST_F(FunctionTable, OpenWithoutParametersLogsTheCheckAndReturnsFalse) {
  EXPECT_FALSE(Call(u"Open", {}));
  // The line with the count is written even though the call is then refused, so the log shows
  // which function the error belongs to.
  EXPECT_THAT(Log(), HasSubstr("[DEBUG] TExtention30 Open ParamCount = 0\r\n"));
  EXPECT_THAT(Log(), HasSubstr("[ERROR] TExtention30 Incorrect Params count: 0; Must be: 1\r\n"));
  // The check comes before the control is needed: not even an attempt to create it is made.
  EXPECT_EQ(drivers.OneCAttempts(), 0);
}

// The count is a lower limit, not an exact match. Open needs one parameter and gets two; the
// output goes to the first and the second stays as the host passed it.
TEST_F(FunctionTable, ExtraParametersAreAccepted) {
  drivers.oneC->ScriptOutput("Open", 0, velmor::OleVariant::FromString(u"7"));
  EXPECT_TRUE(Call(u"Open", {"e:", "s:extra"}));
  EXPECT_EQ(Param(0), "s:7");
  EXPECT_EQ(Param(1), "s:extra");
}

// Not supported: the call succeeds and says "no" through RetValue, with no
// parameter touched and no driver reached; the PIOT group logs its count.
TEST_F(FunctionTable, UnsupportedFunctionsSucceedWithRetValueFalse) {
  struct Case {
    const char16_t* name;
    size_t count;
    // True where the call must leave a line with its ParamCount, false where its name must not
    // appear in the log at all.
    bool logsCount;
  };
  const Case cases[] = {
      {u"GetLocalizationPattern", 1, false}, {u"SetLocalization", 2, false}, {u"FNPiotEncryptData", 3, true},
      {u"FNPiotDecryptData", 3, true},       {u"PiotSetChallenge", 3, true}, {u"PiotCheckChallenge", 3, true},
      {u"PiotSetDKMsg", 4, true},            {u"PiotGetDKMsg", 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(velmor::ToUtf8(c.name));
    std::vector<std::string> forms(c.count, "s:in");
    EXPECT_TRUE(Call(c.name, forms));
    // The function's own result is false although the call itself returned true, so the host sees
    // an answer and not an error.
    EXPECT_EQ(Describe(ret), "b:false");
    for (size_t i = 0; i < c.count; ++i) EXPECT_EQ(Param(i), "s:in");
    const std::string line = velmor::ToUtf8(c.name) + " ParamCount = " + std::to_string(c.count);
    if (c.logsCount) {
      EXPECT_THAT(Log(), HasSubstr("TExtention30 " + line + "\r\n"));
    } else {
      // The whole log is searched for the bare name, not only for a count line, so any mention of
      // the function fails the test.
      EXPECT_THAT(Log(), Not(HasSubstr(velmor::ToUtf8(c.name))));
    }
  }
  EXPECT_EQ(drivers.OneCAttempts(), 0);
  EXPECT_EQ(drivers.MainAttempts(), 0);
}

TEST_F(FunctionTable, CountLinesOfTheCommonShape) {
  EXPECT_TRUE(Call(u"ProcessCorrectionCheck", {"s:1", "b:false", "s:<p/>", "e:"}));
  EXPECT_TRUE(Call(u"PrintTextDocument", {"s:1", "s:<Document/>"}));
  EXPECT_TRUE(Call(u"ConfirmKM", {"s:1", "s:g", "i:0"}));
  // One snapshot for all three calls, so that the positions found below can be compared with each
  // other.
  const std::string log = Log();
  // The text between the name and ParamCount has no blank after its last dot. The comparison is
  // exact, so tidying the message in the add-in would break this line.
  EXPECT_THAT(log, HasSubstr("[DEBUG] TExtention30 ProcessCorrectionCheck v4.4.ParamCount = 4\r\n"));
  EXPECT_THAT(log, HasSubstr("[DEBUG] TExtention30 ConfirmKM ParamCount = 3\r\n"));
  // The package's two inputs go to the log as they are read, before the call.
  const size_t device = log.find("[DEBUG] DeviceID 1\r\n");
  const size_t package = log.find("[DEBUG] DocumentPackage <Document/>\r\n");
  const size_t call = log.find("[DEBUG] TDriver30 PrintTextDocument 1\r\n");
  // The three positions must be real before they are compared. npos is the largest size_t, so with
  // the call line missing, "package < call" would hold and hide the fault.
  ASSERT_NE(device, std::string::npos) << log;
  ASSERT_NE(package, std::string::npos) << log;
  ASSERT_NE(call, std::string::npos) << log;
  EXPECT_LT(device, package);
  EXPECT_LT(package, call);
}

TEST_F(FunctionTable, ReadsBackTheDescriptionAndTheParametersIntoTheLog) {
  drivers.oneC->ScriptOutput("GetParameters", 0, velmor::OleVariant::FromString(u"<Settings/>"));
  EXPECT_TRUE(Call(u"GetParameters", {"e:"}));
  EXPECT_TRUE(Call(u"GetDescription", {"e:"}));
  const std::string log = Log();
  EXPECT_THAT(log, HasSubstr("[DEBUG] TExtention30 GetParameters = <Settings/>\r\n"));
  // No output is scripted for GetDescription, so only the start of the logged text, the XML
  // declaration, is compared.
  EXPECT_THAT(log, HasSubstr("[DEBUG] TExtention30 GetDescription <?xml version=\"1.0\""));
}

// The control that cannot be created is reported by every call and tried
// again by the next one.
TEST_F(FunctionTable, MissingDriverIsReportedAndTriedAgainLater) {
  drivers.Fail1C(true);
  EXPECT_FALSE(Call(u"Open", {"e:"}));
  EXPECT_EQ(Describe(ret), "e:");
  EXPECT_EQ(Param(0), "e:");
  EXPECT_THAT(Log(), HasSubstr("[ERROR] TExtention30 Объект драйвера не установлен\r\n"));
  EXPECT_FALSE(Call(u"PrintCheckCopy", {"s:1", "s:5"}));
  // Two calls gave two attempts: a failed creation is not remembered as final.
  EXPECT_EQ(drivers.OneCAttempts(), 2);

  drivers.Fail1C(false);
  drivers.oneC->ScriptOutput("Open", 0, velmor::OleVariant::FromString(u"1"));
  EXPECT_TRUE(Call(u"PrintCheckCopy", {"s:1", "s:5"}));
  EXPECT_TRUE(Call(u"Open", {"e:"}));
  EXPECT_EQ(Param(0), "s:1");
  // Once creation succeeds the control is kept, and the second call uses the same one.
  EXPECT_EQ(drivers.OneCCreations(), 1);
  // The journal holds only the two later calls, in their order; the two that found no control left
  // nothing in it.
  EXPECT_THAT(drivers.oneC->Calls(), ::testing::ElementsAre("PrintCheckCopy", "Open"));
  EXPECT_TRUE(connection.errors.empty());
}

// The driver has acted when an output cannot be handed over (the host's
// allocation fails): the call reports what the driver did, with the lost
// output logged at error level, so 1C does not repeat a fiscal receipt.
TEST_F(FunctionTable, OutputTheHostCannotTakeLeavesTheCallDone) {
  struct Case {
    const char16_t* function;
    std::vector<std::string> params;
    // Zero-based position of the output, used both to script the control and to find the parameter
    // the host failed to receive.
    size_t out;
  };
  const Case cases[] = {
      {u"ProcessCheck", {"s:1", "b:false", "s:<CheckPackage/>", "e:"}, 3},
      {u"CloseShift", {"s:1", "s:<InputParameters/>", "e:"}, 2},
      {u"Open", {"e:"}, 0},
  };
  for (const Case& c : cases) {
    const std::string name = velmor::ToUtf8(c.function);
    SCOPED_TRACE(name);
    drivers.oneC->ClearJournal();
    drivers.oneC->ScriptOutput(name, c.out, velmor::OleVariant::FromString(u"<Out/>"));
    // The values of the previous round are released before the vector is emptied, because clearing
    // it alone would lose the only references to their memory.
    for (V8Variant& v : params) Free(v);
    Free(ret);
    params.clear();
    for (const std::string& f : c.params) params.push_back(HostValue(memory, f));
    // Set only after the inputs are built. They are made with the same memory object, so an
    // earlier setting could let the single failure hit an input instead of the output.
    memory.failNext = 1;  // the output's allocation
    const long n = object->FindMethod(c.function);
    // Called directly on the object so that nothing is prepared between arming the failure and the
    // call.
    EXPECT_TRUE(object->CallAsFunc(n, &ret, params.data(), static_cast<long>(params.size())));
    EXPECT_EQ(Describe(ret), "b:true");
    // The lost output leaves its parameter empty, as the host passed it, and not half written.
    EXPECT_EQ(Param(c.out), "e:");
    // Exactly one entry: the lost output must not make the add-in call the driver a second time.
    EXPECT_THAT(drivers.oneC->Calls(), ::testing::ElementsAre(name));
    EXPECT_THAT(Log(), HasSubstr("[ERROR] TExtention30 " + name + ": parameter " + std::to_string(c.out) +
                                     " could not be handed to the host\r\n"));
  }
  EXPECT_TRUE(connection.errors.empty());
}

}  // namespace
}  // namespace addintest
