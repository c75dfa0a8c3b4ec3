// The wrapper of the 1C-interface control: creation, the method ids and
// argument kinds of all 43 operations, out-arguments and failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "driver/ClassIds.h"
#include "driver/Exceptions.h"
#include "driver/Velmor1C30.h"
#include "tests/support/Recording1CControl.h"

namespace {

using velmor::OleVariant;
using velmor::TVelmor1C30;
using velmor::test::DriverFactory;

// The constructor itself creates the control, so the exception comes before there is a wrapper to
// call. One attempt means no retry, and the empty journal shows that no method was reached.
TEST(Velmor1C30, CreationOfAnUnregisteredClassRaisesAtOnce) {
  DriverFactory drivers;
  drivers.Fail1C(true);
  EXPECT_THROW(TVelmor1C30 w, velmor::EOleSysError);
  EXPECT_EQ(drivers.OneCAttempts(), 1);
  EXPECT_TRUE(drivers.oneC->Journal().empty());
}

// Every operation once: the recording control checks each call's argument
// count and kinds against the method's signature and that out-arguments
// come cleared, so a call that reaches it with the wrong shape fails.
TEST(Velmor1C30, EveryOperationCallsItsMethodWithTheSignaturesArguments) {
  // The factory comes first here and in the other tests: it must be in place when the wrapper's
  // constructor runs, and by reverse destruction it outlives the wrapper.
  DriverFactory drivers;
  TVelmor1C30 w;
  // The calls below capture these variables by reference and share them, so the loop refills them
  // before each call. The junk makes an out-argument that was not cleared visible.
  std::u16string s1 = u"junk", s2 = u"junk", s3 = u"junk";
  int32_t i1 = 99;
  // Each name must equal the one the control records for its call. The order matters too, because
  // the final check picks the line of EquipmentAutoSetup by its index, 12.
  const std::vector<std::pair<std::string, std::function<void()>>> calls = {
      {"GetInterfaceRevision", [&] { w.GetInterfaceRevision(); }},
      {"GetDescription", [&] { w.GetDescription(s1); }},
      {"GetLastError", [&] { w.GetLastError(s1); }},
      {"GetParameters", [&] { w.GetParameters(s1); }},
      {"SetParameter", [&] { w.SetParameter(u"n", OleVariant::FromString(u"v")); }},
      {"Open", [&] { w.Open(s1); }},
      {"Close", [&] { w.Close(u"d"); }},
      {"DeviceTest", [&] { w.DeviceTest(s1, s2); }},
      {"EquipmentParameters", [&] { w.EquipmentParameters(u"t", s1); }},
      {"ConnectEquipment", [&] { w.ConnectEquipment(s1, u"t", u"c"); }},
      {"DisconnectEquipment", [&] { w.DisconnectEquipment(u"d"); }},
      {"EquipmentTest", [&] { w.EquipmentTest(u"t", u"c", s1, s2); }},
      {"EquipmentAutoSetup", [&] { w.EquipmentAutoSetup(s1, u"c", s2, true, 5000000000LL); }},
      {"SetApplicationInformation", [&] { w.SetApplicationInformation(u"a"); }},
      {"FNPiotEncryptData", [&] { w.FNPiotEncryptData(u"d", u"00", s1); }},
      {"FNPiotDecryptData", [&] { w.FNPiotDecryptData(u"d", u"00", s1); }},
      {"PiotSetChallenge", [&] { w.PiotSetChallenge(u"d", u"x", s1); }},
      {"PiotCheckChallenge", [&] { w.PiotCheckChallenge(u"d", u"x", s1); }},
      {"PiotSetDKMsg", [&] { w.PiotSetDKMsg(u"d", u"r", u"h", s1); }},
      {"PiotGetDKMsg", [&] { w.PiotGetDKMsg(u"d", u"b", s1, s2, s3); }},
      {"GetAdditionalActions", [&] { w.GetAdditionalActions(s1); }},
      {"DoAdditionalAction", [&] { w.DoAdditionalAction(u"a"); }},
      {"GetDataKKT", [&] { w.GetDataKKT(u"d", s1); }},
      {"OperationFN", [&] { w.OperationFN(u"d", 1, u"p"); }},
      {"OpenShift", [&] { w.OpenShift(u"d", u"i", s1); }},
      {"CloseShift", [&] { w.CloseShift(u"d", u"i", s1); }},
      {"ProcessCheck", [&] { w.ProcessCheck(u"d", true, u"p", s1); }},
      {"ProcessCorrectionCheck", [&] { w.ProcessCorrectionCheck(u"d", false, u"p", s1); }},
      {"CashInOutcome", [&] { w.CashInOutcome(u"d", u"i", 10.5); }},
      {"PrintXReport", [&] { w.PrintXReport(u"d", u"i"); }},
      {"GetCurrentStatus", [&] { w.GetCurrentStatus(u"d", u"i", s1); }},
      {"ReportCurrentStatusOfSettlements", [&] { w.ReportCurrentStatusOfSettlements(u"d", u"i", s1); }},
      {"OpenCashDrawer", [&] { w.OpenCashDrawer(u"d"); }},
      {"GetLineLength", [&] { w.GetLineLength(u"d", i1); }},
      {"PrintCheckCopy", [&] { w.PrintCheckCopy(u"d", u"1"); }},
      {"PrintTextDocument", [&] { w.PrintTextDocument(u"d", u"p"); }},
      {"OpenSessionRegistrationKM", [&] { w.OpenSessionRegistrationKM(u"d"); }},
      {"CloseSessionRegistrationKM", [&] { w.CloseSessionRegistrationKM(u"d"); }},
      {"RequestKM", [&] { w.RequestKM(u"d", u"r", s1); }},
      {"GetProcessingKMResult", [&] { w.GetProcessingKMResult(u"d", s1, i1); }},
      {"ConfirmKM", [&] { w.ConfirmKM(u"d", u"g", 1); }},
      {"GetLocalizationPattern", [&] { w.GetLocalizationPattern(s1); }},
      {"SetLocalization", [&] { w.SetLocalization(u"ru", u"p"); }},
  };
  // A method added to the table of methods without a row here fails at this point.
  ASSERT_EQ(calls.size(), std::size(velmor::k1CMethods));
  std::set<std::string> seen;
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    s1 = s2 = s3 = u"junk";
    i1 = 99;
    EXPECT_NO_THROW(call());
    // The journal grows over the whole loop, so the call just made is its last entry.
    const auto journal = drivers.oneC->Journal();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back().name, name);
    EXPECT_EQ(journal.back().status, 0);
    // Out-arguments the control did not write come back cleared.
    if (velmor::Find1CMethodByName(name)->signature.find('s') != std::string_view::npos) {
      // A small 's' in a signature marks a text that is passed out: "SBSs" of ProcessCheck is
      // text, flag, text, text out. Rows with such an argument pass s1 for one of them, so
      // checking s1 is enough here. Rows without one leave the junk in place, hence the condition.
      EXPECT_TRUE(s1.empty()) << "out-argument not cleared";
    }
    seen.insert(name);
  }
  // The set drops repeated names. With the number of rows already equal to the number of methods,
  // this proves that no row stands twice in place of a missing one.
  EXPECT_EQ(seen.size(), std::size(velmor::k1CMethods));
  // Both texts held "junk" before the call and appear here as "", so they were cleared on the way
  // in. The number 5000000000 does not fit 32 bits and must arrive as a 64-bit integer.
  EXPECT_THAT(drivers.oneC->Lines()[12],
              "call EquipmentAutoSetup(\"\", \"c\", \"\", True, 5000000000 (i64)) -> True");
}

