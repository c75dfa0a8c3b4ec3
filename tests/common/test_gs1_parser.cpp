// Marking codes: the kind by length, the walk over the AIs of a GS1 code
// with the offsets it records, and the product code cut out of a code.
#include <gtest/gtest.h>

#include "common/gs1_parser.h"

#include <optional>
#include <string>

namespace velmor {
namespace {

const std::string GS = "\x1d";
const std::string G = "12345678901231";

// The length is narrowed to 16 bits, so Code must stay below 65536 characters; a longer one would
// be parsed as a shorter text.
int Parse(const std::string& Code, TMarkingDesc& Desc) {
  return parse_gs1(reinterpret_cast<const uint8_t*>(Code.data()), static_cast<uint16_t>(Code.size()), Desc);
}

struct TFields {
  // An offset or size left unset is not compared. The flags below have no such state: each one not
  // named in a case is expected to be false.
  std::optional<uint16_t> kiz_id_offset = {}, serial_offset = {}, serial_size = {}, kpkiz_id_offset = {},
                          kpkiz_sign_offset = {}, expdate_offset = {}, up_offset = {}, up_size = {};
  bool gtin = false, symmetric = false, asymmetric = false, tobacco = false, serial = false, expdate = false;
};

struct TCase {
  const char* name;
  std::string code;
  // Written out by hand as a check on the case itself, since the length decides the kind of code
  // and a miscounted literal would test another branch.
  std::size_t length;
  // 0 is an accepted code. In the table 1 goes with an AI that is not recognised, 3 with a value
  // that is empty or cut short, and 5 with a code of the fur length that lacks a dash.
  int result;
  uint16_t kind;  // checked when result is 0
  TFields fields;
  std::string gtin;
};

TEST(Gs1Parser, CodesWithTheirKindsOffsetsAndGTIN) {
  const std::string Tail44(44, 'A');
  // Most offsets count from the start of the code to the AI, not to its value. In the first case
  // "01" and 14 digits fill 0 to 15, "21" stands at 16, its six characters at 18 to 23, the
  // separator at 24, "91" at 25 and "92" at 32; the serial size counts neither AI nor separator.
  // The exception is up_offset: AI 8005 starts at 16 and its value at 20, but 18 is recorded.
  const TCase Cases[] = {
      {"full code with a 44-character tail", "01" + G + "21ABC123" + GS + "91EE06" + GS + "92" + Tail44, 78, 0,
       MarkingDataMatrix,
       {.kiz_id_offset = 0, .serial_offset = 16, .serial_size = 6, .kpkiz_id_offset = 25, .kpkiz_sign_offset = 32,
        .gtin = true, .asymmetric = true, .serial = true},
       G},
      {"serial before the product code", "21SER" + GS + "01" + G + "91EE06" + GS + "92xyz", 34, 0,
       MarkingDataMatrix,
       {.kiz_id_offset = 6, .serial_offset = 0, .serial_size = 3, .gtin = true, .asymmetric = true, .serial = true},
       G},
      {"expiry of six digits, a batch, the short tail", "01" + G + "17261231" + "10AB" + GS + "93ab12", 35, 0,
       MarkingDataMatrix,
       {.kiz_id_offset = 0, .kpkiz_id_offset = 29, .expdate_offset = 16, .gtin = true, .symmetric = true,
        .expdate = true},
       G},
      {"price of six characters and a separator", "01" + G + "8005123456" + GS + "93ab12", 33, 0,
       MarkingDataMatrix, {.up_offset = 18, .up_size = 6, .gtin = true, .symmetric = true}, G},
      {"empty serial", "01" + G + "21" + GS + "93ab12", 25, 3, 0, {}, ""},
      {"AI not in the table", "42212" + GS, 6, 1, 0, {}, ""},
      {"EAN-13", "4600000000000", 13, 0, MarkingEAN13, {}, ""},
      {"EAN-8", "46000000", 8, 0, MarkingEAN8, {}, ""},
      {"ITF-14", "14600000000000", 14, 0, MarkingITF14, {}, ""},
      {"fur code with its dashes", "12-345678-901234567a", 20, 0, MarkingFur, {}, ""},
      {"fur length without the first dash", "12x345678-901234567a", 20, 5, 0, {}, ""},
      {"fur length without the second dash", "12-3456789901234567a", 20, 5, 0, {}, ""},
      {"a letter where an AI is expected", "A1" + G + "21x", 19, 1, 0, {}, ""},
      {"tobacco", "0" + G.substr(1) + "ABCDEFG" + "HIJKLMNO", 29, 0, MarkingDataMatrix, {.tobacco = true},
       "0" + G.substr(1)},
      {"no AI 01", "21SERIAL" + GS + "91EE06" + GS + "92" + std::string(44, 'x'), 62, 0, MarkingDataMatrix,
       {.serial_size = 6, .asymmetric = true, .serial = true},
       ""},
      {"product code cut by the end", "01123456789", 11, 3, 0, {}, ""},
      {"serial runs to the end", "01" + G + "21ABC", 21, 0, MarkingDataMatrix,
       {.kiz_id_offset = 0, .serial_size = 3, .gtin = true, .serial = true}, G},
      {"AI digits cut by the end", "01" + G + "8", 17, 0, MarkingDataMatrix, {.gtin = true}, G},
      {"four-digit AI cut by the end", "01" + G + "800", 19, 0, MarkingDataMatrix, {.gtin = true}, G},
      {"SSCC has no GTIN", "00123456789012345678" + std::string("21A"), 23, 0, MarkingDataMatrix,
       {.kiz_id_offset = 0, .serial_size = 1, .serial = true}, ""},
      {"SSCC after the product code", "01" + G + "00123456789012345678" + "21A", 39, 0, MarkingDataMatrix,
       {.kiz_id_offset = 16, .gtin = true, .serial = true}, ""},
      {"leading separator", GS + "01" + G + "21AB", 21, 1, 0, {}, ""},
      {"variable value at its maximum without a separator", "01" + G + "17261231X1", 26, 1, 0, {}, ""},
      {"three-digit AI", "01" + G + "240" + "X1" + GS + "93abcd", 28, 0, MarkingDataMatrix,
       {.kpkiz_id_offset = 22, .gtin = true, .symmetric = true}, G},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.name);
    ASSERT_EQ(C.code.size(), C.length);
    TMarkingDesc Desc;
    EXPECT_EQ(Parse(C.code, Desc), C.result);
    // After a refusal only the result code and the empty product code are checked, so what the
    // walk had stored up to then is not laid down here.
    if (C.result == 0) {
      EXPECT_EQ(Desc.data_type, C.kind);
      EXPECT_EQ(Desc.is_gtin_present, C.fields.gtin);
      EXPECT_EQ(Desc.is_crypto_symmetric, C.fields.symmetric);
      EXPECT_EQ(Desc.is_crypto_asymmetric, C.fields.asymmetric);
      EXPECT_EQ(Desc.is_crypto_tobacco, C.fields.tobacco);
      EXPECT_EQ(Desc.is_serial_present, C.fields.serial);
      EXPECT_EQ(Desc.is_expdate_present, C.fields.expdate);
      // Compares only the values a case names, and prints the field's name since one line serves
      // all of them.
      const auto Check = [](const std::optional<uint16_t>& Want, uint16_t Got, const char* Field) {
        if (Want) {
          EXPECT_EQ(Got, *Want) << Field;
        }
      };
      Check(C.fields.kiz_id_offset, Desc.kiz_id_offset, "kiz_id_offset");
      Check(C.fields.serial_offset, Desc.serial_offset, "serial_offset");
      Check(C.fields.serial_size, Desc.serial_size, "serial_size");
      Check(C.fields.kpkiz_id_offset, Desc.kpkiz_id_offset, "kpkiz_id_offset");
      Check(C.fields.kpkiz_sign_offset, Desc.kpkiz_sign_offset, "kpkiz_sign_offset");
      Check(C.fields.expdate_offset, Desc.expdate_offset, "expdate_offset");
      Check(C.fields.up_offset, Desc.up_offset, "up_offset");
      Check(C.fields.up_size, Desc.up_size, "up_size");
    }
    // Runs for refused codes too, which must give an empty text. It is not the same as the gtin
    // flag: with an SSCC after the product code the flag stays set, but kiz_id_offset has moved to
    // 16 and no product code is returned. The tobacco code has no AI, so there the first 14
    // characters are returned.
    EXPECT_EQ(GetGTIN(std::string_view(C.code)), C.gtin);
    // Widening character by character is enough because the codes are plain ASCII. Both overloads
    // must agree.
    const std::u16string Wide(C.code.begin(), C.code.end());
    EXPECT_EQ(GetGTIN(std::u16string_view(Wide)), std::u16string(C.gtin.begin(), C.gtin.end()));
  }
}

TEST(Gs1Parser, EveryParseStartsFromZero) {
  TMarkingDesc Desc;
  ASSERT_EQ(Parse("01" + G + "21ABC123" + GS + "91EE06" + GS + "92xyz", Desc), 0);
  ASSERT_TRUE(Desc.is_gtin_present);
  // The same Desc again, now with a kind that has no AIs. Whatever the first code left there would
  // show, so the parser has to clear the structure itself.
  ASSERT_EQ(Parse("4600000000000", Desc), 0);
  EXPECT_FALSE(Desc.is_gtin_present);
  EXPECT_FALSE(Desc.is_serial_present);
  EXPECT_FALSE(Desc.is_crypto_asymmetric);
  EXPECT_EQ(Desc.serial_size, 0);
  EXPECT_EQ(Desc.kpkiz_id_offset, 0);
  EXPECT_EQ(Desc.kpkiz_sign_offset, 0);
}

// The first two digits tell how many digits the AI has: 24, 25, 40 and 41 lead to three, 70 and 80
// to four, and the other numbers tried here to two. A walk that has read "80" thus knows to read
// on to 8005. The size does not mean that the AI exists: 42 gives 2, though a code beginning with
// 42212 is refused above.
TEST(Gs1Parser, AISizesByTheirFirstDigits) {
  const struct {
    uint32_t number;
    uint16_t digits;
  } Cases[] = {{1, 2},    {24, 3},   {25, 3},   {40, 3},   {41, 3},   {70, 4},   {80, 4},   {91, 2},
               {240, 3},  {253, 3},  {402, 3},  {700, 4},  {800, 4},  {7003, 4}, {8005, 4}, {42, 2},
               {123, 2},  {1234, 2}, {9999, 2}};
  for (const auto& C : Cases) EXPECT_EQ(gs1_check_ai_size(C.number), C.digits) << C.number;
}

TEST(Gs1Parser, TextsOfEveryLengthNeverReadPastTheData) {
  // The code held in a buffer of exactly its size: an over-read shows under
  // the address sanitizer.
  const std::string Full = "01" + G + "21ABC123" + GS + "91EE06" + GS + "92" + std::string(44, 'A');
  for (std::size_t n = 0; n <= Full.size(); ++n) {
    // A vector of its own for each length, since a view into Full would have readable bytes after
    // its end and hide an over-read.
    const std::vector<uint8_t> Bytes(Full.begin(), Full.begin() + static_cast<std::ptrdiff_t>(n));
    TMarkingDesc Desc;
    // Result 3 is also expected for lengths 2 to 15, where the product code is cut, except 8, 13
    // and 14: those are taken as EAN-8, EAN-13 and ITF-14 by length alone. Lengths 0 and 1 hold no
    // complete AI and are accepted.
    const int R = parse_gs1(Bytes.data(), static_cast<uint16_t>(n), Desc);
    // An empty serial (18) or an empty AI 91 value (27) is refused, a fur
    // length without dashes (20) too.
    EXPECT_EQ(R, n == 18 || n == 27 || (n < 16 && n > 1 && n != 8 && n != 13 && n != 14) ? 3 : n == 20 ? 5 : 0)
        << n;
    const std::string Gtin = GetGTIN(std::string_view(Full).substr(0, n));
    // 29 is the length of a tobacco code, and it decides even though the text starts with AI 01.
    // The product code is then the first 14 characters, "01" included, instead of the 14 after it.
    if (n == 29)
      EXPECT_EQ(Gtin, Full.substr(0, 14));
    else
      EXPECT_EQ(Gtin, R == 0 && n >= 16 ? G : "") << n;
  }
}

TEST(Gs1Parser, OverLongTextsGiveNoGTIN) {
  std::string Long = "01" + G + "21";
  // One more than 16 bits can hold: narrowed, the length would be 0, so the text has to be refused
  // before that.
  Long.resize(65536, 'A');
  EXPECT_EQ(GetGTIN(std::string_view(Long)), "");
  Long.resize(65535);
  // Within the 16-bit length the walk still runs (the serial is refused as
  // over-long after 20 characters: AI "AA" follows).
  EXPECT_EQ(GetGTIN(std::string_view(Long)), "");
  // The same beginning with a short serial does give the product code, so the empty results above
  // come from the length.
  EXPECT_EQ(GetGTIN(std::string_view("01" + G + "21A")), G);
  EXPECT_EQ(GetGTIN(std::string_view("0112345")), "");  // seven characters or fewer
}

}  // namespace
}  // namespace velmor
