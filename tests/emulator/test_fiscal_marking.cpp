// Marking codes of the formats 1.2 through the driver module: tags as TLV
// text, the check of a code with the marking server's answers, accept and
// decline, a code given to an item, and the notifications a receipt with
// marked items leaves, read block by block and confirmed.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "FfdFixture.h"
#include "common/RegNumber.h"

namespace emutest {
namespace {

// Takes marking codes through check, accept, sale and notification. A checked code waits until it
// is accepted or declined; an accepted result is saved, used up by one send to an item, and turned
// into a notification when the receipt closes. Notifications are read in blocks and leave the
// queue once confirmed with their check value. A marked code sent out of this order gets 0xAC, and
// an accept or decline with nothing waiting gets 0xA1. Waiting codes and the queue live in the
// store and outlast the driver object.
constexpr char16_t kGS = 0x1D;
const std::u16string kGtin = u"12345678901231";

// "01" G "21ABC123" GS "91EE06" GS "92" and a tail of that many characters.
std::u16string WithTail(size_t tail) {
  // The length of the tail decides how a check classifies the code: 44 and 88 are recognised and
  // 10 is not.
  return u"01" + kGtin + u"21ABC123" + kGS + u"91EE06" + kGS + u"92" + std::u16string(tail, u'A');
}
// Needs kGtin defined above it, since these objects are initialised in the order of their
// definitions. The code has 78 characters, 34 before the tail and 44 in it.
const std::u16string kCode44 = WithTail(44);
const std::u16string kCode88 = WithTail(88);
const std::u16string kSymmetric = u"01" + kGtin + u"21ABC123" + kGS + u"93ab12";
const std::u16string kShort = u"01" + kGtin + u"21ABC";  // no crypto tail

class Marking : public FfdReceipt {
 protected:
  // Environment variables outlive a test within the process. Clearing them here also covers a test
  // that stopped at a failed assertion before its own unsetenv.
  void TearDown() override {
    for (const char* v : {"VELMOR_EMU_MARKING_SERVER", "VELMOR_EMU_MARKING_REASON", "VELMOR_EMU_MARKING_NEGATIVE"})
      ::unsetenv(v);
    FfdReceipt::TearDown();
  }
  // TLVDataHex carries the tags into a check and the server's answer out of it, so it is written
  // each time; otherwise the last answer would go in as input.
  int Check(const std::u16string& code, int status = 1, const std::u16string& tlvHex = u"") {
    d->set_ItemStatus(status);
    d->set_TLVDataHex(tlvHex);
    d->set_MCCheckWithOSU(false);
    d->set_BarCode(code);
    return d->FNCheckItemBarcode();
  }
  // Does not reset MarkingType. A caller that reads the kind afterwards should clear it first.
  int Send(const std::u16string& code, bool osu = false) {
    d->set_MCOSUSign(osu);
    d->set_BarCode(code);
    return d->FNSendItemBarcode();
  }
  // An open receipt with one item whose code was checked and accepted.
  void SellChecked(const std::u16string& code) {
    // A failed ASSERT leaves only this helper, not the test, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(Check(code), 0) << Narrow(d->ResultCodeDescription());
    ASSERT_EQ(d->FNAcceptMakringCode(), 0);
    ASSERT_EQ(Open(), 0);
    ASSERT_EQ(Item(1000), 0);
    ASSERT_EQ(Send(code), 0) << Narrow(d->ResultCodeDescription());
  }
  void Close() {
    // Pays for exactly one item of 1000, so it fits receipts with that single item.
    Pay(1000);
    ASSERT_EQ(d->FNCloseCheckEx(), 0) << Narrow(d->ResultCodeDescription());
  }
  // The value has to be in the property that belongs to the type before the call; for type 8 it is
  // the composite already begun.
  std::u16string TagHex(int number, int type) {
    d->set_TagNumber(number);
    d->set_TagType(type);
    EXPECT_EQ(d->GetTagAsTLV(), 0) << number << " " << Narrow(d->ResultCodeDescription());
    return d->TLVDataHex();
  }
  // The notification from FNBeginReadNotifications on, block by block.
  std::string ReadWhole(int& number) {
    std::string bytes;
    // The bound ends the loop even if the announced size is never reached.
    for (int i = 0; i < 1000; ++i) {
      const int rc = d->FNReadNotificationBlock();
      EXPECT_EQ(rc, 0);
      if (rc != 0) break;
      // Compared before the block is appended, when the bytes gathered so far equal the offset at
      // which it starts.
      EXPECT_EQ(d->DataOffset(), static_cast<int>(bytes.size()));
      // DataBlock is text with one character per byte, and the conversion gives the raw bytes
      // back.
      const std::string block = velmor::Cp1251::FromUnicode(d->DataBlock());
      EXPECT_LE(block.size(), 32u);
      bytes += block;
      number = d->NotificationNumber();
      // Stops without a further read, because that read would already begin the next notification.
      if (bytes.size() >= static_cast<size_t>(d->NotificationSize())) break;
    }
    return bytes;
  }
  int MessageCount() {
    EXPECT_EQ(d->FNGetMarkingCodeWorkStatus(), 0);
    return d->MessageCount();
  }
};

TEST_F(Marking, TagsAsTlvTextJoinOneAfterAnother) {
  d->set_TagValueInt(0);
  EXPECT_EQ(TagHex(2108, 0), u"3C08010000");
  d->set_TagValueFVLND(1);
  EXPECT_EQ(TagHex(1023, 11), u"FF0302000001");
  d->set_TagNumber(1291);
  ASSERT_EQ(d->FNBeginSTLVTag(), 0);
  d->set_TagNumber(1293);
  // Set once for both children, since the type stays on d while the second one changes only number
  // and value.
  d->set_TagType(3);
  d->set_TagValueVLN(u"1");
  ASSERT_EQ(d->FNAddTag(), 0);
  d->set_TagNumber(1294);
  d->set_TagValueVLN(u"2");
  ASSERT_EQ(d->FNAddTag(), 0);
  // The length 0A00 is 10, for two children of five bytes each.
  EXPECT_EQ(TagHex(1291, 8), u"0B050A000D050100010E05010002");
  // The composite stays open: asked again, and given one more child.
  EXPECT_EQ(TagHex(1291, 8), u"0B050A000D050100010E05010002");
  d->set_TagNumber(1292);
  d->set_TagType(99);
  EXPECT_EQ(d->GetTagAsTLV(), 9);
}

TEST_F(Marking, ACheckClassifiesTheCodeAndAnswersForTheServer) {
  struct TCase {
    const char* name;
    std::u16string code;
    int type2, local, localError, serverStatus;
  };
  // An EAN-13 carries no marking, so it gets type 255 and a local result of -1, meaning not
  // checked.
  const TCase Cases[] = {
      {"tail of 88", kCode88, 2, 3, 0, 15},
      {"tail of 44", kCode44, 4, 3, 0, 15},
      {"AI 93 of 4", kSymmetric, 5, 0, 1, 15},
      {"no crypto tail", kShort, 1, 0, 1, 15},
      {"a tail of another length", WithTail(10), 0, 0, 3, 13},
      {"a letter where an AI is expected", u"A1" + kGtin + u"21x", 0, 0, 3, 13},
      {"EAN-13", u"4600000000000", 255, -1, 0, 15},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.name);
    // Even a malformed code returns 0. The verdict is in the properties, not in the return code.
    ASSERT_EQ(Check(C.code), 0) << Narrow(d->ResultCodeDescription());
    EXPECT_EQ(d->MarkingType2(), C.type2);
    EXPECT_EQ(d->CheckItemLocalResult(), C.local);
    EXPECT_EQ(d->CheckItemLocalError(), C.localError);
    EXPECT_EQ(d->KMServerErrorCode(), 0);
    EXPECT_EQ(d->KMServerCheckingStatus(), C.serverStatus);
    // The answer's tags: 2106 holds the status.
    const std::string answer = Narrow(d->TLVDataHex());
    char status[16];
    // 3A08 is 2106 with the low byte first and 0100 is its length, so a status of 15 is sought as
    // 3A0801000F.
    std::snprintf(status, sizeof status, "3A080100%02X", C.serverStatus);
    EXPECT_NE(answer.find(status), std::string::npos) << answer;
    ASSERT_EQ(d->FNGetMarkingCodeWorkStatus(), 0);
    EXPECT_EQ(d->MCCheckStatus(), 4);
    // Ends the wait before the next case. Its success also shows that a code was waiting.
    ASSERT_EQ(d->FNDeclineMarkingCode(), 0);
  }
  // The code in hexadecimal, written after BarCode, is the one checked.
  d->set_ItemStatus(1);
  d->set_TLVDataHex(u"");
  d->set_BarCode(u"4600000000000");
  d->set_BarcodeHex(velmor::Cp1251::ToUnicode(velmor::BinUtils::StrToHex(velmor::Cp1251::FromUnicode(kCode44))));
  ASSERT_EQ(d->FNCheckItemBarcode(), 0);
  // Type 4 belongs to the code with a tail of 44; the EAN-13 in BarCode would have given 255.
  EXPECT_EQ(d->MarkingType2(), 4);
  d->set_BarcodeHex(u"30 3X");
  EXPECT_EQ(d->FNCheckItemBarcode(), 9);
}

TEST_F(Marking, ACheckRefusesWhatItCannotCheck) {
  struct TCase {
    const char* name;
    int status;
    std::u16string tlv;
    std::u16string code;
    int result;
  };
  // Tag 2108 with the value 0 and tag 1023 with a quantity of 1, in the form GetTagAsTLV produces.
  const std::u16string measure = u"3C08010000", quantity = u"FF0302000001";
  // Statuses 2 and 4 need both the measure and the quantity, or the answer is 0xAA; status 1 needs
  // neither. The cut text announces one byte of value and ends before it.
  const TCase Cases[] = {
      {"no planned status", 0, u"", kCode44, 9},
      {"status 7", 7, u"", kCode44, 9},
      {"measured goods without their tags", 2, u"", kCode44, 0xAA},
      {"measured goods without the quantity", 4, measure, kCode44, 0xAA},
      {"measured goods with both", 2, measure + quantity, kCode44, 0},
      {"TLV text that is not hexadecimal", 1, u"3C0X", kCode44, 9},
      {"TLV cut inside a tag", 2, u"3C080100", kCode44, 9},
      {"no code", 1, u"", u"", 9},
      {"a code too long", 1, u"", std::u16string(256, u'1'), 9},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.name);
    EXPECT_EQ(Check(C.code, C.status, C.tlv), C.result) << Narrow(d->ResultCodeDescription());
  }
  // Only the good one waits; declining ends its wait.
  EXPECT_EQ(d->FNDeclineMarkingCode(), 0);
  EXPECT_EQ(d->FNDeclineMarkingCode(), 0xA1);
}

