/*
 * Looks up the text for an error code. The number in the spin box goes to the driver,
 * ReadErrorDescription runs, and the resulting text is copied into a read-only field. The code has
 * to be set before the call, and the text is taken only after a zero result.
 */
#include "testprogram/receipts/fmuCashCore.h"

#include "driver/untDriver.h"
#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QLabel>

#include <limits>

namespace velmor {

TfmCashCore::TfmCashCore(QWidget* parent) : TPage(parent) {
  setObjectName("fmCashCore");
  setWindowTitle(Res(u"CashCore"));
  auto* grid = new QGridLayout(this);
  edtErrorCode = new QSpinBox(this);
  edtErrorCode->setObjectName("edtErrorCode");
  // The lower bound keeps negative codes from being entered.
  edtErrorCode->setRange(0, std::numeric_limits<int>::max());
  grid->addWidget(new QLabel(Res(u"Код ошибки:"), this), 0, 0);
  grid->addWidget(edtErrorCode, 0, 1, Qt::AlignLeft);
  edtErrorDescription = new QLineEdit(this);
  edtErrorDescription->setObjectName("edtErrorDescription");
  edtErrorDescription->setReadOnly(true);
  grid->addWidget(new QLabel(Res(u"Описание:"), this), 1, 0);
  grid->addWidget(edtErrorDescription, 1, 1);
  btnOpenDrawer = NewButton(this, "btnOpenDrawer", Res(u"Получить описание ошибки"), &TfmCashCore::btnOpenDrawerClick);
  grid->addWidget(btnOpenDrawer, 2, 0, 1, 2, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(3, 1);
}

void TfmCashCore::btnOpenDrawerClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_ErrorCode(edtErrorCode->value());
  // A nonzero result leaves the field as it was.
  if (d->ReadErrorDescription() != 0) return;
  edtErrorDescription->setText(Q(d->ErrorDescription()));
}

}  // namespace velmor
