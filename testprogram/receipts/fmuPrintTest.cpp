/*
 * Runs three print tests: a repeated print under the port lock, a speed measurement and a sample
 * of each font. The lock test takes the port, prints a block, releases the port and waits, so that
 * other programs get their turn, and counts passes and errors as it goes. The two long tests share
 * StopFlag, which their stop buttons set, and take their times from the same replaceable clock.
 * FLockTestRunning bars a second lock test and tells AfterEnableButtons which of the buttons to
 * leave enabled.
 */
#include "testprogram/receipts/fmuPrintTest.h"

#include "driver/untDriver.h"
#include "testprogram/LongRun.h"
#include "testprogram/PageSupport.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <exception>
#include <limits>

namespace velmor {

namespace {

// A pass that found the port taken waits this long before the next.
constexpr int kBusyWaitMs = 100;
// After its block a pass leaves the port to the others this long.
constexpr int kTurnWaitMs = 500;
// The count covers only the numbered lines; the dashed rule before them is extra.
constexpr int kBlockLines = 10;
// A font of unknown character width gets this many digits.
constexpr int kDefaultDigits = 40;

// The label starts at "0" so that the counters show a number before the first pass is over.
QLabel* ValueLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(QStringLiteral("0"), parent);
  label->setObjectName(name);
  return label;
}

// Sets Flag for the lifetime of the scope.
struct TRunningFlag {
  bool& Flag;
  explicit TRunningFlag(bool& flag) : Flag(flag) { Flag = true; }
  // Clearing in the destructor covers the exits by exception as well; a flag left set would block
  // every later start of the lock test.
  ~TRunningFlag() { Flag = false; }
};

}  // namespace

// Both Count and ElapsedMs are divisors, so neither may be 0. With 4 passes, 1 error and 2600 ms
// the texts are 4, 1, 1 (4000 / 2600 cut to a whole number), 25.00, 2 and 650. The order is that
// of the labels array in btnStartPrintWithLockClick.
QStringList LockTestCounterTexts(int32_t Count, int32_t Errors, int64_t ElapsedMs) {
  // Count x 1000 leaves 32 bits after about two million passes.
  return {QString::number(Count),
          QString::number(Errors),
          QString::number(int64_t{Count} * 1000 / ElapsedMs),
          FixedText(Errors * 100.0 / Count, 2),
          QString::number(ElapsedMs / 1000),
          QString::number(ElapsedMs / Count)};
}

