// The checks before a fiscal document: shift closed, nothing unsent to the
// OFD, and the device clock.
#pragma once

#include "wizard/ParamPage.h"

class QLabel;
class QPushButton;

namespace wizard {

class TfmCheckStatus : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmCheckStatus(QWidget* Parent = nullptr);
  void FormShow() override;

  void btnUpdataStateClick();
  void btnCloseSessionClick();
  void btnSyncDateTimeClick();
  void btnSkipClick();

  // The clock difference text for whole seconds S ("время совпадает" for 0).
  static QString TimeDiffText(qint64 S);

  QLabel* lblOFDStatus;
  QLabel* lblTimePC;
  QLabel* lblTimeKKT;
  QLabel* lblTimeDiff;
  QPushButton* btnUpdataState;
  QPushButton* btnCloseSession;
  QPushButton* btnSkip;
  QPushButton* btnSyncDateTime;

 protected:
  void UpdateState();
};

class TFmCheckStatusBeforeCloseFN : public TfmCheckStatus {
  Q_OBJECT
 public:
  using TfmCheckStatus::TfmCheckStatus;
  void Next() override;
};

class TFmCheckStatusBeforeRegistration : public TfmCheckStatus {
  Q_OBJECT
 public:
  using TfmCheckStatus::TfmCheckStatus;
  void Next() override;
};

class TFmCheckStatusBeforeReRegistration : public TfmCheckStatus {
  Q_OBJECT
 public:
  using TfmCheckStatus::TfmCheckStatus;
  void Next() override;
};

}  // namespace wizard