TEST_F(Marking, TheServerSwitchesGiveOfflineAndErrorAnswers) {
  ::setenv("VELMOR_EMU_MARKING_SERVER", "offline", 1);
  ASSERT_EQ(Check(kCode44), 0);
  EXPECT_EQ(d->KMServerErrorCode(), 255);
  // The local result 3 with bit 16 added for the missing server, 19 in all.
  EXPECT_EQ(d->KMServerCheckingStatus(), 3 | 16);
  EXPECT_EQ(d->TLVDataHex(), u"");
  ASSERT_EQ(d->FNGetMarkingCodeWorkStatus(), 0);
  EXPECT_EQ(d->MCCheckStatus(), 2);
  ASSERT_EQ(d->FNAcceptMakringCode(), 0);
  EXPECT_EQ(d->KMServerCheckingStatus(), 19);

  ::setenv("VELMOR_EMU_MARKING_NEGATIVE", "1", 1);
  ASSERT_EQ(Check(kCode44), 0);
  EXPECT_EQ(d->CheckItemLocalResult(), 1);
  // The switch lowers the local result to 1, and with bit 16 the status becomes 17.
  EXPECT_EQ(d->KMServerCheckingStatus(), 1 | 16);
  ::unsetenv("VELMOR_EMU_MARKING_NEGATIVE");
  ::unsetenv("VELMOR_EMU_MARKING_SERVER");

  // The file's switches: the server answers with an error and its reason.
  std::ofstream(Dir() / "switches.json") << R"({"markingServer": "error", "markingErrorReason": 7})";
  // The previous check was neither accepted nor declined; a new check is taken all the same.
  ASSERT_EQ(Check(kCode44), 0);
  EXPECT_EQ(d->KMServerErrorCode(), 32);
  EXPECT_EQ(d->KMServerCheckingStatus(), 7);
  std::ofstream(Dir() / "switches.json") << R"({"markingServer": "online"})";
  // The rewritten file works from the next check on, with the same driver object.
  ASSERT_EQ(Check(kCode44), 0);
  EXPECT_EQ(d->KMServerErrorCode(), 0);
  EXPECT_EQ(d->KMServerCheckingStatus(), 15);
}

