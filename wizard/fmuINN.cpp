/*
 * Collects the INN and the registration number, or shows the device's own when they may not
 * change. FormShow decides from FirstTime and NewFN whether the edits are open, and Next validates
 * both values, partly against the serial number read from the device. They reach RegParams after
 * the checks have passed or the user has accepted a mismatch.
 */
#include "wizard/fmuINN.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "wizard/Controller.h"
#include "wizard/PageUtils.h"
#include "wizard/WizardDriver.h"
#include "wizard/WizardUi.h"

namespace wizard {

TfmINN::TfmINN(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmINN"));
  setWindowTitle(QStringLiteral("Введите ИНН и РНМ ККТ"));
  QVBoxLayout* column = CentredColumn(this, 50);
  auto* centre = new QHBoxLayout;
  column->addLayout(centre);
  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(16);
  centre->addStretch(1);
  centre->addLayout(grid);
  centre->addStretch(1);
  edtINN = new QLineEdit(this);
  edtINN->setObjectName(QStringLiteral("edtINN"));
  edtRNM = new QLineEdit(this);
  edtRNM->setObjectName(QStringLiteral("edtRNM"));
  // These are the widest limits; FormShow narrows the INN according to the kind of client.
  SetDigitsOnly(edtINN, 12);
  SetDigitsOnly(edtRNM, 20);
  int row = 0;
  for (QLineEdit* edit : {edtINN, edtRNM}) {
    edit->setMinimumWidth(220);
    grid->addWidget(new QLabel(edit == edtINN ? QStringLiteral("ИНН:") : QStringLiteral("РНМ:"), this), row, 0);
    grid->addWidget(edit, row++, 1);
  }
  column->addSpacing(16);
  lblInfo = new QLabel(QStringLiteral("Внимание! Менять ИНН и РНМ при перерегистрации без замены ФН нельзя!"), this);
  lblInfo->setObjectName(QStringLiteral("lblInfo"));
  SetTextColor(lblInfo, Qt::red);
  KeepRoomWhenHidden(lblInfo);
  lblInfo->hide();
  column->addWidget(lblInfo, 0, Qt::AlignHCenter);
}

void TfmINN::FormShow() {
  TController& c = Controller();
  const TRegParams& p = c.RegParams;
  // The warning is the exact opposite of editable below: it shows when this is neither a first
  // registration nor a change of FN, and then both edits are locked.
  lblInfo->setVisible(!p.FirstTime && !p.NewFN);
  const bool editable = p.FirstTime || p.NewFN;
  SetEditEnabled(edtINN, editable);
  SetEditEnabled(edtRNM, editable);
  // The page object is reused, so values from an earlier visit are removed before the device's
  // values are read or the user starts typing.
  edtINN->clear();
  edtRNM->clear();
  // A legal entity types at most 10 digits; what the device holds is shown whole.
  SetDigitsOnly(edtINN, c.Yur ? 10 : 12);
  if (!p.FirstTime) {
    // A repeated registration starts from the values in the device, even if a new FN allows the
    // user to change them.
    edtINN->setText(ReadTableStr(18, 1, 2).trimmed());
    edtRNM->setText(ReadTableStr(18, 1, 3).trimmed());
  }
  if (edtINN->isEnabled()) {
    edtINN->setFocus();
    // Input starts at the first digit even when a value was filled in.
    edtINN->setCursorPosition(0);
  }
}

void TfmINN::Next() {
  TController& c = Controller();
  if (!IsValidINN(edtINN->text())) RaiseError(QStringLiteral("Введен некорректный ИНН!"));
  if (edtRNM->text().isEmpty()) RaiseError(QStringLiteral("Введите РНМ!"));
  QString serial;
  {
    // The guard's block ends before the question below, so the connection is not held while the
    // user thinks about the answer.
    TDisconnectGuard disconnect;
    velmor::TVelmor& d = Drv();
    CheckDriverResult(d.ReadSerialNumber());
    serial = QString::fromStdU16String(d.SerialNumber());
  }
  // The number is checked together with the INN and the serial, so a correct number for another
  // device is questioned too. A mismatch is a warning that can be overridden, unlike the two
  // errors above.
  if (!CheckRNM(edtRNM->text().trimmed(), edtINN->text().trimmed(), serial.trimmed())) {
    if (!AskOkCancel(QStringLiteral("Введен некорректный РНМ для данной ККТ\r\nВсе равно продолжить?"),
                     QStringLiteral("Внимание!"), true))
      Abort();
  }
  // Stored last, so a failed check or a refusal leaves the earlier parameters untouched.
  c.RegParams.INN = edtINN->text();
  c.RegParams.RNM = edtRNM->text();
  c.NextPageClass = pc::TfmWorkMode;
}

}  // namespace wizard
