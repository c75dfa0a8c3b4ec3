// The page "Проверка связи": one status command repeated on a worker as fast
// as the device answers, with the rate of commands and errors, and a timing
// of 100 printed lines.
#pragma once

#include "testprogram/LoadTestFigures.h"
#include "testprogram/WorkerRun.h"
#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <atomic>

namespace velmor {

class TfmConnectionTest : public TPage {
  Q_OBJECT

 public:
  explicit TfmConnectionTest(QWidget* parent = nullptr);
  ~TfmConnectionTest() override;

  QLabel* lblRepCount;
  QLabel* lblErrCount;
  QLabel* lblTxSpeed;
  QLabel* lblErrRate;
  QLabel* lblTimeLeft;
  QLabel* lblCommandTime;
  QPushButton* btnStart;
  QPushButton* btnStop;
  QCheckBox* chbStopOnError;
  QCheckBox* chkCheckFM;
  QCheckBox* chkUseShortStatus;
  QPushButton* btnTestConnect;
  QLineEdit* edtTime;
  QTimer* Timer;

  void btnStartClick();
  void btnStopClick();
  void btnTestConnectClick();
  void TimerTimer();

  bool Running() const { return FRun.running(); }
  // The figures the worker published last.
  TConnectionFigures Figures() const { return FFigures.Get(); }

 protected:
  void AfterEnableButtons() override;

 private:
  void ThreadProc(qt::TNotifyThread& Thread, TDriver& Driver);
  void ThreadFinished();
  void UpdateInfo();

  TSnapshot<TConnectionFigures> FFigures;
  uint32_t FTickCount = 0;
  bool FStopOnError = false;
  std::atomic<bool> FCheckFM{false};
  std::atomic<bool> FUseShortStatus{false};
  // Last, so that it joins its worker before what the worker uses goes.
  WorkerRun FRun;
};

}  // namespace velmor
