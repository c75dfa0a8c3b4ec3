// The page "Денежный ящик": a cash drawer opened by its number.
#pragma once

#include "testprogram/untPages.h"

#include <QPushButton>
#include <QSpinBox>

namespace velmor {

class TfmCashDrawer : public TPage {
  Q_OBJECT

 public:
  explicit TfmCashDrawer(QWidget* parent = nullptr);

  QSpinBox* seDrawer;
  QPushButton* btnOpenDrawer;

  void btnOpenDrawerClick();
};

}  // namespace velmor
