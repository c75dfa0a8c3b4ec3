/*
 * Converts text both ways between UTF-16 and UTF-8 by way of whole code points. ToUtf8 joins
 * surrogate pairs and gives the result to AppendUtf8; FromUtf8 checks each byte sequence and gives
 * the decoded value to AppendUtf16. Malformed input raises no error but turns into U+FFFD, and
 * nothing is kept between calls.
 */
#include "common/Utf.h"

#include <cstdint>

namespace velmor {

namespace {

// Cp is not checked here: the caller must pass no surrogate and nothing above 0x10FFFF, which
// ToUtf8 ensures.
void AppendUtf8(std::string& Out, uint32_t Cp) {
  if (Cp < 0x80) {
    Out.push_back(static_cast<char>(Cp));
  } else if (Cp < 0x800) {
    Out.push_back(static_cast<char>(0xC0 | (Cp >> 6)));
    Out.push_back(static_cast<char>(0x80 | (Cp & 0x3F)));
  } else if (Cp < 0x10000) {
    Out.push_back(static_cast<char>(0xE0 | (Cp >> 12)));
    Out.push_back(static_cast<char>(0x80 | ((Cp >> 6) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | (Cp & 0x3F)));
  } else {
    Out.push_back(static_cast<char>(0xF0 | (Cp >> 18)));
    Out.push_back(static_cast<char>(0x80 | ((Cp >> 12) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | ((Cp >> 6) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | (Cp & 0x3F)));
  }
}

void AppendUtf16(std::u16string& Out, uint32_t Cp) {
  if (Cp < 0x10000) {
    Out.push_back(static_cast<char16_t>(Cp));
  } else {
    // U+1F600 leaves 0xF600 here; its upper ten bits give 0xD83D and its lower ten 0xDE00.
    Cp -= 0x10000;
    Out.push_back(static_cast<char16_t>(0xD800 + (Cp >> 10)));
    Out.push_back(static_cast<char16_t>(0xDC00 + (Cp & 0x3FF)));
  }
}

}  // namespace

std::string ToUtf8(std::u16string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    uint32_t C = Text[i];
    // A high surrogate as the last unit fails the bounds test and falls to the replacement branch
    // below.
    if (C >= 0xD800 && C <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] <= 0xDFFF) {
      C = 0x10000 + ((C - 0xD800) << 10) + (Text[i + 1] - 0xDC00);
      ++i;
    } else if (C >= 0xD800 && C <= 0xDFFF) {
      C = 0xFFFD;
    }
    AppendUtf8(Out, C);
  }
  return Out;
}

std::u16string FromUtf8(std::string_view Text) {
  std::u16string Out;
  Out.reserve(Text.size());
  std::size_t i = 0;
  const std::size_t n = Text.size();
  auto Byte = [&](std::size_t k) { return static_cast<uint8_t>(Text[k]); };
  while (i < n) {
    const uint8_t B0 = Byte(i);
    if (B0 < 0x80) {
      Out.push_back(B0);
      ++i;
      continue;
    }
    int Len = 0;
    uint32_t Cp = 0;
    uint8_t Lo = 0x80, Hi = 0xBF;  // allowed range of the second byte
    // C0 and C1 are left out because they could only start overlong forms.
    if (B0 >= 0xC2 && B0 <= 0xDF) {
      Len = 2;
      Cp = B0 & 0x1F;
    } else if (B0 >= 0xE0 && B0 <= 0xEF) {
      Len = 3;
      Cp = B0 & 0x0F;
      // The narrowed second byte shuts out overlong forms here and for F0, and values above
      // 0x10FFFF for F4.
      if (B0 == 0xE0) Lo = 0xA0;
      if (B0 == 0xED) Hi = 0x9F;  // no surrogates
    } else if (B0 >= 0xF0 && B0 <= 0xF4) {
      Len = 4;
      Cp = B0 & 0x07;
      if (B0 == 0xF0) Lo = 0x90;
      if (B0 == 0xF4) Hi = 0x8F;
    } else {
      Out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Take continuation bytes as long as they are valid; a broken sequence
    // yields one replacement character for its valid prefix.
    std::size_t k = 1;
    bool Ok = true;
    for (; k < static_cast<std::size_t>(Len); ++k) {
      if (i + k >= n) {
        Ok = false;
        break;
      }
      const uint8_t B = Byte(i + k);
      const uint8_t L = (k == 1) ? Lo : 0x80;
      const uint8_t H = (k == 1) ? Hi : 0xBF;
      if (B < L || B > H) {
        Ok = false;
        break;
      }
      Cp = (Cp << 6) | (B & 0x3F);
    }
    if (Ok) {
      AppendUtf16(Out, Cp);
      i += Len;
    } else {
      Out.push_back(0xFFFD);
      // k is at least 1, so the loop advances. The byte that broke the sequence is not consumed:
      // E2 82 41 gives U+FFFD and then "A".
      i += k;
    }
  }
  return Out;
}

}  // namespace velmor
