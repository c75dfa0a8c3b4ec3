/*
 * Checks the device before a fiscal document and lets the user go on when the shift is closed and
 * nothing waits for the OFD. UpdateState does the work: showing the page and the refresh button
 * call it, and closing the shift or setting the clock ends with it, so the page shows what the
 * device now answers. It can leave the driver connected, which is why each derived page
 * disconnects in Next before naming the page that follows.
 */
#include "wizard/fmuCheckStatus.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <cstdlib>

#include "wizard/Controller.h"
#include "wizard/PageUtils.h"
#include "wizard/ScopeGuard.h"
#include "wizard/WizardDriver.h"
#include "wizard/WizardUi.h"

namespace wizard {

TfmCheckStatus::TfmCheckStatus(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmCheckStatus"));
  setWindowTitle(QStringLiteral("Проверка состояния"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(40, 20, 40, 20);
  lblOFDStatus = new QLabel(this);
  lblOFDStatus->setObjectName(QStringLiteral("lblOFDStatus"));
  lblOFDStatus->setFont(BoldArial(14));
  lblOFDStatus->setWordWrap(true);
  grid->addWidget(lblOFDStatus, 0, 0, 1, 3);
  const QString captions[] = {QStringLiteral("Дата и время в ПК:"), QStringLiteral("Дата и время в ККТ:"),
                              QStringLiteral("Разница во времени:")};
  // The three arrays run in parallel, so their order must match: i = 1 creates lblTimeKKT with its
  // caption in grid row 2.
  QLabel** values[] = {&lblTimePC, &lblTimeKKT, &lblTimeDiff};
  const char* names[] = {"lblTimePC", "lblTimeKKT", "lblTimeDiff"};
  for (int i = 0; i < 3; ++i) {
    grid->addWidget(new QLabel(captions[i], this), i + 1, 0);
    *values[i] = new QLabel(this);
    (*values[i])->setObjectName(QLatin1String(names[i]));
    grid->addWidget(*values[i], i + 1, 1);
  }
  btnUpdataState = new QPushButton(QStringLiteral("Обновить состояние"), this);
  btnUpdataState->setObjectName(QStringLiteral("btnUpdataState"));
  btnCloseSession = new QPushButton(QStringLiteral("Закрыть смену"), this);
  btnCloseSession->setObjectName(QStringLiteral("btnCloseSession"));
  btnSkip = new QPushButton(QStringLiteral("Пропустить проверку..."), this);
  btnSkip->setObjectName(QStringLiteral("btnSkip"));
  KeepRoomWhenHidden(btnSkip);
  // Stays hidden until UpdateState finds a closed shift with unsent messages.
  btnSkip->hide();
  btnSyncDateTime = new QPushButton(QStringLiteral("Синхронизировать дату и время"), this);
  btnSyncDateTime->setObjectName(QStringLiteral("btnSyncDateTime"));
  grid->addWidget(btnUpdataState, 4, 0);
  grid->addWidget(btnCloseSession, 4, 1);
  grid->addWidget(btnSkip, 4, 2);
  grid->addWidget(btnSyncDateTime, 5, 0, 1, 2);
  grid->setRowStretch(6, 1);
  connect(btnUpdataState, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnUpdataStateClick(); }); });
  connect(btnCloseSession, &QPushButton::clicked, this,
          [this] { RunGuarded([this] { btnCloseSessionClick(); }); });
  connect(btnSyncDateTime, &QPushButton::clicked, this,
          [this] { RunGuarded([this] { btnSyncDateTimeClick(); }); });
  connect(btnSkip, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnSkipClick(); }); });
}

// Expects a non-negative S; the caller passes the absolute difference. 125 gives "2 мин. 5 сек.";
// below 60 the minutes are left out, and hours are not split off, so 7200 gives "120 мин. 0 сек.".
QString TfmCheckStatus::TimeDiffText(qint64 S) {
  if (S == 0) return QStringLiteral("время совпадает");
  const qint64 m = S / 60;
  QString text;
  if (m > 0) text = QString::number(m) + QStringLiteral(" мин.");
  return text + QLatin1Char(' ') + QString::number(S % 60) + QStringLiteral(" сек.");
}

void TfmCheckStatus::FormShow() { UpdateState(); }

