// The encodings page: its three tables, the print of the memo's lines with
// its stop and its failures, the line count, the memo's files and its font;
// and the memo helpers the pages share.
#include "common/Cp1251.h"
#include "driver/untDriver.h"
#include "testprogram/MemoSupport.h"
#include "testprogram/fmuMain.h"
#include "testprogram/fmuTestEncoding.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QFile>
#include <QFontDialog>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace velmor::test {
namespace {

using EncodingPage = ProbantTest;

// Builds a run of consecutive UTF-16 units, so Chars(0x0530, 8) is U+0530 to U+0537. The cast is
// needed because from + i is an int. No surrogates are formed, so the range must stay clear of
// them.
QString Chars(char16_t from, int count) {
  QString s;
  for (int i = 0; i < count; ++i) s += QChar(static_cast<char16_t>(from + i));
  return s;
}

TEST(EncodingTables, LinesOfTheThreeTables) {
  // 256 codes at eight a row make 32 rows, and row i starts at 8 * i: row 31 starts at 248, which
  // is 0xF8.
  const QStringList device = DeviceCodePageLines();
  ASSERT_EQ(device.size(), 32);
  EXPECT_EQ(device[0], "0x00 &#0;&#1;&#2;&#3;&#4;&#5;&#6;&#7;");
  EXPECT_EQ(device[1], "0x08 &#8;&#9;&#10;&#11;&#12;&#13;&#14;&#15;");
  EXPECT_EQ(device[31], "0xF8 &#248;&#249;&#250;&#251;&#252;&#253;&#254;&#255;");

  // Twelve rows of eight cover U+0530 to U+058F; the last row starts at 0x0530 + 11 * 8 = 0x0588.
  const QStringList armenian = ArmenianLines();
  ASSERT_EQ(armenian.size(), 12);
  EXPECT_EQ(armenian[0], "0x0530: " + Chars(0x0530, 8));
  EXPECT_EQ(armenian[11], "0x0588: " + Chars(0x0588, 8));

  const QStringList local = LocalCodePageLines();
  ASSERT_EQ(local.size(), 16);
  EXPECT_EQ(local[0], "0x00 ") << "no character 0, CR or LF";
  EXPECT_EQ(local[1], "0x10 " + Chars(0x10, 16));
  // The prefix "0x90 " takes five characters, so the character for byte 0x98 stands at index 5 +
  // 8. The size check also keeps that index in range.
  EXPECT_EQ(local[9].size(), 5 + 16);
  EXPECT_EQ(local[9][5 + 8], QChar(0x0098)) << "the byte the code page leaves unassigned";
  EXPECT_EQ(local[12], "0xC0 АБВГДЕЖЗИЙКЛМНОП");
  EXPECT_EQ(local[15], "0xF0 рстуфхцчшщъыьэюя");
}

TEST_F(EncodingPage, TheTablesReplaceTheMemoAndTheCountFollows) {
  TfmTestEncoding page;
  page.Memo->setPlainText("old\nlines\n");
  page.show();
  // The final line break closes the second line and does not start a third, hence 2.
  EXPECT_EQ(page.lblStrCount->text(), "2");
  const struct {
    const char* button;
    QStringList lines;
  } cases[] = {{"edtFontCodepage", LocalCodePageLines()},
               {"edtEcrCodePage", DeviceCodePageLines()},
               {"btnArmenianText", ArmenianLines()}};
  // Every click has to replace what the one before left. Were the texts appended, the second count
  // would be 16 + 32 = 48 instead of 32.
  for (const auto& c : cases) {
    Click(&page, c.button);
    EXPECT_EQ(memoLines(*page.Memo), c.lines) << c.button;
    EXPECT_EQ(page.lblStrCount->text(), QString::number(c.lines.size())) << c.button;
  }
  // The label must follow text set from code as well as the buttons. An empty line in the middle
  // counts, so "a\n\nb" gives 3, while a closing break does not.
  for (const auto& [text, count] : {std::pair{"", 0}, {"one", 1}, {"a\nb\n", 2}, {"a\n\nb", 3}}) {
    page.Memo->setPlainText(text);
    EXPECT_EQ(page.lblStrCount->text(), QString::number(count)) << text;
  }
  EXPECT_EQ(errors, QStringList());
}

TEST_F(EncodingPage, PrintRuns) {
  // Journal lines expected at the head of every run, in this order. The font type comes from the
  // spin box, which each case sets to 3.
  const std::vector<std::string> settings = {"put FontType = 3",        "put UseReceiptRibbon = True",
                                             "put UseJournalRibbon = True", "put UseSlipDocument = True",
                                             "put UseSlipCheck = False"};
  // The codes are the results of successive print calls: {0, 80} lets the first line through and
  // fails the second, so "3" is never sent. With no codes the run is expected to end with result
  // 0.
  const struct {
    const char* what;
    const char* memo;
    std::vector<int32_t> codes;
    int stopAfter;     // the print after which "Прервать" is pressed, 0 never
    bool typeDuring;   // the user replaces the memo's text at the first print
    QStringList printed;
  } cases[] = {
      {"empty memo", "", {}, 0, false, {}},
      {"stopped after the third", "1\n2\n3\n4\n5", {}, 3, false, {"1", "2", "3"}},
      {"failing second line", "1\n2\n3", {0, 80}, 0, false, {"1", "2"}},
      {"typed during the print", "a\nb\n\nc\n", {}, 0, true, {"a", "b", "", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The driver is released and the factory renewed before the window is built, so that no case
    // works with what the previous one scripted or recorded.
    FreeDriver();
    factory.Renew();
    TfmMain w;
    auto* page = w.Pages()->PageByClass<TfmTestEncoding>();
    ASSERT_NE(page, nullptr);
    page->seFontType->setValue(3);
    page->Memo->setPlainText(c.memo);
    EXPECT_FALSE(page->btnStop->isEnabled()) << "idle";
    // Cleared after the window and the page are set up, because the check below takes the first
    // puts in the journal as those of the print.
    Ctl().ClearJournal();
    Ctl().ScriptResults("PrintStringWithFont", c.codes);
    QStringList printed;
    bool stopEnabledDuring = false;
    // Runs inside each print call, with n counting from 1. It is the only place where the test can
    // see the page in the middle of a run and press its buttons there.
    Ctl().OnCall("PrintStringWithFont", [&](RecordingControl& ctl, int n) {
      printed << QString::fromStdU16String(ctl.Value("StringForPrinting").ToString());
      stopEnabledDuring = page->btnStop->isEnabled();
      if (n == c.stopAfter) page->btnStop->click();
      if (n == 1 && c.typeDuring) page->Memo->setPlainText("typed\nmeanwhile");
    });
    Click(page, "btnPrint");
    EXPECT_EQ(printed, c.printed);
    std::vector<std::string> puts = Ctl().Lines(Entry::Kind::Put);
    // Only the first five puts are compared, since the puts for the single lines follow them. The
    // minimum keeps resize from padding a shorter list with empty strings. An empty memo must send
    // these five as well.
    puts.resize(std::min(puts.size(), settings.size()));
    EXPECT_EQ(puts, settings) << "the printing properties first";
    // With an empty memo the callback never runs, so there is neither a flag nor a print result to
    // check.
    if (!c.printed.isEmpty()) {
      EXPECT_TRUE(stopEnabledDuring);
      // Only the failing case has more than one code, and its second code, 80, has to be the one
      // shown at the end.
      EXPECT_TRUE(w.edtResult->text().startsWith(c.codes.size() > 1 ? "(80) " : "(0) "))
          << w.edtResult->text().toStdString();
    }
    EXPECT_FALSE(page->btnStop->isEnabled()) << "idle again";
    EXPECT_TRUE(page->btnPrint->isEnabled());
    EXPECT_TRUE(page->btnOpen->isEnabled());
  }
  // A failed print is reported in the result field alone: neither a message nor an error may come
  // up, even in the case with code 80.
  EXPECT_EQ(dialogs.Messages(), QStringList());
  EXPECT_EQ(errors, QStringList());
}

// Keeps the files in the fixture's settings directory and drives the page through its open and
// save buttons.
class EncodingFiles : public EncodingPage {
 protected:
  QString FilePath(const QString& name) const { return settingsDir.filePath(name); }
  // Uses EXPECT because ASSERT returns without a value and so needs a void function. A file that
  // cannot be opened fails the test and reads as empty.
  static QByteArray ReadAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
  }
  // Opened without text mode, so CR and LF reach the disk as given. The file is closed when f goes
  // out of scope, before the page opens it. A failed ASSERT leaves only this helper, not the test.
  static void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // The answer has to be queued before the click, because the click itself asks for the file name.
  void Load(TfmTestEncoding& page, const QString& path) {
    dialogs.AnswerFileName(path);
    Click(&page, "btnOpen");
  }
  void Save(TfmTestEncoding& page, const QString& path) {
    dialogs.AnswerFileName(path);
    Click(&page, "btnSave");
  }
};

TEST_F(EncodingFiles, EveryEncodingLoadsToTheSameLines) {
  // One break of each kind, CR LF, LF and a lone CR at the end; all three must separate lines and
  // none may leave an empty one.
  const QString text = QStringLiteral("Кодировка\r\nпроверка\nконец\r");
  const QStringList lines = {"Кодировка", "проверка", "конец"};
  // Writes a byte-order mark and then each unit by halves: U+041A becomes 04 1A in big-endian
  // order and 1A 04 in little-endian.
  auto utf16 = [&](bool bigEndian) {
    QByteArray b = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (QChar ch : text) {
      const char hi = static_cast<char>(ch.unicode() >> 8), lo = static_cast<char>(ch.unicode() & 0xFF);
      // The length 1 is given explicitly because hi and lo are single chars without a terminating
      // zero.
      b += bigEndian ? QByteArray{&hi, 1} + QByteArray{&lo, 1} : QByteArray{&lo, 1} + QByteArray{&hi, 1};
    }
    return b;
  };
  const std::string cp1251 = Cp1251::FromUnicode(text.toStdU16String());
  // The first three files open with a byte-order mark; the Windows-1251 one has none and must be
  // recognised without it.
  const struct {
    const char* name;
    QByteArray bytes;
  } files[] = {
      {"utf8.txt", "\xEF\xBB\xBF" + text.toUtf8()},
      {"utf16le.txt", utf16(false)},
      {"utf16be.txt", utf16(true)},
      {"ansi.txt", QByteArray::fromStdString(cp1251)},
  };
  TfmTestEncoding page;
  for (const auto& f : files) {
    WriteAll(FilePath(f.name), f.bytes);
    // Other text goes in first, so that a load which does nothing cannot pass on the lines of the
    // previous file.
    page.Memo->setPlainText("before");
    Load(page, FilePath(f.name));
    EXPECT_EQ(memoLines(*page.Memo), lines) << f.name;
  }
  EXPECT_EQ(dialogs.Shown().front().Filter, "Текстовые файлы (*.txt);;Все файлы (*)");
  EXPECT_EQ(errors, QStringList());
}

TEST_F(EncodingFiles, SavedTablesComeBackWhole) {
  TfmTestEncoding page;
  Click(&page, "btnArmenianText");
  Save(page, FilePath("armenian.txt"));
  // Armenian letters have no place in Windows-1251, so this text has to go out as UTF-8. The
  // device table is plain ASCII and takes the other way below.
  EXPECT_TRUE(ReadAll(FilePath("armenian.txt")).startsWith("\xEF\xBB\xBF")) << "UTF-8 after a byte-order mark";
  page.Memo->clear();
  Load(page, FilePath("armenian.txt"));
  EXPECT_EQ(memoLines(*page.Memo), ArmenianLines());

  Click(&page, "edtEcrCodePage");
  Save(page, FilePath("device.txt"));
  // The join puts breaks only between the rows, so the one added closes the last row. As the rows
  // are ASCII, toLatin1 gives the same bytes as Windows-1251.
  EXPECT_EQ(ReadAll(FilePath("device.txt")), (DeviceCodePageLines().join("\r\n") + "\r\n").toLatin1())
      << "Windows-1251 with CR LF";

  // A final line break adds no empty line to the file.
  page.Memo->setPlainText("один\nдва\n");
  Save(page, FilePath("two.txt"));
  EXPECT_EQ(ReadAll(FilePath("two.txt")), QByteArray::fromStdString(Cp1251::FromUnicode(u"один\r\nдва\r\n")));
  EXPECT_EQ(errors, QStringList());

  // A failed load must leave the memo's text alone. The error list was still empty just above, so
  // the single error belongs to this load.
  page.Memo->setPlainText("kept");
  Load(page, FilePath("missing.txt"));
  EXPECT_EQ(page.Memo->toPlainText(), "kept");
  EXPECT_EQ(errors.size(), 1) << "a file that cannot be read is an error";
}

TEST_F(EncodingPage, TheFontDialogSetsTheMemosFontOnlyWhenAccepted) {
  TfmTestEncoding page;
  const QFont before = page.Memo->font();
  QFont chosen = before;
  // Seven points more than the memo's own size, so that an ignored choice shows up in the last
  // check.
  chosen.setPointSize(before.pointSize() + 7);
  // The handler stands in for the user. The cast to a reference throws if the page opens some
  // other dialog.
  dialogs.AnswerDialog([&](QDialog& d) {
    auto& fd = dynamic_cast<QFontDialog&>(d);
    EXPECT_EQ(fd.currentFont().pointSize(), before.pointSize()) << "the dialog opens with the memo's font";
    // A font is picked before the refusal; without it the test could not tell a dialog that was
    // refused from one whose choice is applied regardless.
    fd.setCurrentFont(QFont(before.family(), 5));
    return static_cast<int>(QDialog::Rejected);
  });
  Click(&page, "btnFont1");
  EXPECT_EQ(page.Memo->font().pointSize(), before.pointSize());
  dialogs.AnswerDialog([&](QDialog& d) {
    dynamic_cast<QFontDialog&>(d).setCurrentFont(chosen);
    return static_cast<int>(QDialog::Accepted);
  });
  Click(&page, "btnFont1");
  EXPECT_EQ(page.Memo->font().pointSize(), chosen.pointSize());
}

// A break ends a line and does not begin the next, so "\n" is one empty line and "a\n\n" is two
// lines. The empty text has no lines at all.
TEST(MemoHelpers, MemoLinesFollowTheLineList) {
  QPlainTextEdit memo;
  const struct {
    const char* text;
    QStringList lines;
  } cases[] = {{"", {}}, {"a", {"a"}}, {"a\n", {"a"}}, {"\n", {""}}, {"a\n\nb", {"a", "", "b"}}, {"a\n\n", {"a", ""}}};
  for (const auto& c : cases) {
    memo.setPlainText(c.text);
    EXPECT_EQ(memoLines(memo), c.lines) << c.text;
  }
}

TEST(MemoHelpers, TheLimitCutsWhatTheUserAddsNotWhatTheProgramSets) {
  QPlainTextEdit memo;
  limitMemoInput(&memo, 10);
  memo.show();
  // Twelve keys against a limit of 10: the last two are dropped.
  QTest::keyClicks(&memo, "abcdefghijkl");
  EXPECT_EQ(memo.toPlainText(), "abcdefghij") << "typing stops at the limit";

  memo.setPlainText("abc");
  memo.moveCursor(QTextCursor::End);
  // Three characters are there, so seven of the ten pasted ones fit.
  memo.insertPlainText("0123456789");  // a paste goes the same way
  EXPECT_EQ(memo.toPlainText(), "abc0123456") << "a paste is cut to what fits";
  // The cut is an undo step of its own. The first undo therefore brings the text to 13 characters,
  // over the limit, and the limit must not cut it again at that point.
  memo.undo();
  EXPECT_EQ(memo.toPlainText(), "abc0123456789") << "undo brings back what was cut";
  memo.undo();
  EXPECT_EQ(memo.toPlainText(), "abc") << "and then the text before the paste";
  memo.redo();
  EXPECT_EQ(memo.toPlainText(), "abc0123456") << "a redo of the paste is cut again";

  memo.setPlainText("abcdefgh");
  memo.moveCursor(QTextCursor::End);
  // Eight characters plus x make nine. The emoji takes two UTF-16 units and would end at 11, so it
  // is dropped whole, and y after it goes too.
  memo.insertPlainText(QString("x") + QString::fromUtf16(u"\U0001F600") + "y");
  EXPECT_EQ(memo.toPlainText(), "abcdefghx") << "no half of a surrogate pair";

  // Three times the limit, set by the program. From here on additions are refused, but a deletion
  // has to pass although the 29 characters left are still over 10.
  const QString loaded(30, u'z');
  memo.setPlainText(loaded);
  EXPECT_EQ(memo.toPlainText(), loaded) << "the program's text is kept whole";
  memo.moveCursor(QTextCursor::End);
  QTest::keyClicks(&memo, "q");
  EXPECT_EQ(memo.toPlainText(), loaded) << "nothing more can be typed";
  memo.moveCursor(QTextCursor::Start);
  QTest::keyClick(&memo, Qt::Key_Delete);
  EXPECT_EQ(memo.toPlainText().size(), 29) << "deleting still works";
}

TEST(MemoHelpers, TheFeedGivesTheTextsAppendPlainTextGivesAndTheViewStays) {
  const QStringList texts = {"a", "b\nc", "", "d\n", "e"};
  // The starting texts cover an empty memo, one line and a text ending in a break, where an
  // appended paragraph could join or separate differently.
  for (const QString start : {"", "x", "x\n"}) {
    QPlainTextEdit plain, fed;
    plain.setPlainText(start);
    fed.setPlainText(start);
    for (const QString& t : texts) plain.appendPlainText(t);
    {
      // The long interval keeps the timer out of this. The block ends the feed's life before the
      // comparison, so the texts still waiting must be delivered by its destructor.
      TMemoFeed feed(&fed, 60'000);
      for (const QString& t : texts) feed.Append(t);
    }
    EXPECT_EQ(fed.toPlainText(), plain.toPlainText()) << start.toStdString();
  }

  QPlainTextEdit memo("head");
  // Kept small so that 202 lines overflow the view; otherwise the scroll bar would stand at 0
  // whatever the feed did.
  memo.resize(200, 100);
  memo.show();
  TMemoFeed feed(&memo, 60'000);
  feed.Append("first");
  EXPECT_EQ(memo.toPlainText(), "head\nfirst") << "the first text shows at once";
  for (int i = 0; i < 200; ++i) feed.Append(QString::number(i));
  EXPECT_EQ(memo.toPlainText(), "head\nfirst") << "the later ones wait for their time";
  feed.Flush();
  // "head", "first" and the 200 numbers.
  EXPECT_EQ(memoLines(memo).size(), 202);
  // Both the scroll position and the cursor stay at the start: the feed must not pull the view
  // down to the new text.
  EXPECT_EQ(memo.verticalScrollBar()->value(), 0);
  EXPECT_EQ(memo.textCursor().position(), 0);
}

TEST(MemoHelpers, TheFeedBringsTheLastTextsAndThePaintingInWhileTheEventsGoThrough) {
  // Held by pointer so that the memo can be destroyed while a feed on it is still alive.
  auto memo = std::make_unique<QPlainTextEdit>();
  memo->show();
  {
    TMemoFeed quiet(memo.get(), 20);
    EXPECT_FALSE(memo->updatesEnabled()) << "not painted at first";
    QElapsedTimer clock;
    clock.start();
    // The feed acts from the event loop, so events have to be processed for it. The five seconds
    // only bound a failing run.
    while (!memo->updatesEnabled() && clock.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    EXPECT_TRUE(memo->updatesEnabled()) << "painted after its time, with no text at all";
  }
  {
    // The interval is far too long to pass here, so only the destructor can turn the painting back
    // on.
    TMemoFeed ended(memo.get(), 60'000);
  }
  EXPECT_TRUE(memo->updatesEnabled()) << "painted when the feed ends";

  TMemoFeed feed(memo.get(), 20);
  feed.Append("1");
  feed.Append("2");
  EXPECT_EQ(memoLines(*memo), QStringList{"1"});
  QElapsedTimer clock;
  clock.start();
  // No call to Append or Flush is made here: the waiting "2" has to arrive through the events
  // alone.
  while (memoLines(*memo).size() < 2 && clock.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  EXPECT_EQ(memoLines(*memo), (QStringList{"1", "2"})) << "no further text is needed";
  feed.Append("3");
  // The feed outlives its memo here. Append, Flush and then the destructor at the end of the test
  // must all cope with that.
  memo.reset();
  feed.Append("4");
  feed.Flush();  // the memo is gone: nothing to do
}

}  // namespace
}  // namespace velmor::test
