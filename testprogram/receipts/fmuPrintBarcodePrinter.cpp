/*
 * Prints barcodes with the printer's own barcode command, either one from the page's fields or a
 * series of built-in samples. SetBarcodeFormat writes the height, bar width and HRI settings that
 * both ways share, and the type and data are added for each barcode before its command. The sample
 * run writes the format once and then only changes type and data, pausing between samples so the
 * window stays responsive and the run can be stopped. Both ways end with the optional cut and the
 * optional test line, in that order.
 */
#include "testprogram/receipts/fmuPrintBarcodePrinter.h"

#include "driver/untDriver.h"
#include "testprogram/FieldRows.h"
#include "testprogram/LongRun.h"
#include "testprogram/PageSupport.h"
#include "testprogram/receipts/untBarcodePrint.h"
#include "testprogram/receipts/untPrintTargets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmor {

namespace {

// The pause after the cut, so that the printer has finished it.
constexpr int kPauseMs = 100;

// The codes have gaps, so a position is not a code: PDF417 stands at index 9 with code 10, and
// CODE32 at index 17 with code 20. Initialize therefore stores the code with each entry.
constexpr TPrinterBarcodeType kBarcodeTypes[] = {
    {0, u"UPC-A"},        {1, u"UPC-E"},         {2, u"EAN13 (JAN)"},
    {3, u"EAN8 (JAN)"},   {4, u"CODE39"},        {5, u"ITF"},
    {6, u"CODABAR"},      {7, u"CODE93"},        {8, u"CODE128"},
    {10, u"PDF417"},      {11, u"GS1 Omnidirectional"}, {12, u"GS1 Truncated"},
    {13, u"GS1 Limited"}, {14, u"GS1 Expanded"}, {15, u"GS1 Stacked"},
    {16, u"GS1 Stacked Omnidirectional"},        {17, u"GS1 Expanded Stacked"},
    {20, u"CODE32"}};

// Caption, data and type code of each sample; the codes must match those in the table above. The
// data is shaped to its type: EAN13 and EAN8 have 12 and 7 digits, leaving out the check digit,
// ITF has an even number of digits, and CODABAR carries its start and stop letters A and D.
constexpr TBarcodeParams kSamples[] = {
    {u"UPC-A: ", u"123456789012", 0},
    {u"UPC-E: ", u"123456789012", 1},
    {u"EAN13: ", u"123456789012", 2},
    {u"EAN8: ", u"1234567", 3},
    {u"CODE39: ", u"123456789012", 4},
    {u"ITF25: ", u"123456789012", 5},
    {u"CODABAR: ", u"A123456789012D", 6},
    {u"CODE93: ", u"123456789012", 7},
    {u"CODE128: ", u"123456789012", 8},
    {u"PDF417: ", u"123456789012", 10},
    {u"GS1 DataBar Omnidirectional: ", u"1234567890123", 11},
    {u"GS1 DataBar Truncated: ", u"1234567890123", 12},
    {u"GS1 DataBar Limited: ", u"1234567890123", 13},
    {u"GS1 DataBar Expanded: ", u"123456789012", 14},
    {u"GS1 DataBar Stacked: ", u"1234567890123", 15},
    {u"GS1 DataBar Stacked Omnidirectional: ", u"1234567890123", 16},
    {u"GS1 DataBar Expanded Stacked: ", u"123456789012", 17}};

constexpr std::u16string_view kSeparator = u"-----------------------------------";

}  // namespace

std::span<const TPrinterBarcodeType> TfmPrintBarcodePrinter::BarcodeTypes() { return kBarcodeTypes; }
// The span refers to the static table, so it stays valid without a page object.
std::span<const TBarcodeParams> TfmPrintBarcodePrinter::Samples() { return kSamples; }

