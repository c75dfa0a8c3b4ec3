// The user's choice of interface language, kept in "locale.ini" in the
// driver's per-user folder: section "Locale", key "Lang", "RU" or "EN".
#pragma once

#include <string>
#include <string_view>

namespace velmor {

// GetUserNorvanePath() + "/locale.ini".
std::string GetLanguageParamsFileName();

// "RU" or "EN": the choice stored in "locale.ini" ("RU" when the file is
// missing or holds anything else; the comparison is case-sensitive). Read
// once; later calls return the same value until the process ends.
std::string GetLanguage();

// "RU" or "EN" for a stored choice: Choice when it is exactly one of them,
// else "RU".
std::string ValidLanguage(std::string_view Choice);

// Writes Value as the key at once, keeping the rest of the file. Does not
// change what GetLanguage returns in this process. Raises Exception when the
// file cannot be written.
void SetLanguage(std::string_view Value);

// The value of key Key in section Section of the ini text, or nothing; names
// compare without regard to case, as the system's ini routines do.
std::string ReadIniValue(std::string_view IniText, std::string_view Section, std::string_view Key, bool* Found);

// The ini text with Key of Section set to Value (section and key added when
// missing, every other line kept).
std::string WriteIniValue(std::string_view IniText, std::string_view Section, std::string_view Key,
                          std::string_view Value);

// The language the program's texts are shown in, as a lower-case language code
// ("en", "ru", ...; empty for the untranslated source texts): the choice of
// "locale.ini" when it holds "EN" or "RU", else the language of LangEnv (the
// LANG variable, "en_US.UTF-8" gives "en"; "C" and "POSIX" mean no
// translation) when it is set, else SystemLanguage.
std::string ChooseProgramLanguage(std::string_view StoredChoice, const char* LangEnv, std::string_view SystemLanguage);

// The stored choice in "locale.ini" as written ("" when there is no file or
// no key).
std::string ReadLanguageChoice();

}  // namespace velmor
