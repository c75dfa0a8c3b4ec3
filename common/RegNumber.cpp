#include "common/RegNumber.h"

namespace velmor {

uint16_t CRCCITT16(std::string_view Data, uint32_t Polynomial, uint32_t Initial) {
  uint32_t r = Initial;
  for (unsigned char byte : Data) {
    r ^= static_cast<uint32_t>(byte) << 8;
    for (int bit = 0; bit < 8; ++bit) {
      if (r & 0x8000u)
        r = (r << 1) ^ Polynomial;
      else
        r <<= 1;
    }
    r &= 0xFFFFu;  // bits above 15 never reach the result
  }
  return static_cast<uint16_t>(r & 0xFFFFu);
}

std::string FillLeadingZeros(std::string_view Text, std::size_t Len, RnmFill Fill) {
  if (Text.size() >= Len) {
    if (Fill == RnmFill::Truncate) return std::string(Text.substr(0, Len));
    return std::string(Text);
  }
  std::string result(Len - Text.size(), '0');
  result.append(Text);
  return result;
}

std::string GenerateRNM(std::string_view Number, std::string_view INN, std::string_view Serial,
                        RnmFill Fill) {
  const std::string n = FillLeadingZeros(Number, 10, Fill);
  const std::string text = n + FillLeadingZeros(INN, 12, Fill) + FillLeadingZeros(Serial, 20, Fill);
  const uint16_t crc = CRCCITT16(text, 0x1021, 0xFFFF);
  return n + FillLeadingZeros(std::to_string(crc), 6, RnmFill::Truncate);
}

std::string LowBytes(std::u16string_view Text) {
  std::string result;
  result.reserve(Text.size());
  for (char16_t c : Text) result.push_back(static_cast<char>(static_cast<unsigned char>(c & 0xFF)));
  return result;
}

}  // namespace velmor
