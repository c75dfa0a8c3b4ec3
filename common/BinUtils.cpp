/*
 * Does its arithmetic and conversions on the arguments alone, with no shared state, so calls can
 * come in any order. Both hexadecimal readers collect characters in a small group, trim it after
 * each one and let ReadGroup turn it into a byte; they differ in what a bad group leaves behind.
 * The array and UTF-16 variants only convert their data and pass it to the byte-string functions.
 * Bad positions or counts give zero or an empty result, not an exception.
 */
#include "common/BinUtils.h"

#include <cmath>

#include "common/Cp1251.h"

namespace velmor::BinUtils {

double ExRound(double Value, double Step) {
  // Pushes the value away from zero before truncation, so a quotient a hair under 29 counts as 29,
  // not 28.
  const double Bias = 0.00001;
  double C;
  if (Value < 0)
    C = std::trunc((Value - Bias) / Step);
  else
    C = std::trunc((Value + Bias) / Step);
  // Measured from the unbiased value. 12.345 with step 0.01 gives C = 1234 and D of about 0.5, so
  // E is 1 and the result 12.35. The limit sits just under a half to catch halves stored slightly
  // low.
  const double D = std::fabs(Value / Step - C);
  const double E = D > 0.49999 ? 1 : 0;
  if (Value < 0) return (C - E) * Step;
  return (C + E) * Step;
}

int64_t RoundedPercent(int64_t Part, int64_t Whole) {
  if (Whole <= 0) return 0;
  const int64_t Scaled = 100 * Part;
  int64_t Quotient = Scaled / Whole;
  int64_t Rest = Scaled % Whole;  // the sign of Part
  const int64_t Step = Rest < 0 ? -1 : 1;
  if (Rest < 0) Rest = -Rest;
  // Division truncates toward zero, so Step moves away from it. For -3 of 8, -300 / 8 is -37 with
  // rest 4 after the sign is dropped: a tie on an odd quotient, giving -38.
  if (2 * Rest > Whole || (2 * Rest == Whole && Quotient % 2 != 0)) Quotient += Step;
  return Quotient;
}

int32_t Min(int32_t A, int32_t B) { return A < B ? A : B; }

std::string Int64ToStr(int64_t Value) { return std::to_string(Value); }

void SetBit(uint8_t& B, uint8_t Bit) {
  const unsigned Shift = Bit % 32u;
  // Bit 33 wraps to 1 and sets the value 2; Bit 9 stays 9 and leaves B alone.
  if (Shift < 8) B = static_cast<uint8_t>(B | (1u << Shift));
}

bool TestBit(int32_t Value, int32_t Bit) {
  // Masking as unsigned keeps the shift within 0 to 31 even for a negative Bit: -1 tests bit 31.
  const unsigned Shift = static_cast<uint32_t>(Bit) & 31u;
  return ((static_cast<uint32_t>(Value) >> Shift) & 1u) != 0;
}

std::string StrToHex(std::string_view Data) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string Out;
  // Must come before the reserve, where a size of 0 would wrap around to a huge number.
  if (Data.empty()) return Out;
  Out.reserve(Data.size() * 3 - 1);
  for (std::size_t i = 0; i < Data.size(); ++i) {
    const auto B = static_cast<uint8_t>(Data[i]);
    if (i > 0) Out.push_back(' ');
    Out.push_back(kDigits[B >> 4]);
    Out.push_back(kDigits[B & 0x0F]);
  }
  return Out;
}

namespace {

// The cast keeps bytes from 0x80 up from comparing as negative, and so from being skipped.
bool IsSkipped(char C) { return static_cast<uint8_t>(C) <= 32; }

std::string Trimmed(const std::string& S) {
  std::size_t First = 0, Last = S.size();
  while (First < Last && IsSkipped(S[First])) ++First;
  while (Last > First && IsSkipped(S[Last - 1])) --Last;
  return S.substr(First, Last - First);
}

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

// G holds one or two characters with no skipped ones at either end.
bool ReadGroup(const std::string& G, char& Byte) {
  int Value = 0;
  for (char C : G) {
    const int D = HexDigit(C);
    if (D < 0) return false;
    Value = Value * 16 + D;
  }
  Byte = static_cast<char>(Value & 0xFF);
  return true;
}

}  // namespace

