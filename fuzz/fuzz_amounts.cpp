// Amounts and integers typed into fields: GetSumm and CheckIntStr. Either an
// amount within the field's range comes back, rounded to 0.01 and reading
// back as itself, or the field's error is raised; CheckIntStr refuses
// exactly the texts longer than 1024 characters.
#include "common/untUtil.h"
#include "driver/Exceptions.h"
#include "driver/Types.h"
#include "fuzz/FuzzSupport.h"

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

  bool Refused = false;
  try {
    CheckIntStr(Text, u"Сумма");
  } catch (const Exception& E) {
    fuzz::Check(IsFieldError(E, u" "), "CheckIntStr raises the field's error");
    Refused = true;
  }
  fuzz::Check(Refused == (Text.size() > 1024), "CheckIntStr refuses exactly the long texts");
  return 0;
}
