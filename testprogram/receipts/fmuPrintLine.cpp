/*
 * Sends dot lines to the register in two ways. One button passes hex text as typed, with its
 * repeat count, byte swapping and chosen stations; the other builds a solid black line from a byte
 * count and checks it against the printable width first. The constructor lays out both groups, and
 * the click handlers copy the field values into driver properties before calling PrintLine. Since
 * PrintLine takes no arguments, each property has to be set before the call.
 */
#include "testprogram/receipts/fmuPrintLine.h"

#include "driver/untDriver.h"
#include "testprogram/PageSupport.h"
#include "testprogram/receipts/untDotLine.h"
#include "testprogram/receipts/untPrintTargets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <limits>
#include <stdexcept>

namespace velmor {

TfmPrintLine::TfmPrintLine(QWidget* parent) : TPage(parent) {
  setObjectName("fmPrintLine");
  setWindowTitle(Res(u"Линия"));
  auto* layout = new QVBoxLayout(this);

  auto* line = new QGroupBox(Res(u"Печать произвольной линии"), this);
  layout->addWidget(line);
  auto* grid = new QGridLayout(line);
  edtLineData = new QLineEdit(QStringLiteral("FF FF FF FF FF FF FF FF FF FF FF FF "), line);
  edtLineData->setObjectName("edtLineData");
  edtLineData->setMaxLength(4096);
  grid->addWidget(new QLabel(Res(u"Данные, Hex:"), line), 0, 0);
  grid->addWidget(edtLineData, 0, 1, 1, 3);
  seLineNumber = new QSpinBox(line);
  seLineNumber->setObjectName("seLineNumber");
  seLineNumber->setRange(1, 65535);
  seLineNumber->setValue(10);
  grid->addWidget(new QLabel(Res(u"Количество, 0..65535:"), line), 1, 0);
  grid->addWidget(seLineNumber, 1, 1);
  chbLineSwapBytes = NewPrintFlag(line, "chbLineSwapBytes", Res(u"Переворачивать байты"), false);
  grid->addWidget(chbLineSwapBytes, 1, 2, 1, 2);
  chbUseReceiptRibbon = NewPrintFlag(line, "chbUseReceiptRibbon", Res(u"Чековая лента"), true);
  chbUseJournalRibbon = NewPrintFlag(line, "chbUseJournalRibbon", Res(u"Контрольная лента"), true);
  chbUseSlipDocument = NewPrintFlag(line, "chbUseSlipDocument", Res(u"ПД"), true);
  chbDelayedPrint = NewPrintFlag(line, "chbDelayedPrint", Res(u"Отложенная печать"), false);
  chkUseSlipCheck = NewPrintFlag(line, "chkUseSlipCheck", Res(u"Слип-чек"), false);
  grid->addWidget(chbUseReceiptRibbon, 2, 0);
  grid->addWidget(chbUseJournalRibbon, 2, 1);
  grid->addWidget(chbUseSlipDocument, 2, 2);
  grid->addWidget(chbDelayedPrint, 3, 0);
  grid->addWidget(chkUseSlipCheck, 3, 1);
  // The button is created on the page because its handler is a page method; adding it to the grid
  // then makes the group box its parent widget, as Qt layouts do.
  btnPrintLine = NewButton(this, "btnPrintLine", Res(u"Печать линии"), &TfmPrintLine::btnPrintLineClick);
  grid->addWidget(btnPrintLine, 4, 0, 1, 4, Qt::AlignRight);
  grid->setColumnStretch(3, 1);

  auto* black = new QGroupBox(Res(u"Печать черной линии"), this);
  layout->addWidget(black);
  auto* bgrid = new QGridLayout(black);
  seLineCount = new QSpinBox(black);
  seLineCount->setObjectName("seLineCount");
  seLineCount->setRange(0, std::numeric_limits<int>::max());
  seLineCount->setValue(20);
  bgrid->addWidget(new QLabel(Res(u"Количество линий:"), black), 0, 0);
  bgrid->addWidget(seLineCount, 0, 1);
  seByteCount = new QSpinBox(black);
  seByteCount->setObjectName("seByteCount");
  // The range is wide open here because the true limit is known only from the driver;
  // btnBlackLineClick compares the value with the line width at the moment of printing.
  seByteCount->setRange(0, std::numeric_limits<int>::max());
  seByteCount->setValue(0);
  bgrid->addWidget(new QLabel(Res(u"Длина линии, байт:"), black), 1, 0);
  bgrid->addWidget(seByteCount, 1, 1);
  btnBlackLine = NewButton(this, "btnBlackLine", Res(u"Печать линии"), &TfmPrintLine::btnBlackLineClick);
  bgrid->addWidget(btnBlackLine, 2, 0, 1, 3, Qt::AlignRight);
  bgrid->setColumnStretch(2, 1);
  layout->addStretch(1);
}

void TfmPrintLine::btnPrintLineClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // The boxes are matched by position: the slip check comes before delayed printing, the reverse
  // of their order in the grid. Two swapped boxes would still compile.
  SetPictureTargets(*d, {chbUseReceiptRibbon, chbUseJournalRibbon, chbUseSlipDocument, chkUseSlipCheck, chbDelayedPrint});
  d->set_LineDataHex(U(edtLineData->text()));
  d->set_LineNumber(seLineNumber->value());
  d->set_LineSwapBytes(chbLineSwapBytes->isChecked());
  d->PrintLine();
}

void TfmPrintLine::btnBlackLineClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // The font is chosen before any metrics are read, the same order as in the font test.
  d->set_FontType(1);
  int width = d->MaxLineWidth();
  if (width == 0) {
    Check(d->GetFontMetrics());
    // PrintWidth is divided by 8 because one byte holds eight dots: a width of 576 dots gives 72
    // bytes. This path is taken only when MaxLineWidth gives 0.
    width = d->PrintWidth() / 8;
  }
  const int count = seByteCount->value();
  // A line exactly as wide as the limit passes; one byte more throws before the line data is built
  // or anything is printed.
  if (count > width) throw std::runtime_error(Res(u"Неверная длина линии").toStdString());
  // Each 0xFF byte is eight set dots, so the line is solid. The spin box starts at 0, so the cast
  // never meets a negative count, and 0 gives an empty string.
  d->set_LineData(DotLine::LineText(std::string(static_cast<size_t>(count), '\xFF')));
  d->set_LineNumber(seLineCount->value());
  d->PrintLine();
}

}  // namespace velmor
