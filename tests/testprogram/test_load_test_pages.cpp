// The load test pages: the connection test's status loop on a worker with its
// figures and print timing, the device test's cycle with its exits, and the
// worker run's lifecycle with the driver-busy lease.
#include "testprogram/LoadTestFigures.h"
#include "testprogram/LongRun.h"
#include "testprogram/PageSupport.h"
#include "testprogram/fmuConnectionTest.h"
#include "testprogram/fmuMain.h"
#include "testprogram/fmuTest.h"
#include "tests/supportqt/QtWait.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QCoreApplication>
#include <QLocale>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <thread>

namespace velmor::test {
namespace {

using velmor::testing::WaitUntil;

// A tick clock the test moves; reads from any thread.
struct FakeClock {
  // Shared with the tick source, so a worker that still reads the clock after this object is gone
  // finds a live value. It is atomic because the test writes while the worker reads.
  std::shared_ptr<std::atomic<uint32_t>> now = std::make_shared<std::atomic<uint32_t>>(1000);
  FakeClock() {
    // The local copy lets the lambda hold the counter itself instead of a pointer to this object.
    auto n = now;
    TfmMain::SetTickSource([n] { return n->load(); });
  }
  // The tick source is static and would carry over into the next test.
  ~FakeClock() { TfmMain::SetTickSource(nullptr); }
  void Set(uint32_t v) { now->store(v); }
};

class LocaleScope {
 public:
  // previous_ is built before this body runs and a default QLocale takes the current default, so
  // it holds the old locale by the time the new one is set. Nested scopes unwind in reverse order.
  explicit LocaleScope(const QLocale& l) { QLocale::setDefault(l); }
  ~LocaleScope() { QLocale::setDefault(previous_); }

