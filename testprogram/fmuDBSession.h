// The page "Контрольная лента": the documents of one shift in the driver's
// receipt database, printed again as a control tape or listed with the
// receipts' totals. Either walk can be stopped after any document.
#pragma once

#include "testprogram/fmuDB.h"

namespace velmor {

// The receipt type of DBDocType, "" for a document that is no receipt.
QString DBDocTypeToStr(int Value);

class TfmDBSession : public TPage {
  Q_OBJECT

 public:
  explicit TfmDBSession(QWidget* parent = nullptr);

  TDBAddress Address;
  QLineEdit* edtSessionNumber;
  QPlainTextEdit* Memo;
  QLabel* lblNote;
  QPushButton* btnDBPrintKL;
  QPushButton* btn1;
  QPushButton* btnStopPrintKL;

  void btnDBPrintKLClick();
  void btn1Click();
  void btnStopPrintKLClick();

 private:
  void WalkSession(bool Print);

  bool FStopFlag = false;
};

}  // namespace velmor