TEST(Velmor1C30, OutArgumentsAndResultComeBackUnchanged) {
  DriverFactory drivers;
  // Output positions count from 0 and include the input arguments: 0 is the device text, 1 the
  // result text, 2 the status.
  drivers.oneC->ScriptOutput("GetProcessingKMResult", 1, OleVariant::FromString(u"<R/>"));
  drivers.oneC->ScriptOutput("GetProcessingKMResult", 2, OleVariant::FromInteger(3));
  drivers.oneC->ScriptResult("GetProcessingKMResult", OleVariant::FromBool(false));
  drivers.oneC->ScriptResult("GetLastError", OleVariant::FromInteger(-12));
  drivers.oneC->ScriptOutput("GetLastError", 0, OleVariant::FromString(u"Нет бумаги"));
  TVelmor1C30 w;
  // The starting values differ from the scripted ones, so each match below proves that the wrapper
  // wrote the variable.
  std::u16string text = u"old";
  int32_t status = 7;
  // False is an ordinary result of the method and is handed back; only a failing call status
  // raises.
  EXPECT_FALSE(w.GetProcessingKMResult(u"d", text, status));
  EXPECT_EQ(text, u"<R/>");
  EXPECT_EQ(status, 3);
  EXPECT_EQ(w.GetLastError(text), -12);
  // The same variable is used for a second call and must hold the new text, with nothing left of
  // "<R/>".
  EXPECT_EQ(text, u"Нет бумаги");
}

