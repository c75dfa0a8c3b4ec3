// The generator of fiscal-storage receipts "Тестовые чеки": receipts over
// one, several or endless shifts, every attribute fixed, drawn at random or
// cycled by the receipt number; the progress shows as it goes and
// "Прервать" stops the run before the next item or shift.
#pragma once

#include "driver/Types.h"
#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QString>

#include <cstdint>
#include <optional>
#include <random>

namespace velmor {

class LongRun;

struct TTestReceiptParams {
  int ReceiptType = 1;
  int Department = 0;
  int DepartmentApplyType = 0;
  double Quantity = 1;
  bool RandomQuantity = false;
  Currency Price;
  bool RandomPrice = false;
  int OperationCount = 1;
  bool RandomOperationCount = false;
  int ReceiptCount = 1;
  bool RandomReceiptCount = false;
  bool CloseDay = false;
  int DayCount = 1;
  bool UnlimitedDayCount = false;
  int PaymentApplyType = 0;
  int PaymentType = 1;
  uint8_t SNO = 1;
  int SNOApplyType = 0;
  QString PositionName;
  bool PositionAddNumber = true;
  int Tax = 1;
  int TaxApplyType = 0;
  int ReceiptTypeApplyType = 0;
  int ItemType = 1;
  int ItemSign = 1;
  int ItemTypeApplyType = 0;
  int ItemSignApplyType = 0;
  // The list positions a run cycles or draws from, fixed at its start.
  int PaymentTypeIndex = 0;
  int SNOIndex = 0;
  int ItemSignIndex = 0;
  bool QueryDocStatus = false;
};

struct TReceiptTestState {
  int DayCount = 0;
  int RecCount = 0;
  qint64 StartTime = 0;  // ms since the epoch; 0 before the first run
};

// The apply types of every attribute.
enum TApplyType { atExact = 0, atRandom = 1, atCycle = 2 };

// ((Value - 1) mod Count) + 1; raises EConvertError "Division by zero" for a
// count below 1.
int GetCycleValue(int Value, int Count);
// A receipt type of the storage's coding (1..4) in the older CheckType
// coding: 1 gives 0, 2 gives 2, 3 gives 1, 4 gives 3, any other 0.
int CheckTypeToOldType(int Type);
// "h:mm:ss" of an elapsed time, the hours going on past 24.
QString ElapsedText(qint64 Ms);

class TfmTestMultiReceipt : public TPage {
  Q_OBJECT

 public:
  explicit TfmTestMultiReceipt(QWidget* parent = nullptr);

  QComboBox* cbReceiptType;
  QComboBox* cbReceipTypeApplyType;
  QComboBox* cbDepartment;
  QComboBox* cbDepartmentApplyType;
  QLineEdit* edtQuantity;
  QCheckBox* chbRandomQuantity;
  QLineEdit* edtPrice;
  QCheckBox* chbRandomPrice;
  QSpinBox* seOperationCount;
  QCheckBox* chbRandomOperationCount;
  QSpinBox* seReceiptCount;
  QCheckBox* chbRandomReceiptCount;
  QCheckBox* chbCloseDay;
  QSpinBox* seDayCount;
  QCheckBox* chbUnlimitedDayCount;
  QComboBox* cbPaymentType;
  QComboBox* cbPaymentApplyType;
  QComboBox* cbSNO;
  QComboBox* cbSNOApplyType;
  QLineEdit* edtPositionName;
  QCheckBox* chkPositionAddNumber;
  QComboBox* cbTax;
  QComboBox* cbTaxApplyType;
  QComboBox* cbItemType;
  QComboBox* cbItemTypeApplyType;
  QComboBox* cbItemSign;
  QComboBox* cbItemSignApplyType;
  QCheckBox* chbQueryDocStatus;
  QLineEdit* edtDayCount;
  QLineEdit* edtRecCount;
  QLineEdit* edtTimeLeft;
  QPushButton* btnStart;
  QPushButton* btnStop;

  void btnStartClick();
  void btnStopClick() { FStopFlag = true; }
  void UpdatePage() override;
  void OnUpdatePage();

  TTestReceiptParams ReadParams() const;
  const TReceiptTestState& State() const { return FState; }
  // Tests fix the seed of the runs; by default each run seeds from the clock.
  void SetSeed(std::optional<uint32_t> Seed) { FSeed = Seed; }

 protected:
  void AfterEnableButtons() override;

 private:
  void Run(LongRun& Run);
  void PrintDay(LongRun& Run);
  void PrintReceipt(LongRun& Run, int R, int T);
  void PrintReceiptItem(LongRun& Run, int K, int R, int T);
  void SetPaymentType(Currency Amount, int R);
  void CheckCycleBounds() const;
  void ShowProgress();
  // Lets the events through; a stop asked ends the run silently.
  static void Step(LongRun& Run);
  int Random(int N);
  double Fraction();
  int Choose(int ApplyType, int Exact, int RandomCount, int R);

  bool FStopFlag = false;
  bool FRunning = false;
  TReceiptTestState FState;
  TTestReceiptParams FParams;
  int FCurrentDocumentNumber = 0;
  std::mt19937 FRandom;
  std::optional<uint32_t> FSeed;
};

}  // namespace velmor
