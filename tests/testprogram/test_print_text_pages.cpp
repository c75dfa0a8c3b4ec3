// The text printing pages against the recording control: what each button
// writes and calls, the memo printed line by line, the buffer listing, the
// hidden title button and the memo's text files.
#include "common/Cp1251.h"
#include "testprogram/receipts/fmuPrintBuffer.h"
#include "testprogram/receipts/fmuPrintHeader.h"
#include "testprogram/receipts/fmuPrintLine.h"
#include "testprogram/receipts/fmuPrintOperations.h"
#include "testprogram/receipts/fmuPrintText.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QFile>
#include <QTemporaryDir>

namespace velmor::test {
namespace {

using Lines = std::vector<std::string>;

// Builds the journal's text for a Boolean property, for example "put CarryStrings = True", so
// expected entries can be compared as plain strings.
std::string Flag(const char* name, bool on) { return std::string("put ") + name + " = " + (on ? "True" : "False"); }

// Fixture with the five text pages side by side on one recording control. Whatever one page writes
// lands in the same journal, so tests that use several clicks clear it in between.
class PrintTextPages : public ProbantTest {
 protected:
  int Calls(const std::string& op) {
    const std::vector<std::string> all = Ctl().Calls();
    return static_cast<int>(std::count(all.begin(), all.end(), op));
  }
  TfmPrintText text;
  TfmPrintHeader header;
  TfmPrintBuffer buffer;
  TfmPrintOperations operations;
  TfmPrintLine line;
};

TEST_F(PrintTextPages, EachButtonWritesItsPropertiesInOrderAndCallsItsOperation) {
  text.edtStringForPrinting->setText("abc");
  text.seFontType->setValue(3);
  text.chbUseJournalRibbon->setChecked(false);
  text.chbCarryStrings->setChecked(true);
  text.chkUseSlipCheck->setChecked(true);
  // The five flags that lead every printing button of the text page. They are built once from the
  // boxes set above, so a change to those settings has to be made here as well.
  const Lines five = {Flag("UseReceiptRibbon", true), Flag("UseJournalRibbon", false), Flag("UseSlipDocument", true),
                      Flag("CarryStrings", true), Flag("DelayedPrint", false)};
  // The first list is taken by value, so extending it leaves the shared flags as they are for the
  // next row.
  auto with = [](Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::string str = "put StringForPrinting = \"abc\"";
  header.edtDocumentName->setText("Счёт");
  header.seDocumentNumber->setValue(7);
  operations.seStringQuantity->setValue(4);
  operations.sePeriod->setValue(2);
  buffer.seLineNumber->setValue(5);
  buffer.cbPrintBufferFormat->setCurrentIndex(1);
  // Rows run from top to bottom and a change made by before stays on the page. The row with the
  // default setting therefore has to precede the changed one, as with the two FinishDocument and
  // the two CutCheck rows.
  const struct {
    QWidget* page;
    const char* button;
    std::function<void()> before;
    Lines expected;
  } cases[] = {
      {&text, "btnPrintString", {}, with(with(five, {Flag("UseSlipCheck", true), str}), {"call PrintString -> 0"})},
      {&text, "btnPrintWideString", {}, with(five, {str, "call PrintWideString -> 0"})},
      {&text, "btnPrintStringWithFont", {}, with(five, {str, "put FontType = 3", "call PrintStringWithFont -> 0"})},
      {&text, "btnPrintStringWithWrap", {}, with(five, {Flag("UseSlipCheck", true), str, "call PrintStringWithWrap -> 0"})},
      {&text, "btnOpenNonFiscalDocument", {}, {"call OpenNonfiscalDocument -> 0"}},
      {&text, "btnCloseNonFiscalDocument", {}, {"call CloseNonFiscalDocument -> 0"}},
      {&header, "btnPrintDocumentTitle", {},
       {"put DocumentNumber = 7", "put DocumentName = \"Счёт\"", "call PrintDocumentTitle -> 0"}},
      {&header, "btnPrintCliche", {}, {"call PrintCliche -> 0"}},
      {&header, "btnPrintTrailer", {}, {"call PrintTrailer -> 0"}},
      {&header, "btnFinishDocument", {}, {"put FinishDocumentMode = 1", "call FinishDocument -> 0"}},
      {&header, "btnFinishDocument", [&] { header.chkFinishDocumentMode->setChecked(false); },
       {"put FinishDocumentMode = 0", "call FinishDocument -> 0"}},
      {&operations, "btnFeedDocument", {},
       {Flag("UseReceiptRibbon", true), Flag("UseJournalRibbon", true), Flag("UseSlipDocument", false),
        "put StringQuantity = 4", "call FeedDocument -> 0"}},
      {&operations, "btnStartTechTest", {}, {"put RunningPeriod = 2", "call Test -> 0"}},
      {&operations, "btnStopTechTest", {}, {"call InterruptTest -> 0"}},
      {&operations, "btnCutCheck", {}, {Flag("CutType", false), "call CutCheck -> 0"}},
      {&operations, "btnCutCheck", [&] { operations.cbCutType->setCurrentIndex(1); },
       {Flag("CutType", true), "call CutCheck -> 0"}},
      {&operations, "btnContinuePrint", {}, {"call ContinuePrint -> 0"}},
      {&operations, "btnJournalOperation", [&] { operations.cbJrnOperationType->setCurrentIndex(1); },
       {"put OperationType = 1", "call JournalOperation -> 0"}},
      {&buffer, "btnClearPrintBuffer", {}, {"call ClearPrintBuffer -> 0"}},
      {&buffer, "btnReadPrintBufferLine", {},
       {"put LineNumber = 5", "put PrintBufferFormat = 1", "call ReadPrintBufferLine -> 0"}},
  };
  for (const auto& c : cases) {
    if (c.before) c.before();
    // Cleared after the preparation and just before the click, so that the journal holds the
    // click's entries and nothing else.
    Ctl().ClearJournal();
    Click(c.page, c.button);
    // The whole list is compared, so an extra property fails too: UseSlipCheck belongs to the
    // plain and the wrapped string but not to the wide one or the one with a font.
    EXPECT_EQ(PutsAndCalls(), c.expected) << c.button;
  }
  EXPECT_EQ(errors, QStringList());
}

TEST_F(PrintTextPages, TheMemoPrintsLineByLineUntilAFailureOrAStop) {
  // An empty memo has no line to print, not one empty line; the buttons must still end up in their
  // idle state.
  text.Memo->setPlainText("");
  Click(&text, "btnPrint");
  EXPECT_EQ(Calls("PrintStringWithFont"), 0);
  EXPECT_TRUE(text.btnPrint->isEnabled());
  EXPECT_FALSE(text.btnStop->isEnabled());

  text.Memo->setPlainText("one\ntwo\nthree\n");
  // The line break at the end does not open a fourth line, neither in the count nor in the print.
  EXPECT_EQ(text.lblStrCount->text(), "3");
  Ctl().ClearJournal();
  Click(&text, "btnPrint");
  Lines printed;
  // Other properties are written around the text, so the journal is filtered down to the texts.
  for (const std::string& l : PutsAndCalls())
    if (l.starts_with("put StringForPrinting")) printed.push_back(l);
  EXPECT_EQ(printed, (Lines{"put StringForPrinting = \"one\"", "put StringForPrinting = \"two\"",
                            "put StringForPrinting = \"three\""}));
  // Here the font is the sixth entry, while the single string button above writes it seventh,
  // after the text.
  EXPECT_EQ(PutsAndCalls()[5], "put FontType = 1");

  Ctl().ClearJournal();
  // The second line fails, so the third must not be tried.
  Ctl().ScriptResults("PrintStringWithFont", {0, 80});
  Click(&text, "btnPrint");
  EXPECT_EQ(Calls("PrintStringWithFont"), 2);

  Ctl().ClearJournal();
  int calls = 0;
  Ctl().OnCall("PrintStringWithFont", [&](RecordingControl&, int) {
    // The stop button is enabled just while the run lasts, and Click returns after it, so its
    // state can be observed only from inside a call. The line being printed is finished, then the
    // run ends.
    if (++calls == 1) {
      EXPECT_TRUE(text.btnStop->isEnabled());
      text.btnStop->click();
    }
  });
  Click(&text, "btnPrint");
  EXPECT_EQ(Calls("PrintStringWithFont"), 1);
  EXPECT_FALSE(text.btnStop->isEnabled());
  EXPECT_TRUE(text.btnPrint->isEnabled());
}

TEST_F(PrintTextPages, TheBufferListsItsLinesAndItsCounts) {
  // The page takes the number of lines from this property and asks for them by LineNumber from 0.
  Ctl().SetInt("PrintBufferLineNumber", 3);
  Ctl().OnCall("ReadPrintBufferLine", [](RecordingControl& c, int) {
    // Derives the text from the requested number, 0 giving A and 2 giving C, so a wrong or
    // repeated index would show in the listing.
    c.SetStr("StringForPrinting", u"строка " + std::u16string(1, static_cast<char16_t>(u'A' + c.Value("LineNumber").ToInteger())));
  });
  Click(&buffer, "btnReadPrintBuffer");
  EXPECT_EQ(buffer.Memo->toPlainText(), "000: строка A\n001: строка B\n002: строка C");
  EXPECT_FALSE(buffer.btnStop->isEnabled());
  // A failure ends the listing where it is.
  Ctl().ScriptResults("ReadPrintBufferLine", {0, 1});
  Click(&buffer, "btnReadPrintBuffer");
  // One line, not four: the earlier listing was removed before the new one began.
  EXPECT_EQ(buffer.Memo->toPlainText(), "000: строка A");

  // For this button LineNumber is a result, the count of printed lines, whereas reading a line
  // used it as input. The 3 in the expected text is the buffer count set at the start.
  Ctl().SetInt("LineNumber", 12);
  Click(&buffer, "btnReadPrintBufferLineNumber");
  EXPECT_EQ(buffer.Memo->toPlainText(),
            "Количество строк в буфере печати : 3\nКоличество напечатаных строк : 12");
  Click(&buffer, "btnClear");
  EXPECT_EQ(buffer.Memo->toPlainText(), "");
}

TEST_F(PrintTextPages, TheHiddenTitleButtonPrintsTenTitlesUntilACallFails) {
  EXPECT_TRUE(header.btnPrintDocumentTitle2->isHidden());
  // The handler is called directly since the button is hidden from the user.
  header.btnPrintDocumentTitle2Click();
  EXPECT_EQ(Calls("PrintDocumentTitle"), 10);
  EXPECT_EQ(Calls("WaitForPrinting"), 10);
  EXPECT_EQ(Ctl().Value("DocumentName").ToString(), u"Doc");
  EXPECT_EQ(Ctl().Value("DocumentNumber").ToInteger(), 123);
  const struct {
    const char* op;
    // If the third title fails, its wait is skipped, giving 3 titles and 2 waits. If the third
    // wait fails, its title is already printed, giving 3 and 3.
    int titles, waits;
  } cases[] = {{"PrintDocumentTitle", 3, 2}, {"WaitForPrinting", 3, 3}};
  for (const auto& c : cases) {
    Ctl().ClearJournal();
    // Each row consumes its three results completely, so nothing is left over to disturb the next
    // row.
    Ctl().ScriptResults(c.op, {0, 0, 1});
    header.btnPrintDocumentTitle2Click();
    EXPECT_EQ(Calls("PrintDocumentTitle"), c.titles) << c.op;
    EXPECT_EQ(Calls("WaitForPrinting"), c.waits) << c.op;
  }
  // The running number shows only after a title printed.
  Ctl().SetInt("OpenDocumentNumber", 41);
  Click(&header, "btnPrintDocumentTitle");
  EXPECT_EQ(header.edtOpenDocumentNumber->text(), "41");
  Ctl().ScriptResults("PrintDocumentTitle", {2});
  Click(&header, "btnPrintDocumentTitle");
  // The failed print empties the field, so the earlier 41 cannot be taken for the number of this
  // document.
  EXPECT_EQ(header.edtOpenDocumentNumber->text(), "");
}

TEST_F(PrintTextPages, TheMemoLoadsEveryEncodingAndSavesWithoutLoss) {
  QTemporaryDir dir;
  const QStringList lines = {"Касса №1", "итог 10,50"};
  // The form on disk: every line ends in CR LF, the last one too. In the memo the same text has
  // plain line feeds and no break at the end.
  const QString joined = lines.join("\r\n") + "\r\n";
  auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    // An ASSERT would not compile here, because it returns without a value and this lambda returns
    // the name. The file is closed when f goes out of scope, so it is complete before the page
    // opens it.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  };
  // The byte order mark for little endian, so the loop appends the low byte first: U+041A becomes
  // 1A 04.
  QByteArray utf16 = "\xFF\xFE";
  for (QChar c : joined) {
    utf16.append(static_cast<char>(c.unicode() & 0xFF));
    utf16.append(static_cast<char>(c.unicode() >> 8));
  }
  // Two files begin with a mark and the third has none, so the page has to take unmarked bytes as
  // Cp1251. The numero sign in the first line exists in that code page, so the text survives all
  // three forms.
  const QString files[] = {
      write("utf8.txt", "\xEF\xBB\xBF" + joined.toUtf8()),
      write("utf16.txt", utf16),
      write("cp1251.txt", QByteArray::fromStdString(Cp1251::FromUnicode(joined.toStdU16String()))),
  };
  for (const QString& f : files) {
    dialogs.AnswerFileName(f);
    Click(&text, "btnOpen");
    EXPECT_EQ(text.Memo->toPlainText(), lines.join('\n')) << f.toStdString();
    EXPECT_EQ(text.lblStrCount->text(), "2");
  }
  auto read = [](const QString& name) {
    QFile f(name);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  };
  const QString saved = dir.filePath("saved.txt");
  dialogs.AnswerFileName(saved);
  Click(&text, "btnSave");
  // Every character fits Cp1251, so the file is written in it without a mark and with CR LF after
  // the last line.
  EXPECT_EQ(read(saved), QByteArray::fromStdString(Cp1251::FromUnicode(joined.toStdU16String())));

  // The Greek capital omega has no place in Cp1251. Saving must switch to UTF-8 with a mark, so
  // that the letter is not lost and the file can be recognised when it is opened again.
  text.Memo->setPlainText("Ωмега\nвторая");
  dialogs.AnswerFileName(saved);
  Click(&text, "btnSave");
  EXPECT_EQ(read(saved), "\xEF\xBB\xBF" + QString("Ωмега\r\nвторая\r\n").toUtf8());
  // Emptied first, so the text checked below can come from nowhere but the file.
  text.Memo->clear();
  dialogs.AnswerFileName(saved);
  Click(&text, "btnOpen");
  EXPECT_EQ(text.Memo->toPlainText(), "Ωмега\nвторая");
  EXPECT_EQ(errors, QStringList());
  // Opening and saving text files must not reach the device.
  EXPECT_TRUE(Ctl().Calls().empty());
}

}  // namespace
}  // namespace velmor::test
