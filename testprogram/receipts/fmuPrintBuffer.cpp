/*
 * Builds a page that shows what the print buffer holds, fetching it through the driver object. Its
 * handlers follow one pattern: open a button bracket, set the driver's input properties, call a
 * driver method, then copy the result properties into the memo. Reading the whole buffer is a loop
 * of single-line reads, and it ends early when the LongRun reports that it should stop. The stop
 * button takes part only through FStopFlag, which is handed to that LongRun.
 */
#include "testprogram/receipts/fmuPrintBuffer.h"

#include "driver/untDriver.h"
#include "testprogram/LongRun.h"
#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmor {

TfmPrintBuffer::TfmPrintBuffer(QWidget* parent) : TPage(parent), Memo(CreateReportMemo(this)) {
  setObjectName("fmPrintBuffer");
  setWindowTitle(Res(u"Буфер"));
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QGridLayout;
  layout->addLayout(fields);
  seLineNumber = new QSpinBox(this);
  seLineNumber->setObjectName("seLineNumber");
  seLineNumber->setRange(0, 65535);
  seLineNumber->setValue(0);
  fields->addWidget(new QLabel(Res(u"Номер строки:"), this), 0, 0);
  fields->addWidget(seLineNumber, 0, 1);
  cbPrintBufferFormat = new QComboBox(this);
  cbPrintBufferFormat->setObjectName("cbPrintBufferFormat");
  // The index goes to the driver unchanged as PrintBufferFormat, so the order of the items is part
  // of the contract: the first sends 0, the last sends 2.
  cbPrintBufferFormat->addItems({Res(u"Без изменений"), Res(u"Только текст"), Res(u"Все символы")});
  cbPrintBufferFormat->setCurrentIndex(2);
  fields->addWidget(new QLabel(Res(u"Формат строки:"), this), 1, 0);
  fields->addWidget(cbPrintBufferFormat, 1, 1);
  fields->setColumnStretch(2, 1);
  layout->addWidget(Memo, 1);
  auto* buttons = new QGridLayout;
  layout->addLayout(buttons);
  int n = 0;
  // Fills two columns from left to right: the fifth button has n = 4 and lands in row 2, column 0.
  auto add = [&](const char* name, std::u16string_view caption, void (TfmPrintBuffer::*handler)()) {
    QPushButton* b = NewButton(this, name, Res(caption), handler);
    buttons->addWidget(b, n / 2, n % 2);
    ++n;
    return b;
  };
  btnClearPrintBuffer = add("btnClearPrintBuffer", u"Очистить буфер печати", &TfmPrintBuffer::btnClearPrintBufferClick);
  btnReadPrintBufferLineNumber = add("btnReadPrintBufferLineNumber", u"Получить количество строк",
                                     &TfmPrintBuffer::btnReadPrintBufferLineNumberClick);
  btnReadPrintBufferLine =
      add("btnReadPrintBufferLine", u"Получить строку по номеру", &TfmPrintBuffer::btnReadPrintBufferLineClick);
  btnReadPrintBuffer = add("btnReadPrintBuffer", u"Получить весь буфер", &TfmPrintBuffer::btnReadPrintBufferClick);
  btnStop = add("btnStop", u"Прервать", &TfmPrintBuffer::btnStopClick);
  btnStop->setEnabled(false);
  btnClear = add("btnClear", u"Очистить", &TfmPrintBuffer::btnClearClick);
}

// The stop button has a use only during the full read, so it is switched off again here after the
// other buttons' state has been restored.
void TfmPrintBuffer::AfterEnableButtons() { btnStop->setEnabled(false); }

void TfmPrintBuffer::btnClearPrintBufferClick() {
  TButtonBracket bracket(*this);
  Check(Driver()->ClearPrintBuffer());
}

void TfmPrintBuffer::btnReadPrintBufferLineNumberClick() {
  TButtonBracket bracket(*this);
  Memo->clear();
  const auto d = Driver();
  Check(d->ReadPrintBufferLineNumber());
  // One call fills both counts. LineNumber is a result here, while the line reads use the same
  // property as input, so it must be read before anything sets it.
  Memo->appendPlainText(QString("%1 : %2").arg(Res(u"Количество строк в буфере печати")).arg(d->PrintBufferLineNumber()));
  Memo->appendPlainText(QString("%1 : %2").arg(Res(u"Количество напечатаных строк")).arg(d->LineNumber()));
}

void TfmPrintBuffer::btnReadPrintBufferLineClick() {
  TButtonBracket bracket(*this);
  Memo->clear();
  const auto d = Driver();
  d->set_LineNumber(seLineNumber->value());
  d->set_PrintBufferFormat(cbPrintBufferFormat->currentIndex());
  Check(d->ReadPrintBufferLine());
  Memo->appendPlainText(Q(d->StringForPrinting()));
}

void TfmPrintBuffer::btnReadPrintBufferClick() {
  TButtonBracket bracket(*this);
  LongRun run(this, FStopFlag);
  // Comes after the bracket is opened, so that this line has the last word on the stop button's
  // state while the loop runs.
  btnStop->setEnabled(true);
  Memo->clear();
  auto d = Driver();
  d->set_PrintBufferFormat(cbPrintBufferFormat->currentIndex());
  Check(d->ReadPrintBufferLineNumber());
  const int count = d->PrintBufferLineNumber();
  for (int i = 0; i < count; ++i) {
    d = Driver();
    d->set_LineNumber(i);
    Check(d->ReadPrintBufferLine());
    Memo->appendPlainText(QString("%1: %2").arg(i, 3, 10, QChar('0')).arg(Q(d->StringForPrinting())));
    // Polled after the line has been appended, so a stop keeps the line just read.
    if (run.step()) break;
  }
}

void TfmPrintBuffer::btnStopClick() { FStopFlag = true; }

void TfmPrintBuffer::btnClearClick() { Memo->clear(); }

}  // namespace velmor
