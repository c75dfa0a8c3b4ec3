/*
 * Runs a connection check in a background task with live progress, then reports how many documents
 * still wait to be sent to the OFD. Starting the check locks navigation, gives the task its target
 * and starts a timer that copies the task's state into the label. The task's completion callback
 * stops the timer, shows the final state and unlocks navigation. The Ethernet and RNDIS pages
 * differ only in their names and titles; the target comes from the controller. The exchange page
 * follows and queries the driver directly, without a task.
 */
#include "wizard/fmuCheckLAN.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "wizard/Controller.h"
#include "wizard/PageUtils.h"
#include "wizard/WizardDriver.h"
#include "wizard/WizardUi.h"

namespace wizard {

TfmCheckLAN::TfmCheckLAN(QWidget* Parent) : TParamPage(Parent), FTask(std::make_unique<TCheckLANWorkTask>()) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(60, 30, 60, 30);
  lblStatus = new QLabel(this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  lblStatus->setFont(BoldArial(14));
  lblStatus->setWordWrap(true);
  lblStatus->setAlignment(Qt::AlignCenter);
  layout->addWidget(lblStatus, 1);
  auto* buttons = new QHBoxLayout;
  btnStart = new QPushButton(QStringLiteral("Повторить"), this);
  btnStart->setObjectName(QStringLiteral("btnStart"));
  btnStop = new QPushButton(QStringLiteral("Остановить"), this);
  btnStop->setObjectName(QStringLiteral("btnStop"));
  btnStop->setEnabled(false);
  buttons->addStretch();
  buttons->addWidget(btnStart);
  buttons->addWidget(btnStop);
  buttons->addStretch();
  layout->addLayout(buttons);
  Timer = new QTimer(this);
  Timer->setObjectName(QStringLiteral("Timer"));
  Timer->setInterval(200);
  connect(btnStart, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnStartClick(); }); });
  connect(btnStop, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnStopClick(); }); });
  connect(Timer, &QTimer::timeout, this, [this] { RunGuarded([this] { TimerTimer(); }); });
  FTask->SetOnCompleted([this](TWorkThread&) { TaskCompleted(); });
}

// The completion callback holds a plain pointer to this page, so it is removed before the task is
// stopped. Otherwise a completion arriving during the stop would touch a page already being
// destroyed.
TfmCheckLAN::~TfmCheckLAN() {
  FTask->SetOnCompleted(nullptr);
  FTask->Stop();
}

void TfmCheckLAN::CloseEvent() {
  // The window is closing: the check must not outlive the driver control it
  // uses.
  FTask->Stop();
}

void TfmCheckLAN::EnableNavigation(bool AEnable) {
  TController& c = Controller();
  c.EnablePrev(AEnable);
  c.EnableNext(AEnable);
  c.EnableHome(AEnable);
  // The settings dialog would use the control the check is reading.
  c.EnableSettings(AEnable);
}

// The check starts by itself on each show. If one is still running, btnStartClick returns at once
// and the next timer tick replaces the text set here.
void TfmCheckLAN::FormShow() {
  lblStatus->setText(QStringLiteral("Проверка соединения..."));
  btnStartClick();
}

void TfmCheckLAN::btnStartClick() {
  // A check in progress keeps its target; a second start would replace it in the middle of the
  // work.
  if (FTask->Started()) return;
  EnableNavigation(false);
  lblStatus->setText(QStringLiteral("Подключение..."));
  btnStart->setEnabled(false);
  btnStop->setEnabled(true);
  // Started before Execute so that even an immediate completion finds the timer running and stops
  // it; in the reverse order the timer could go on ticking after the end.
  Timer->start();
  const TController& c = Controller();
  // The target is read anew at each start, so a repeat uses the connection settings as they are
  // then.
  FTask->SetTarget(c.IsRNDIS, c.IP, c.TCPPort);
  FTask->Execute();
}

void TfmCheckLAN::btnStopClick() {
  // Does not wait: the completion arrives when the worker has ended (a
  // connection attempt may take its full time-out).
  btnStop->setEnabled(false);
  FTask->StopAsync();
}

// Polls the task every 200 ms while it works. A repeat is offered only when the task is neither
// started nor in a running state, which also covers the time between a stop request and the real
// end.
void TfmCheckLAN::TimerTimer() {
  btnStart->setEnabled(!FTask->Started() && !FTask->State().IsRunning());
  lblStatus->setText(FTask->State().Text());
}

// Reverses what btnStartClick did. Navigation is unlocked whatever the outcome, so a failed check
// does not keep the user on this page.
void TfmCheckLAN::TaskCompleted() {
  btnStart->setEnabled(true);
  btnStop->setEnabled(false);
  Timer->stop();
  // One last poll by hand: the final text may have been set after the last tick and would
  // otherwise not be shown.
  TimerTimer();
  EnableNavigation(true);
}

void TfmCheckLAN::Next() { Controller().NextPageClass = pc::TfmOFDExchangeState; }

TfmCheckEthernet::TfmCheckEthernet(QWidget* Parent) : TfmCheckLAN(Parent) {
  setObjectName(QStringLiteral("fmCheckEthernet"));
  setWindowTitle(QStringLiteral("Проверка связи по Ethernet"));
  Task().SetName(QStringLiteral("CheckEthernet"));
}

TfmCheckRNDIS::TfmCheckRNDIS(QWidget* Parent) : TfmCheckLAN(Parent) {
  setObjectName(QStringLiteral("fmCheckRNDIS"));
  setWindowTitle(QStringLiteral("Проверка связи по RNDIS"));
  Task().SetName(QStringLiteral("CheckRNDIS"));
}

// ---------------------------------------------------------------------------

TfmOFDExchangeState::TfmOFDExchangeState(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmOFDExchangeState"));
  setWindowTitle(QStringLiteral("Проверка отправки данных в ОФД"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(60, 30, 60, 30);
  lblInfo = new QLabel(this);
  lblInfo->setObjectName(QStringLiteral("lblInfo"));
  lblInfo->setFont(BoldArial(14));
  lblInfo->setWordWrap(true);
  lblInfo->setAlignment(Qt::AlignCenter);
  layout->addWidget(lblInfo, 1);
  btnRefresh = new QPushButton(QStringLiteral("Обновить состояние"), this);
  btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
  layout->addWidget(btnRefresh, 0, Qt::AlignHCenter);
  connect(btnRefresh, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnRefreshClick(); }); });
}

void TfmOFDExchangeState::FormShow() { UpdateState(); }

void TfmOFDExchangeState::btnRefreshClick() { UpdateState(); }

void TfmOFDExchangeState::UpdateState() {
  // Declared before the driver is used, so its cleanup also runs when the query raises an error.
  TDisconnectGuard disconnect;
  velmor::TVelmor& d = Drv();
  CheckDriverResult(d.FNGetInfoExchangeStatus());
  const int n = d.MessageCount();
  // With 3 documents waiting the label shows the number 3 and the hint about the Internet
  // settings. The Next button is left alone here: the page informs but does not block.
  if (n != 0)
    lblInfo->setText(QStringLiteral("Кол-во неотправленных документов в ОФД: ") + QString::number(n) +
                     QStringLiteral("\r\nПроверьте настройки соединения с Интернет"));
  else
    lblInfo->setText(QStringLiteral("Все документы успешно отправлены в ОФД\r\nНажмите \"Далее\""));
}

void TfmOFDExchangeState::Next() { Controller().NextPageClass = pc::TfmFinalMessage; }

}  // namespace wizard
