// The page "Регистрация (устаревш.)": the older receipt commands of the
// register (sale, purchase and return lines, storno, charges and discounts,
// subtotal, cash in and out, opening and four ways of closing a receipt, the
// excisable-goods operation, copy, cancel, beep, continue printing). Each
// button makes one driver call; the main window shows its result.
#pragma once

#include "driver/Types.h"
#include "driver/VelmorLib_TLB.h"
#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <array>

namespace velmor {

class TfmReceipt : public TPage {
  Q_OBJECT

 public:
  explicit TfmReceipt(QWidget* parent = nullptr);

  void UpdatePage() override;

  QLineEdit* edtName;
  QLineEdit* edtPrice;
  QLineEdit* edtQuantity;
  QSpinBox* seDepartment;
  std::array<QComboBox*, 4> cbTax{};     // cbTax1 .. cbTax4
  std::array<QLineEdit*, 4> edtSumm{};   // edtSumm1 .. edtSumm4
  QLineEdit* edtDiscountOnCheck;
  QLineEdit* edtStringForPrint;
  QComboBox* cbCheckType;
  QComboBox* cbOperationType;
  QCheckBox* cbUseWareCode;
  QSpinBox* edtWareCode;
  QSpinBox* seExciseCode;
  QLineEdit* edtBarcode;
  QLineEdit* edtDiscountValue;
  QLineEdit* edtChargeValue;
  QComboBox* cbNumber;
  QSpinBox* seNumber;
  QLineEdit* edtCheckSubTotal;
  QLineEdit* edtChange;
  QLineEdit* edtKPKStr;

  QPushButton* btnSale;
  QPushButton* btnSaleEx;
  QPushButton* btnBuy;
  QPushButton* btnReturnSale;
  QPushButton* btnReturnBuy;
  QPushButton* btnStorno;
  QPushButton* btnCharge;
  QPushButton* btnStornoCharge;
  QPushButton* btnDiscount;
  QPushButton* btnStornoDiscount;
  QPushButton* btnCheckSubTotal;
  QPushButton* btnCashInCome;
  QPushButton* btnCashOutCome;
  QPushButton* btnOpenCheck;
  QPushButton* btnCloseCheck;
  QPushButton* btnCloseCheckEx;
  QPushButton* btnCloseCheckKPK;
  QPushButton* btnCloseCheckBel;
  QPushButton* btnExciseOperation;
  QPushButton* btnRepeatDocument;
  QPushButton* btnSysAdminCancelCheck;
  QPushButton* btnCancelCheck;
  QPushButton* btnBeep;
  QPushButton* btnContinuePrint;
  QPushButton* btnSummEx;

  void btnSaleClick();
  void btnSaleExClick();
  void btnBuyClick();
  void btnReturnSaleClick();
  void btnReturnBuyClick();
  void btnStornoClick();
  void btnChargeClick();
  void btnStornoChargeClick();
  void btnDiscountClick();
  void btnStornoDiscountClick();
  void btnCheckSubTotalClick();
  void btnCashInComeClick();
  void btnCashOutComeClick();
  void btnOpenCheckClick();
  void btnCloseCheckClick();
  void btnCloseCheckExClick();
  void btnCloseCheckKPKClick();
  void btnCloseCheckBelClick();
  void btnExciseOperationClick();
  void btnRepeatDocumentClick();
  void btnSysAdminCancelCheckClick();
  void btnCancelCheckClick();
  void btnBeepClick();
  void btnContinuePrintClick();
  void btnSummExClick();
  void cbNumberChange();

 private:
  void FillCheckTypes();
  void FillOperationTypes();
  void UpdateExPayments();
  // The line steps, then the operation.
  void SaleLine(int32_t (TVelmor::*operation)());
  void SetCloseParams();
  void CheckCloseTexts();
  void SetTaxes();
  void CashOperation(int32_t (TVelmor::*operation)());

  std::array<Currency, 17> FSumm{};  // elements 5 to 16
};

}  // namespace velmor
