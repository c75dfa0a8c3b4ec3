#include "wizard/NumberText.h"

#include "common/NumberText.h"
#include "wizard/WizardUi.h"

namespace wizard {

std::optional<int> ParseInteger(QStringView Text, int Min, int Max) {
  qsizetype b = 0, e = Text.size();
  while (b < e && Text.at(b).unicode() <= 0x20) ++b;
  while (e > b && Text.at(e - 1).unicode() <= 0x20) --e;
  const QStringView digits = Text.mid(b, e - b);
  const std::optional<int64_t> value =
      velmor::ParseInteger(std::u16string_view(digits.utf16(), static_cast<size_t>(digits.size())), Min, Max);
  if (!value) return std::nullopt;
  return static_cast<int>(*value);
}

int CheckedPort(const QString& Text) {
  const std::optional<int> port = ParseInteger(Text, 1, 65535);
  if (!port) RaiseError(QStringLiteral("Введите номер порта от 1 до 65535"));
  return *port;
}

}  // namespace wizard
