/*
 * Drives a RecordingControl directly, through its status-returning calls, to show that it can
 * stand in for a real control in other tests. Scripted codes, outputs and hooks act when an
 * operation is invoked, while property access goes through a typed store. Both leave entries in a
 * journal, which the tests read back as text lines.
 */
#include <gtest/gtest.h>

#include "driver/Catalogue.h"
#include "driver/VelmorAbi.h"
#include "tests/support/RecordingControl.h"

namespace velmor::test {
namespace {

// op must name a catalogued operation, since the row found is used directly. A scripted non-zero
// code still arrives with status VELMOR_S_OK: it is the result, not the status.
int32_t Call(RecordingControl& c, std::string_view op) {
  OleVariant result;
  std::u16string error;
  EXPECT_EQ(c.Invoke(FindOperationByName(op)->dispId, {}, result, error), VELMOR_S_OK);
  return result.ToInteger();
}

TEST(RecordingControl, ScriptedCodesRunOutToZeroAndLeaveResultCode) {
  RecordingControl c;
  // The codes are used one per call: 80, then 75, then 0 once the list is empty.
  c.ScriptResults("PrintString", {80, 75});
  c.ScriptOutput("PrintString", "ECRMode", OleVariant::FromInteger(4));
  int hookCalls = 0;
  // The hook receives the call number counted from 1, so the third call leaves OperatorNumber at
  // 30 + 3 = 33.
  c.OnCall("PrintString", [&](RecordingControl& self, int n) {
    hookCalls = n;
    self.SetInt("OperatorNumber", 30 + n);
  });
  EXPECT_EQ(Call(c, "PrintString"), 80);
  EXPECT_EQ(c.Value("ResultCode"), OleVariant::FromInteger(80));
  EXPECT_EQ(Call(c, "PrintString"), 75);
  EXPECT_EQ(Call(c, "PrintString"), 0);
  EXPECT_EQ(c.Value("ResultCode"), OleVariant::FromInteger(0));
  EXPECT_EQ(c.Value("ECRMode"), OleVariant::FromInteger(4));
  EXPECT_EQ(c.Value("OperatorNumber"), OleVariant::FromInteger(33));
  EXPECT_EQ(hookCalls, 3);
  EXPECT_EQ(c.CallCount("PrintString"), 3);
}

TEST(RecordingControl, KeepsTypedValuesAndRefusesWhatAControlRefuses) {
  RecordingControl c;
  std::u16string error;
  OleVariant v;
  EXPECT_EQ(c.PutProperty(dispid::Summ1, OleVariant::FromInteger(2), error), VELMOR_S_OK);
  EXPECT_EQ(c.GetProperty(dispid::Summ1, v, error), VELMOR_S_OK);
  // The integer 2 is converted to the property's declared type, 2.0000, which is raw 20000.
  EXPECT_EQ(v, OleVariant::FromCurrency(Currency::FromRaw(20000)));
  EXPECT_EQ(c.PutProperty(dispid::ResultCode, OleVariant::FromInteger(1), error), VELMOR_E_READONLY);
  EXPECT_EQ(c.PutProperty(dispid::Password, OleVariant::FromString(u"x"), error), VELMOR_E_TYPEMISMATCH);
  EXPECT_EQ(c.GetProperty(99999, v, error), VELMOR_E_MEMBERNOTFOUND);
  // Refused calls are journalled as well, and a put is shown with the value as it was passed,
  // before conversion.
  EXPECT_EQ(c.Lines(), (std::vector<std::string>{"put Summ1 = 2", "get Summ1 -> 20000 (cy)",
                                                "put ResultCode = 1", "put Password = \"x\"", "get #99999 -> (empty)"}));
  EXPECT_NE(c.describe().find("put ResultCode = 1"), std::string::npos);
  EXPECT_THROW(c.SetInt("NoSuchProperty", 1), std::invalid_argument);
}

TEST(RecordingControl, ScriptedFailureAppliesUntilCleared) {
  RecordingControl c;
  // Fails the call itself through its status, unlike ScriptResults, which sets the code an
  // operation returns.
  c.ScriptFailure("GetFontMetrics", VELMOR_E_FAIL, u"нет связи");
  OleVariant result;
  std::u16string error;
  EXPECT_EQ(c.Invoke(dispid::GetFontMetrics, {}, result, error), VELMOR_E_FAIL);
  EXPECT_EQ(error, u"нет связи");
  c.ClearFailure("GetFontMetrics");
  EXPECT_EQ(c.Invoke(dispid::GetFontMetrics, {}, result, error), VELMOR_S_OK);
  // The failed call counts too.
  EXPECT_EQ(c.Calls().size(), 2u);
}

}  // namespace
}  // namespace velmor::test
