// The Windows-1251 code page (the system's ANSI code page) and code page 866
// (its OEM code page).
//
// Windows-1251 is kept bijective: every byte has exactly one character and
// back, so raw bytes carried one character per byte in text survive any
// number of round trips. The one byte the code page leaves unassigned, 0x98,
// stands for U+0098. Characters the code page lacks become "?" when text is
// written out as bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmor {

namespace Cp1251 {

// The character of byte B.
char16_t ByteToChar(uint8_t B);

// The byte of character C, or nothing when the code page lacks it.
std::optional<uint8_t> CharToByte(char16_t C);

// One character per byte.
std::u16string ToUnicode(std::string_view Bytes);

// One byte per UTF-16 unit; a character outside the code page (a surrogate
// pair counts as one character) becomes Replacement.
std::string FromUnicode(std::u16string_view Text, char Replacement = '?');

}  // namespace Cp1251

namespace Cp866 {

// The character of byte B in code page 866.
char16_t ByteToChar(uint8_t B);

// The code page 866 byte of character C, or nothing when it has none.
std::optional<uint8_t> CharToByte(char16_t C);

std::u16string ToUnicode(std::string_view Bytes);
std::string FromUnicode(std::u16string_view Text, char Replacement = '?');

}  // namespace Cp866

}  // namespace velmor
