#include "wizard/NumberText.h"

#include "wizard/WizardUi.h"

namespace wizard {

std::optional<int> ParseInteger(QStringView Text, int Min, int Max) {
  qsizetype b = 0, e = Text.size();
  while (b < e && Text.at(b).unicode() <= 0x20) ++b;
  while (e > b && Text.at(e - 1).unicode() <= 0x20) --e;
  bool negative = false;
  if (b < e && (Text.at(b) == QLatin1Char('+') || Text.at(b) == QLatin1Char('-'))) {
    negative = Text.at(b) == QLatin1Char('-');
    ++b;
  }
  if (b == e) return std::nullopt;
  long long value = 0;
  for (qsizetype i = b; i < e; ++i) {
    const char16_t c = Text.at(i).unicode();
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
    // Past every int: no need to read on (leading zeros never get here).
    if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < Min || value > Max) return std::nullopt;
  return static_cast<int>(value);
}

int CheckedPort(const QString& Text) {
  const std::optional<int> port = ParseInteger(Text, 1, 65535);
  if (!port) RaiseError(QStringLiteral("Введите номер порта от 1 до 65535"));
  return *port;
}

}  // namespace wizard
