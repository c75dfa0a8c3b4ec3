// The language chosen in the test program's menu, read and written in
// "locale.ini" (GetLanguageParamsFileName) through QSettings.
#pragma once

#include <string>
#include <string_view>

namespace velmor {

// "RU" or "EN": the stored choice by ValidLanguage. Read once; later calls
// return the same value until the process ends.
std::string GetLanguage();

// Writes Value as key "Lang" of section "Locale" at once, keeping the rest of
// the file; the file is replaced whole, so a failed write leaves the old one.
// Does not change what GetLanguage returns in this process. Raises Exception
// when the file cannot be written.
void SetLanguage(std::string_view Value);

// The stored choice as written ("" when there is no file or no key).
std::string ReadLanguageChoice();

}  // namespace velmor
