#include "testprogram/receipts/fmuExPayments2.h"

namespace velmor {

TfmExPayments2* fmExPayments2 = nullptr;

namespace {

// The edit of sum 16 has always been edtSumm17; its stored value is keyed
// by that name.
int EditNumber(int n) { return n == 16 ? 17 : n; }

}  // namespace

TfmExPayments2::TfmExPayments2(QWidget* parent) : TfmExPaymentsBase("fmExPayments2", 5, 16, &EditNumber, parent) {}

TfmExPayments2::~TfmExPayments2() {
  if (fmExPayments2 == this) fmExPayments2 = nullptr;
}

}  // namespace velmor
