// CRC-32 of the common reflected form (polynomial 0xEDB88320, initial and
// final value 0xFFFFFFFF): "123456789" gives 0xCBF43926.
#pragma once

#include <cstdint>
#include <string_view>

namespace velmor {

uint32_t Crc32(std::string_view Data);

// The CRC of the bytes Crc was computed over followed by Data, so that a
// value over parts equals the one over their concatenation:
// Crc32Append(Crc32(A), B) == Crc32(A + B); Crc32Append(0, A) == Crc32(A).
uint32_t Crc32Append(uint32_t Crc, std::string_view Data);

}  // namespace velmor
