// The dialog "Доп. типы оплаты" of the FN receipt page: the payment sums 3
// to 13 of the receipt close. One instance lives for the whole run (created
// at start, see fmExPayments); its edits are kept in the settings between
// runs under the form's name.
#pragma once

#include "testprogram/receipts/fmuExPaymentsBase.h"

namespace velmor {

class TfmExPayments : public TfmExPaymentsBase {
  Q_OBJECT

 public:
  explicit TfmExPayments(QWidget* parent = nullptr);
  ~TfmExPayments() override;
};

// The dialog of the run, created by the program's start-up (null before).
extern TfmExPayments* fmExPayments;

}  // namespace velmor
