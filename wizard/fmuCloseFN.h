// Closing the fiscal storage's archive and the report on the current state
// of settlements.
#pragma once

#include "wizard/ParamPage.h"
#include "wizard/ZarnixFiles.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace wizard {

class TfmBeforeCloseFN : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmBeforeCloseFN(QWidget* Parent = nullptr);
  void Next() override;

  QLineEdit* edtCashier;
};

// Closes the fiscal mode when shown: once per run of the wizard (a run
// begins at the work-type page), so going back and forth shows the earlier
// result instead of closing again.
class TfmCloseFN : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmCloseFN(QWidget* Parent = nullptr);
  void FormShow() override;
  void Next() override;
  void btnSaveZarnixClick();

  const TZarnixCloseFNRec& ZarnixParams() const { return FZarnixParams; }

  QLabel* lblStatus;
  QLabel* lblZarnixFactoryCode;
  QLineEdit* edtZarnixFactoryCode;
  QPushButton* btnSaveZarnix;

 private:
  void ShowChainControls(bool AVisible);
  void ShowClosed();
  // The chain's data of the closing document (after a successful closing).
  void ReadChainData();

  TZarnixCloseFNRec FZarnixParams;
  // The run of the wizard in which the archive was closed; -1 for none.
  int FClosedRun = -1;
  bool FChainDataRead = false;
};

class TfmCalculationStateReport : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmCalculationStateReport(QWidget* Parent = nullptr);
  void Next() override;
};

}  // namespace wizard