TfmPrintTest::TfmPrintTest(QWidget* parent) : TPage(parent) {
  setObjectName("fmPrintTest");
  setWindowTitle(Res(u"Тесты"));
  // The timer must be running before Now() is first called, since an unstarted QElapsedTimer gives
  // no usable time.
  FTimer.start();
  auto* layout = new QVBoxLayout(this);

  auto* lockBox = new QGroupBox(Res(u"Печать с блокировкой"), this);
  layout->addWidget(lockBox);
  auto* lockGrid = new QGridLayout(lockBox);
  int row = 0;
  // Each call adds one row and moves the shared row number on; after six counters it stands at 6,
  // where the button row goes.
  auto counter = [&](std::u16string_view caption, const char* name) {
    lockGrid->addWidget(new QLabel(Res(caption), lockBox), row, 0);
    QLabel* value = ValueLabel(lockBox, name);
    lockGrid->addWidget(value, row, 1);
    ++row;
    return value;
  };
  lblRepCount = counter(u"Количество повторов:", "lblRepCount");
  lblErrCount = counter(u"Количество ошибок:", "lblErrCount");
  lblTxSpeed = counter(u"Скорость, команд/c:", "lblTxSpeed");
  lblErrRate = counter(u"Процент ошибок:", "lblErrRate");
  lblTimeLeft = counter(u"Время теста, секунд:", "lblTimeLeft");
  lblCommandTime = counter(u"Время команды, мс.:", "lblCommandTime");
  auto* lockButtons = new QHBoxLayout;
  btnStartPrintWithLock =
      NewButton(this, "btnStartPrintWithLock", Res(u"Начать"), &TfmPrintTest::btnStartPrintWithLockClick);
  btnStopPrintWithLock =
      NewButton(this, "btnStopPrintWithLock", Res(u"Прервать"), &TfmPrintTest::btnStopPrintWithLockClick);
  btnStopPrintWithLock->setEnabled(false);
  chbStopOnError = new QCheckBox(Res(u"Остановка при ошибке"), lockBox);
  chbStopOnError->setObjectName("chbStopOnError");
  lockButtons->addWidget(btnStartPrintWithLock);
  lockButtons->addWidget(btnStopPrintWithLock);
  lockButtons->addWidget(chbStopOnError);
  lockButtons->addStretch(1);
  lockGrid->addLayout(lockButtons, row, 0, 1, 3);
  lockGrid->setColumnStretch(2, 1);

  auto* speedBox = new QGroupBox(Res(u"Скорость печати"), this);
  layout->addWidget(speedBox);
  auto* speedGrid = new QGridLayout(speedBox);
  speedGrid->addWidget(new QLabel(Res(u"Количество строк:"), speedBox), 0, 0);
  sePrintCount = new QSpinBox(speedBox);
  sePrintCount->setObjectName("sePrintCount");
  // Negative counts can be entered; the test loop starts at 1, so zero or less prints nothing.
  sePrintCount->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  sePrintCount->setValue(1);
  speedGrid->addWidget(sePrintCount, 0, 1);
  speedGrid->addWidget(new QLabel(Res(u"Скорость печати, строк/сек:"), speedBox), 1, 0);
  lblSpeedPrinting = ValueLabel(speedBox, "lblSpeedPrinting");
  speedGrid->addWidget(lblSpeedPrinting, 1, 1);
  auto* speedButtons = new QHBoxLayout;
  btnStartSpeedPrintTest = NewButton(this, "btnStartSpeedPrintTest", Res(u"Тест скорости печати"),
                                     &TfmPrintTest::btnStartSpeedPrintTestClick);
  btnStopSpeedPrintTest =
      NewButton(this, "btnStopSpeedPrintTest", Res(u"Прервать"), &TfmPrintTest::btnStopSpeedPrintTestClick);
  btnStopSpeedPrintTest->setEnabled(false);
  speedButtons->addWidget(btnStartSpeedPrintTest);
  speedButtons->addWidget(btnStopSpeedPrintTest);
  speedButtons->addStretch(1);
  speedGrid->addLayout(speedButtons, 2, 0, 1, 3);
  speedGrid->setColumnStretch(2, 1);

  auto* fontBox = new QGroupBox(Res(u"Тест печати шрифтов"), this);
  layout->addWidget(fontBox);
  auto* fontRow = new QHBoxLayout(fontBox);
  btnFonts = NewButton(this, "btnFonts", Res(u"Тест печати шрифтов"), &TfmPrintTest::btnFontsClick);
  fontRow->addWidget(btnFonts);
  fontRow->addStretch(1);
  layout->addStretch(1);
}

void TfmPrintTest::AfterEnableButtons() {
  // A request of this page that ends while the lock test runs leaves the
  // test's own buttons as the test has them.
  btnStartPrintWithLock->setEnabled(!FLockTestRunning);
  btnStopPrintWithLock->setEnabled(FLockTestRunning);
  // The speed test enables this button itself once its bracket is in place, so here it is always
  // turned off.
  btnStopSpeedPrintTest->setEnabled(false);
}

void TfmPrintTest::PrintLockedBlock(int32_t& Rc) {
  // The rule's own return code is not kept: Rc tells about the numbered lines alone.
  Driver()->set_StringForPrinting(U(QString(31, u'-')));
  Driver()->PrintString();
  Driver()->WaitForPrinting();
  const qint64 pid = QCoreApplication::applicationPid();
  const QString line = Res(u"%1: Строка для печати(ID:%2)");
  for (int i = 1; i <= kBlockLines; ++i) {
    Driver()->set_StringForPrinting(U(line.arg(i).arg(pid)));
    Rc = Driver()->PrintString();
    Driver()->WaitForPrinting();
    // The break comes after the wait and leaves only the loop, so a block cut short by an error is
    // still fed and cut.
    if (Rc != 0) break;
  }
  // True is the partial cut, the same meaning as kPartialCut has on the operations page.
  Driver()->set_CutType(true);
  Driver()->FeedDocument();
  Driver()->CutCheck();
}

