/*
 * Runs the rounding, bit, hex, integer packing and zero padding helpers against tables of inputs
 * and expected results. Most tests walk such a table and print the failing input, while the round
 * trips feed the output of one function to its inverse. The hex tables are also the place where
 * the lenient and the strict reader are held against each other. The tests share no state and can
 * run in any order; the one common piece is a small builder for binary strings.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "common/BinUtils.h"
#include "common/StringUtils.h"

using namespace velmor;

namespace {

// Takes ints so that values such as 0xFF need no cast at the call, and keeps zero bytes, at which
// a plain literal would end.
std::string Bytes(std::initializer_list<int> Values) {
  std::string S;
  for (int V : Values) S.push_back(static_cast<char>(V));
  return S;
}

}  // namespace

TEST(ExRound, RoundsHalfStepsAwayFromZero) {
  struct Case {
    double Value, Step, Expected;
  };
  // The double nearest to 1.005 lies slightly below it, yet 1.01 is expected, so the rounding has
  // to tolerate the error of binary fractions. The tolerance must stay small: 1.00499 still gives
  // 1.00. Steps other than powers of ten work as well: 7.26 / 0.5 is 14.52 steps, rounded to 15,
  // which gives 7.5.
  const Case Cases[] = {
      {0, 0.01, 0},         {0.004999, 0.01, 0},   {0.00995, 0.01, 0.01}, {1.005, 0.01, 1.01},
      {1.004, 0.01, 1.00},  {-1.005, 0.01, -1.01}, {-1.004, 0.01, -1.00}, {2.5, 1, 3},
      {-2.5, 1, -3},        {2.4, 1, 2},           {-2.4, 1, -2},         {1.00499, 0.01, 1.00},
      {123.455, 0.01, 123.46}, {99.994999, 0.01, 99.99}, {7, 0.5, 7},    {7.26, 0.5, 7.5},
  };
  for (const Case& C : Cases)
    EXPECT_NEAR(BinUtils::ExRound(C.Value, C.Step), C.Expected, 1e-9) << C.Value << " step " << C.Step;
}

TEST(BinUtils, BitsTakeTheBitNumberModulo32) {
  struct SetCase {
    uint8_t Before, Bit, After;
  };
  // The bit number wraps at 32, not at 8. Bit 8 therefore falls outside the byte and changes
  // nothing, whereas bit 39 becomes 39 - 32 = 7 and sets 0x80. Bits already set are kept: 0x10
  // with bit 1 gives 0x12.
  const SetCase SetCases[] = {{0, 0, 0x01}, {0, 7, 0x80}, {0, 8, 0}, {0, 31, 0},
                              {0, 32, 0x01}, {0, 39, 0x80}, {0x81, 0, 0x81}, {0x10, 1, 0x12}};
  for (const SetCase& C : SetCases) {
    uint8_t B = C.Before;
    BinUtils::SetBit(B, C.Bit);
    EXPECT_EQ(B, C.After) << int(C.Before) << " bit " << int(C.Bit);
  }
  struct TestCase {
    int32_t Value, Bit;
    bool Set;
  };
  // Negative bit numbers wrap too: -1 becomes 31 and -32 becomes 0.
  const TestCase TestCases[] = {{1, 0, true},   {1, 32, true},  {2, 1, true},  {2, 33, true},
                                {2, 0, false},  {std::numeric_limits<int32_t>::min(), 31, true},
                                {-1, -1, true}, {1, -32, true}, {0x7FFFFFFF, 31, false}};
  for (const TestCase& C : TestCases)
    EXPECT_EQ(BinUtils::TestBit(C.Value, C.Bit), C.Set) << C.Value << " bit " << C.Bit;
  EXPECT_EQ(BinUtils::Min(-3, 2), -3);
  EXPECT_EQ(BinUtils::Min(5, 2), 2);
}

TEST(BinUtils, StrToHexIsUpperCaseWithSingleBlanks) {
  EXPECT_EQ(BinUtils::StrToHex(""), "");
  EXPECT_EQ(BinUtils::StrToHex(Bytes({0x01, 0xAB, 0xFF})), "01 AB FF");
  EXPECT_EQ(BinUtils::StrToHex(Bytes({0x00})), "00");
  EXPECT_EQ(StringUtils::StrToHex(Bytes({0x01, 0xAB, 0xFF})), "01 AB FF");
}

TEST(BinUtils, HexToStrReadsPairsAndStopsAtABadGroup) {
  struct Case {
    const char* Text;
    std::string Expected;
  };
  // "123" reads as 12 and then a lone 3, giving 03. In "0 1 00" each blank closes a one-digit
  // group, so three bytes result. A bad group ends the reading but keeps what came before: "0A 0X
  // 0B" gives only 0A, and the valid 0B after it is not reached.
  const Case Cases[] = {
      {"", ""},
      {"   ", ""},
      {"\r\n\t", ""},
      {"G1", ""},
      {"01 02 0A", Bytes({0x01, 0x02, 0x0A})},
      {"01020A", Bytes({0x01, 0x02, 0x0A})},
      {"1 2", Bytes({0x01, 0x02})},
      {"123", Bytes({0x12, 0x03})},
      {"01\r\n02", Bytes({0x01, 0x02})},
      {"0A 0X 0B", Bytes({0x0A})},
      {"ab cD ef", Bytes({0xAB, 0xCD, 0xEF})},
      {"  1  ", Bytes({0x01})},
      {"1 G", Bytes({0x01})},        // a bad single digit at the end is dropped
      {"1\t2", Bytes({0x12})},       // only a blank ends a one-digit group
      {"0 1 00", Bytes({0x00, 0x01, 0x00})},
      {"FF-01", Bytes({0xFF})},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(BinUtils::HexToStr(C.Text), C.Expected) << '"' << C.Text << '"';
    // The StringUtils function must give the same result for the whole table.
    EXPECT_EQ(StringUtils::HexToStr(C.Text), C.Expected) << '"' << C.Text << '"';
  }
}

TEST(BinUtils, HexToStrStrictReadsTheWholeTextOrReportsTheBadGroup) {
  struct Case {
    const char* Text;
    bool Ok;
    std::string Expected;
    // Both count from 1 and are 0 on success. Pos is where the bad group starts, not the bad
    // digit: in "0A 0X 0B" the group "0X" starts at character 4, although the X is character 5. On
    // failure the bytes read so far are not returned.
    std::size_t Group, Pos;
  };
  const Case Cases[] = {
      {"", true, "", 0, 0},
      {" \r\n", true, "", 0, 0},
      {"01 02 0A", true, Bytes({0x01, 0x02, 0x0A}), 0, 0},
      {"01020A", true, Bytes({0x01, 0x02, 0x0A}), 0, 0},
      {"1 2", true, Bytes({0x01, 0x02}), 0, 0},
      {"01\r\n02", true, Bytes({0x01, 0x02}), 0, 0},
      {"0A 0X 0B", false, "", 2, 4},
      {"G1", false, "", 1, 1},
      {"  01 G", false, "", 2, 6},  // a bad digit at the end is an error here
      {"FF-01", false, "", 2, 3},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    const BinUtils::THexStrict R = BinUtils::HexToStrStrict(C.Text);
    EXPECT_EQ(R.Ok, C.Ok);
    EXPECT_EQ(R.Bytes, C.Expected);
    EXPECT_EQ(R.BadGroup, C.Group);
    EXPECT_EQ(R.BadPos, C.Pos);
    // Where the text is read whole, both readings agree.
    if (R.Ok) {
      EXPECT_EQ(R.Bytes, BinUtils::HexToStr(C.Text));
    }
  }
}

TEST(BinUtils, HexRoundTripOfEveryByte) {
  std::string All;
  for (int i = 0; i < 256; ++i) All.push_back(static_cast<char>(i));
  const std::string Hex = BinUtils::StrToHex(All);
  // Two digits for each byte and a blank between neighbours, with none at the end: 767 characters.
  EXPECT_EQ(Hex.size(), 256u * 3 - 1);
  EXPECT_EQ(BinUtils::HexToStr(Hex), All);
  const BinUtils::TBytes Vec = BinUtils::StringToBytes(All);
  ASSERT_EQ(Vec.size(), 256u);
  EXPECT_EQ(BinUtils::BytesToString(Vec), All);
  EXPECT_EQ(BinUtils::HexToBytes(BinUtils::BytesToHex(Vec)), Vec);
}

TEST(BinUtils, BytesToHexAndHexToBytesWorkOnText) {
  EXPECT_EQ(BinUtils::BytesToHex({0x01, 0xAB, 0xFF}), u"01 AB FF");
  EXPECT_EQ(BinUtils::BytesToHex({}), u"");
  EXPECT_EQ(BinUtils::HexToBytes(u"0a ff"), (BinUtils::TBytes{0x0A, 0xFF}));
  // A letter outside ASCII ends the reading like any other bad digit.
  EXPECT_EQ(BinUtils::HexToBytes(u"01 \u04162 03"), (BinUtils::TBytes{0x01}));
}

TEST(BinUtils, BinToIntReadsLittleEndianWithinTheData) {
  const std::string D = Bytes({0x01, 0x02, 0x03});
  // Nine bytes, one more than fits an int64_t, to tell a count that is too large from data that is
  // too short.
  const std::string Nine = Bytes({0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0x99});
  const std::string Ones(8, '\xFF');
  struct Case {
    const std::string* Data;
    int32_t Pos, Count;
    int64_t Expected;
  };
  // Positions count from 1: position 2 with count 2 takes the bytes 02 03 and gives 0x0302. A
  // range that leaves the data gives 0, not a partial value, and so does a count of 9 even when
  // nine bytes are there. Short reads are not sign-extended: four FF bytes give 4294967295, and
  // only all eight give -1.
  const Case Cases[] = {
      {&D, 2, 2, 0x0302},   {&D, 3, 2, 0},       {&D, 1, 3, 0x030201}, {&D, 3, 1, 0x03},
      {&D, 0, 1, 0},        {&D, -1, 1, 0},      {&D, 4, 1, 0},        {&D, 1, 0, 0},
      {&D, 1, -2, 0},       {&D, 1, 4, 0},       {&Nine, 1, 8, 0x1122334455667788},
      {&Nine, 2, 8, static_cast<int64_t>(0x9911223344556677ull)}, {&Nine, 1, 9, 0},
      {&Ones, 1, 8, -1},    {&Ones, 1, 4, 0xFFFFFFFFll},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(BinUtils::BinToInt(*C.Data, C.Pos, C.Count), C.Expected) << "pos " << C.Pos << " count " << C.Count;
}

// Counts outside 1 to 8 give an empty string. A count smaller than the value needs drops the high
// bytes silently.
TEST(BinUtils, IntToBinGivesTheLowestBytesFirst) {
  EXPECT_EQ(BinUtils::IntToBin(0x0102, 2), Bytes({0x02, 0x01}));
  EXPECT_EQ(BinUtils::IntToBin(5, 0), "");
  EXPECT_EQ(BinUtils::IntToBin(5, 9), "");
  EXPECT_EQ(BinUtils::IntToBin(5, -1), "");
  EXPECT_EQ(BinUtils::IntToBin(-1, 8), std::string(8, '\xFF'));
  EXPECT_EQ(BinUtils::IntToBin(0x1122334455667788, 3), Bytes({0x88, 0x77, 0x66}));
  for (int Count = 1; Count <= 8; ++Count) {
    // The top bit is set, so the value is negative and the full eight-byte trip covers the sign.
    const int64_t V = static_cast<int64_t>(0x8877665544332211ull);
    const std::string Packed = BinUtils::IntToBin(V, Count);
    // Shifting a 64-bit value by 64 is undefined, so a count of 8 gets its mask separately. For a
    // count of 2 the mask is 0xFFFF and the expected value 0x2211.
    const uint64_t Mask = Count == 8 ? ~0ull : ((1ull << (8 * Count)) - 1);
    EXPECT_EQ(static_cast<uint64_t>(BinUtils::BinToInt(Packed, 1, Count)), static_cast<uint64_t>(V) & Mask);
  }
}

TEST(BinUtils, Int64ToStr) {
  EXPECT_EQ(BinUtils::Int64ToStr(0), "0");
  EXPECT_EQ(BinUtils::Int64ToStr(-5), "-5");
  // The smallest value has no positive counterpart in int64_t, so a conversion that negates first
  // would fail here.
  EXPECT_EQ(BinUtils::Int64ToStr(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(BinUtils::Int64ToStr(std::numeric_limits<int64_t>::max()), "9223372036854775807");
}

TEST(StringUtils, AddLeadingZerosPadsOrCuts) {
  struct Case {
    const char* Text;
    int32_t Len;
    const char* Expected;
  };
  // Zeros are added on the left, but a text that is too long loses its right end: "123456" at
  // length 4 keeps "1234". A length of zero or below gives an empty text.
  const Case Cases[] = {{"123", 5, "00123"}, {"123456", 4, "1234"}, {"", 3, "000"},
                        {"12", 2, "12"},     {"12", 0, ""},         {"12", -1, ""}};
  for (const Case& C : Cases) EXPECT_EQ(StringUtils::AddLeadingZeros(C.Text, C.Len), C.Expected) << C.Text;
}
