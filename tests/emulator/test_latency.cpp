// The latency switch: the register takes its time per operation, without
// holding up another control meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>

#include "EmuFixture.h"

namespace emutest {
namespace {

using Clock = std::chrono::steady_clock;

int64_t MsOf(const std::function<void()>& call) {
  // A steady clock is not moved by changes of the system time. The cast below rounds down, so a
  // result of 150 means that at least 150 ms passed.
  const auto start = Clock::now();
  call();
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class LatencyTest : public EmuTest {
 protected:
  // Environment variables belong to the whole process and would slow later tests run in it.
  // TearDown also runs after a failed ASSERT, so they are cleared in that case too.
  void TearDown() override {
    ::unsetenv("VELMOR_EMU_LATENCY_MS");
    ::unsetenv("VELMOR_EMU_DELAY");
    EmuTest::TearDown();
  }
};

TEST_F(LatencyTest, EachOperationTakesTheTimeItsSwitchSays) {
  struct Row {
    const char* env;
    nlohmann::json file;
    bool slowStatus, slowMetrics;  // GetECRStatus, GetDeviceMetrics take the 150 ms
  };
  // A row sets either the variable or the file, and a null JSON value means no file. The star
  // covers operations not named. In the third row the malformed entries are skipped while the
  // valid one still works, and the last row shows that a value of the wrong type adds no delay.
  const Row rows[] = {
      {"150", nullptr, true, true},
      {"GetECRStatus=150,*=0", nullptr, true, false},
      {"GetDeviceMetrics=150,bad,*=x", nullptr, false, true},
      {nullptr, {{"latencyMs", {{"GetECRStatus", 150}, {"*", 0}}}}, true, false},
      {nullptr, {{"latencyMs", 150}}, true, true},
      {nullptr, {{"latencyMs", "nonsense"}}, false, false},
  };
  // One control serves all rows, so a changed switch has to take effect without connecting again.
  auto d = Com1();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.env ? row.env : row.file.dump());
    if (row.env)
      ::setenv("VELMOR_EMU_LATENCY_MS", row.env, 1);
    else
      ::unsetenv("VELMOR_EMU_LATENCY_MS");
    // The file of the row before is removed first; otherwise its delays would still apply to a row
    // that sets only the variable.
    fs::remove(Dir() / "switches.json");
    if (!row.file.is_null()) std::ofstream(Dir() / "switches.json") << row.file.dump();
    const int64_t status = MsOf([&] { EXPECT_EQ(d->GetECRStatus(), 0); });
    const int64_t metrics = MsOf([&] { EXPECT_EQ(d->GetDeviceMetrics(), 0); });
    // The comparison works both ways: it fails when a slowed call is too quick and also when a
    // call that should be quick takes 150 ms.
    EXPECT_EQ(status >= 150, row.slowStatus) << status;
    EXPECT_EQ(metrics >= 150, row.slowMetrics) << metrics;
  }
}

TEST_F(LatencyTest, AnotherControlIsNotHeldUpMeanwhile) {
  ::setenv("VELMOR_EMU_LATENCY_MS", "GetECRStatus=400,*=0", 1);
  auto slow = Com1();
  auto quick = Com1();
  ASSERT_EQ(quick->GetDeviceMetrics(), 0);
  // The async policy forces a separate thread. Without it the call might be deferred until get(),
  // and nothing would overlap.
  auto pending = std::async(std::launch::async, [&] { return slow->GetECRStatus(); });
  // Gives the slow call time to start, with about 350 of its 400 ms still to run.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  bool quickDone = false;
  MsOf([&] { quickDone = quick->GetDeviceMetrics() == 0; });
  EXPECT_TRUE(quickDone);
  // A wait of zero only polls: timeout means that the slow call is still running.
  EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout)
      << "the quick call finished while the slow one still took its time";
  EXPECT_EQ(pending.get(), 0);
}

// The delay switch slows the operations it names, on top of the latency,
// and is waited without holding the world: a second control is answered
// while the first one waits.
TEST_F(LatencyTest, TheDelaySwitchSlowsTheNamedOperationOnly) {
  struct Row {
    const char* env;
    nlohmann::json file;
  };
  const Row rows[] = {{"GetECRStatus=300", nullptr},
                      {"Beep=5,GetECRStatus=300", nullptr},
                      {nullptr, {{"delayMs", {{"GetECRStatus", 300}}}}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.env ? row.env : row.file.dump());
    if (row.env)
      ::setenv("VELMOR_EMU_DELAY", row.env, 1);
    else
      ::unsetenv("VELMOR_EMU_DELAY");
    fs::remove(Dir() / "switches.json");
    if (!row.file.is_null()) std::ofstream(Dir() / "switches.json") << row.file.dump();
    auto slow = Com1();
    auto quick = Com1();
    ASSERT_EQ(quick->GetDeviceMetrics(), 0);
    // Taken before the thread starts, so the total measured at the end covers the whole delay.
    const auto start = Clock::now();
    auto pending = std::async(std::launch::async, [&] { return slow->GetECRStatus(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int64_t quickMs = MsOf([&] { EXPECT_EQ(quick->GetDeviceMetrics(), 0); });
    // Shows that the delay does not reach an operation it does not name; the poll that follows
    // shows that the two calls overlapped.
    EXPECT_LT(quickMs, 300);
    EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout)
        << "the second control was not answered while the first one waited";
    EXPECT_EQ(pending.get(), 0);
    // Only a lower bound is checked, since thread scheduling can add time but cannot shorten the
    // delay.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 300);
  }
}

}  // namespace
}  // namespace emutest
