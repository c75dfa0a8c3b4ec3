// The registration-number rule and its CRC, checked against values computed
// independently of this code.
#include <gtest/gtest.h>

#include "common/RegNumber.h"

namespace velmor {
namespace {

TEST(CRCCITT16, StandardCheckValue) {
  EXPECT_EQ(CRCCITT16("123456789", 0x1021, 0xFFFF), 0x29B1);
  EXPECT_EQ(CRCCITT16("", 0x1021, 0xFFFF), 0xFFFF);
  // Bytes above 0x7F are taken unsigned.
  EXPECT_EQ(CRCCITT16("\xFF\x80", 0x1021, 0xFFFF), 0x8F78);
}

TEST(CRCCITT16, WideRegisterBitsDoNotLeak) {
  // A long text drives the register well past 16 bits if it were not cut.
  const std::string text(1000, '\xFF');
  const uint16_t once = CRCCITT16(text, 0x1021, 0xFFFF);
  EXPECT_EQ(once, CRCCITT16(text, 0x1021, 0xFFFF));
  EXPECT_EQ(CRCCITT16("123456789", 0x1021, 0x1FFFF), 0x29B1);
}

TEST(NotificationCRC, LeavesOutTheBytesThatHoldIt) {
  const std::string N("\x01\x02\x92\x47\x03\x04\x05\x06\x07\x08", 10);
  EXPECT_EQ(NotificationCRC(N), 0x4792);
  // Whatever bytes 3 and 4 hold, the value is the same.
  std::string Other = N;
  Other[2] = '\0';
  Other[3] = '\xFF';
  EXPECT_EQ(NotificationCRC(Other), 0x4792);
  // Shorter than the value's place: the bytes there are.
  EXPECT_EQ(NotificationCRC(std::string("\x01\x02\x03", 3)), CRCCITT16(std::string("\x01\x02", 2)));
  EXPECT_EQ(NotificationCRC(""), 0xFFFF);
}

struct RnmCase {
  const char* number;
  const char* inn;
  const char* serial;
  const char* expected;
};

TEST(GenerateRNM, KnownRegistrationNumbers) {
  const RnmCase cases[] = {
      {"1", "1", "1", "0000000001008723"},
      {"1", "123456789012", "1", "0000000001045587"},
      {"12345", "1234567890", "42", "0000012345040337"},
      {"9999999999", "999999999999", "99999999999999999999", "9999999999016344"},
      {"", "", "", "0000000000027160"},          // empty fields count as zeros
      {"9999999999", "", "", "9999999999010399"},  // CRC below 100000 keeps six digits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(GenerateRNM(c.number, c.inn, c.serial), c.expected);
    // Within the field limits both fill rules agree.
    EXPECT_EQ(GenerateRNM(c.number, c.inn, c.serial, RnmFill::KeepLonger), c.expected);
  }
}

TEST(GenerateRNM, OverLongPartsAreCutOrKeptByRule) {
  // The test program's rule cuts an 11-digit number to its first ten digits.
  EXPECT_EQ(GenerateRNM("12345678901", "1", "1"), "1234567890001137");
  // The wizard's rule keeps the whole text in the number and in the CRC.
  EXPECT_EQ(GenerateRNM("12345678901", "1", "1", RnmFill::KeepLonger), "12345678901004405");
}

TEST(GenerateRNM, SixteenBitTextUsesLowBytesAndKeepsItsOwnPrefix) {
  EXPECT_EQ(GenerateRNM(u"1", u"1", u"1", RnmFill::KeepLonger), u"0000000001008723");
  // U+0431 counts as '1' for the check digits; the prefix keeps the character.
  EXPECT_EQ(GenerateRNM(u"\u0431", u"1", u"1", RnmFill::KeepLonger), u"000000000\u0431008723");
  EXPECT_EQ(GenerateRNM(u"12345678901", u"1", u"1", RnmFill::KeepLonger), u"12345678901004405");
}

TEST(FillLeadingZeros, FillsAndCuts) {
  EXPECT_EQ(FillLeadingZeros("123", 5, RnmFill::Truncate), "00123");
  EXPECT_EQ(FillLeadingZeros("123456", 4, RnmFill::Truncate), "1234");
  EXPECT_EQ(FillLeadingZeros("123456", 4, RnmFill::KeepLonger), "123456");
  EXPECT_EQ(FillLeadingZeros("", 3, RnmFill::KeepLonger), "000");
}

TEST(LowBytes, TakesLowEightBitsOfEveryCharacter) {
  EXPECT_EQ(LowBytes(u"12"), "12");
  // U+0431 has the low byte 0x31, the digit 1.
  EXPECT_EQ(LowBytes(u"\u0431"), "1");
  EXPECT_EQ(LowBytes(u""), "");
}

}  // namespace
}  // namespace velmor
