// The page "Тесты": the lock test's passes, counters and finish on a clock
// of the test's own, its buttons while other tests of the page run inside
// it, the speed test and the font test.
#include "testprogram/LongRun.h"
#include "testprogram/receipts/fmuPrintTest.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace velmor::test {
namespace {

// The tests run with the Russian locale: a decimal comma.

class PrintTestPage : public ProbantTest {
 protected:
  void SetUp() override {
    ProbantTest::SetUp();
    // The page reads time from the fixture. With the handler below, time moves only when a wait
    // occurs or a test changes now itself, so the figures shown are exact.
    page.SetClock([this] { return now; });
    LongRun::SetWaitHandler([this](int ms) {
      waits.push_back(ms);
      // The clock moves before onWait is called, so a test that stops the run there still has this
      // wait counted in the elapsed time. The number passed on starts at 1.
      now += step;
      // onWait is empty until a test sets it, and calling an empty std::function throws.
      if (onWait) onWait(static_cast<int>(waits.size()));
    });
  }
  void TearDown() override {
    // The handler is set on LongRun, not on the page, and captures this fixture; left in place it
    // would point to a destroyed object in the next test.
    LongRun::SetWaitHandler(nullptr);
    ProbantTest::TearDown();
  }
  // Stops the lock test at its Nth wait.
  void StopAtWait(int n) {
    // The flag is raised during the wait, after the work of that pass, so StopAtWait(2) gives two
    // whole passes.
    onWait = [this, n](int w) {
      if (w == n) page.StopFlag = true;
    };
  }
  // Calls of the operation in the journal (since it was last cleared).
  int Calls(const char* operation) {
    // Kept in a local so that begin and end belong to the same vector.
    const std::vector<std::string> calls = Ctl().Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), operation));
  }
  // In order: passes, passes with an error, passes per second, error percentage, elapsed whole
  // seconds, and milliseconds per pass.
  QStringList Counters() const {
    return {page.lblRepCount->text(), page.lblErrCount->text(),  page.lblTxSpeed->text(),
            page.lblErrRate->text(),  page.lblTimeLeft->text(), page.lblCommandTime->text()};
  }
  // The texts of the prints, in order.
  std::vector<std::u16string> Printed(const char* operation = "PrintString") {
    std::vector<std::u16string> out;
    std::u16string last;
    // Goes through the journal in order and pairs each matching call with the text last written
    // before it. A call that returned an error is included too, and a call with no new text
    // repeats the previous one.
    for (const Entry& e : Ctl().Journal()) {
      if (e.kind == Entry::Kind::Put && e.name == "StringForPrinting") last = e.value.ToString();
      if (e.kind == Entry::Kind::Call && e.name == operation) out.push_back(last);
    }
    return out;
  }
  static std::u16string Line(int i) {
    // The process number is part of the printed text, so the expected line has to be built at run
    // time.
    return (QString("%1: Строка для печати(ID:%2)").arg(i).arg(QCoreApplication::applicationPid())).toStdU16String();
  }

  TfmPrintTest page;
  int64_t now = 1000;
  // Zero keeps the clock still through waits until a test chooses a step.
  int64_t step = 0;
  std::vector<int> waits;
  std::function<void(int)> onWait;
};

TEST_F(PrintTestPage, ABusyPortCountsAPassWithoutAnErrorWaitsAndPrintsNothing) {
  Ctl().ScriptResults("LockPort", {-3});
  step = 250;
  StopAtWait(1);
  Click(&page, "btnStartPrintWithLock");
  // The port was never locked, so there is no UnlockPort; the closing Disconnect still comes.
  EXPECT_EQ(Ctl().Calls(), (std::vector<std::string>{"LockPort", "Disconnect"}));
  // A busy port is retried after 100 ms, while a pass that printed waits 500 in the tests below.
  EXPECT_EQ(waits, std::vector<int>{100});
  // One pass in 250 ms: 1 x 1000 / 250 = 4 per second, no errors of one pass is 0,00 percent, 250
  // / 1000 is cut to 0 seconds, and 250 / 1 is 250 ms per pass.
  EXPECT_EQ(Counters(), (QStringList{"1", "0", "4", "0,00", "0", "250"}));
  EXPECT_TRUE(page.btnStartPrintWithLock->isEnabled());
  EXPECT_FALSE(page.btnStopPrintWithLock->isEnabled());
  EXPECT_EQ(errors, QStringList());
}

