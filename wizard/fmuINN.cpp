#include "wizard/fmuINN.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "wizard/Controller.h"
#include "wizard/PageUtils.h"
#include "wizard/WizardDriver.h"
#include "wizard/WizardUi.h"

namespace wizard {

TfmINN::TfmINN(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmINN"));
  setWindowTitle(QStringLiteral("Введите ИНН и РНМ ККТ"));
  auto* lblINN = new QLabel(QStringLiteral("ИНН:"), this);
  lblINN->setGeometry(200, 50, 60, 24);
  edtINN = new QLineEdit(this);
  edtINN->setObjectName(QStringLiteral("edtINN"));
  edtINN->setGeometry(260, 50, 220, 24);
  auto* lblRNM = new QLabel(QStringLiteral("РНМ:"), this);
  lblRNM->setGeometry(200, 90, 60, 24);
  edtRNM = new QLineEdit(this);
  edtRNM->setObjectName(QStringLiteral("edtRNM"));
  edtRNM->setMaxLength(20);
  edtRNM->setGeometry(260, 90, 220, 24);
  for (QLineEdit* edit : {edtINN, edtRNM})
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  lblInfo = new QLabel(QStringLiteral("Внимание! Менять ИНН и РНМ при перерегистрации без замены ФН нельзя!"), this);
  lblInfo->setObjectName(QStringLiteral("lblInfo"));
  lblInfo->setGeometry(100, 140, 560, 24);
  SetTextColor(lblInfo, Qt::red);
  lblInfo->hide();
}

void TfmINN::FormShow() {
  TController& c = Controller();
  const TRegParams& p = c.RegParams;
  lblInfo->setVisible(!p.FirstTime && !p.NewFN);
  const bool editable = p.FirstTime || p.NewFN;
  SetEditEnabled(edtINN, editable);
  SetEditEnabled(edtRNM, editable);
  edtINN->clear();
  edtRNM->clear();
  edtINN->setMaxLength(c.Yur ? 10 : 12);
  if (!p.FirstTime) {
    edtINN->setText(ReadTableStr(18, 1, 2).trimmed());
    edtRNM->setText(ReadTableStr(18, 1, 3).trimmed());
  }
  if (edtINN->isEnabled()) {
    edtINN->setFocus();
    edtINN->setCursorPosition(0);
  }
}

void TfmINN::Next() {
  TController& c = Controller();
  if (!IsValidINN(edtINN->text())) RaiseError(QStringLiteral("Введен некорректный ИНН!"));
  if (edtRNM->text().isEmpty()) RaiseError(QStringLiteral("Введите РНМ!"));
  QString serial;
  {
    TDisconnectGuard disconnect;
    velmor::TVelmor& d = Drv();
    CheckDriverResult(d.ReadSerialNumber());
    serial = QString::fromStdU16String(d.SerialNumber());
  }
  if (!CheckRNM(edtRNM->text().trimmed(), edtINN->text().trimmed(), serial.trimmed())) {
    if (!AskOkCancel(QStringLiteral("Введен некорректный РНМ для данной ККТ\r\nВсе равно продолжить?"),
                     QStringLiteral("Внимание!"), true))
      Abort();
  }
  c.RegParams.INN = edtINN->text();
  c.RegParams.RNM = edtRNM->text();
  c.NextPageClass = pc::TfmWorkMode;
}

}  // namespace wizard
