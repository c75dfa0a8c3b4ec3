// Per-register overrides of the model: parameters and fonts from the
// switches or the environment, and the presenter they can switch on.
#include <gtest/gtest.h>

#include <cstdlib>

#include "EmuFixture.h"

namespace emutest {
namespace {

using nlohmann::json;

// Each test writes overrides for some registers and then asks through the driver what the model
// has become. com1 and net1 stand side by side, so an override that reached the wrong register
// would show.
class OverridesTest : public EmuTest {
 protected:
  // Truncates the file, so a section left out of j is gone. The stream is a temporary that closes
  // at the end of the statement, so the text is written before the next driver call.
  void WriteSwitches(const json& j) const { std::ofstream(Dir() / "switches.json", std::ios::trunc) << j.dump(); }
  static std::unique_ptr<velmor::TVelmor> Net1() {
    auto d = NewDriver();
    d->set_ConnectionType(6);
    d->set_UseIPAddress(true);
    d->set_IPAddress(u"127.0.0.1");
    d->set_TCPPort(7778);
    return d;
  }
  // A parameter's value as an integer (a Boolean as 0 or 1); -1 when it fails.
  static int64_t Param(velmor::TVelmor& d, int number) {
    // The number selects the parameter for the read that follows, and the value is taken only
    // after that read returned 0.
    d.set_ModelParamNumber(number);
    if (d.ReadModelParamValue() != 0) return -1;
    const velmor::OleVariant v = d.ModelParamValue();
    return v.kind() == velmor::OleVariant::Kind::WordBool ? (v.ToBool() ? 1 : 0) : v.ToInt64();
  }
  // Gives print width, character width and character height in that order; the tests index into
  // it.
  static std::array<int, 3> Font(velmor::TVelmor& d, int number) {
    d.set_FontType(number);
    EXPECT_EQ(d.GetFontMetrics(), 0) << number;
    return {d.PrintWidth(), d.CharWidth(), d.CharHeight()};
  }
};

TEST_F(OverridesTest, ParametersOfOneRegisterChangeWhatItReportsAndNothingElse) {
  std::array<int, 3> font2;
  {
    // The baseline is taken before the switches file is written.
    auto d = Com1();
    font2 = Font(*d, 2);
    EXPECT_EQ(Param(*d, 17), 0);
    EXPECT_EQ(Param(*d, 71), 1);
  }
  // A list of pairs that start with a string becomes a JSON object. Parameters are keyed by their
  // number as text, and a Boolean may be given as true or as a number: 17 and 18 both read back as
  // 1.
  WriteSwitches({{"modelParams", {{"com1", {{"17", true}, {"18", 1}, {"32", 254}, {"71", 0}, {"53", 128}}}}},
                 {"fonts", {{"com1", {{"2", {{"charWidth", 0}}}}}}}});
  auto d = Com1();
  EXPECT_EQ(Param(*d, 17), 1);
  EXPECT_EQ(Param(*d, 18), 1);
  EXPECT_EQ(Param(*d, 53), 128);
  EXPECT_EQ(Param(*d, 71), 0) << "no fiscal storage";
  EXPECT_EQ(Param(*d, 32), 254);
  ASSERT_EQ(d->GetDeviceMetrics(), 0);
  EXPECT_EQ(d->UModel(), 254) << "the model id follows parameter 32";
  EXPECT_EQ(d->FNGetStatus(), 0x37) << "the storage is switched off with 71";
  d->set_RegisterNumber(195);
  ASSERT_EQ(d->GetOperationReg(), 0);
  EXPECT_NE(Narrow(d->NameOperationReg()).find("Документов ФН"), std::string::npos)
      << "the counter pairs of a model without a storage";
  // A width of 0 counts as a given value, not as a missing one; the other two numbers must match
  // the baseline.
  EXPECT_EQ(Font(*d, 2), (std::array<int, 3>{font2[0], 0, font2[2]})) << "only the field given changes";
  EXPECT_EQ(Font(*d, 1)[1], 12);

  auto other = Net1();
  EXPECT_EQ(Param(*other, 17), 0) << "another register keeps its model";
  EXPECT_EQ(Param(*other, 71), 1);
  EXPECT_EQ(Font(*other, 2), font2);

  // Cleared in the file, the model comes back at the next call.
  WriteSwitches(json::object());
  // This is the same driver object as before the file was cleared, so the switches cannot be fixed
  // when a driver is made.
  EXPECT_EQ(Param(*d, 17), 0);
  EXPECT_EQ(Param(*d, 32), 44);
}

TEST_F(OverridesTest, TheEnvironmentReplacesTheFileAndAllMeansEveryRegister) {
  // The three values of parameter 53 tell the sources apart: 128 is the file, 64 is "all" in the
  // environment and 32 is net1's own entry.
  WriteSwitches({{"modelParams", {{"com1", {{"53", 128}}}}}});
  ::setenv("VELMOR_EMU_MODEL_PARAMS", R"({"all": {"53": 64}, "net1": {"53": 32}})", 1);
  ::setenv("VELMOR_EMU_FONTS", R"({"all": {"1": {"printWidth": 384}}})", 1);
  {
    auto d = Com1();
    EXPECT_EQ(Param(*d, 53), 64);
    EXPECT_EQ(Font(*d, 1)[0], 384);
    auto n = Net1();
    EXPECT_EQ(Param(*n, 53), 32) << "a register's own entry over all";
  }
  ::setenv("VELMOR_EMU_MODEL_PARAMS", R"({"com1": {"17": "yes", "53": 16}, "x": 1})", 1);
  auto d = Com1();
  // The call still returns 0 with a misfit in the variable; the complaint is only in the
  // description.
  ASSERT_EQ(d->GetShortECRStatus(), 0);
  EXPECT_NE(Narrow(d->ResultCodeDescription()).find("modelParams"), std::string::npos)
      << "what does not fit is named";
  EXPECT_EQ(Param(*d, 53), 16) << "and what fits is taken";
  // "yes" is dropped, not taken as true, so 17 keeps the model's 0.
  EXPECT_EQ(Param(*d, 17), 0);
}

// The port a register reports decides the firmware update's methods; the
// storage's firmware text decides the test program's FFD 1.2 warning.
TEST_F(OverridesTest, DeviceInfoGivesThePortNumberAndTheStoragesFirmwareText) {
  {
    auto d = Com1();
    ASSERT_EQ(d->GetECRStatus(), 0);
    EXPECT_EQ(d->PortNumber(), 0) << "a serial register by default";
    ASSERT_EQ(d->FNGetVersion(), 0);
    EXPECT_EQ(Narrow(d->FNSoftVersion()), "EMU-FN fn_v_1_2.07");
  }
  WriteSwitches({{"deviceInfo", {{"com1", {{"portNumber", 3}, {"fnSoftVersion", "EMU-FN 1.1.05"}}}}}});
  auto d = Com1();
  // GetECRStatus fills PortNumber and FNGetVersion fills FNSoftVersion, so each must be called
  // again before its property is compared.
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(d->PortNumber(), 3);
  ASSERT_EQ(d->FNGetVersion(), 0);
  EXPECT_EQ(Narrow(d->FNSoftVersion()), "EMU-FN 1.1.05");
  d->set_UpdateFirmwareMethod(0);
  d->set_FileName(u"/nonexistent/firmware.bin");
  EXPECT_NE(d->UpdateFirmware(), 0) << "DFU needs a register on USB";
  auto n = Net1();
  ASSERT_EQ(n->GetECRStatus(), 0);
  EXPECT_EQ(n->PortNumber(), 2) << "another register keeps what its connection gives";

  ::setenv("VELMOR_EMU_DEVICE_INFO", R"({"all": {"portNumber": 1}})", 1);
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(d->PortNumber(), 1) << "the environment replaces the file";
  ASSERT_EQ(d->FNGetVersion(), 0);
  // The environment replaces the file's whole section, not single fields: it names no
  // fnSoftVersion, so the file's text is ignored too and the default returns.
  EXPECT_EQ(Narrow(d->FNSoftVersion()), "EMU-FN fn_v_1_2.07");
}

TEST_F(OverridesTest, APresenterSwitchedOnTakesCutReceiptsAndGivesThemOutByType) {
  // Without these parameters the presenter calls below answer 0x37, as test_peripherals.cpp
  // expects.
  WriteSwitches({{"modelParams", {{"com1", {{"15", true}, {"16", true}, {"17", true}, {"18", true}}}}}});
  auto d = Com1();
  // Asks for the status first, since the two sensor properties show what the last status call
  // brought; the pair is (in, out).
  auto sensors = [&] {
    EXPECT_EQ(d->GetECRStatus(), 0);
    return std::pair<bool, bool>(d->PresenterIn(), d->PresenterOut());
  };
  EXPECT_EQ(sensors(), std::pair(false, false));
  ASSERT_EQ(d->CutCheck(), 0);
  EXPECT_EQ(sensors(), std::pair(true, false)) << "a cut receipt enters";
  d->set_ReceiptOutputType(1);
  ASSERT_EQ(d->OutputReceipt(), 0);
  EXPECT_EQ(sensors(), std::pair(true, false)) << "1 holds it";
  d->set_ReceiptOutputType(2);
  ASSERT_EQ(d->OutputReceipt(), 0);
  EXPECT_EQ(sensors(), std::pair(false, true)) << "2 gives it out and holds it at the exit";
  d->set_ReceiptOutputType(0);
  ASSERT_EQ(d->OutputReceipt(), 0);
  EXPECT_EQ(sensors(), std::pair(false, false)) << "0 gives it out";
  // The output type is still 0 here, so this receipt goes straight from inside the presenter to
  // the customer, without the stop at the exit that the first one made.
  ASSERT_EQ(d->CutCheck(), 0);
  ASSERT_EQ(d->OutputReceipt(), 0);
  EXPECT_EQ(sensors(), std::pair(false, false));
  // Values on both sides of the range 0 to 2.
  for (int type : {3, -1}) {
    d->set_ReceiptOutputType(type);
    EXPECT_EQ(d->OutputReceipt(), 0x33) << type;
  }
  EXPECT_EQ(d->OpenScreen(), 0);
  EXPECT_EQ(d->CloseScreen(), 0);
}

}  // namespace
}  // namespace emutest
