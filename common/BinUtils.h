// Rounding to a step, bit operations, hexadecimal text and little-endian
// integer packing over byte strings.
//
// A byte string is a std::string used as a byte buffer (one char per byte);
// a byte array is a std::vector<uint8_t>.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::BinUtils {

using TBytes = std::vector<uint8_t>;

// Value rounded to a multiple of Step (Step > 0): a remainder above 0.49999
// of a step goes away from zero, on both sides of zero (1.005 with step 0.01
// gives 1.01, -2.5 with step 1 gives -3).
// Precondition: Step is not below about 2e-5. The bias added before dividing
// is a fixed 1e-5, not a share of the step, so for smaller steps it moves
// the value by a whole step or more. Money is rounded with 0.01.
double ExRound(double Value, double Step);

int32_t Min(int32_t A, int32_t B);

// 100 * Part / Whole taken to the nearest whole number, halves to the even
// one (1 of 8 gives 12, 3 of 8 gives 38); 0 when Whole is not above 0.
// Computed on integers: Part and Whole must be below 2^56 in size.
int64_t RoundedPercent(int64_t Part, int64_t Whole);

// Decimal text, a minus sign for negative values.
std::string Int64ToStr(int64_t Value);

// B := B or (1 shl Bit); Bit is taken modulo 32, so only Bit 0 to 7 change B.
void SetBit(uint8_t& B, uint8_t Bit);

// Bit Bit (0 = least significant, taken modulo 32) of Value is set.
bool TestBit(int32_t Value, int32_t Bit);

// Every byte as two upper-case hexadecimal digits, one blank between bytes
// ("01 AB FF"); empty for empty Data.
std::string StrToHex(std::string_view Data);

// Bytes read from hexadecimal text: digits are taken in pairs, a blank ends
// a one-digit group, characters up to code 32 around a group are skipped;
// reading stops at the first group that is no hexadecimal number and returns
// what was gathered up to there ("0A 0X 0B" gives the one byte 0A).
std::string HexToStr(std::string_view Text);

// HexToStr that reads the whole text or nothing: Ok is false at the first
// group that is no hexadecimal number, with that group's number (from 1) and
// the position (from 1) of its first character; Bytes is then empty.
struct THexStrict {
  bool Ok = true;
  std::string Bytes;
  std::size_t BadGroup = 0;
  std::size_t BadPos = 0;
};
THexStrict HexToStrStrict(std::string_view Text);

// The Count bytes of Data from the 1-based position Pos as an unsigned
// little-endian number; 0 when Pos is outside Data, when fewer than Count
// bytes are left, or when Count is not within 1 to 8.
int64_t BinToInt(std::string_view Data, int32_t Pos, int32_t Count);

// The Count lowest bytes of Value, least significant first; empty when Count
// is outside 1 to 8.
std::string IntToBin(int64_t Value, int32_t Count);

std::string BytesToString(const TBytes& Data);
TBytes StringToBytes(std::string_view Data);

// StrToHex of the bytes, as text.
std::u16string BytesToHex(const TBytes& Data);

// HexToStr of Text (taken in the Windows-1251 code page) as bytes.
TBytes HexToBytes(std::u16string_view Text);

}  // namespace velmor::BinUtils
