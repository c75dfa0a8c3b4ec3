/*
 * Offers one button that calls the driver's RebootKKT within a TButtonBracket; the command goes
 * out on the first click, without a confirmation, and its result is not examined here.
 */
#include "testprogram/fmuReboot.h"

#include "testprogram/PageSupport.h"

#include <QGridLayout>

namespace velmor {

TfmReboot::TfmReboot(QWidget* parent) : TPage(parent) {
  setObjectName("fmReboot");
  setWindowTitle(Res(u"Перезагрузка"));
  auto* grid = new QGridLayout(this);
  btnReboot = NewButton(this, "btnReboot", Res(u"Перезагрузить ККТ"), &TfmReboot::btnRebootClick);
  btnReboot->setToolTip("RebootKKT");
  grid->addWidget(btnReboot, 0, 0);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);
}

void TfmReboot::btnRebootClick() {
  TButtonBracket bracket(*this);
  Driver()->RebootKKT();
}

}  // namespace velmor
