/*
 * Repeats a status command on a worker thread and shows its speed and error rate, and separately
 * times the printing of 100 lines on the page's own thread. Start copies the options into fields,
 * notes the start time and launches ThreadProc through FRun. The worker counts in a local
 * structure and publishes copies through FFigures; a timer on the page's thread turns the latest
 * copy into label texts. ThreadFinished, called from the completion callback, ends the display and
 * gives the controls back.
 */
#include "testprogram/fmuConnectionTest.h"

#include "testprogram/PageSupport.h"
#include "testprogram/fmuMain.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmor {

TfmConnectionTest::TfmConnectionTest(QWidget* parent) : TPage(parent) {
  setObjectName("fmConnectionTest");
  setWindowTitle(Res(u"Проверка связи"));
  auto* layout = new QVBoxLayout(this);

  auto* group = new QGroupBox(Res(u"Проверка связи"), this);
  layout->addWidget(group);
  auto* grid = new QGridLayout(group);
  auto value = [&](const char* name, std::u16string_view caption, int row) {
    grid->addWidget(new QLabel(Res(caption), group), row, 0);
    auto* label = new QLabel("0", group);
    label->setObjectName(name);
    // Room for ten digits keeps the columns still while the counters grow.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance("0000000000"));
    grid->addWidget(label, row, 1);
    return label;
  };
  lblRepCount = value("lblRepCount", u"Количество повторов:", 0);
  lblErrCount = value("lblErrCount", u"Количество ошибок:", 1);
  lblTxSpeed = value("lblTxSpeed", u"Скорость, команд/c:", 2);
  lblErrRate = value("lblErrRate", u"Процент ошибок:", 3);
  lblTimeLeft = value("lblTimeLeft", u"Время теста, секунд:", 4);
  lblCommandTime = value("lblCommandTime", u"Время команды, мс.:", 5);

  auto* options = new QVBoxLayout;
  grid->addLayout(options, 0, 2, 6, 1);
  options->addWidget(new QLabel(Res(u"Проверять:"), group));
  chbStopOnError = new QCheckBox(Res(u"Остановка при ошибке"), group);
  chbStopOnError->setObjectName("chbStopOnError");
  chkCheckFM = new QCheckBox(Res(u"Связь с ФН"), group);
  chkCheckFM->setObjectName("chkCheckFM");
  chkUseShortStatus = new QCheckBox(Res(u"Использовать короткий запрос"), group);
  chkUseShortStatus->setObjectName("chkUseShortStatus");
  options->addWidget(chbStopOnError);
  options->addWidget(chkCheckFM);
  options->addWidget(chkUseShortStatus);
  options->addStretch(1);
  auto* buttons = new QHBoxLayout;
  options->addLayout(buttons);
  btnStart = NewButton(this, "btnStart", Res(u"Начать"), &TfmConnectionTest::btnStartClick);
  btnStop = NewButton(this, "btnStop", Res(u"Прервать"), &TfmConnectionTest::btnStopClick);
  btnStop->setEnabled(false);
  buttons->addWidget(btnStart);
  buttons->addWidget(btnStop);
  grid->setColumnStretch(3, 1);

  // The worker reads the boxes through these, never the widgets.
  connect(chkCheckFM, &QCheckBox::toggled, this, [this](bool on) { FCheckFM = on; });
  // This box stays enabled during a run, so a click changes the command from the worker's next
  // pass on, provided the FCheckFM branch is not taken.
  connect(chkUseShortStatus, &QCheckBox::toggled, this, [this](bool on) { FUseShortStatus = on; });

  auto* test = new QGroupBox(Res(u"Тест соединения"), this);
  layout->addWidget(test);
  auto* testGrid = new QGridLayout(test);
  testGrid->addWidget(new QLabel(Res(u"Тест печатает 100 строк и выдает общее время печати."), test), 0, 0, 1, 3);
  btnTestConnect = NewButton(this, "btnTestConnect", Res(u"Тест соединения"), &TfmConnectionTest::btnTestConnectClick);
  testGrid->addWidget(btnTestConnect, 1, 0);
  testGrid->addWidget(new QLabel(Res(u"Время теста, мс:"), test), 1, 1);
  edtTime = new QLineEdit(test);
  edtTime->setObjectName("edtTime");
  edtTime->setReadOnly(true);
  testGrid->addWidget(edtTime, 1, 2);
  testGrid->setColumnStretch(3, 1);
  layout->addStretch(1);

  Timer = NewTimer(this, 300, &TfmConnectionTest::TimerTimer);
}

