// The page "Минимизация ЭФ": the tags of the electronic fiscal document that
// the register leaves out (table 17, field 28).
#pragma once

#include "testprogram/untBitFieldPage.h"

namespace velmor {

class TfmMinimizeEF : public TBitFieldPage {
  Q_OBJECT

 public:
  explicit TfmMinimizeEF(QWidget* parent = nullptr);
};

}  // namespace velmor
