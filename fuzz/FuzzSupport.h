// What the fuzz targets share: turning the fuzzer's bytes into texts, and a
// check that stops the run with a message when a property does not hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

// Stops the run (the fuzzer keeps the input) when Ok is false.
inline void Check(bool Ok, const char* What) {
  if (Ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", What);
  std::abort();
}

inline std::string_view Bytes(const uint8_t* Data, size_t Size) {
  return {reinterpret_cast<const char*>(Data), Size};
}

// Two bytes per UTF-16 unit, little-endian (a last odd byte is dropped):
// any unit, lone surrogates included.
inline std::u16string Units(std::string_view Bytes) {
  std::u16string Text;
  Text.reserve(Bytes.size() / 2);
  for (size_t i = 0; i + 1 < Bytes.size(); i += 2)
    Text.push_back(static_cast<char16_t>(static_cast<uint8_t>(Bytes[i]) |
                                         static_cast<uint8_t>(Bytes[i + 1]) << 8));
  return Text;
}

// One unit per byte, the byte's value as its code.
inline std::u16string Widen(std::string_view Bytes) {
  std::u16string Text;
  Text.reserve(Bytes.size());
  for (char c : Bytes) Text.push_back(static_cast<char16_t>(static_cast<uint8_t>(c)));
  return Text;
}

// Typed text: the first byte chooses whether the rest is one unit per byte
// (what typing mostly gives) or two bytes per unit.
inline std::u16string TypedText(const uint8_t* Data, size_t Size) {
  if (Size == 0) return {};
  const std::string_view Rest = Bytes(Data + 1, Size - 1);
  return (Data[0] & 1) ? Units(Rest) : Widen(Rest);
}

}  // namespace fuzz
