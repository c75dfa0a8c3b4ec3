/*
 * Turns pictures into the packed dot rows sent to the printer, one bit a pixel, and reduces colour
 * pictures to black and white beforehand. Single lines and blocks of lines go through the same
 * packing, which works on 32-bit pixels and converts other formats a row at a time. Only pure
 * black sets a dot, so a coloured picture should pass one of the two reductions first. The
 * reductions work on a separate picture and replace the caller's only at the end.
 */
#include "testprogram/receipts/untDotLine.h"

#include "common/Cp1251.h"

#include <algorithm>
#include <vector>

namespace velmor::DotLine {

// The leftmost pixel goes to the lowest bit: black at columns 0 and 3 gives 0x09. Alpha is masked
// out, so only the colour decides. Columns beyond 8 * Bytes are dropped, and Out must have room
// for Bytes bytes.
void PackRow(const uint32_t* Row, int Width, uint8_t* Out, int Bytes) {
  const int columns = std::max(0, std::min(Width, 8 * Bytes));
  const int full = columns / 8;
  for (int k = 0; k < full; ++k) {
    const uint32_t* p = Row + 8 * k;
    unsigned b = 0;
    for (int j = 0; j < 8; ++j) b |= static_cast<unsigned>((p[j] & 0xFFFFFFu) == 0) << j;
    Out[k] = static_cast<uint8_t>(b);
  }
  int k = full;
  // A last partial byte holds the remaining columns in its low bits: with a width of 10, the
  // second byte uses bits 0 and 1 only.
  if (columns % 8) {
    unsigned b = 0;
    for (int j = 0; j < columns % 8; ++j) b |= static_cast<unsigned>((Row[8 * k + j] & 0xFFFFFFu) == 0) << j;
    Out[k++] = static_cast<uint8_t>(b);
  }
  // The rest of the line is filled with white. The max keeps the range empty, not reversed, for a
  // negative Bytes.
  std::fill(Out + k, Out + std::max(k, Bytes), uint8_t{0});
}

// Without trimming, a line has the full length of its buffer type. With trimming, the width is
// rounded up to whole bytes but kept within that length: 10 pixels take 2 bytes, and a width of 0
// or less takes none.
int LineBytes(int Width, int BufferType, bool Trim) {
  const int most = BufferType == 0 ? kExtendedBytes : kWideBytes;
  if (!Trim) return most;
  return std::min(most, (std::max(0, Width) + 7) / 8);
}

QImage Rgb32(const QImage& Image) {
  if (Image.format() == QImage::Format_RGB32 || Image.isNull()) return Image;
  return Image.convertToFormat(QImage::Format_RGB32);
}

namespace {

void PackImageRow(const QImage& Image, int Y, uint8_t* Out, int Bytes) {
  const int width = Image.width();
  // Both formats store a pixel as one 32-bit word, so the row is packed in place without a copy.
  if (Image.format() == QImage::Format_RGB32 || Image.format() == QImage::Format_ARGB32) {
    PackRow(reinterpret_cast<const uint32_t*>(Image.constScanLine(Y)), width, Out, Bytes);
    return;
  }
  // Only the columns that fit into the output are copied, which keeps the conversion small for
  // wide pictures.
  const QImage row = Image.copy(0, Y, std::min(width, 8 * Bytes), 1).convertToFormat(QImage::Format_RGB32);
  PackRow(reinterpret_cast<const uint32_t*>(row.constScanLine(0)), row.width(), Out, Bytes);
}

}  // namespace

// Y counts from 0. A row outside the picture gives a line of the usual length with no dots set,
// not an empty string.
std::string GetLineData(const QImage& Image, int Y, int BufferType, bool Trim) {
  std::string out(static_cast<size_t>(LineBytes(Image.width(), BufferType, Trim)), '\0');
  if (Y >= 0 && Y < Image.height())
    PackImageRow(Image, Y, reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(out.size()));
  return out;
}

// FirstRow counts from 1, unlike Y above. With a height of 100, FirstRow 91 and Count 20, the last
// row is cut from 110 to 100, so Rows is 10 and Done is set. A block ending exactly on the last
// row sets Done too. Done is never reset here, so the caller has to start it as false.
std::string GetBlockData(const QImage& Image, int BufferType, int FirstRow, int Count, bool& Done, int& Rows) {
  int last = FirstRow + Count - 1;
  if (last >= Image.height()) {
    Done = true;
    last = Image.height();
  }
  Rows = std::max(0, last - FirstRow + 1);
  const int bytes = LineBytes(Image.width(), BufferType, true);
  std::string out(static_cast<size_t>(Rows) * static_cast<size_t>(bytes), '\0');
  for (int i = 0; i < Rows; ++i)
    PackImageRow(Image, FirstRow - 1 + i, reinterpret_cast<uint8_t*>(out.data()) + static_cast<size_t>(i) * bytes,
                 bytes);
  return out;
}

// Whole lines that fit beside the overhead: a limit of 255, an overhead of 5 and 40 bytes a line
// give 6. The result 0 means that not even one line fits, and callers must not step by it.
int LinesPerBlock(int MaxCmdLength, int Overhead, int BytesPerLine) {
  if (BytesPerLine <= 0 || MaxCmdLength - Overhead < BytesPerLine) return 0;
  return (MaxCmdLength - Overhead) / BytesPerLine;
}

std::u16string LineText(const std::string& Bytes) { return Cp1251::ToUnicode(Bytes); }

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

const uint32_t* Line(const QImage& Image, int Y) { return reinterpret_cast<const uint32_t*>(Image.constScanLine(Y)); }

// The picture passed in holds just black and white, so the threshold conversion changes the format
// without altering any pixel's decision.
void ToMono(QImage& Image, const QImage& Decided) {
  Image = Decided.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

}  // namespace

// The threshold is the mean of r² + g² + b² over the whole picture, and only pixels strictly below
// it turn black; a picture of one colour therefore becomes all white. False means that Progress
// asked to stop, and Image is then unchanged. An empty picture returns true at once.
bool MonochromeImage(QImage& Image, const TProgress& Progress) {
  const int w = Image.width(), h = Image.height();
  if (w <= 0 || h <= 0) return true;
  QImage rgb = Rgb32(Image);
  // At most 195,075 a pixel: the sum needs 64 bits.
  uint64_t sum = 0;
  for (int y = 0; y < h; ++y) {
    const uint32_t* p = Line(rgb, y);
    for (int x = 0; x < w; ++x) {
      const uint64_t r = qRed(p[x]), g = qGreen(p[x]), b = qBlue(p[x]);
      sum += r * r + g * g + b * b;
    }
  }
  const double mean = static_cast<double>(sum) / (static_cast<double>(w) * h);
  QImage out(w, h, QImage::Format_RGB32);
  // Columns form the outer loop because progress is reported by column, up to w.
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      const uint32_t c = Line(rgb, y)[x];
      const double v = static_cast<double>(qRed(c) * qRed(c) + qGreen(c) * qGreen(c) + qBlue(c) * qBlue(c));
      reinterpret_cast<uint32_t*>(out.scanLine(y))[x] = v < mean ? kBlack : kWhite;
    }
    if (Progress && !Progress(x + 1, w)) return false;
  }
  ToMono(Image, out);
  return true;
}

