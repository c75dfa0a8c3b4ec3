/*
 * Builds registration numbers by filling the parts to fixed widths, running a 16-bit CRC over them
 * joined together, and appending it in decimal. The 8-bit and 16-bit versions share Fill and
 * CheckDigits; the wide one first narrows its filled parts with LowBytes. NotificationCRC uses the
 * same CRC on other data.
 */
#include "common/RegNumber.h"

namespace velmor {

uint16_t CRCCITT16(std::string_view Data, uint32_t Polynomial, uint32_t Initial) {
  uint32_t r = Initial;
  for (unsigned char byte : Data) {
    r ^= static_cast<uint32_t>(byte) << 8;
    for (int bit = 0; bit < 8; ++bit) {
      // The top bit is tested before the shift moves it out of the 16-bit window.
      if (r & 0x8000u)
        r = (r << 1) ^ Polynomial;
      else
        r <<= 1;
    }
    r &= 0xFFFFu;  // bits above 15 never reach the result
  }
  return static_cast<uint16_t>(r & 0xFFFFu);
}

uint16_t NotificationCRC(std::string_view Notification) {
  std::string Rest(Notification.substr(0, 2));
  // The size check keeps substr(4) from throwing on a notification shorter than four bytes.
  if (Notification.size() > 4) Rest.append(Notification.substr(4));
  return CRCCITT16(Rest);
}

namespace {

template <typename Char>
std::basic_string<Char> Fill(std::basic_string_view<Char> Text, std::size_t Len, RnmFill Mode) {
  if (Text.size() >= Len) {
    if (Mode == RnmFill::Truncate) return std::basic_string<Char>(Text.substr(0, Len));
    return std::basic_string<Char>(Text);
  }
  std::basic_string<Char> result(Len - Text.size(), Char('0'));
  result.append(Text);
  return result;
}

std::string CheckDigits(std::string_view Text) {
  // A 16-bit value has at most five decimal digits, so nothing is cut and at least one zero leads:
  // 4660 gives "004660".
  return Fill<char>(std::to_string(CRCCITT16(Text, 0x1021, 0xFFFF)), 6, RnmFill::Truncate);
}

}  // namespace

std::string FillLeadingZeros(std::string_view Text, std::size_t Len, RnmFill Mode) {
  return Fill<char>(Text, Len, Mode);
}

std::string GenerateRNM(std::string_view Number, std::string_view INN, std::string_view Serial,
                        RnmFill Mode) {
  // The filled number serves both as the start of the result and as CRC input, so the two agree.
  const std::string n = Fill<char>(Number, 10, Mode);
  return n + CheckDigits(n + Fill<char>(INN, 12, Mode) + Fill<char>(Serial, 20, Mode));
}

std::u16string GenerateRNM(std::u16string_view Number, std::u16string_view INN,
                           std::u16string_view Serial, RnmFill Mode) {
  const std::u16string n = Fill<char16_t>(Number, 10, Mode);
  const std::string digits =
      CheckDigits(LowBytes(n + Fill<char16_t>(INN, 12, Mode) + Fill<char16_t>(Serial, 20, Mode)));
  // The digits are ASCII, so widening them one by one is exact.
  return n + std::u16string(digits.begin(), digits.end());
}

std::string LowBytes(std::u16string_view Text) {
  std::string result;
  result.reserve(Text.size());
  for (char16_t c : Text) result.push_back(static_cast<char>(static_cast<unsigned char>(c & 0xFF)));
  return result;
}

}  // namespace velmor
