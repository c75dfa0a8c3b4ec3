// The page "Операционные регистры": every operation register into a
// listing, with the 32-bit totals of the register pairs that hold one counter
// in two halves.
#pragma once

#include "testprogram/untPages.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdint>

namespace velmor {

class LongRun;

class TfmWorkTotalizer : public TPage {
  Q_OBJECT

 public:
  explicit TfmWorkTotalizer(QWidget* parent = nullptr);

  QPlainTextEdit* Memo;
  QPushButton* btnReadAll;
  QPushButton* btnStop;

  void btnReadAllClick();
  void btnStopClick() { FStopFlag = true; }

  // The pair total: the low 16 bits of each half, the second one high, read
  // as a signed 32-bit number.
  static int32_t PairTotal(int32_t Low, int32_t High);

 protected:
  void AfterEnableButtons() override;

 private:
  void AddAllRegisters(LongRun& Run);

  bool FStopFlag = false;
};

}  // namespace velmor
