// Windows bitmap files as the register's driver loads them into graphics
// memory: 1, 4, 8, 24 and 32 bits per pixel, uncompressed or (32 bits) with
// bit fields, rows stored bottom-up or top-down. Any other form is refused.
// No Qt: the driver module reads the files itself.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmor::emu::bmp {

enum class Error {
  None,
  NotBitmap,    // no "BM" file header or an unknown info header
  Unsupported,  // a depth, compression or palette this reader does not take
  Malformed,    // sizes or offsets that do not fit the file
  TooLarge,     // wider or taller than the caller allows
};

// The picture's dark pixels: dark[y * width + x] is 1 where the pixel's
// luminance is below half, row 0 the top row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> dark;
  bool Dark(int x, int y) const {
    return dark[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0;
  }
};

// Reads the file's bytes. Pictures wider than maxWidth or taller than
// maxHeight are refused before their pixels are read.
Error Read(std::string_view file, int maxWidth, int maxHeight, Picture& out);

// A short Russian text for the error, for the result's detail.
const char16_t* ErrorText(Error e);

}  // namespace velmor::emu::bmp
