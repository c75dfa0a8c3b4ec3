#include "common/qt/Translation.h"

#include <QCoreApplication>
#include <QDir>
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

std::vector<std::unique_ptr<QTranslator>>& Loaded() {
  static std::vector<std::unique_ptr<QTranslator>> Translators;
  return Translators;
}

}  // namespace

void InstallResTranslator() {
  SetResTranslator([](std::u16string_view Russian) -> std::u16string {
    const QByteArray Source = ToQString(Russian).toUtf8();
    return QCoreApplication::translate(kResTextContext, Source.constData()).toStdU16String();
  });
}

int LoadTranslations(const QString& Folder, const QString& Language) {
  UnloadTranslations();
  InstallResTranslator();
  if (Language.isEmpty()) return 0;
  int Count = 0;
  const QDir Dir(Folder);
  const QStringList Files = Dir.entryList({QStringLiteral("*_") + Language + QStringLiteral(".qm")}, QDir::Files, QDir::Name);
  for (const QString& File : Files) {
    auto Translator = std::make_unique<QTranslator>();
    if (!Translator->load(Dir.filePath(File))) continue;
    QCoreApplication::installTranslator(Translator.get());
    Loaded().push_back(std::move(Translator));
    ++Count;
  }
  return Count;
}

void UnloadTranslations() {
  for (auto& Translator : Loaded()) QCoreApplication::removeTranslator(Translator.get());
  Loaded().clear();
}

QString InstallTranslations() {
  const std::string Language =
      ChooseProgramLanguage(ReadLanguageChoice(), std::getenv("LANG"), QLocale::system().name().toStdString());
  const QString Code = QString::fromStdString(Language);
  LoadTranslations(QCoreApplication::applicationDirPath() + QStringLiteral("/locale"), Code);
  return Code;
}

QString GetRes(std::u16string_view Russian) { return ToQString(velmor::GetRes(Russian)); }

QString GetRes(const QString& Russian) { return ToQString(velmor::GetRes(Russian.toStdU16String())); }

QString BoolToYesNoQ(bool Value) { return ToQString(BoolToYesNo(Value)); }

}  // namespace velmor::qt
