// The dialog "Доп. типы оплаты" of the classic receipt page: the payment sums
// 5 to 16 of the extended receipt close. One instance lives for the whole run
// (created at start, see fmExPayments2); its edits are kept in the settings
// between runs under the form's name.
#pragma once

#include "testprogram/receipts/fmuExPaymentsBase.h"

namespace velmor {

class TfmExPayments2 : public TfmExPaymentsBase {
  Q_OBJECT

 public:
  // The edit of sum 16 is edtSumm17.
  explicit TfmExPayments2(QWidget* parent = nullptr);
  ~TfmExPayments2() override;
};

// The dialog of the run, created by the program's start-up (null before).
extern TfmExPayments2* fmExPayments2;

}  // namespace velmor
