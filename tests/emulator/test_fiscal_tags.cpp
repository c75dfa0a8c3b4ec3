// Tags sent by the driver's type coding: the value bytes of every type, the
// dictionary's limits and names, and the refusals that attach nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FfdFixture.h"

namespace emutest {
namespace {

using velmor::TVelmor;

// The whole tag in hexadecimal: number and length, two bytes each, then
// the value given in hexadecimal.
std::string TagHex(int number, const std::string& valueHex) {
  // Each byte takes two digits and a blank, except that the last has no blank, so n bytes make 3n
  // - 1 characters: "E8 03" has 5, and (5 + 1) / 3 = 2.
  const size_t length = valueHex.empty() ? 0 : (valueHex.size() + 1) / 3;
  // Number and length go low byte first: 1008 is 0x03F0 and becomes F0 03, and a length of 5
  // becomes 05 00.
  const std::string head{static_cast<char>(number & 0xFF), static_cast<char>(number >> 8),
                         static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)};
  const std::string h = velmor::BinUtils::StrToHex(head);
  // An empty value adds no trailing blank, so the result is the bare four-byte header.
  return valueHex.empty() ? h : h + " " + valueHex;
}

// Bytes as TagValueBin carries them: one character per byte.
std::u16string Bin(const std::string& bytes) { return velmor::Cp1251::ToUnicode(bytes); }

// 09.07.2015 05:11:38 as a day count.
constexpr double kWorkedExampleTime = 42194.0 + (5 * 3600 + 11 * 60 + 38) / 86400.0;

// Each test starts with an open receipt that holds one item of 100.00. Send() attaches tags to it,
// and Close() pays, closes and reads the stored document back as one hexadecimal string per tag.
// What a test attaches must come before Close(), because the tags need an open receipt.
class FiscalTags : public FfdReceipt {
 protected:
  void SetUp() override {
    FfdReceipt::SetUp();
    ASSERT_EQ(Open(), 0);
    ASSERT_EQ(Item(10000), 0);
  }
  // Closes the receipt and gives the document's tags.
  std::vector<std::string> Close() {
    // The payment equals the price of the single item from SetUp(), so the receipt balances.
    Pay(10000);
    EXPECT_EQ(d->FNCloseCheckEx(), 0) << Narrow(d->ResultCodeDescription());
    return ReadBack(*d, d->DocumentNumber());
  }
  // The callback writes whichever value property the type reads. Properties that it leaves alone
  // keep what an earlier call wrote.
  void Send(int number, int type, const std::function<void(TVelmor&)>& value, int expected = 0) {
    d->set_TagNumber(number);
    d->set_TagType(type);
    value(*d);
    EXPECT_EQ(d->FNSendTag(), expected) << number << " type " << type << ": " << Narrow(d->ResultCodeDescription());
  }
};

TEST_F(FiscalTags, EveryTypeEncodesAsTheDataFormatsWorkedExamples) {
  struct Row {
    int number;
    int type;
    std::function<void(TVelmor&)> value;
    std::string bytes;
  };
  // Integers go low byte first. Type 0 keeps one byte, so 300 = 0x12C gives 2C. Type 3 drops high
  // zero bytes, so 404969 = 0x062DE9 gives E9 2D 06, and zero still takes one byte. Type 11 puts
  // the count of decimals before the mantissa: 1234567.89 is 02 and then 123456789 = 0x075BCD15.
  // Type 6 is seconds since 1970: 42194 - 25569 = 16625 days and 18698 seconds make 1436418698 =
  // 0x559E028A.
  const Row rows[] = {
      {1173, 0, [](TVelmor& t) { t.set_TagValueInt(3); }, "03"},
      {1271, 0, [](TVelmor& t) { t.set_TagValueInt(300); }, "2C"},
      {9001, 1, [](TVelmor& t) { t.set_TagValueInt(1000); }, "E8 03"},
      {1040, 2, [](TVelmor& t) { t.set_TagValueInt(1); }, "01 00 00 00"},
      {1082, 3, [](TVelmor& t) { t.set_TagValueVLN(u"404969"); }, "E9 2D 06"},
      {1293, 3, [](TVelmor& t) { t.set_TagValueVLN(u"87892227523633"); }, "31 04 00 01 F0 4F"},
      {1294, 3, [](TVelmor& t) { t.set_TagValueVLN(u"0"); }, "00"},
      {9002, 5, [](TVelmor& t) { t.set_TagValueBin(Bin("\x05\x80")); }, "05 80"},
      {1273, 6, [](TVelmor& t) { t.set_TagValueDateTime(kWorkedExampleTime); }, "8A 02 9E 55"},
      {1177, 7, [](TVelmor& t) { t.set_TagValueStr(u"Тест"); }, "92 A5 E1 E2"},
      {1084, 8, [](TVelmor& t) { t.set_TagValueBin(Bin(std::string("\x3D\x04\x01\x00" "a", 5))); },
       "3D 04 01 00 61"},
      {1162, 9, [](TVelmor& t) { t.set_TagValueBin(Bin(std::string("\x00\xFF\x10", 3))); }, "00 FF 10"},
      {1023, 11, [](TVelmor& t) { t.set_TagValueFVLND(1234567.89); }, "02 15 CD 5B 07"},
      {1023, 11, [](TVelmor& t) { t.set_TagValueFVLND(1.5); }, "01 0F"},
      {1023, 11, [](TVelmor& t) { t.set_TagValueFVLND(2); }, "00 02"},
  };
  for (const auto& r : rows) Send(r.number, r.type, r.value);
  Send(1008, 7, [](TVelmor& t) { t.set_TagValueStr(u"a@b.c"); });
  const auto tags = Close();
  // Stops the test before the unsigned subtraction below could wrap round on a list that is too
  // short.
  ASSERT_GE(tags.size(), std::size(rows) + 1);
  // The sent tags are the tail of the document, in sending order, with 1008 last. With 15 rows and
  // 40 tags the rows start at 24 and end at 38. The three rows of 1023 are each found in their own
  // place, so a repeated number does not replace the earlier tag.
  const size_t first = tags.size() - std::size(rows) - 1;
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(tags[first + i], TagHex(rows[i].number, rows[i].bytes)) << rows[i].number << " type " << rows[i].type;
  EXPECT_EQ(tags.back(), "F0 03 05 00 61 40 62 2E 63");
}

TEST_F(FiscalTags, RefusedValuesCarryACodeWithATextAndAttachNothing) {
  struct Row {
    const char* what;
    int number;
    int type;
    std::function<void(TVelmor&)> value;
  };
  // Many rows stand just past a limit: 65 characters against 64, 33 bytes against 32, 2^64 for the
  // eight bytes of a VLN and 2^48 for the six bytes of tag 1082. The sum 2^48 would fit a plain
  // VLN, so its refusal comes from the tag's own maximum.
  const Row rows[] = {
      {"a string over its tag's maximum", 1008, 7, [](TVelmor& t) { t.set_TagValueStr(std::u16string(65, u'a')); }},
      {"bytes over the tag's maximum", 1162, 9, [](TVelmor& t) { t.set_TagValueBin(Bin(std::string(33, 'x'))); }},
      {"a VLN over eight bytes", 9003, 3, [](TVelmor& t) { t.set_TagValueVLN(u"18446744073709551616"); }},
      {"a VLN that is no number", 9003, 3, [](TVelmor& t) { t.set_TagValueVLN(u"12a"); }},
      {"an empty VLN", 9003, 3, [](TVelmor& t) { t.set_TagValueVLN(u""); }},
      {"VLN bytes over eight", 9003, 3, [](TVelmor& t) { t.set_TagValueBin(Bin(std::string(9, '\x01'))); }},
      {"a sum over its six bytes", 1082, 3, [](TVelmor& t) { t.set_TagValueVLN(u"281474976710656"); }},
      {"a composite's bytes that are no tags", 1084, 8, [](TVelmor& t) { t.set_TagValueBin(Bin("\x01\x02\x03")); }},
      {"a negative FVLN", 9006, 11, [](TVelmor& t) { t.set_TagValueFVLND(-1); }},
      {"an FVLN mantissa over eight bytes", 9004, 11, [](TVelmor& t) { t.set_TagValueFVLND(1e30); }},
      {"a time before 1970", 1273, 6, [](TVelmor& t) { t.set_TagValueDateTime(1.0); }},
      {"the type 4 the driver does not code", 9005, 4, [](TVelmor& t) { t.set_TagValueInt(1); }},
      {"an unknown type", 9005, 12, [](TVelmor& t) { t.set_TagValueInt(1); }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // Every refusal here gives the same code, 9, whether the type, the length or the value is at
    // fault.
    Send(r.number, r.type, r.value, 9);
    EXPECT_FALSE(d->ResultCodeDescription().empty());
  }
  const auto tags = Close();
  // The first five characters are the two number bytes alone, such as F0 03 for 1008, so the
  // search does not depend on a length or a value.
  for (const auto& r : rows) EXPECT_FALSE(Holds(tags, TagHex(r.number, "").substr(0, 5))) << r.what;
}

TEST_F(FiscalTags, TheValueOfVlnIsWhicheverOfTheTextAndTheBytesWasWrittenLast) {
  Send(9010, 3, [](TVelmor& t) {
    t.set_TagValueVLN(u"5");
    t.set_TagValueBin(Bin("\x07\x01"));
  });
  Send(9011, 3, [](TVelmor& t) {
    t.set_TagValueBin(Bin("\x07\x01"));
    t.set_TagValueVLN(u"6");
  });
  // The properties keep their values between calls.
  Send(9012, 5, [](TVelmor&) {});
  const auto tags = Close();
  EXPECT_TRUE(Holds(tags, TagHex(9010, "07 01")));
  EXPECT_TRUE(Holds(tags, TagHex(9011, "06")));
  // No value was written for 9012, yet it carries 06. The text 6 written for 9011 also became the
  // bytes that type 5 reads, replacing 07 01.
  EXPECT_TRUE(Holds(tags, TagHex(9012, "06")));
}

TEST_F(FiscalTags, ACompositeTypeTakesTheOpenCompositeOfItsNumber) {
  d->set_TagNumber(1084);
  ASSERT_EQ(d->FNBeginSTLVTag(), 0);
  SendStr(&TVelmor::FNAddTag, 1085, u"a");
  SendStr(&TVelmor::FNAddTag, 1086, u"b");
  // The number matches the open composite, so its collected members become the value although the
  // bytes are empty.
  Send(1084, 8, [](TVelmor& t) { t.set_TagValueBin(u""); });
  EXPECT_NE(d->FNSendSTLVTag(), 0) << "the composite went with the tag";
  // Of another number, the bytes are the value; the open one stays.
  d->set_TagNumber(1224);
  ASSERT_EQ(d->FNBeginSTLVTag(), 0);
  // 1084 is not the open 1224, so the four bytes given, an empty tag 1085, are sent as they are.
  Send(1084, 8, [](TVelmor& t) { t.set_TagValueBin(Bin(std::string("\x3D\x04\x00\x00", 4))); });
  EXPECT_EQ(d->FNSendSTLVTag(), 0);
  // Inside a composite, a composite type is its bytes, never the open one.
  d->set_TagNumber(1261);
  ASSERT_EQ(d->FNBeginSTLVTag(), 0);
  d->set_TagNumber(1261);
  d->set_TagType(8);
  d->set_TagValueBin(u"");
  // The inner tag has the same number as the open composite. Were the open one taken here, it
  // would be put into itself; the empty bytes are used and give the header ED 04 00 00.
  ASSERT_EQ(d->FNAddTag(), 0);
  d->set_TagNumber(1261);
  ASSERT_EQ(d->FNSendSTLVTag(), 0);
  // A tag of the current item, by the same encoder.
  d->set_TagNumber(1023);
  d->set_TagType(11);
  d->set_TagValueFVLND(0.25);
  // Goes to the receipt's item and not to the receipt. 0.25 has two decimals and the mantissa 25 =
  // 0x19, hence 02 19.
  EXPECT_EQ(d->FNSendTagOperation(), 0);
  const auto tags = Close();
  // The length 0A is ten bytes: two members, each with a four-byte header and one character.
  EXPECT_TRUE(Holds(tags, "3C 04 0A 00 3D 04 01 00 61 3E 04 01 00 62"));
  EXPECT_TRUE(Holds(tags, TagHex(1084, "3D 04 00 00")));
  EXPECT_TRUE(Holds(tags, TagHex(1224, "")));
  EXPECT_TRUE(Holds(tags, "ED 04 04 00 ED 04 00 00"));
  EXPECT_TRUE(Holds(tags, TagHex(1023, "02 19")));
}

TEST_F(FiscalTags, TagsOfAnOpenReceiptKeepTheirBytesInANewWorld) {
  // The value starts with a zero byte and ends with one above 0x7F, which a text or
  // zero-terminated form of the state could cut short or change.
  Send(9020, 9, [](TVelmor& t) { t.set_TagValueBin(Bin(std::string("\x00\x01\xFE", 3))); });
  Send(1273, 6, [](TVelmor& t) { t.set_TagValueDateTime(kWorkedExampleTime); });
  d.reset();
  EditState([](nlohmann::json&) {});  // the next world imports the state file
  d = Com1();
  // The receipt is still open in the new world, so it can be paid and closed there with its tags.
  const auto tags = Close();
  EXPECT_TRUE(Holds(tags, TagHex(9020, "00 01 FE")));
  EXPECT_TRUE(Holds(tags, TagHex(1273, "8A 02 9E 55")));
}

TEST_F(FiscalTags, TheDictionaryGivesTypeMaximumAndNameAndRefusesAnUnknownTag) {
  struct Row {
    int number, type, length;
  };
  const Row rows[] = {{1008, 7, 64}, {1023, 11, 8}, {1082, 3, 6}, {1084, 8, 320}, {1162, 9, 32},
                      {1173, 0, 1},  {1178, 6, 4},  {1179, 7, 32}, {1244, 7, 3},   {2108, 0, 1}};
  for (const auto& r : rows) {
    d->set_TagNumber(r.number);
    // The call reads TagNumber and fills TagType, TagValueLength and TagDescription, where the
    // length is the most bytes a value may have.
    ASSERT_EQ(d->FNGetTagDescription(), 0) << r.number;
    EXPECT_EQ(d->TagType(), r.type) << r.number;
    EXPECT_EQ(d->TagValueLength(), r.length) << r.number;
    EXPECT_FALSE(d->TagDescription().empty()) << r.number;
  }
  d->set_TagNumber(1008);
  ASSERT_EQ(d->FNGetTagDescription(), 0);
  EXPECT_EQ(d->TagDescription(), u"телефон или электронный адрес покупателя");
  d->set_TagNumber(9999);
  // A marker that is no type's number, so a write to TagType by the refused call would be seen.
  d->set_TagType(-1);
  EXPECT_NE(d->FNGetTagDescription(), 0);
  EXPECT_NE(Narrow(d->ResultCodeDescription()).find("9999"), std::string::npos);
  EXPECT_EQ(d->TagType(), -1) << "an unknown tag changes nothing";
}

TEST_F(FiscalTags, TheReceiptsContactsAndUserAttributeGoToTheOpenReceipt) {
  d->set_CustomerEmail(u"a@b.c");
  ASSERT_EQ(d->FNSendCustomerEmail(), 0);
  d->set_EmailAddress(u"test@example.com");
  ASSERT_EQ(d->FNSendSenderEmail(), 0);
  d->set_UserAttributeName(u"n");
  d->set_UserAttributeValue(u"v");
  ASSERT_EQ(d->FNSendUserAttribute(), 0);
  d->set_UserAttributeName(std::u16string(65, u'n'));
  EXPECT_EQ(d->FNSendUserAttribute(), 9) << "a name over its 64 characters";
  const auto tags = Close();
  ASSERT_GE(tags.size(), 3u);
  // The refused 65-character name attached nothing, so the last three tags are the three accepted
  // ones in the order they were sent. The attribute is a composite 1084 that holds the name in
  // 1085 and the value in 1086.
  EXPECT_EQ(tags[tags.size() - 3], "F0 03 05 00 61 40 62 2E 63");
  EXPECT_EQ(tags[tags.size() - 2], "5D 04 10 00 74 65 73 74 40 65 78 61 6D 70 6C 65 2E 63 6F 6D");
  EXPECT_EQ(tags.back(), "3C 04 0A 00 3D 04 01 00 6E 3E 04 01 00 76");
  // With no receipt open, nothing goes.
  EXPECT_EQ(d->FNSendCustomerEmail(), 2);
  EXPECT_EQ(d->FNSendSenderEmail(), 2);
  EXPECT_EQ(d->FNSendUserAttribute(), 2);
}

}  // namespace
}  // namespace emutest
