#include "driver/Types.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "driver/Exceptions.h"

namespace velmor {

namespace {

std::u16string Ascii(std::string_view s) { return std::u16string(s.begin(), s.end()); }

std::u16string UnsignedText(uint64_t v) {
  char16_t buf[24];
  int n = 0;
  do {
    buf[n++] = static_cast<char16_t>(u'0' + v % 10);
    v /= 10;
  } while (v != 0);
  std::u16string s;
  while (n > 0) s += buf[--n];
  return s;
}

uint64_t Magnitude(int64_t v) { return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); }

std::u16string DoubleText(double v) {
  // Up to 15 significant digits, as the control host shows doubles.
  char buf[64];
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

int64_t RoundToInt64(double v, OleVariant::Kind from, const char* to) {
  if (!std::isfinite(v) || v >= 9.2233720368547758e18 || v < -9.2233720368547758e18) CannotConvert(from, to);
  return std::llround(v);
}

}  // namespace

Currency Currency::FromDouble(double value) {
  double scaled = value * static_cast<double>(kScale);
  if (!std::isfinite(scaled) || scaled >= 9.2233720368547758e18 || scaled < -9.2233720368547758e18)
    throw EConvertError(u"Значение вне диапазона денежного типа");
  return Currency(std::llround(scaled));
}

std::u16string FormatCurrency(Currency value, int decimals, char16_t separator) {
  if (decimals < 0) decimals = 0;
  if (decimals > 4) decimals = 4;
  uint64_t mag = Magnitude(value.Raw());
  uint64_t div = 1;
  for (int i = decimals; i < 4; ++i) div *= 10;
  // Half away from zero on the magnitude.
  uint64_t scaled = mag / div + ((mag % div) * 2 >= div && div > 1 ? 1 : 0);
  uint64_t unitDiv = 1;
  for (int i = 0; i < decimals; ++i) unitDiv *= 10;
  std::u16string text;
  if (value.Raw() < 0 && scaled != 0) text += u'-';
  text += UnsignedText(scaled / unitDiv);
  if (decimals > 0) {
    std::u16string frac = UnsignedText(scaled % unitDiv);
    text += separator;
    text.append(static_cast<size_t>(decimals) - frac.size(), u'0');
    text += frac;
  }
  return text;
}

std::u16string CurrToStr(Currency value, char16_t separator) {
  std::u16string text = FormatCurrency(value, 4, separator);
  size_t sep = text.find(separator);
  size_t end = text.size();
  while (end > sep + 1 && text[end - 1] == u'0') --end;
  if (end == sep + 1) end = sep;
  text.resize(end);
  return text;
}

int64_t StrToInt64(std::u16string_view text) {
  auto fail = [&]() -> int64_t {
    std::u16string msg = u"\"";
    msg += text;
    msg += u"\" не является целым числом";
    throw EConvertError(std::move(msg));
  };
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  if (i == text.size()) return fail();
  uint64_t mag = 0;
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  for (; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c < u'0' || c > u'9') return fail();
    uint64_t digit = static_cast<uint64_t>(c - u'0');
    if (mag > (limit - digit) / 10) return fail();
    mag = mag * 10 + digit;
  }
  return negative ? static_cast<int64_t>(0 - mag) : static_cast<int64_t>(mag);
}

int32_t StrToInt(std::u16string_view text) {
  int64_t v = StrToInt64(text);
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
    std::u16string msg = u"\"";
    msg += text;
    msg += u"\" не является целым числом";
    throw EConvertError(std::move(msg));
  }
  return static_cast<int32_t>(v);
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
  return "Unknown";
}

int64_t OleVariant::ToInt64() const {
  switch (kind_) {
    case Kind::Empty: return 0;
    case Kind::Integer:
    case Kind::Int64:
    case Kind::WordBool: return int_;
    case Kind::Currency: {
      // Half away from zero.
      int64_t q = int_ / Currency::kScale, r = int_ % Currency::kScale;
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
        CannotConvert(kind_, "Int64");
      }
  }
  CannotConvert(kind_, "Int64");
}

int32_t OleVariant::ToInteger() const {
  int64_t v = ToInt64();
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
      if (int_ > std::numeric_limits<int64_t>::max() / Currency::kScale ||
          int_ < std::numeric_limits<int64_t>::min() / Currency::kScale)
        CannotConvert(kind_, "Currency");
      return Currency::FromUnits(int_);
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
    case Kind::Int64: {
      std::u16string s = int_ < 0 ? u"-" : u"";
      return s + UnsignedText(Magnitude(int_));
    }
    case Kind::WordBool: return int_ != 0 ? u"True" : u"False";
    case Kind::Currency: return CurrToStr(Currency::FromRaw(int_));
    case Kind::Double:
    case Kind::DateTime: return DoubleText(dbl_);
    case Kind::WideString: return str_;
  }
  return {};
}

bool operator==(const OleVariant& a, const OleVariant& b) {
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
