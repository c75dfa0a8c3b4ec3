// The raw command that makes the fiscal storage update its verification keys
// from the key server: the command code FE E1 followed by four guard bytes
// that the register's firmware checks before it runs the update. The test
// program sends it and the emulated register answers it, so both take the
// bytes from here. The guard is a firmware interlock against a stray command
// code, not a secret.
#pragma once

#include <array>
#include <cstdint>

namespace velmor {

inline constexpr uint8_t kOKPKeyUpdatePrefix = 0xFE;
inline constexpr uint8_t kOKPKeyUpdateCode = 0xE1;
inline constexpr std::array<uint8_t, 4> kOKPKeyUpdateGuard = {0x5A, 0xA5, 0x3C, 0xC3};

// The whole six-byte command.
inline constexpr std::array<uint8_t, 6> kOKPKeyUpdateCommand = {
    kOKPKeyUpdatePrefix,   kOKPKeyUpdateCode,     kOKPKeyUpdateGuard[0],
    kOKPKeyUpdateGuard[1], kOKPKeyUpdateGuard[2], kOKPKeyUpdateGuard[3]};

// The first answer byte: the number of keys updated (0 to 2), or one of these.
inline constexpr uint8_t kOKPKeyUpdateFailed = 254;    // see the printed slip
inline constexpr uint8_t kOKPKeyUpdateNoServer = 255;  // no link to the key server

}  // namespace velmor
