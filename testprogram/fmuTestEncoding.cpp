/*
 * Fills a memo from generated tables, a file or the keyboard and prints its lines through the
 * driver. The table functions only build lines, which SetLines puts into the memo, and the memo's
 * textChanged signal keeps the line count current. Printing runs inside btnPrintClick on a copy of
 * the lines, while FPrinting governs the stop button and FStop carries the stop request into the
 * run.
 */
#include "testprogram/fmuTestEncoding.h"

#include "common/Cp1251.h"
#include "common/TextFile.h"
#include "common/qt/Dialogs.h"
#include "common/qt/HandlerGuard.h"
#include "testprogram/LongRun.h"
#include "testprogram/MemoSupport.h"
#include "testprogram/PageSupport.h"

#include <QFile>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmor {

namespace {

// What a user may type or paste into the memo.
constexpr int kMemoMaxLength = 4096;

}  // namespace

QStringList LocalCodePageLines() {
  QStringList lines;
  for (int n = 0; n < 16; ++n) {
    // For n = 12 the prefix is "0xC0 " and the codes 192 to 207 follow, which Windows-1251 maps to
    // the Cyrillic capitals А to П.
    QString line = "0x" + Hex(static_cast<quint32>(n * 16), 2) + " ";
    if (n > 0)
      for (int b = n * 16; b < n * 16 + 16; ++b) line += QChar(Cp1251::ByteToChar(static_cast<uint8_t>(b)));
    lines << line;
  }
  return lines;
}

QStringList DeviceCodePageLines() {
  QStringList lines;
  for (int n = 0; n < 32; ++n) {
    QString line = "0x" + Hex(static_cast<quint32>(n * 8), 2) + " ";
    // The escapes go into the line as plain text: n = 4 gives "0x20 " and then "&#32;" to "&#39;".
    // With its line breaks the whole table takes 1617 characters, within the memo's limit of 4096.
    for (int code = n * 8; code < n * 8 + 8; ++code) line += QStringLiteral("&#%1;").arg(code);
    lines << line;
  }
  return lines;
}

QStringList ArmenianLines() {
  QStringList lines;
  // The end is exclusive: 0x60 code points in steps of 8 make 12 lines, the last one starting at
  // 0x0588.
  for (char16_t first = 0x0530; first < 0x0590; first += 8) {
    QString line = "0x" + Hex(first, 4) + ": ";
    for (char16_t ch = first; ch < first + 8; ++ch) line += QChar(ch);
    lines << line;
  }
  return lines;
}

TfmTestEncoding::TfmTestEncoding(QWidget* parent) : TPage(parent) {
  setObjectName("fmTestEncoding");
  setWindowTitle(QStringLiteral("Кодировки"));

  auto* layout = new QHBoxLayout(this);
  Memo = new QPlainTextEdit(this);
  Memo->setObjectName("Memo");
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo->setFont(FixedPitchFont(10));
  limitMemoInput(Memo, kMemoMaxLength);
  layout->addWidget(Memo, 1);

  auto* side = new QVBoxLayout;
  layout->addLayout(side);
  auto* grid = new QGridLayout;
  side->addLayout(grid);
  grid->addWidget(new QLabel(QStringLiteral("Количество строк:"), this), 0, 0);
  lblStrCount = new QLabel(QStringLiteral("0"), this);
  lblStrCount->setObjectName("lblStrCount");
  grid->addWidget(lblStrCount, 0, 1);
  seFontType = new QSpinBox(this);
  seFontType->setObjectName("seFontType");
  seFontType->setRange(1, 10);
  seFontType->setValue(1);
  auto* fontLabel = new QLabel(QStringLiteral("Шрифт:"), this);
  fontLabel->setBuddy(seFontType);
  grid->addWidget(fontLabel, 1, 0);
  grid->addWidget(seFontType, 1, 1);

  auto add = [&](const char* name, const QString& caption, const QString& hint, void (TfmTestEncoding::*handler)()) {
    QPushButton* b = NewButton(this, name, caption, handler);
    if (!hint.isEmpty()) b->setToolTip(hint);
    side->addWidget(b);
    return b;
  };
  btnPrint = add("btnPrint", QStringLiteral("Печать"), "PrintString", &TfmTestEncoding::btnPrintClick);
  btnStop = add("btnStop", QStringLiteral("Прервать"), QString(), &TfmTestEncoding::btnStopClick);
  btnOpen = add("btnOpen", QStringLiteral("Загрузить"), QStringLiteral("Открыть файл"), &TfmTestEncoding::btnOpenClick);
  btnSave =
      add("btnSave", QStringLiteral("Сохранить"), QStringLiteral("Сохранить в файл"), &TfmTestEncoding::btnSaveClick);
  edtFontCodepage = add("edtFontCodepage", QStringLiteral("Кодовая страница"), QString(),
                        &TfmTestEncoding::edtFontCodepageClick);
  edtEcrCodePage = add("edtEcrCodePage", QStringLiteral("Кодовая страница ФР"), QString(),
                       &TfmTestEncoding::edtEcrCodePageClick);
  btnArmenianText =
      add("btnArmenianText", QStringLiteral("Армянский текст"), QString(), &TfmTestEncoding::btnArmenianTextClick);
  btnFont1 = add("btnFont1", QStringLiteral("Шрифт (Font)"), QString(), &TfmTestEncoding::btnFont1Click);
  side->addStretch(1);
  btnStop->setEnabled(false);

  // setPlainText emits textChanged too, so filling the memo from code updates the count just as
  // typing does.
  connect(Memo, &QPlainTextEdit::textChanged, this, qt::Guarded(this, &TfmTestEncoding::UpdateLineCount));
}

