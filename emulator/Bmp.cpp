/*
 * Turns the bytes of a bitmap into one dark-or-light byte per pixel. Read works from the headers
 * to the colour masks or palette, then to the size limits and the extent of the rows, and takes
 * the pixels last. The byte reader does no bounds checks, so this order matters: each group of
 * reads relies on a length check made before it. The picture is built in a local object and moved
 * out at the end, so a refused file leaves the caller an empty one.
 */
#include "emulator/Bmp.h"

#include <bit>
#include <cstddef>

namespace velmor::emu::bmp {
namespace {

constexpr size_t kFileHeader = 14;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;

// Little-endian reads at byte offsets. The caller must have checked the offset against Size()
// first.
class Bytes {
 public:
  explicit Bytes(std::string_view b) : b_(b) {}
  size_t Size() const { return b_.size(); }
  uint32_t U8(size_t at) const { return static_cast<uint8_t>(b_[at]); }
  uint32_t U16(size_t at) const { return U8(at) | U8(at + 1) << 8; }
  uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }

 private:
  std::string_view b_;
};

// One colour channel given by a contiguous bit mask, scaled to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint64_t max = 0;
  bool Set(uint32_t m) {
    if (m == 0) return false;
    mask = m;
    shift = std::countr_zero(m);
    // 0x00FF0000 shifts down to 0xFF, and 0xFF & 0x100 is 0, so it passes. A mask of binary 101
    // gives 5 & 6 = 4 and is refused.
    const uint32_t run = m >> shift;
    if ((run & (run + 1)) != 0) return false;  // not contiguous
    max = run;
    return true;
  }
  uint32_t Of(uint32_t pixel) const {
    return static_cast<uint32_t>(((pixel & mask) >> shift) * 255u / max);
  }
};

// Luminance below half of 255, with the usual weights of the three colours.
bool IsDark(uint32_t r, uint32_t g, uint32_t b) { return 299 * r + 587 * g + 114 * b < 127500; }

}  // namespace

Error Read(std::string_view file, int maxWidth, int maxHeight, Picture& out) {
  out = Picture{};
  const Bytes f(file);
  // The info header's size sits in bytes 14 to 17, so 18 bytes are needed before it can be read.
  if (f.Size() < kFileHeader + 4 || file[0] != 'B' || file[1] != 'M') return Error::NotBitmap;
  const uint64_t offset = f.U32(10);
  const uint32_t header = f.U32(14);
  if (header != 12 && header != 40 && header != 52 && header != 56 && header != 108 && header != 124)
    return Error::NotBitmap;
  if (kFileHeader + header > f.Size()) return Error::Malformed;

  int64_t width = 0, height = 0;
  uint32_t planes = 0, bits = 0, compression = kRgb, colours = 0;
  size_t entry = 4;  // bytes of a palette entry
  if (header == 12) {
    width = f.U16(18);
    height = f.U16(20);
    planes = f.U16(22);
    bits = f.U16(24);
    entry = 3;
  } else {
    width = static_cast<int32_t>(f.U32(18));
    height = static_cast<int32_t>(f.U32(22));
    planes = f.U16(26);
    bits = f.U16(28);
    compression = f.U32(30);
    colours = f.U32(46);
  }
  const bool topDown = height < 0;
  // The height is held in 64 bits, so negating even the lowest 32-bit value does not overflow.
  if (topDown) height = -height;
  if (planes != 1 || width <= 0 || height <= 0) return Error::Malformed;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return Error::Unsupported;
  const bool fields = compression == kBitFields || compression == kAlphaBitFields;
  if (compression != kRgb && !(fields && bits == 32)) return Error::Unsupported;

  // The masks follow a 40-byte header; the longer headers hold them.
  size_t after = kFileHeader + header;
  Channel red, green, blue;
  if (bits == 32) {
    uint32_t r = 0x00FF0000, g = 0x0000FF00, b = 0x000000FF;
    if (fields) {
      const size_t at = kFileHeader + 40;
      // Three masks move the first free byte from 54 to 66; pixel data may not start before it.
      if (header == 40) after += compression == kAlphaBitFields ? 16 : 12;
      if (at + 12 > f.Size() || at + 12 > after) return Error::Malformed;
      r = f.U32(at);
      g = f.U32(at + 4);
      b = f.U32(at + 8);
    }
    if (!red.Set(r) || !green.Set(g) || !blue.Set(b)) return Error::Unsupported;
  }

  std::vector<uint8_t> paletteDark;
  if (bits <= 8) {
    const uint32_t most = 1u << bits;
    // A colour count of 0 stands for the full table: 16 entries at 4 bits.
    const uint32_t count = colours == 0 ? most : colours;
    if (count > most) return Error::Malformed;
    const uint64_t end = after + static_cast<uint64_t>(count) * entry;
    if (end > f.Size() || end > offset) return Error::Malformed;
    for (uint32_t i = 0; i < count; ++i) {
      const size_t at = after + i * entry;
      // Palette entries store blue first, then green, then red.
      paletteDark.push_back(IsDark(f.U8(at + 2), f.U8(at + 1), f.U8(at)) ? 1 : 0);
    }
  }
  if (width > maxWidth || height > maxHeight) return Error::TooLarge;
  // Rows are padded to 4 bytes: 3 pixels of 24 bits take 9 bytes, and (72 + 31) / 32 * 4 gives 12.
  const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  if (offset < after || offset + stride * static_cast<uint64_t>(height) > f.Size()) return Error::Malformed;

  Picture p;
  p.width = static_cast<int>(width);
  p.height = static_cast<int>(height);
  p.dark.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int64_t r = 0; r < height; ++r) {
    const size_t row = static_cast<size_t>(offset + stride * static_cast<uint64_t>(r));
    // Bottom-up files store the lowest row first: with height 3, stored row 0 becomes y = 2.
    const int64_t y = topDown ? r : height - 1 - r;
    uint8_t* dark = p.dark.data() + static_cast<size_t>(y * width);
    for (int64_t x = 0; x < width; ++x) {
      if (bits <= 8) {
        const uint64_t bit = static_cast<uint64_t>(x) * bits;
        const uint32_t byte = f.U8(row + static_cast<size_t>(bit / 8));
        // The leftmost pixel is in the highest bits. At 4 bits, x = 1 gives bit 4 and a shift of
        // 0, the low half of byte 0.
        const uint32_t index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // The palette may be shorter than the depth allows, so a pixel can point past its end.
        if (index >= paletteDark.size()) return Error::Malformed;
        dark[x] = paletteDark[index];
      } else if (bits == 24) {
        const size_t at = row + static_cast<size_t>(x) * 3;
        dark[x] = IsDark(f.U8(at + 2), f.U8(at + 1), f.U8(at)) ? 1 : 0;
      } else {
        const uint32_t px = f.U32(row + static_cast<size_t>(x) * 4);
        dark[x] = IsDark(red.Of(px), green.Of(px), blue.Of(px)) ? 1 : 0;
      }
    }
  }
  out = std::move(p);
  return Error::None;
}

const char16_t* ErrorText(Error e) {
  switch (e) {
    case Error::None:
      return u"";
    case Error::NotBitmap:
      return u"файл не BMP";
    case Error::Unsupported:
      return u"формат BMP не поддерживается";
    case Error::Malformed:
      return u"файл BMP повреждён";
    case Error::TooLarge:
      return u"изображение больше памяти графики";
  }
  return u"";
}

}  // namespace velmor::emu::bmp
