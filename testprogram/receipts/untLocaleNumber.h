// Floating-point numbers typed into the receipt pages, read with the user's
// decimal separator.
#pragma once

#include "driver/Types.h"

#include <QString>

namespace velmor {

// Text in standard decimal notation with the user's decimal separator
// (blanks around it, a sign and an exponent are accepted, group separators
// are not). Anything else raises EConvertError with the message
// "\"<text>\" не является числом с плавающей точкой".
double StrToFloatLocale(const QString& Text);
// The same, as a currency amount (four decimals, nearest); a text that is no
// number or out of the amount's range raises the same message.
Currency StrToCurrencyLocale(const QString& Text);

}  // namespace velmor