void TfmTestEncoding::showEvent(QShowEvent* event) {
  TPage::showEvent(event);
  UpdateLineCount();
}

// The stop button depends on FPrinting alone, so this hook enables it only during a print,
// whatever state the page's other buttons have.
void TfmTestEncoding::AfterEnableButtons() { btnStop->setEnabled(FPrinting); }

void TfmTestEncoding::UpdateLineCount() { lblStrCount->setText(QString::number(memoLines(*Memo).size())); }

void TfmTestEncoding::SetLines(const QStringList& Lines) {
  // Replaces the whole text, and setPlainText also clears the undo history, so the user cannot
  // bring the earlier text back with undo.
  Memo->setPlainText(Lines.join(u'\n'));
}

void TfmTestEncoding::btnPrintClick() {
  // Locals are destroyed in reverse order, also when a driver call throws: printing clears
  // FPrinting first, then run ends, and bracket goes last, so whatever reads the flag from there
  // on finds no print under way.
  TButtonBracket bracket(*this);
  LongRun run(this, FStop);
  struct TPrinting {
    bool& Flag;
    explicit TPrinting(bool& f) : Flag(f) { Flag = true; }
    ~TPrinting() { Flag = false; }
  } printing(FPrinting);
  // The lines as they stand now: what is typed meanwhile is not printed.
  const QStringList lines = memoLines(*Memo);
  {
    const auto d = Driver();
    d->set_FontType(seFontType->value());
    d->set_UseReceiptRibbon(true);
    d->set_UseJournalRibbon(true);
    d->set_UseSlipDocument(true);
    d->set_UseSlipCheck(false);
  }
  // The bracket was opened while FPrinting was still false, so the button has to be enabled here
  // explicitly.
  btnStop->setEnabled(true);
  PrintLinesWithFont(run, lines);
}

// Only raises the flag; the print still running in btnPrintClick ends by itself between two lines.
void TfmTestEncoding::btnStopClick() { FStop = true; }

void TfmTestEncoding::btnOpenClick() {
  const QString name = qt::GetOpenFileName(this, QString(), QString(), TextFileFilter());
  if (name.isEmpty()) return;
  LoadMemoFromFile(Memo, name);
}

void TfmTestEncoding::btnSaveClick() {
  const QString name = qt::GetSaveFileName(this, QString(), QString(), TextFileFilter());
  if (!name.isEmpty()) SaveMemoToFile(Memo, name);
}

void TfmTestEncoding::edtFontCodepageClick() { SetLines(LocalCodePageLines()); }

void TfmTestEncoding::edtEcrCodePageClick() { SetLines(DeviceCodePageLines()); }

void TfmTestEncoding::btnArmenianTextClick() { SetLines(ArmenianLines()); }

void TfmTestEncoding::btnFont1Click() {
  QFontDialog dialog(Memo->font(), this);
  // Changes the look on screen only, as the printed font comes from seFontType. A cancelled dialog
  // changes nothing.
  if (qt::ExecDialog(dialog) == QDialog::Accepted) Memo->setFont(dialog.currentFont());
}

}  // namespace velmor
