/*
 * Checks where the per-user data folder lies and how the language is chosen. The folder tests set
 * XDG_DATA_HOME and HOME for their own scope and compare the path, which is built in steps: data
 * home, then the velmor folder, then locale.ini inside it. GetUserNorvanePath also creates the
 * folder, so the tests that call it point the variables into a temporary one. The language tests
 * need no environment, as stored choice, LANG and system locale are passed in as arguments.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/DriverTypes.h"
#include "common/LangUtils.h"
#include "common/untTypes.h"
#include "driver/Exceptions.h"
#include "tests/common/TempDir.h"

namespace velmor {
namespace {

using testing::TEnvVar;
using testing::TTempDir;

TEST(UserFolder, CreatedBelowTheDataHome) {
  TTempDir Dir;
  // Neither "new" nor "data" exists yet, so the missing levels above the velmor folder have to be
  // created as well.
  const std::string DataHome = Dir.File("new/data");
  TEnvVar Xdg("XDG_DATA_HOME", DataHome.c_str());
  EXPECT_EQ(GetUserNorvanePath(), DataHome + "/velmor");
  EXPECT_TRUE(std::filesystem::is_directory(DataHome + "/velmor"));
  EXPECT_EQ(GetLanguageParamsFileName(), DataHome + "/velmor/locale.ini");
}

TEST(UserFolder, AbsoluteDataHomeElseBelowTheHomeFolder) {
  struct {
    const char* Xdg;
    const char* Home;
    const char* DataHome;
  } const Cases[] = {
      {"/srv/data", "/home/u", "/srv/data"},
      {"/srv/data//", "/home/u", "/srv/data"},
      {nullptr, "/home/u", "/home/u/.local/share"},
      {"", "/home/u/", "/home/u/.local/share"},
      {"relative/path", "/home/u", "/home/u/.local/share"},
      {"/", "/home/u", "/"},
      {nullptr, "/", "/.local/share"},
  };
  for (const auto& Case : Cases) {
    TEnvVar Xdg("XDG_DATA_HOME", Case.Xdg);
    TEnvVar Home("HOME", Case.Home);
    EXPECT_EQ(GetUserDataHome(), Case.DataHome) << (Case.Xdg ? Case.Xdg : "(unset)") << " / " << Case.Home;
    // For a data home of "/" the second character is the terminating zero, and "velmor" is added
    // without another slash: "/velmor", not "//velmor".
    EXPECT_EQ(GetVelmorDataFolder(), std::string(Case.DataHome) + (Case.DataHome[1] ? "/velmor" : "velmor"));
  }
  // A home that is no absolute path is looked up in the user database; the
  // temporary folder is never taken for it.
  for (const char* Relative : {static_cast<const char*>(nullptr), "", "home"}) {
    TEnvVar Xdg("XDG_DATA_HOME", "x");
    TEnvVar Home("HOME", Relative);
    const std::string DataHome = GetUserDataHome();
    // Which folder comes back depends on the account running the test, so only its form is
    // checked: absolute, or empty if there is none.
    EXPECT_TRUE(DataHome.empty() || DataHome.front() == '/') << DataHome;
    EXPECT_EQ(DataHome.find("/tmp"), std::string::npos) << DataHome;
  }
}

TEST(UserFolder, CreatedBelowHomeWhenDataHomeIsUnset) {
  TTempDir Dir;
  TEnvVar Home("HOME", Dir.Path().c_str());
  TEnvVar Data("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(GetUserNorvanePath(), Dir.Path() + "/.local/share/velmor");
  EXPECT_TRUE(std::filesystem::is_directory(Dir.Path() + "/.local/share/velmor"));
}

TEST(UserFolder, FolderThatCannotBeCreatedIsIgnored) {
  TTempDir Dir;
  const std::string File = Dir.Write("plain-file", "x");
  // A plain file stands where the data home should be, so nothing can be created below it. The
  // path is still returned and nothing is thrown.
  TEnvVar Xdg("XDG_DATA_HOME", File.c_str());
  EXPECT_EQ(GetUserNorvanePath(), File + "/velmor");
}

TEST(LocaleIni, OnlyExactChoicesCount) {
  struct {
    const char* Stored;
    const char* Language;
  } const Cases[] = {{"EN", "EN"}, {"RU", "RU"}, {"en", "RU"}, {"ru", "RU"}, {"de", "RU"}, {"", "RU"}, {"EN ", "RU"}};
  // Case and trailing spaces matter, and whatever is not exactly "EN" counts as "RU".
  for (const auto& Case : Cases) EXPECT_EQ(ValidLanguage(Case.Stored), Case.Language) << Case.Stored;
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
  // Unlike ValidLanguage, an unusable stored value does not mean Russian here but passes the
  // choice on to LANG, and an empty LANG passes it on to the system. A LANG of C or POSIX is a
  // choice of its own and stops the search with an empty result. Only the part before the
  // underscore is used: "de_DE.UTF-8@euro" gives "de".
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
