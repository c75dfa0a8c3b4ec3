// The page "Операции": feeding on the chosen stations, the test run, the
// cut, continuing the printing and the journal's printing or clearing.
#pragma once

#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

namespace velmor {

class TfmPrintOperations : public TPage {
  Q_OBJECT

 public:
  explicit TfmPrintOperations(QWidget* parent = nullptr);

  QSpinBox* seStringQuantity;
  QCheckBox* chbUseReceiptRibbon2;
  QCheckBox* chbUseJournalRibbon2;
  QCheckBox* chkUseSlipDocument;
  QSpinBox* sePeriod;
  QComboBox* cbCutType;
  QComboBox* cbJrnOperationType;
  QPushButton* btnFeedDocument;
  QPushButton* btnStartTechTest;
  QPushButton* btnStopTechTest;
  QPushButton* btnCutCheck;
  QPushButton* btnContinuePrint;
  QPushButton* btnJournalOperation;

  void btnFeedDocumentClick();
  void btnStartTechTestClick();
  void btnStopTechTestClick();
  void btnCutCheckClick();
  void btnContinuePrintClick();
  void btnJournalOperationClick();
};

}  // namespace velmor
