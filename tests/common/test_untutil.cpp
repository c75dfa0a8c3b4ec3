/*
 * Checks the conversions between typed text and stored values: amounts, the length of integer
 * texts, marks for empty identifiers, port codes, code page 866 to 1251, hex and bits. Refused
 * input arrives as an Exception, whose message ErrorOf turns into a value to compare. GetSumm and
 * GetCashlessSumm read similar texts but differ in unit, rounding and messages, so each has its
 * own tables.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/ResText.h"
#include "common/untUtil.h"
#include "driver/Exceptions.h"

namespace velmor {
namespace {

// Runs Action and returns the message of the Exception it throws, or a marker that matches none of
// the expected messages. Exceptions of other types pass through.
std::u16string ErrorOf(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const Exception& E) {
    return E.Message();
  }
  return u"<no error>";
}

struct TSummCase {
  const char16_t* Text;
  int64_t Raw;  // ten-thousandths
};

TEST(GetSumm, AcceptsDecimalTextRoundedToCents) {
  // 1234.567 becomes 1234.57 and is held as 12345700. Halves go away from zero: -1.005 gives
  // -1.01, held as -10100.
  const TSummCase Cases[] = {
      {u"1 234,567", 12345700},  // blanks dropped, comma as point, rounded
      {u"0,005", 100},           // half a cent goes up
      {u"1.004", 10000},
      {u"-2,5", -25000},  // negative amounts pass
      {u"-1,005", -10100},
      {u"+3.1", 31000},
      {u"1e5", 1000000000},
      {u"2.5E-1", 2500},
      {u".5", 5000},
      {u"7.", 70000},
      {u"0", 0},
      {u"10995116277", 109951162770000},  // the upper limit itself
  };
  for (const TSummCase& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Text, Case.Text + std::char_traits<char16_t>::length(Case.Text)).c_str());
    EXPECT_EQ(GetSumm(Case.Text, u"Сумма").Raw(), Case.Raw);
  }
}

TEST(GetSumm, RefusesAnythingElseWithTheFieldMessage) {
  // The upper limit is exact: 10995116277 passes above, and one cent more is refused here. 1e400
  // does not even fit a double.
  const char16_t* Cases[] = {
      u"", u"   ", u"abc", u"inf", u"-inf", u"nan", u"NaN", u"infinity", u"0x10", u"0x1p3", u"1,2,3", u"1e", u"e5",
      u"1e+", u"-", u".", u"1 e5x", u"1_000", u"１２",  // full-width digits
      u"10995116277.01", u"1e11", u"1e400",
      u"-922337203685478",  // ten-thousandths below the 64-bit range
      u"-1e300",
  };
  for (const char16_t* Text : Cases) {
    SCOPED_TRACE(std::string(Text, Text + std::char_traits<char16_t>::length(Text)).c_str());
    EXPECT_EQ(ErrorOf([&] { GetSumm(Text, u"Сумма"); }), u"Некорректное значение в поле\r\n\"Сумма\"");
  }
}

TEST(GetSumm, LowestAmountThatFitsStillPasses) {
  // Times 10000 this is -9223372036854770000, just inside 64 bits; one whole unit lower falls
  // outside. The check is a bound and not an exact value.
  EXPECT_LT(GetSumm(u"-922337203685477", u"Сумма").Raw(), -9223372036854000000LL);
}

TEST(GetCashlessSumm, KopecksHalfToEvenWithinSixBytesOrTheRightError) {
  // 12.345 is 1234.5 kopecks and goes to the even 1234, while 12.355 is 1235.5 and goes to 1236.
  // So 0.005 gives 0 here, where GetSumm gives a whole cent. The largest value is 2^48 - 1.
  const std::pair<const char16_t*, int64_t> Sums[] = {
      {u"12,345", 1234}, {u"12,355", 1236}, {u" 12.35 ", 1235}, {u"0,005", 0},  // halves to even
      {u"0,015", 2},     {u"-0", 0},        {u"1e2", 10000},
      {u"2814749767106.55", 281474976710655},  // the largest six bytes hold
  };
  for (const auto& [Text, Kopecks] : Sums) EXPECT_EQ(GetCashlessSumm(Text, u"Сумма"), Kopecks);
  const std::u16string Field = u"Некорректное значение в поле\r\n\"Сумма\"";
  // Texts that read as a number but lie out of range, inf and nan among them, get the field
  // message.
  for (const char16_t* Text : {u"2814749767106.56", u"1e30", u"1e400", u"-1", u"-0.01", u"inf", u"nan"})
    EXPECT_EQ(ErrorOf([&] { GetCashlessSumm(Text, u"Сумма"); }), Field) << std::u16string(Text).size();
  // Texts that are no number are quoted back instead. A leading plus and a blank between digits,
  // which GetSumm accepts, are refused here.
  for (const char16_t* Text : {u"", u"abc", u"1.2.3", u"+1", u"1 2", u"１２", u"0x10"})
    EXPECT_EQ(ErrorOf([&] { GetCashlessSumm(Text, u"Сумма"); }),
              u"\"" + std::u16string(Text) + u"\" не является числом с плавающей точкой");
}

TEST(CheckIntStr, GuardsTheLengthWithItsOwnMessage) {
  // 1024 characters is the longest text accepted, and an empty one passes too.
  EXPECT_NO_THROW(CheckIntStr(std::u16string(1024, u'9'), u"Количество"));
  EXPECT_NO_THROW(CheckIntStr(u"", u"Количество"));
  // A blank, not a line break, before the name: the text differs from GetSumm's.
  EXPECT_EQ(ErrorOf([] { CheckIntStr(std::u16string(1025, u'9'), u"Количество"); }),
            u"Некорректное значение в поле \"Количество\"");
}

TEST(CheckIntStr, MessageIsTranslated) {
  // Only the bare phrase matches, so the results show that it is translated before the field name
  // is added.
  SetResTranslator([](std::u16string_view Text) {
    return Text == u"Некорректное значение в поле" ? std::u16string(u"Bad value in field") : std::u16string(Text);
  });
  EXPECT_EQ(ErrorOf([] { CheckIntStr(std::u16string(2000, u'1'), u"N"); }), u"Bad value in field \"N\"");
  EXPECT_EQ(ErrorOf([] { GetSumm(u"x", u"N"); }), u"Bad value in field\r\n\"N\"");
  SetResTranslator({});
}

TEST(NotSetTexts, EmptyIdentifiersShowTheirMark) {
  EXPECT_EQ(GetINN(u""), u"не задан");
  EXPECT_EQ(GetRNM(u""), u"не задан");
  EXPECT_EQ(GetSerialNumber(u""), u"не введен");
  EXPECT_EQ(GetINN(u"7701234567"), u"7701234567");
  EXPECT_EQ(GetRNM(u"0000000001"), u"0000000001");
  // A blank is not empty, so it is returned as it is and not replaced by the mark.
  EXPECT_EQ(GetSerialNumber(u" "), u" ");
}

TEST(TcpPortCode, KeepsTopAndLowestNibbles) {
  // The high nibble of the code goes to the top of the port and the low one to the bottom, with 03
  // between them: 0x12 gives 0x1032.
  EXPECT_EQ(DecodeTCPPort(0x12), 0x1032);
  EXPECT_EQ(EncodeTCPPort(7778), 0x12);  // 0x1E62: the middle nibbles are lost
  EXPECT_EQ(DecodeTCPPort(EncodeTCPPort(7778)), 4146);
  EXPECT_EQ(DecodeTCPPort(0x00), 0x0030);
  EXPECT_EQ(DecodeTCPPort(0xFF), 0xF03F);
  // Going from code to port and back loses nothing; from port to code and back does, as 7778
  // shows.
  for (int Code = 0; Code < 256; ++Code) EXPECT_EQ(EncodeTCPPort(DecodeTCPPort(static_cast<uint8_t>(Code))), Code);
}

TEST(Char866To1251, LettersMapAndMissingSignsBecomeQuestionMarks) {
  struct {
    uint8_t From, To;
  } const Cases[] = {
      {0x00, 0x00}, {0x41, 0x41}, {0x7F, 0x7F},                // ASCII kept
      {0x80, 0xC0}, {0x9F, 0xDF}, {0xA0, 0xE0}, {0xAF, 0xEF},  // А..Я, а..п
      {0xE0, 0xF0}, {0xEF, 0xFF},                              // р..я
      {0xF0, 0xA8}, {0xF1, 0xB8},                              // Ё ё
      {0xF2, 0xAA}, {0xF5, 0xBF}, {0xF7, 0xA2},                // Є ї ў
      {0xF8, 0xB0}, {0xFA, 0xB7}, {0xFC, 0xB9}, {0xFD, 0xA4}, {0xFF, 0xA0},
      {0xF9, '?'},  {0xFB, '?'},  {0xFE, '?'},
  };
  for (const auto& Case : Cases) EXPECT_EQ(Char866To1251(Case.From), Case.To) << int(Case.From);
  // These are the box-drawing characters of code page 866, which 1251 lacks.
  for (int C = 176; C <= 223; ++C) EXPECT_EQ(Char866To1251(static_cast<uint8_t>(C)), '?') << C;
  EXPECT_EQ(Str866To1251("\x8F\xE0\xA8\xA2\xA5\xE2 \xB0!"), "\xCF\xF0\xE8\xE2\xE5\xF2 ?!");
}

TEST(UntUtilHex, PairsWithOrWithoutTrailingBlanks) {
  // The explicit length keeps the zero byte, which would otherwise end the literal.
  EXPECT_EQ(untUtil::StrToHex(std::string("\x01\xAB\xFF\x00", 4), true), "01 AB FF 00 ");
  EXPECT_EQ(untUtil::StrToHex(std::string("\x01\xAB\xFF\x00", 4), false), "01ABFF00");
  EXPECT_EQ(untUtil::StrToHex("", true), "");
}

TEST(UntUtilBits, BitTakenModulo32AndShownAsYesNo) {
  // 32 modulo 32 is 0, and bit 0 of 1 is set.
  EXPECT_TRUE(untUtil::TestBit(1, 32));
  EXPECT_TRUE(untUtil::TestBit(INT32_MIN, 31));
  EXPECT_FALSE(untUtil::TestBit(2, 0));
  EXPECT_EQ(GetBitStr(4, 2), u"[да]");
  EXPECT_EQ(GetBitStr(4, 1), u"[нет]");
}

}  // namespace
}  // namespace velmor
