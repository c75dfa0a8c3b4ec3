// The barcode encoder of the emulated register (emulator/barcode/
// BarcodeModule.h), in a module of its own: the driver module loads it on
// demand, so the driver itself needs nothing beyond the C and C++ runtimes
// and SQLite wherever a host loads it.
#include "emulator/barcode/BarcodeModule.h"

#define ZX_USE_UTF8 1

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

namespace {

ZXing::BarcodeFormat FormatOf(int format) {
  using F = ZXing::BarcodeFormat;
  switch (format) {
    case kVelmorQr: return F::QRCode;
    case kVelmorPdf417: return F::PDF417;
    case kVelmorDataMatrix: return F::DataMatrix;
    case kVelmorAztec: return F::Aztec;
    case kVelmorCode128: return F::Code128;
    case kVelmorCode39: return F::Code39;
    case kVelmorCode93: return F::Code93;
    case kVelmorItf: return F::ITF;
    case kVelmorUpcA: return F::UPCA;
    case kVelmorUpcE: return F::UPCE;
    case kVelmorEan8: return F::EAN8;
    case kVelmorEan13: return F::EAN13;
    case kVelmorCodabar: return F::Codabar;
    default: return F::None;
  }
}

bool IsLinear(int format) { return format >= kVelmorCode128; }

// Whether the symbol reads back as the data. The library's PDF417 encoder
// packs bytes six at a time into a `long`, which overflows where a long has
// 32 bits: there its byte-compacted symbols are checked this way, so that a
// symbol that would read as other data is refused rather than printed.
bool ReadsBack(const ZXing::BitMatrix& m, ZXing::BarcodeFormat f, const std::string& data, bool text) {
  const int scale = 2;
  const int w = m.width() * scale, h = m.height() * scale;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(y) * w + x] = m.get(x / scale, y / scale) ? 0 : 255;
  const ZXing::Result r = ZXing::ReadBarcode(ZXing::ImageView(pixels.data(), w, h, ZXing::ImageFormat::Lum),
                                             ZXing::DecodeHints().setFormats(f).setTryHarder(true));
  if (!r.isValid()) return false;
  if (text) return r.text() == data;
  return std::string(r.bytes().begin(), r.bytes().end()) == data;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int VelmorBarcodeEncode(int format, const char* data, int length,
                                                                          int text, int level, int margin,
                                                                          unsigned char* modules, int capacity,
                                                                          int* width, int* height) {
  *width = *height = 0;
  const ZXing::BarcodeFormat f = FormatOf(format);
  if (f == ZXing::BarcodeFormat::None || length < 0 || margin < 0) return 1;
  try {
    ZXing::MultiFormatWriter writer(f);
    // The linear writers take one margin for both sides together.
    writer.setMargin(IsLinear(format) ? 2 * margin : margin);
    if (level >= 0) writer.setEccLevel(level);
    ZXing::BitMatrix m;
    const std::string input(data, static_cast<size_t>(length));
    if (text) {
      m = writer.encode(input, 0, 0);
    } else {
      std::wstring bytes;
      for (int i = 0; i < length; ++i) bytes.push_back(static_cast<wchar_t>(static_cast<unsigned char>(data[i])));
      m = writer.setEncoding(ZXing::CharacterSet::ISO8859_1).encode(bytes, 0, 0);
    }
    if (sizeof(long) < 8 && format == kVelmorPdf417 && !ReadsBack(m, f, input, text != 0)) return 1;
    // The PDF417 writer draws each row four modules high; a linear code is
    // one row with its quiet zone at the sides only.
    const int step = format == kVelmorPdf417 ? 4 : 1;
    const int top = IsLinear(format) ? 0 : margin;
    const int inner = m.height() - 2 * top;
    if (inner <= 0 || inner % step != 0) return 1;
    *width = m.width();
    *height = 2 * top + inner / step;
    if (static_cast<long>(*width) * *height > capacity) return 2;
    for (int y = 0; y < *height; ++y) {
      const int row = y - top;
      const int from = row < 0 ? y : row >= inner / step ? top + inner + (row - inner / step) : top + row * step;
      for (int x = 0; x < *width; ++x) modules[y * *width + x] = m.get(x, from) ? 1 : 0;
    }
    return 0;
  } catch (const std::exception&) {
    return 1;
  }
}
