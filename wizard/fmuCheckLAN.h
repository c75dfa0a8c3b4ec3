// The link-check pages (Ethernet and RNDIS) and the OFD exchange-state page.
#pragma once

#include <memory>

#include "wizard/LANCheckTask.h"
#include "wizard/ParamPage.h"

class QLabel;
class QPushButton;
class QTimer;

namespace wizard {

// Runs the link check on show and on "Повторить"; navigation waits while it
// runs.
class TfmCheckLAN : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmCheckLAN(QWidget* Parent = nullptr);
  ~TfmCheckLAN() override;

  void FormShow() override;
  void Next() override;
  void CloseEvent() override;

  void btnStartClick();
  void btnStopClick();
  void TimerTimer();

  TCheckLANWorkTask& Task() { return *FTask; }

  QLabel* lblStatus;
  QPushButton* btnStart;
  QPushButton* btnStop;
  QTimer* Timer;

 protected:
  void TaskCompleted();
  void EnableNavigation(bool AEnable);

 private:
  std::unique_ptr<TCheckLANWorkTask> FTask;
};

class TfmCheckEthernet : public TfmCheckLAN {
  Q_OBJECT
 public:
  explicit TfmCheckEthernet(QWidget* Parent = nullptr);
};

class TfmCheckRNDIS : public TfmCheckLAN {
  Q_OBJECT
 public:
  explicit TfmCheckRNDIS(QWidget* Parent = nullptr);
};

class TfmOFDExchangeState : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmOFDExchangeState(QWidget* Parent = nullptr);
  void FormShow() override;
  void Next() override;
  void btnRefreshClick();

  QLabel* lblInfo;
  QPushButton* btnRefresh;

 private:
  void UpdateState();
};

}  // namespace wizard
