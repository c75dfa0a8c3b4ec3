/*
 * Prints text in several forms: a single line through four driver calls, or the contents of a memo
 * line by line in a chosen font. The handlers first send the ticked flags through SetFlags, then
 * the text and, where it applies, the font, and only then call the print method, which reads them
 * from the driver. Memo printing is a long run that FStop can interrupt; btnStop is enabled just
 * for its duration. The memo can also be loaded from a file or saved to one, and its line count
 * follows the text.
 */
#include "testprogram/receipts/fmuPrintText.h"

#include "common/qt/Dialogs.h"
#include "driver/untDriver.h"
#include "testprogram/LongRun.h"
#include "testprogram/MemoSupport.h"
#include "testprogram/PageSupport.h"
#include "testprogram/receipts/untPrintTargets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmor {

namespace {

// One limit serves both the single line and the memo.
constexpr int kMaxText = 4096;

// The memo's sample text.
constexpr const char16_t* kSampleVerse[] = {
    u"Бежит по ленте строчка за строкой,",
    u"Печатает машина день и ночь,",
    u"И кассир, усталый и простой,",
    u"Не может ей ничем уже помочь.",
    u"Шумит принтер, тихо гаснет свет,",
    u"Рулон бумаги тает на глазах,",
    u"А в чеке сумма, дата и ответ",
    u"На все вопросы в цифрах и словах.",
    u"Отрезал нож последнюю черту,",
    u"Закрыта смена, сосчитан итог,",
    u"И лента, обретая пустоту,",
    u"Ложится в ящик, свёрнута в клубок.",
    u"Настанет утро, снова за дела:",
    u"Строка, строка, и лента вновь бела.",
};

}  // namespace

