// Raw service commands of the register that the test program sends and the
// emulated register answers, so both take the bytes from here.
#pragma once

#include <array>
#include <cstdint>

namespace velmor {

// FE E2 + four confirmation bytes: the register sets its date to the date of
// the fiscal storage's last document. The firmware checks the bytes before it
// acts, as an interlock against a stray command code; they are no secret.
inline constexpr uint8_t kLastFDDateCode = 0xE2;
inline constexpr std::array<uint8_t, 4> kLastFDDateConfirm = {0xD1, 0xA7, 0x0F, 0x5C};

}  // namespace velmor
