// SHA-256, for the secrets the register keeps only as a salted digest.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace velmor::emu {

std::array<uint8_t, 32> Sha256(std::string_view data);

}  // namespace velmor::emu
