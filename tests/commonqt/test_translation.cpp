/*
 * Checks that texts follow the chosen language, both the program's own and those in Qt's dialogs.
 * Russian is the language of the source texts, so it needs no catalogue of the program's own,
 * while English needs one. The language comes from locale.ini if the choice there is valid,
 * otherwise from LANG. Loaded catalogues act on the whole process, so the tests share the fixture
 * that removes them.
 */
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "common/LangUtils.h"
#include "common/qt/LangSettings.h"
#include "common/ResText.h"
#include "common/qt/Translation.h"
#include "common/untTypes.h"
#include "common/untUtil.h"
#include "driver/Exceptions.h"
#include "tests/common/TempDir.h"

namespace velmor::qt {
namespace {

using velmor::testing::TEnvVar;

QString LocaleFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/locale"); }

class Translations : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too, so a catalogue left loaded cannot change the texts the next
  // test sees.
  void TearDown() override {
    UnloadTranslations();
    SetResTranslator({});
  }
};

TEST_F(Translations, EnglishCatalogueTranslatesResourceTexts) {
  ASSERT_GE(LoadTranslations(LocaleFolder(), QStringLiteral("en")), 1) << "no catalogue in " << LocaleFolder().toStdString();
  EXPECT_EQ(velmor::GetRes(u"[да]"), u"[yes]");
  EXPECT_EQ(GetRes(u"[нет]"), QStringLiteral("[no]"));
  EXPECT_EQ(BoolToYesNoQ(true), QStringLiteral("[yes]"));
  // The core's messages follow as well.
  try {
    // "abc" is no amount, so this must throw, and the message shows that code which knows nothing
    // of Qt gets translated texts as well.
    GetSumm(u"abc", u"Amount");
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), u"Incorrect value in the field\r\n\"Amount\"");
  }
  // A text without a translation stays as it is.
  EXPECT_EQ(velmor::GetRes(u"Нет такого текста"), u"Нет такого текста");
  UnloadTranslations();
  EXPECT_EQ(velmor::GetRes(u"[да]"), u"[да]");
}

// The result counts the catalogues loaded. With 0 the source text stays, so "[да]" comes back for
// an empty or unknown language just as for Russian.
TEST_F(Translations, RussianAndUnknownLanguagesLoadNoCatalogue) {
  EXPECT_EQ(LoadTranslations(LocaleFolder(), QStringLiteral("ru")), 0);
  EXPECT_EQ(LoadTranslations(LocaleFolder(), QString()), 0);
  EXPECT_EQ(LoadTranslations(LocaleFolder(), QStringLiteral("xx")), 0);
  EXPECT_EQ(BoolToYesNo(true), u"[да]");
}

// LANG contradicts the choice in both blocks, so the result shows which of the two won. "de" is
// stored but is no valid choice, and en_US then gives "en".
TEST_F(Translations, ChoiceInLocaleIniBeatsLang) {
  velmor::testing::TTempDir Dir;
  TEnvVar Data("XDG_DATA_HOME", Dir.Path().c_str());
  {
    TEnvVar Lang("LANG", "ru_RU.UTF-8");
    SetLanguage("EN");
    EXPECT_EQ(InstallTranslations(), QStringLiteral("en"));
    EXPECT_EQ(velmor::GetRes(u"не задан"), u"not set");
  }
  {
    TEnvVar Lang("LANG", "en_US.UTF-8");
    SetLanguage("RU");
    EXPECT_EQ(InstallTranslations(), QStringLiteral("ru"));
    EXPECT_EQ(velmor::GetRes(u"не задан"), u"не задан");
    // Without a valid choice LANG decides.
    SetLanguage("de");
    EXPECT_EQ(InstallTranslations(), QStringLiteral("en"));
    EXPECT_EQ(velmor::GetRes(u"не введен"), u"not entered");
  }
}

// The buttons of a save dialog of Qt's own (not the platform's).
QStringList SaveDialogButtons() {
  QFileDialog Dialog;
  Dialog.setOption(QFileDialog::DontUseNativeDialog);
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  auto* Box = Dialog.findChild<QDialogButtonBox*>();
  if (!Box) return {};
  QStringList Texts;
  // The "&" that marks the shortcut key is removed, and the list is sorted because the order of
  // the buttons depends on the style.
  for (QAbstractButton* Button : Box->buttons()) Texts << Button->text().remove(QLatin1Char('&'));
  Texts.sort();
  return Texts;
}

TEST_F(Translations, QtsOwnDialogsFollowTheChosenLanguage) {
  velmor::testing::TTempDir Dir;
  TEnvVar Data("XDG_DATA_HOME", Dir.Path().c_str());
  // A third language, so neither "ru" nor "en" below can have come from LANG.
  TEnvVar Lang("LANG", "de_DE.UTF-8");
  SetLanguage("RU");
  ASSERT_EQ(InstallTranslations(), QStringLiteral("ru"));
  // Qt's own catalogue has to be installed for this test; if it is missing, the failure names the
  // folder searched.
  ASSERT_GE(LoadQtTranslations(QStringLiteral("ru")), 1) << "no Qt catalogue in " << QtTranslationsFolder().toStdString();
  EXPECT_EQ(SaveDialogButtons(), (QStringList{QStringLiteral("Отмена"), QStringLiteral("Сохранить")}));
  QDialogButtonBox Box(QDialogButtonBox::Yes | QDialogButtonBox::No);
  EXPECT_EQ(Box.button(QDialogButtonBox::Yes)->text().remove('&'), QStringLiteral("Да"));
  // Our own Russian texts stay the source texts.
  EXPECT_EQ(velmor::GetRes(u"не задан"), u"не задан");

  SetLanguage("EN");
  ASSERT_EQ(InstallTranslations(), QStringLiteral("en"));
  // There was no unloading between the two languages, so installing English must itself remove the
  // Russian button texts.
  EXPECT_EQ(SaveDialogButtons(), (QStringList{QStringLiteral("Cancel"), QStringLiteral("Save")}));
  EXPECT_EQ(velmor::GetRes(u"не задан"), u"not set");

  UnloadTranslations();
  // With the catalogues gone, Qt falls back to its English source text.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
  EXPECT_EQ(LoadQtTranslations(QString()), 0);
  EXPECT_EQ(LoadQtTranslations(QStringLiteral("xx")), 0);
}

}  // namespace
}  // namespace velmor::qt
