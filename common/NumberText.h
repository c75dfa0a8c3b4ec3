// Numbers as text: amounts with four implied decimals, and decimal integers
// read strictly. Every place that shows an amount or reads an integer from
// text goes through these, so one rule holds everywhere.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace velmor {

// The amount Raw / 10000 with exactly Decimals (0 to 4) digits after
// Separator, rounded half away from zero from the exact raw value: 123450
// with 2 decimals gives "12.35"; no minus sign when the rounded amount is 0.
std::u16string CurrencyText(int64_t Raw, int Decimals, char16_t Separator = u'.');

// The shortest exact text of Raw / 10000: 15000 gives "1.5", 20000 "2",
// -1 "-0.0001".
std::u16string ShortCurrencyText(int64_t Raw, char16_t Separator = u'.');

// Where blanks (' ') may stand around the digits.
enum class TBlanks { None, Leading, Around };

// The integer the whole Text spells: an optional sign ("+" or "-") and one or
// more decimal digits (leading zeros allowed), within Min..Max. Nothing for
// an empty text, any other character ("80abc", "1.5", "0x10"), a blank where
// Blanks does not allow one, or a value outside the range.
std::optional<int64_t> ParseInteger(std::u16string_view Text, int64_t Min = std::numeric_limits<int64_t>::min(),
                                    int64_t Max = std::numeric_limits<int64_t>::max(), TBlanks Blanks = TBlanks::None);
std::optional<int64_t> ParseInteger(std::string_view Text, int64_t Min = std::numeric_limits<int64_t>::min(),
                                    int64_t Max = std::numeric_limits<int64_t>::max(), TBlanks Blanks = TBlanks::None);

}  // namespace velmor
