/*
 * Checks how the chosen language is stored in locale.ini and that file errors are worded in the
 * loaded language. The tests of the ini file point XDG_DATA_HOME at a temporary place, so the
 * user's own settings stay untouched. Writing and ReadLanguageChoice work on the file itself,
 * while GetLanguage keeps its first answer for the whole process.
 */
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/FileUtils.h"
#include "common/LangUtils.h"
#include "common/ResText.h"
#include "common/Utf.h"
#include "common/qt/LangSettings.h"
#include "common/qt/Translation.h"
#include "driver/Exceptions.h"
#include "tests/common/TempDir.h"

namespace velmor {
namespace {

using testing::TEnvVar;
using testing::TTempDir;

// Reads in binary, so line ends are compared as written. A file that cannot be opened gives an
// empty string.
std::string ReadAll(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

TEST(LocaleIni, ChoiceIsWrittenAtOnceButReadOncePerProcess) {
  TTempDir Dir;
  TEnvVar Xdg("XDG_DATA_HOME", Dir.Path().c_str());
  const std::string First = GetLanguage();
  // Picks the language that is not in use; otherwise a GetLanguage that read the file again could
  // not be told from one that does not.
  const std::string Other = First == "EN" ? "RU" : "EN";
  SetLanguage(Other);
  EXPECT_EQ(ReadAll(GetLanguageParamsFileName()), "[Locale]\nLang=" + Other + "\n");
  EXPECT_EQ(ReadLanguageChoice(), Other);
  EXPECT_EQ(GetLanguage(), First);  // the next start sees the new choice
}

TEST(LocaleIni, OtherSectionsAndKeysAreKept) {
  TTempDir Dir;
  TEnvVar Xdg("XDG_DATA_HOME", Dir.Path().c_str());
  std::filesystem::create_directories(Dir.File("velmor"));
  // The foreign section comes first and has a Lang key too, so a search that ignored sections
  // would return "XX".
  const std::string File = Dir.Write("velmor/locale.ini", "[Other]\nLang=XX\n\n[Locale]\nKeep=1\nLang=RU\n");
  EXPECT_EQ(ReadLanguageChoice(), "RU");
  SetLanguage("EN");
  EXPECT_EQ(ReadLanguageChoice(), "EN");
  const std::string Written = ReadAll(File);
  EXPECT_NE(Written.find("[Other]\nLang=XX\n"), std::string::npos) << Written;
  EXPECT_NE(Written.find("Keep=1\n"), std::string::npos) << Written;
  // No file, no key: no choice.
  std::filesystem::remove(File);
  EXPECT_EQ(ReadLanguageChoice(), "");
  Dir.Write("velmor/locale.ini", "[Locale]\nOther=1\n");
  EXPECT_EQ(ReadLanguageChoice(), "");
}

TEST(LocaleIni, FileThatCannotBeWrittenRaisesWithItsName) {
  TTempDir Dir;
  const std::string File = Dir.Write("plain-file", "x");
  // The data folder is a plain file here, so nothing can be created below it.
  TEnvVar Xdg("XDG_DATA_HOME", File.c_str());
  try {
    SetLanguage("EN");
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_NE(E.Message().find(u"/plain-file/velmor/locale.ini\""), std::u16string::npos);
  }
  EXPECT_EQ(ReadAll(File), "x");
  EXPECT_EQ(ReadLanguageChoice(), "");
}

TEST(FileErrors, FollowTheProgramsLanguage) {
  TTempDir Dir;
  const std::string Missing = Dir.File("нет.txt");
  ASSERT_GE(qt::LoadTranslations(QCoreApplication::applicationDirPath() + QStringLiteral("/locale"), QStringLiteral("en")), 1);
  std::u16string Message;
  try {
    ReadFileData(Missing);
  } catch (const EFOpenError& E) {
    Message = E.Message();
  }
  // The catalogue is taken down before the comparison, as later tests in this process expect the
  // source texts. Had nothing been thrown, Message would be empty and the comparison would fail.
  qt::UnloadTranslations();
  SetResTranslator({});
  EXPECT_EQ(Message, u"Cannot open file \"" + FromUtf8(Missing) + u"\". No such file or directory");
}

}  // namespace
}  // namespace velmor
