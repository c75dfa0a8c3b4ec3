#include "wizard/OFDTemplates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "common/FileUtils.h"
#include "wizard/WizardUi.h"

namespace wizard {
namespace {

const QString kSubPath = QStringLiteral("TestVelmor/Regalis/Templates");

QString Override() { return qEnvironmentVariable("REGALIS_TEMPLATE_DIR"); }

QStringList XmlFilesIn(const QString& Folder) {
  QStringList files;
  const QDir dir(Folder);
  if (Folder.isEmpty() || !dir.exists()) return files;
  for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.xml")}, QDir::Files | QDir::Readable, QDir::Name))
    files << info.filePath();
  return files;
}

}  // namespace

QString TemplateFolder() {
  const QString over = Override();
  if (!over.isEmpty()) return QDir::cleanPath(over);
  const QStringList data = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
  const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  QString common = QStringLiteral("/usr/local/share");
  for (const QString& folder : data)
    if (folder != user) {
      common = folder;
      break;
    }
  return QDir::cleanPath(common + QLatin1Char('/') + kSubPath);
}

QString UserTemplateFolder() {
  const QString over = Override();
  if (!over.isEmpty()) return QDir::cleanPath(over);
  return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') +
                         kSubPath);
}

QString SaveTemplateFolder() {
  const QString shared = TemplateFolder();
  const QFileInfo info(shared);
  if (info.isDir() && info.isWritable()) return shared;
  const QString user = UserTemplateFolder();
  QDir().mkpath(user);
  return user;
}

QStringList TemplateFiles() {
  QStringList files = XmlFilesIn(TemplateFolder());
  if (UserTemplateFolder() != TemplateFolder()) files << XmlFilesIn(UserTemplateFolder());
  return files;
}

std::optional<TOFDTemplate> LoadTemplate(const QString& FileName) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    RaiseError(QStringLiteral("Не удалось открыть шаблон \"%1\": %2").arg(FileName, file.errorString()));
  if (file.size() > kMaxTemplateSize)
    RaiseError(QStringLiteral("Шаблон \"%1\" слишком большой (более %2 КБ)").arg(FileName).arg(kMaxTemplateSize / 1024));
  const QByteArray data = file.read(kMaxTemplateSize + 1);
  if (data.size() > kMaxTemplateSize)
    RaiseError(QStringLiteral("Шаблон \"%1\" слишком большой (более %2 КБ)").arg(FileName).arg(kMaxTemplateSize / 1024));

  // The whole document is read before anything is taken from it, so a fault
  // late in the file changes nothing.
  QXmlStreamReader xml(data);
  TOFDTemplate values;
  std::array<bool, 9> seen{};
  bool root = false;
  int depth = 0;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      ++depth;
      if (depth == 1) {
        root = xml.name() == QLatin1String("OFDParams");
        if (!root) {
          xml.skipCurrentElement();
          --depth;
        }
      } else if (depth == 2 && root) {
        const QString name = xml.name().toString();
        int index = -1;
        for (size_t i = 0; i < kTemplateElements.size(); ++i)
          if (name == QLatin1String(kTemplateElements[i])) index = static_cast<int>(i);
        if (index >= 0 && !seen[index]) {
          seen[index] = true;
          values[index] = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else {
          xml.skipCurrentElement();
        }
        --depth;
      }
    } else if (token == QXmlStreamReader::EndElement) {
      --depth;
    }
  }
  if (xml.hasError())
    RaiseError(QStringLiteral("Ошибка в шаблоне \"%1\" (строка %2, позиция %3): %4")
                   .arg(FileName)
                   .arg(xml.lineNumber())
                   .arg(xml.columnNumber())
                   .arg(xml.errorString()));
  if (!root) return std::nullopt;
  return values;
}

void SaveTemplate(const QString& FileName, const TOFDTemplate& Values) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.setAutoFormatting(true);
  xml.writeStartDocument(QStringLiteral("1.0"));
  xml.writeStartElement(QStringLiteral("OFDParams"));
  for (size_t i = 0; i < kTemplateElements.size(); ++i)
    xml.writeTextElement(QLatin1String(kTemplateElements[i]), Values[i]);
  xml.writeEndElement();
  xml.writeEndDocument();
  // A failed save leaves an older template of that name as it was.
  const int error = velmor::TryWriteFileAtomically(QFile::encodeName(FileName).toStdString(),
                                                   std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  if (error != 0)
    RaiseError(QStringLiteral("Не удалось сохранить шаблон \"%1\": %2")
                   .arg(FileName, QString::fromStdU16String(velmor::SystemErrorText(error))));
}

}  // namespace wizard
