// The user's choice of interface language: "RU" or "EN", kept in "locale.ini"
// in the driver's per-user folder (section "Locale", key "Lang"). The Qt
// programs read and write the file through common/qt/LangSettings.h; these are
// the rules around it.
#pragma once

#include <string>
#include <string_view>

namespace velmor {

// GetUserNorvanePath() + "/locale.ini"; empty when the user has no home
// folder.
std::string GetLanguageParamsFileName();

// "RU" or "EN" for a stored choice: Choice when it is exactly one of them,
// else "RU".
std::string ValidLanguage(std::string_view Choice);

// The language the program's texts are shown in, as a lower-case language code
// ("en", "ru", ...; empty for the untranslated source texts): the choice of
// "locale.ini" when it holds "EN" or "RU", else the language of LangEnv (the
// LANG variable, "en_US.UTF-8" gives "en"; "C" and "POSIX" mean no
// translation) when it is set, else SystemLanguage.
std::string ChooseProgramLanguage(std::string_view StoredChoice, const char* LangEnv, std::string_view SystemLanguage);

}  // namespace velmor
