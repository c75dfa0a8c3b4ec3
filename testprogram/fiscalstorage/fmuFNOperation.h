// The page "Операции ФН": a receipt of the fiscal storage's formats built
// step by step (open a receipt or a correction receipt, add items with
// their attributes, an item with the agent page's tags, close with sixteen
// payment kinds and ten VAT sums), with cash in and out, subtotal, continue
// printing, a copy of the last document, the administrator's cancel and the
// non-clearable sums. Payment kinds 3 to 13 come from the dialog
// fmExPayments.
#pragma once

#include "driver/Types.h"
#include "driver/VelmorLib_TLB.h"
#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <array>
#include <cstdint>

namespace velmor {

class TfmFNOperation : public TPage {
  Q_OBJECT

 public:
  explicit TfmFNOperation(QWidget* parent = nullptr);

  void UpdatePage() override;

  QLineEdit* edtName;
  QLineEdit* edtPrice;
  QLineEdit* edtQuantity;
  QCheckBox* chkDivisionalQuantity;
  QLineEdit* edtNumerator;
  QLineEdit* edtDenominator;
  QComboBox* cbCheckType;
  QCheckBox* chkSumm1EnabledPosition;
  QLineEdit* edtSumm1Position;
  QCheckBox* chbTaxValue;
  QLineEdit* edtTaxValue;  // the item's tax sum
  QComboBox* cbPaymentTypeSign;
  QComboBox* cbPaymentItemSign;
  QComboBox* cbMeasureUnit;
  QComboBox* cbTax1;
  QComboBox* cbDepartment;
  QComboBox* cbProductAssignedStatus;
  QLineEdit* edtStringForPrint;
  QLineEdit* edtSumm1;
  QLineEdit* edtSumm2;
  QLineEdit* edtSumm14;
  QLineEdit* edtSumm15;
  QLineEdit* edtSumm16;
  std::array<QLineEdit*, 11> edtTaxValues{};  // edtTaxValue1 .. edtTaxValue10 (element 0 unused)
  QCheckBox* chkAddTaxes;
  QLineEdit* edtRoundingSumm;
  QComboBox* cbTaxSystem;
  QPlainTextEdit* memResult;

  QPushButton* btnOpenCheck;
  QPushButton* btnOpenCheckNDS20;
  QPushButton* btnFNOpenCorrectionReceipt;
  QPushButton* btnFNOpenCorrectionReceiptNDS20;
  QPushButton* btnFNOperation;
  QPushButton* btnFNOperationAgent;
  QPushButton* btnFNCloseCheckEx;
  QPushButton* btnFNGetClearableSumm;
  QPushButton* btnCancelCheck;
  QPushButton* btnCashIncome;
  QPushButton* btnCashOutcome;
  QPushButton* btnContinuePrint;
  QPushButton* btnSubtotal;
  QPushButton* btnRepeatDocument;
  QPushButton* btnSummEx;

  void btnOpenCheckClick();
  void btnOpenCheckNDS20Click();
  void btnFNOpenCorrectionReceiptClick();
  void btnFNOpenCorrectionReceiptNDS20Click();
  void btnFNOperationClick();
  void btnFNOperationAgentClick();
  void btnFNCloseCheckExClick();
  void btnFNGetClearableSummClick();
  void btnCancelCheckClick();
  void btnCashIncomeClick();
  void btnCashOutcomeClick();
  void btnContinuePrintClick();
  void btnSubtotalClick();
  void btnRepeatDocumentClick();
  void btnSummExClick();

  // The receipt type of an item: the list's index + 1 (1 income, 2 return
  // of income, 3 expense, 4 return of expense).
  int GetItemCheckType() const;
  // The receipt type of an opening: 0 income, 1 expense, 2 return of
  // income, 3 return of expense; 0 with nothing selected.
  int GetCheckType() const;
  // The quantity box or the fraction, by "Дробное кол-во"; the status list
  // only for the marked item signs.
  void UpdateForm();
  void UpdateStatusList();

 private:
  void AddLine(const QString& Line);
  // The item steps and FNOperation; its result.
  int32_t SendItem();
  void OpenReceipt(int32_t (TVelmor::*Operation)());
  void CashOperation(int32_t (TVelmor::*Operation)());
  void UpdateExPayments();

  std::array<Currency, 14> FSumm{};  // elements 3 to 13
};

}  // namespace velmor
