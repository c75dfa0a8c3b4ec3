/*
 * Checks Crc32 and Crc32Append against published values and against BitwiseCrc32, a slow version
 * simple enough to verify by eye.
 */
#include "common/Crc32.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace velmor {
namespace {

TEST(Crc32, KnownValues) {
  struct Row {
    std::string data;
    uint32_t crc;
  };
  const Row rows[] = {
      {"", 0x00000000u},
      {"123456789", 0xCBF43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
      {std::string("\0\0\0\0", 4), 0x2144DF1Cu},
      {std::string(1, '\xFF'), 0xFF000000u},
  };
  for (const Row& row : rows) EXPECT_EQ(Crc32(row.data), row.crc) << row.data;
}

// The bit-by-bit definition, for every length around the eight-byte steps
// and every split of the data into two parts.
uint32_t BitwiseCrc32(std::string_view Data) {
  uint32_t c = 0xFFFFFFFFu;
  // Unsigned, so that 0xFF changes only the low eight bits. For that single byte c becomes
  // 0xFFFFFF00, eight shifts give 0x00FFFFFF, and the inversion returns 0xFF000000, as in the
  // table above.
  for (unsigned char b : Data) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

TEST(Crc32, EveryLengthAndSplitAgreesWithTheDefinition) {
  std::string All;
  for (int i = 0; i < 41; ++i) All += static_cast<char>(i * 37 + 11);
  for (std::size_t Len = 0; Len <= All.size(); ++Len) {
    const std::string_view Data = std::string_view(All).substr(41 - Len);  // unaligned starts too
    ASSERT_EQ(Crc32(Data), BitwiseCrc32(Data)) << Len;
    for (std::size_t Cut = 0; Cut <= Len; ++Cut)
      ASSERT_EQ(Crc32Append(Crc32(Data.substr(0, Cut)), Data.substr(Cut)), BitwiseCrc32(Data)) << Len << "/" << Cut;
  }
  // Zero is the CRC of no data, so appending to it is the same as starting afresh.
  EXPECT_EQ(Crc32Append(0, "123456789"), 0xCBF43926u);
}

}  // namespace
}  // namespace velmor
