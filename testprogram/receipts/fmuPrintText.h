// The page "Текст": a string printed plainly, wide, in a chosen font or
// wrapped, to the chosen stations; the memo's lines printed one by one until
// stopped; the memo loaded from and saved to a text file; the non-fiscal
// document opened and closed.
#pragma once

#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace velmor {

class TfmPrintText : public TPage {
  Q_OBJECT

 public:
  explicit TfmPrintText(QWidget* parent = nullptr);

  QLineEdit* edtStringForPrinting;
  QSpinBox* seFontType;
  QCheckBox* chbUseReceiptRibbon;
  QCheckBox* chbUseJournalRibbon;
  QCheckBox* chbUseSlipDocument;
  QCheckBox* chbCarryStrings;
  QCheckBox* chbDelayedPrint;
  QCheckBox* chkUseSlipCheck;
  QPlainTextEdit* Memo;
  QLabel* lblStrCount;
  QPushButton* btnPrintString;
  QPushButton* btnPrintWideString;
  QPushButton* btnPrintStringWithFont;
  QPushButton* btnPrintStringWithWrap;
  QPushButton* btnPrint;
  QPushButton* btnStop;
  QPushButton* btnOpen;
  QPushButton* btnSave;
  QPushButton* btnOpenNonFiscalDocument;
  QPushButton* btnCloseNonFiscalDocument;

  void UpdatePage() override;

  void btnPrintStringClick();
  void btnPrintWideStringClick();
  void btnPrintStringWithFontClick();
  void btnPrintStringWithWrapClick();
  void btnPrintClick();
  void btnStopClick();
  void btnOpenClick();
  void btnSaveClick();
  void btnOpenNonFiscalDocumentClick();
  void btnCloseNonFiscalDocumentClick();

 protected:
  void AfterEnableButtons() override;

 private:
  // The five flags every button writes, and UseSlipCheck after them.
  void SetFlags(bool WithSlipCheck);
  void UpdateCount();

  bool FStop = false;
};

}  // namespace velmor
