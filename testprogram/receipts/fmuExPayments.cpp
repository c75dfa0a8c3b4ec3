/*
 * Sets up the shared payment dialog for sums 3 to 13, numbering each edit like its sum.
 */
#include "testprogram/receipts/fmuExPayments.h"

namespace velmor {

TfmExPayments* fmExPayments = nullptr;

namespace {

int EditNumber(int n) { return n; }

}  // namespace

TfmExPayments::TfmExPayments(QWidget* parent) : TfmExPaymentsBase("fmExPayments", 3, 13, &EditNumber, parent) {}

TfmExPayments::~TfmExPayments() {
  if (fmExPayments == this) fmExPayments = nullptr;
}

}  // namespace velmor
