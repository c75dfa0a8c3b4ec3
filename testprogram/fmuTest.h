// The page "Тест": cycles of printing random lines, cutting, reading cash
// registers and opening and cancelling a receipt, on a worker, for a number
// of cycles or until stopped.
#pragma once

#include "testprogram/WorkerRun.h"
#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace velmor {

class TfmTest : public TPage {
  Q_OBJECT

 public:
  explicit TfmTest(QWidget* parent = nullptr);
  ~TfmTest() override;

  QLabel* lblRepCount;
  QLabel* lblErrorCount;
  QLabel* lblError;
  QPushButton* btnStart;
  QPushButton* btnStop;
  QLineEdit* edtCount;
  QCheckBox* chkStopOnError;
  QTimer* Timer;

  void btnStartClick();
  void btnStopClick();
  void TimerTimer();

  bool Running() const { return FRun.running(); }
  // The seed of the random lines at each start; none: a random one.
  static void SetRandomSeed(std::optional<uint32_t> Seed);

 protected:
  void AfterEnableButtons() override;

 private:
  struct TCounts {
    uint64_t RepCount = 0;
    uint64_t ErrCount = 0;
  };

  void ThreadProc(qt::TNotifyThread& Thread, TDriver& Driver);
  void ThreadFinished();
  void UpdateInfo();

  int FTotalCount = 0;
  bool FStopOnError = false;
  std::mt19937 FRandom;
  TSnapshot<TCounts> FCounts;
  // Written by the worker, read by the completion only.
  int32_t FResultCode = 0;
  std::u16string FResultDescription;
  // Last, so that it joins its worker before what the worker uses goes.
  WorkerRun FRun;
};

}  // namespace velmor
