// CRC-32 of the common reflected form (polynomial 0xEDB88320, initial and
// final value 0xFFFFFFFF): "123456789" gives 0xCBF43926.
#pragma once

#include <cstdint>
#include <string_view>

namespace velmor {

uint32_t Crc32(std::string_view Data);

}  // namespace velmor
