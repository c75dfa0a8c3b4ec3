/*
 * Keeps the language choice in an INI file: reading goes through a cache that lasts for the
 * process, writing goes straight to the file and leaves that cache alone.
 */
#include "common/qt/LangSettings.h"

#include <QFile>
#include <QSettings>

#include <mutex>

#include "common/LangUtils.h"
#include "common/ResText.h"
#include "common/Utf.h"
#include "driver/Exceptions.h"

namespace velmor {

namespace {

const QString kLangKey = QStringLiteral("Locale/Lang");

}  // namespace

std::string ReadLanguageChoice() {
  const std::string FileName = GetLanguageParamsFileName();
  if (FileName.empty() || !QFile::exists(QString::fromStdString(FileName))) return {};
  const QSettings Settings(QString::fromStdString(FileName), QSettings::IniFormat);
  return Settings.value(kLangKey).toString().toStdString();
}

std::string GetLanguage() {
  static std::mutex Lock;
  static std::string Cached;
  std::lock_guard<std::mutex> Guard(Lock);
  // An empty Cached means not read yet; the lock keeps two first callers from filling it at once.
  if (Cached.empty()) Cached = ValidLanguage(ReadLanguageChoice());
  return Cached;
}

void SetLanguage(std::string_view Value) {
  const std::string FileName = GetLanguageParamsFileName();
  // Starts as a failure, so an empty file name ends in the same exception as a failed write.
  QSettings::Status Status = QSettings::AccessError;
  if (!FileName.empty()) {
    QSettings Settings(QString::fromStdString(FileName), QSettings::IniFormat);
    Settings.setValue(kLangKey, QString::fromUtf8(Value.data(), static_cast<qsizetype>(Value.size())));
    // setValue only changes memory; sync writes the file, and only then does status tell whether
    // that worked.
    Settings.sync();
    Status = Settings.status();
  }
  if (Status != QSettings::NoError)
    throw Exception(GetRes(u"Ошибка записи в файл") + u" \"" + FromUtf8(FileName) + u"\".");
}

}  // namespace velmor
