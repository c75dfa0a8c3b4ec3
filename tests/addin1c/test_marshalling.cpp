// The forwarding functions against the recording 1C-interface control:
// what reaches the control, what comes back to the host, the adapter's log
// line, and what a failing status leaves.
#include "tests/addin1c/AddinFixture.h"

#include <set>

#include "driver/Velmor1C30.h"

namespace addintest {
namespace {

using ::testing::HasSubstr;
using velmor::OleVariant;

// One value that the control writes into a by-reference parameter. The scripted value and the
// host's text for it are kept apart because they are compared on different sides of the add-in.
struct Output {
  size_t index;
  OleVariant value;   // what the control writes
  std::string host;   // what the host then holds
};

// One function's complete exchange. The same rows serve the successful call, the failing one and
// the check that no forwarding function was left out, so a new forwarding function needs just one
// row here.
struct Case {
  const char16_t* function;
  // The prefix gives the host type: "s:" text, "i:" integer, "b:" Boolean, "d:" floating point,
  // "e:" an empty value.
  std::vector<std::string> params;  // host values in
  std::string call;                 // the control's record of the call
  std::vector<Output> outputs;
  OleVariant result;                // the control's result
  std::string ret;                  // RetValue after the call
  // An empty text means that the test compares no line for this row; it does not prove that none
  // was written.
  std::string logLine;              // the adapter's debug line, "" for none
};

OleVariant S(std::u16string_view s) { return OleVariant::FromString(s); }
const OleVariant kTrue = OleVariant::FromBool(true);
const OleVariant kFalse = OleVariant::FromBool(false);

// An empty host value reaches the control as "" where it takes text and as 0 where it takes a
// number, as in GetLineLength. The integer 115200 for SetParameter arrives as the text "115200".
// Close and CloseSessionRegistrationKM answer false on purpose: RetValue must then be false while
// the call itself still succeeds. GetLastError returns a number, -3, instead of a Boolean.
std::vector<Case> Cases() {
  return {
      {u"GetLastError", {"e:"}, "GetLastError(\"\")", {{0, S(u"Смена закрыта"), "s:Смена закрыта"}},
       OleVariant::FromInteger(-3), "i:-3", ""},
      {u"GetParameters", {"e:"}, "GetParameters(\"\")", {{0, S(u"<Settings/>"), "s:<Settings/>"}}, kTrue, "b:true",
       ""},
      {u"SetParameter", {"s:BaudRate", "i:115200"}, "SetParameter(\"BaudRate\", \"115200\")", {}, kTrue, "b:true",
       "SetParameter: BaudRate = 115200"},
      {u"Open", {"e:"}, "Open(\"\")", {{0, S(u"dev-1"), "s:dev-1"}}, kTrue, "b:true", "Open"},
      {u"Close", {"s:dev-1"}, "Close(\"dev-1\")", {}, kFalse, "b:false", "Close: dev-1"},
      {u"DeviceTest", {"e:", "e:"}, "DeviceTest(\"\", \"\")",
       {{0, S(u"Связь есть"), "s:Связь есть"}, {1, S(u"false"), "s:false"}}, kTrue, "b:true", ""},
      {u"GetAdditionalActions", {"e:"}, "GetAdditionalActions(\"\")", {{0, S(u"<Actions/>"), "s:<Actions/>"}}, kTrue,
       "b:true", ""},
      {u"DoAdditionalAction", {"s:PrintTest"}, "DoAdditionalAction(\"PrintTest\")", {}, kTrue, "b:true",
       "DoAdditionalAction PrintTest"},
      {u"EquipmentParameters", {"s:ККТ", "e:"}, "EquipmentParameters(\"ККТ\", \"\")",
       {{1, S(u"<Parameters/>"), "s:<Parameters/>"}}, kTrue, "b:true", ""},
      {u"ConnectEquipment", {"e:", "s:ККТ", "s:<C/>"}, "ConnectEquipment(\"\", \"ККТ\", \"<C/>\")",
       {{0, S(u"dev-2"), "s:dev-2"}}, kTrue, "b:true", ""},
      {u"DisconnectEquipment", {"s:dev-2"}, "DisconnectEquipment(\"dev-2\")", {}, kTrue, "b:true", ""},
      {u"EquipmentTest", {"s:ККТ", "s:<C/>", "e:", "e:"}, "EquipmentTest(\"ККТ\", \"<C/>\", \"\", \"\")",
       {{2, S(u"ok"), "s:ok"}, {3, S(u"true"), "s:true"}}, kTrue, "b:true", ""},
      {u"EquipmentAutoSetup", {"e:", "s:<P1/>", "e:", "b:true", "i:30"},
       "EquipmentAutoSetup(\"\", \"<P1/>\", \"\", True, 30 (i64))",
       {{0, S(u"ККТ"), "s:ККТ"}, {2, S(u"<P2/>"), "s:<P2/>"}}, kTrue, "b:true", ""},
      {u"SetApplicationInformation", {"s:<App/>"}, "SetApplicationInformation(\"<App/>\")", {}, kTrue, "b:true", ""},
      {u"GetDataKKT", {"s:dev-1", "e:"}, "GetDataKKT(\"dev-1\", \"\")", {{1, S(u"<T/>"), "s:<T/>"}}, kTrue,
       "b:true", "GetDataKKT dev-1"},
      {u"OperationFN", {"s:dev-1", "i:2", "s:<F/>"}, "OperationFN(\"dev-1\", 2, \"<F/>\")", {}, kTrue, "b:true",
       "OperationFN dev-1"},
      {u"OpenShift", {"s:dev-1", "s:<In/>", "e:"}, "OpenShift(\"dev-1\", \"<In/>\", \"\")",
       {{2, S(u"<Out/>"), "s:<Out/>"}}, kTrue, "b:true", "OpenShift dev-1"},
      {u"CloseShift", {"s:dev-1", "s:<In/>", "e:"}, "CloseShift(\"dev-1\", \"<In/>\", \"\")",
       {{2, S(u"<Out/>"), "s:<Out/>"}}, kTrue, "b:true", "CloseShift dev-1"},
      {u"ProcessCheck", {"s:dev-1", "b:false", "s:<Check/>", "e:"},
       "ProcessCheck(\"dev-1\", False, \"<Check/>\", \"\")", {{3, S(u"<Doc/>"), "s:<Doc/>"}}, kTrue, "b:true",
       "ProcessCheck dev-1"},
      {u"ProcessCorrectionCheck", {"s:dev-1", "b:true", "s:<Check/>", "e:"},
       "ProcessCorrectionCheck(\"dev-1\", True, \"<Check/>\", \"\")", {{3, S(u"<Doc/>"), "s:<Doc/>"}}, kTrue,
       "b:true", "ProcessCorrectionCheck dev-1"},
      {u"PrintTextDocument", {"s:dev-1", "s:<Document/>"}, "PrintTextDocument(\"dev-1\", \"<Document/>\")", {}, kTrue,
       "b:true", "PrintTextDocument dev-1"},
      {u"CashInOutcome", {"s:dev-1", "s:<In/>", "d:-150.25"}, "CashInOutcome(\"dev-1\", \"<In/>\", -150.25 (dbl))",
       {}, kTrue, "b:true", "CashInOutcome dev-1"},
      {u"PrintXReport", {"s:dev-1", "s:<In/>"}, "PrintXReport(\"dev-1\", \"<In/>\")", {}, kTrue, "b:true",
       "PrintXReport dev-1"},
      {u"PrintCheckCopy", {"s:dev-1", "s:17"}, "PrintCheckCopy(\"dev-1\", \"17\")", {}, kTrue, "b:true",
       "PrintCheckCopy dev-1, 17"},
      {u"GetCurrentStatus", {"s:dev-1", "s:<In/>", "e:"}, "GetCurrentStatus(\"dev-1\", \"<In/>\", \"\")",
       {{2, S(u"<Out/>"), "s:<Out/>"}}, kTrue, "b:true", "GetCurrentStatus dev-1"},
      {u"ReportCurrentStatusOfSettlements", {"s:dev-1", "s:<In/>", "e:"},
       "ReportCurrentStatusOfSettlements(\"dev-1\", \"<In/>\", \"\")", {{2, S(u"<Out/>"), "s:<Out/>"}}, kTrue,
       "b:true", "ReportCurrentStatusOfSettlements dev-1"},
      {u"OpenCashDrawer", {"s:dev-1"}, "OpenCashDrawer(\"dev-1\")", {}, kTrue, "b:true", "OpenCashDrawer dev-1"},
      {u"GetLineLength", {"s:dev-1", "e:"}, "GetLineLength(\"dev-1\", 0)",
       {{1, OleVariant::FromInteger(48), "i:48"}}, kTrue, "b:true", "GetLineLength dev-1"},
      {u"OpenSessionRegistrationKM", {"s:dev-1"}, "OpenSessionRegistrationKM(\"dev-1\")", {}, kTrue, "b:true", ""},
      {u"CloseSessionRegistrationKM", {"s:dev-1"}, "CloseSessionRegistrationKM(\"dev-1\")", {}, kFalse, "b:false",
       ""},
      {u"RequestKM", {"s:dev-1", "s:<RequestKM/>", "e:"}, "RequestKM(\"dev-1\", \"<RequestKM/>\", \"\")",
       {{2, S(u"<RequestKMResult/>"), "s:<RequestKMResult/>"}}, kTrue, "b:true", ""},
      {u"GetProcessingKMResult", {"s:dev-1", "e:", "e:"}, "GetProcessingKMResult(\"dev-1\", \"\", 0)",
       {{1, S(u"<Result/>"), "s:<Result/>"}, {2, OleVariant::FromInteger(2), "i:2"}}, kTrue, "b:true", ""},
      {u"ConfirmKM", {"s:dev-1", "s:{guid}", "i:1"}, "ConfirmKM(\"dev-1\", \"{guid}\", 1)", {}, kTrue, "b:true", ""},
  };
}

class Marshalling : public AddinTest {
 protected:
  // The control's record of the method calls, property accesses left out.
  std::vector<std::string> CallLines() const {
    // Leaving property accesses out lets a test demand exactly one line for each call, whatever
    // properties the adapter reads or sets around it.
    std::vector<std::string> lines;
    for (const auto& c : drivers.oneC->Journal())
      if (c.kind == velmor::test::Call1C::Kind::Call) lines.push_back(velmor::test::Call1CText(c));
    return lines;
  }
};

// Every method of the 1C-interface catalogue that a function of the add-in
// hands to the control has a row above, and every row is such a function:
// each registered function is called once and the control's record shows
// whether it forwarded. GetInterfaceRevision, with its own fallback, is
// tested with the revisions.
TEST_F(Marshalling, EveryForwardingFunctionOfTheCatalogueHasARow) {
  // Two sets of names are built, one from the rows and one from what the control really received,
  // and compared in both directions.
  std::set<std::string> rows;
  for (const Case& c : Cases()) rows.insert(velmor::ToUtf8(c.function));
  std::set<std::string> forwarded;
  for (const velmor::Method1CInfo& m : velmor::k1CMethods) {
    const std::string name(m.name);
    if (name == "GetInterfaceRevision") continue;
    const std::u16string name16 = velmor::FromUtf8(name);
    const long n = object->FindMethod(name16.c_str());
    // The catalogue may name methods that the add-in does not register; there is nothing to call
    // for them.
    if (n < 0) continue;
    // Cleared for each method, so the names read below come from this call alone.
    drivers.oneC->ClearJournal();
    // The full number of parameters is needed, because a shorter list is refused before the
    // control is reached. The return value is ignored: only the journal decides whether the
    // function forwarded.
    Call(name16, std::vector<std::string>(static_cast<size_t>(object->GetNParams(n)), "e:"));
    // Only a call with the function's own name counts as forwarding; anything else the add-in asks
    // of the control on the way is passed over.
    for (const std::string& call : drivers.oneC->Calls())
      if (call == name) forwarded.insert(name);
  }
  for (const std::string& name : forwarded) EXPECT_TRUE(rows.count(name)) << name << " is forwarded but has no row";
  // The other direction finds a row whose name is misspelled, or whose function the add-in no
  // longer hands on.
  for (const std::string& name : rows) EXPECT_TRUE(forwarded.count(name)) << name << " has a row but is not forwarded";
}

TEST_F(Marshalling, ForwardsInputsAndHandsBackOutputsAndResult) {
  for (const Case& c : Cases()) {
    const std::string name = velmor::ToUtf8(c.function);
    SCOPED_TRACE(name);
    // The journal must be empty, since the check below expects this row's call as its only entry.
    drivers.oneC->ClearJournal();
    // Outputs and result are scripted under the function's name and have to be in place before the
    // call.
    for (const Output& o : c.outputs) drivers.oneC->ScriptOutput(name, o.index, o.value);
    drivers.oneC->ScriptResult(name, c.result);
    // True is expected for every row, also where the control's result is false. The return value
    // says that the call went through, and RetValue carries what the control answered.
    ASSERT_TRUE(Call(c.function, c.params));
    // The record shows the arguments as they came in: Open appears with "" although the control
    // then writes "dev-1" into that parameter.
    EXPECT_THAT(CallLines(), ::testing::ElementsAre("call " + c.call + " -> " +
                                                               velmor::test::ValueText(c.result)));
    EXPECT_EQ(Describe(ret), c.ret);
    for (size_t i = 0; i < c.params.size(); ++i) {
      // Each parameter is expected to keep its input unless the row lists an output for it. With
      // EquipmentAutoSetup, parameters 0 and 2 change to "ККТ" and "<P2/>", while 1, 3 and 4 must
      // come back as they were.
      std::string expected = c.params[i];
      for (const Output& o : c.outputs)
        if (o.index == i) expected = o.host;
      EXPECT_EQ(Param(i), expected) << "parameter " << i;
    }
    if (!c.logLine.empty()) {
      EXPECT_THAT(Log(), HasSubstr("[DEBUG] TDriver30 " + c.logLine + "\r\n"));
    }
  }
  // Checked after all rows: no successful call may report an error to the host, including those
  // whose RetValue is false.
  EXPECT_TRUE(connection.errors.empty());
}

// A failing status: the control's text in the log at error level, false to
// the host, RetValue and the out-parameters as the host left them.
TEST_F(Marshalling, FailingStatusLeavesRetValueAndOutputsAlone) {
  for (const Case& c : Cases()) {
    const std::string name = velmor::ToUtf8(c.function);
    SCOPED_TRACE(name);
    // The outputs are scripted although the call will fail, so that the control has values to
    // offer and the test can show that they are not passed on.
    for (const Output& o : c.outputs) drivers.oneC->ScriptOutput(name, o.index, o.value);
    // 0x80004005 is E_FAIL. As a signed 32-bit number it is -2147467259, and a negative HRESULT
    // means failure. The text includes the function's name, so the log line found below belongs to
    // this row.
    drivers.oneC->ScriptFailure(name, static_cast<int32_t>(0x80004005), u"Нет связи: " + velmor::FromUtf8(name));
    std::vector<std::string> params = c.params;
    // The out-parameters start with a text that is neither empty nor a scripted output, so both
    // clearing and overwriting them would be noticed.
    for (const Output& o : c.outputs) params[o.index] = "s:host";
    EXPECT_FALSE(Call(c.function, params));
    // RetValue stays empty and does not turn into false, which would look like an answer from the
    // control.
    EXPECT_EQ(Describe(ret), "e:");
    for (size_t i = 0; i < params.size(); ++i) EXPECT_EQ(Param(i), params[i]) << "parameter " << i;
    EXPECT_THAT(Log(), HasSubstr("[ERROR] TExtention30 Нет связи: " + name + "\r\n"));
  }
  EXPECT_TRUE(connection.errors.empty());
}

// Inputs of other host types go through the readers' conversions.
TEST_F(Marshalling, ConvertsHostValuesOfOtherTypes) {
  // Only the arguments matter here, so a row has no outputs, result or log line.
  struct Conversion {
    const char16_t* function;
    std::vector<std::string> params;
    std::string call;
  };
  // An integer given where text is expected becomes "", while the text "3" is read as the number
  // 3. The fraction is cut and not rounded: 2.9 gives 2. For a Boolean, the integer 1 is true and
  // the text "0" false. The unsigned 4294967295 has all 32 bits set, is taken as a signed number
  // and arrives as -1 in the 64-bit argument.
  const Conversion cases[] = {
      {u"OperationFN", {"i:5", "s:3", "e:"}, "OperationFN(\"\", 3, \"\")"},
      {u"OperationFN", {"s:d", "d:2.9", "s:x"}, "OperationFN(\"d\", 2, \"x\")"},
      {u"ProcessCheck", {"s:d", "i:1", "s:p", "e:"}, "ProcessCheck(\"d\", True, \"p\", \"\")"},
      {u"ProcessCheck", {"s:d", "s:0", "s:p", "e:"}, "ProcessCheck(\"d\", False, \"p\", \"\")"},
      {u"CashInOutcome", {"s:d", "s:i", "i:100"}, "CashInOutcome(\"d\", \"i\", 100 (dbl))"},
      {u"ConfirmKM", {"s:d", "s:g", "b:true"}, "ConfirmKM(\"d\", \"g\", 0)"},  // an integer reader takes no Boolean
      {u"EquipmentAutoSetup", {"e:", "s:p", "e:", "i:0", "u4:4294967295"},
       "EquipmentAutoSetup(\"\", \"p\", \"\", False, -1 (i64))"},
  };
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.call);
    drivers.oneC->ClearJournal();
    ASSERT_TRUE(Call(c.function, c.params));
    // Must hold before the first element is read, as indexing an empty vector is undefined.
    ASSERT_EQ(CallLines().size(), 1u);
    // Only the beginning is compared, because no result is scripted here and the record ends with
    // it.
    EXPECT_THAT(CallLines()[0], ::testing::StartsWith("call " + c.call));
  }
}

TEST_F(Marshalling, ReplacesAHostTextInAnOutParameter) {
  drivers.oneC->ScriptOutput("Open", 0, S(u"dev-9"));
  // The parameter already holds a text from the host, unlike the rows above, where Open starts
  // with an empty value. The old text has to give way to the new one completely.
  EXPECT_TRUE(Call(u"Open", {"s:a text the host put there"}));
  EXPECT_EQ(Param(0), "s:dev-9");
  // Replacing the text must not lead to a wrong release in the host's memory, which the memory
  // object counts.
  EXPECT_EQ(memory.badFrees, 0);
}

}  // namespace
}  // namespace addintest
