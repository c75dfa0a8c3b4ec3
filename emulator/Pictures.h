// Pictures on the tape: every printed picture (stored graphics, dot lines,
// barcodes) becomes one tape line "[image NNNNNN.pbm WxH]" and a 1-bit PBM
// file of that name in the folder "tape-<register>-images" beside the tape,
// as wide as the print head.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "emulator/OpSupport.h"

namespace velmor::emu {

// A picture in the register's dot-line format: rows of RowBytes() bytes,
// byte k of a row holding columns 8k to 8k+7, the leftmost one in the least
// significant bit; a set bit is a printed dot.
struct DotPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> dots;

  DotPicture() = default;
  DotPicture(int w, int h)
      : width(w), height(h), dots(static_cast<size_t>(RowBytes(w)) * static_cast<size_t>(h < 0 ? 0 : h)) {}
  static int RowBytes(int w) { return w <= 0 ? 0 : (w + 7) / 8; }
  uint8_t* Row(int y) { return dots.data() + static_cast<size_t>(y) * static_cast<size_t>(RowBytes(width)); }
  const uint8_t* Row(int y) const {
    return dots.data() + static_cast<size_t>(y) * static_cast<size_t>(RowBytes(width));
  }
  void SetDot(int x, int y) { Row(y)[x / 8] = static_cast<uint8_t>(Row(y)[x / 8] | (1u << (x % 8))); }
  bool Dot(int x, int y) const { return (Row(y)[x / 8] >> (x % 8)) & 1u; }
};

// The byte with its bits in the opposite order (LineSwapBytes).
uint8_t ReverseBits(uint8_t b);

// Dots across the register's print head (the print width of font 1).
int HeadWidth(const Profile& p);

// Prints the picture: its columns from `left` on the head (columns past the
// head are cut), as one tape line and its PBM file. BadData with a note when
// the file cannot be written.
int PrintPicture(Ctx& x, const DotPicture& picture, int left = 0);
// Writes the picture's file only and gives the tape line that shows it.
int WritePicture(Ctx& x, const DotPicture& picture, int left, std::u16string& line);

}  // namespace velmor::emu
