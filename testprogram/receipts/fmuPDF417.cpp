/*
 * Prints the bytes of a chosen file as a PDF417 symbol through the driver's two-dimensional
 * barcode command. Opening a file fills FData and updates the status field. Printing then converts
 * those bytes to hex text, copies the page's settings into the driver's numbered parameters and
 * sends one command. The file is not read again at that point, so what gets printed is what the
 * last opening left in FData. A cut can follow the print or be run from its own button.
 */
#include "testprogram/receipts/fmuPDF417.h"

#include "driver/untDriver.h"
#include "testprogram/FieldRows.h"
#include "testprogram/PageSupport.h"
#include "testprogram/receipts/untBarcodePrint.h"
#include "testprogram/receipts/untPrintTargets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace velmor {

namespace {

constexpr int kMaxColumns = 30;
// The module width and the symbol height run from 2 dots.
constexpr int kFirstSize = 2;
// These bounds also set the list's index-to-value rule: the entry at index i stands for i +
// kFirstSize, which btnPrintPDF417Click relies on.
constexpr int kLastSize = 8;

QComboBox* NewSizeList(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  for (int i = kFirstSize; i <= kLastSize; ++i) box->addItem(QString::number(i));
  // Index 1 preselects the value 3, as the list starts at 2.
  box->setCurrentIndex(1);
  return box;
}


}  // namespace

TfmPDF417::TfmPDF417(QWidget* parent) : TPage(parent) {
  setObjectName("fmPDF417");
  setWindowTitle(Res(u"PDF417"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Res(u"Печать штрих-кода PDF417 на принтере"), this));

  auto* fileRow = new QHBoxLayout;
  layout->addLayout(fileRow);
  edtStatus = new QLineEdit(Res(u"Файл не открыт"), this);
  edtStatus->setObjectName("edtStatus");
  edtStatus->setReadOnly(true);
  btnOpenFile = NewButton(this, "btnOpenFile", Res(u"Открыть файл"), &TfmPDF417::btnOpenFileClick);
  fileRow->addWidget(edtStatus, 1);
  fileRow->addWidget(btnOpenFile);

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  int row = 0;
  auto field = [&](std::u16string_view caption, QWidget* w) { AddFieldRow(grid, row++, Res(caption), w); };
  cbColumnCount = new QComboBox(this);
  cbColumnCount->setObjectName("cbColumnCount");
  // Automatic choice takes index 0, so each later index equals its column count and the index can
  // be sent to the driver unchanged.
  cbColumnCount->addItem(Res(u"0, autoselect"));
  for (int i = 1; i <= kMaxColumns; ++i) cbColumnCount->addItem(QString::number(i));
  cbColumnCount->setCurrentIndex(0);
  field(u"Количество колонок, 0..30:", cbColumnCount);
  seRowCount = NewSpinEdit(this, "seRowCount", 0, 255, 0);
  field(u"Количество рядов, 0, 3..90:", seRowCount);
  cbModuleWidth = NewSizeList(this, "cbModuleWidth");
  field(u"Ширина модуля, 2..8:", cbModuleWidth);
  cbSymbolHeight = NewSizeList(this, "cbSymbolHeight");
  field(u"Высота символа, 2..8:", cbSymbolHeight);
  seErrorCorrectionLevel = NewSpinEdit(this, "seErrorCorrectionLevel", 0, 255, 0);
  field(u"Уровень коррекции ошибок:", seErrorCorrectionLevel);
  cbBarcodeAlignment = new QComboBox(this);
  cbBarcodeAlignment->setObjectName("cbBarcodeAlignment");
  cbBarcodeAlignment->addItems({Res(u"по центру"), Res(u"влево"), Res(u"вправо")});
  cbBarcodeAlignment->setCurrentIndex(0);
  field(u"Выравнивание:", cbBarcodeAlignment);
  // The spare width goes to column 2, so columns 0 and 1 are not stretched with the window.
  grid->setColumnStretch(2, 1);
  chbCutPaper = NewPrintFlag(this, "chbCutPaper", Res(u"Выполнять отрезку"), true);
  layout->addWidget(chbCutPaper);

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  btnPrintPDF417 = NewButton(this, "btnPrintPDF417", Res(u"Напечатать"), &TfmPDF417::btnPrintPDF417Click);
  btnCutPaper = NewButton(this, "btnCutPaper", Res(u"Выполнить отрезку"), &TfmPDF417::btnCutPaperClick);
  buttons->addWidget(btnPrintPDF417);
  buttons->addWidget(btnCutPaper);
  buttons->addStretch(1);
  layout->addStretch(1);
}

void TfmPDF417::btnOpenFileClick() { BarcodePrint::OpenDataFile(this, FData, edtStatus); }

void TfmPDF417::btnPrintPDF417Click() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_BarcodeType(0);
  // All the properties have to be written before LoadAndPrint2DBarcode, which takes no arguments
  // of its own.
  d->set_BlockDataHex(BarcodePrint::HexWithBlanks(FData));
  // A combo box without a selection reports -1; the clamp turns that into 0, the automatic choice.
  d->set_BarcodeParameter1(std::max(0, cbColumnCount->currentIndex()));
  d->set_BarcodeParameter2(seRowCount->value());
  // Turns the index back into dots: index 1 gives 1 + 2 = 3. Without a selection the clamp gives
  // the smallest size, 2. The symbol height below works the same way.
  d->set_BarcodeParameter3(std::max(0, cbModuleWidth->currentIndex()) + kFirstSize);
  d->set_BarcodeParameter4(std::max(0, cbSymbolHeight->currentIndex()) + kFirstSize);
  d->set_BarcodeParameter5(seErrorCorrectionLevel->value());
  d->set_BarcodeAlignment(cbBarcodeAlignment->currentIndex());
  Check(d->LoadAndPrint2DBarcode());
  if (chbCutPaper->isChecked()) BarcodePrint::FeedAndCut(0, 0);
}

void TfmPDF417::btnCutPaperClick() {
  TButtonBracket bracket(*this);
  BarcodePrint::FeedAndCut(0, 0);
}

}  // namespace velmor