TEST_F(PrintTestPage, AFailingLineEndsTheBlockWhichStillFeedsCutsAndUnlocks) {
  // The rule and two lines print, the third fails.
  Ctl().ScriptResults("PrintString", {0, 0, 0, 7});
  step = 100;
  // This alone ends the run after its first pass, so no stop at a wait is arranged here.
  page.chbStopOnError->setChecked(true);
  Click(&page, "btnStartPrintWithLock");
  // The failed fourth PrintString is still followed by WaitForPrinting, then the block goes
  // straight to feed, cut and unlock without the remaining lines.
  const std::vector<std::string> block = {"LockPort",    "PrintString", "WaitForPrinting", "PrintString",
                                          "WaitForPrinting", "PrintString", "WaitForPrinting", "PrintString",
                                          "WaitForPrinting", "FeedDocument", "CutCheck", "UnlockPort", "Disconnect"};
  EXPECT_EQ(Ctl().Calls(), block) << "stopped at the error";
  EXPECT_EQ(Printed(), (std::vector<std::u16string>{std::u16string(31, u'-'), Line(1), Line(2), Line(3)}));
  EXPECT_TRUE(Ctl().Value("CutType").ToBool()) << "a partial cut";
  EXPECT_EQ(waits, std::vector<int>{500});
  EXPECT_EQ(page.lblErrCount->text(), "1");

  // Without the stop the next pass prints its ten lines whole.
  Ctl().ClearJournal();
  waits.clear();
  page.chbStopOnError->setChecked(false);
  // The first run used up the earlier results, so they are scripted again. Calls past the end of
  // the script succeed, which lets the second pass print in full.
  Ctl().ScriptResults("PrintString", {0, 0, 0, 7});
  StopAtWait(2);
  Click(&page, "btnStartPrintWithLock");
  EXPECT_EQ(Calls("LockPort"), 2);
  EXPECT_EQ(Calls("UnlockPort"), 2);
  // Four calls in the failing pass, the rule and three lines, then eleven in the whole one, the
  // rule and ten lines.
  EXPECT_EQ(Calls("PrintString"), 4 + 11);
  EXPECT_EQ(Printed().back(), Line(10));
  EXPECT_EQ(Counters().mid(0, 2), (QStringList{"2", "1"}));
}

TEST_F(PrintTestPage, TheCountersFollowTheirFormulasAndShowNothingBeforeAMillisecondHasPassed) {
  // Ten passes of 200 ms, the first with an error.
  Ctl().ScriptResults("PrintString", {0, 9});
  step = 200;
  StopAtWait(10);
  Click(&page, "btnStartPrintWithLock");
  // Elapsed time is 10 x 200 = 2000 ms: 10 x 1000 / 2000 = 5 per second, 1 error in 10 passes is
  // 10,00 percent, 2 seconds, and 2000 / 10 = 200 ms per pass.
  EXPECT_EQ(Counters(), (QStringList{"10", "1", "5", "10,00", "2", "200"}));

  // The clock stands still: no label moves.
  TfmPrintTest fresh;
  fresh.SetClock([] { return int64_t{5}; });
  // Replaces the earlier stop, which was for the other page and would never match again: waits
  // already holds ten entries, so the next one is number 11.
  onWait = [&](int) { fresh.StopFlag = true; };
  Click(&fresh, "btnStartPrintWithLock");
  EXPECT_EQ(fresh.lblRepCount->text(), "0");
  EXPECT_EQ(fresh.lblCommandTime->text(), "0");
}

// Calls the formula function directly, without a page, as such counts could not be reached by
// running passes.
TEST(LockTestCounters, KeepSixtyFourBitsPastTwoMillionPasses) {
  const struct {
    int32_t count, errors;
    int64_t ms;
    QStringList texts;
  } rows[] = {
      {10, 1, 2000, {"10", "1", "5", "10,00", "2", "200"}},
      {3, 2, 7, {"3", "2", "428", "66,67", "0", "2"}},
      // Count x 1000 is past 32 bits.
      {3'000'000, 0, 3'000'000, {"3000000", "0", "1000", "0,00", "3000", "1"}},
      {2'147'483'647, 2'147'483'647, 1, {"2147483647", "2147483647", "2147483647000", "100,00", "0", "0"}},
  };
  // Quotients are cut, the percentage is rounded: 3 passes in 7 ms give 3000 / 7 = 428 and 7 / 3 =
  // 2, but 2 errors of 3 give 66,67. In the last row 1 ms over 2147483647 passes gives 0 ms each.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.count);
    EXPECT_EQ(LockTestCounterTexts(row.count, row.errors, row.ms), row.texts);
  }
}

