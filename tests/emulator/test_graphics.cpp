/*
 * Sends dot rows to the register's graphics memories, prints them, and compares the printed
 * pictures with the rows pixel by pixel. A load stores rows under line numbers that start at 1, a
 * draw prints a range of them, and each print adds one numbered PBM file that the fixture reads
 * back. Properties keep their values on the control between calls, so a later step can rely on a
 * line number or scale set by an earlier one. Requests outside the limits must return 51 and leave
 * neither tape text nor a picture.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "EmuFixture.h"
#include "tests/support/QrPicture.h"
#include "common/Cp1251.h"

namespace emutest {
namespace {

using Bytes = std::vector<uint8_t>;

class GraphicsTest : public EmuTest {
 protected:
  std::string TapeText() const { return ReadFileBytes(Dir() / "tape-com1.txt"); }
  // The n-th picture printed (from 1).
  std::optional<velmor::test::GreyPicture> Picture(int n) const {
    // The name needs 11 bytes with its terminator, six digits plus the extension, so 16 are enough
    // for the few pictures printed here.
    char name[16];
    std::snprintf(name, sizeof name, "%06d.pbm", n);
    return velmor::test::ReadPbm(Dir() / "tape-com1-images" / name);
  }
  // LineData is a string property, so raw dot bytes travel as the Windows-1251 characters with
  // those codes. The letter я, used for filler below, is byte 0xFF, eight black dots.
  static std::u16string Text(const Bytes& b) {
    return velmor::Cp1251::ToUnicode(std::string(b.begin(), b.end()));
  }
  // A dot line: byte k of row `row` is (row * 7 + k * 13) & 0xFF, so the rows
  // together hold every byte value, 0x98 included.
  static Bytes Row(int row, int bytes) {
    // Row(1, 40), for example, starts 7, 20, 33. Neighbouring rows and bytes differ, so a shifted
    // or swapped line shows up as wrong pixels.
    Bytes b(static_cast<size_t>(bytes));
    for (int k = 0; k < bytes; ++k) b[static_cast<size_t>(k)] = static_cast<uint8_t>((row * 7 + k * 13) & 0xFF);
    return b;
  }
  // The picture shows exactly the rows' dots (leftmost dot in bit 0), white
  // beyond them, each dot hScale wide and each row vScale high.
  static void ExpectShows(const velmor::test::GreyPicture& p, const std::vector<Bytes>& rows, int vScale = 1,
                          int hScale = 1) {
    // The size is checked before any pixel is read, because the loop indexes both the rows and the
    // pixels by it. A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(p.width, 576);
    ASSERT_EQ(p.height, static_cast<int>(rows.size()) * vScale);
    int wrong = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        // Integer division maps a printed pixel back to its source dot. With vScale 2 and hScale
        // 3, pixel (25, 5) belongs to row 2 and dot 8, which is bit 0 of byte 1.
        const Bytes& r = rows[static_cast<size_t>(y / vScale)];
        const int c = x / hScale;
        // The length test comes first, so a pixel beyond a short row counts as white and the row
        // is not read past its end.
        const bool dot = c / 8 < static_cast<int>(r.size()) && ((r[static_cast<size_t>(c / 8)] >> (c % 8)) & 1);
        // A black pixel is stored as 0. The counter rises only on a mismatch, and just the first
        // three are reported one by one, so a wholly wrong picture does not flood the log; the
        // total is checked after the loop.
        if (dot != (p.pixels[static_cast<size_t>(y * p.width + x)] == 0) && ++wrong <= 3)
          ADD_FAILURE() << "pixel " << x << "," << y << " should be " << (dot ? "black" : "white");
      }
    EXPECT_EQ(wrong, 0);
  }
};

TEST_F(GraphicsTest, StoredLinesPrintDotForDotFromEachMemory) {
  auto d = Com1();
  std::vector<Bytes> rows;
  for (int y = 0; y < 40; ++y) rows.push_back(Row(y, 40));

  // The extended memory, row by row and in blocks.
  for (int y = 0; y < 20; ++y) {
    d->set_LineNumber(y + 1);
    d->set_LineData(Text(rows[static_cast<size_t>(y)]));
    ASSERT_EQ(d->LoadLineDataEx(), 0) << y;
  }
  Bytes block;
  for (int y = 20; y < 26; ++y) block.insert(block.end(), rows[static_cast<size_t>(y)].begin(), rows[static_cast<size_t>(y)].end());
  d->set_LineNumber(21);
  d->set_LineData(Text(block));  // 240 bytes: six lines within a 256-byte command
  ASSERT_EQ(d->LoadLineDataEx(), 0);
  d->set_FirstLineNumber(1);
  d->set_LastLineNumber(26);
  ASSERT_EQ(d->DrawEx(), 0);
  ExpectShows(*Picture(1), std::vector<Bytes>(rows.begin(), rows.begin() + 26));
  EXPECT_NE(TapeText().find("[image 000001.pbm 576x26]\r\n"), std::string::npos) << TapeText();

  // Every line at once, then scaled: 2 down, 3 across.
  Bytes all;
  for (const Bytes& r : rows) all.insert(all.end(), r.begin(), r.end());
  d->set_LineNumber(101);
  d->set_LineData(Text(all));
  ASSERT_EQ(d->WideLoadLineData(), 0);
  d->set_FirstLineNumber(101);
  d->set_LastLineNumber(140);
  d->set_VertScale(2);
  d->set_HorizScale(3);
  ASSERT_EQ(d->DrawScale(), 0);
  // The picture is 80 pixels high. Three pixels per dot would make a 320-dot row 960 wide, so only
  // its first 192 dots, 24 bytes, fit the 576-pixel picture.
  ExpectShows(*Picture(2), rows, 2, 3);

  // The classic memory takes lines wider than the head, cut when printed.
  d->set_LineNumber(200);
  d->set_LineData(Text(Row(3, 80)));
  ASSERT_EQ(d->LoadLineData(), 0);
  d->set_LineNumber(199);
  d->set_LineData(Text(Row(4, 40)));
  ASSERT_EQ(d->LoadLineData(), 0);
  d->set_FirstLineNumber(199);
  d->set_LastLineNumber(200);
  ASSERT_EQ(d->Draw(), 0);
  Bytes cut = Row(3, 80);
  // 72 bytes are the 576 dots of the print width; the other 8 of the 80 bytes sent are stored but
  // not printed.
  cut.resize(72);
  ExpectShows(*Picture(3), {Row(4, 40), cut});

  // The 512-dot memory: 64-byte lines, and shorter lines zero-filled.
  d->set_GraphBufferType(1);
  // For LoadGraphics512, FirstLineNumber is where the block goes and LineNumber is how many lines
  // it has, unlike the loads above. Three lines from 1198 end exactly at the last line, 1200.
  d->set_FirstLineNumber(1200 - 2);
  d->set_LineLength(64);
  d->set_LineNumber(3);
  Bytes three;
  for (int y = 0; y < 3; ++y) {
    const Bytes r = Row(y + 9, 64);
    three.insert(three.end(), r.begin(), r.end());
  }
  d->set_LineData(Text(three));
  ASSERT_EQ(d->LoadGraphics512(), 0);
  d->set_LastLineNumber(1200);
  // The scales are still 2 and 3 from DrawScale, and PrintGraphics512 uses them too, so they are
  // set back to 1 before printing.
  d->set_VertScale(1);
  d->set_HorizScale(1);
  ASSERT_EQ(d->PrintGraphics512(), 0);
  ExpectShows(*Picture(4), {Row(9, 64), Row(10, 64), Row(11, 64)});
  // GraphBufferType 0 loads and prints the extended memory.
  d->set_GraphBufferType(0);
  d->set_FirstLineNumber(1);
  d->set_LineLength(13);
  d->set_LineNumber(1);
  d->set_LineData(Text(Row(5, 13)));
  ASSERT_EQ(d->LoadGraphics512(), 0);
  d->set_LastLineNumber(2);
  ASSERT_EQ(d->PrintGraphics512(), 0);
  ExpectShows(*Picture(5), {Row(5, 13), rows[1]});
}

TEST_F(GraphicsTest, OutOfRangeLinesAndWrongLengthsAreRefusedAndPrintNothing) {
  auto d = Com1();
  const std::u16string line40 = Text(Row(1, 40));
  const struct {
    const char* what;
    // The lambdas capture nothing, so they convert to plain function pointers. Each sets the
    // properties its call needs, because the cases share one control and would otherwise inherit
    // values from the case before.
    int (*call)(velmor::TVelmor&, const std::u16string&);
  } cases[] = {
      {"classic line 0", [](velmor::TVelmor& v, const std::u16string& l) { v.set_LineNumber(0); v.set_LineData(l); return v.LoadLineData(); }},
      {"classic line 201", [](velmor::TVelmor& v, const std::u16string& l) { v.set_LineNumber(201); v.set_LineData(l); return v.LoadLineData(); }},
      {"classic empty line", [](velmor::TVelmor& v, const std::u16string&) { v.set_LineNumber(1); v.set_LineData(u""); return v.LoadLineData(); }},
      {"classic 81 bytes", [](velmor::TVelmor& v, const std::u16string&) { v.set_LineNumber(1); v.set_LineData(std::u16string(81, u'я')); return v.LoadLineData(); }},
      {"extended 41 bytes", [](velmor::TVelmor& v, const std::u16string& l) { v.set_LineNumber(1); v.set_LineData(l + u"я"); return v.LoadLineDataEx(); }},
      {"extended block over the command", [](velmor::TVelmor& v, const std::u16string& l) {
         // Seven 40-byte lines make 280 bytes, more than the 256-byte command holds; six lines,
         // 240 bytes, are accepted in the test above.
         std::u16string s; for (int i = 0; i < 7; ++i) s += l;
         v.set_LineNumber(1); v.set_LineData(s); return v.LoadLineDataEx(); }},
      {"extended block past the last line", [](velmor::TVelmor& v, const std::u16string& l) { v.set_LineNumber(1200); v.set_LineData(l + l); return v.LoadLineDataEx(); }},
      {"wide load of a part line", [](velmor::TVelmor& v, const std::u16string& l) { v.set_LineNumber(1); v.set_LineData(l.substr(1)); return v.WideLoadLineData(); }},
      {"wide load from line 1201", [](velmor::TVelmor& v, const std::u16string& l) { v.set_LineNumber(1201); v.set_LineData(l); return v.WideLoadLineData(); }},
      {"512 line of 65 bytes", [](velmor::TVelmor& v, const std::u16string&) {
         v.set_GraphBufferType(1); v.set_FirstLineNumber(1); v.set_LineLength(65); v.set_LineNumber(1);
         v.set_LineData(std::u16string(65, u'я')); return v.LoadGraphics512(); }},
      {"512 into the extended memory with 41 bytes", [](velmor::TVelmor& v, const std::u16string&) {
         v.set_GraphBufferType(0); v.set_FirstLineNumber(1); v.set_LineLength(41); v.set_LineNumber(1);
         v.set_LineData(std::u16string(41, u'я')); return v.LoadGraphics512(); }},
      {"512 data not lines times length", [](velmor::TVelmor& v, const std::u16string& l) {
         // Two lines of 40 bytes call for 80 bytes of data, but only 40 are given.
         v.set_GraphBufferType(1); v.set_FirstLineNumber(1); v.set_LineLength(40); v.set_LineNumber(2);
         v.set_LineData(l); return v.LoadGraphics512(); }},
      {"512 over the command", [](velmor::TVelmor& v, const std::u16string&) {
         // Here the data does equal lines times length, 4 * 64 = 256, so what is refused is the
         // size of the command and not a mismatch.
         v.set_GraphBufferType(1); v.set_FirstLineNumber(1); v.set_LineLength(64); v.set_LineNumber(4);
         v.set_LineData(std::u16string(256, u'я')); return v.LoadGraphics512(); }},
      {"512 buffer type 2", [](velmor::TVelmor& v, const std::u16string& l) {
         v.set_GraphBufferType(2); v.set_FirstLineNumber(1); v.set_LineLength(40); v.set_LineNumber(1);
         v.set_LineData(l); return v.LoadGraphics512(); }},
      {"draw from line 0", [](velmor::TVelmor& v, const std::u16string&) { v.set_FirstLineNumber(0); v.set_LastLineNumber(2); return v.Draw(); }},
      {"draw past line 200", [](velmor::TVelmor& v, const std::u16string&) { v.set_FirstLineNumber(1); v.set_LastLineNumber(201); return v.Draw(); }},
      {"draw backwards", [](velmor::TVelmor& v, const std::u16string&) { v.set_FirstLineNumber(5); v.set_LastLineNumber(4); return v.DrawEx(); }},
      {"scale 0", [](velmor::TVelmor& v, const std::u16string&) {
         v.set_FirstLineNumber(1); v.set_LastLineNumber(2); v.set_VertScale(0); v.set_HorizScale(1); return v.DrawScale(); }},
      {"scale 256", [](velmor::TVelmor& v, const std::u16string&) {
         v.set_FirstLineNumber(1); v.set_LastLineNumber(2); v.set_VertScale(1); v.set_HorizScale(256); return v.PrintGraphics512(); }},
      {"dot line of malformed hex", [](velmor::TVelmor& v, const std::u16string&) { v.set_LineNumber(1); v.set_LineDataHex(u"FF F"); return v.PrintLine(); }},
      {"dot line of non-hex text", [](velmor::TVelmor& v, const std::u16string&) { v.set_LineNumber(1); v.set_LineDataHex(u"FF GG"); return v.PrintLine(); }},
      {"dot line 0 times", [](velmor::TVelmor& v, const std::u16string&) { v.set_LineNumber(0); v.set_LineDataHex(u"FF"); return v.PrintLine(); }},
  };
  for (const auto& c : cases) EXPECT_EQ(c.call(*d, line40), 51) << c.what;
  // A single accepted draw among the cases would have left a picture numbered 1.
  EXPECT_FALSE(fs::exists(Dir() / "tape-com1.txt"));
  EXPECT_FALSE(fs::exists(Dir() / "tape-com1-images" / "000001.pbm"));
}

TEST_F(GraphicsTest, ADotLinePrintsItsBytesAsOftenAsAskedFromTheTextWrittenLast) {
  auto d = Com1();
  d->set_LineDataHex(u"01 80 ff 98 ");
  // For PrintLine, LineNumber is the number of times the line is printed, not a place in memory.
  // That is why 0 is refused in the table above.
  d->set_LineNumber(3);
  ASSERT_EQ(d->PrintLine(), 0);
  ExpectShows(*Picture(1), std::vector<Bytes>(3, Bytes{0x01, 0x80, 0xFF, 0x98}));
  // Each byte's bit order reversed.
  d->set_LineSwapBytes(true);
  d->set_LineNumber(1);
  ASSERT_EQ(d->PrintLine(), 0);
  // 0x98 is 10011000 in binary and reads 00011001, or 0x19, when reversed. 0xFF is the same both
  // ways.
  ExpectShows(*Picture(2), {Bytes{0x80, 0x01, 0xFF, 0x19}});
  d->set_LineSwapBytes(false);
  // LineData written after the hex text is what prints; wider than the head
  // it is cut; empty it prints blank lines.
  d->set_LineData(std::u16string(100, u'я'));
  d->set_LineNumber(2);
  ASSERT_EQ(d->PrintLine(), 0);
  ExpectShows(*Picture(3), std::vector<Bytes>(2, Bytes(72, 0xFF)));
  d->set_LineData(u"");
  ASSERT_EQ(d->PrintLine(), 0);
  // LineNumber is still 2 from the step before, hence two rows.
  ExpectShows(*Picture(4), std::vector<Bytes>(2, Bytes{}));
}

TEST_F(GraphicsTest, TheModelTellsTheDotLineBytesAndTheFirstGraphicsLine) {
  auto d = Com1();
  const struct {
    int number;
    // The 72 bytes for parameter 55 match the 576-dot width that the picture checks expect, at
    // eight dots per byte.
    int value;
  } cases[] = {{55, 72}, {27, 1}, {53, 256}};
  for (const auto& c : cases) {
    d->set_ModelParamNumber(c.number);
    ASSERT_EQ(d->ReadModelParamValue(), 0);
    EXPECT_EQ(d->ModelParamValue().ToInteger(), c.value) << c.number;
  }
}

}  // namespace
}  // namespace emutest
