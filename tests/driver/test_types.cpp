/*
 * Fixes the behaviour of the value types that pass between the program and a control. Currency is
 * an integer count of ten-thousandths, so its rounding and formatting are checked against raw
 * values. Text to integer, variant conversion and variant equality follow, with the inputs that
 * must throw beside those that must work. The last test covers the two encodings of an exception's
 * message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/Utf.h"
#include "driver/Exceptions.h"
#include "driver/Types.h"

namespace velmor {
namespace {

// The amount is scaled by 10000 and rounded: 0.00005 gives 0.5 and so 1, -0.00005 gives -1, and
// 0.00004 gives 0.4 and so 0.
TEST(Currency, FromDoubleRoundsHalfAwayFromZeroAtTheFourthDecimal) {
  struct {
    double in;
    int64_t raw;
  } cases[] = {{1.5, 15000}, {-1.5, -15000}, {12.345, 123450}, {12.3456, 123456}, {0.00005, 1},
               {-0.00005, -1}, {0.00004, 0}, {1e14, 1000000000000000000}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(Currency::FromDouble(c.in).Raw(), c.raw) << c.in;
  // 1e14 scales to 1e18, which fits in 64 bits; 1e15 would need 1e19, beyond the limit of about
  // 9.22e18, and must throw instead of wrapping.
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 1e15, -1e15})
    EXPECT_THROW(Currency::FromDouble(bad), EConvertError) << bad;
}

// Rounding works on the integer, half away from zero at the last decimal shown: 123450 with two
// decimals is 1234.5 hundredths and gives 12,35, while 123449 gives 12,34. A value that rounds to
// zero loses its minus sign, as -40 does. INT64_MIN has no positive counterpart, so the formatter
// cannot simply negate it.
TEST(Currency, FormatsExactlyFromTheRawValue) {
  struct {
    int64_t raw;
    int decimals;
    const char16_t* text;
  } cases[] = {
      {123450, 2, u"12,35"},   {123456, 2, u"12,35"},  {-123450, 2, u"-12,35"}, {123449, 2, u"12,34"},
      {15000, 0, u"2"},        {-15000, 0, u"-2"},     {14999, 0, u"1"},        {-40, 2, u"0,00"},
      {-50, 2, u"-0,01"},      {5, 4, u"0,0005"},      {10000, 2, u"1,00"},     {0, 2, u"0,00"},
      {INT64_MIN, 4, u"-922337203685477,5808"},        {INT64_MAX, 2, u"922337203685477,58"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatCurrency(Currency::FromRaw(c.raw), c.decimals, u','), c.text) << c.raw << "/" << c.decimals;
}

// Trailing zeros are dropped, and the point with them when no decimals remain: 20000 becomes 2.
TEST(Currency, ShortestText) {
  struct {
    int64_t raw;
    const char16_t* text;
  } cases[] = {{15000, u"1.5"}, {20000, u"2"}, {-1, u"-0.0001"}, {0, u"0"}, {123456, u"12.3456"}};
  for (const auto& c : cases) EXPECT_EQ(CurrToStr(Currency::FromRaw(c.raw)), c.text) << c.raw;
}

// Leading blanks and a sign are accepted, but a trailing blank, a fraction or a hex prefix is not.
// 2147483648 is one past the 32-bit maximum and throws.
TEST(StrToInt, AcceptsDecimalIntegersOnly) {
  EXPECT_EQ(StrToInt(u"42"), 42);
  EXPECT_EQ(StrToInt(u"  -7"), -7);
  EXPECT_EQ(StrToInt(u"+2147483647"), 2147483647);
  EXPECT_EQ(StrToInt(u"-2147483648"), INT32_MIN);
  EXPECT_EQ(StrToInt64(u"-9223372036854775808"), INT64_MIN);
  for (const char16_t* bad : {u"", u" ", u"-", u"12a", u"1.5", u"2147483648", u"0x10", u"1 "})
    EXPECT_THROW(StrToInt(bad), EConvertError) << ToUtf8(bad);
  EXPECT_THROW(StrToInt64(u"9223372036854775808"), EConvertError);
}

TEST(OleVariant, ConvertsAsTheHostDoes) {
  EXPECT_EQ(OleVariant::FromString(u"123").ToInteger(), 123);
  // Raw 25000 is 2.5 and becomes 3, raw -25000 becomes -3: halves go away from zero, not to the
  // even neighbour.
  EXPECT_EQ(OleVariant::FromCurrency(Currency::FromRaw(25000)).ToInteger(), 3);
  EXPECT_EQ(OleVariant::FromCurrency(Currency::FromRaw(-25000)).ToInteger(), -3);
  EXPECT_EQ(OleVariant::FromDouble(2.4).ToInteger(), 2);
  // A true variant boolean counts as -1, not 1.
  EXPECT_EQ(OleVariant::FromBool(true).ToInteger(), -1);
  EXPECT_EQ(OleVariant().ToInteger(), 0);
  EXPECT_EQ(OleVariant::FromInteger(7).ToCurrency().Raw(), 70000);
  EXPECT_TRUE(OleVariant::FromInteger(2).ToBool());
  EXPECT_FALSE(OleVariant::FromString(u"False").ToBool());
  EXPECT_EQ(OleVariant::FromInteger(-5).ToString(), u"-5");
  EXPECT_EQ(OleVariant::FromBool(true).ToString(), u"True");
  EXPECT_EQ(OleVariant::FromCurrency(Currency::FromRaw(15000)).ToString(), u"1.5");
  EXPECT_EQ(OleVariant::FromDouble(0.1).ToString(), u"0.1");
  EXPECT_EQ(OleVariant().ToString(), u"");

  EXPECT_THROW(OleVariant::FromString(u"abc").ToInteger(), EVariantError);
  // 2^40 does not fit in 32 bits, so it throws instead of being cut down.
  EXPECT_THROW(OleVariant::FromInt64(int64_t{1} << 40).ToInteger(), EVariantError);
  EXPECT_THROW(OleVariant::FromDouble(std::nan("")).ToInteger(), EVariantError);
  // Text is refused for currency even when it reads as a number.
  EXPECT_THROW(OleVariant::FromString(u"1").ToCurrency(), EVariantError);
}

// Equal numbers of different kinds are unequal, so comparing variants also checks their type.
TEST(OleVariant, EqualityKeepsTheKind) {
  EXPECT_EQ(OleVariant::FromInteger(1), OleVariant::FromInteger(1));
  EXPECT_NE(OleVariant::FromInteger(1), OleVariant::FromInt64(1));
  EXPECT_NE(OleVariant::FromDouble(1), OleVariant::FromDateTime(1));
  EXPECT_EQ(OleVariant::FromString(u"a"), OleVariant::FromString(u"a"));
  EXPECT_EQ(OleVariant(), OleVariant());
}

TEST(Exceptions, MessageIsUtf16AndWhatIsUtf8) {
  Exception e(u"Класс не зарегистрирован");
  EXPECT_STREQ(e.what(), "Класс не зарегистрирован");
  // SetMessage must renew the UTF-8 text as well, or what() would still return the old message.
  e.SetMessage(u"x: " + e.Message());
  EXPECT_STREQ(e.what(), "x: Класс не зарегистрирован");
  // The cast is needed because the constant is above INT32_MAX. The second code has no text of its
  // own and falls back to eight hex digits.
  EXPECT_EQ(SysErrorMessage(static_cast<int32_t>(0x80040154)), u"Класс не зарегистрирован");
  EXPECT_EQ(SysErrorMessage(static_cast<int32_t>(0x8000FFFF)), u"Ошибка 0x8000FFFF");
}

}  // namespace
}  // namespace velmor
