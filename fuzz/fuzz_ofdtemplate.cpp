// The wizard's OFD parameter templates (LoadTemplate), read from a file of
// the input's bytes. What is read saves and reads back as the same nine
// values (line breaks come back as LF, as XML reads every line break);
// what is refused raises with a reason.
#include "fuzz/FuzzSupport.h"
#include "fuzz/TempFile.h"
#include "wizard/OFDTemplates.h"

#include <QFile>

#include <exception>

namespace {

fuzz::TempFile File(".xml");
fuzz::TempFile Saved("-saved.xml");

wizard::TOFDTemplate LineEndsAsLF(wizard::TOFDTemplate Values) {
  for (QString& v : Values) v.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return Values;
}

QString Name(const std::string& Path) { return QFile::decodeName(QByteArray::fromStdString(Path)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::optional<wizard::TOFDTemplate> Values;
  try {
    Values = wizard::LoadTemplate(Name(File.Write(fuzz::Bytes(Data, Size))));
  } catch (const std::exception& E) {
    fuzz::Check(E.what()[0] != 0, "a refused template says why");
    return 0;
  }
  if (!Values) return 0;
  wizard::SaveTemplate(Name(Saved.Path()), *Values);
  const std::optional<wizard::TOFDTemplate> Again = wizard::LoadTemplate(Name(Saved.Path()));
  fuzz::Check(Again && *Again == LineEndsAsLF(*Values), "a template read saves and reads back alike");
  return 0;
}
