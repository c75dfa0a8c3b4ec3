// The registration ("Регистрация ККТ"), its result ("Печать чека о
// фискализации") and the last page ("Завершение").
#pragma once

#include <functional>

#include "wizard/ParamPage.h"
#include "wizard/RegParams.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace wizard {

// What will be registered; "Далее >" registers.
class TfmFiscalizationBefore : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmFiscalizationBefore(QWidget* Parent = nullptr);
  void FormShow() override;
  // Registers once per run of the wizard: after a success it refuses until
  // the work-type page begins a new run, so going back and forth cannot
  // make a second fiscal document.
  void Next() override;

  QLabel* lbl1;
  QPlainTextEdit* Memo;

 private:
  TSlip FSlip{0};
  int FRegisteredRun = -1;
};

// The registration as the device reports it: shown, printed and saved.
class TfmFiscalizationInfo : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmFiscalizationInfo(QWidget* Parent = nullptr);
  void FormShow() override;
  void Next() override;

  void ReadResult();
  void ShowReport();
  void btnPrintReceiptClick();
  void btnSaveClick();
  void btnSaveZarnixClick();

  QLabel* lbl1;
  QPlainTextEdit* Memo;
  QPushButton* btnPrintReceipt;
  QPushButton* btnSave;
  QPushButton* btnSaveZarnix;

 private:
  TSlip FSlip{0};
};

class TfmFinalMessage : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmFinalMessage(QWidget* Parent = nullptr);
  void Next() override;

  QLabel* lblMessage;
};

}  // namespace wizard
