/*
 * Builds bitmap files in memory, loads them through the driver and compares the printed pictures
 * with the pattern that painted them. DarkAt serves both sides: MakeBmp encodes it into a file,
 * and ExpectPattern checks it in the picture read back. Prints on COM1 leave numbered picture
 * files, so a test has to count its prints in order. Refused files are mostly made by patching
 * header bytes of a good bitmap, and the last test fills the image memory line by line instead.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "EmuFixture.h"
#include "tests/support/QrPicture.h"

namespace emutest {
namespace {

// A pattern of dark pixels that differs in every row and column.
bool DarkAt(int x, int y) { return (x * 3 + y * 5) % 7 < 3 || x == 0; }

// Rgb and BitFields have the 40-byte info header, the latter followed by three colour masks. Core
// has the older 12-byte header with 16-bit sizes and three-byte palette entries.
enum class Form { Rgb, BitFields, Core };

// Overwrites in little-endian order and never grows the string, so at + bytes must lie within it.
// The value 0x1234 in two bytes becomes 34 12.
void Put(std::string& b, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A bitmap file of the pattern in the form given. Palettes hold a light
// and a dark entry of nearly half luminance (128 and 127) at indexes 0 and
// 1; 24 bits draw dark pixels blue and light ones yellow; the bit fields
// use ten-bit channels in an unusual order.
std::string MakeBmp(int w, int h, int bits, bool topDown, Form form = Form::Rgb) {
  const size_t header = form == Form::Core ? 12 : 40;
  const size_t masks = form == Form::BitFields ? 12 : 0;
  const size_t entry = form == Form::Core ? 3 : 4;
  const size_t colours = bits <= 8 ? (1u << bits) : 0;
  const size_t offset = 14 + header + masks + colours * entry;
  // Rows are padded to a multiple of four bytes. At 37 pixels, 1 bit gives (37 + 31) / 32 * 4 = 8
  // bytes, and 24 bits give 919 / 32 * 4 = 112, one more than the 111 of the pixels.
  const size_t stride = (static_cast<size_t>(w) * static_cast<size_t>(bits) + 31) / 32 * 4;
  // The zero fill covers row padding, unused header fields and palette index 0, so at 8 bits or
  // fewer light pixels need no write.
  std::string b(offset + stride * static_cast<size_t>(h), '\0');
  b[0] = 'B';
  b[1] = 'M';
  Put(b, 2, static_cast<uint32_t>(b.size()), 4);
  Put(b, 10, static_cast<uint32_t>(offset), 4);
  Put(b, 14, static_cast<uint32_t>(header), 4);
  // This header is written without a mark for the row order, so callers pass topDown as false with
  // it.
  if (form == Form::Core) {
    Put(b, 18, static_cast<uint32_t>(w), 2);
    Put(b, 20, static_cast<uint32_t>(h), 2);
    Put(b, 22, 1, 2);
    Put(b, 24, static_cast<uint32_t>(bits), 2);
  } else {
    Put(b, 18, static_cast<uint32_t>(w), 4);
    // A negative height marks rows stored from the top. The cast keeps the two's complement bits,
    // so -21 is stored as 0xFFFFFFEB.
    Put(b, 22, static_cast<uint32_t>(topDown ? -h : h), 4);
    Put(b, 26, 1, 2);
    Put(b, 28, static_cast<uint32_t>(bits), 2);
    // Compression 3 announces the colour masks, and 0 means plain pixels.
    Put(b, 30, form == Form::BitFields ? 3 : 0, 4);
  }
  if (form == Form::BitFields) {
    Put(b, 54, 0x000003FF, 4);  // red
    Put(b, 58, 0x3FF00000, 4);  // green
    Put(b, 62, 0x000FFC00, 4);  // blue
  }
  for (size_t i = 0; i < colours; ++i) {
    const uint8_t grey = i == 1 ? 127 : 128;
    for (size_t k = 0; k < 3; ++k) b[14 + header + i * entry + k] = static_cast<char>(grey);
  }
  for (int y = 0; y < h; ++y) {
    // In a bottom-up file the first picture row is stored last: with a height of 21, y = 0 goes to
    // stored row 20.
    const size_t row = offset + stride * static_cast<size_t>(topDown ? y : h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const bool dark = DarkAt(x, y);
      const size_t at = row + static_cast<size_t>(x) * static_cast<size_t>(bits) / 8;
      if (bits <= 8) {
        // The leftmost pixel sits in the highest bits. At 1 bit, x = 10 is byte 1 with shift 8 - 1
        // - 2 = 5; at 4 bits, x = 1 is the low half of byte 0. Setting that one bit selects
        // palette index 1.
        const int shift = 8 - bits - (x * bits) % 8;
        if (dark) b[at] = static_cast<char>(b[at] | (1 << shift));
      } else if (bits == 24) {
        Put(b, at, dark ? 0x0000C8 : 0xFFFF00, 3);  // B, G, R
      } else if (form == Form::BitFields) {
        // Dark: blue only. Light: red and green in full.
        Put(b, at, dark ? 0x000FFC00 : 0x3FF003FF, 4);
      } else {
        Put(b, at, dark ? 0x000000C8 : 0x00FFFF00, 4);
      }
    }
  }
  return b;
}

class LoadImageTest : public EmuTest {
 protected:
  fs::path Write(const std::string& name, const std::string& bytes) const {
    const fs::path p = Dir() / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the driver opens the file.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::optional<velmor::test::GreyPicture> Picture(int n) const {
    char name[16];
    // Numbers start at 1, so the first picture is 000001.pbm.
    std::snprintf(name, sizeof name, "%06d.pbm", n);
    return velmor::test::ReadPbm(Dir() / "tape-com1-images" / name);
  }
  // The picture shows the pattern of w x h from column `left`, white
  // elsewhere.
  static void ExpectPattern(const velmor::test::GreyPicture& p, int w, int h, int left) {
    // The width is not compared, because the picture may be wider than the pattern; columns beside
    // the pattern must be white.
    ASSERT_EQ(p.height, h);
    int wrong = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const bool dark = x >= left && x < left + w && DarkAt(x - left, y);
        // A pixel value of 0 is black. The count goes on for all wrong pixels, but only the first
        // three are reported one by one.
        if (dark != (p.pixels[static_cast<size_t>(y * p.width + x)] == 0) && ++wrong <= 3)
          ADD_FAILURE() << "pixel " << x << "," << y << " should be " << (dark ? "black" : "white");
      }
    EXPECT_EQ(wrong, 0);
  }
};

TEST_F(LoadImageTest, EveryFormPrintsItsDarkPixelsOverTheReportedRange) {
  auto d = Com1();
  const struct {
    int bits;
    bool topDown;
    Form form;
  } forms[] = {{1, false, Form::Rgb},  {4, true, Form::Rgb},        {8, false, Form::Rgb}, {24, true, Form::Rgb},
               {32, false, Form::Rgb}, {32, true, Form::BitFields}, {1, false, Form::Core}, {24, false, Form::Core}};
  // Draw and DrawEx each add one picture, so the number rises before each check. The eight forms
  // take 1 to 16, and the cases after the loop go on from there.
  int picture = 0;
  for (const auto& f : forms) {
    SCOPED_TRACE(testing::Message() << f.bits << " bits, top-down " << f.topDown << ", form " << int(f.form));
    d->set_FileName(velmor::FromUtf8(Write("p.bmp", MakeBmp(37, 21, f.bits, f.topDown, f.form)).string()));
    d->set_LineNumber(5);
    d->set_CenterImage(false);
    d->set_FirstLineNumber(0);
    d->set_LastLineNumber(0);
    ASSERT_EQ(d->LoadImage(), 0) << Narrow(d->ResultCodeDescription());
    EXPECT_EQ(d->FirstLineNumber(), 5);
    EXPECT_EQ(d->LastLineNumber(), 25);
    ASSERT_EQ(d->Draw(), 0);
    ExpectPattern(*Picture(++picture), 37, 21, 0);
    ASSERT_EQ(d->DrawEx(), 0);
    ExpectPattern(*Picture(++picture), 37, 21, 0);
  }

  // Centred on the head for Draw, on the 320 dots of the extended lines
  // for DrawEx.
  d->set_FileName(velmor::FromUtf8(Write("p.bmp", MakeBmp(101, 30, 24, false)).string()));
  d->set_LineNumber(1);
  d->set_CenterImage(true);
  ASSERT_EQ(d->LoadImage(), 0);
  ASSERT_EQ(d->Draw(), 0);
  // One load serves both prints. The left edge is 475 / 2 = 237 here and 219 / 2 = 109 for DrawEx,
  // with the odd spare column on the right.
  ExpectPattern(*Picture(++picture), 101, 30, (576 - 101) / 2);
  ASSERT_EQ(d->DrawEx(), 0);
  ExpectPattern(*Picture(++picture), 101, 30, (320 - 101) / 2);

  // Taller than the classic memory: the extended one holds it.
  d->set_FileName(velmor::FromUtf8(Write("p.bmp", MakeBmp(16, 300, 1, false)).string()));
  d->set_LineNumber(900);
  d->set_CenterImage(false);
  ASSERT_EQ(d->LoadImage(), 0);
  EXPECT_EQ(d->LastLineNumber(), 1199);
  ASSERT_EQ(d->DrawEx(), 0);
  ExpectPattern(*Picture(++picture), 16, 300, 0);
}

TEST_F(LoadImageTest, MissingUnreadableAndOversizedFilesAreRefused) {
  auto d = Com1();
  // Takes the bitmap by value, so patching one case leaves the shared good file unchanged for the
  // others.
  auto bad = [](std::string b, size_t at, uint32_t v, int bytes) {
    Put(b, at, v, bytes);
    return b;
  };
  const std::string good = MakeBmp(20, 10, 24, false);
  const struct {
    const char* what;
    std::string bytes;  // empty: no file
    int line;
    int code;
  } cases[] = {
      {"no file", "", 1, -4},
      {"not a bitmap", "PK\x03\x04 not a bitmap at all, a zip file's start", 1, -6},
      {"16 bits", bad(good, 28, 16, 2), 1, -6},
      {"run-length compressed", bad(MakeBmp(20, 10, 8, false), 30, 1, 4), 1, -6},
      {"bit fields on 24 bits", bad(good, 30, 3, 4), 1, -6},
      {"pixels cut short", good.substr(0, good.size() - 7), 1, -6},
      {"two planes", bad(good, 26, 2, 2), 1, -6},
      {"zero width", bad(good, 18, 0, 4), 1, -6},
      {"offset past the file", bad(good, 10, 0xFFFFFFF0u, 4), 1, -6},
      {"palette larger than the depth", bad(MakeBmp(20, 10, 4, false), 46, 17, 4), 1, -6},
      {"unknown info header", bad(good, 14, 64, 4), 1, -6},
      {"wider than the head", MakeBmp(577, 2, 1, false), 1, 0x33},
      {"taller than the free lines", MakeBmp(8, 200, 1, false), 1100, 0x33},
      {"huge header, no pixels", velmor::test::BitmapHeaderOnly(100000, 100000), 1, 0x33},
      {"line number 0", good, 0, 0x33},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = Dir() / "bad.bmp";
    // Removes the file of the previous case, so that empty bytes really mean a missing file.
    fs::remove(file);
    if (!c.bytes.empty()) Write("bad.bmp", c.bytes);
    d->set_FileName(velmor::FromUtf8(file.string()));
    d->set_LineNumber(c.line);
    EXPECT_EQ(d->LoadImage(), c.code);
  }
  EXPECT_FALSE(fs::exists(Dir() / "tape-com1-images"));
}

// The barcode page's full-width line: ten 80-byte lines of 0xFF (one
// character a byte) into the classic memory, then Draw of lines 1 to 10.
TEST_F(LoadImageTest, TheBarcodePagesFullWidthLineLoadsAndDraws) {
  auto d = Com1();
  d->set_LineData(std::u16string(80, u'я'));  // 0xFF in Windows-1251
  for (int line = 1; line <= 10; ++line) {
    // LineData is set once and stays in the property, so only the line number changes between
    // loads.
    d->set_LineNumber(line);
    ASSERT_EQ(d->LoadLineData(), 0) << line;
  }
  d->set_FirstLineNumber(1);
  d->set_LastLineNumber(10);
  ASSERT_EQ(d->Draw(), 0);
  const auto p = Picture(1);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->height, 10);
  // 80 bytes make 640 dots, but the head has 576, so 5760 black pixels are expected over ten lines
  // and the excess is cut off.
  EXPECT_EQ(std::count(p->pixels.begin(), p->pixels.end(), 0), 576 * 10);
}

}  // namespace
}  // namespace emutest