// Compares each pixel with its eight neighbours instead of the whole picture, which brings out
// edges and leaves even areas white. As above, a stop returns false with Image unchanged.
bool MonochromeImage2(QImage& Image, const TProgress& Progress) {
  const int w = Image.width(), h = Image.height();
  if (w <= 0 || h <= 0) return true;
  QImage rgb = Rgb32(Image);
  auto level = [&](int x, int y) {
    const uint32_t c = Line(rgb, y)[x];
    return qRed(c) + qGreen(c) + qBlue(c);
  };
  // Everything starts as white, and the border pixels stay so because they lack some neighbours; a
  // picture under 3 pixels in either direction comes out all white.
  std::vector<uint8_t> black(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  for (int x = 0; x < w; ++x) {
    if (x > 0 && x < w - 1)
      for (int y = 1; y < h - 1; ++y) {
        const int around = level(x - 1, y - 1) + level(x, y - 1) + level(x + 1, y - 1) + level(x - 1, y) +
                           level(x + 1, y) + level(x - 1, y + 1) + level(x, y + 1) + level(x + 1, y + 1);
        // Multiplying by 8 compares with the neighbours' mean without a division. A level of 100
        // among neighbours of 101 gives 800 < 808, so black; equal levels give white.
        black[static_cast<size_t>(y) * w + x] = 8 * level(x, y) < around;
      }
    if (Progress && !Progress(x + 1, 2 * w)) return false;
  }
  QImage out(w, h, QImage::Format_RGB32);
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y)
      reinterpret_cast<uint32_t*>(out.scanLine(y))[x] = black[static_cast<size_t>(y) * w + x] ? kBlack : kWhite;
    // The second pass carries on from w + 1 to 2 * w, so progress runs through both passes without
    // starting over.
    if (Progress && !Progress(w + x + 1, 2 * w)) return false;
  }
  ToMono(Image, out);
  return true;
}

}  // namespace velmor::DotLine
