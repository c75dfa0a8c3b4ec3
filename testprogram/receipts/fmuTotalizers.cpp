/*
 * Shows the name and contents of one device register chosen by its number. The three button
 * handlers differ only in the driver operation they pass to the common reading step and in the
 * properties they copy into the edits afterwards. The driver object carries the data between the
 * two steps, so the properties are read only after the operation has succeeded.
 */
#include "testprogram/receipts/fmuTotalizers.h"

#include "driver/Exceptions.h"
#include "driver/untDriver.h"
#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <limits>

namespace velmor {

TfmTotalizers::TfmTotalizers(QWidget* parent) : TPage(parent) {
  setObjectName("fmTotalizers");
  setWindowTitle(Res(u"Регистры"));
  auto* grid = new QGridLayout(this);
  auto label = [&](std::u16string_view text, int row) { grid->addWidget(new QLabel(Res(text), this), row, 0); };
  seRegisterNumber = new QSpinBox(this);
  seRegisterNumber->setObjectName("seRegisterNumber");
  // The page sets no upper limit of its own; a number that the driver refuses ends in the failure
  // branch of Read.
  seRegisterNumber->setRange(0, std::numeric_limits<int>::max());
  label(u"Номер регистра:", 0);
  grid->addWidget(seRegisterNumber, 0, 1);
  auto edit = [&](const char* name, std::u16string_view text, int row) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setReadOnly(true);
    label(text, row);
    grid->addWidget(e, row, 1);
    return e;
  };
  edtRegName = edit("edtRegName", u"Название регистра:", 1);
  edtRegContent = edit("edtRegContent", u"Содержимое регистра:", 2);

  auto* buttons = new QHBoxLayout;
  grid->addLayout(buttons, 3, 0, 1, 2);
  auto add = [&](const char* name, std::u16string_view caption, void (TfmTotalizers::*handler)()) {
    QPushButton* b = NewButton(this, name, Res(caption), handler);
    buttons->addWidget(b);
    return b;
  };
  btnGetOperationReg = add("btnGetOperationReg", u"Операционный регистр", &TfmTotalizers::btnGetOperationRegClick);
  btnGetCashReg = add("btnGetCashReg", u"Денежный регистр", &TfmTotalizers::btnGetCashRegClick);
  btnGetCashRegEx = add("btnGetCashRegEx", u"Денежный регистр (K)", &TfmTotalizers::btnGetCashRegExClick);
  buttons->addStretch(1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(4, 1);
}

// The operation comes as a member pointer, so the three handlers share one way of setting the
// number and treating a failure.
void TfmTotalizers::Read(int32_t (TVelmor::*Operation)()) {
  const auto d = Driver();
  d->set_RegisterNumber(seRegisterNumber->value());
  if (((*d).*Operation)() != 0) {
    // Both edits are emptied so that the values of an earlier register are not taken for those of
    // the number now entered.
    edtRegName->clear();
    edtRegContent->clear();
    // The exception leaves the calling handler too, so it never copies properties after a failed
    // read.
    throw EAbort();
  }
}

void TfmTotalizers::btnGetOperationRegClick() {
  TButtonBracket bracket(*this);
  Read(&TVelmor::GetOperationReg);
  const auto d = Driver();
  edtRegName->setText(Q(d->NameOperationReg()));
  // The contents of an operation register are converted to Currency first because AmountToStr
  // formats that type; the cash registers below are passed to it directly.
  edtRegContent->setText(Q(d->AmountToStr(Currency::FromUnits(d->ContentsOfOperationRegister()))));
}

void TfmTotalizers::btnGetCashRegClick() {
  TButtonBracket bracket(*this);
  Read(&TVelmor::GetCashReg);
  const auto d = Driver();
  edtRegName->setText(Q(d->NameCashReg()));
  edtRegContent->setText(Q(d->AmountToStr(d->ContentsOfCashRegister())));
}

void TfmTotalizers::btnGetCashRegExClick() {
  TButtonBracket bracket(*this);
  Read(&TVelmor::GetCashRegEx);
  const auto d = Driver();
  // The extended read has a name property of its own but delivers its contents through the same
  // property as the plain cash register.
  edtRegName->setText(Q(d->NameCashRegEx()));
  edtRegContent->setText(Q(d->AmountToStr(d->ContentsOfCashRegister())));
}

}  // namespace velmor
