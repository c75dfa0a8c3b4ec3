// The page "PDF417": a PDF417 code of a file's bytes printed by the register
// with the page's own parameters, and a cut on its own.
#pragma once

#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <string>

namespace velmor {

class TfmPDF417 : public TPage {
  Q_OBJECT

 public:
  explicit TfmPDF417(QWidget* parent = nullptr);

  // The loaded file's bytes, one character a byte.
  const std::u16string& Data() const { return FData; }

  QComboBox* cbColumnCount;
  QSpinBox* seRowCount;
  QComboBox* cbModuleWidth;
  QComboBox* cbSymbolHeight;
  QSpinBox* seErrorCorrectionLevel;
  QComboBox* cbBarcodeAlignment;
  QCheckBox* chbCutPaper;
  QLineEdit* edtStatus;
  QPushButton* btnOpenFile;
  QPushButton* btnPrintPDF417;
  QPushButton* btnCutPaper;

  void btnOpenFileClick();
  void btnPrintPDF417Click();
  void btnCutPaperClick();

 private:
  std::u16string FData;
};

}  // namespace velmor