TfmConnectionTest::~TfmConnectionTest() = default;

// Once the page's buttons have been enabled as a group, Start and Stop are set again to match the
// state of FRun.
void TfmConnectionTest::AfterEnableButtons() {
  FRun.ShowRunState(btnStart, btnStop);
}

void TfmConnectionTest::btnStartClick() {
  if (FRun.running()) return;
  // Clears the last run's figures, so the timer does not show them before the worker publishes its
  // first.
  FFigures.Set({});
  // A plain bool is enough here: it is written before the worker starts and not again until the
  // next start, which running() holds back.
  FStopOnError = chbStopOnError->isChecked();
  FCheckFM = chkCheckFM->isChecked();
  FUseShortStatus = chkUseShortStatus->isChecked();
  TDriverLease::CheckFree();
  {
    // The inner block lets go of this driver handle before the worker starts with the driver
    // passed to it.
    const auto d = Driver();
    d->set_CheckFMConnection(chkCheckFM->isChecked());
    d->set_StatusCommand(chkUseShortStatus->isChecked() ? 1 : 2);
  }
  // Taken before the start because the worker reads it without a lock.
  FTickCount = TfmMain::TickCount();
  if (!FRun.start(
          this, windowTitle(), [this](qt::TNotifyThread& t, TDriver& d) { ThreadProc(t, d); },
          [this](std::exception_ptr fatal) {
            // The page is restored before the exception is passed on, so a worker that failed does
            // not leave Start disabled.
            ThreadFinished();
            if (fatal) std::rethrow_exception(fatal);
          }))
    return;
  btnStop->setEnabled(true);
  btnStart->setEnabled(false);
  chkCheckFM->setEnabled(false);
  chbStopOnError->setEnabled(false);
  Timer->start();
}

void TfmConnectionTest::ThreadProc(qt::TNotifyThread& Thread, TDriver& Driver) {
  TConnectionFigures f;
  while (!Thread.Terminated()) {
    ++f.RepCount;
    int32_t code;
    // The check of the storage takes precedence: with both boxes ticked FNGetStatus is sent and
    // the short status is not.
    if (FCheckFM)
      code = Driver.FNGetStatus();
    else if (FUseShortStatus)
      code = Driver.GetShortECRStatus();
    else
      code = Driver.GetDeviceMetrics();
    if (code != 0) ++f.ErrCount;
    // Despite its name this is the time elapsed since the start, in ticks.
    f.TimeLeft = TfmMain::TickCount() - FTickCount;
    const bool computed = connectionStats(f);
    FFigures.Set(f);
    // Errors within the first millisecond never stop the run.
    if (computed && code != 0 && FStopOnError) break;
  }
}

void TfmConnectionTest::btnStopClick() {
  // The worker tests Terminated between commands, so one already sent is still completed. Start is
  // not enabled here; that is left to ThreadFinished.
  FRun.stop();
  btnStop->setEnabled(false);
}

void TfmConnectionTest::TimerTimer() { UpdateInfo(); }

void TfmConnectionTest::UpdateInfo() {
  const TConnectionFigures f = FFigures.Get();
  lblRepCount->setText(QString::number(f.RepCount));
  lblErrCount->setText(QString::number(f.ErrCount));
  lblTxSpeed->setText(QString::number(f.Speed));
  lblErrRate->setText(FixedText(f.ErrRate, 2));
  lblTimeLeft->setText(QString::number(connectionSeconds(f)));
  // Before the first command there is no time per command to work out, so the label keeps its
  // text.
  if (f.RepCount > 0) lblCommandTime->setText(QString::number(connectionCommandTime(f)));
}

void TfmConnectionTest::ThreadFinished() {
  Timer->stop();
  Driver()->Disconnect();
  // The worker may have published after the last timer tick, up to 300 ms ago, so the final
  // figures are fetched once more.
  UpdateInfo();
  btnStop->setEnabled(false);
  btnStart->setEnabled(true);
  chkCheckFM->setEnabled(true);
  chbStopOnError->setEnabled(true);
}

void TfmConnectionTest::btnTestConnectClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_StringForPrinting(U(Res(u"Строка для печати")));
  const uint32_t start = TfmMain::TickCount();
  for (int i = 0; i < 100; ++i)
    if (d->PrintString() != 0) break;
  // The cut follows even when a line failed and ended the loop early, and it counts towards the
  // time shown.
  d->set_CutType(true);
  d->CutCheck();
  edtTime->setText(QString::number(TfmMain::TickCount() - start));
}

}  // namespace velmor