TEST_F(PrintTestPage, StartDoesNothingWhileTheLockTestRunsAlsoAfterASpeedTestInsideIt) {
  page.sePrintCount->setValue(2);
  // These three start with the opposite of what is expected, so the test fails if the wait handler
  // never runs.
  bool startEnabledAfterSpeed = true;
  bool stopEnabledAfterSpeed = false;
  QWidget* holderDuringLock = &page;
  onWait = [&](int w) {
    // Acts once, so a later wait cannot start the nested calls again.
    if (w != 1) return;
    holderDuringLock = TDriverLease::Holder();
    // The handler is called directly because the button is disabled during the run and a click
    // would not reach it. The same is done again after the speed test, which must not have enabled
    // the button.
    page.btnStartPrintWithLockClick();
    Click(&page, "btnStartSpeedPrintTest");
    startEnabledAfterSpeed = page.btnStartPrintWithLock->isEnabled();
    stopEnabledAfterSpeed = page.btnStopPrintWithLock->isEnabled();
    page.btnStartPrintWithLockClick();
    page.StopFlag = true;
  };
  // The refused lock keeps the lock test from printing, so the texts checked below come from the
  // speed test alone.
  Ctl().ScriptResults("LockPort", {1});
  Click(&page, "btnStartPrintWithLock");
  EXPECT_EQ(holderDuringLock, nullptr) << "other requests go on during the lock test";
  EXPECT_FALSE(startEnabledAfterSpeed);
  EXPECT_TRUE(stopEnabledAfterSpeed);
  EXPECT_EQ(Calls("LockPort"), 1) << "no second lock test";
  EXPECT_EQ(Printed(), (std::vector<std::u16string>{u"Строка 1", u"Строка 2"}));
  EXPECT_TRUE(page.btnStartPrintWithLock->isEnabled());
  EXPECT_FALSE(page.btnStopSpeedPrintTest->isEnabled());
  EXPECT_EQ(errors, QStringList());
}

TEST_F(PrintTestPage, ClosingTheWindowStopsTheLockTestAndItDisconnects) {
  onWait = [](int w) {
    if (w == 3) LongRun::StopAll();
  };
  // One more refusal than the run should use: three calls show that StopAll ended it, not the end
  // of the script.
  Ctl().ScriptResults("LockPort", {1, 1, 1, 1});
  Click(&page, "btnStartPrintWithLock");
  EXPECT_EQ(Calls("LockPort"), 3);
  EXPECT_EQ(Ctl().Calls().back(), "Disconnect");
  EXPECT_EQ(LongRun::Running(), 0);
}

TEST_F(PrintTestPage, AnErrorOfTheDriverEndsTheLockTestAfterTheUnlockAndShowsIt) {
  // The code is larger than a positive int32_t can hold, hence the cast.
  Ctl().ScriptFailure("FeedDocument", static_cast<int32_t>(0x80004005), u"Сбой драйвера");
  Click(&page, "btnStartPrintWithLock");
  EXPECT_EQ(errors.size(), 1);
  const std::vector<std::string> calls = Ctl().Calls();
  // Guards the iterator arithmetic below, which would be undefined with fewer than three calls.
  ASSERT_GE(calls.size(), 3u);
  // The failure skips the cut, but the port is still unlocked before disconnecting.
  EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
            (std::vector<std::string>{"FeedDocument", "UnlockPort", "Disconnect"}));
  EXPECT_EQ(waits, std::vector<int>{500});
  EXPECT_TRUE(page.btnStartPrintWithLock->isEnabled());
  EXPECT_FALSE(page.btnStopPrintWithLock->isEnabled());
}

