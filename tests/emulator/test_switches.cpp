/*
 * Exercises the switches that make the emulator misbehave or change its hardware: refused
 * creation, scripted result codes, a replaced fiscal storage and an unplugged device. A test sets
 * them through environment variables or through switches.json in the fixture's directory, then
 * watches their effect through ordinary driver calls. One-time requests in the file are used up,
 * so some tests parse it again to see what is left. The file may also change while a control is
 * alive, and the next call acts on the new content.
 */
#include <gtest/gtest.h>

#include "EmuFixture.h"

#include <chrono>
#include <future>
#include <thread>
#include "driver/ClassIds.h"
#include "driver/ComObj.h"
#include "driver/Exceptions.h"

namespace emutest {
namespace {

// Replaces the whole file, so a switch missing from j is withdrawn. The stream closes on return,
// which puts the full text in place before the next driver call.
void WriteSwitches(const fs::path& dir, const nlohmann::json& j) {
  std::ofstream out(dir / "switches.json", std::ios::trunc);
  out << j.dump();
}

TEST_F(EmuTest, CreationFailsOnRequest) {
  struct Case {
    // A null env means the variable is unset, and a null file means no switches.json at all.
    const char* env;
    nlohmann::json file;
    bool mainFails, oneCFails;
  };
  // The file accepts failCreate as a list or as a single string. The last case has a file that
  // asks for nothing, and both classes must then be created.
  const Case cases[] = {{"Velmor", nullptr, true, false},
                        {"Velmor1C30", nullptr, false, true},
                        {"all", nullptr, true, true},
                        {nullptr, {{"failCreate", {"Velmor"}}}, true, false},
                        {nullptr, {{"failCreate", "Velmor1C30"}}, false, true},
                        {nullptr, nlohmann::json::object(), false, false}};
  for (const Case& c : cases) {
    if (c.env)
      ::setenv("VELMOR_EMU_FAIL_CREATE", c.env, 1);
    else
      ::unsetenv("VELMOR_EMU_FAIL_CREATE");
    // The previous case's file would otherwise still apply to this one.
    fs::remove(Dir() / "switches.json");
    if (!c.file.is_null()) WriteSwitches(Dir(), c.file);
    auto creates = [](const char* cls) {
      try {
        // Only the exception matters here; the created object is dropped at once.
        velmor::CreateComObject(cls);
        return true;
      } catch (const velmor::Exception&) {
        return false;
      }
    };
    EXPECT_EQ(!creates(velmor::CLASS_Velmor), c.mainFails) << (c.env ? c.env : c.file.dump());
    EXPECT_EQ(!creates(velmor::CLASS_Velmor1C30), c.oneCFails) << (c.env ? c.env : c.file.dump());
  }
}

TEST_F(EmuTest, ScriptedCodesFromTheEnvironment) {
  ::setenv("VELMOR_EMU_SCRIPT", "PrintString=80x3,GetECRStatus=-1", 1);
  auto d = Com1();
  d->set_StringForPrinting(u"строка");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(d->PrintString(), 80) << i;
    EXPECT_EQ(d->ResultCode(), 80);
  }
  // The script "80x3" is spent after three calls, so this fourth one really prints and leaves the
  // single line counted below.
  EXPECT_EQ(d->PrintString(), 0);
  EXPECT_EQ(d->GetECRStatus(), -1);
  EXPECT_EQ(d->GetECRStatus(), 0);
  // Scripted calls execute nothing: one line on the tape.
  const std::string tape = ReadFileBytes(Dir() / "tape-com1.txt");
  EXPECT_EQ(std::count(tape.begin(), tape.end(), '\n'), 1);
}

TEST_F(EmuTest, ScriptedCodesFromTheFileAreUsedUpAcrossWorlds) {
  WriteSwitches(Dir(), {{"script", {{{"operation", "Beep"}, {"code", 80}, {"count", 3}}}}});
  {
    auto d = Com1();
    EXPECT_EQ(d->Beep(), 80);
    EXPECT_EQ(d->Beep(), 80);
  }
  std::ifstream in(Dir() / "switches.json");
  auto left = nlohmann::json::parse(in);
  // Two of the three scripted answers were used by the control that is gone, so the file must hold
  // the entry with count 1. The next control gets that last 80 and then a plain 0.
  ASSERT_EQ(left["script"].size(), 1u);
  EXPECT_EQ(left["script"][0]["count"], 1);
  auto d = Com1();
  EXPECT_EQ(d->Beep(), 80);
  EXPECT_EQ(d->Beep(), 0);
  // A file written while the world runs is taken up at the next call.
  WriteSwitches(Dir(), {{"script", {{{"operation", "Beep"}, {"code", 93}, {"count", 1}}}}});
  EXPECT_EQ(d->Beep(), 93);
  EXPECT_EQ(d->Beep(), 0);
}

TEST_F(EmuTest, FreshFiscalStorageIsAttached) {
  std::u16string before;
  {
    auto d = Com1();
    d->set_TableNumber(18);
    d->set_RowNumber(1);
    d->set_FieldNumber(4);
    ASSERT_EQ(d->ReadTable(), 0);
    before = d->ValueOfFieldString();
    d->set_FieldNumber(2);
    // A marker value: it must be gone once the storage is replaced.
    d->set_ValueOfFieldString(u"7701234567");
    ASSERT_EQ(d->WriteTable(), 0);
  }
  WriteSwitches(Dir(), {{"attachFreshFN", "com1"}});
  auto d = Com1();
  d->set_TableNumber(18);
  d->set_RowNumber(1);
  d->set_FieldNumber(4);
  ASSERT_EQ(d->ReadTable(), 0);
  const std::u16string after = d->ValueOfFieldString();
  EXPECT_NE(after, before);
  EXPECT_EQ(after.size(), 16u);
  d->set_FieldNumber(2);
  ASSERT_EQ(d->ReadTable(), 0);
  EXPECT_EQ(d->ValueOfFieldString(), u"") << "the registration data went with the old storage";
  std::ifstream in(Dir() / "switches.json");
  // The key is removed once acted upon, or each later world would swap the storage again.
  EXPECT_FALSE(nlohmann::json::parse(in).contains("attachFreshFN")) << "applied once";
  // Dereferencing the pointer yields an lvalue that can bind to a non-const reference, and the
  // parsed state lives until the end of the whole expression.
  EXPECT_EQ(Device(*std::make_unique<nlohmann::json>(ReadState()), "com1")["fnLifeState"], 1);

  ::setenv("VELMOR_EMU_FRESH_FN", "all", 1);
  d.reset();
  auto again = Com1();
  again->set_TableNumber(18);
  again->set_RowNumber(1);
  again->set_FieldNumber(4);
  ASSERT_EQ(again->ReadTable(), 0);
  // The variable causes another swap, so the number must differ from the one the file switch
  // brought.
  EXPECT_NE(again->ValueOfFieldString(), after);
}

TEST_F(EmuTest, ARegisteredFiscalStorageTakesReceiptsAtOnce) {
  { auto d = Com1(); }
  WriteSwitches(Dir(), {{"attachRegisteredFN", "com1"}});
  auto d = Com1();
  ASSERT_EQ(d->FNGetStatus(), 0);
  EXPECT_EQ(d->FNLifeState(), 3) << "fiscal mode";
  EXPECT_EQ(d->DocumentNumber(), 1) << "its registration";
  ASSERT_EQ(d->FNGetFiscalizationResult(), 0);
  // 0x3F has the six lowest bits set, one for each tax system.
  EXPECT_EQ(d->TaxType(), 0x3F) << "every tax system";
  ASSERT_EQ(d->FNGetInfoExchangeStatus(), 0);
  EXPECT_EQ(d->MessageCount(), 0) << "the OFD has its registration";
  d->set_CheckType(0);
  ASSERT_EQ(d->OpenCheck(), 0) << Narrow(d->ResultCodeDescription());
  d->set_Price(velmor::Currency::FromUnits(10));
  d->set_Quantity(1);
  ASSERT_EQ(d->Sale(), 0);
  // The payment equals price times quantity, 10 x 1, so the receipt is paid in full.
  d->set_Summ1(velmor::Currency::FromUnits(10));
  ASSERT_EQ(d->CloseCheck(), 0) << Narrow(d->ResultCodeDescription());
  std::ifstream in(Dir() / "switches.json");
  EXPECT_FALSE(nlohmann::json::parse(in).contains("attachRegisteredFN")) << "applied once";

  ::setenv("VELMOR_EMU_REGISTERED_FN", "all", 1);
  d.reset();
  // The file named only com1; "all" must also reach the register behind the TCP connection.
  auto net = NewDriver();
  net->set_ConnectionType(6);
  net->set_UseIPAddress(true);
  net->set_IPAddress(u"127.0.0.1");
  net->set_TCPPort(7778);
  ASSERT_EQ(net->FNGetStatus(), 0);
  EXPECT_EQ(net->FNLifeState(), 3);
  EXPECT_EQ(net->DocumentNumber(), 1);
}

}  // namespace
}  // namespace emutest

