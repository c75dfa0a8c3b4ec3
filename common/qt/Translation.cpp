/*
 * Keeps two lists of installed QTranslator objects, one for the programs' catalogues and one for
 * Qt's modules, and swaps each by language. InstallTranslations picks the language code and hands
 * it to both loaders; each loader empties its own list first, so the two sets can be replaced
 * independently. The hook set by InstallResTranslator sends resource lookups to
 * QCoreApplication::translate, so a text follows the catalogues installed at the moment of the
 * call.
 */
#include "common/qt/Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdlib>
#include <memory>
#include <vector>

#include "common/LangUtils.h"
#include "common/qt/LangSettings.h"
#include "common/ResText.h"
#include "common/qt/QtText.h"
#include "common/untTypes.h"

namespace velmor::qt {

namespace {

using TTranslators = std::vector<std::unique_ptr<QTranslator>>;

TTranslators& Loaded() {
  static TTranslators Translators;
  return Translators;
}

TTranslators& LoadedQt() {
  static TTranslators Translators;
  return Translators;
}

// The application keeps only plain pointers to installed translators, so each is taken out before
// clear() destroys it.
void Unload(TTranslators& Translators) {
  for (auto& Translator : Translators) QCoreApplication::removeTranslator(Translator.get());
  Translators.clear();
}

// The Qt modules whose texts the programs show.
constexpr const char* kQtModules[] = {"qtbase", "qtserialport"};

}  // namespace

void InstallResTranslator() {
  SetResTranslator([](std::u16string_view Russian) -> std::u16string {
    // translate reads its key as UTF-8 and gives the key itself back when no catalogue has it, so
    // an untranslated text appears in Russian.
    const QByteArray Source = ToQString(Russian).toUtf8();
    return QCoreApplication::translate(kResTextContext, Source.constData()).toStdU16String();
  });
}

int LoadTranslations(const QString& Folder, const QString& Language) {
  Unload(Loaded());
  InstallResTranslator();
  if (Language.isEmpty()) return 0;
  int Count = 0;
  const QDir Dir(Folder);
  // Sorted by name because Qt asks the translator installed last first: of two catalogues with the
  // same text, the later file name wins.
  const QStringList Files = Dir.entryList({QStringLiteral("*_") + Language + QStringLiteral(".qm")}, QDir::Files, QDir::Name);
  for (const QString& File : Files) {
    auto Translator = std::make_unique<QTranslator>();
    // A file that cannot be loaded is passed over and not counted; its translator is freed here.
    if (!Translator->load(Dir.filePath(File))) continue;
    QCoreApplication::installTranslator(Translator.get());
    Loaded().push_back(std::move(Translator));
    ++Count;
  }
  return Count;
}

QString QtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

int LoadQtTranslations(const QString& Language, const QString& Folder) {
  Unload(LoadedQt());
  if (Language.isEmpty()) return 0;
  const QDir Dir(Folder);
  int Count = 0;
  for (const char* Module : kQtModules) {
    auto Translator = std::make_unique<QTranslator>();
    if (!Translator->load(Dir.filePath(QString::fromLatin1(Module) + QLatin1Char('_') + Language + QStringLiteral(".qm"))))
      continue;
    QCoreApplication::installTranslator(Translator.get());
    LoadedQt().push_back(std::move(Translator));
    ++Count;
  }
  return Count;
}

void UnloadTranslations() {
  Unload(Loaded());
  Unload(LoadedQt());
}

QString InstallTranslations() {
  const std::string Language =
      ChooseProgramLanguage(ReadLanguageChoice(), std::getenv("LANG"), QLocale::system().name().toStdString());
  const QString Code = QString::fromStdString(Language);
  LoadTranslations(QCoreApplication::applicationDirPath() + QStringLiteral("/locale"), Code);
  LoadQtTranslations(Code);
  return Code;
}

QString GetRes(std::u16string_view Russian) { return ToQString(velmor::GetRes(Russian)); }

QString GetRes(const QString& Russian) { return ToQString(velmor::GetRes(Russian.toStdU16String())); }

QString BoolToYesNoQ(bool Value) { return ToQString(BoolToYesNo(Value)); }

}  // namespace velmor::qt
