// Conversions between UTF-16 text (the system's wide strings) and UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace velmor {

// UTF-8 form of Text; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view Text);

// UTF-16 form of UTF-8 Text; every ill-formed sequence becomes one U+FFFD.
std::u16string FromUtf8(std::string_view Text);

}  // namespace velmor
