/*
 * Table-driven checks of text turned into range-bound integers and of scaled currency integers
 * turned into text. Each ParseInteger row runs through a narrow and a wide overload, and each
 * currency row through CurrencyText and ShortCurrencyText, so both forms are held to one table.
 * Currency amounts are whole numbers of ten-thousandths: 123450 stands for 12.345.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "common/NumberText.h"
#include "common/Utf.h"

namespace velmor {
namespace {

constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();

// A refused text gives an empty optional, which keeps it apart from a parsed zero: "-0" yields 0,
// "-" yields nothing. Both limits belong to the range, so 2147483647 passes with kMax32 and
// 2147483648 does not.
TEST(ParseInteger, TakesTheWholeTextWithinTheRange) {
  const struct {
    const char* Text;
    int64_t Min, Max;
    // Leading takes spaces before the number only, Around takes them on both sides, and a tab is
    // refused even there.
    TBlanks Blanks;
    std::optional<int64_t> Value;
  } Cases[] = {
      {"80", kMin64, kMax64, TBlanks::None, 80},
      {"+7", kMin64, kMax64, TBlanks::None, 7},
      {"-7", kMin64, kMax64, TBlanks::None, -7},
      {"-0", kMin64, kMax64, TBlanks::None, 0},
      {"007", kMin64, kMax64, TBlanks::None, 7},
      {"80abc", kMin64, kMax64, TBlanks::None, std::nullopt},
      {"1.5", kMin64, kMax64, TBlanks::None, std::nullopt},
      {"0x10", kMin64, kMax64, TBlanks::None, std::nullopt},
      {"1e3", kMin64, kMax64, TBlanks::None, std::nullopt},
      {"", kMin64, kMax64, TBlanks::None, std::nullopt},
      {"-", kMin64, kMax64, TBlanks::None, std::nullopt},
      {"+-1", kMin64, kMax64, TBlanks::None, std::nullopt},
      {"1 2", kMin64, kMax64, TBlanks::Around, std::nullopt},
      {"\xD9\xA3", kMin64, kMax64, TBlanks::None, std::nullopt},  // an Arabic-Indic digit
      // Blanks only where allowed; a sign belongs to the digits.
      {" 5", kMin64, kMax64, TBlanks::None, std::nullopt},
      {"5 ", kMin64, kMax64, TBlanks::None, std::nullopt},
      {"  -5", kMin64, kMax64, TBlanks::Leading, -5},
      {"5 ", kMin64, kMax64, TBlanks::Leading, std::nullopt},
      {" 5  ", kMin64, kMax64, TBlanks::Around, 5},
      {"- 5", kMin64, kMax64, TBlanks::Around, std::nullopt},
      {"   ", kMin64, kMax64, TBlanks::Around, std::nullopt},
      {"\t5", kMin64, kMax64, TBlanks::Around, std::nullopt},
      // Both ends of the 64-bit range and one past them.
      {"9223372036854775807", kMin64, kMax64, TBlanks::None, kMax64},
      {"9223372036854775808", kMin64, kMax64, TBlanks::None, std::nullopt},
      {"-9223372036854775808", kMin64, kMax64, TBlanks::None, kMin64},
      {"-9223372036854775809", kMin64, kMax64, TBlanks::None, std::nullopt},
      {"000000000000000000000009223372036854775807", kMin64, kMax64, TBlanks::None, kMax64},
      {"99999999999999999999999", kMin64, kMax64, TBlanks::None, std::nullopt},
      // A narrower range.
      {"2147483647", kMin32, kMax32, TBlanks::None, kMax32},
      {"2147483648", kMin32, kMax32, TBlanks::None, std::nullopt},
      {"-2147483648", kMin32, kMax32, TBlanks::None, kMin32},
      {"-2147483649", kMin32, kMax32, TBlanks::None, std::nullopt},
      {"0", 1, 30, TBlanks::None, std::nullopt},
      {"31", 1, 30, TBlanks::None, std::nullopt},
      {"-1", 0, 255, TBlanks::None, std::nullopt},
      {"-0", 0, 255, TBlanks::None, 0},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(ParseInteger(std::string_view(Case.Text), Case.Min, Case.Max, Case.Blanks), Case.Value)
        << '"' << Case.Text << '"';
    // Wide text follows the same rules.
    EXPECT_EQ(ParseInteger(FromUtf8(Case.Text), Case.Min, Case.Max, Case.Blanks), Case.Value)
        << '"' << Case.Text << "\" (wide)";
  }
}

// With two decimals the last two digits of Raw are dropped: 123450 leaves 50 of 100, an exact
// half, and goes up to 12,35, while 123449 leaves 49 and stays at 12,34. Negative amounts mirror
// this, so -15000 without decimals gives -2.
TEST(CurrencyText, RoundsTheExactValueHalfAwayFromZero) {
  const struct {
    // The kMin64 row has a magnitude one above what int64_t holds, so a formatter that simply
    // negated Raw would overflow.
    int64_t Raw;
    int Decimals;
    const char16_t* Text;
    // The short form drops trailing zeros, and the separator with them when no decimals remain:
    // 20000 gives "2".
    const char16_t* Short;
  } Cases[] = {
      {123450, 2, u"12,35", u"12,345"},
      {-123450, 2, u"-12,35", u"-12,345"},
      {123449, 2, u"12,34", u"12,3449"},
      {15000, 0, u"2", u"1,5"},
      {-15000, 0, u"-2", u"-1,5"},
      {-4, 2, u"0,00", u"-0,0004"},  // no minus sign for a zero
      {-5, 0, u"0", u"-0,0005"},
      {20000, 4, u"2,0000", u"2"},
      {0, 3, u"0,000", u"0"},
      {1, 9, u"0,0001", u"0,0001"},  // at most four decimals
      {kMin64, 4, u"-922337203685477,5808", u"-922337203685477,5808"},
      {kMax64, 0, u"922337203685478", u"922337203685477,5807"},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(CurrencyText(Case.Raw, Case.Decimals, u','), Case.Text) << Case.Raw << "/" << Case.Decimals;
    EXPECT_EQ(ShortCurrencyText(Case.Raw, u','), Case.Short) << Case.Raw;
  }
  // Without a separator argument the text uses a dot.
  EXPECT_EQ(ShortCurrencyText(15000), u"1.5");
}

}  // namespace
}  // namespace velmor
