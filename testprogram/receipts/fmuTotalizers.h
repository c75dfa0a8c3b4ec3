// The page "Регистры": one operation register, cash register or extended
// cash register, read by its number.
#pragma once

#include "driver/VelmorLib_TLB.h"
#include "testprogram/untPages.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace velmor {

class TfmTotalizers : public TPage {
  Q_OBJECT

 public:
  explicit TfmTotalizers(QWidget* parent = nullptr);

  QSpinBox* seRegisterNumber;
  QLineEdit* edtRegName;
  QLineEdit* edtRegContent;
  QPushButton* btnGetOperationReg;
  QPushButton* btnGetCashReg;
  QPushButton* btnGetCashRegEx;

  void btnGetOperationRegClick();
  void btnGetCashRegClick();
  void btnGetCashRegExClick();

 private:
  // Sets the register number and reads it; on a failure clears both edits
  // and ends the handler.
  void Read(int32_t (TVelmor::*Operation)());
};

}  // namespace velmor
