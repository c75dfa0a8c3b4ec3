// The page "Клише": the document title with its running number, the cliché,
// the trailer and the document's end.
#pragma once

#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace velmor {

class TfmPrintHeader : public TPage {
  Q_OBJECT

 public:
  explicit TfmPrintHeader(QWidget* parent = nullptr);

  QLineEdit* edtDocumentName;
  QSpinBox* seDocumentNumber;
  QLineEdit* edtOpenDocumentNumber;
  QCheckBox* chkFinishDocumentMode;
  QPushButton* btnPrintDocumentTitle;
  QPushButton* btnPrintDocumentTitle2;
  QPushButton* btnPrintCliche;
  QPushButton* btnPrintTrailer;
  QPushButton* btnFinishDocument;

  void btnPrintDocumentTitleClick();
  void btnPrintDocumentTitle2Click();
  void btnPrintClicheClick();
  void btnPrintTrailerClick();
  void btnFinishDocumentClick();
};

}  // namespace velmor