TfmPrintText::TfmPrintText(QWidget* parent) : TPage(parent) {
  setObjectName("fmPrintText");
  setWindowTitle(Res(u"Текст"));
  auto* layout = new QVBoxLayout(this);

  auto* strings = new QGroupBox(Res(u"Печать строк"), this);
  layout->addWidget(strings);
  auto* grid = new QGridLayout(strings);
  edtStringForPrinting = new QLineEdit(Res(u"Строка для печати"), strings);
  edtStringForPrinting->setObjectName("edtStringForPrinting");
  edtStringForPrinting->setMaxLength(kMaxText);
  edtStringForPrinting->setFont(FixedPitchFont(10));
  grid->addWidget(new QLabel(Res(u"Строка:"), strings), 0, 0);
  grid->addWidget(edtStringForPrinting, 0, 1, 1, 3);
  seFontType = new QSpinBox(strings);
  seFontType->setObjectName("seFontType");
  // Both the button for a line in a font and the memo printing use this value; plain, wide and
  // wrapped lines do not send it.
  seFontType->setRange(1, 9);
  seFontType->setValue(1);
  grid->addWidget(new QLabel(Res(u"Шрифт:"), strings), 1, 0);
  grid->addWidget(seFontType, 1, 1, Qt::AlignLeft);
  chbUseReceiptRibbon = NewPrintFlag(strings, "chbUseReceiptRibbon", Res(u"Чековая лента"), true);
  chbUseJournalRibbon = NewPrintFlag(strings, "chbUseJournalRibbon", Res(u"Контрольная лента"), true);
  chbUseSlipDocument = NewPrintFlag(strings, "chbUseSlipDocument", Res(u"ПД"), true);
  chbCarryStrings = NewPrintFlag(strings, "chbCarryStrings", Res(u"Переносить строки"), false);
  chbDelayedPrint = NewPrintFlag(strings, "chbDelayedPrint", Res(u"Отложенная печать"), false);
  chkUseSlipCheck = NewPrintFlag(strings, "chkUseSlipCheck", Res(u"Слип-чек"), false);
  int n = 0;
  // Six boxes go three to a row from row 2 on: the fifth, n = 4, lands in row 3, column 1. They
  // fill rows 2 and 3, and a seventh would fall into row 4, where the buttons are.
  for (QCheckBox* b : {chbUseReceiptRibbon, chbUseJournalRibbon, chbUseSlipDocument, chbCarryStrings, chbDelayedPrint,
                       chkUseSlipCheck}) {
    grid->addWidget(b, 2 + n / 3, n % 3);
    ++n;
  }
  auto* stringButtons = new QGridLayout;
  grid->addLayout(stringButtons, 4, 0, 1, 4);
  btnPrintString = NewButton(this, "btnPrintString", Res(u"Печать строки"), &TfmPrintText::btnPrintStringClick);
  btnPrintWideString =
      NewButton(this, "btnPrintWideString", Res(u"Жирная строка"), &TfmPrintText::btnPrintWideStringClick);
  btnPrintStringWithFont =
      NewButton(this, "btnPrintStringWithFont", Res(u"Строка шрифтом"), &TfmPrintText::btnPrintStringWithFontClick);
  btnPrintStringWithWrap = NewButton(this, "btnPrintStringWithWrap", Res(u"Печать строки c переносом"),
                                     &TfmPrintText::btnPrintStringWithWrapClick);
  stringButtons->addWidget(btnPrintString, 0, 0);
  stringButtons->addWidget(btnPrintWideString, 0, 1);
  stringButtons->addWidget(btnPrintStringWithFont, 1, 0);
  stringButtons->addWidget(btnPrintStringWithWrap, 1, 1);
  grid->setColumnStretch(3, 1);

  auto* text = new QGroupBox(Res(u"Печать текста"), this);
  layout->addWidget(text, 1);
  auto* textLayout = new QHBoxLayout(text);
  Memo = new QPlainTextEdit(text);
  Memo->setObjectName("Memo");
  Memo->setFont(FixedPitchFont(10));
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QStringList verse;
  for (const char16_t* line : kSampleVerse) verse << Q(line);
  // The break is put between the lines and not after the last, so the fourteen lines do not end in
  // an empty one.
  Memo->setPlainText(verse.join('\n'));
  limitMemoInput(Memo, kMaxText);
  textLayout->addWidget(Memo, 1);
  auto* side = new QVBoxLayout;
  textLayout->addLayout(side);
  auto* countRow = new QHBoxLayout;
  side->addLayout(countRow);
  countRow->addWidget(new QLabel(Res(u"Количество строк:"), text));
  lblStrCount = new QLabel(text);
  lblStrCount->setObjectName("lblStrCount");
  countRow->addWidget(lblStrCount);
  countRow->addStretch(1);
  btnPrint = NewButton(this, "btnPrint", Res(u"Печать"), &TfmPrintText::btnPrintClick);
  btnStop = NewButton(this, "btnStop", Res(u"Прервать"), &TfmPrintText::btnStopClick);
  // Nothing is running yet, so there is nothing to interrupt; btnPrintClick turns the button on.
  btnStop->setEnabled(false);
  btnOpen = NewButton(this, "btnOpen", Res(u"Открыть файл"), &TfmPrintText::btnOpenClick);
  btnSave = NewButton(this, "btnSave", Res(u"Сохранить в файл"), &TfmPrintText::btnSaveClick);
  for (QPushButton* b : {btnPrint, btnStop, btnOpen, btnSave}) side->addWidget(b);
  side->addStretch(1);
  // Connected after the sample text is in and lblStrCount exists, since UpdateCount writes to that
  // label. Text set earlier therefore raises no update.
  QObject::connect(Memo, &QPlainTextEdit::textChanged, this, qt::Guarded(this, &TfmPrintText::UpdateCount));

  auto* document = new QGroupBox(Res(u"Нефискальный документ"), this);
  layout->addWidget(document);
  auto* docLayout = new QHBoxLayout(document);
  btnOpenNonFiscalDocument = NewButton(this, "btnOpenNonFiscalDocument", Res(u"Открыть нефискальный документ"),
                                       &TfmPrintText::btnOpenNonFiscalDocumentClick);
  btnCloseNonFiscalDocument = NewButton(this, "btnCloseNonFiscalDocument", Res(u"Закрыть нефискальный документ"),
                                        &TfmPrintText::btnCloseNonFiscalDocumentClick);
  docLayout->addWidget(btnOpenNonFiscalDocument);
  docLayout->addWidget(btnCloseNonFiscalDocument);
  docLayout->addStretch(1);
  // Gives the first count, as the sample text was set before the signal was connected.
  UpdateCount();
}

void TfmPrintText::UpdatePage() { UpdateCount(); }

// Counts with the same memoLines that btnPrintClick prints from, so the number shown matches the
// lines that would be sent.
void TfmPrintText::UpdateCount() { lblStrCount->setText(QString::number(memoLines(*Memo).size())); }

