#include "common/Crc32.h"

#include <array>

namespace velmor {

namespace {

// kTables[0] is the byte-at-a-time table; kTables[k] advances a byte's
// contribution by k further bytes, so that eight bytes go in one step
// ("slicing by eight"), with the same result as eight single steps.
using TTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr TTables MakeTables() {
  TTables tables{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][i] = c;
  }
  for (std::size_t t = 1; t < 8; ++t)
    for (uint32_t i = 0; i < 256; ++i)
      tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFF];
  return tables;
}

constexpr TTables kTables = MakeTables();

inline uint32_t Byte(const unsigned char* p, std::size_t i) { return p[i]; }

}  // namespace

uint32_t Crc32Append(uint32_t Crc, std::string_view Data) {
  uint32_t c = Crc ^ 0xFFFFFFFFu;
  const auto* p = reinterpret_cast<const unsigned char*>(Data.data());
  std::size_t n = Data.size();
  // Eight bytes a step; the bytes are read one by one, so that the order
  // does not depend on the processor's.
  for (; n >= 8; p += 8, n -= 8) {
    const uint32_t low = c ^ (Byte(p, 0) | Byte(p, 1) << 8 | Byte(p, 2) << 16 | Byte(p, 3) << 24);
    c = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF] ^ kTables[5][(low >> 16) & 0xFF] ^
        kTables[4][low >> 24] ^ kTables[3][Byte(p, 4)] ^ kTables[2][Byte(p, 5)] ^ kTables[1][Byte(p, 6)] ^
        kTables[0][Byte(p, 7)];
  }
  for (; n > 0; ++p, --n) c = kTables[0][(c ^ *p) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t Crc32(std::string_view Data) { return Crc32Append(0, Data); }

}  // namespace velmor