TEST(Velmor1C30, FailingStatusRaisesWithTheControlsTextAndLeavesOutArgumentsEmpty) {
  DriverFactory drivers;
  // An output is scripted next to the failure on purpose: `out` must end up empty, with neither
  // the scripted text nor the old one.
  drivers.oneC->ScriptOutput("OpenShift", 2, OleVariant::FromString(u"<Out/>"));
  // As a positive number 0x80004005 exceeds int32_t, so it is cast to the negative value with the
  // same bits, here and in the comparison below.
  drivers.oneC->ScriptFailure("OpenShift", static_cast<int32_t>(0x80004005), u"Смена уже открыта");
  TVelmor1C30 w;
  std::u16string out = u"old";
  try {
    w.OpenShift(u"d", u"<In/>", out);
    // FAIL leaves the test at once, so the check after the handler is reached only when the
    // exception was caught.
    FAIL() << "no exception";
  } catch (const velmor::EOleException& e) {
    EXPECT_EQ(e.Message(), u"Смена уже открыта");
    EXPECT_EQ(e.ErrorCode(), static_cast<int32_t>(0x80004005));
  }
  EXPECT_EQ(out, u"");
}

TEST(Velmor1C30, FormatVersionIsPropertyTwoHundredSeventeen) {
  DriverFactory drivers;
  TVelmor1C30 w;
  w.set_norvane_FormatVersion(41);
  EXPECT_EQ(w.norvane_FormatVersion(), 41);
  // Exactly one line for the write and one for the read: the getter asks the control again and
  // does not answer from a stored copy.
  EXPECT_THAT(drivers.oneC->Lines(),
              ::testing::ElementsAre("put norvane_FormatVersion = 41", "get norvane_FormatVersion -> 41"));
  // Scripted only now, because the same property name covers the successful accesses above.
  drivers.oneC->ScriptFailure("norvane_FormatVersion", static_cast<int32_t>(0x80004005), u"нет");
  EXPECT_THROW(w.set_norvane_FormatVersion(30), velmor::EOleException);
}

TEST(Velmor1C30, MethodLookups) {
  const velmor::Method1CInfo* m = velmor::Find1CMethodByName("ProcessCheck");
  ASSERT_NE(m, nullptr);
  // One letter per argument, in call order.
  EXPECT_EQ(m->signature, "SBSs");
  // Compares addresses: both lookups must return the same table entry, not an equal copy. An id
  // that no method has gives null.
  EXPECT_EQ(velmor::Find1CMethod(m->dispId), m);
  EXPECT_EQ(velmor::Find1CMethod(20037), nullptr);
  EXPECT_TRUE(velmor::Find1CMethodByName("GetLastError")->integerResult);
}

}  // namespace
