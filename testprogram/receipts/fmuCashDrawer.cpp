/*
 * Opens a cash drawer through the driver, using the number from the spin box. The handler writes
 * DrawerNumber first, because OpenDrawer takes no argument of its own.
 */
#include "testprogram/receipts/fmuCashDrawer.h"

#include "driver/untDriver.h"
#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QLabel>

#include <limits>

namespace velmor {

TfmCashDrawer::TfmCashDrawer(QWidget* parent) : TPage(parent) {
  setObjectName("fmCashDrawer");
  setWindowTitle(Res(u"Денежный ящик"));
  auto* grid = new QGridLayout(this);
  seDrawer = new QSpinBox(this);
  seDrawer->setObjectName("seDrawer");
  // Negative numbers cannot be entered; the upper end is simply the limit of int, so a drawer
  // number is not checked against the device here.
  seDrawer->setRange(0, std::numeric_limits<int>::max());
  grid->addWidget(new QLabel(Res(u"Номер денежного ящика:"), this), 0, 0);
  grid->addWidget(seDrawer, 0, 1);
  btnOpenDrawer = NewButton(this, "btnOpenDrawer", Res(u"Открыть денежный ящик"), &TfmCashDrawer::btnOpenDrawerClick);
  grid->addWidget(btnOpenDrawer, 1, 0, 1, 2, Qt::AlignLeft);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(2, 1);
}

void TfmCashDrawer::btnOpenDrawerClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_DrawerNumber(seDrawer->value());
  d->OpenDrawer();
}

}  // namespace velmor