namespace emutest {
namespace {

TEST_F(EmuTest, ADetachedDeviceAnswersNowhereUntilTheSwitchIsCleared) {
  auto d = Com1();
  // Connected first, so that Connected() turning false below shows a real loss.
  ASSERT_EQ(d->Connect(), 0);
  WriteSwitches(Dir(), {{"detached", true}});
  EXPECT_EQ(d->GetECRStatus(), -1) << "the next call after the file changed";
  EXPECT_FALSE(d->Connected());
  EXPECT_EQ(d->FindDevice(), -1);
  EXPECT_NE(Narrow(d->ResultCodeDescription()).find("не найдено"), std::string::npos)
      << Narrow(d->ResultCodeDescription());
  auto net = NewDriver();
  net->set_ConnectionType(6);
  net->set_IPAddress(u"127.0.0.1");
  net->set_UseIPAddress(true);
  net->set_TCPPort(7778);
  EXPECT_EQ(net->GetShortECRStatus(), -1);

  // A wait for the connection looks again until the cable is back.
  d->set_ConnectionTimeout(5000);
  // launch::async is needed: a deferred task would run only at plugIn.get(), after WaitConnection
  // had already used up its timeout.
  auto plugIn = std::async(std::launch::async, [this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    WriteSwitches(Dir(), {{"detached", false}});
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(d->WaitConnection(), 0);
  const auto waited = std::chrono::steady_clock::now() - start;
  plugIn.get();
  // The lower bound leaves slack under the 200 ms sleep, because the other thread may start before
  // the clock is read. The upper bound stays below the 5000 ms timeout, so the wait ended because
  // the device came back.
  EXPECT_GE(waited, std::chrono::milliseconds(150));
  EXPECT_LT(waited, std::chrono::milliseconds(4000));
  EXPECT_TRUE(d->Connected());
  EXPECT_EQ(d->GetECRStatus(), 0);
  // The network control recovers by itself, with no new Connect call.
  EXPECT_EQ(net->GetShortECRStatus(), 0);
  ASSERT_EQ(d->FindDevice(), 0);
  EXPECT_EQ(d->ComNumber(), 1);
}

}  // namespace
}  // namespace emutest
