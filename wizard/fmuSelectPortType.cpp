/*
 * Lets the user choose a serial or a network link and enter the administrator's password, then
 * hands the password to the driver and picks the next page by the chosen row. FormShow fills the
 * field from the driver, so a return to the page shows the password last accepted.
 */
#include "wizard/fmuSelectPortType.h"

#include <QLabel>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

#include "wizard/Controller.h"
#include "wizard/NumberText.h"
#include "wizard/PageUtils.h"
#include "wizard/WizardDriver.h"
#include "wizard/WizardUi.h"

namespace wizard {

TfmSelectPortType::TfmSelectPortType(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmSelectPortType"));
  setWindowTitle(QStringLiteral("Выберите тип подключения к ККТ"));
  QVBoxLayout* column = CentredColumn(this, 40);
  listBox = ChoiceList(this, {QStringLiteral("COM-порт"), QStringLiteral("TCP (Ethernet, WiFi, RNDIS)")}, 330, 2);
  listBox->setFrameShape(QFrame::NoFrame);
  column->addWidget(listBox);
  column->addSpacing(30);
  auto* password = new QHBoxLayout;
  column->addLayout(password);
  lbl1 = new QLabel(QStringLiteral("Пароль системного администратора:"), this);
  lbl1->setObjectName(QStringLiteral("lbl1"));
  password->addWidget(lbl1);
  edtSysAdminPassword = new QLineEdit(this);
  edtSysAdminPassword->setObjectName(QStringLiteral("edtSysAdminPassword"));
  edtSysAdminPassword->setEchoMode(QLineEdit::Password);
  SetDigitsOnly(edtSysAdminPassword);
  edtSysAdminPassword->setFixedWidth(100);
  password->addWidget(edtSysAdminPassword);
  password->addStretch(1);
  connect(listBox, &QListWidget::itemDoubleClicked, this,
          [] { RunGuarded([] { Controller().Next(); }); });
}

void TfmSelectPortType::FormShow() {
  listBox->setCurrentRow(0);
  listBox->setFocus();
  edtSysAdminPassword->setText(QString::number(Drv().SysAdminPassword()));
}

// Lets a double click on the page itself act like one on a list row. Qt calls this handler
// directly, so an error raised on the way must not leave it; hence RunGuarded.
void TfmSelectPortType::mouseDoubleClickEvent(QMouseEvent* Event) {
  TParamPage::mouseDoubleClickEvent(Event);
  RunGuarded([] { Controller().Next(); });
}

void TfmSelectPortType::Next() {
  const std::optional<int> password = ParseInteger(edtSysAdminPassword->text());
  // Text that is no integer ends here, before the driver or the controller has been changed.
  if (!password)
    RaiseError(QStringLiteral("Введите числовое значение в поле \"Пароль системного администратора\"!"));
  velmor::TVelmor& d = Drv();
  d.set_SysAdminPassword(*password);
  // The driver keeps two passwords; both get the same value, so later commands run with the
  // administrator's.
  d.set_Password(d.SysAdminPassword());
  TController& c = Controller();
  // Depends on the order of the list texts: row 0 is the serial port.
  if (listBox->currentRow() == 0) {
    c.IsComConnection = true;
    c.NextPageClass = pc::TfmSearchDevice;
  } else {
    c.IsComConnection = false;
    c.NextPageClass = pc::TfmTCPParams;
  }
}

}  // namespace wizard
