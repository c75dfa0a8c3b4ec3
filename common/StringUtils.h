// Left padding with zeros and the hexadecimal conversions of byte strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmor::StringUtils {

// The first Len characters of Text when it has Len or more; otherwise Text
// with "0" put in front up to Len characters.
std::string AddLeadingZeros(std::string_view Text, int32_t Len);

// The same results as BinUtils::StrToHex and BinUtils::HexToStr.
std::string StrToHex(std::string_view Data);
std::string HexToStr(std::string_view Text);

}  // namespace velmor::StringUtils
