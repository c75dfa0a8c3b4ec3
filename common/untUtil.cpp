/*
 * Turns typed text into amounts, supplies placeholder texts for empty fields, and converts ports,
 * code pages and bits. The two amount parsers normalise the text to ASCII with a decimal point,
 * parse it with std::from_chars, which ignores the locale, and check the range before casting to
 * an integer. Refusals leave as exceptions, most of them through RaiseFieldError, which names the
 * field.
 */
#include "common/untUtil.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "common/BinUtils.h"
#include "common/Cp1251.h"
#include "common/ResText.h"
#include "common/untTypes.h"
#include "driver/Exceptions.h"

namespace velmor {

namespace {

// The largest amount a field accepts.
constexpr double kMaxSumm = 10995116277.0;
// 2^63: the first value outside a signed 64-bit integer.
constexpr double kInt64Limit = 9223372036854775808.0;

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

size_t SkipDigits(std::string_view S, size_t I) {
  while (I < S.size() && IsDigit(S[I])) ++I;
  return I;
}

// [sign] digits [. digits] [(e|E) [sign] digits], with at least one digit
// before or after the point. No "inf", "nan", hexadecimal or group marks.
bool IsDecimalNumber(std::string_view S) {
  size_t I = 0;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) ++I;
  size_t IntEnd = SkipDigits(S, I);
  // Digits counts both sides of the point, so "5." and ".5" pass while "." and "-" fail. In
  // "12.5e3" it reaches 3, and the exponent is then checked on its own.
  size_t Digits = IntEnd - I;
  I = IntEnd;
  if (I < S.size() && S[I] == '.') {
    size_t FracEnd = SkipDigits(S, I + 1);
    Digits += FracEnd - (I + 1);
    I = FracEnd;
  }
  if (Digits == 0) return false;
  if (I < S.size() && (S[I] == 'e' || S[I] == 'E')) {
    ++I;
    if (I < S.size() && (S[I] == '+' || S[I] == '-')) ++I;
    size_t ExpEnd = SkipDigits(S, I);
    if (ExpEnd == I) return false;
    I = ExpEnd;
  }
  return I == S.size();
}

// The upper bound is exclusive because 2^63 itself does not fit, while -2^63 does.
bool FitsInt64(double Value) { return Value >= -kInt64Limit && Value < kInt64Limit; }

}  // namespace

// Only the leading phrase is translated; the field name appears as the caller passed it.
[[noreturn]] void RaiseFieldError(std::u16string_view Separator, std::u16string_view FieldName) {
  std::u16string Message = GetRes(u"Некорректное значение в поле");
  Message += Separator;
  Message += u'"';
  Message += FieldName;
  Message += u'"';
  throw Exception(std::move(Message));
}

// Blanks are dropped wherever they stand and a comma counts as a point, so "1 234,50" is parsed as
// "1234.50". Empty text fails, as it has no digit.
Currency GetSumm(std::u16string_view Text, std::u16string_view FieldName) {
  auto Fail = [&]() { RaiseFieldError(u"\r\n", FieldName); };
  std::string S;
  S.reserve(Text.size());
  for (char16_t C : Text) {
    if (C == u' ') continue;
    if (C == u',') C = u'.';
    // Must precede the cast, which keeps only the low byte: the letter "б" (U+0431) would
    // otherwise turn into the digit "1".
    if (C > 0x7F) Fail();
    S += static_cast<char>(C);
  }
  if (!IsDecimalNumber(S)) Fail();

  std::string_view Number = S;
  // std::from_chars accepts a leading minus but no plus.
  if (Number.front() == '+') Number.remove_prefix(1);
  double Value = 0;
  auto [End, Error] = std::from_chars(Number.data(), Number.data() + Number.size(), Value, std::chars_format::general);
  if (Error != std::errc() || End != Number.data() + Number.size()) Fail();
  if (!std::isfinite(Value) || Value > kMaxSumm) Fail();
  // Checked before rounding as well, so the rounding never sees a value it
  // cannot count in steps.
  if (!FitsInt64(Value * Currency::kScale)) Fail();

  // The amount is first brought to steps of 0.01; the outer rounding then removes what binary
  // fractions leave after scaling, since the cast below would cut it off.
  double Scaled = std::round(BinUtils::ExRound(Value, 0.01) * Currency::kScale);
  if (!FitsInt64(Scaled)) Fail();
  return Currency::FromRaw(static_cast<int64_t>(Scaled));
}

