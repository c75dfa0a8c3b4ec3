// The font page: the metrics lines, the listing of every font, the sample of
// 256 codes, the font load with its memo texts, the hash and the reset.
#include "common/VersionInfo.h"
#include "testprogram/receipts/fmuFont.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QDir>
#include <QFileInfo>

namespace velmor::test {
namespace {

// The label is padded to 24 characters, so the colons line up; leftJustified does not cut a longer
// label. "Номер шрифта" has 12 letters and gets 12 spaces before ": ".
QString Metric(const QString& name, int value) { return " " + name.leftJustified(24) + ": " + QString::number(value); }

// Tests script the driver with AnswerFonts, click a button, then read the memo or rebuild the
// printed texts with Printed.
class FontPage : public ProbantTest {
 protected:
  // Fonts 1..count; font f is 576 dots wide with characters (charWidths[f-1]
  // dots) 24 high; a font past the list fails with code 51.
  void AnswerFonts(std::vector<int> charWidths, int count) {
    // The widths are captured by value because the handler runs long after this call has returned.
    // It reports success for each font; a failure code comes from the ScriptResults of a test.
    Ctl().OnCall("GetFontMetrics", [=](RecordingControl& c, int) {
      const int f = c.Value("FontType").ToInteger();
      c.SetInt("ResultCode", 0);
      c.SetInt("FontCount", count);
      c.SetInt("PrintWidth", 576);
      c.SetInt("CharHeight", 24);
      // Fonts count from 1 and the list from 0. A number outside the list gets width 0 instead of
      // an index out of range.
      c.SetInt("CharWidth", f >= 1 && f <= static_cast<int>(charWidths.size()) ? charWidths[f - 1] : 0);
    });
  }
  // Pairs each print call with the text put last before it, by walking the journal in order. A
  // failed print counts too, since its call is in the journal.
  std::vector<std::u16string> Printed() {
    std::vector<std::u16string> out;
    std::u16string last;
    for (const Entry& e : Ctl().Journal()) {
      if (e.kind == Entry::Kind::Put && e.name == "StringForPrinting") last = e.value.ToString();
      if (e.kind == Entry::Kind::Call && e.name == "PrintStringWithFont") out.push_back(last);
    }
    return out;
  }
  TfmFont page;
};

// The characters a line are 576 / 12 = 48. With width 0 there is nothing to divide by, so that
// line must be absent.
TEST_F(FontPage, OneFontShowsItsMetricsAndTheCharactersALineOnlyForAKnownWidth) {
  struct Row {
    int charWidth;
    QStringList lines;
  };
  const Row rows[] = {
      {12, {"", Metric("Ширина печати в точках", 576), Metric("Ширина символа в точках", 12),
            Metric("Высота символа в точках", 24), Metric("Количество шрифтов", 7), Metric("Символов в строке", 48)}},
      {0, {"", Metric("Ширина печати в точках", 576), Metric("Ширина символа в точках", 0),
           Metric("Высота символа в точках", 24), Metric("Количество шрифтов", 7)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.charWidth);
    // Fonts 1 and 2 get width 1, so a query for the wrong font would show 1 instead of the row's
    // width.
    AnswerFonts({1, 1, row.charWidth}, 7);
    page.seFontType->setValue(3);
    Click(&page, "btnGetFontMetrics");
    EXPECT_EQ(Ctl().Value("FontType").ToInteger(), 3);
    EXPECT_EQ(page.Memo->toPlainText().split('\n'), row.lines);
  }
  // The memo still holds the last report here, so an empty text proves that a failed query clears
  // it.
  Ctl().ScriptResults("GetFontMetrics", {1});
  Click(&page, "btnGetFontMetrics");
  EXPECT_EQ(page.Memo->toPlainText(), "");
}

TEST_F(FontPage, TheListingOfAllFontsStopsAtTheFirstFailingFontAndKeepsTheEarlierOnes) {
  AnswerFonts({12, 0, 10}, 3);
  // The first call serves the count line, the next two serve fonts 1 and 2, and the fourth, for
  // font 3, fails.
  Ctl().ScriptResults("GetFontMetrics", {0, 0, 0, 51});
  Click(&page, "btnGetFontsMetrics");
  const QString separator = " " + QString(33, '-');
  const QStringList expected = {"",
                                Metric("Количество шрифтов", 3),
                                separator,
                                Metric("Номер шрифта", 1),
                                Metric("Ширина печати в точках", 576),
                                Metric("Ширина символа в точках", 12),
                                Metric("Высота символа в точках", 24),
                                Metric("Символов в строке", 48),
                                separator,
                                Metric("Номер шрифта", 2),
                                Metric("Ширина печати в точках", 576),
                                Metric("Ширина символа в точках", 0),
                                Metric("Высота символа в точках", 24)};
  // No separator follows font 2, so the one for a font may be written only after its query has
  // succeeded.
  EXPECT_EQ(page.Memo->toPlainText().split('\n'), expected);
  EXPECT_EQ(page.Memo->textCursor().position(), 0);
  // The failure ends the listing early, and the memo's repainting and the button must be restored
  // on that way out too.
  EXPECT_TRUE(page.Memo->updatesEnabled());
  EXPECT_TRUE(page.btnGetFontsMetrics->isEnabled());
}

TEST_F(FontPage, TheSamplePrintSendsTheTitleSixteenRowsOfAllCodesAndTheFeed) {
  page.seFontType->setValue(2);
  Ctl().SetInt("FontType", 2);
  Click(&page, "btnTestPrint");
  // One title, 16 rows and one feed make 18; the 17 printed texts below leave exactly one call for
  // the feed.
  EXPECT_EQ(Ctl().CallCount("PrintStringWithFont") + Ctl().CallCount("FeedDocument"), 18);
  const auto printed = Printed();
  ASSERT_EQ(printed.size(), 17u);
  EXPECT_EQ(printed[0], u"Шрифт 2");
  std::u16string first = u"0x00 ", last = u"0xF0 ";
  // Row r starts with its first code and holds 16 characters, r * 16 to r * 16 + 15. They are
  // pushed one by one because the first row holds code 0, which would end a plain literal.
  for (int c = 0; c < 16; ++c) {
    first.push_back(static_cast<char16_t>(c));
    last.push_back(static_cast<char16_t>(0xF0 + c));
  }
  EXPECT_EQ(printed[1], first);
  // The title is at index 0, so row 10 (0xA0) is at index 11 and row 15 (0xF0) at 16.
  EXPECT_EQ(printed[11].substr(0, 5), u"0xA0 ");
  EXPECT_EQ(printed[16], last);
  EXPECT_EQ(Ctl().Value("StringQuantity").ToInteger(), 15);

  // A failing row ends the print.
  Ctl().ClearJournal();
  // The title and two rows pass and the third row fails, which gives four print calls and no feed
  // after them.
  Ctl().ScriptResults("PrintStringWithFont", {0, 0, 0, 5});
  Click(&page, "btnTestPrint");
  EXPECT_EQ(Printed().size(), 4u);
  EXPECT_EQ(Ctl().Calls().back(), "PrintStringWithFont");
}

TEST_F(FontPage, AFontLoadShowsItsStateAndACancelledOneSendsNothing) {
  Click(&page, "btnLoadFont");  // the fake cancels an unanswered dialog
  EXPECT_EQ(Ctl().CallCount("LoadFont"), 0);
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0].DefaultSuffix, "spf");
  EXPECT_TRUE(page.btnLoadFont->isEnabled());

