/*
 * Turns typed text into a double or a Currency; the currency route parses through the double one,
 * and both report rejected text through one shared message.
 */
#include "testprogram/receipts/untLocaleNumber.h"

#include "driver/Exceptions.h"

#include <QLocale>

#include <cmath>

namespace velmor {

namespace {

[[noreturn]] void NotANumber(const QString& Text) {
  throw EConvertError((QStringLiteral("\"") + Text + QStringLiteral("\" не является числом с плавающей точкой")).toStdU16String());
}

}  // namespace

double StrToFloatLocale(const QString& Text) {
  QLocale locale;
  locale.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double value = locale.toDouble(Text.trimmed(), &ok);
  // QLocale accepts words such as "inf" and "nan" as numbers, so ok alone is not enough.
  if (!ok || !std::isfinite(value)) NotANumber(Text);
  return value;
}

Currency StrToCurrencyLocale(const QString& Text) {
  const double value = StrToFloatLocale(Text);
  try {
    return Currency::FromDouble(value);
  } catch (const EConvertError&) {
    NotANumber(Text);
  }
}

}  // namespace velmor
