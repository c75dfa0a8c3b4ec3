#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/DriverTypes.h"
#include "common/LangUtils.h"
#include "common/untTypes.h"
#include "driver/Exceptions.h"
#include "tests/common/TempDir.h"

namespace velmor {
namespace {

using testing::TEnvVar;
using testing::TTempDir;

std::string ReadAll(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

TEST(UserFolder, CreatedBelowTheDataHome) {
  TTempDir Dir;
  const std::string DataHome = Dir.File("new/data");
  TEnvVar Xdg("XDG_DATA_HOME", DataHome.c_str());
  EXPECT_EQ(GetUserNorvanePath(), DataHome + "/velmor");
  EXPECT_TRUE(std::filesystem::is_directory(DataHome + "/velmor"));
  EXPECT_EQ(GetLanguageParamsFileName(), DataHome + "/velmor/locale.ini");
}

TEST(UserFolder, DefaultsBelowHomeWhenDataHomeIsUnsetOrRelative) {
  TTempDir Dir;
  TEnvVar Home("HOME", Dir.Path().c_str());
  for (const char* Xdg : {static_cast<const char*>(nullptr), "", "relative/path"}) {
    TEnvVar Data("XDG_DATA_HOME", Xdg);
    EXPECT_EQ(GetUserNorvanePath(), Dir.Path() + "/.local/share/velmor");
  }
  EXPECT_TRUE(std::filesystem::is_directory(Dir.Path() + "/.local/share/velmor"));
}

TEST(UserFolder, FolderThatCannotBeCreatedIsIgnored) {
  TTempDir Dir;
  const std::string File = Dir.Write("plain-file", "x");
  TEnvVar Xdg("XDG_DATA_HOME", File.c_str());
  EXPECT_EQ(GetUserNorvanePath(), File + "/velmor");
  // Nor can locale.ini be written there: the menu handler sees the error.
  EXPECT_THROW(SetLanguage("EN"), Exception);
}

TEST(LocaleIni, OnlyExactChoicesCount) {
  struct {
    const char* Stored;
    const char* Language;
  } const Cases[] = {{"EN", "EN"}, {"RU", "RU"}, {"en", "RU"}, {"ru", "RU"}, {"de", "RU"}, {"", "RU"}, {"EN ", "RU"}};
  for (const auto& Case : Cases) EXPECT_EQ(ValidLanguage(Case.Stored), Case.Language) << Case.Stored;
}

TEST(LocaleIni, ReadsAndWritesTheKeyKeepingTheRest) {
  EXPECT_EQ(WriteIniValue("", "Locale", "Lang", "EN"), "[Locale]\nLang=EN\n");
  const std::string Other = "[Other]\nLang=XX\n\n[locale]\nKeep=1\nlang = RU\n[Last]\nA=B\n";
  const std::string Written = WriteIniValue(Other, "Locale", "Lang", "EN");
  EXPECT_EQ(Written, "[Other]\nLang=XX\n\n[locale]\nKeep=1\nLang=EN\n[Last]\nA=B\n");
  bool Found = false;
  EXPECT_EQ(ReadIniValue(Written, "Locale", "Lang", &Found), "EN");
  EXPECT_TRUE(Found);
  EXPECT_EQ(ReadIniValue(Written, "Other", "Lang", &Found), "XX");
  ReadIniValue(Written, "Locale", "Missing", &Found);
  EXPECT_FALSE(Found);
  // A key added to a section that lacks it, a file with CR LF stays so.
  EXPECT_EQ(WriteIniValue("[Locale]\r\nX=1\r\n\r\n[B]\r\n", "Locale", "Lang", "RU"),
            "[Locale]\r\nX=1\r\nLang=RU\r\n\r\n[B]\r\n");
}

TEST(LocaleIni, ChoiceIsWrittenAtOnceButReadOncePerProcess) {
  TTempDir Dir;
  TEnvVar Xdg("XDG_DATA_HOME", Dir.Path().c_str());
  const std::string First = GetLanguage();
  const std::string Other = First == "EN" ? "RU" : "EN";
  SetLanguage(Other);
  EXPECT_EQ(ReadAll(GetLanguageParamsFileName()), "[Locale]\nLang=" + Other + "\n");
  EXPECT_EQ(ReadLanguageChoice(), Other);
  EXPECT_EQ(GetLanguage(), First);  // the next start sees the new choice
}

TEST(ProgramLanguage, LocaleIniBeatsLangWhichBeatsTheSystem) {
  struct {
    const char* Stored;
    const char* Lang;
    const char* System;
    const char* Chosen;
  } const Cases[] = {
      {"EN", "ru_RU.UTF-8", "ru_RU", "en"},
      {"RU", "en_US.UTF-8", "en_US", "ru"},
      {"en", "en_US.UTF-8", "ru_RU", "en"},  // no valid choice: LANG
      {"", "de_DE.UTF-8@euro", "en_US", "de"},
      {"", nullptr, "en_GB", "en"},  // no LANG: the system's
      {"", "", "ru_RU", "ru"},
      {"", "C.UTF-8", "en_US", ""},  // the C locale: source texts
      {"", "POSIX", "en_US", ""},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(ChooseProgramLanguage(Case.Stored, Case.Lang, Case.System), Case.Chosen)
        << Case.Stored << " / " << (Case.Lang ? Case.Lang : "(unset)");
}

TEST(YesNo, RussianMarksWithoutCatalogue) {
  EXPECT_EQ(BoolToYesNo(true), u"[да]");
  EXPECT_EQ(BoolToYesNo(false), u"[нет]");
}

}  // namespace
}  // namespace velmor
