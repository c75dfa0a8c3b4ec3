/*
 * Converts the control's values between kinds, and integers from and to text. Each OleVariant
 * conversion switches on the kind tag and reads the one payload that belongs to it; ToInteger goes
 * through ToInt64, which hands text to StrToInt64. A failed variant conversion ends in an
 * EVariantError naming both types, while the text parsers raise a plain EConvertError quoting the
 * text.
 */
#include "driver/Types.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <limits>

#include "common/NumberText.h"
#include "driver/Exceptions.h"

namespace velmor {

namespace {

// Widens unit by unit, which is right for ASCII alone; multi-byte UTF-8 would come out as several
// wrong characters.
std::u16string Ascii(std::string_view s) { return std::u16string(s.begin(), s.end()); }

std::u16string DoubleText(double v) {
  // Up to 15 significant digits, as the control host shows doubles.
  char buf[64];
  // Fifteen digits hide binary noise, so 0.1 + 0.2 shows as 0.3; from 1e15 up the text takes
  // exponent form, "1e+15".
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return Ascii(buf);
}

[[noreturn]] void CannotConvert(OleVariant::Kind from, const char* to) {
  std::u16string msg = u"Невозможно преобразовать вариант типа (";
  msg += Ascii(KindName(from));
  msg += u") в тип (";
  msg += Ascii(to);
  msg += u")";
  throw EVariantError(std::move(msg));
}

[[noreturn]] void NotAnInteger(std::u16string_view text) {
  std::u16string msg = u"\"";
  msg += text;
  msg += u"\" не является целым числом";
  throw EConvertError(std::move(msg));
}

int64_t RoundToInt64(double v, OleVariant::Kind from, const char* to) {
  // The literal is 2^63 as a double. That value itself does not fit int64_t but -2^63 does, hence
  // >= above and < below. NaN would pass both comparisons, so isfinite must stay.
  if (!std::isfinite(v) || v >= 9.2233720368547758e18 || v < -9.2233720368547758e18) CannotConvert(from, to);
  return std::llround(v);
}

}  // namespace

Currency Currency::FromDouble(double value) {
  // The range is checked after scaling, because the raw value is what must fit: 2.34567 becomes
  // 23456.7 and is held as 23457.
  double scaled = value * static_cast<double>(kScale);
  if (!std::isfinite(scaled) || scaled >= 9.2233720368547758e18 || scaled < -9.2233720368547758e18)
    throw EConvertError(u"Значение вне диапазона денежного типа");
  return Currency(std::llround(scaled));
}

std::u16string FormatCurrency(Currency value, int decimals, char16_t separator) {
  return CurrencyText(value.Raw(), decimals, separator);
}

std::u16string CurrToStr(Currency value, char16_t separator) { return ShortCurrencyText(value.Raw(), separator); }

int64_t StrToInt64(std::u16string_view text) {
  if (const auto v = ParseInteger(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                                  TBlanks::Leading))
    return *v;
  NotAnInteger(text);
}

int32_t StrToInt(std::u16string_view text) {
  // The parser gets the int32_t limits, which is what makes the narrowing cast sound; text it
  // refuses for any reason ends in the same error.
  if (const auto v = ParseInteger(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                                  TBlanks::Leading))
    return static_cast<int32_t>(*v);
  NotAnInteger(text);
}

const char* KindName(OleVariant::Kind kind) {
  switch (kind) {
    case OleVariant::Kind::Empty: return "Empty";
    case OleVariant::Kind::Integer: return "Integer";
    case OleVariant::Kind::Int64: return "Int64";
    case OleVariant::Kind::WideString: return "OleStr";
    case OleVariant::Kind::WordBool: return "Boolean";
    case OleVariant::Kind::Currency: return "Currency";
    case OleVariant::Kind::Double: return "Double";
    case OleVariant::Kind::DateTime: return "Date";
  }
  // With no default label above, a compiler can warn when a new Kind has no name here.
  return "Unknown";
}

int64_t OleVariant::ToInt64() const {
  switch (kind_) {
    case Kind::Empty: return 0;
    case Kind::Integer:
    case Kind::Int64:
    // A true WordBool gives -1, not 1.
    case Kind::WordBool: return int_;
    case Kind::Currency: {
      // Half away from zero.
      int64_t q = int_ / Currency::kScale, r = int_ % Currency::kScale;
      // Division truncates toward zero and r keeps the sign of the amount: 2.5 has q 2 and r 5000,
      // giving 3; -2.5 gives -3; 2.4999 stays 2.
      if (r >= Currency::kScale / 2) ++q;
      if (r <= -Currency::kScale / 2) --q;
      return q;
    }
    case Kind::Double:
    case Kind::DateTime: return RoundToInt64(dbl_, kind_, "Int64");
    case Kind::WideString:
      try {
        return StrToInt64(str_);
      } catch (const EConvertError&) {
        // Raised again as a variant error, so the caller learns the kinds involved instead of the
        // text.
        CannotConvert(kind_, "Int64");
      }
  }
  CannotConvert(kind_, "Int64");
}

int32_t OleVariant::ToInteger() const {
  int64_t v = ToInt64();
  // Tested at 64 bits before narrowing: the text "3000000000" passes ToInt64 and is refused here.
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    CannotConvert(kind_, "Integer");
  return static_cast<int32_t>(v);
}

bool OleVariant::ToBool() const {
  switch (kind_) {
    case Kind::Empty: return false;
    case Kind::Integer:
    case Kind::Int64:
    case Kind::WordBool:
    case Kind::Currency: return int_ != 0;
    case Kind::Double:
    case Kind::DateTime: return dbl_ != 0;
    case Kind::WideString:
      if (str_ == u"True" || str_ == u"true" || str_ == u"TRUE") return true;
      if (str_ == u"False" || str_ == u"false" || str_ == u"FALSE") return false;
      try {
        // Other spellings, such as "tRUE", are tried as integers and raise; "0" is false and "-1"
        // true.
        return StrToInt64(str_) != 0;
      } catch (const EConvertError&) {
        CannotConvert(kind_, "Boolean");
      }
  }
  CannotConvert(kind_, "Boolean");
}

Currency OleVariant::ToCurrency() const {
  switch (kind_) {
    case Kind::Empty: return Currency();
    case Kind::Currency: return Currency::FromRaw(int_);
    case Kind::Integer:
    case Kind::Int64:
    case Kind::WordBool:
      // Tested before multiplying, since signed overflow is undefined; the largest whole amount
      // accepted is 922337203685477.
      if (int_ > std::numeric_limits<int64_t>::max() / Currency::kScale ||
          int_ < std::numeric_limits<int64_t>::min() / Currency::kScale)
        CannotConvert(kind_, "Currency");
      return Currency::FromUnits(int_);
    // Text is not parsed as an amount: it raises, even for digits that ToInt64 would accept.
    case Kind::WideString: break;
    case Kind::Double:
    case Kind::DateTime:
      try {
        return Currency::FromDouble(dbl_);
      } catch (const EConvertError&) {
        CannotConvert(kind_, "Currency");
      }
  }
  CannotConvert(kind_, "Currency");
}

double OleVariant::ToDouble() const {
  switch (kind_) {
    case Kind::Empty: return 0;
    case Kind::Integer:
    case Kind::Int64:
    case Kind::WordBool: return static_cast<double>(int_);
    case Kind::Currency: return static_cast<double>(int_) / Currency::kScale;
    case Kind::Double:
    case Kind::DateTime: return dbl_;
    case Kind::WideString: break;
  }
  CannotConvert(kind_, "Double");
}

std::u16string OleVariant::ToString() const {
  switch (kind_) {
    case Kind::Empty: return {};
    case Kind::Integer:
    case Kind::Int64: return Ascii(std::to_string(int_));
    case Kind::WordBool: return int_ != 0 ? u"True" : u"False";
    case Kind::Currency: return CurrToStr(Currency::FromRaw(int_));
    case Kind::Double:
    case Kind::DateTime: return DoubleText(dbl_);
    case Kind::WideString: return str_;
  }
  return {};
}

bool operator==(const OleVariant& a, const OleVariant& b) {
  // Kinds must match first, so Integer 1 and Int64 1 are unequal although both hold 1 in int_.
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case OleVariant::Kind::Empty: return true;
    case OleVariant::Kind::Double:
    case OleVariant::Kind::DateTime: return a.dbl_ == b.dbl_;
    case OleVariant::Kind::WideString: return a.str_ == b.str_;
    default: return a.int_ == b.int_;
  }
}

}  // namespace velmor
