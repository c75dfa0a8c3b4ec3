// The page "Тесты": printing with the port locked, for several programs on
// one register; the print speed; a line of every font.
#pragma once

#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace velmor {

// The lock test's six counters after Count passes, Errors of them failed,
// in ElapsedMs (above 0): passes, errors, passes per second, the error
// percentage ("%.2f"), whole seconds and milliseconds per pass.
QStringList LockTestCounterTexts(int32_t Count, int32_t Errors, int64_t ElapsedMs);

class TfmPrintTest : public TPage {
  Q_OBJECT

 public:
  explicit TfmPrintTest(QWidget* parent = nullptr);

  QLabel* lblRepCount;
  QLabel* lblErrCount;
  QLabel* lblTxSpeed;
  QLabel* lblErrRate;
  QLabel* lblTimeLeft;
  QLabel* lblCommandTime;
  QPushButton* btnStartPrintWithLock;
  QPushButton* btnStopPrintWithLock;
  QCheckBox* chbStopOnError;
  QSpinBox* sePrintCount;
  QLabel* lblSpeedPrinting;
  QPushButton* btnStartSpeedPrintTest;
  QPushButton* btnStopSpeedPrintTest;
  QPushButton* btnFonts;

  void btnStartPrintWithLockClick();
  void btnStopPrintWithLockClick() { StopFlag = true; }
  void btnStartSpeedPrintTestClick();
  void btnStopSpeedPrintTestClick() { StopFlag = true; }
  void btnFontsClick();

  // Set by both stop buttons and when the main window closes.
  bool StopFlag = false;
  bool LockTestRunning() const { return FLockTestRunning; }
  // Milliseconds from any fixed start; tests give a clock of their own.
  void SetClock(std::function<int64_t()> Clock) { FClock = std::move(Clock); }

 protected:
  void AfterEnableButtons() override;

 private:
  int64_t Now() const { return FClock ? FClock() : FTimer.elapsed(); }
  // One locked block: a rule, ten lines tagged with the process id, feed
  // and cut. Rc is the code of the last line printed.
  void PrintLockedBlock(int32_t& Rc);

  bool FLockTestRunning = false;
  QElapsedTimer FTimer;
  std::function<int64_t()> FClock;
};

}  // namespace velmor
