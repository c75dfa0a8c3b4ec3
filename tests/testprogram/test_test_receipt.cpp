// Waits of a long run and the repeat while the register is busy; the page
// "Тестовый чек" that uses them.
#include "driver/Exceptions.h"
#include "testprogram/LongRun.h"
#include "testprogram/fmuMain.h"
#include "testprogram/receipts/fmuTestReceipt.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <ctime>
#include <memory>

namespace velmor::test {
namespace {

// Checks how a long run waits, repeats a busy call and stops, first on LongRun alone and then
// through a receipt page that depends on it. The fixture's wait handler records each pause instead
// of sleeping, so the number of waits can be compared with the number of calls. RepeatWhile calls
// again while the answer equals the given code, and a stop or a different failing code leaves it
// as EAbort. The page tests inherit this setup and check that the port is unlocked on those ways
// out too.
class BusyRepeats : public ProbantTest {
 protected:
  void SetUp() override {
    ProbantTest::SetUp();
    LongRun::SetWaitHandler([this](int ms) { waits.push_back(ms); });
  }
  void TearDown() override {
    LongRun::SetWaitHandler(nullptr);
    ProbantTest::TearDown();
  }
  std::vector<int> waits;
  QWidget owner;
};

TEST_F(BusyRepeats, WaitServesEventsWithoutKeepingTheProcessorBusy) {
  // This test needs the real wait, so the recording handler is taken out.
  LongRun::SetWaitHandler(nullptr);
  bool fired = false;
  QTimer::singleShot(30, [&] { fired = true; });
  QElapsedTimer wall;
  wall.start();
  const std::clock_t cpu = std::clock();
  LongRun::Wait(300);
  const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
  // Wall time shows that the wait lasted, with 10 ms of slack for timer precision; processor time
  // below a tenth of it shows that the wait slept rather than spun.
  EXPECT_GE(wall.elapsed(), 290);
  EXPECT_LT(cpuMs, 30.0);
  EXPECT_TRUE(fired);
}

TEST_F(BusyRepeats, TheCallIsRepeatedWhileItAnswersTheCodeWithAWaitBetween) {
  struct Row {
    int32_t code;
    std::vector<int32_t> answers;
    int calls;
    bool aborted;
  };
  const Row rows[] = {
      {80, {80, 80, 0}, 3, false},
      {80, {80, 0}, 2, false},
      {50, {50, 50, 0}, 3, false},
      {50, {80}, 1, true},  // another code is not repeated: it goes to the check
      {80, {0}, 1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.answers.size());
    waits.clear();
    bool stop = false;
    LongRun run(&owner, stop);
    size_t next = 0;
    int calls = 0;
    bool aborted = false;
    try {
      run.RepeatWhile(row.code, [&] {
        ++calls;
        // Once the scripted answers are used up the call succeeds, so a repeat too many shows as a
        // wrong count and not as an endless loop.
        return next < row.answers.size() ? row.answers[next++] : 0;
      });
    } catch (const EAbort&) {
      aborted = true;
    }
    EXPECT_EQ(calls, row.calls);
    EXPECT_EQ(aborted, row.aborted);
    // Only the gaps between attempts are waited out: three calls give two waits of 50 ms, and a
    // single call gives none, even when it fails.
    EXPECT_EQ(waits, std::vector<int>(static_cast<size_t>(row.calls - 1), 50));
  }
}

TEST_F(BusyRepeats, AStopDuringAnEndlessBusyAnswerEndsAtTheNextAttempt) {
  bool stop = false;
  LongRun run(&owner, stop);
  int calls = 0;
  EXPECT_THROW(run.RepeatWhile(80,
                               [&] {
                                 // The stop comes during the fourth call, which still returns
                                 // busy. The flag is seen before a fifth attempt, so the count
                                 // stays at 4.
                                 if (++calls == 4) LongRun::StopAll();
                                 return 80;
                               }),
               EAbort);
  EXPECT_EQ(calls, 4);
}

class TestReceiptPage : public BusyRepeats {
 protected:
  TfmTestReceipt page;
};

TEST_F(TestReceiptPage, SalesOfOneHundredthWithTheirLinesThenTheClosing) {
  page.seSaleCount->setValue(2);
  page.seLineCount->setValue(2);
  // In this mode the page is expected to cancel the open receipt before its first sale, hence
  // SysAdminCancelCheck in the trace.
  Ctl().SetInt("ECRMode", 8);
  Ctl().ClearJournal();
  Click(&page, "btnTestReceipt");
  std::vector<std::string> expected = {"call LockPort -> 0", "call GetECRStatus -> 0", "call SysAdminCancelCheck -> 0"};
  for (int i = 1; i <= 2; ++i) {
    const std::string n = std::to_string(i);
    // The smallest amounts are used: 100 ten-thousandths are a price of 0.01, sold in a quantity
    // of 0.001.
    for (const char* s : {"call WaitForPrinting -> 0", "put Price = 100 (cy)", "put Quantity = 0.001 (dbl)",
                          "put Department = 1", "put Tax1 = 0", "put Tax2 = 0", "put Tax3 = 0", "put Tax4 = 0"})
      expected.push_back(s);
    expected.push_back("put StringForPrinting = \"Продажа № " + n + "\"");
    expected.push_back("call Sale -> 0");
    // The ribbons are chosen once per sale, after Sale and before its lines, so they are not
    // repeated in the inner loop.
    expected.push_back("put UseJournalRibbon = False");
    expected.push_back("put UseReceiptRibbon = True");
    for (int j = 1; j <= 2; ++j) {
      expected.push_back("put StringForPrinting = \"Продажа № " + n + ", строка " + std::to_string(j) + "\"");
      expected.push_back("call PrintString -> 0");
    }
  }
  for (const char* s : {"put Summ1 = 0 (cy)", "put StringForPrinting = \"\"", "call CloseCheck -> 0",
                        "call UnlockPort -> 0"})
    expected.push_back(s);
  EXPECT_EQ(PutsAndCalls(), expected);
  EXPECT_TRUE(page.btnTestReceipt->isEnabled());
  EXPECT_TRUE(waits.empty());
}

TEST_F(TestReceiptPage, BusyAnswersAreWaitedOutAndAFailureStillUnlocksThePort) {
  page.seSaleCount->setValue(1);
  page.seLineCount->setValue(0);
  Ctl().ScriptResults("Sale", {80, 0});
  Ctl().ScriptResults("CloseCheck", {80, 0});
  Click(&page, "btnTestReceipt");
  EXPECT_EQ(Ctl().CallCount("Sale"), 2);
  EXPECT_EQ(Ctl().CallCount("CloseCheck"), 2);
  // One busy answer from each of the two operations gives one wait each.
  EXPECT_EQ(waits, (std::vector<int>{50, 50}));

  // Code 3 is not the busy code, so the line is not repeated and the run aborts. CloseCheck stays
  // at the 2 calls of the first run, while UnlockPort reaches 2, one per run.
  Ctl().ScriptResults("PrintString", {3});
  page.seLineCount->setValue(1);
  Click(&page, "btnTestReceipt");
  EXPECT_EQ(Ctl().CallCount("CloseCheck"), 2) << "the failure ended the receipt";
  EXPECT_EQ(Ctl().CallCount("UnlockPort"), 2);
  EXPECT_TRUE(page.btnTestReceipt->isEnabled());
  // The abort is silent: it unwinds the run without reaching the error handler.
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(TestReceiptPage, ClosingTheMainWindowEndsAnEndlessBusyReceipt) {
  auto w = std::make_unique<TfmMain>();
  w->show();
  auto* receipt = w->Pages()->PageByClass<TfmTestReceipt>();
  ASSERT_NE(receipt, nullptr);
  receipt->seSaleCount->setValue(1);
  receipt->seLineCount->setValue(0);
  Ctl().ScriptResults("CloseCheck", std::vector<int32_t>(1000, 80));
  LongRun::SetWaitHandler([&](int) {
    // The size is tested before the push, so the close falls in the third wait, after the third
    // CloseCheck. The pushed 0 only serves to count.
    if (waits.size() == 2) w->close();
    waits.push_back(0);
  });
  receipt->btnTestReceipt->click();
  EXPECT_EQ(Ctl().CallCount("CloseCheck"), 3) << "ended at the next attempt after the close";
  EXPECT_EQ(Ctl().CallCount("UnlockPort"), 1);
  EXPECT_EQ(LongRun::Running(), 0);
  for (int i = 0; i < 10 && w->isVisible(); ++i) QCoreApplication::processEvents();
  EXPECT_FALSE(w->isVisible());
}

}  // namespace
}  // namespace velmor::test
