/*
 * Applies the rules for the interface language: the stored choice wins, then the environment, then
 * the system language, with locale names reduced to a bare lower-case code.
 */
#include "common/LangUtils.h"

#include <cctype>

#include "common/DriverTypes.h"

namespace velmor {

namespace {

std::string LowerLanguageCode(std::string_view Locale) {
  size_t End = Locale.find_first_of("_.@");
  std::string Code(Locale.substr(0, End));
  for (char& C : Code) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  if (Code == "c" || Code == "posix") return {};
  return Code;
}

}  // namespace

std::string GetLanguageParamsFileName() {
  const std::string Folder = GetUserNorvanePath();
  return Folder.empty() ? Folder : Folder + "/locale.ini";
}

std::string ValidLanguage(std::string_view Choice) {
  return Choice == "EN" ? std::string("EN") : std::string("RU");
}

std::string ChooseProgramLanguage(std::string_view StoredChoice, const char* LangEnv, std::string_view SystemLanguage) {
  if (StoredChoice == "EN") return "en";
  if (StoredChoice == "RU") return "ru";
  // A non-empty LangEnv decides even when it reduces to nothing: "C" gives the empty code and
  // SystemLanguage is not consulted.
  if (LangEnv && *LangEnv) return LowerLanguageCode(LangEnv);
  return LowerLanguageCode(SystemLanguage);
}

}  // namespace velmor
