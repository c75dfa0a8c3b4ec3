// The page "Денежные регистры": every cash register and every extended cash
// register into a listing, and the registers brought in line with the fiscal
// storage's counters.
#pragma once

#include "driver/Types.h"
#include "testprogram/untPages.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace velmor {

class LongRun;

class TfmCashTotalizer : public TPage {
  Q_OBJECT

 public:
  explicit TfmCashTotalizer(QWidget* parent = nullptr);

  QPlainTextEdit* Memo;
  QPushButton* btnReadAll;
  QPushButton* btnReadExCashReg;
  QPushButton* btnReadFNCounters;
  QPushButton* btnStop;

  void btnReadAllClick();
  void btnReadExCashRegClick();
  void btnReadFNCountersClick();
  void btnStopClick() { FStopFlag = true; }

  // Whether the extended register holds a count rather than an amount.
  static bool IsCountRegister(int Number);
  // The nearest whole number, halves to the even one.
  static int64_t RoundToWhole(Currency Value);

 protected:
  void AfterEnableButtons() override;

 private:
  void AddAllRegisters(LongRun& Run);
  void AddExRegisters(LongRun& Run);

  bool FStopFlag = false;
};

}  // namespace velmor