  struct Row {
    int code;
    QString memo;
  };
  for (const Row& row : {Row{0, "Шрифт загружен"}, Row{3, "Ошибка загрузки шрифта"}}) {
    Ctl().ScriptResults("LoadFont", {row.code});
    dialogs.AnswerFileName("/tmp/f.spf");
    Click(&page, "btnLoadFont");
    EXPECT_EQ(Ctl().Value("FileName").ToString(), u"/tmp/f.spf");
    EXPECT_EQ(page.Memo->toPlainText(), row.memo);
  }
  // A failed load is told in the memo alone, with no message box and no error.
  EXPECT_TRUE(dialogs.Boxes().empty());
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_TRUE(page.btnLoadFont->isEnabled());

  Ctl().ScriptResults("LoadFont", {0});
  Click(&page, "btnLoadSmallFont");
  // The path is compared as text, so the "/../" must stay in it unresolved.
  const QString expected = QFileInfo(QString::fromStdString(GetModFileName())).absolutePath() + "/../Fonts/font_9.spf";
  EXPECT_EQ(QString::fromStdU16String(Ctl().Value("FileName").ToString()), expected);
  // One cancelled dialog and two answered ones came before.
  EXPECT_EQ(dialogs.Shown().size(), 3u);  // no dialog for the small font
}

TEST_F(FontPage, TheHashIsShownOnSuccessOnlyAndTheResetIsOneCall) {
  Ctl().ScriptOutput("ReadFontHash", "FontHashHex", OleVariant::FromString(u"CBF43926"));
  Click(&page, "btnReadFontHash");
  EXPECT_EQ(page.Memo->toPlainText(), "CBF43926");
  // The hash of the first click must not stay in the memo when the second read fails.
  Ctl().ScriptResults("ReadFontHash", {2});
  Click(&page, "btnReadFontHash");
  EXPECT_EQ(page.Memo->toPlainText(), "");
  Ctl().ClearJournal();
  Click(&page, "btnResetFont");
  EXPECT_EQ(Ctl().Calls(), std::vector<std::string>{"ResetFont"});
  EXPECT_TRUE(errors.isEmpty());
}

}  // namespace
}  // namespace velmor::test
