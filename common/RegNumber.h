// Registration number (RNM) of a cash register and the CRC-CCITT-16 behind
// its six check digits.
//
// The registration number is the register's number within the registration
// (10 digits) followed by the decimal CRC of number, user INN and serial
// number, each filled with '0' on the left to 10, 12 and 20 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmor {

// CRC-16 over the bytes of Data, most significant bit first, no reflection,
// no final exclusive-or. Every caller passes 0x1021 and 0xFFFF.
uint16_t CRCCITT16(std::string_view Data, uint32_t Polynomial = 0x1021, uint32_t Initial = 0xFFFF);

// The check value of a marking notification: CRCCITT16 over its bytes
// without the third and fourth, where the notification keeps the value.
uint16_t NotificationCRC(std::string_view Notification);

// How over-long parts of a registration number are treated.
enum class RnmFill {
  Truncate,   // keep the first 10 / 12 / 20 characters (the test program's rule)
  KeepLonger  // never shorten a part, only fill short ones (the wizard's rule)
};

// Text filled with '0' on the left to Len characters; a longer text is cut to
// its first Len characters with RnmFill::Truncate and left whole otherwise.
std::string FillLeadingZeros(std::string_view Text, std::size_t Len, RnmFill Fill);

// Number (10) + INN (12) + Serial (20), then the CRC of those three filled
// parts as 6 decimal digits. Empty parts count as zeros.
std::string GenerateRNM(std::string_view Number, std::string_view INN, std::string_view Serial,
                        RnmFill Fill = RnmFill::Truncate);

// The same rule over 16-bit text: parts are filled with u'0', the CRC is
// taken over the low 8 bits of every character of the filled parts.
std::u16string GenerateRNM(std::u16string_view Number, std::u16string_view INN,
                           std::u16string_view Serial, RnmFill Fill);

// The 8-bit text the rule is computed over when the parts are 16-bit text:
// the low 8 bits of every character.
std::string LowBytes(std::u16string_view Text);

}  // namespace velmor
