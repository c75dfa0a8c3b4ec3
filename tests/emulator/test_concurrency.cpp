#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "EmuFixture.h"

namespace emutest {
namespace {

TEST_F(EmuTest, ControlsOnManyThreadsSeeOneConsistentWorld) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 40;
  std::atomic<int> failures{0};
  std::atomic<int> holders{0};
  std::atomic<int> overlaps{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      auto d = Com1();
      auto n = NewDriver();
      n->set_ConnectionType(6);
      n->set_IPAddress(u"127.0.0.1");
      n->set_TCPPort(7778);
      for (int i = 0; i < kRounds; ++i) {
        // Each thread writes its own row of the receipt text table and reads it back.
        const std::u16string text = velmor::FromUtf8("поток " + std::to_string(t) + " шаг " + std::to_string(i));
        d->set_TableNumber(4);
        d->set_RowNumber(t + 1);
        d->set_FieldNumber(1);
        d->set_ValueOfFieldString(text);
        if (d->WriteTable() != 0) ++failures;
        d->set_ValueOfFieldString(u"");
        if (d->ReadTable() != 0 || d->ValueOfFieldString() != text) ++failures;
        if (d->GetECRStatus() != 0 || d->ECRMode() != 4) ++failures;
        // The lock of the network port admits one holder at a time.
        if (n->LockPort() == 0) {
          if (holders.fetch_add(1) != 0) ++overlaps;
          if (n->GetShortECRStatus() != 0) ++failures;
          holders.fetch_sub(1);
          if (n->UnlockPort() != 0) ++failures;
        } else if (n->ResultCode() != -3) {
          ++failures;
        }
      }
    });
  }
  // One control shared by threads, as the wizard's workers do.
  auto shared = Com1();
  std::vector<std::thread> sharers;
  for (int t = 0; t < 4; ++t)
    sharers.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        if (shared->GetShortECRStatus() != 0) ++failures;
      }
    });
  for (auto& th : threads) th.join();
  for (auto& th : sharers) th.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(overlaps.load(), 0);
  // Everything reached the state file.
  auto state = ReadState();
  auto& rows = Device(state, "com1")["tables"]["4"];
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(rows[t][0], "поток " + std::to_string(t) + " шаг " + std::to_string(kRounds - 1));
}

}  // namespace
}  // namespace emutest