void TfmPrintTest::btnStartPrintWithLockClick() {
  // A second click can arrive while the first run is still between passes; it must not start a
  // nested run on the same counters and buttons.
  if (FLockTestRunning) return;
  // Never inside another page's run, which holds the driver.
  TDriverLease::CheckFree();
  // Locals go in reverse order: TFinish disconnects and resets the buttons first, then the run
  // ends, and the running flag falls last.
  TRunningFlag running(FLockTestRunning);
  // Other requests go on between the passes: the port lock is what is tested.
  LongRun run(this, StopFlag, LongRun::TSharedDriver{});
  struct TFinish {
    TfmPrintTest& Page;
    ~TFinish() {
      try {
        // The exception has to stop here: one leaving a destructor while another is in flight
        // would end the program.
        Driver()->Disconnect();
      } catch (...) {
        // The run ends whatever the driver says.
      }
      Page.btnStopPrintWithLock->setEnabled(false);
      Page.btnStartPrintWithLock->setEnabled(true);
    }
  } finish{*this};

  int32_t Count = 0;
  int32_t Errors = 0;
  int32_t Rc = 0;
  btnStopPrintWithLock->setEnabled(true);
  btnStartPrintWithLock->setEnabled(false);
  const int64_t start = Now();
  do {
    ++Count;
    try {
      Rc = Driver()->LockPort();
    } catch (const std::exception&) {
      // The pass goes on with the code of the one before.
    }
    if (Rc != 0) {
      // A taken port counts as a pass but not as an error, so it raises lblRepCount and lowers the
      // error percentage. Without the reset the code would be counted below.
      Rc = 0;  // somebody else has the port: no error
      LongRun::Wait(kBusyWaitMs);
    } else {
      // The failure is held back so that the port is released and the others get their pause
      // before the test ends. An exception ends the run, while a nonzero Rc is only counted.
      std::exception_ptr failure;
      try {
        PrintLockedBlock(Rc);
      } catch (...) {
        failure = std::current_exception();
      }
      try {
        Driver()->UnlockPort();
      } catch (...) {
        // The first failure is kept: trouble in unlocking must not hide the printing error that
        // came before it.
        if (!failure) failure = std::current_exception();
      }
      LongRun::Wait(kTurnWaitMs);
      if (failure) std::rethrow_exception(failure);
    }
    if (Rc != 0) ++Errors;
    const int64_t elapsed = Now() - start;
    // In a do-while, continue goes to the condition, so StopFlag is still looked at. Skipping the
    // labels avoids a division by zero when the clock has not moved.
    if (elapsed <= 0) continue;
    // The elapsed time includes the waits, so the speed and the time per pass describe whole
    // turns, pauses included.
    const QStringList texts = LockTestCounterTexts(Count, Errors, elapsed);
    QLabel* const labels[] = {lblRepCount, lblErrCount, lblTxSpeed, lblErrRate, lblTimeLeft, lblCommandTime};
    for (int i = 0; i < texts.size(); ++i) labels[i]->setText(texts[i]);
    run.step();
    // Checked after the labels are updated, so the error that stops the test is already visible.
    // The box is read anew on each pass and may be ticked during the run.
    if (Rc != 0 && chbStopOnError->isChecked()) break;
  } while (!StopFlag);
}

void TfmPrintTest::btnStartSpeedPrintTestClick() {
  TButtonBracket bracket(*this);
  LongRun run(this, StopFlag);
  btnStopSpeedPrintTest->setEnabled(true);
  lblSpeedPrinting->clear();
  run.step();
  const int count = sePrintCount->value();
  const int64_t start = Now();
  {
    // The handle lives only in this block; the loop asks for the driver again at each line and
    // holds none across run.step().
    const auto d = Driver();
    d->set_FontType(1);
    d->set_UseReceiptRibbon(true);
    d->set_UseJournalRibbon(false);
  }
  const QString line = Res(u"Строка");
  for (int i = 1; i <= count && !StopFlag; ++i) {
    Driver()->set_StringForPrinting(U(line + QStringLiteral(" ") + QString::number(i)));
    Check(Driver()->PrintString());
    const int64_t elapsed = Now() - start;
    // The average since the start, not the speed of the last line: 3 lines after 1500 ms give
    // 2.000. At 0 ms the label is left alone.
    if (elapsed > 0) lblSpeedPrinting->setText(FixedText(i * 1000.0 / static_cast<double>(elapsed), 3));
    run.step();
  }
}

void TfmPrintTest::btnFontsClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_UseReceiptRibbon(true);
  d->set_UseJournalRibbon(false);
  // Eleven times ten digits make 110 characters, the longest sample line possible here.
  const QString digits = QStringLiteral("0123456789").repeated(11);
  d->set_FontType(1);
  Check(d->GetFontMetrics());
  const int count = d->FontCount();
  const QString title = Res(u"Шрифт");
  for (int f = 1; f <= count; ++f) {
    d->set_FontType(f);
    Check(d->GetFontMetrics());
    const int charWidth = d->CharWidth();
    // As many digits as fit the paper: 576 dots at 12 per character give 48. The test for a
    // positive width also keeps the division from meeting a zero.
    const int width = charWidth > 0 ? d->PrintWidth() / charWidth : kDefaultDigits;
    d->set_StringForPrinting(U(title + QStringLiteral(" ") + QString::number(f)));
    Check(d->PrintStringWithFont());
    // The lower bound of 0 matters because QString::left returns the whole string for a negative
    // length. A width above 110 simply gives all the digits.
    d->set_StringForPrinting(U(digits.left(std::max(0, width))));
    Check(d->PrintStringWithFont());
  }
}

}  // namespace velmor
