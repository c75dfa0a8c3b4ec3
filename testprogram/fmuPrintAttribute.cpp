/*
 * Sends attribute numbers and values to the driver, either the one pair entered on the page or a
 * blank value for each number in turn. Both handlers set the number and the value first and call
 * PrintAttribute last, since that call takes its input from the driver's properties. Neither
 * handler examines the result.
 */
#include "testprogram/fmuPrintAttribute.h"

#include "testprogram/LongRun.h"
#include "testprogram/MemoSupport.h"
#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <limits>

namespace velmor {

namespace {

constexpr int kMaxAttributeLength = 4096;
// Numbers run from 0 to 255, so the loop below ends before 256.
constexpr int kAttributeCount = 256;

}  // namespace

TfmPrintAttribute::TfmPrintAttribute(QWidget* parent) : TPage(parent) {
  setObjectName("fmPrintAttribute");
  setWindowTitle(Res(u"Реквизиты"));
  auto* grid = new QGridLayout(this);
  seAttributeNumber = new QSpinBox(this);
  seAttributeNumber->setObjectName("seAttributeNumber");
  // The range in the caption is not enforced: the full int range is accepted, so 300 or -1 reaches
  // the driver as entered.
  seAttributeNumber->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  seAttributeNumber->setValue(1);
  auto* numberLabel = new QLabel(Res(u"Номер реквизита, 0..255:"), this);
  numberLabel->setBuddy(seAttributeNumber);
  grid->addWidget(numberLabel, 0, 0);
  grid->addWidget(seAttributeNumber, 0, 1, Qt::AlignLeft);
  memAttribute = new QPlainTextEdit(this);
  memAttribute->setObjectName("memAttribute");
  memAttribute->setPlainText("test1");
  // Applied after the initial text is set; the limit is counted for the memo's input, not again
  // when the value is sent.
  limitMemoInput(memAttribute, kMaxAttributeLength);
  auto* valueLabel = new QLabel(Res(u"Значение реквизита:"), this);
  valueLabel->setBuddy(memAttribute);
  grid->addWidget(valueLabel, 1, 0, Qt::AlignTop);
  grid->addWidget(memAttribute, 1, 1);
  auto* buttons = new QHBoxLayout;
  btnPrintAttribute =
      NewButton(this, "btnPrintAttribute", Res(u"Печать реквизита"), &TfmPrintAttribute::btnPrintAttributeClick);
  btnPrintAttribute->setToolTip("PrintAttribute");
  btnPrintAttributes =
      NewButton(this, "btnPrintAttributes", Res(u"Печать реквизитов"), &TfmPrintAttribute::btnPrintAttributesClick);
  buttons->addWidget(btnPrintAttribute);
  buttons->addWidget(btnPrintAttributes);
  buttons->addStretch(1);
  grid->addLayout(buttons, 2, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);
}

void TfmPrintAttribute::btnPrintAttributeClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_AttributeNumber(seAttributeNumber->value());
  d->set_AttributeValue(U(memoText(*memAttribute)));
  d->PrintAttribute();
}

void TfmPrintAttribute::btnPrintAttributesClick() {
  TButtonBracket bracket(*this);
  // Holds the page's stop flag for the whole loop; step() is asked after each attribute, and a
  // true answer ends the loop early. At least attribute 0 is therefore sent.
  LongRun run(this, FStopFlag);
  // Every attribute once; the results are not looked at, the main window
  // shows the last one.
  for (int n = 0; n < kAttributeCount; ++n) {
    const auto d = Driver();
    d->set_AttributeNumber(n);
    // A single space, not an empty string, and not the text in the memo.
    d->set_AttributeValue(u" ");
    d->PrintAttribute();
    if (run.step()) break;
  }
}

}  // namespace velmor