TEST_F(Marking, AMarkedCodeGoesToAnItemOnlyOnceAccepted) {
  EXPECT_EQ(d->FNAcceptMakringCode(), 0xA1) << "nothing checked";
  ASSERT_EQ(Check(kCode44), 0);
  ASSERT_EQ(d->FNAcceptMakringCode(), 0);
  EXPECT_EQ(d->KMServerCheckingStatus(), 15);
  EXPECT_EQ(d->FNAcceptMakringCode(), 0xA1) << "the wait has ended";
  ASSERT_EQ(d->FNGetMarkingCodeWorkStatus(), 0);
  EXPECT_EQ(d->MCCheckStatus(), 1);
  EXPECT_EQ(d->MCCheckResultSavedCount(), 1);

  // This failed send does not use up the saved result, as the same code is taken further down.
  EXPECT_EQ(Send(kCode44), 2) << "no receipt open";
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Item(1000), 0);
  struct TCase {
    const char* name;
    std::u16string code;
    bool osu;
    int result, kind, kindEx;
  };
  // The order matters: the accepted code passes once and is refused at once afterwards, its result
  // being used up. The OSU sign lets a marked code through without a check.
  const TCase Cases[] = {
      {"a marked code never checked", kCode88, false, 0xAC, 0, 0},
      {"the same under the OSU sign", kCode88, true, 0, 17485, 0},
      {"the accepted code", kCode44, false, 0, 17485, 3},
      {"accepted once, sent once", kCode44, false, 0xAC, 0, 0},
      {"AI 93", kSymmetric, false, 0xAC, 0, 0},
      {"a GS1 code without a tail", kShort, false, 0, 17485, 255},
      {"EAN-13", u"4600000000000", false, 0, 17677, 0},
      {"EAN-13 under the OSU sign", u"4600000000000", true, 0, 20237, 0},
      {"EAN-8 under the OSU sign", u"46000000", true, 0, 20232, 0},
      {"ITF-14 under the OSU sign", kGtin, true, 0, 20238, 0},
      {"ITF-14", kGtin, false, 0, 18702, 0},
      {"a fur code", u"12-345678-901234567a", false, 0, 21062, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.name);
    // Cleared so that the kind read below was set by this send and not left by the previous case.
    d->set_MarkingType(0);
    ASSERT_EQ(Send(C.code, C.osu), C.result) << Narrow(d->ResultCodeDescription());
    if (C.result != 0) continue;
    EXPECT_EQ(d->MarkingType(), C.kind);
    if (C.kind == 17485) {
      EXPECT_EQ(d->MarkingTypeEx(), C.kindEx);
    }
    EXPECT_EQ(d->CheckItemLocalResult(), -1);
  }
  ASSERT_EQ(d->FNGetMarkingCodeWorkStatus(), 0);
  // Several codes were sent, but only the one with a saved check result counts here.
  EXPECT_EQ(d->MCRealizationCount(), 1);
  EXPECT_EQ(d->MCNotificationStatus(), 1);
  Close();
  // The item: 1163 with the code as GS1.M (1305), its kind 2100 and result 2106.
  const auto tags = ReadBack(*d, d->DocumentNumber());
  const std::string code = velmor::BinUtils::StrToHex(velmor::Cp1251::FromUnicode(kCode44));
  // 1163 is 0x52 = 82 bytes long: four for the header of 1305 and the 78 characters of the code,
  // 0x4E.
  EXPECT_TRUE(Holds(tags, "8B 04 52 00 19 05 4E 00 " + code)) << code;
  EXPECT_TRUE(Holds(tags, "34 08 01 00 04 36 08 01 00 00 3A 08 01 00 0F"));
  EXPECT_TRUE(Holds(tags, "8B 04 11 00 16 05 0D 00 34 36 30 30")) << "EAN-13 as 1302";
  ASSERT_EQ(d->FNGetMarkingCodeWorkStatus(), 0);
  EXPECT_EQ(d->MCRealizationCount(), 0);
  EXPECT_EQ(d->MCNotificationStatus(), 0);
  // The close turned the counts of the open receipt into a single notification.
  EXPECT_EQ(d->MessageCount(), 1);
  EXPECT_EQ(d->MCCheckResultSavedCount(), 0);
  // Results saved and not used yet are cleared.
  ASSERT_EQ(Check(kCode88), 0);
  ASSERT_EQ(d->FNAcceptMakringCode(), 0);
  ASSERT_EQ(d->FNMarkingClearBuffer(), 0);
  ASSERT_EQ(d->FNGetMarkingCodeWorkStatus(), 0);
  EXPECT_EQ(d->MCCheckResultSavedCount(), 0);
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Item(1000), 0);
  // The code was checked and accepted, but its result went with the cleared buffer.
  EXPECT_EQ(Send(kCode88), 0xAC);
}

