/*
 * Prints a barcode that the driver renders as lines or as graphics, or one sent by the EAN-13
 * command. Each handler first copies the page's fields into driver properties, then sends its
 * print command, and ends with the optional black test line and the optional cut. The driver's
 * properties are shared by these steps, and the graphics test line overwrites some that the
 * barcode used. The barcode must therefore be sent before the closing steps run.
 */
#include "testprogram/receipts/fmuPrintBarcode.h"

#include "driver/untDriver.h"
#include "testprogram/FieldRows.h"
#include "testprogram/LongRun.h"
#include "testprogram/PageSupport.h"
#include "testprogram/receipts/untBarcodePrint.h"
#include "testprogram/receipts/untDotLine.h"
#include "testprogram/receipts/untPrintTargets.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace velmor {

namespace {

// This page pauses around its closing steps, so that the printer has
// finished the barcode first.
constexpr int kPauseMs = 100;
// Counted in bytes; at eight bits a byte, one line holds 640 bits.
constexpr int kGraphLineBytes = 80;
constexpr int kGraphLines = 10;

// The position in this table is the code sent to the driver, as SetBarcode passes the combo box
// index directly. A new type must go where its index equals its code; the number inside the text
// is only for display.
constexpr std::u16string_view kBarcodeTypes[] = {
    u"0. Code128A (только линии)", u"1. Code128B (только линии)", u"2. Code128C (только линии)",
    u"3. QR Code (только графика)", u"4. Code128 auto", u"5. Code39", u"6. Code93", u"7. ITF14", u"8. UPCA",
    u"9. UPCE", u"10. PDF417 (только графика)", u"11. AZTEC (только графика)", u"12. ITF 2 of 5 Interleaved"};

}  // namespace