// The stop button is the exception among the page's buttons: once they are enabled again no run is
// left to stop.
void TfmPrintText::AfterEnableButtons() { btnStop->setEnabled(false); }

// Copies the boxes into the driver for the print call that follows. The five common flags are sent
// each time; the slip check only when the caller asks, as the plain and the wrapped line do.
void TfmPrintText::SetFlags(bool WithSlipCheck) {
  const auto d = Driver();
  SetPrintFlags(*d, {{chbUseReceiptRibbon, &TVelmor::set_UseReceiptRibbon},
                     {chbUseJournalRibbon, &TVelmor::set_UseJournalRibbon},
                     {chbUseSlipDocument, &TVelmor::set_UseSlipDocument},
                     {chbCarryStrings, &TVelmor::set_CarryStrings},
                     {chbDelayedPrint, &TVelmor::set_DelayedPrint}});
  // Without the argument the driver's slip check setting is left as it stands, not cleared, so the
  // box has no effect on wide lines, lines in a font or the memo.
  if (WithSlipCheck) SetPrintFlags(*d, {{chkUseSlipCheck, &TVelmor::set_UseSlipCheck}});
}

void TfmPrintText::btnPrintStringClick() {
  TButtonBracket bracket(*this);
  SetFlags(true);
  const auto d = Driver();
  d->set_StringForPrinting(U(edtStringForPrinting->text()));
  d->PrintString();
}

void TfmPrintText::btnPrintWideStringClick() {
  TButtonBracket bracket(*this);
  // False leaves the slip check box out of this print; the other flags are sent as usual.
  SetFlags(false);
  const auto d = Driver();
  d->set_StringForPrinting(U(edtStringForPrinting->text()));
  d->PrintWideString();
}

void TfmPrintText::btnPrintStringWithFontClick() {
  TButtonBracket bracket(*this);
  SetFlags(false);
  const auto d = Driver();
  d->set_StringForPrinting(U(edtStringForPrinting->text()));
  // The print call takes no arguments, so the font must be in the driver before it, just like the
  // text.
  d->set_FontType(seFontType->value());
  d->PrintStringWithFont();
}

void TfmPrintText::btnPrintStringWithWrapClick() {
  TButtonBracket bracket(*this);
  // The wrapped line takes the slip check into account, like the plain one. The box for carrying
  // strings is sent too, as for the other print buttons.
  SetFlags(true);
  const auto d = Driver();
  d->set_StringForPrinting(U(edtStringForPrinting->text()));
  d->PrintStringWithWrap();
}

void TfmPrintText::btnPrintClick() {
  TButtonBracket bracket(*this);
  SetFlags(false);
  // Flags and font are set once, before the run, and not for each line; changing the boxes during
  // the printing does not alter them.
  Driver()->set_FontType(seFontType->value());
  // The lines are copied before the run begins, so edits made to the memo while it prints do not
  // change what is printed.
  const QStringList lines = memoLines(*Memo);
  LongRun run(this, FStop);
  // Enabled only after the bracket and the run exist. On leaving, the run ends before the bracket,
  // the reverse of their declaration.
  btnStop->setEnabled(true);
  PrintLinesWithFont(run, lines);
}

// Only raises the flag; the printing ends when the run next looks at it, not in the middle of a
// driver call.
void TfmPrintText::btnStopClick() { FStop = true; }

void TfmPrintText::btnOpenClick() {
  const QString name = qt::GetOpenFileName(this, QString(), QString(), TextFileFilter(), "txt");
  // An empty name means the dialog was cancelled; the memo then keeps its text.
  if (name.isEmpty()) return;
  LoadMemoFromFile(Memo, name);
}

void TfmPrintText::btnSaveClick() {
  const QString name = qt::GetSaveFileName(this, QString(), QString(), TextFileFilter(), "txt");
  // Cancelling leaves before anything is written to disk.
  if (name.isEmpty()) return;
  SaveMemoToFile(Memo, name);
}

void TfmPrintText::btnOpenNonFiscalDocumentClick() {
  TButtonBracket bracket(*this);
  // Opening takes nothing from the page: the station flags are sent by the print buttons alone.
  // Closing works the same way.
  Driver()->OpenNonfiscalDocument();
}

void TfmPrintText::btnCloseNonFiscalDocumentClick() {
  TButtonBracket bracket(*this);
  Driver()->CloseNonFiscalDocument();
}

}  // namespace velmor