TEST_F(Marking, AReceiptWithMarkedItemsLeavesANotificationReadAndConfirmed) {
  EXPECT_EQ(d->FNReadNotificationBlock(), 8) << "nothing to read";
  ASSERT_NO_FATAL_FAILURE(SellChecked(kCode44));
  Close();
  // Kept because the second sale moves DocumentNumber on; the number is looked for in the first
  // notification.
  const int firstReceipt = d->DocumentNumber();
  ASSERT_NO_FATAL_FAILURE(SellChecked(kCode88));
  Close();
  // A cancelled receipt and a receipt without marked codes add none.
  ASSERT_NO_FATAL_FAILURE(SellChecked(kCode88));
  ASSERT_EQ(d->CancelCheck(), 0);
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Item(1000), 0);
  Close();
  EXPECT_EQ(MessageCount(), 2);

  // The queue survives a new world read from the state folder.
  d.reset();
  d = Com1();
  ASSERT_EQ(d->FNGetKMServerExchangeStatus(), 0);
  EXPECT_EQ(d->MessageState(), 0);
  EXPECT_EQ(d->MessageCount(), 2);
  EXPECT_EQ(d->MessageNumber(), 1);
  // Date and time add up to one day number, so this only shows that they are filled. With an empty
  // queue the sum is 0.
  EXPECT_GT(d->Date() + d->Time(), 40000.0);
  EXPECT_EQ(d->FreeMemorySize(), 0);
  ASSERT_EQ(d->FNBeginReadNotifications(), 0);
  EXPECT_EQ(d->NotificationCount(), 2);
  EXPECT_EQ(d->NotificationNumber(), 1);
  const int size = d->NotificationSize();
  ASSERT_EQ(d->FNGetDocumentSize(), 0);
  EXPECT_EQ(d->NotificationSize(), size);

  int number = 0;
  const std::string first = ReadWhole(number);
  EXPECT_EQ(number, 1);
  ASSERT_EQ(first.size(), static_cast<size_t>(size));
  ASSERT_GT(first.size(), 64u) << "read in several blocks";
  // The number 1, low byte first. The length is passed because a zero byte would end the text.
  EXPECT_EQ(first.substr(0, 2), std::string("\x01\x00", 2));
  const uint16_t crc = velmor::NotificationCRC(first);
  // The check value sits in the third and fourth bytes, low byte first. The casts keep bytes above
  // 0x7F from turning negative.
  EXPECT_EQ(static_cast<uint8_t>(first[2]) | static_cast<uint8_t>(first[3]) << 8, crc);
  // The storage's serial, the receipt's number and the code.
  ASSERT_EQ(d->FNGetSerial(), 0);
  EXPECT_NE(first.find(velmor::Cp1251::FromUnicode(d->SerialNumber())), std::string::npos);
  // Tag 1040 with a length of 4, followed by the low byte of the document number. The higher bytes
  // are not compared.
  EXPECT_NE(first.find(std::string("\x10\x04\x04\x00", 4) + static_cast<char>(firstReceipt)), std::string::npos);
  // D0 07 is tag 2000, then come the two length bytes, 78 and 0, and the code itself.
  EXPECT_NE(first.find(std::string("\xD0\x07", 2) + static_cast<char>(kCode44.size()) + '\0' +
                       velmor::Cp1251::FromUnicode(kCode44)),
            std::string::npos);
  ASSERT_EQ(d->FNGetKMServerExchangeStatus(), 0);
  EXPECT_EQ(d->MessageState(), 2) << "read whole, waiting for its confirmation";

  // The second in part: being read.
  ASSERT_EQ(d->FNReadNotificationBlock(), 0);
  EXPECT_EQ(d->NotificationNumber(), 2);
  EXPECT_EQ(d->DataOffset(), 0);
  ASSERT_EQ(d->FNGetKMServerExchangeStatus(), 0);
  EXPECT_EQ(d->MessageState(), 1);
  ASSERT_EQ(d->FNBeginReadNotifications(), 0);
  ASSERT_EQ(d->FNReadNotificationBlock(), 0);
  ASSERT_EQ(d->FNReadNotificationBlock(), 0);
  ASSERT_EQ(d->NotificationNumber(), 1) << "the pointer went back to the first unconfirmed";
  // Goes back to offset 0, which ReadWhole relies on when it compares offsets; two blocks have
  // been read already.
  ASSERT_EQ(d->FNBeginReadNotifications(), 0);
  (void)ReadWhole(number);
  const std::string second = ReadWhole(number);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(d->FNReadNotificationBlock(), 8) << "nothing left";
  // The first in part again: confirmed so, it is no longer being read.
  ASSERT_EQ(d->FNBeginReadNotifications(), 0);
  ASSERT_EQ(d->FNReadNotificationBlock(), 0);

  struct TCase {
    const char* name;
    int number;
    int64_t sum;
    int result;
  };
  // Flipping one bit makes the check value wrong for certain. Notifications may be confirmed in
  // any order, but each only once.
  const TCase Cases[] = {
      {"a wrong check value", 1, crc ^ 1, 9},
      {"no such notification", 3, crc, 9},
      {"the second first", 2, velmor::NotificationCRC(second), 0},
      {"the second again", 2, velmor::NotificationCRC(second), 9},
      {"then the first", 1, crc, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.name);
    d->set_NotificationNumber(C.number);
    d->set_CheckSum(static_cast<int32_t>(C.sum));
    EXPECT_EQ(d->FNConfirmNotificationRead(), C.result) << Narrow(d->ResultCodeDescription());
  }
  ASSERT_EQ(d->FNGetKMServerExchangeStatus(), 0);
  EXPECT_EQ(d->MessageState(), 0);
  EXPECT_EQ(d->MessageCount(), 0);
  EXPECT_EQ(d->MessageNumber(), 0);
  EXPECT_EQ(d->Date() + d->Time(), 0.0);
  ASSERT_EQ(d->FNBeginReadNotifications(), 0);
  EXPECT_EQ(d->NotificationCount(), 0);
  EXPECT_EQ(d->FNReadNotificationBlock(), 8);
}

TEST_F(Marking, AReceiptInTheFormats105LeavesNoNotification) {
  d->set_TableNumber(17);
  d->set_RowNumber(1);
  d->set_FieldNumber(17);
  // Written to the table before the sale; the same steps then leave no notification, where the
  // test above got one per sale.
  d->set_ValueOfFieldInteger(2);
  ASSERT_EQ(d->WriteTable(), 0);
  ASSERT_NO_FATAL_FAILURE(SellChecked(kCode44));
  Close();
  EXPECT_EQ(MessageCount(), 0);
}

TEST_F(Marking, ACheckedCodeWaitsAcrossANewWorld) {
  ASSERT_EQ(Check(kCode44), 0);
  d.reset();
  d = Com1();
  // The new driver object has made no check of its own, so the waiting code and its status 15 come
  // from the store.
  ASSERT_EQ(d->FNAcceptMakringCode(), 0);
  EXPECT_EQ(d->KMServerCheckingStatus(), 15);
}

}  // namespace
}  // namespace emutest
