/*
 * Cuts or zero-pads strings and forwards hexadecimal conversions to BinUtils.
 */
#include "common/StringUtils.h"

#include "common/BinUtils.h"

namespace velmor::StringUtils {

std::string AddLeadingZeros(std::string_view Text, int32_t Len) {
  // A negative Len counts as 0; cast directly, it would become a huge length.
  const std::size_t N = Len > 0 ? static_cast<std::size_t>(Len) : 0;
  if (Text.size() >= N) return std::string(Text.substr(0, N));
  return std::string(N - Text.size(), '0') + std::string(Text);
}

std::string StrToHex(std::string_view Data) { return BinUtils::StrToHex(Data); }

std::string HexToStr(std::string_view Text) { return BinUtils::HexToStr(Text); }

}  // namespace velmor::StringUtils
