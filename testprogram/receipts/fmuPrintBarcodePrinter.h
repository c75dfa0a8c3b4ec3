// The page "Штрихкод 2": the printer's own firmware renders the barcode; a
// sample of every type the page knows can be printed one after the other.
#pragma once

#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <cstdint>
#include <span>
#include <string_view>

namespace velmor {

// A printed sample: its caption, its data and the printer's type code.
struct TBarcodeParams {
  std::u16string_view Text;
  std::u16string_view Barcode;
  int32_t BarcodeType;
};

// A row of the type list: the printer's code and the list text.
struct TPrinterBarcodeType {
  int32_t Code;
  std::u16string_view Text;
};

class TfmPrintBarcodePrinter : public TPage {
  Q_OBJECT

 public:
  explicit TfmPrintBarcodePrinter(QWidget* parent = nullptr);

  void Initialize() override;

  // The type list's rows and the samples of "Печатать все штрих-коды".
  static std::span<const TPrinterBarcodeType> BarcodeTypes();
  static std::span<const TBarcodeParams> Samples();

  QLineEdit* edtBarcode;
  QComboBox* cbBarcodeType;
  QSpinBox* seBarWidth;
  QSpinBox* seLineNumber;
  QSpinBox* seFontType;
  QSpinBox* seHRIPosition;
  QCheckBox* chbCutPaper;
  QCheckBox* chbPrintMaxWidth;
  QPushButton* btnPrintBarcodeUsingPrinter;
  QPushButton* btnPrintAllBarcodes;

  void btnPrintBarcodeUsingPrinterClick();
  void btnPrintAllBarcodesClick();

 private:
  void SetBarcodeFormat();
  void PrintBarcode(const TBarcodeParams& Params);
  void CutPaper();
  void PrintMaxWidthLine();

  bool FStop = false;
};

}  // namespace velmor