std::string HexToStr(std::string_view Text) {
  std::string Out;
  std::string G;
  char Byte = 0;
  for (char C : Text) {
    G.push_back(C);
    G = Trimmed(G);
    // Only a blank closes a one-digit group; other skipped characters just vanish. "1 2B" gives 01
    // 2B, but "1", a tab and "2" give the single byte 12.
    if (!G.empty() && (G.size() == 2 || C == ' ')) {
      if (!ReadGroup(G, Byte)) return Out;
      Out.push_back(Byte);
      G.clear();
    }
  }
  if (!G.empty() && ReadGroup(G, Byte)) Out.push_back(Byte);
  return Out;
}

THexStrict HexToStrStrict(std::string_view Text) {
  THexStrict R;
  std::string G;
  char Byte = 0;
  std::size_t Group = 0;
  std::size_t GroupPos = 0;
  const auto Fail = [&R, &Group, &GroupPos] {
    R.Ok = false;
    R.Bytes.clear();
    R.BadGroup = Group;
    R.BadPos = GroupPos;
    return R;
  };
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char C = Text[i];
    const bool WasEmpty = G.empty();
    G.push_back(C);
    G = Trimmed(G);
    // A group starts at its first character that is not skipped. In "0A 0X" the second starts at
    // index 3, so the failure reports group 2, position 4.
    if (WasEmpty && !G.empty()) {
      ++Group;
      GroupPos = i + 1;
    }
    if (!G.empty() && (G.size() == 2 || C == ' ')) {
      if (!ReadGroup(G, Byte)) return Fail();
      R.Bytes.push_back(Byte);
      G.clear();
    }
  }
  if (!G.empty()) {
    if (!ReadGroup(G, Byte)) return Fail();
    R.Bytes.push_back(Byte);
  }
  return R;
}

int64_t BinToInt(std::string_view Data, int32_t Pos, int32_t Count) {
  if (Pos <= 0 || Data.size() < static_cast<std::size_t>(Pos)) return 0;
  const int64_t Left = static_cast<int64_t>(Data.size()) - Pos + 1;
  // Capping at 8 makes the next test refuse a larger Count as well. With 4 bytes and Pos 3, 2 are
  // left, so Count 3 gives 0.
  const int64_t Available = Left < 8 ? Left : 8;
  if (Available < Count || Count <= 0) return 0;
  uint64_t Result = 0;
  for (int32_t i = 0; i < Count; ++i)
    Result |= static_cast<uint64_t>(static_cast<uint8_t>(Data[Pos - 1 + i])) << (8 * i);
  return static_cast<int64_t>(Result);
}

std::string IntToBin(int64_t Value, int32_t Count) {
  std::string Out;
  if (Count < 1 || Count > 8) return Out;
  const auto U = static_cast<uint64_t>(Value);
  // Works on the unsigned pattern, so negative values keep their low bytes: 258 in two bytes is 02
  // 01, -1 is FF FF.
  for (int32_t i = 0; i < Count; ++i) Out.push_back(static_cast<char>((U >> (8 * i)) & 0xFF));
  return Out;
}

std::string BytesToString(const TBytes& Data) { return std::string(Data.begin(), Data.end()); }

TBytes StringToBytes(std::string_view Data) { return TBytes(Data.begin(), Data.end()); }

std::u16string BytesToHex(const TBytes& Data) {
  const std::string Hex = StrToHex(std::string_view(reinterpret_cast<const char*>(Data.data()), Data.size()));
  return std::u16string(Hex.begin(), Hex.end());
}

// A character outside the code page becomes "?", which is no digit, so reading stops there.
TBytes HexToBytes(std::u16string_view Text) { return StringToBytes(HexToStr(Cp1251::FromUnicode(Text))); }

}  // namespace velmor::BinUtils
