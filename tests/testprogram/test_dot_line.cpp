// Pictures as dot lines: the row packing, blocks of rows, the lines a command
// holds and the two monochrome methods.
#include "testprogram/receipts/untDotLine.h"

#include <gtest/gtest.h>

#include <QColor>

#include <string>
#include <vector>

namespace velmor::test {
namespace {

using DotLine::GetBlockData;
using DotLine::GetLineData;

// A new QImage has undefined pixels, so it must be filled before a test sets single dots in it.
QImage White(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

// Bytes above 127 may come out negative where char is signed. That does no harm, as both sides of
// the comparison are converted alike.
std::vector<int> Bytes(const std::string& s) { return std::vector<int>(s.begin(), s.end()); }
// Going through unsigned char keeps a byte with bit 7 set at 128 instead of -128.
int Byte(const std::string& s, size_t k) { return static_cast<unsigned char>(s.at(k)); }

// Column x goes to byte x / 8, bit x % 8. The third argument picks the buffer: 0 gives 40 bytes or
// 320 columns, 1 gives 64 bytes or 512. Without trimming, the line fills the whole buffer, with
// zeros to the right of the picture.
TEST(DotLine, RowsPackLeftmostDotInTheLowestBitAndOnlyPureBlackPrints) {
  QImage img = White(100, 2);
  img.setPixel(0, 0, 0xFF000000u);
  img.setPixel(15, 0, 0xFF000000u);     // byte 1, bit 7
  img.setPixel(99, 0, 0x00000000u);     // alpha ignored: black
  img.setPixel(1, 0, 0xFF010101u);      // dark grey: no dot
  img.setPixel(7, 1, 0xFF000000u);
  const std::string full = GetLineData(img, 0, 0, false);
  ASSERT_EQ(full.size(), 40u);
  EXPECT_EQ(Byte(full, 0), 1);
  EXPECT_EQ(Byte(full, 1), 128);
  EXPECT_EQ(Byte(full, 12), 1 << 3);  // column 99 = 8 * 12 + 3
  for (size_t k = 13; k < 40; ++k) EXPECT_EQ(Byte(full, k), 0) << k;
  EXPECT_EQ(Byte(GetLineData(img, 1, 0, false), 0), 128);
  // Trimmed, the line is as long as the picture is wide; the 512 buffer has 64.
  EXPECT_EQ(GetLineData(img, 0, 1, true).size(), 13u);
  // 100 columns need (100 + 7) / 8 = 13 bytes. Trimming only drops the zero tail; the bytes kept
  // are the same for both buffers.
  EXPECT_EQ(Bytes(GetLineData(img, 0, 1, true)), std::vector<int>(full.begin(), full.begin() + 13));
  EXPECT_EQ(GetLineData(img, 0, 1, false).size(), 64u);
}

TEST(DotLine, WidePicturesAreCutAtTheBufferAndOtherFormatsReadAsTheirRgbCopy) {
  QImage img = White(600, 1);
  // The dots sit on both sides of each limit. Column 319 is byte 39, bit 7, the last of the small
  // buffer; 320 is byte 40, bit 0, found only in the large one, which ends with 511. Columns 512
  // and 599 are lost in both.
  for (int x : {0, 319, 320, 511, 512, 599}) img.setPixel(x, 0, 0xFF000000u);
  const std::string ext = GetLineData(img, 0, 0, true);
  ASSERT_EQ(ext.size(), 40u);
  EXPECT_EQ(Byte(ext, 0), 1);
  EXPECT_EQ(Byte(ext, 39), 128);
  const std::string wide = GetLineData(img, 0, 1, true);
  ASSERT_EQ(wide.size(), 64u);
  EXPECT_EQ(Byte(wide, 40), 1);
  EXPECT_EQ(Byte(wide, 63), 128);

  QImage colour = White(24, 3);
  for (int x = 0; x < 24; x += 3) colour.setPixel(x, 1, 0xFF000000u);
  colour.setPixel(5, 2, 0xFF000000u);
  for (QImage::Format f : {QImage::Format_Mono, QImage::Format_Indexed8, QImage::Format_RGB888}) {
    const QImage other = colour.convertToFormat(f);
    for (int y = 0; y < 3; ++y)
      EXPECT_EQ(GetLineData(other, y, 0, false), GetLineData(other.convertToFormat(QImage::Format_RGB32), y, 0, false))
          << f << " row " << y;
  }
  // Columns 0, 3 and 6 are black, so bits 0, 3 and 6 are set. A one-bit picture is read by colour,
  // not by copying its own bytes, whose bit order may be the reverse.
  EXPECT_EQ(Byte(GetLineData(colour.convertToFormat(QImage::Format_Mono), 1, 0, false), 0), 0b01001001);
}

TEST(DotLine, BlocksEndAtTheLastRowAndTheLinesOfACommandAreCounted) {
  QImage img = White(16, 20);
  // One dot per row moves along a diagonal, so neighbouring rows differ and a block that is off by
  // one row is noticed.
  for (int y = 0; y < 20; ++y) img.setPixel(y % 16, y, 0xFF000000u);
  bool done = false;
  int rows = 0;
  std::string block = GetBlockData(img, 0, 1, 7, done, rows);
  EXPECT_EQ(rows, 7);
  EXPECT_FALSE(done);
  ASSERT_EQ(block.size(), 14u);  // trimmed: 2 bytes a row
  EXPECT_EQ(block.substr(2, 2), GetLineData(img, 1, 0, true));
  block = GetBlockData(img, 0, 15, 7, done, rows);
  EXPECT_EQ(rows, 6);
  EXPECT_TRUE(done);
  EXPECT_EQ(block.substr(10, 2), GetLineData(img, 19, 0, true));

  // The overhead comes off first and the rest is divided rounding down: (522 - 12) / 64 is 7, with
  // 62 bytes unused. With 49 - 10 = 39 not one line of 40 fits, and a line of 0 bytes gives 0
  // instead of a division by zero.
  const struct {
    int maxCmd, overhead, bytes, lines;
  } cases[] = {{330, 10, 40, 8}, {522, 12, 64, 7}, {256, 10, 40, 6}, {49, 10, 40, 0}, {40, 10, 40, 0}, {256, 12, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(DotLine::LinesPerBlock(c.maxCmd, c.overhead, c.bytes), c.lines) << c.maxCmd << "/" << c.bytes;
}

// The greys add up to 565, so the mean is 141.25; 10 and 100 lie below it and turn black, 200 and
// 255 turn white.
TEST(DotLine, TheMeanThresholdMakesDarkerThanTheMeanBlackAndLeavesEmptyPicturesAlone) {
  QImage img(2, 2, QImage::Format_RGB32);
  img.setPixel(0, 0, qRgb(10, 10, 10));
  img.setPixel(1, 0, qRgb(200, 200, 200));
  img.setPixel(0, 1, qRgb(100, 100, 100));
  img.setPixel(1, 1, qRgb(255, 255, 255));
  ASSERT_TRUE(DotLine::MonochromeImage(img));
  EXPECT_EQ(img.format(), QImage::Format_Mono);
  const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(rgb.pixel(0, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(rgb.pixel(0, 1) & 0xFFFFFF, 0u);
  EXPECT_EQ(rgb.pixel(1, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(rgb.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);

  // A large white picture: a 32-bit sum would overflow.
  QImage uniform(200, 100, QImage::Format_RGB32);
  uniform.fill(qRgb(255, 255, 255));
  uniform.setPixel(3, 3, qRgb(0, 0, 0));
  ASSERT_TRUE(DotLine::MonochromeImage(uniform));
  const QImage u = uniform.convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(u.pixel(3, 3) & 0xFFFFFF, 0u);
  EXPECT_EQ(u.pixel(4, 3) & 0xFFFFFF, 0xFFFFFFu);
  QImage grey(3, 3, QImage::Format_RGB32);
  grey.fill(qRgb(90, 90, 90));
  ASSERT_TRUE(DotLine::MonochromeImage(grey));
  // The comparison is strict: with all pixels at 90 the mean is 90 too, and nothing is darker than
  // it.
  EXPECT_EQ(GetLineData(grey, 1, 0, true), std::string(1, '\0')) << "a uniform picture turns white";

  // Without pixels there is no mean to divide out, so both methods report success and don't touch
  // the format.
  for (QImage empty : {QImage(), QImage(0, 5, QImage::Format_RGB32)}) {
    const QImage::Format before = empty.format();
    EXPECT_TRUE(DotLine::MonochromeImage(empty));
    EXPECT_TRUE(DotLine::MonochromeImage2(empty));
    EXPECT_EQ(empty.format(), before);
  }
}

TEST(DotLine, TheNeighbourhoodTestKeepsOnlyTheEdgeOfADarkAreaAndWhitensTheFrame) {
  QImage img(5, 5, QImage::Format_RGB32);
  img.fill(Qt::black);
  QImage square = White(5, 5);
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 3; ++x) square.setPixel(x, y, 0xFF000000u);
  std::vector<int> progress;
  ASSERT_TRUE(DotLine::MonochromeImage2(square, [&](int done, int total) {
    // Both numbers are packed into one so that a single comparison checks them: the last call has
    // done = 10 and total = 10, which gives 1010. A picture of five rows thus reports ten steps.
    // Returning true lets the work go on.
    progress.push_back(done * 100 + total);
    return true;
  }));
  EXPECT_EQ(square.format(), QImage::Format_Mono);
  const QImage rgb = square.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      // Eight of the nine black pixels stay. The centre has only black around it, so it isn't
      // darker than its surroundings and turns white.
      const bool edge = x >= 1 && x <= 3 && y >= 1 && y <= 3 && !(x == 2 && y == 2);
      EXPECT_EQ((rgb.pixel(x, y) & 0xFFFFFF) == 0, edge) << x << "," << y;
    }
  EXPECT_EQ(progress.size(), 10u);
  EXPECT_EQ(progress.back(), 1010);
  // All black: the frame turns white, and no pixel is darker than its
  // surroundings.
  ASSERT_TRUE(DotLine::MonochromeImage2(img));
  EXPECT_EQ(img.convertToFormat(QImage::Format_RGB32).pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);
  // Stopped, the picture stays as it was.
  QImage kept = White(4, 4);
  // A callback that returns false stops the work, and the caller learns of it from the result. The
  // picture must not be replaced by a half-finished one.
  EXPECT_FALSE(DotLine::MonochromeImage(kept, [](int, int) { return false; }));
  EXPECT_EQ(kept.format(), QImage::Format_RGB32);
}

}  // namespace
}  // namespace velmor::test