 private:
  QLocale previous_;
};

TEST(ConnectionFigures, SpeedRateAndTimesFromTheCounts) {
  LocaleScope c(QLocale::c());
  struct Row {
    uint64_t commands, errors;
    uint32_t elapsed;
    bool computed;
    uint64_t speed;
    const char* rate;
    uint64_t seconds, commandTime;
  };
  // First row: 50 * 1000 / 2000 = 25 commands a second, 5 of 50 is 10 percent, 2000 ms are 2 s,
  // and 2000 / 50 = 40 ms a command. In the second, 1000 / 3000000 rounds down to 0. In the third
  // no time has passed, so nothing is computed and the zeros stay.
  const Row rows[] = {
      {50, 5, 2000, true, 25, "10.00", 2, 40},
      {3'000'000, 0, 1000, true, 3'000'000, "0.00", 1, 0},
      {1, 1, 0, false, 0, "0.00", 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.commands);
    TConnectionFigures f{r.commands, r.errors, r.elapsed, 0, 0};
    EXPECT_EQ(connectionStats(f), r.computed);
    EXPECT_EQ(f.Speed, r.speed);
    EXPECT_EQ(FixedText(f.ErrRate, 2), r.rate);
    EXPECT_EQ(connectionSeconds(f), r.seconds);
    EXPECT_EQ(connectionCommandTime(f), r.commandTime);
  }
  // Past the 32-bit range of commands times 1000.
  TConnectionFigures big{5'000'000, 0, 1000, 0, 0};
  ASSERT_TRUE(connectionStats(big));
  EXPECT_EQ(big.Speed, 5'000'000u);
  // The same figures under a Russian locale show the rate with a comma, so the text follows the
  // default locale.
  LocaleScope ru(QLocale(QLocale::Russian, QLocale::Russia));
  TConnectionFigures half{50, 5, 2000, 0, 0};
  connectionStats(half);
  EXPECT_EQ(FixedText(half.ErrRate, 2), "10,00");
}

TEST(DeviceTestText, LengthsAndLettersCoverTheirRangesAndNothingElse) {
  // The fixed seed gives the same generator sequence on each run, so the coverage checks do not
  // depend on luck.
  std::mt19937 g(12345);
  std::set<size_t> lengths;
  std::set<char16_t> letters;
  for (int i = 0; i < 10000; ++i) {
    const std::u16string t = randomTestText(g);
    lengths.insert(t.size());
    letters.insert(t.begin(), t.end());
  }
  // Forty different lengths between 0 and 39 leave no gap, and the same holds for the 20 letters
  // from 0xC0 to 0xD3. The sets are sorted, so their ends are the extremes.
  EXPECT_EQ(lengths.size(), 40u);
  EXPECT_EQ(*lengths.begin(), 0u);
  EXPECT_EQ(*lengths.rbegin(), 39u);
  EXPECT_EQ(letters.size(), 20u);
  EXPECT_EQ(*letters.begin(), u'\u00C0');
  EXPECT_EQ(*letters.rbegin(), u'\u00D3');
}

// The run works on a thread of its own while the test waits for a count in the journal or for a
// state of the page.
class ConnectionTestPage : public ProbantTest {
 protected:
  void TearDown() override {
    // A test may end with its run still going. The worker uses the driver, so it has to finish
    // before the base class takes that down.
    if (page.Running()) {
      page.btnStopClick();
      WaitUntil([&] { return !page.Running(); });
    }
    ProbantTest::TearDown();
  }
  // Runs from start to finished stop. The failed assertions in here leave only this helper, not
  // the calling test; a run left over is then ended by TearDown.
  void RunUntil(const std::function<bool()>& until) {
    Click(&page, "btnStart");
    ASSERT_TRUE(page.Running());
    ASSERT_TRUE(WaitUntil(until));
    page.btnStop->click();
    ASSERT_TRUE(WaitUntil([&] { return !page.Running(); }));
  }
  TfmConnectionTest page;
};

TEST_F(ConnectionTestPage, EachTurnTakesTheCommandOfTheBoxesWrittenBeforeTheFirst) {
  struct Row {
    bool fn, shortStatus;
    const char* command;
    const char* statusCommand;
  };
  // The first row has both boxes ticked and shows that the FN request wins over the short one.
  // StatusCommand follows the short box alone.
  const Row rows[] = {
      {true, true, "FNGetStatus", "1"},
      {false, true, "GetShortECRStatus", "1"},
      {false, false, "GetDeviceMetrics", "2"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.command);
    Ctl().ClearJournal();
    page.chkCheckFM->setChecked(r.fn);
    page.chkUseShortStatus->setChecked(r.shortStatus);
    RunUntil([&] { return Ctl().CallCount(r.command) >= 20; });
    const std::vector<std::string> lines = PutsAndCalls();
    ASSERT_GE(lines.size(), 3u);
    // Both properties must be the first entries, before any command, because they apply to the
    // connection that the first command uses.
    EXPECT_EQ(lines[0], std::string("put CheckFMConnection = ") + (r.fn ? "True" : "False"));
    EXPECT_EQ(lines[1], std::string("put StatusCommand = ") + r.statusCommand);
    const std::vector<std::string> calls = Ctl().Calls();
    ASSERT_EQ(calls.back(), "Disconnect");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Disconnect"), 1);
    // All calls but the one Disconnect at the end must be the chosen command, so no other request
    // may slip in.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), r.command), static_cast<long>(calls.size()) - 1);
  }
}

TEST_F(ConnectionTestPage, TheShortRequestTakesEffectDuringTheRun) {
  Click(&page, "btnStart");
  ASSERT_TRUE(WaitUntil([&] { return Ctl().CallCount("GetDeviceMetrics") >= 10; }));
  EXPECT_TRUE(page.chkUseShortStatus->isEnabled());
  page.chkUseShortStatus->setChecked(true);
  ASSERT_TRUE(WaitUntil([&] { return Ctl().CallCount("GetShortECRStatus") >= 10; }));
  // The count is taken after ten short requests, when the change has surely taken hold. It must
  // then stand still while ninety more go by.
  const int metrics = Ctl().CallCount("GetDeviceMetrics");
  ASSERT_TRUE(WaitUntil([&] { return Ctl().CallCount("GetShortECRStatus") >= 100; }));
  EXPECT_EQ(Ctl().CallCount("GetDeviceMetrics"), metrics);
}

TEST_F(ConnectionTestPage, ErrorsStopTheRunOnlyOnceTheClockHasMoved) {
  FakeClock clock;
  page.chbStopOnError->setChecked(true);
  // The codes must not run out while the worker loops, because a success would break the equality
  // of the two counts below.
  Ctl().ScriptResults("GetDeviceMetrics", std::vector<int32_t>(1000000, 1));
  Click(&page, "btnStart");
  // The stop option and the FN check are locked for the run, unlike the short request, which can
  // be changed during it.
  EXPECT_FALSE(page.chbStopOnError->isEnabled());
  EXPECT_FALSE(page.chkCheckFM->isEnabled());
  ASSERT_TRUE(WaitUntil([&] { return Ctl().CallCount("GetDeviceMetrics") >= 50; }));
  EXPECT_TRUE(page.Running()) << "failures within the first millisecond never stop the run";
  // One millisecond is enough: the elapsed time is no longer 0, so the error figures are looked at
  // and the run ends itself.
  clock.Set(1001);
  ASSERT_TRUE(WaitUntil([&] { return !page.Running(); }));
  const TConnectionFigures f = page.Figures();
  EXPECT_EQ(f.RepCount, f.ErrCount);
  // Every call is counted once, the one that ended the run included.
  EXPECT_EQ(static_cast<uint64_t>(Ctl().CallCount("GetDeviceMetrics")), f.RepCount);
  EXPECT_EQ(page.lblRepCount->text(), QString::number(f.RepCount));
  EXPECT_TRUE(page.btnStart->isEnabled());
  EXPECT_FALSE(page.btnStop->isEnabled());
  EXPECT_TRUE(page.chbStopOnError->isEnabled());
  EXPECT_TRUE(page.chkCheckFM->isEnabled());
}

TEST_F(ConnectionTestPage, AfterAStopTheLabelsShowTheFinalFigures) {
  FakeClock clock;
  // Starts 16 ticks before the 32-bit counter wraps. The unsigned difference 0x10 - 0xFFFFFFF0 is
  // 0x20, so 32 ms have passed and not a huge or negative time.
  clock.Set(0xFFFFFFF0u);
  Ctl().ScriptResults("GetDeviceMetrics", {0, 3, 0, 3, 0});
  Click(&page, "btnStart");
  ASSERT_TRUE(WaitUntil([&] { return Ctl().CallCount("GetDeviceMetrics") >= 100; }));
  clock.Set(0x00000010u);  // 32 ms later, across the wrap
  // The stop may come only after the worker has seen the new time, or the final figures could
  // still be based on 0 ms.
  ASSERT_TRUE(WaitUntil([&] { return page.Figures().TimeLeft == 32; }));
  page.btnStop->click();
  // The button goes off at the click, before the worker has ended.
  EXPECT_FALSE(page.btnStop->isEnabled());
  ASSERT_TRUE(WaitUntil([&] { return !page.Running(); }));
  const TConnectionFigures f = page.Figures();
  EXPECT_EQ(f.ErrCount, 2u);
  // The labels must match the figures after the run, not those of the last timer tick.
  EXPECT_EQ(page.lblRepCount->text(), QString::number(f.RepCount));
  EXPECT_EQ(page.lblErrCount->text(), "2");
  EXPECT_EQ(page.lblTxSpeed->text(), QString::number(f.RepCount * 1000 / 32));
  // Two errors times 100 give the 200.0, divided by the commands made.
  EXPECT_EQ(page.lblErrRate->text(), FixedText(200.0 / static_cast<double>(f.RepCount), 2));
  // 32 ms are less than a second, so the whole seconds are 0. TimeLeft holds the time passed.
  EXPECT_EQ(page.lblTimeLeft->text(), "0");
  EXPECT_EQ(page.lblCommandTime->text(), QString::number(32 / f.RepCount));
  EXPECT_EQ(Ctl().CallCount("Disconnect"), 1);
  EXPECT_FALSE(page.Timer->isActive());
  EXPECT_EQ(TDriverLease::Holder(), nullptr);
}

TEST_F(ConnectionTestPage, ThePrintTestTimesItsPrintsAndCuts) {
  FakeClock clock;
  auto now = clock.now;
  // Each print moves the clock by 3 ms, so 100 prints take 300. The cut moves nothing, and the
  // result is exact on any machine.
  Ctl().OnCall("PrintString", [now](RecordingControl&, int) { *now += 3; });
  Click(&page, "btnTestConnect");
  EXPECT_EQ(Ctl().CallCount("PrintString"), 100);
  EXPECT_EQ(Ctl().Value("StringForPrinting").ToString(), u"Строка для печати");
  EXPECT_EQ(Ctl().Calls().back(), "CutCheck");
  EXPECT_TRUE(Ctl().Value("CutType").ToBool());
  EXPECT_EQ(page.edtTime->text(), "300");

  Ctl().ClearJournal();
  // The third print fails and ends the loop, but the paper is still cut. The time of the failed
  // print counts too: 3 * 3 = 9.
  Ctl().ScriptResults("PrintString", {0, 0, 88});
  Click(&page, "btnTestConnect");
  EXPECT_EQ(Ctl().Calls(), (std::vector<std::string>{"PrintString", "PrintString", "PrintString", "CutCheck"}));
  EXPECT_EQ(page.edtTime->text(), "9");
  EXPECT_EQ(dialogs.Messages(), QStringList());
}

TEST_F(ConnectionTestPage, DuringARunThePrintTestIsRefusedAndNoSecondRunStarts) {
  Click(&page, "btnStart");
  ASSERT_TRUE(WaitUntil([&] { return Ctl().CallCount("GetDeviceMetrics") >= 10; }));
  dialogs.Clear();
  page.btnTestConnect->click();
  // The message names the page that holds the driver, so the user knows where to look.
  EXPECT_EQ(dialogs.Messages(),
            QStringList{"Драйвер занят: дождитесь окончания операции на странице \"Проверка связи\"."});
  EXPECT_EQ(Ctl().CallCount("PrintString"), 0);
  EXPECT_FALSE(page.btnStart->isEnabled());
  EXPECT_TRUE(page.btnStop->isEnabled());
  // A start asked directly changes nothing, and nothing waits.
  const auto before = std::chrono::steady_clock::now();
  // Calls the handler past the disabled button. It must return at once, as waiting for the first
  // run would block the page.
  page.btnStartClick();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
  EXPECT_TRUE(page.Running());
  page.btnStop->click();
  ASSERT_TRUE(WaitUntil([&] { return !page.Running(); }, 3000)) << "the run must end on the stop";
  // A second run would have added a Disconnect of its own.
  EXPECT_EQ(Ctl().CallCount("Disconnect"), 1);
  // And starts again.
  Click(&page, "btnStart");
  EXPECT_TRUE(page.Running());
}

// The device test: a cycle's calls, its exits and the run's lifecycle.
class DeviceTestPage : public ProbantTest {
 protected:
  void SetUp() override {
    ProbantTest::SetUp();
    // The texts and their number of letters are random; a set seed makes a failing test
    // repeatable.
    TfmTest::SetRandomSeed(7);
  }
  void TearDown() override {
    // The last test destroys the page itself, so the pointer may be null. A living page has to
    // stop before it is destroyed and before the base class ends.
    if (page && page->Running()) {
      page->btnStopClick();
      WaitUntil([&] { return !page->Running(); });
    }
    page.reset();
    TfmTest::SetRandomSeed(std::nullopt);
    ProbantTest::TearDown();
  }
  // Waits until the run ends by itself, so the count must be above 0; "0" runs until it is
  // stopped.
  void Run(const QString& count, bool stopOnError) {
    page->edtCount->setText(count);
    page->chkStopOnError->setChecked(stopOnError);
    Click(page.get(), "btnStart");
    ASSERT_TRUE(WaitUntil([&] { return !page->Running(); }));
  }
  // The calls of a cycle: `lines` prints (the last of them failing when
  // lineFails), the cut, `registers` reads, and the receipt.
  static std::vector<std::string> Cycle(int lines = 10, bool lineFails = false, bool afterCut = true,
                                        int registers = 16, bool open = true, bool cancel = true) {
    std::vector<std::string> c;
    for (int i = 1; i <= lines; ++i) {
      c.push_back("PrintString");
      // With the stop option a failed print is not waited for, so the last line has no
      // WaitForPrinting.
      if (!(lineFails && i == lines)) c.push_back("WaitForPrinting");
    }
    c.push_back("CutCheck");
    if (!afterCut) return c;
    c.push_back("WaitForPrinting");
    for (int r = 0; r < registers; ++r) c.push_back("GetCashReg");
    if (open) c.push_back("OpenCheck");
    if (cancel) c.push_back("CancelCheck");
    return c;
  }
  static std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    // The connection is closed once for the whole run, not once per cycle.
    all.push_back("Disconnect");
    return all;
  }
  // Held by pointer so that a test can destroy the page in the middle of a run.
  std::unique_ptr<TfmTest> page = std::make_unique<TfmTest>();
};

TEST_F(DeviceTestPage, ACycleWritesAndCallsInOrder) {
  Run("1", false);
  std::vector<std::string> expected;
  for (int i = 0; i < 10; ++i)
    for (const char* s : {"put StringForPrinting", "call PrintString", "call WaitForPrinting"}) expected.push_back(s);
  for (const char* s : {"put CutType", "call CutCheck", "call WaitForPrinting"}) expected.push_back(s);
  // Registers 193 to 208 are 16, the default of Cycle.
  for (int r = 193; r <= 208; ++r) {
    expected.push_back("put RegisterNumber = " + std::to_string(r));
    expected.push_back("call GetCashReg");
  }
  for (const char* s : {"put CheckType = 0", "call OpenCheck", "call CancelCheck", "call Disconnect"})
    expected.push_back(s);
  std::vector<std::string> actual;
  std::set<char16_t> letters;
  for (const Entry& e : Ctl().Journal()) {
    // Property reads are left out, so the order of writes and calls is what counts.
    if (e.kind == Entry::Kind::Get) continue;
    std::string text = (e.kind == Entry::Kind::Put ? "put " : "call ") + e.name;
    // Only these two values are fixed and compared in place. The random text is checked by its
    // length and letters, the cut type at the end.
    if (e.name == "RegisterNumber" || e.name == "CheckType") text += " = " + ValueText(e.value);
    if (e.name == "StringForPrinting") {
      const std::u16string s = e.value.ToString();
      EXPECT_LT(s.size(), 40u);
      letters.insert(s.begin(), s.end());
    }
    actual.push_back(text);
  }
  EXPECT_EQ(actual, expected);
  for (char16_t ch : letters) EXPECT_TRUE(ch >= 0xC0 && ch <= 0xD3) << static_cast<int>(ch);
  EXPECT_TRUE(Ctl().Value("CutType").ToBool());
}

TEST_F(DeviceTestPage, ACountOfThreeRunsThreeCyclesAndEndsByItself) {
  Run("3", false);
  EXPECT_EQ(Ctl().Calls(), Join({Cycle(), Cycle(), Cycle()}));
  EXPECT_EQ(page->lblRepCount->text(), "3");
  EXPECT_EQ(page->lblErrorCount->text(), "0");
  EXPECT_EQ(page->lblError->text(), "");
  EXPECT_TRUE(page->btnStart->isEnabled());
  EXPECT_FALSE(page->btnStop->isEnabled());
  EXPECT_EQ(TDriverLease::Holder(), nullptr);
}

TEST_F(DeviceTestPage, WithTheStopOptionEachFailureLeavesWhereItsStepSays) {
  struct Row {
    const char* operation;
    std::vector<int32_t> codes;
    std::vector<std::string> calls;
    bool ends;
  };
  // A failed print or register read leaves only its own loop: the rest of the cycle follows and
  // the second one runs. A failed cut, opening or cancel ends the whole run, and after a failed
  // opening there is no receipt to cancel. The codes are used up by then, so the second cycle
  // succeeds.
  const Row rows[] = {
      {"PrintString", {0, 0, 5}, Join({Cycle(3, true), Cycle()}), false},
      {"CutCheck", {6}, Join({Cycle(10, false, false)}), true},
      {"GetCashReg", {0, 0, 7}, Join({Cycle(10, false, true, 3), Cycle()}), false},
      {"OpenCheck", {8}, Join({Cycle(10, false, true, 16, true, false)}), true},
      {"CancelCheck", {9}, Join({Cycle()}), true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.operation);
    Ctl().ClearJournal();
    Ctl().ScriptResults(r.operation, r.codes);
    Ctl().ScriptOutput(r.operation, "ResultCodeDescription", OleVariant::FromString(u"Описание"));
    Run("2", true);
    EXPECT_EQ(Ctl().Calls(), r.calls);
    EXPECT_EQ(page->lblErrorCount->text(), "1");
    const QString error = "Ошибка: " + QString::number(r.codes.back()) + ", Описание";
    // The error text is shown only when the failure ended the run. The error count rises in both
    // cases.
    EXPECT_EQ(page->lblError->text(), r.ends ? error : QString());
    EXPECT_EQ(page->lblRepCount->text(), r.ends ? "1" : "2");
    // The description is emptied so that it does not turn up in the next row.
    Ctl().ScriptOutput(r.operation, "ResultCodeDescription", OleVariant::FromString(u""));
  }
}

TEST_F(DeviceTestPage, WithoutTheStopOptionFailuresAreCountedAndTheCycleGoesOn) {
  for (const char* op : {"CutCheck", "OpenCheck", "CancelCheck"}) Ctl().ScriptResults(op, {4});
  Ctl().ScriptResults("PrintString", {0, 0, 4});
  Ctl().ScriptResults("GetCashReg", {0, 0, 4});
  Ctl().ScriptResults("WaitForPrinting", {4});
  Run("1", false);
  EXPECT_EQ(Ctl().Calls(), Join({Cycle()}));
  // Six operations fail once each. The order of calls is that of a faultless cycle: even the
  // failed print is followed by its wait, and the reads go on after the third.
  EXPECT_EQ(page->lblErrorCount->text(), "6");
  EXPECT_EQ(page->lblError->text(), "");
}

TEST_F(DeviceTestPage, AStopDuringTheLinesStillCancelsTheReceipt) {
  // The flags are shared with the handler, which stays in the driver after this function has
  // returned.
  auto reached = std::make_shared<std::atomic<bool>>(false);
  auto stopped = std::make_shared<std::atomic<bool>>(false);
  Ctl().OnCall("PrintString", [reached, stopped](RecordingControl&, int n) {
    if (n != 2) return;
    reached->store(true);
    // Holds the worker inside the second print until the stop has been clicked, so the stop always
    // lands at the same step. The limit of 5000 rounds keeps a failed test from hanging.
    for (int i = 0; i < 5000 && !stopped->load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  page->edtCount->setText("0");
  Click(page.get(), "btnStart");
  ASSERT_TRUE(WaitUntil([&] { return reached->load(); }));
  page->btnStop->click();
  EXPECT_FALSE(page->btnStop->isEnabled());
  EXPECT_FALSE(page->btnStart->isEnabled());
  stopped->store(true);
  ASSERT_TRUE(WaitUntil([&] { return !page->Running(); }));
  // After the second line no further line is printed and the registers are skipped, but the cut,
  // the receipt and its cancel still run.
  EXPECT_EQ(Ctl().Calls(), (std::vector<std::string>{"PrintString", "WaitForPrinting", "PrintString",
                                                     "WaitForPrinting", "CutCheck", "WaitForPrinting",
                                                     "OpenCheck", "CancelCheck", "Disconnect"}));
  EXPECT_EQ(page->lblRepCount->text(), "1");
}

TEST_F(DeviceTestPage, ACountThatIsNoNumberStartsNothing) {
  page->edtCount->setText("abc");
  Click(page.get(), "btnStart");
  // The text is refused before the driver is taken, so no call is made and the lease stays free.
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("abc")) << errors[0].toStdString();
  EXPECT_FALSE(page->Running());
  EXPECT_EQ(TDriverLease::Holder(), nullptr);
  EXPECT_TRUE(Ctl().Calls().empty());
  EXPECT_TRUE(page->btnStart->isEnabled());
}

TEST_F(DeviceTestPage, RunsStartAgainAndADestroyedPageLeavesNothingBehind) {
  // Start, stop, start.
  page->edtCount->setText("0");
  Click(page.get(), "btnStart");
  ASSERT_TRUE(WaitUntil([&] { return Ctl().CallCount("CancelCheck") >= 2; }));
  page->btnStop->click();
  ASSERT_TRUE(WaitUntil([&] { return !page->Running(); }));
  // Opening and cancelling go in pairs even when the stop falls between them.
  EXPECT_EQ(Ctl().CallCount("OpenCheck"), Ctl().CallCount("CancelCheck")) << "no receipt is left open";
  Click(page.get(), "btnStart");
  ASSERT_TRUE(page->Running());
  // The journal was not cleared, so the count goes on from the first run's cycles.
  ASSERT_TRUE(WaitUntil([&] { return Ctl().CallCount("CancelCheck") >= 4; }));

  // Another page's run is refused while this one holds the driver.
  {
    TfmConnectionTest other;
    dialogs.Clear();
    // The click reaches the handler of the second page, and the lease held by the first one turns
    // it down.
    other.btnStart->click();
    EXPECT_EQ(dialogs.Messages(), QStringList{"Драйвер занят: дождитесь окончания операции на странице \"Тест\"."});
    EXPECT_FALSE(other.Running());
  }

  // Destroyed while running: no hang, no completion afterwards, the lease free.
  const int disconnects = Ctl().CallCount("Disconnect");
  page.reset();
  EXPECT_EQ(TDriverLease::Holder(), nullptr);
  // A completion queued by the worker would be delivered here and reach a page that is gone. The
  // unchanged count shows that none arrives.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(Ctl().CallCount("Disconnect"), disconnects);
}

}  // namespace
}  // namespace velmor::test
