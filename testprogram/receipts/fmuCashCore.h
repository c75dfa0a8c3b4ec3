// The page "CashCore": the description text of a device error code.
#pragma once

#include "testprogram/untPages.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace velmor {

class TfmCashCore : public TPage {
  Q_OBJECT

 public:
  explicit TfmCashCore(QWidget* parent = nullptr);

  QSpinBox* edtErrorCode;
  QLineEdit* edtErrorDescription;
  QPushButton* btnOpenDrawer;

  // Reads the description of the code (the handler's name is historical).
  void btnOpenDrawerClick();
};

}  // namespace velmor
