// The page "Печать реквизитов": which receipt attributes the register prints
// (table 17, field 12).
#pragma once

#include "testprogram/untBitFieldPage.h"

namespace velmor {

class TfmPrintCheckAttributeParams : public TBitFieldPage {
  Q_OBJECT

 public:
  explicit TfmPrintCheckAttributeParams(QWidget* parent = nullptr);
};

}  // namespace velmor
