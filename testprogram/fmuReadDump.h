// The page "Дамп": one internal device's memory read block by block, or
// downloaded whole on a worker with a progress bar and a stop, shown in the
// hex viewer and saved to a file.
#pragma once

#include "testprogram/WorkerRun.h"
#include "testprogram/untPages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <string>

namespace velmor {

class TfmReadDump : public TPage {
  Q_OBJECT

 public:
  explicit TfmReadDump(QWidget* parent = nullptr);
  ~TfmReadDump() override;

  void Initialize() override;

  QComboBox* cbDeviceCode;
  QPushButton* btnDampRequest;
  QLineEdit* edtBlockCount;
  QPushButton* btnGetData;
  QLineEdit* edtBlockNumber;
  QPlainTextEdit* Memo;
  QPushButton* btnInterruptDataStream;
  QPushButton* btnStart;
  QPushButton* btnStop;
  QPushButton* btnViewData;
  QPushButton* btnSaveDump;
  QProgressBar* ProgressBar;
  QLabel* lblCount;
  QTimer* Timer;

  void btnDampRequestClick();
  void btnGetDataClick();
  void btnInterruptDataStreamClick();
  void btnStartClick();
  void btnStopClick();
  void btnViewDataClick();
  void btnSaveDumpClick();
  void UpdateProgress();

  bool Running() const { return FRun.running(); }
  // The last download, complete or partial.
  const std::string& Dump() const { return FDump; }
  int ResultCode() const { return FResultCode; }

 protected:
  void AfterEnableButtons() override;

 private:
  int SelectedCode() const;
  void ThreadProc(qt::TNotifyThread& Thread, TDriver& Driver);
  void OnCompleted(std::exception_ptr Fatal);

  std::string FDump;
  int FCount = 0;
  int FResultCode = 0;
  QString FResultCodeDescription;
  // The worker's own: handed over in the completion.
  std::string FBuffer;
  int FWorkCode = 0;
  std::u16string FWorkDescription;
  std::atomic<int> FBlockNumber{0};
  // Last, so that it joins its worker before what the worker uses goes.
  WorkerRun FRun;
};

}  // namespace velmor
