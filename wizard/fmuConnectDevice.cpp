/*
 * Shows the connection instructions and holds the wizard here until the driver control can be
 * created and is new enough. FormShow repeats both checks when the page is shown and keeps the
 * outcome in FRefusal, where an empty text means the driver is fit. Next relies on that text
 * rather than on the button state, and otherwise leads to the port-type page.
 */
#include "wizard/fmuConnectDevice.h"

#include <QLabel>
#include <QVBoxLayout>

#include "wizard/Controller.h"
#include "wizard/PageUtils.h"
#include "wizard/WizardDriver.h"
#include "wizard/WizardUi.h"

namespace wizard {

TfmConnectDevice::TfmConnectDevice(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmConnectDevice"));
  setWindowTitle(QStringLiteral("Подключите устройство"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(40, 30, 40, 20);
  lbl1 = new QLabel(this);
  lbl1->setObjectName(QStringLiteral("lbl1"));
  lbl1->setFont(BoldArial(16));
  lbl1->setText(QStringLiteral("1. Подключите устройство к  ПК\r\n"
                               "2. Включите устройство, дождитесь звукового сигнала\r\n"
                               "3. Нажмите \"Далее\""));
  layout->addWidget(lbl1);
  lblInfo = new QLabel(this);
  lblInfo->setObjectName(QStringLiteral("lblInfo"));
  lblInfo->setFont(BoldArial(16));
  lblInfo->setWordWrap(true);
  SetTextColor(lblInfo, Qt::red);
  lblInfo->hide();
  layout->addWidget(lblInfo);
  layout->addStretch(1);
}

void TfmConnectDevice::FormShow() {
  lblInfo->hide();
  // A refusal from an earlier show must not outlive its cause, or Next would keep raising it after
  // the driver became fit.
  FRefusal.clear();
  try {
    CreateWizardDriver();
  } catch (...) {
    // Whatever exception the creation throws is treated as a missing driver, so the user sees one
    // instruction instead of a technical error.
    FRefusal = QStringLiteral("Внимание! Не установлен драйвер ФР\r\n"
                              "Для корректной работы установите драйвер версии не ниже ") +
               QLatin1String(kMinDriverVersion) + QStringLiteral(" и перезапустите приложение");
    lblInfo->setText(FRefusal);
    Controller().EnableNext(false);
    // Settings are blocked here because there is no control to configure. With a driver that is
    // merely too old the button is left alone.
    Controller().EnableSettings(false);
    lblInfo->show();
    return;
  }
  velmor::TVelmor& d = Drv();
  const auto part = [](int32_t v) { return static_cast<uint32_t>(v); };
  // The four numbers repeat kMinDriverVersion, which the messages show, so both must change
  // together. A negative result means the installed driver is older, and an equal version passes.
  const int cmp = CompareVersions(part(d.DriverMajorVersion()), part(d.DriverMinorVersion()),
                                  part(d.DriverRelease()), part(d.DriverBuild()), 4, 13, 0, 594);
  if (cmp < 0) {
    FRefusal = QStringLiteral("Внимание! Установленная версия драйвера ФР меньше минимальной\r\n"
                              "Для корректной работы необходима версия не ниже ") +
               QLatin1String(kMinDriverVersion);
    lblInfo->setText(FRefusal);
    lblInfo->show();
    Controller().EnableNext(false);
  } else {
    lblInfo->hide();
    Controller().EnableNext(true);
  }
}

void TfmConnectDevice::Next() {
  // The home button enables "Далее >" again; a missing or too old driver
  // still keeps the user here.
  if (!FRefusal.isEmpty() || !WizardDriver()) RaiseError(FRefusal.isEmpty() ? lblInfo->text() : FRefusal);
  Controller().NextPageClass = pc::TfmSelectPortType;
}

}  // namespace wizard
