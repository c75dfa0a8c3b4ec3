// The page "НИ 2": the EKLZ's short reports over shifts or dates and its
// activation parameters, under the tax inspector's password.
#pragma once

#include "testprogram/fmuTaxOfficer.h"

namespace velmor {

class TfmTaxOfficer2 : public TPage {
  Q_OBJECT

 public:
  explicit TfmTaxOfficer2(QWidget* parent = nullptr);

  QSpinBox* seFirstSessionNumber;
  QSpinBox* seLastSessionNumber;
  QSpinBox* seRegistrationNumber;
  QDateEdit* dtpFirstSessionDate;
  QDateEdit* dtpLastSessionDate;
  QLineEdit* edtSumm1;
  QLineEdit* edtSumm2;
  QLineEdit* edtSumm3;
  QLineEdit* edtSumm4;
  QLineEdit* edtSessionNumber;
  QLineEdit* edtECRDate;
  QLineEdit* edtEKLZNumber;

  void btnGetShortReportInSessionRangeClick();
  void btnGetShortReportInDatesRangeClick();
  void btnReadEKLZActivizationParamsClick();
  // Empties the read-only outputs; spin edits and pickers keep their values.
  void ClearPage();

 private:
  bool Confirm();
  void ShowReport(TDriver& Driver);
};

}  // namespace velmor
