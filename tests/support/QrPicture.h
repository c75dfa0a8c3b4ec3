// Reading back the pictures the emulated register prints: a 1-bit PBM file
// of its tape folder, and the QR code a grey-level picture holds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmor::test {

struct GreyPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // 0 black, 255 white, row by row
};

// A binary PBM ("P4"); nothing when the file is not one.
std::optional<GreyPicture> ReadPbm(const std::filesystem::path& file);
// The text of the QR code in the picture, nothing when none is found.
std::optional<std::string> DecodeQr(const GreyPicture& picture);
// Any barcode the picture holds: the reader's name of its format ("QRCode",
// "EAN-13", ...), its text and its raw bytes; nothing when none is found.
struct DecodedBarcode {
  std::string format, text, bytes;
};
std::optional<DecodedBarcode> DecodeBarcode(const GreyPicture& picture);
// The headers of a 24-bit Windows bitmap that claims the size given and holds
// no pixels: a file a reader must refuse without allocating the picture.
std::string BitmapHeaderOnly(uint32_t width, uint32_t height);

}  // namespace velmor::test
