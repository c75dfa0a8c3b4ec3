// Numbers typed into the receipt pages with the user's decimal separator
// (StrToFloatLocale), under the C locale or a Russian one (decimal comma)
// as the first byte picks. A number read is finite and reads back from its
// own text; anything else raises EConvertError.
#include "driver/Exceptions.h"
#include "fuzz/FuzzSupport.h"
#include "testprogram/receipts/untLocaleNumber.h"

#include <QLocale>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const QLocale Locale = (Data[0] & 1) ? QLocale(QLocale::Russian, QLocale::Russia) : QLocale::c();
  QLocale::setDefault(Locale);
  const std::u16string Units = fuzz::TypedText(Data + 1, Size - 1);
  const QString Text = QString::fromStdU16String(Units);
  double Value = 0;
  try {
    Value = velmor::StrToFloatLocale(Text);
  } catch (const velmor::EConvertError&) {
    return 0;
  }
  fuzz::Check(std::isfinite(Value), "a number read is finite");
  QLocale Written = Locale;
  Written.setNumberOptions(QLocale::OmitGroupSeparator);
  const double Again = velmor::StrToFloatLocale(Written.toString(Value, 'g', 17));
  fuzz::Check(Again == Value, "a number reads back from its own text");
  return 0;
}
