/*
 * Sorts marking codes by length and walks the remaining ones as a chain of AIs and values. For
 * each AI, parse_gs1 reads digits until gs1_check_ai_size says the number is complete, then
 * gs1_process_ai notes its place in the descriptor and returns how far to move on. GetGTIN runs
 * this walk on a copy of the text's low bytes and uses the noted offset to cut the product code
 * from the text itself.
 */
#include "common/gs1_parser.h"

#include <cstring>
#include <vector>

namespace velmor {

namespace {

struct TAISize {
  uint16_t Start;   // the AI's first two digits
  uint16_t Digits;
};

// Only AIs longer than two digits are listed, by their first two digits; gs1_check_ai_size takes
// any other start as a two-digit AI.
constexpr TAISize AISizes[] = {{24, 3}, {25, 3}, {40, 3}, {41, 3}, {70, 4}, {80, 4}, {0, 0}};

struct TAIInfo {
  uint32_t AI;
  bool Fixed;
  uint16_t Length;  // exact when Fixed, else the maximum
};

// AIs are stored as numbers, so 01 is 1. The end mark is known by its Length of 0, because AI 0 is
// a real row; a real row must therefore have a Length above 0.
constexpr TAIInfo AITable[] = {
    {0, true, 18},     {1, true, 14},    {2, true, 14},     {10, false, 20},  {11, true, 6},
    {13, true, 6},     {15, true, 6},    {17, false, 6},    {21, false, 20},  {240, false, 30},
    {250, false, 30},  {253, false, 30}, {30, false, 8},    {37, false, 8},   {402, true, 17},
    {410, true, 13},   {411, true, 13},  {412, true, 13},   {413, true, 13},  {414, true, 13},
    {7003, false, 10}, {8005, false, 6}, {91, false, 4},    {92, false, 88},  {93, false, 4},
    {94, true, 1},     {0, false, 0}};  // end mark

// A value longer than this without a separator is refused.
constexpr uint16_t MaxScan = 128;

const TAIInfo* FindAI(uint32_t AI) {
  for (const TAIInfo& Row : AITable) {
    if (Row.Length == 0) break;
    if (Row.AI == AI) return &Row;
  }
  return nullptr;
}

// Position must be at least 2, which holds after any AI. For a four-digit AI such as 8005 the
// result is the index of its third digit.
uint16_t Offset(uint16_t Position) { return static_cast<uint16_t>(Position - 2); }

template <typename Char>
std::basic_string<Char> GTINOf(std::basic_string_view<Char> Text) {
  // The parser takes a 16-bit length, so a longer text would be cut by the cast below.
  if (Text.size() <= 7 || Text.size() > 0xFFFF) return {};
  std::vector<uint8_t> Bytes(Text.size());
  // One byte per character keeps the indexes equal, so offsets found in Bytes also hold in Text.
  for (std::size_t i = 0; i < Text.size(); ++i) Bytes[i] = static_cast<uint8_t>(Text[i] & 0xFF);
  TMarkingDesc Desc;
  if (parse_gs1(Bytes.data(), static_cast<uint16_t>(Bytes.size()), Desc) != GS1Parsed) return {};
  if (Desc.data_type != MarkingDataMatrix) return {};
  if (Desc.is_crypto_tobacco) return std::basic_string<Char>(Text.substr(0, 14));
  if (!Desc.is_gtin_present) return {};
  // kiz_id_offset is shared with AI 00: the GTIN is taken only when the
  // last of the two was AI 01.
  const std::size_t AIAt = Desc.kiz_id_offset;
  // The 16 covers two AI digits and 14 characters of value. With AI 01 at the very start AIAt is
  // 0, and the result is characters 2 to 15.
  if (AIAt + 16 > Bytes.size() || Bytes[AIAt] != '0' || Bytes[AIAt + 1] != '1') return {};
  return std::basic_string<Char>(Text.substr(AIAt + 2, 14));
}

}  // namespace

// Works on partial numbers as well, by reducing them to two leading digits: 80, 800 and 8005 all
// become 80 and give 4, while 240 becomes 24 and gives 3.
uint16_t gs1_check_ai_size(uint32_t Number) {
  if (Number >= 1000) Number /= 100;
  if (Number >= 100) Number /= 10;
  for (const TAISize& Row : AISizes) {
    if (Row.Digits == 0) break;
    if (Row.Start == Number) return Row.Digits;
  }
  return 2;
}

void gs1_post_process_ai(uint32_t AI, TMarkingDesc& Desc, uint16_t ValueLength) {
  if (AI == 21) Desc.serial_size = ValueLength;
  if (AI == 8005) Desc.up_size = ValueLength;
}

// Flags and offsets are set before the value is checked, so after GS1InvalidValue the descriptor
// may already name an AI whose value was refused. Callers must look at the result first.
uint16_t gs1_process_ai(uint32_t AI, const uint8_t* Data, uint16_t Length, uint16_t Position,
                        TMarkingDesc& Desc) {
  const TAIInfo* Info = FindAI(AI);
  if (!Info) return GS1UnknownAI;
  switch (AI) {
    case 0:
      Desc.is_sscc_present = true;
      Desc.kiz_id_offset = Offset(Position);
      break;
    case 1:
      Desc.is_gtin_present = true;
      Desc.kiz_id_offset = Offset(Position);
      break;
    case 17:
      Desc.is_expdate_present = true;
      Desc.expdate_offset = Offset(Position);
      break;
    case 21:
      Desc.is_serial_present = true;
      Desc.serial_offset = Offset(Position);
      break;
    case 91:
      Desc.is_crypto_asymmetric = true;
      Desc.kpkiz_id_offset = Offset(Position);
      break;
    case 8005:
      Desc.up_offset = Offset(Position);
      break;
    case 92:
      // The crypto tail ends the walk; its value is never scanned.
      Desc.kpkiz_sign_offset = Offset(Position);
      return GS1EndWalk;
    case 93:
      Desc.is_crypto_symmetric = true;
      Desc.kpkiz_id_offset = Offset(Position);
      return GS1EndWalk;
    default:
      break;
  }
  if (Info->Fixed) {
    // The sum is taken in 32 bits, since a 16-bit one could wrap near 65535 and pass the test.
    if (static_cast<uint32_t>(Position) + Info->Length > Length) return GS1InvalidValue;
    gs1_post_process_ai(AI, Desc, Info->Length);
    return Info->Length;
  }
  for (uint16_t n = 0;; ++n) {
    if (static_cast<uint32_t>(Position) + n >= Length) {
      // The value runs to the end of the data.
      if (n == 0) return GS1InvalidValue;
      gs1_post_process_ai(AI, Desc, n);
      return n;
    }
    if (Data[Position + n] == GS1Separator) {
      if (n == 0) return GS1InvalidValue;
      gs1_post_process_ai(AI, Desc, n);
      // The extra 1 skips the separator, which is not part of the stored value length.
      return static_cast<uint16_t>(n + 1);
    }
    // Tested after the separator, so one that follows a value of full length is skipped too: a
    // serial of 20 characters returns 21 with a separator behind it and 20 without. In the second
    // case the next AI follows directly.
    if (n == Info->Length) {
      gs1_post_process_ai(AI, Desc, n);
      return n;
    }
    if (n >= MaxScan) return GS1InvalidValue;
  }
}

int parse_gs1(const uint8_t* Data, uint16_t Length, TMarkingDesc& Desc) {
  std::memset(&Desc, 0, sizeof(Desc));
  switch (Length) {
    case 8:
      Desc.data_type = MarkingEAN8;
      return GS1Parsed;
    case 13:
      Desc.data_type = MarkingEAN13;
      return GS1Parsed;
    case 14:
      Desc.data_type = MarkingITF14;
      return GS1Parsed;
    // Taken by length alone; the content is not looked at.
    case 29:
      Desc.is_crypto_tobacco = true;
      Desc.data_type = MarkingDataMatrix;
      return GS1Parsed;
    case 20:
      if (Data[2] != '-' || Data[9] != '-') return GS1BadDashes;
      Desc.data_type = MarkingFur;
      return GS1Parsed;
    default:
      break;
  }
  Desc.data_type = MarkingDataMatrix;
  uint16_t Pos = 0;
  while (Pos < Length) {
    uint32_t Number = 0;
    uint16_t Digits = 0;
    for (;;) {
      if (Pos >= Length) return GS1Parsed;  // the AI's digits are cut by the end
      const uint8_t C = Data[Pos];
      if (C < '0' || C > '9') return GS1BadAI;
      Number = Number * 10 + (C - '0');
      ++Digits;
      ++Pos;
      // For "240" the loop reads on at 24, whose size is 3, and stops at 240, where three digits
      // have been read.
      if (Digits > 1 && gs1_check_ai_size(Number) == Digits) break;
    }
    const uint16_t Skip = gs1_process_ai(Number, Data, Length, Pos, Desc);
    // The special returns must be sorted out before Skip is used as a distance. A real skip is at
    // least 1, so 0 is free to mean the end of the walk.
    if (Skip == GS1UnknownAI) return GS1BadAI;
    if (Skip == GS1InvalidValue) return GS1BadValue;
    if (Skip == GS1EndWalk) return GS1Parsed;
    // Also keeps the 16-bit Pos below from wrapping.
    if (static_cast<uint32_t>(Pos) + Skip >= Length) return GS1Parsed;
    Pos = static_cast<uint16_t>(Pos + Skip);
  }
  return GS1Parsed;
}

std::u16string GetGTIN(std::u16string_view Text) { return GTINOf(Text); }
std::string GetGTIN(std::string_view Text) { return GTINOf(Text); }

}  // namespace velmor
