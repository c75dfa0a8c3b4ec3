// Conversions of what the user types into the test program's fields, and a
// few small helpers of its pages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "driver/Types.h"

namespace velmor {

// The amount typed in a field as Currency, rounded to 0.01. Accepts decimal
// text only: blanks anywhere are ignored, "," counts as ".", then an optional
// sign, digits with an optional fraction and an optional exponent ("1e5").
// Anything else, an amount above 10995116277 and an amount whose value in
// ten-thousandths does not fit in 64 bits raise Exception with the text
// "Некорректное значение в поле", CR LF and the field name in quotes.
Currency GetSumm(std::u16string_view Text, std::u16string_view FieldName);

// A cashless payment sum typed in a field, in kopecks: every "," counts as
// ".", blanks around are ignored, the text is read in the C locale whatever
// the user's, and the value times 100 is rounded to the nearest integer,
// halves to even (12.345 gives 1234, 12.355 gives 1236). Text that is no
// number raises EConvertError "\"<text>\" не является числом с плавающей
// точкой"; a value that is not finite, is negative or rounds outside
// 0..2^48-1 (six bytes) raises the field error of RaiseFieldError with CR LF.
int64_t GetCashlessSumm(std::u16string_view Text, std::u16string_view FieldName);

// Raises Exception "Некорректное значение в поле", Separator and the field
// name in quotes.
[[noreturn]] void RaiseFieldError(std::u16string_view Separator, std::u16string_view FieldName);

// Length guard of a numeric field: a text longer than 1024 characters raises
// Exception "Некорректное значение в поле" followed by a blank and the field
// name in quotes.
void CheckIntStr(std::u16string_view Text, std::u16string_view FieldName);

// Text, or the resource text "не задан" / "не введен" when it is empty.
std::u16string GetINN(std::u16string_view Text);
std::u16string GetRNM(std::u16string_view Text);
std::u16string GetSerialNumber(std::u16string_view Text);

// The one-byte code of a TCP port: the port's top and lowest nibbles. Decoding
// puts 0x03 in the middle byte, so 0x12 gives 0x1032 (4146).
uint8_t EncodeTCPPort(uint16_t Port);
uint16_t DecodeTCPPort(uint8_t Code);

// The Windows-1251 byte of a code page 866 byte; a character Windows-1251
// lacks (box drawing, blocks and a few signs) becomes "?".
uint8_t Char866To1251(uint8_t C);
std::string Str866To1251(std::string_view S);

namespace untUtil {

// Every byte as two upper-case hexadecimal digits; with AddSpaces each pair is
// followed by one blank (the text then ends in a blank).
std::string StrToHex(std::string_view Data, bool AddSpaces);

// Bit Bit (0 = least significant, taken modulo 32) of Value is set.
bool TestBit(int32_t Value, int32_t Bit);

}  // namespace untUtil

// "[да]" or "[нет]" for bit Bit of Value.
std::u16string GetBitStr(int32_t Value, int32_t Bit);

}  // namespace velmor
