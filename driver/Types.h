// Value types of the driver control's properties.
//
// Currency is a 64-bit fixed-point number with four implied decimals (1.5 is
// held as 15000); TDateTime counts days since 30 December 1899, the fraction
// being the time of day; WordBool is 16-bit with true written as -1. OleVariant
// carries any of these (the control's ModelParamValue depends on the parameter
// asked for).
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmor {

using WideString = std::u16string;
using TDateTime = double;
using WordBool = int16_t;

inline constexpr WordBool kWordTrue = -1;
inline constexpr WordBool kWordFalse = 0;

constexpr WordBool ToWordBool(bool value) { return value ? kWordTrue : kWordFalse; }
constexpr bool FromWordBool(int64_t value) { return value != 0; }

// Fixed point with four decimals. Built from its raw value or from a double
// (rounded half away from zero at the fourth decimal); never implicitly.
class Currency {
 public:
  static constexpr int64_t kScale = 10000;

  constexpr Currency() = default;
  static constexpr Currency FromRaw(int64_t raw) { return Currency(raw); }
  static constexpr Currency FromUnits(int64_t units) { return Currency(units * kScale); }
  // Raises EConvertError when the value is not finite or out of range.
  static Currency FromDouble(double value);

  constexpr int64_t Raw() const { return raw_; }
  double ToDouble() const { return static_cast<double>(raw_) / kScale; }
  // Whole units, truncated toward zero.
  constexpr int64_t Units() const { return raw_ / kScale; }

  friend constexpr bool operator==(Currency, Currency) = default;
  friend constexpr auto operator<=>(Currency, Currency) = default;

 private:
  constexpr explicit Currency(int64_t raw) : raw_(raw) {}
  int64_t raw_ = 0;
};

// The amount with exactly `decimals` (0 to 4) digits after `separator`,
// rounded half away from zero from the exact raw value: 12.345 gives "12.35".
std::u16string FormatCurrency(Currency value, int decimals, char16_t separator = u'.');
// The shortest exact text: 1.5 gives "1.5", 2 gives "2", -0.0001 gives "-0.0001".
std::u16string CurrToStr(Currency value, char16_t separator = u'.');

// Decimal integer text (optional blanks in front, optional sign, digits);
// raises EConvertError for anything else or out of range.
int32_t StrToInt(std::u16string_view text);
int64_t StrToInt64(std::u16string_view text);

// A variant as the control's properties carry it.
class OleVariant {
 public:
  enum class Kind : uint8_t { Empty, Integer, Int64, WideString, WordBool, Currency, Double, DateTime };

  OleVariant() = default;
  static OleVariant FromInteger(int32_t v) { return OleVariant(Kind::Integer, int64_t{v}); }
  static OleVariant FromInt64(int64_t v) { return OleVariant(Kind::Int64, v); }
  static OleVariant FromBool(bool v) { return OleVariant(Kind::WordBool, int64_t{ToWordBool(v)}); }
  static OleVariant FromCurrency(Currency v) { return OleVariant(Kind::Currency, v.Raw()); }
  static OleVariant FromDouble(double v) { return OleVariant(Kind::Double, v); }
  static OleVariant FromDateTime(TDateTime v) { return OleVariant(Kind::DateTime, v); }
  static OleVariant FromString(std::u16string_view v) {
    OleVariant r;
    r.kind_ = Kind::WideString;
    r.str_.assign(v);
    return r;
  }

  Kind kind() const { return kind_; }
  bool IsEmpty() const { return kind_ == Kind::Empty; }
  // Raw payloads: the integer of Integer/Int64/WordBool/Currency (raw), the
  // double of Double/DateTime, the text of WideString.
  int64_t RawInt() const { return int_; }
  double RawDouble() const { return dbl_; }
  const std::u16string& RawString() const { return str_; }

  // Conversions as the control host makes them; each raises EVariantError
  // (an EConvertError) when the value cannot be converted.
  int32_t ToInteger() const;
  int64_t ToInt64() const;
  bool ToBool() const;
  Currency ToCurrency() const;
  double ToDouble() const;
  TDateTime ToDateTime() const { return ToDouble(); }
  // Text of the value: integers in decimal, a Boolean as "True"/"False",
  // numbers with "." as separator, empty for Empty.
  std::u16string ToString() const;

  friend bool operator==(const OleVariant& a, const OleVariant& b);

 private:
  OleVariant(Kind kind, int64_t v) : kind_(kind), int_(v) {}
  OleVariant(Kind kind, double v) : kind_(kind), dbl_(v) {}

  Kind kind_ = Kind::Empty;
  int64_t int_ = 0;
  double dbl_ = 0;
  std::u16string str_;
};

const char* KindName(OleVariant::Kind kind);

}  // namespace velmor