TEST_F(PrintTestPage, TheSpeedTestNumbersItsLinesShowsLinesPerSecondAndStops) {
  // Time advances inside the print call itself, so three lines take 300 ms and the label shows 3 x
  // 1000 / 300 = 10,000, ten with three decimals.
  Ctl().OnCall("PrintString", [this](RecordingControl&, int) { now += 100; });
  page.sePrintCount->setValue(3);
  Click(&page, "btnStartSpeedPrintTest");
  EXPECT_EQ(Printed(), (std::vector<std::u16string>{u"Строка 1", u"Строка 2", u"Строка 3"}));
  EXPECT_EQ(Ctl().Value("FontType").ToInteger(), 1);
  EXPECT_TRUE(Ctl().Value("UseReceiptRibbon").ToBool());
  EXPECT_FALSE(Ctl().Value("UseJournalRibbon").ToBool());
  EXPECT_EQ(page.lblSpeedPrinting->text(), "10,000");
  EXPECT_FALSE(page.btnStopSpeedPrintTest->isEnabled());
  EXPECT_TRUE(page.btnStartSpeedPrintTest->isEnabled());

  // Stopped after the second line; a failing line ends it too.
  Ctl().ClearJournal();
  page.sePrintCount->setValue(100);
  int lines = 0;
  Ctl().OnCall("PrintString", [this, &lines](RecordingControl&, int) {
    now += 100;
    // The click comes from within the second call, so that line is completed and the third is not
    // begun. The counter runs on in the next part, where it is past 2 and stops nothing.
    if (++lines == 2) page.btnStopSpeedPrintTest->click();
  });
  Click(&page, "btnStartSpeedPrintTest");
  EXPECT_EQ(Calls("PrintString"), 2);
  Ctl().ClearJournal();
  Ctl().ScriptResults("PrintString", {0, 0, 5});
  Click(&page, "btnStartSpeedPrintTest");
  EXPECT_EQ(Calls("PrintString"), 3);

  // No lines: nothing printed, the label empty.
  Ctl().ClearJournal();
  page.sePrintCount->setValue(0);
  Click(&page, "btnStartSpeedPrintTest");
  EXPECT_EQ(Calls("PrintString"), 0);
  // The speed of the previous run must not remain on the label.
  EXPECT_EQ(page.lblSpeedPrinting->text(), "");
}

TEST_F(PrintTestPage, TheFontTestPrintsEachFontsTitleAndAsManyDigitsAsFit) {
  // Fonts 1..4: 12 dots, width unknown, 4 dots (wider than the text), 10.
  const std::vector<int> widths = {12, 0, 4, 10};
  Ctl().OnCall("GetFontMetrics", [&](RecordingControl& c, int) {
    const int f = c.Value("FontType").ToInteger();
    c.SetInt("FontCount", 4);
    c.SetInt("PrintWidth", 576);
    // Fonts count from 1 and the vector from 0. The index is not checked, so the page has to write
    // a FontType of 1 to 4 before it asks.
    c.SetInt("CharWidth", widths[f - 1]);
  });
  Click(&page, "btnFonts");
  const std::u16string digits = QString("0123456789").repeated(11).toStdU16String();
  // The digit line has PrintWidth / CharWidth characters: 576 / 12 = 48 and 576 / 10 = 57. An
  // unknown width of 0 gives 40 instead of a division by zero, and 576 / 4 = 144 exceeds the 110
  // digits there are, so the text is printed whole.
  EXPECT_EQ(Printed("PrintStringWithFont"),
            (std::vector<std::u16string>{u"Шрифт 1", digits.substr(0, 48), u"Шрифт 2", digits.substr(0, 40), u"Шрифт 3",
                                         digits, u"Шрифт 4", digits.substr(0, 57)}));
  EXPECT_FALSE(Ctl().Value("UseJournalRibbon").ToBool());

  // A font that cannot be read ends the test.
  Ctl().ClearJournal();
  // The first metrics call comes before those for the single fonts, so the fourth one belongs to
  // font 3. Fonts 1 and 2 are printed by then, with two strings each.
  Ctl().ScriptResults("GetFontMetrics", {0, 0, 0, 2});
  Click(&page, "btnFonts");
  EXPECT_EQ(Printed("PrintStringWithFont").size(), 4u);
}

}  // namespace
}  // namespace velmor::test
