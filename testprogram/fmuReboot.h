// The page "Перезагрузка": restarts the register.
#pragma once

#include "testprogram/untPages.h"

#include <QPushButton>

namespace velmor {

class TfmReboot : public TPage {
  Q_OBJECT

 public:
  explicit TfmReboot(QWidget* parent = nullptr);

  QPushButton* btnReboot;

  void btnRebootClick();
};

}  // namespace velmor
