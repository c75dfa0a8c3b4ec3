#include "common/LangUtils.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <vector>

#include "common/DriverTypes.h"
#include "common/Utf.h"
#include "driver/Exceptions.h"

namespace velmor {

namespace {

std::string_view Trim(std::string_view S) {
  while (!S.empty() && static_cast<unsigned char>(S.front()) <= ' ') S.remove_prefix(1);
  while (!S.empty() && static_cast<unsigned char>(S.back()) <= ' ') S.remove_suffix(1);
  return S;
}

bool SameText(std::string_view A, std::string_view B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
           return std::tolower(static_cast<unsigned char>(X)) == std::tolower(static_cast<unsigned char>(Y));
         });
}

std::vector<std::string_view> SplitLines(std::string_view Text) {
  std::vector<std::string_view> Lines;
  while (!Text.empty()) {
    size_t End = Text.find('\n');
    std::string_view Line = Text.substr(0, End);
    if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
    Lines.push_back(Line);
    if (End == std::string_view::npos) break;
    Text.remove_prefix(End + 1);
  }
  return Lines;
}

// The section name of a "[Name]" line, or nothing.
bool SectionOf(std::string_view Line, std::string_view& Name) {
  Line = Trim(Line);
  if (Line.size() < 2 || Line.front() != '[') return false;
  size_t Close = Line.find(']');
  if (Close == std::string_view::npos) return false;
  Name = Trim(Line.substr(1, Close - 1));
  return true;
}

bool KeyOf(std::string_view Line, std::string_view& Key, std::string_view& Value) {
  size_t Eq = Line.find('=');
  if (Eq == std::string_view::npos) return false;
  Key = Trim(Line.substr(0, Eq));
  Value = Trim(Line.substr(Eq + 1));
  return !Key.empty();
}

bool ReadFile(const std::string& FileName, std::string& Text) {
  std::ifstream In(FileName, std::ios::binary);
  if (!In) return false;
  Text.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  return true;
}

std::string LowerLanguageCode(std::string_view Locale) {
  size_t End = Locale.find_first_of("_.@");
  std::string Code(Locale.substr(0, End));
  for (char& C : Code) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  if (Code == "c" || Code == "posix") return {};
  return Code;
}

}  // namespace

std::string ReadIniValue(std::string_view IniText, std::string_view Section, std::string_view Key, bool* Found) {
  if (Found) *Found = false;
  bool InSection = false;
  for (std::string_view Line : SplitLines(IniText)) {
    std::string_view Name;
    if (SectionOf(Line, Name)) {
      InSection = SameText(Name, Section);
      continue;
    }
    std::string_view K, V;
    if (InSection && KeyOf(Line, K, V) && SameText(K, Key)) {
      if (Found) *Found = true;
      return std::string(V);
    }
  }
  return {};
}

std::string WriteIniValue(std::string_view IniText, std::string_view Section, std::string_view Key,
                          std::string_view Value) {
  const std::string NewLine = IniText.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
  std::vector<std::string_view> Lines = SplitLines(IniText);
  const std::string KeyLine = std::string(Key) + "=" + std::string(Value);

  std::vector<std::string> Out;
  bool InSection = false, Done = false, SectionSeen = false;
  size_t SectionEnd = 0;  // where a new key of the section goes
  for (std::string_view Line : Lines) {
    std::string_view Name;
    if (SectionOf(Line, Name)) {
      InSection = !Done && SameText(Name, Section);
      if (InSection) SectionSeen = true;
      Out.emplace_back(Line);
      if (InSection) SectionEnd = Out.size();
      continue;
    }
    std::string_view K, V;
    if (InSection && KeyOf(Line, K, V) && SameText(K, Key)) {
      Out.push_back(KeyLine);
      Done = true;
      InSection = false;
      continue;
    }
    Out.emplace_back(Line);
    if (InSection && !Trim(Line).empty()) SectionEnd = Out.size();
  }
  if (!Done) {
    if (SectionSeen) {
      Out.insert(Out.begin() + static_cast<std::ptrdiff_t>(SectionEnd), KeyLine);
    } else {
      Out.push_back("[" + std::string(Section) + "]");
      Out.push_back(KeyLine);
    }
  }
  std::string Result;
  for (const std::string& Line : Out) Result += Line + NewLine;
  return Result;
}

std::string GetLanguageParamsFileName() { return GetUserNorvanePath() + "/locale.ini"; }

std::string ReadLanguageChoice() {
  std::string Text;
  if (!ReadFile(GetLanguageParamsFileName(), Text)) return {};
  return ReadIniValue(Text, "Locale", "Lang", nullptr);
}

std::string ValidLanguage(std::string_view Choice) {
  return Choice == "EN" ? std::string("EN") : std::string("RU");
}

std::string GetLanguage() {
  static std::mutex Lock;
  static std::string Cached;
  std::lock_guard<std::mutex> Guard(Lock);
  if (Cached.empty()) {
    Cached = ValidLanguage(ReadLanguageChoice());
  }
  return Cached;
}

void SetLanguage(std::string_view Value) {
  const std::string FileName = GetLanguageParamsFileName();
  std::string Text;
  ReadFile(FileName, Text);
  std::string Updated = WriteIniValue(Text, "Locale", "Lang", Value);
  std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
  if (Out) Out.write(Updated.data(), static_cast<std::streamsize>(Updated.size()));
  if (Out) Out.close();
  if (!Out) throw Exception(u"Unable to write to " + FromUtf8(FileName));
}

std::string ChooseProgramLanguage(std::string_view StoredChoice, const char* LangEnv, std::string_view SystemLanguage) {
  if (StoredChoice == "EN") return "en";
  if (StoredChoice == "RU") return "ru";
  if (LangEnv && *LangEnv) return LowerLanguageCode(LangEnv);
  return LowerLanguageCode(SystemLanguage);
}

}  // namespace velmor
