// The page "Линия": a dot line of any hex bytes printed a number of times,
// and a black line no wider than the print head.
#pragma once

#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace velmor {

class TfmPrintLine : public TPage {
  Q_OBJECT

 public:
  explicit TfmPrintLine(QWidget* parent = nullptr);

  QLineEdit* edtLineData;
  QSpinBox* seLineNumber;
  QCheckBox* chbLineSwapBytes;
  QCheckBox* chbUseReceiptRibbon;
  QCheckBox* chbUseJournalRibbon;
  QCheckBox* chbUseSlipDocument;
  QCheckBox* chbDelayedPrint;
  QCheckBox* chkUseSlipCheck;
  QPushButton* btnPrintLine;
  QSpinBox* seLineCount;
  QSpinBox* seByteCount;
  QPushButton* btnBlackLine;

  void btnPrintLineClick();
  void btnBlackLineClick();
};

}  // namespace velmor
