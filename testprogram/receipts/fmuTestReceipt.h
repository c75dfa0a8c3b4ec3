// The page "Тестовый чек": one receipt of the older command set with a
// chosen number of sales, each followed by a chosen number of text lines.
#pragma once

#include "testprogram/untPages.h"

#include <QPushButton>
#include <QSpinBox>

namespace velmor {

class TfmTestReceipt : public TPage {
  Q_OBJECT

 public:
  explicit TfmTestReceipt(QWidget* parent = nullptr);

  QSpinBox* seSaleCount;
  QSpinBox* seLineCount;
  QPushButton* btnTestReceipt;

  void btnTestReceiptClick();

 private:
  // Set when the main window is closed during the receipt; the page has no
  // stop button of its own.
  bool FStopFlag = false;
};

}  // namespace velmor