TfmPrintBarcodePrinter::TfmPrintBarcodePrinter(QWidget* parent) : TPage(parent) {
  setObjectName("fmPrintBarcodePrinter");
  setWindowTitle(Res(u"Штрихкод 2"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  int row = 0;
  auto field = [&](std::u16string_view caption, QWidget* w) { AddFieldRow(grid, row++, Res(caption), w); };
  edtBarcode = BarcodePrint::NewBarcodeEdit(this);
  field(u"Данные штрихкода:", edtBarcode);
  cbBarcodeType = new QComboBox(this);
  cbBarcodeType->setObjectName("cbBarcodeType");
  field(u"Тип штрихкода:", cbBarcodeType);
  seBarWidth = NewSpinEdit(this, "seBarWidth", kNoLowerLimit, kNoUpperLimit, 2);
  field(u"Ширина штриха, точек:", seBarWidth);
  seLineNumber = NewSpinEdit(this, "seLineNumber", 0, 1199, 100);
  field(u"Высота штрихкода, точек:", seLineNumber);
  seFontType = NewSpinEdit(this, "seFontType", kNoLowerLimit, kNoUpperLimit, 0);
  field(u"Шрифт HRI", seFontType);
  seHRIPosition = NewSpinEdit(this, "seHRIPosition", kNoLowerLimit, kNoUpperLimit, 0);
  field(u"Позиция HRI:", seHRIPosition);
  grid->setColumnStretch(1, 1);

  chbCutPaper = NewPrintFlag(this, "chbCutPaper", Res(u"Выполнять отрезку"), true);
  chbPrintMaxWidth = NewPrintFlag(this, "chbPrintMaxWidth", Res(u"Печатать максимальную ширину"), true);
  layout->addWidget(chbCutPaper);
  layout->addWidget(chbPrintMaxWidth);

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  btnPrintBarcodeUsingPrinter = NewButton(this, "btnPrintBarcodeUsingPrinter", Res(u"Печать штрихкода средствами принтера"),
                                          &TfmPrintBarcodePrinter::btnPrintBarcodeUsingPrinterClick);
  btnPrintAllBarcodes = NewButton(this, "btnPrintAllBarcodes", Res(u"Печатать все штрих-коды"),
                                  &TfmPrintBarcodePrinter::btnPrintAllBarcodesClick);
  buttons->addWidget(btnPrintBarcodeUsingPrinter);
  buttons->addWidget(btnPrintAllBarcodes);
  buttons->addStretch(1);
  layout->addStretch(1);
}

void TfmPrintBarcodePrinter::Initialize() {
  cbBarcodeType->clear();
  // The code travels as the entry's data, which the print handler reads back, so the order of the
  // entries can change freely.
  for (const TPrinterBarcodeType& t : kBarcodeTypes) cbBarcodeType->addItem(Q(t.Text), t.Code);
  cbBarcodeType->setCurrentIndex(0);
}

// Must run before any print on this page, as PrintBarcode doesn't write these four properties
// itself.
void TfmPrintBarcodePrinter::SetBarcodeFormat() {
  const auto d = Driver();
  d->set_LineNumber(seLineNumber->value());
  d->set_BarWidth(seBarWidth->value());
  d->set_HRIPosition(seHRIPosition->value());
  d->set_FontType(seFontType->value());
}

void TfmPrintBarcodePrinter::CutPaper() {
  // No pause before the cut, only the one after it.
  if (chbCutPaper->isChecked()) BarcodePrint::FeedAndCut(0, kPauseMs);
}

void TfmPrintBarcodePrinter::PrintMaxWidthLine() {
  if (chbPrintMaxWidth->isChecked()) BarcodePrint::PrintMaxWidthLine(0);
}

void TfmPrintBarcodePrinter::btnPrintBarcodeUsingPrinterClick() {
  TButtonBracket bracket(*this);
  SetBarcodeFormat();
  const auto d = Driver();
  // The stored code is sent, not the index. If nothing is selected, as before Initialize has
  // filled the list, the type falls back to 0, which is UPC-A.
  d->set_BarcodeType(cbBarcodeType->currentIndex() >= 0 ? cbBarcodeType->currentData().toInt() : 0);
  d->set_BarCode(U(edtBarcode->text()));
  Check(d->PrintBarcodeUsingPrinter());
  // The cut precedes the test line, so with both boxes ticked the line is printed on the paper
  // after the cut.
  CutPaper();
  PrintMaxWidthLine();
}

// Prints a separator and the caption first, so that each symbol on the strip can be matched to its
// type.
void TfmPrintBarcodePrinter::PrintBarcode(const TBarcodeParams& Params) {
  const auto d = Driver();
  d->set_StringForPrinting(kSeparator);
  Check(d->PrintString());
  d->set_StringForPrinting(Params.Text);
  Check(d->PrintString());
  d->set_BarcodeType(Params.BarcodeType);
  d->set_BarCode(Params.Barcode);
  Check(d->PrintBarcodeUsingPrinter());
}

void TfmPrintBarcodePrinter::btnPrintAllBarcodesClick() {
  TButtonBracket bracket(*this);
  LongRun run(this, FStop);
  // Once is enough for the whole run, so every sample gets the height, width and HRI settings the
  // page had at the start.
  SetBarcodeFormat();
  for (const TBarcodeParams& sample : kSamples) {
    // The window paints and may be closed between the samples.
    if (run.step()) return;
    PrintBarcode(sample);
  }
  CutPaper();
  PrintMaxWidthLine();
}

}  // namespace velmor