TfmPrintBarcode::TfmPrintBarcode(QWidget* parent) : TPage(parent) {
  setObjectName("fmPrintBarcode");
  setWindowTitle(Res(u"Штрихкод"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  int row = 0;
  auto field = [&](std::u16string_view caption, QWidget* w) { AddFieldRow(grid, row++, Res(caption), w); };
  edtBarcode = BarcodePrint::NewBarcodeEdit(this);
  field(u"Данные штрихкода:", edtBarcode);
  cbBarcodeType = new QComboBox(this);
  cbBarcodeType->setObjectName("cbBarcodeType");
  for (std::u16string_view t : kBarcodeTypes) cbBarcodeType->addItem(Res(t));
  field(u"Тип штрихкода:", cbBarcodeType);
  // The limits here leave the width open, while the two line fields below accept 0 to 1199.
  seBarWidth = NewSpinEdit(this, "seBarWidth", kNoLowerLimit, kNoUpperLimit, 2);
  field(u"Ширина штриха, точек:", seBarWidth);
  cbBarcodeAlignment = new QComboBox(this);
  cbBarcodeAlignment->setObjectName("cbBarcodeAlignment");
  field(u"Выравнивание:", cbBarcodeAlignment);
  cbPrintBarcodeText = new QComboBox(this);
  cbPrintBarcodeText->setObjectName("cbPrintBarcodeText");
  cbPrintBarcodeText->addItems(
      {Res(u"не печатать"), Res(u"под штрихкодом"), Res(u"над штрихкодом"), Res(u"под и над штрихкодом")});
  cbPrintBarcodeText->setCurrentIndex(0);
  field(u"Печать текста:", cbPrintBarcodeText);
  seLineNumber = NewSpinEdit(this, "seLineNumber", 0, 1199, 100);
  field(u"Высота штрихкода, точек:", seLineNumber);
  seFirstLineNumber = NewSpinEdit(this, "seFirstLineNumber", 0, 1199, 1);
  field(u"Номер первой линии:", seFirstLineNumber);
  grid->setColumnStretch(1, 1);

  chbLineSwapBytes = NewPrintFlag(this, "chbLineSwapBytes", Res(u"Переворачивать байты"), false);
  chbPrintMaxWidth = NewPrintFlag(this, "chbPrintMaxWidth", Res(u"Печатать максимальную ширину"), false);
  chbCutPaper = NewPrintFlag(this, "chbCutPaper", Res(u"Выполнять отрезку"), true);
  for (QCheckBox* b : {chbLineSwapBytes, chbPrintMaxWidth, chbCutPaper}) layout->addWidget(b);

  auto* buttons = new QGridLayout;
  layout->addLayout(buttons);
  btnPrintBarcodeLine = NewButton(this, "btnPrintBarcodeLine", Res(u"Печать штрихкода линией"),
                                  &TfmPrintBarcode::btnPrintBarcodeLineClick);
  btnPrintBarcodeGraph = NewButton(this, "btnPrintBarcodeGraph", Res(u"Печать штрихкода графикой"),
                                   &TfmPrintBarcode::btnPrintBarcodeGraphClick);
  btnPrintBarcode =
      NewButton(this, "btnPrintBarcode", Res(u"Печать штрихкода (EAN13)"), &TfmPrintBarcode::btnPrintBarcodeClick);
  buttons->addWidget(btnPrintBarcodeLine, 0, 0);
  buttons->addWidget(btnPrintBarcodeGraph, 0, 1);
  buttons->addWidget(btnPrintBarcode, 1, 0);
  buttons->setColumnStretch(2, 1);
  layout->addStretch(1);
}

void TfmPrintBarcode::Initialize() {
  // Emptied first, so a repeated call doesn't add the three entries again. The constructor leaves
  // this list empty, so it has no choices until Initialize has run.
  cbBarcodeAlignment->clear();
  cbBarcodeAlignment->addItems(Res(u"По центру\nВлево\nВправо").split('\n'));
  cbBarcodeAlignment->setCurrentIndex(0);
  cbBarcodeType->setCurrentIndex(0);
}

void TfmPrintBarcode::SetBarcode(bool Graphics) {
  const auto d = Driver();
  d->set_UseReceiptRibbon(true);
  // In this step the property carries the barcode's height in dots; PrintMaxWidthGraph later uses
  // the same property as a line index.
  d->set_LineNumber(seLineNumber->value());
  if (Graphics) d->set_FirstLineNumber(seFirstLineNumber->value());
  d->set_BarCode(U(edtBarcode->text()));
  d->set_BarcodeType(cbBarcodeType->currentIndex());
  d->set_BarWidth(seBarWidth->value());
  // Sent as the plain index: 0 for centre, 1 for left, 2 for right, in the order Initialize adds
  // them.
  d->set_BarcodeAlignment(cbBarcodeAlignment->currentIndex());
  d->set_PrintBarcodeText(cbPrintBarcodeText->currentIndex());
}

void TfmPrintBarcode::PrintMaxWidthLine() {
  if (chbPrintMaxWidth->isChecked()) BarcodePrint::PrintMaxWidthLine(kPauseMs);
}

void TfmPrintBarcode::PrintMaxWidthGraph() {
  if (!chbPrintMaxWidth->isChecked()) return;
  // The wait comes before the first load, so the barcode just sent has time to finish printing.
  LongRun::Wait(kPauseMs);
  const auto d = Driver();
  // Every byte is 0xFF, so all the bits of the line are set. The data is written once, and the
  // loop changes only the line it is loaded into.
  d->set_LineData(DotLine::LineText(std::string(kGraphLineBytes, '\xFF')));
  for (int line = 1; line <= kGraphLines; ++line) {
    d->set_LineNumber(line);
    Check(d->LoadLineData());
  }
  d->set_FirstLineNumber(1);
  d->set_LastLineNumber(kGraphLines);
  Check(d->Draw());
}

void TfmPrintBarcode::CutPaper() {
  // Pauses both before and after the cut.
  if (chbCutPaper->isChecked()) BarcodePrint::FeedAndCut(kPauseMs, kPauseMs);
}

void TfmPrintBarcode::btnPrintBarcodeLineClick() {
  TButtonBracket bracket(*this);
  SetBarcode(false);
  const auto d = Driver();
  // Set only for line printing; the graphics handler doesn't write this property.
  d->set_LineSwapBytes(chbLineSwapBytes->isChecked());
  Check(d->PrintBarcodeLine());
  PrintMaxWidthLine();
  CutPaper();
}

void TfmPrintBarcode::btnPrintBarcodeGraphClick() {
  TButtonBracket bracket(*this);
  SetBarcode(true);
  Check(Driver()->PrintBarcodeGraph());
  PrintMaxWidthGraph();
  CutPaper();
}

// Writes nothing but the data: the type, width, height, alignment and text fields of the page are
// not passed on for this command.
void TfmPrintBarcode::btnPrintBarcodeClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_BarCode(U(edtBarcode->text()));
  Check(d->PrintBarCode());
  PrintMaxWidthLine();
  CutPaper();
}

}  // namespace velmor
