/*
 * Judges printing by what it leaves behind: a test sends text, feeds or cuts through a control at
 * COM1, then reads that register's tape file back from the test folder and compares whole lines in
 * order. Refused commands are judged by their result code and by the tape file not existing at
 * all. Where the tape can't show a byte, the test looks at the request kept in ECRInput instead.
 * The font test at the end leaves the tape alone and checks the sizes behind the line widths used
 * before it.
 */
#include <gtest/gtest.h>

#include "EmuFixture.h"
#include "common/Cp1251.h"

namespace emutest {
namespace {

class TapeTest : public EmuTest {
 protected:
  // One file per register, so a test can also show that a neighbour printed nothing.
  fs::path Tape(const std::string& device) const { return Dir() / ("tape-" + device + ".txt"); }
  // The tape's lines as text (the file is Windows-1251 with CR LF).
  std::vector<std::u16string> TapeLines(const std::string& device) const {
    // The whole file is read again at each call, so a list taken earlier doesn't see lines printed
    // later.
    const std::string bytes = ReadFileBytes(Tape(device));
    std::vector<std::u16string> lines;
    size_t i = 0;
    while (i < bytes.size()) {
      size_t end = bytes.find("\r\n", i);
      EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
      // EXPECT_NE doesn't stop the loop. Without this break, npos + 2 would wrap round to 1 and an
      // unterminated last line could be scanned for ever.
      if (end == std::string::npos) break;
      lines.push_back(velmor::Cp1251::ToUnicode(bytes.substr(i, end - i)));
      // Steps over CR LF. For "ab\r\n" the end is 2 and the next start 4, the size of the file, so
      // the last line end adds no empty line.
      i = end + 2;
    }
    return lines;
  }
};

TEST_F(TapeTest, PrintedLinesReachTheTapeOfTheirRegister) {
  auto d = Com1();
  d->set_StringForPrinting(u"Привет, касса");
  ASSERT_EQ(d->PrintString(), 0);
  d->set_StringForPrinting(std::u16string(60, u'x'));
  ASSERT_EQ(d->PrintString(), 0);  // font 1 has 48 characters a line
  d->set_FontType(2);
  d->set_StringForPrinting(std::u16string(30, u'y'));
  ASSERT_EQ(d->PrintStringWithFont(), 0);  // font 2 has 24
  d->set_StringForPrinting(u"Широкая строка");
  ASSERT_EQ(d->PrintWideString(), 0);
  d->set_StringQuantity(2);
  ASSERT_EQ(d->FeedDocument(), 0);
  d->set_CutType(false);
  ASSERT_EQ(d->CutCheck(), 0);
  ASSERT_EQ(d->WaitForPrinting(), 0);

  const auto lines = TapeLines("com1");
  // Four printed lines, two empty ones from the feed of 2, and one that stands for the cut.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], u"Привет, касса");
  EXPECT_EQ(lines[1], std::u16string(48, u'x'));
  EXPECT_EQ(lines[2], std::u16string(24, u'y'));
  EXPECT_EQ(lines[3], u"Широкая строка");
  EXPECT_EQ(lines[4], u"");
  EXPECT_EQ(lines[5], u"");
  EXPECT_NE(lines[6].find(u"отрезка"), std::u16string::npos);
  EXPECT_FALSE(fs::exists(Tape("com3")));
  EXPECT_FALSE(d->ECRInput().empty());
}

TEST_F(TapeTest, EscapesBecomeDeviceBytesBeforeTheLineIsCut) {
  auto d = Com1();
  d->set_FontType(1);
  // Each row prints exactly one line, so row i is compared with tape line i. Text that isn't a
  // complete decimal escape of 0 to 255 has to come out unchanged.
  const struct {
    const char16_t* text;
    const char16_t* tape;
  } cases[] = {
      {u"&#192;", u"А"},
      {u"0x40 &#64;&#65;&#66;&#67;&#68;&#69;&#70;&#71;", u"0x40 @ABCDEFG"},
      {u"&#0;&#9;&#31;&#32;", u"··· "},  // control bytes show as one placeholder each
      {u"&#152;&#255;", u"\u0098я"},
      {u"&#256;", u"&#256;"},
      {u"&#x41;", u"&#x41;"},
      {u"&#;&#65", u"&#;&#65"},
      {u"&#1000;", u"&#1000;"},
      {u"&&#65;;", u"&A;"},
      {u"\u0531", u"?"},  // outside the code page
  };
  for (const auto& c : cases) {
    d->set_StringForPrinting(c.text);
    ASSERT_EQ(d->PrintStringWithFont(), 0) << Narrow(c.text);
  }
  // The two other printing calls expand escapes too; they add the three lines AB, C and D after
  // the rows of the table.
  d->set_StringForPrinting(u"&#65;&#66;");
  ASSERT_EQ(d->PrintString(), 0);
  d->set_StringForPrinting(u"&#67;\n&#68;");
  ASSERT_EQ(d->PrintStringWithWrap(), 0);
  const auto lines = TapeLines("com1");
  ASSERT_EQ(lines.size(), std::size(cases) + 3);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(lines[i], cases[i].tape) << Narrow(cases[i].text);
  EXPECT_EQ(lines[std::size(cases)], u"AB");
  EXPECT_EQ(lines[std::size(cases) + 1], u"C");
  EXPECT_EQ(lines[std::size(cases) + 2], u"D");

  // Font 2 holds 24 characters: 8 escapes of three digits are 53 characters
  // as text, 13 on the tape.
  d->set_FontType(2);
  std::u16string text = u"0xC8 ";
  for (int b = 200; b < 208; ++b) text += velmor::FromUtf8("&#" + std::to_string(b) + ";");
  // Doubled, the text is 26 characters once the escapes are bytes, so the cut at 24 drops the last
  // two letters. A cut made before the escapes would stop inside the fourth one.
  d->set_StringForPrinting(text + text);
  ASSERT_EQ(d->PrintStringWithFont(), 0);
  EXPECT_EQ(TapeLines("com1").back(), u"0xC8 ИЙКЛМНОП0xC8 ИЙКЛМН");
  d->set_StringForPrinting(u"&#1;");
  ASSERT_EQ(d->PrintStringWithFont(), 0);
  // The tape shows only a placeholder for a control byte, so the request itself has to prove that
  // byte 1 went out. Five characters are two hexadecimal bytes with a space between them.
  const std::u16string frame = d->ECRInput();
  ASSERT_GE(frame.size(), 5u);
  EXPECT_EQ(frame.substr(frame.size() - 5), u"02 01") << "the font, then the byte itself";
}

TEST_F(TapeTest, WrappedTextSplitsAtLineBreaksAndWidth) {
  auto d = Com1();
  d->set_StringForPrinting(std::u16string(50, u'a') + u"\r\nвторая\n\nчетвертая\n");
  ASSERT_EQ(d->PrintStringWithWrap(), 0);
  const auto lines = TapeLines("com1");
  // The 50 letters split into 48 and 2, CR LF counts as one break, the double line feed leaves an
  // empty line, and the final line feed adds none.
  const std::vector<std::u16string> expected = {std::u16string(48, u'a'), u"aa", u"вторая", u"", u"четвертая"};
  EXPECT_EQ(lines, expected);
  d->set_StringForPrinting(u"");
  ASSERT_EQ(d->PrintStringWithWrap(), 0);
  EXPECT_EQ(TapeLines("com1").size(), expected.size() + 1) << "an empty text is one empty line";
}

TEST_F(TapeTest, PrintingErrorsPrintNothing) {
  EditState([](nlohmann::json& s) { Device(s, "com1")["profile"] = "noofd"; });
  auto d = Com1();
  EXPECT_EQ(d->CutCheck(), 113) << "the model has no cutter";
  d->set_FontType(4);
  EXPECT_EQ(d->PrintStringWithFont(), 51) << "the model has three fonts";
  d->set_StringQuantity(0);
  EXPECT_EQ(d->FeedDocument(), 51);
  // The wrong password comes last because it stays set on the control and would spoil the checks
  // of the other codes.
  d->set_Password(999);
  d->set_StringForPrinting(u"x");
  EXPECT_EQ(d->PrintString(), 79);
  EXPECT_FALSE(fs::exists(Tape("com1")));
}

TEST_F(EmuTest, FontMetricsPerFont) {
  auto d = Com1();
  d->set_FontType(1);
  ASSERT_EQ(d->GetFontMetrics(), 0);
  // The model tells how many fonts it has, so the bounds tried below, count + 1 and 0, fit
  // whatever number it gives.
  const int count = d->FontCount();
  ASSERT_GE(count, 2);
  for (int f = 1; f <= count; ++f) {
    d->set_FontType(f);
    ASSERT_EQ(d->GetFontMetrics(), 0) << f;
    EXPECT_GT(d->CharWidth(), 0);
    EXPECT_GT(d->CharHeight(), 0);
    EXPECT_EQ(d->PrintWidth(), 576);
  }
  d->set_FontType(2);
  ASSERT_EQ(d->GetFontMetrics(), 0);
  // 576 dots over the character width give the 24 characters at which font 2 lines are cut on the
  // tape.
  EXPECT_EQ(d->PrintWidth() / d->CharWidth(), 24);
  d->set_FontType(count + 1);
  EXPECT_EQ(d->GetFontMetrics(), 51);
  d->set_FontType(0);
  EXPECT_EQ(d->GetFontMetrics(), 51);
  d->set_FontType(1);
  d->set_Password(1);
  EXPECT_EQ(d->GetFontMetrics(), 79) << "metrics are asked with the administrator's password";
}

}  // namespace
}  // namespace emutest