void TfmCheckStatus::UpdateState() {
  TController& c = Controller();
  btnSkip->hide();
  // Until both queries have answered the state is unknown: no way on, and
  // the user may ask again.
  c.EnableNext(false);
  btnUpdataState->setEnabled(true);
  // Both variables are captured by reference and judged on leaving. An error in either query
  // leaves known false and disconnects; after a full answer, n = 0 disconnects and n = 3 keeps the
  // connection.
  bool known = false;
  int n = 0;
  // While unsent messages remain the driver stays connected.
  TScopeExit finish([&known, &n] {
    if (!known || n == 0) DisconnectDriver();
  });

  velmor::TVelmor& d = Drv();
  CheckDriverResult(d.GetECRStatus());
  const QDateTime device = DeviceDateTime(d.Date(), d.Time());
  // Read right after the device has answered, so that little besides the real clock difference is
  // measured.
  const QDateTime pc = QDateTime::currentDateTime();
  lblTimePC->setText(DateTimeText(pc));
  lblTimeKKT->setText(DateTimeText(device));
  // Works in either direction and drops the fraction: 1999 ms counts as 1 second, 999 ms as 0 and
  // thus as equal clocks. The difference is only displayed; it does not affect Next.
  const qint64 s = std::llabs(device.msecsTo(pc)) / 1000;
  lblTimeDiff->setText(TimeDiffText(s));
  SetTextColor(lblTimeDiff, s == 0 ? QColor(Qt::darkGreen) : QColor(Qt::red));

  // Mode 4 alone counts as a closed shift; in any other mode the user is offered to close it.
  const bool closed = d.ECRMode() == 4;
  btnCloseSession->setEnabled(!closed);

  d.set_OFDExchangeSuspended(false);
  CheckDriverResult(d.FNGetInfoExchangeStatus());
  n = d.MessageCount();
  known = true;
  // With nothing unsent a refresh is not needed: the other buttons that change the device refresh
  // the page themselves.
  btnUpdataState->setEnabled(n != 0);
  c.EnableNext(closed && n == 0);

  if (closed && n <= 0) {
    SetTextColor(lblOFDStatus, Qt::black);
    lblOFDStatus->setText(QStringLiteral("Смена закрыта. Все сообщения отправлены в ОФД.\r\n"
                                         "Нажмите \"Далее\" для продолжения"));
  } else if (closed) {
    SetTextColor(lblOFDStatus, Qt::red);
    lblOFDStatus->setText(QStringLiteral("Внимание! Есть неотправленные сообщения для ОФД (%1 шт.)\r\n"
                                         "Продолжение невозможно")
                              .arg(n));
    // Only unsent messages can be skipped. An open shift leaves this button hidden, whatever the
    // message count.
    btnSkip->show();
  } else {
    SetTextColor(lblOFDStatus, Qt::red);
    lblOFDStatus->setText(QStringLiteral("Внимание! Смена не закрыта.\r\nПродолжение невозможно"));
  }
}

void TfmCheckStatus::btnUpdataStateClick() { UpdateState(); }

void TfmCheckStatus::btnCloseSessionClick() {
  velmor::TVelmor& d = Drv();
  {
    // The inner block ends this guard before UpdateState, which decides for itself whether the
    // driver stays connected.
    TDisconnectGuard disconnect;
    CheckDriverResult(d.GetECRStatus());
    // In mode 8 the receipt is cancelled first and its printing awaited, so that the closing
    // report does not start on top of it.
    if (d.ECRMode() == 8) {
      CheckDriverResult(d.SysAdminCancelCheck());
      CheckDriverResult(d.WaitForPrinting());
    }
    CheckDriverResult(d.PrintReportWithCleaning());
    // The shift is queried again only after the report has been printed, so the page shows the
    // state after closing.
    CheckDriverResult(d.WaitForPrinting());
  }
  UpdateState();
}

void TfmCheckStatus::btnSyncDateTimeClick() {
  velmor::TVelmor& d = Drv();
  {
    TDisconnectGuard disconnect;
    // One reading serves both date and time. With two readings around midnight, the date of the
    // old day could be joined with 00:00 of the new one, setting the clock a day back.
    const double now = velmor::qt::ToTDateTime(QDateTime::currentDateTime());
    d.set_Date(now);
    d.set_Time(now);
    // The date is set and confirmed before the time is sent; a failure at any step ends the
    // sequence and the labels keep their earlier values.
    CheckDriverResult(d.SetDate());
    CheckDriverResult(d.ConfirmDate());
    CheckDriverResult(d.SetTime());
  }
  UpdateState();
}

// Lifts the block left by UpdateState, lets the derived page's Next choose the target and
// disconnect, and only then moves the wizard on.
void TfmCheckStatus::btnSkipClick() {
  Controller().EnableNext(true);
  Next();
  Controller().Next();
}

void TFmCheckStatusBeforeCloseFN::Next() {
  // Needed after a skip, when UpdateState has left the driver connected because of unsent
  // messages.
  DisconnectDriver();
  Controller().NextPageClass = pc::TfmBeforeCloseFN;
}

void TFmCheckStatusBeforeRegistration::Next() {
  DisconnectDriver();
  Controller().NextPageClass = pc::TfmEnterSerial;
}

void TFmCheckStatusBeforeReRegistration::Next() {
  DisconnectDriver();
  Controller().NextPageClass = Controller().ZarnixMode ? pc::TfmKKTParamsZarnix : pc::TfmSelectClientType;
}

}  // namespace wizard
