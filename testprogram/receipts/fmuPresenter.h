// The page "Презентер": the receipt presenter's output modes, its shutter
// and its two paper sensors.
#pragma once

#include "testprogram/untPages.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace velmor {

class TfmPresenter : public TPage {
  Q_OBJECT

 public:
  explicit TfmPresenter(QWidget* parent = nullptr);

  QPlainTextEdit* Memo;
  QPushButton* btnOutputReceipt0;
  QPushButton* btnOutputReceipt1;
  QPushButton* btnOutputReceipt2;
  QPushButton* btnOpenScreen;
  QPushButton* btnCloseScreen;
  QPushButton* btnGetECRStatus;

  void btnOutputReceipt0Click() { OutputReceipt(0); }
  void btnOutputReceipt1Click() { OutputReceipt(1); }
  void btnOutputReceipt2Click() { OutputReceipt(2); }
  void btnOpenScreenClick();
  void btnCloseScreenClick();
  void btnGetECRStatusClick();

 private:
  void OutputReceipt(int Type);
};

}  // namespace velmor
