/*
 * Turns a printed 1-bit picture into text that tests can compare, and builds a header-only bitmap
 * for refusal tests. ReadPbm unpacks the file into one byte per pixel, and that buffer goes
 * straight to ZXing as a luminance view in DecodeQr or DecodeBarcode. The view does not own the
 * pixels, so the picture has to outlive the read. Failure at either stage comes back as an empty
 * optional.
 */
#include "tests/support/QrPicture.h"

#include <fstream>
#include <iterator>

// Has to come before the ZXing headers, which choose the string type of text() by it.
#define ZX_USE_UTF8 1
#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

namespace velmor::test {

std::string BitmapHeaderOnly(uint32_t width, uint32_t height) {
  std::string bmp(54, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    // Low byte first: 54 is stored as 36 00 00 00 in hex.
    for (size_t i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, 54);  // file size
  put32(10, 54);  // pixel offset
  put32(14, 40);  // info header size
  put32(18, width);
  put32(22, height);
  bmp[26] = 1;   // planes
  bmp[28] = 24;  // bits per pixel
  return bmp;
}

std::optional<GreyPicture> ReadPbm(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  GreyPicture p;
  if (!(in >> magic >> p.width >> p.height) || magic != "P4" || p.width <= 0 || p.height <= 0) return std::nullopt;
  in.get();  // the one blank before the bits
  // Rows are padded to whole bytes, so a width of 10 takes 2 bytes.
  const size_t rowBytes = static_cast<size_t>(p.width + 7) / 8;
  std::vector<char> bits(rowBytes * static_cast<size_t>(p.height));
  if (!in.read(bits.data(), static_cast<std::streamsize>(bits.size()))) return std::nullopt;
  p.pixels.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const auto byte = static_cast<uint8_t>(bits[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x / 8)]);
      // The leftmost pixel is the top bit: x = 10 reads byte 1 of the row with mask 0x20.
      p.pixels[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)] =
          (byte & (0x80 >> (x % 8))) ? 0 : 255;
    }
  return p;
}

std::optional<std::string> DecodeQr(const GreyPicture& picture) {
  const ZXing::ImageView view(picture.pixels.data(), picture.width, picture.height, ZXing::ImageFormat::Lum);
  const auto result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
  if (!result.isValid()) return std::nullopt;
  return result.text();
}

std::optional<DecodedBarcode> DecodeBarcode(const GreyPicture& picture) {
  const ZXing::ImageView view(picture.pixels.data(), picture.width, picture.height, ZXing::ImageFormat::Lum);
  const auto result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setTryHarder(true));
  if (!result.isValid()) return std::nullopt;
  return DecodedBarcode{ZXing::ToString(result.format()), result.text(),
                        std::string(result.bytes().begin(), result.bytes().end())};
}

}  // namespace velmor::test
