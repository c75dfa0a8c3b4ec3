/*
 * Writes amounts as text and reads integers from text, using integer arithmetic throughout. Both
 * directions work on an unsigned magnitude and handle the sign apart, so the lowest int64_t needs
 * no special case. ShortCurrencyText trims what CurrencyText returns, and both ParseInteger
 * overloads go through the one Parse template.
 */
#include "common/NumberText.h"

namespace velmor {

namespace {

// The cast comes before the negation: 2^63, the magnitude of the lowest int64_t, does not fit in
// int64_t.
uint64_t Magnitude(int64_t V) { return V < 0 ? 0 - static_cast<uint64_t>(V) : static_cast<uint64_t>(V); }

std::u16string UnsignedText(uint64_t V) {
  char16_t Buf[24];
  int N = 0;
  // The body runs once even for 0, so the result has at least one digit.
  do {
    Buf[N++] = static_cast<char16_t>(u'0' + V % 10);
    V /= 10;
  } while (V != 0);
  std::u16string S;
  while (N > 0) S += Buf[--N];
  return S;
}

template <typename Char>
std::optional<int64_t> Parse(std::basic_string_view<Char> Text, int64_t Min, int64_t Max, TBlanks Blanks) {
  std::size_t I = 0, End = Text.size();
  if (Blanks != TBlanks::None)
    while (I < End && Text[I] == Char(' ')) ++I;
  if (Blanks == TBlanks::Around)
    while (End > I && Text[End - 1] == Char(' ')) --End;
  bool Negative = false;
  if (I < End && (Text[I] == Char('-') || Text[I] == Char('+'))) Negative = Text[I++] == Char('-');
  if (I == End) return std::nullopt;
  // The magnitude is gathered in 64 unsigned bits and stops at the first digit
  // past the range's end, so no value wraps.
  const uint64_t Limit = Negative ? Magnitude(Min < 0 ? Min : 0) : (Max > 0 ? static_cast<uint64_t>(Max) : 0);
  uint64_t Value = 0;
  for (; I < End; ++I) {
    const Char C = Text[I];
    if (C < Char('0') || C > Char('9')) return std::nullopt;
    const auto Digit = static_cast<uint64_t>(C - Char('0'));
    // Tests Value * 10 + Digit > Limit without computing it: with Limit 127, 12 then 7 passes
    // because (127 - 7) / 10 is 12, while 12 then 8 fails. Digit > Limit goes first, or Limit -
    // Digit could wrap.
    if (Digit > Limit || Value > (Limit - Digit) / 10) return std::nullopt;
    Value = Value * 10 + Digit;
  }
  const int64_t Result = Negative ? static_cast<int64_t>(0 - Value) : static_cast<int64_t>(Value);
  // Limit covers only the far end of the range: with Min 5, the text "3" gets this far and is
  // refused here.
  if (Result < Min || Result > Max) return std::nullopt;
  return Result;
}

}  // namespace

std::u16string CurrencyText(int64_t Raw, int Decimals, char16_t Separator) {
  if (Decimals < 0) Decimals = 0;
  if (Decimals > 4) Decimals = 4;
  const uint64_t Mag = Magnitude(Raw);
  uint64_t Div = 1;
  // Div is 10^(4 - Decimals). 19999 with 2 decimals gives Div 100 and Scaled 199 + 1 = 200, so the
  // carry reaches the whole part: "2.00".
  for (int I = Decimals; I < 4; ++I) Div *= 10;
  // Half away from zero on the magnitude.
  const uint64_t Scaled = Mag / Div + (Div > 1 && (Mag % Div) * 2 >= Div ? 1 : 0);
  uint64_t UnitDiv = 1;
  for (int I = 0; I < Decimals; ++I) UnitDiv *= 10;
  std::u16string Text;
  if (Raw < 0 && Scaled != 0) Text += u'-';
  Text += UnsignedText(Scaled / UnitDiv);
  if (Decimals > 0) {
    const std::u16string Frac = UnsignedText(Scaled % UnitDiv);
    Text += Separator;
    // Frac has lost its leading zeros: 10500 with 4 decimals leaves "500", which needs one '0' in
    // front.
    Text.append(static_cast<std::size_t>(Decimals) - Frac.size(), u'0');
    Text += Frac;
  }
  return Text;
}

std::u16string ShortCurrencyText(int64_t Raw, char16_t Separator) {
  std::u16string Text = CurrencyText(Raw, 4, Separator);
  const std::size_t Sep = Text.rfind(Separator);
  std::size_t End = Text.size();
  while (End > Sep + 1 && Text[End - 1] == u'0') --End;
  // Only zeros followed the separator, so it goes too.
  if (End == Sep + 1) End = Sep;
  Text.resize(End);
  return Text;
}

std::optional<int64_t> ParseInteger(std::u16string_view Text, int64_t Min, int64_t Max, TBlanks Blanks) {
  return Parse(Text, Min, Max, Blanks);
}

std::optional<int64_t> ParseInteger(std::string_view Text, int64_t Min, int64_t Max, TBlanks Blanks) {
  return Parse(Text, Min, Max, Blanks);
}

}  // namespace velmor
