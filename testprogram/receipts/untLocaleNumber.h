// Floating-point numbers typed into the receipt pages, read with the user's
// decimal separator.
#pragma once

#include <QString>

namespace velmor {

// Text in standard decimal notation with the user's decimal separator
// (blanks around it, a sign and an exponent are accepted, group separators
// are not). Anything else raises EConvertError with the message
// "\"<text>\" не является числом с плавающей точкой".
double StrToFloatLocale(const QString& Text);

}  // namespace velmor
