// The page "Чек коррекции (ФФД 1.05)": a correction receipt begun and built
// with all its sums, the same with the basis tags 1179 and 1178 between the
// two steps, or built in the obsolete one-call way; the receipt number,
// document number and fiscal sign of the result.
#pragma once

#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <array>
#include <memory>

namespace velmor {

class TDriver;
class TFNReport;

// The correction basis: 1179 (the order's number, a string) unless Number
// is null, then 1178 (the date at 00:00:00), each sent to the document and
// checked.
void SendCorrectionBasis(TDriver& Driver, const QString* Number, const QDate& Date);

class TfmFNOperation2 : public TPage {
  Q_OBJECT

 public:
  explicit TfmFNOperation2(QWidget* parent = nullptr);
  ~TfmFNOperation2() override;

  QComboBox* cbCorrectionType;
  QComboBox* cbCalculationSign;
  // edtSumm[0] .. edtSumm[11] are edtSumm1 .. edtSumm12, then edtSumm17 ..
  // edtSumm20.
  std::array<QLineEdit*, 16> edtSumm{};
  QCheckBox* chkAddTaxes;
  QComboBox* cbTaxSystem;
  QLineEdit* edtDocNumber;
  QDateEdit* dtpDate;
  QPlainTextEdit* Memo;

  QPushButton* btnFNBeginCorrectionReceipt;
  QPushButton* btnFNBuildCorrectionReceipt2;
  QPushButton* btnCorrectionReceiptWithTags;
  QPushButton* btnFNBuildCorrectionReceipt;

  void btnFNBeginCorrectionReceiptClick();
  void btnFNBuildCorrectionReceipt2Click();
  void btnCorrectionReceiptWithTagsClick();
  void btnFNBuildCorrectionReceiptClick();

  void BeginCorrection();
  void SendTags();
  void BuildCorrection2();

 private:
  int32_t CalculationSign() const;
  void AddResult();
  std::unique_ptr<TFNReport> FReport;
};

}  // namespace velmor