// Returns whole kopecks. Text that is not a number raises EConvertError with the text quoted; a
// number that is negative or too large raises the field error. Only outer blanks are dropped, so
// "1 000" is not a number here, though GetSumm takes it.
int64_t GetCashlessSumm(std::u16string_view Text, std::u16string_view FieldName) {
  auto NotANumber = [&]() {
    std::u16string Message = u"\"";
    Message += Text;
    Message += u"\" не является числом с плавающей точкой";
    throw EConvertError(std::move(Message));
  };
  size_t First = 0, Last = Text.size();
  while (First < Last && Text[First] == u' ') ++First;
  while (Last > First && Text[Last - 1] == u' ') --Last;
  std::string S;
  S.reserve(Last - First);
  for (size_t I = First; I < Last; ++I) {
    char16_t C = Text[I];
    if (C == u',') C = u'.';
    if (C > 0x7F) NotANumber();
    S += static_cast<char>(C);
  }
  double Value = 0;
  const auto [End, Error] = std::from_chars(S.data(), S.data() + S.size(), Value, std::chars_format::general);
  // Out of the double's range is a number all the same, refused below.
  if (S.empty() || End != S.data() + S.size() || (Error != std::errc() && Error != std::errc::result_out_of_range))
    NotANumber();
  if (Error == std::errc::result_out_of_range || !std::isfinite(Value) || Value < 0)
    RaiseFieldError(u"\r\n", FieldName);
  // The default rounding mode rounds halves to even.
  const double Kopecks = std::nearbyint(Value * 100);
  // The limit is 2^48 - 1, well inside the range where a double counts whole numbers exactly.
  if (!(Kopecks <= 281474976710655.0)) RaiseFieldError(u"\r\n", FieldName);
  return static_cast<int64_t>(Kopecks);
}

// Tests the length alone: 1024 characters pass, 1025 raise the field error.
void CheckIntStr(std::u16string_view Text, std::u16string_view FieldName) {
  if (Text.size() > 1024) RaiseFieldError(u" ", FieldName);
}

std::u16string GetINN(std::u16string_view Text) {
  return Text.empty() ? GetRes(u"не задан") : std::u16string(Text);
}

std::u16string GetRNM(std::u16string_view Text) {
  return Text.empty() ? GetRes(u"не задан") : std::u16string(Text);
}

std::u16string GetSerialNumber(std::u16string_view Text) {
  return Text.empty() ? GetRes(u"не введен") : std::u16string(Text);
}

// Keeps the highest and the lowest four bits of the port; DecodeTCPPort puts 0 and 3 between them.
// 0x5037 becomes 0x57 and returns as 0x5037, but a port with other middle digits does not come
// back.
uint8_t EncodeTCPPort(uint16_t Port) { return static_cast<uint8_t>(((Port >> 12) << 4) | (Port & 0x0F)); }

uint16_t DecodeTCPPort(uint8_t Code) { return static_cast<uint16_t>(((Code & 0xF0) << 8) | 0x30 | (Code & 0x0F)); }

uint8_t Char866To1251(uint8_t C) {
  // One table for all bytes: received text is converted a byte at a time.
  static const std::array<uint8_t, 256> kTable = [] {
    std::array<uint8_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
      // Goes through Unicode: 0x80, the letter "А" in code page 866, becomes 0xC0. Characters that
      // 1251 lacks, such as box-drawing lines, become "?".
      const std::optional<uint8_t> to = Cp1251::CharToByte(Cp866::ByteToChar(static_cast<uint8_t>(b)));
      t[b] = b < 0x80 ? static_cast<uint8_t>(b) : to ? *to : static_cast<uint8_t>('?');
    }
    return t;
  }();
  return kTable[C];
}

std::string Str866To1251(std::string_view S) {
  std::string Result(S);
  for (char& C : Result) C = static_cast<char>(Char866To1251(static_cast<uint8_t>(C)));
  return Result;
}

namespace untUtil {

// With AddSpaces a blank follows every byte, the last one included: 0A FF gives "0A FF " with a
// blank at the end.
std::string StrToHex(std::string_view Data, bool AddSpaces) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string Result;
  Result.reserve(Data.size() * (AddSpaces ? 3 : 2));
  for (char C : Data) {
    // char may be signed; without the cast, bytes from 0x80 up could give a negative index.
    auto B = static_cast<uint8_t>(C);
    Result += kDigits[B >> 4];
    Result += kDigits[B & 0x0F];
    if (AddSpaces) Result += ' ';
  }
  return Result;
}

bool TestBit(int32_t Value, int32_t Bit) { return BinUtils::TestBit(Value, Bit); }

}  // namespace untUtil

std::u16string GetBitStr(int32_t Value, int32_t Bit) { return BoolToYesNo(untUtil::TestBit(Value, Bit)); }

}  // namespace velmor
