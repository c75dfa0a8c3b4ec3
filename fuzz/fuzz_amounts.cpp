// Amounts and integers typed into fields: GetSumm, CheckIntStr and the
// integer readers ParseInteger, StrToInt and StrToInt64. Either an amount within the
// field's range comes back, rounded to 0.01 and reading back as itself, or
// the field's error is raised; CheckIntStr refuses exactly the texts longer
// than 1024 characters; an integer read reads back from its decimal text,
// a text read as a 32-bit integer reads as the same 64-bit one; a range and
// the blanks allowed only narrow what ParseInteger accepts. A cashless sum
// (GetCashlessSumm) is a count of kopecks within six bytes, read the same
// with "," or "." and again from its own text, or the conversion error or
// the field's error is raised.
#include "common/NumberText.h"
#include "common/untUtil.h"
#include "driver/Exceptions.h"
#include "driver/Types.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <optional>
#include <string>

using namespace velmor;

namespace {

bool IsFieldError(const Exception& E, std::u16string_view Separator) {
  const std::u16string Expected = u"Некорректное значение в поле" + std::u16string(Separator) + u"\"Сумма\"";
  return E.Message() == Expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::u16string Text = fuzz::TypedText(Data, Size);

  try {
    const Currency Value = GetSumm(Text, u"Сумма");
    fuzz::Check(Value.Raw() <= 109951162770000, "GetSumm refuses amounts above the limit");
    // Rounded to 0.01 and reading back as itself within the limit on both
    // sides of zero. Far below it (negative amounts are not limited) the
    // double's own step shows in the last of the four decimals.
    if (Value.Raw() >= -109951162770000) {
      fuzz::Check(Value.Raw() % 100 == 0, "GetSumm rounds to 0.01");
      const Currency Again = GetSumm(CurrToStr(Value), u"Сумма");
      fuzz::Check(Again == Value, "GetSumm reads its own amount back");
    }
  } catch (const Exception& E) {
    fuzz::Check(IsFieldError(E, u"\r\n"), "GetSumm raises the field's error");
  }

  try {
    const int64_t Kopecks = GetCashlessSumm(Text, u"Сумма");
    fuzz::Check(Kopecks >= 0 && Kopecks <= 281474976710655, "GetCashlessSumm keeps within six bytes");
    std::u16string Dotted = Text;
    for (char16_t& C : Dotted)
      if (C == u',') C = u'.';
    fuzz::Check(GetCashlessSumm(Dotted, u"Сумма") == Kopecks, "\",\" counts as \".\"");
    const std::string Whole = std::to_string(Kopecks / 100) + "." + std::to_string(100 + Kopecks % 100).substr(1);
    fuzz::Check(GetCashlessSumm(std::u16string(Whole.begin(), Whole.end()), u"Сумма") == Kopecks,
                "GetCashlessSumm reads its own sum back");
  } catch (const EConvertError& E) {
    fuzz::Check(E.Message().ends_with(u"\" не является числом с плавающей точкой"), "a text that is no number");
  } catch (const Exception& E) {
    fuzz::Check(IsFieldError(E, u"\r\n"), "GetCashlessSumm raises the field's error");
  }

  bool Refused = false;
  try {
    CheckIntStr(Text, u"Сумма");
  } catch (const Exception& E) {
    fuzz::Check(IsFieldError(E, u" "), "CheckIntStr raises the field's error");
    Refused = true;
  }
  fuzz::Check(Refused == (Text.size() > 1024), "CheckIntStr refuses exactly the long texts");

  const std::optional<int64_t> Whole = ParseInteger(Text);
  if (Whole) {
    const std::string Digits = std::to_string(*Whole);
    fuzz::Check(ParseInteger(std::u16string(Digits.begin(), Digits.end())) == Whole, "ParseInteger reads its own text");
    fuzz::Check(ParseInteger(Text, INT64_MIN, INT64_MAX, TBlanks::Leading) == Whole &&
                    ParseInteger(Text, INT64_MIN, INT64_MAX, TBlanks::Around) == Whole,
                "allowing blanks keeps what reads without them");
  }
  const std::optional<int64_t> Small = ParseInteger(Text, -1000, 1000);
  fuzz::Check(Small == (Whole && *Whole >= -1000 && *Whole <= 1000 ? Whole : std::nullopt),
              "a range keeps exactly the integers within it");
  const std::optional<int64_t> Around = ParseInteger(Text, INT64_MIN, INT64_MAX, TBlanks::Around);
  if (Around) {
    size_t b = 0, e = Text.size();
    while (b < e && Text[b] == u' ') ++b;
    while (e > b && Text[e - 1] == u' ') --e;
    fuzz::Check(ParseInteger(Text.substr(b, e - b)) == Around, "blanks around are only blanks");
  }

  std::optional<int64_t> Wide;
  try {
    Wide = StrToInt64(Text);
    const std::string Digits = std::to_string(*Wide);
    fuzz::Check(StrToInt64(std::u16string(Digits.begin(), Digits.end())) == *Wide, "StrToInt64 reads its own text");
  } catch (const EConvertError&) {
  }
  try {
    const int32_t Narrow = StrToInt(Text);
    fuzz::Check(Wide && *Wide == Narrow, "StrToInt agrees with StrToInt64");
  } catch (const EConvertError&) {
  }
  return 0;
}
