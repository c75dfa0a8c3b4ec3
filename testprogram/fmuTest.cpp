/*
 * Exercises the device in a loop on a worker thread: print lines, cut, read cash registers, then
 * open and cancel a receipt. The start click prepares all settings before the thread begins, since
 * the worker reads them while running. Counts travel through FCounts, which a timer copies into
 * the labels; the last result code and text are shown once the run has ended. ThreadFinished puts
 * the page back into its idle state.
 */
#include "testprogram/fmuTest.h"

#include "testprogram/LoadTestFigures.h"
#include "testprogram/PageSupport.h"
#include "testprogram/fmuMain.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmor {

namespace {

// One seed shared by all instances of the page, created on first use; empty means that each run
// draws its own.
std::optional<uint32_t>& SeedOverride() {
  static std::optional<uint32_t> seed;
  return seed;
}

}  // namespace

// Takes effect at the next start, as a run seeds its generator only once. The same seed gives the
// same sequence of generator values.
void TfmTest::SetRandomSeed(std::optional<uint32_t> Seed) { SeedOverride() = Seed; }

TfmTest::TfmTest(QWidget* parent) : TPage(parent) {
  setObjectName("fmTest");
  setWindowTitle(Res(u"Тест"));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(Res(u"Открытие/отмена чека"), this);
  layout->addWidget(group);
  auto* grid = new QGridLayout(group);
  auto value = [&](const char* name, std::u16string_view caption, const QString& text, int row) {
    grid->addWidget(new QLabel(Res(caption), group), row, 0);
    auto* label = new QLabel(text, group);
    label->setObjectName(name);
    grid->addWidget(label, row, 1, 1, 3);
    return label;
  };
  lblRepCount = value("lblRepCount", u"Количество повторов:", "0", 0);
  lblErrorCount = value("lblErrorCount", u"Кол-во ошибок:", "0", 1);
  lblError = value("lblError", u"Выполнено:", QString(), 2);
  lblError->setWordWrap(true);

  chkStopOnError = new QCheckBox(Res(u"Останавливать при ошибке"), group);
  chkStopOnError->setObjectName("chkStopOnError");
  grid->addWidget(chkStopOnError, 3, 0, 1, 2);
  edtCount = new QLineEdit("10", group);
  edtCount->setObjectName("edtCount");
  ShowChars(edtCount, 10);
  btnStart = NewButton(this, "btnStart", Res(u"Начать"), &TfmTest::btnStartClick);
  btnStop = NewButton(this, "btnStop", Res(u"Прервать"), &TfmTest::btnStopClick);
  btnStop->setEnabled(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(edtCount);
  buttons->addWidget(btnStart);
  buttons->addWidget(btnStop);
  buttons->addStretch(1);
  grid->addLayout(buttons, 4, 0, 1, 4);
  grid->setColumnStretch(3, 1);
  layout->addStretch(1);

  Timer = NewTimer(this, 300, &TfmTest::TimerTimer);
}

TfmTest::~TfmTest() = default;

// Sets both buttons from the state of the run, so that generally enabling the page's buttons
// doesn't offer Start during a test.
void TfmTest::AfterEnableButtons() {
  FRun.ShowRunState(btnStart, btnStop);
}

void TfmTest::btnStartClick() {
  if (FRun.running()) return;
  // Converted before anything is reset, so a conversion that throws leaves the figures of the last
  // run on the page.
  const int total = StrToInt(U(edtCount->text()));
  FTotalCount = total;
  FCounts.Set({});
  lblError->clear();
  FStopOnError = chkStopOnError->isChecked();
  FResultCode = 0;
  FResultDescription.clear();
  FRandom.seed(SeedOverride() ? *SeedOverride() : std::random_device{}());
  if (!FRun.start(
          this, windowTitle(), [this](qt::TNotifyThread& t, TDriver& d) { ThreadProc(t, d); },
          [this](std::exception_ptr fatal) {
            ThreadFinished();
            // Rethrown only after ThreadFinished, so timer and buttons are back in order before
            // the error travels on.
            if (fatal) std::rethrow_exception(fatal);
          }))
    return;
  btnStop->setEnabled(true);
  btnStart->setEnabled(false);
  Timer->start();
}

void TfmTest::ThreadProc(qt::TNotifyThread& Thread, TDriver& Driver) {
  TCounts counts;
  // Every call's code is kept; true when it failed and the run stops on errors.
  auto failed = [&](int32_t code) {
    // Overwritten by every call, successes included, so in the end it holds the code of the last
    // one.
    FResultCode = code;
    if (code == 0) return false;
    FResultDescription = Driver.ResultCodeDescription();
    ++counts.ErrCount;
    FCounts.Set(counts);
    return FStopOnError;
  };
  while (!Thread.Terminated()) {
    // Counted at the start of a pass, so a broken-off pass is included. With a total of 3 the run
    // ends after the third pass, when this reaches 3.
    ++counts.RepCount;
    FCounts.Set(counts);
    for (int i = 1; i <= 10; ++i) {
      if (Thread.Terminated()) break;
      Driver.set_StringForPrinting(randomTestText(FRandom));
      if (failed(Driver.PrintString())) break;
      failed(Driver.WaitForPrinting());
    }
    Driver.set_CutType(true);
    if (failed(Driver.CutCheck())) return;
    failed(Driver.WaitForPrinting());
    // Both ends are included, which makes 16 register reads per pass.
    for (int r = 193; r <= 208; ++r) {
      if (Thread.Terminated()) break;
      Driver.set_RegisterNumber(r);
      if (failed(Driver.GetCashReg())) break;
    }
    Driver.set_CheckType(0);
    const int32_t opened = Driver.OpenCheck();
    if (failed(opened)) return;
    // A stop now still cancels the receipt just opened, so none is left open.
    if (Thread.Terminated() && opened != 0) return;
    if (failed(Driver.CancelCheck())) return;
    if (Thread.Terminated()) return;
    // A count of 0 or less runs until stopped.
    if (FTotalCount > 0 && counts.RepCount == static_cast<uint64_t>(FTotalCount)) return;
  }
}

// The worker notices the stop at its next Terminated check, so Start stays disabled until
// ThreadFinished.
void TfmTest::btnStopClick() {
  FRun.stop();
  btnStop->setEnabled(false);
}

void TfmTest::TimerTimer() { UpdateInfo(); }

void TfmTest::UpdateInfo() {
  // One Get serves both labels, so the two numbers belong to the same moment.
  const TCounts c = FCounts.Get();
  lblRepCount->setText(QString::number(c.RepCount));
  lblErrorCount->setText(QString::number(c.ErrCount));
}

void TfmTest::ThreadFinished() {
  Timer->stop();
  Driver()->Disconnect();
  btnStop->setEnabled(false);
  btnStart->setEnabled(true);
  // Needed after the timer has stopped: counts published since its last tick would otherwise not
  // be shown.
  UpdateInfo();
  // With stopping on errors switched off, failures appear in the error count only.
  if (FResultCode != 0 && FStopOnError)
    lblError->setText(Res(u"Ошибка: ") + QString::number(FResultCode) + ", " + Q(FResultDescription));
}

}  // namespace velmor
