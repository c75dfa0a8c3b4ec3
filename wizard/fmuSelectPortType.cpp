#include "wizard/fmuSelectPortType.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>

#include "wizard/Controller.h"
#include "wizard/PageUtils.h"
#include "wizard/WizardDriver.h"
#include "wizard/WizardUi.h"

namespace wizard {

TfmSelectPortType::TfmSelectPortType(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmSelectPortType"));
  setWindowTitle(QStringLiteral("Выберите тип подключения к ККТ"));
  listBox = new QListWidget(this);
  listBox->setObjectName(QStringLiteral("listBox"));
  listBox->setFrameShape(QFrame::NoFrame);
  listBox->setFont(BoldArial(16));
  listBox->addItems({QStringLiteral("COM-порт"), QStringLiteral("TCP (Ethernet, WiFi, RNDIS)")});
  for (int i = 0; i < listBox->count(); ++i) listBox->item(i)->setSizeHint(QSize(0, 30));
  listBox->setGeometry(200, 40, 330, 64);
  lbl1 = new QLabel(QStringLiteral("Пароль системного администратора:"), this);
  lbl1->setObjectName(QStringLiteral("lbl1"));
  lbl1->adjustSize();
  lbl1->move(200, 140);
  edtSysAdminPassword = new QLineEdit(this);
  edtSysAdminPassword->setObjectName(QStringLiteral("edtSysAdminPassword"));
  edtSysAdminPassword->setEchoMode(QLineEdit::Password);
  edtSysAdminPassword->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtSysAdminPassword));
  edtSysAdminPassword->setGeometry(lbl1->x() + lbl1->width() + 10, 136, 100, 24);
  connect(listBox, &QListWidget::itemDoubleClicked, this,
          [] { RunGuarded([] { Controller().Next(); }); });
}

void TfmSelectPortType::FormShow() {
  listBox->setCurrentRow(0);
  listBox->setFocus();
  edtSysAdminPassword->setText(QString::number(Drv().SysAdminPassword()));
}

void TfmSelectPortType::FormResize() {
  listBox->move((width() - listBox->width()) / 2, listBox->y());
  lbl1->move(listBox->x(), lbl1->y());
  edtSysAdminPassword->move(lbl1->x() + lbl1->width() + 10, edtSysAdminPassword->y());
}

void TfmSelectPortType::mouseDoubleClickEvent(QMouseEvent* Event) {
  TParamPage::mouseDoubleClickEvent(Event);
  RunGuarded([] { Controller().Next(); });
}

void TfmSelectPortType::Next() {
  bool ok = false;
  const int password = edtSysAdminPassword->text().trimmed().toInt(&ok);
  if (!ok)
    RaiseError(QStringLiteral("Введите числовое значение в поле \"Пароль системного администратора\"!"));
  velmor::TVelmor& d = Drv();
  d.set_SysAdminPassword(password);
  d.set_Password(d.SysAdminPassword());
  TController& c = Controller();
  if (listBox->currentRow() == 0) {
    c.IsComConnection = true;
    c.NextPageClass = pc::TfmSearchDevice;
  } else {
    c.IsComConnection = false;
    c.NextPageClass = pc::TfmTCPParams;
  }
}

}  // namespace wizard
