// The page "2D штрихкод": PDF417, DataMatrix, Aztec, QR and the EGAIS
// variant rendered by the register, either from a text in one call or from
// a file whose bytes are first uploaded into the register's barcode buffer
// in numbered 64-byte blocks and then printed by reference.
#pragma once

#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <string>

namespace velmor {

class Tfm2DBarcode : public TPage {
  Q_OBJECT

 public:
  explicit Tfm2DBarcode(QWidget* parent = nullptr);

  // The loaded file's bytes, one character a byte.
  const std::u16string& Data() const { return FData; }

  QComboBox* cbBarcodeType;
  QSpinBox* seBarcodeDataLength;
  QSpinBox* seStartBlockNumber;
  QSpinBox* seBarcodeParameter[5];
  QLabel* lblBarcodeParameter[5];
  QComboBox* cbBarcodeAlignment;
  QCheckBox* chkDelayedPrint;
  QCheckBox* chbCutPaper;
  QLineEdit* edtStatus;
  QLineEdit* edtBarcode;
  QPushButton* btnOpenFile;
  QPushButton* btnLoadBlockData;
  QPushButton* btnPrint2DBarcode;
  QPushButton* btnLoadAndPrint;

  void btnOpenFileClick();
  void btnLoadBlockDataClick();
  void btnPrint2DBarcodeClick();
  void btnLoadAndPrintClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The five parameter captions of the selected type.
  void UpdateParameterCaptions();
  void SetBarcodeParams();
  void CutPaper();

  std::u16string FData;
  bool FStop = false;
};

}  // namespace velmor
