// The page "Штрихкод": the driver renders a one-dimensional or simple
// two-dimensional barcode as a printed line, as graphics, or by the fixed
// EAN-13 command; a black test line and a cut may follow.
#pragma once

#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace velmor {

class TfmPrintBarcode : public TPage {
  Q_OBJECT

 public:
  explicit TfmPrintBarcode(QWidget* parent = nullptr);

  void Initialize() override;
  void UpdatePage() override {}

  QLineEdit* edtBarcode;
  QComboBox* cbBarcodeType;
  QSpinBox* seBarWidth;
  QComboBox* cbBarcodeAlignment;
  QComboBox* cbPrintBarcodeText;
  QSpinBox* seLineNumber;
  QSpinBox* seFirstLineNumber;
  QCheckBox* chbLineSwapBytes;
  QCheckBox* chbPrintMaxWidth;
  QCheckBox* chbCutPaper;
  QPushButton* btnPrintBarcodeLine;
  QPushButton* btnPrintBarcodeGraph;
  QPushButton* btnPrintBarcode;

  void btnPrintBarcodeLineClick();
  void btnPrintBarcodeGraphClick();
  void btnPrintBarcodeClick();

 private:
  // The fields both rendered forms write first; the first line only for
  // graphics.
  void SetBarcode(bool Graphics);
  void PrintMaxWidthLine();
  // Ten 80-byte black lines loaded into graphics memory and drawn.
  void PrintMaxWidthGraph();
  void CutPaper();
};

}  // namespace velmor
