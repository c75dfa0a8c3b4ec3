#include "testprogram/receipts/untLocaleNumber.h"

#include "driver/Exceptions.h"

#include <QLocale>

#include <cmath>

namespace velmor {

double StrToFloatLocale(const QString& Text) {
  QLocale locale;
  locale.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double value = locale.toDouble(Text.trimmed(), &ok);
  if (!ok || !std::isfinite(value))
    throw EConvertError((QStringLiteral("\"") + Text + QStringLiteral("\" не является числом с плавающей точкой")).toStdU16String());
  return value;
}

}  // namespace velmor
