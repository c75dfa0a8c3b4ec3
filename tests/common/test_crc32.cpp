#include "common/Crc32.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace velmor
