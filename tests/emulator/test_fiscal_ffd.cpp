// Receipts of the fiscal storage's formats: items with their attributes,
// tags of the document and of its items, the close with its change and
// rounding, the non-clearable totals and the document read back as tags.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FfdFixture.h"

namespace emutest {
namespace {

// Builds receipts item by item and reads the stored document back as tags in hexadecimal. A
// receipt is opened, items are added, tags are sent, then Pay and a close store it.
// FNSendTagOperation puts a tag on the current item and FNSendTag on the document, while
// FNBeginSTLVTag and FNAddTag gather a composite that FNSendSTLVTagOperation attaches to the item.
// Properties stay on d between calls, whereas an open receipt and its tags are kept by the storage
// and outlive the driver object.
TEST_F(FfdReceipt, RefusalsCarryACodeWithATextAndChangeNothing) {
  struct Row {
    const char* what;
    std::function<int()> step;
  };
  // Each step prepares its own receipt and returns the code of the last call, the one expected to
  // fail.
  const Row rows[] = {
      {"item with no open receipt", [this] { return Item(10000); }},
      {"item tag with no item",
       [this] {
         EXPECT_EQ(Open(), 0);
         d->set_TagNumber(1222);
         d->set_TagType(0);
         d->set_TagValueInt(1);
         return d->FNSendTagOperation();
       }},
      {"child with no composite",
       [this] {
         EXPECT_EQ(Open(), 0);
         EXPECT_EQ(Item(10000), 0);
         // The item is there but no FNBeginSTLVTag came before, so the child has no parent to
         // join.
         d->set_TagNumber(1171);
         d->set_TagType(7);
         d->set_TagValueStr(u"1");
         return d->FNAddTag();
       }},
      {"second receipt", [this] {
         EXPECT_EQ(Open(), 0);
         return Open();
       }},
      {"short payment",
       [this] {
         EXPECT_EQ(Open(), 0);
         EXPECT_EQ(Item(10000), 0);
         // One kopeck less than the item costs.
         Pay(9999);
         return d->FNCloseCheckEx();
       }},
      {"cashless above the amount due",
       [this] {
         EXPECT_EQ(Open(), 0);
         EXPECT_EQ(Item(10000), 0);
         // One kopeck too much. Cash may exceed the amount due and gives change, but a cashless
         // payment may not.
         Pay(0, 10001);
         return d->FNCloseCheckEx();
       }},
      {"tax system not registered",
       [this] {
         EXPECT_EQ(Open(), 0);
         EXPECT_EQ(Item(10000), 0);
         Pay(10000);
         // The payment matches the item exactly, which leaves the tax system as the one reason to
         // refuse.
         d->set_TaxType(2);
         return d->FNCloseCheckEx();
       }},
      {"item sign out of range",
       [this] {
         EXPECT_EQ(Open(), 0);
         d->set_CheckType(1);
         // Just past the range: 33 is accepted by a later test.
         d->set_PaymentItemSign(34);
         return d->FNOperation();
       }},
  };
  ASSERT_EQ(d->OpenSession(), 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Drops the receipt a previous row left open. It also returns 0 when nothing is open, as
    // before the first row.
    EXPECT_EQ(d->SysAdminCancelCheck(), 0);
    ASSERT_EQ(d->FNGetStatus(), 0);
    // Read after FNGetStatus, which refreshes it; the same pair of calls follows the step, so the
    // two numbers compare like with like.
    const int docsBefore = d->DocumentNumber();
    const int64_t before = NonClearable(0);
    const int code = row.step();
    EXPECT_NE(code, 0);
    EXPECT_FALSE(d->ResultCodeDescription().empty());
    ASSERT_EQ(d->FNGetStatus(), 0);
    EXPECT_EQ(d->DocumentNumber(), docsBefore);
    EXPECT_EQ(NonClearable(0), before);
  }
  // A refused close leaves the receipt open with its item.
  ASSERT_EQ(d->GetECRStatus(), 0);
  // Cancelling happens only at the start of a row, so the receipt opened by the last row is still
  // there.
  EXPECT_EQ(d->ECRMode(), 8);
}

TEST_F(FfdReceipt, ChangeIsWhatWasPaidOverTheAmountDueAfterRounding) {
  struct Row {
    int64_t price, cash, rounding, change;
  };
  // Change is cash less the rounded amount. For a price of 10037 and a rounding of 37, 10000 is
  // due: cash of 10000 gives no change and 10100 gives 100.
  for (const Row& row : {Row{10000, 15000, 0, 5000}, Row{10037, 10000, 37, 0}, Row{10037, 10100, 37, 100}}) {
    SCOPED_TRACE(row.price);
    ASSERT_EQ(Open(), 0);
    ASSERT_EQ(Item(row.price), 0);
    Pay(row.cash, 0, row.rounding);
    ASSERT_EQ(d->FNCloseCheckEx(), 0) << Narrow(d->ResultCodeDescription());
    EXPECT_EQ(Kop(d->Change()), row.change);
    EXPECT_GT(d->DocumentNumber(), 0);
  }
  // Rounding takes kopecks only.
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Item(10000), 0);
  // The sum of 100 is a whole rouble and is refused, while 37 above was taken.
  Pay(10000, 0, 100);
  EXPECT_EQ(d->FNCloseCheckEx(), 0x33);
}

TEST_F(FfdReceipt, ItemsKeepTheirTagsAndCompositesNestedAsSent) {
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Item(10000), 0);
  SendByte(&velmor::TVelmor::FNSendTagOperation, 1222, 68);
  // The composite goes whatever TagNumber holds once its children are in.
  d->set_TagNumber(1224);
  ASSERT_EQ(d->FNBeginSTLVTag(), 0);
  SendStr(&velmor::TVelmor::FNAddTag, 1171, u"1");
  // The child has overwritten TagNumber. The composite took its number 1224 at the begin, so the
  // send below still writes 1224.
  EXPECT_EQ(d->TagNumber(), 1171);
  ASSERT_EQ(d->FNSendSTLVTagOperation(), 0);
  // A second item with an empty composite; a begin replaces an unsent one.
  ASSERT_EQ(Item(5000, 2), 0);
  // This composite of 1223 is never sent. The next begin discards it together with its child 1073.
  d->set_TagNumber(1223);
  ASSERT_EQ(d->FNBeginSTLVTag(), 0);
  SendStr(&velmor::TVelmor::FNAddTag, 1073, u"9");
  d->set_TagNumber(1224);
  ASSERT_EQ(d->FNBeginSTLVTag(), 0);
  ASSERT_EQ(d->FNSendSTLVTagOperation(), 0);
  EXPECT_NE(d->FNSendSTLVTagOperation(), 0) << "the composite went with the first send";
  // A document tag, in CP866.
  SendStr(&velmor::TVelmor::FNSendTag, 1192, u"Ая");
  // The amount due is 10000 for the first item plus 2 times 5000 for the second.
  Pay(20000);
  ASSERT_EQ(d->FNCloseCheckEx(), 0) << Narrow(d->ResultCodeDescription());
  const int number = d->DocumentNumber();

  int type = 0;
  const std::vector<std::string> tags = ReadBack(*d, number, &type);
  EXPECT_EQ(type, 3);
  ASSERT_FALSE(tags.empty());
  EXPECT_EQ(tags[0], "1E 04 01 00 01") << "operation type income first";
  // FC 03 is 0x03FC = 1020, the length is 2, and 20 4E is 0x4E20 = 20000 kopecks.
  EXPECT_EQ(tags[1], "FC 03 02 00 20 4E") << "total 200.00";
  EXPECT_TRUE(Holds(tags, "C6 04 01 00 44")) << "1222 = 68 in the first item";
  // The length of 5 covers the whole child: four bytes for its number and length, and one for the
  // character "1".
  EXPECT_TRUE(Holds(tags, "C8 04 05 00 93 04 01 00 31")) << "1224 holding 1171 \"1\"";
  EXPECT_TRUE(Holds(tags, "C8 04 00 00")) << "the empty composite";
  // C7 04 is 1223. Searching for the number alone catches the tag whatever its value.
  EXPECT_FALSE(Holds(tags, "C7 04")) << "the replaced composite is gone";
  EXPECT_TRUE(Holds(tags, "A8 04 02 00 80 EF")) << "1192 in CP866";
  // The first value byte is the number of decimals, 0 here, and the second is the quantity.
  EXPECT_TRUE(Holds(tags, "FF 03 02 00 00 02")) << "quantity 2";
  EXPECT_TRUE(Holds(tags, "07 04 02 00 20 4E")) << "cash 200.00";
  EXPECT_EQ(tags.back(), "A8 04 02 00 80 EF") << "the document's own tags come last";
  int items = 0;
  // Items are the tags beginning with 23 04, that is 1059. rfind from position 0 counts only texts
  // that start with it, not nested matches.
  for (const auto& t : tags) items += t.rfind("23 04", 0) == 0 ? 1 : 0;
  EXPECT_EQ(items, 2);
  EXPECT_EQ(d->FNReadFiscalDocumentTLV(), 8) << "nothing after the last";
}

TEST_F(FfdReceipt, CancelDropsTheItemsTagsAndTheDocumentsTree) {
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Item(10000), 0);
  SendByte(&velmor::TVelmor::FNSendTagOperation, 1222, 4);
  SendStr(&velmor::TVelmor::FNSendTag, 1192, u"x");
  ASSERT_EQ(d->SysAdminCancelCheck(), 0);
  ASSERT_EQ(d->FNGetDocumentSize(), 0);
  EXPECT_EQ(d->DocumentSize(), 0);
  // A second receipt on the same driver is closed to show that nothing of the cancelled one slips
  // into the next document.
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Item(10000), 0);
  Pay(10000);
  ASSERT_EQ(d->FNCloseCheckEx(), 0);
  const auto tags = ReadBack(*d, d->DocumentNumber());
  EXPECT_FALSE(Holds(tags, "C6 04"));
  EXPECT_FALSE(Holds(tags, "A8 04"));
}

TEST_F(FfdReceipt, NonClearableTotalsCountEveryCloseByOperationAndPaymentKind) {
  ASSERT_EQ(Open(0), 0);
  ASSERT_EQ(Item(10000), 0);
  Pay(15000);  // 50.00 of change: the cash counts net of it
  ASSERT_EQ(d->FNCloseCheckEx(), 0);
  // The opening code 2 and the storage's operation 2 both mean a return of income, so the sum
  // lands at index 1.
  ASSERT_EQ(Open(2), 0);
  ASSERT_EQ(Item(3000, 1, 2), 0);
  Pay(0, 3000);
  ASSERT_EQ(d->FNCloseCheckEx(), 0) << Narrow(d->ResultCodeDescription());
  EXPECT_EQ(NonClearable(0), 10000);
  EXPECT_EQ(NonClearable(1), 3000);
  EXPECT_EQ(NonClearable(2), 0);

  // Here CheckType chooses the kind of total, 1 for cash and 2 for cashless, and Summ1 to Summ4
  // answer by operation.
  d->set_CheckType(1);
  ASSERT_EQ(d->FNGetNonClearableSummEx(), 0);
  EXPECT_EQ(Kop(d->Summ1()), 10000);
  EXPECT_EQ(Kop(d->Summ2()), 0);
  d->set_CheckType(2);
  ASSERT_EQ(d->FNGetNonClearableSummEx(), 0);
  EXPECT_EQ(Kop(d->Summ1()), 0);
  EXPECT_EQ(Kop(d->Summ2()), 3000);
  EXPECT_EQ(d->CheckType(), 2) << "CheckType keeps the value written";
  // 5 chooses the corrections, of which there are none here; 6 below is past the last kind and is
  // refused.
  d->set_CheckType(5);
  ASSERT_EQ(d->FNGetNonClearableSummEx(), 0);
  EXPECT_EQ(Kop(d->Summ1()), 0);
  d->set_CheckType(6);
  EXPECT_NE(d->FNGetNonClearableSummEx(), 0);
  EXPECT_FALSE(d->ResultCodeDescription().empty());

  // A classic close adds to them too, and a closed shift clears nothing.
  d->set_CheckType(0);
  d->set_Price(Rub(2500));
  d->set_Quantity(1);
  d->set_Department(1);
  d->set_Tax1(0);
  ASSERT_EQ(d->Sale(), 0);
  Pay(2500);
  d->set_DiscountOnCheck(0);
  ASSERT_EQ(d->CloseCheckEx(), 0) << Narrow(d->ResultCodeDescription());
  ASSERT_EQ(d->PrintReportWithCleaning(), 0);
  // The 10000 from before plus this sale of 2500, still counted after the shift was closed by the
  // report.
  EXPECT_EQ(NonClearable(0), 12500);
  d->set_CheckType(1);
  ASSERT_EQ(d->FNGetNonClearableSummEx(), 0);
  EXPECT_EQ(Kop(d->Summ1()), 12500);
}

TEST_F(FfdReceipt, FractionalQuantityGivenSumAndAttributesGoIntoTheItem) {
  ASSERT_EQ(Open(), 0);
  // For FNOperation 1 is income in the storage's coding, not the opening code 1, which means a
  // buy.
  d->set_CheckType(1);
  d->set_Price(Rub(9000));
  d->set_StringForPrinting(u"Вода");
  // The driver's tax code 3 is stored as 5 in tag 1199, as the read-back below shows.
  d->set_Tax1(3);
  d->set_Department(16);
  d->set_PaymentTypeSign(1);
  d->set_PaymentItemSign(33);
  d->set_MeasureUnit(41);
  d->set_ProductAssignedStatus(4);
  // The fraction is given as two texts and ends up inside the composite 1291.
  d->set_DivisionalQuantity(true);
  d->set_Numerator(u"1");
  d->set_Denominator(u"3");
  d->set_Summ1Enabled(true);
  d->set_Summ1(Rub(3000));
  d->set_TaxValueEnabled(false);
  ASSERT_EQ(d->FNOperation(), 0) << Narrow(d->ResultCodeDescription());
  ASSERT_EQ(d->CheckSubTotal(), 0);
  EXPECT_EQ(Kop(d->Summ1()), 3000) << "the sum given, not price times a third";
  Pay(3000);
  ASSERT_EQ(d->FNCloseCheckEx(), 0) << Narrow(d->ResultCodeDescription());
  const auto tags = ReadBack(*d, d->DocumentNumber());
  // 1291 is 0A 00 = 10 bytes long, two children of five bytes each. 33 and 41 appear as 21 and 29
  // because the text is hexadecimal.
  for (const char* part : {"0B 05 0A 00 0D 05 01 00 01 0E 05 01 00 03",  // 1291: 1293 = 1, 1294 = 3
                           "13 04 02 00 B8 0B",                          // 1043: 30.00
                           "AF 04 01 00 05",                             // 1199: 0% is the storage's 5
                           "BE 04 01 00 01",                             // 1214
                           "BC 04 01 00 21",                             // 1212: 33
                           "3C 08 01 00 29"})                            // 2108: 41
    EXPECT_TRUE(Holds(tags, part)) << part;
  // Numerator and denominator must be positive whole numbers.
  ASSERT_EQ(Open(), 0);
  // The item properties written above still stand on d, so changing the denominator is enough to
  // bring the refusal.
  d->set_Denominator(u"0");
  EXPECT_EQ(d->FNOperation(), 0x33);
}

TEST_F(FfdReceipt, TheStoredDocumentSurvivesANewWorldAndTheOldStateFile) {
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Item(10000), 0);
  SendByte(&velmor::TVelmor::FNSendTagOperation, 1222, 68);
  Pay(10000);
  ASSERT_EQ(d->FNCloseCheckEx(), 0);
  const int number = d->DocumentNumber();
  const auto before = ReadBack(*d, number);
  ASSERT_TRUE(Holds(before, "C6 04 01 00 44"));
  // A receipt left open keeps its item's tags and the composite begun.
  ASSERT_EQ(Open(), 0);
  // This receipt is abandoned with an item, a tag and an unsent composite, which the storage must
  // carry over to the next driver.
  ASSERT_EQ(Item(5000), 0);
  SendByte(&velmor::TVelmor::FNSendTagOperation, 1222, 2);
  d->set_TagNumber(1224);
  ASSERT_EQ(d->FNBeginSTLVTag(), 0);
  d.reset();

  auto again = Com1();
  EXPECT_EQ(ReadBack(*again, number), before);
  // The driver goes before the state file is touched, because the import takes place when the next
  // world starts.
  again.reset();
  // The callback changes nothing, so a difference seen afterwards would come from the import
  // itself.
  EditState([](nlohmann::json&) {});  // the next world imports the state file
  d = Com1();
  EXPECT_EQ(ReadBack(*d, number), before);
  // This driver object never called FNBeginSTLVTag; the composite comes from the stored state.
  ASSERT_EQ(d->FNSendSTLVTagOperation(), 0) << "the composite begun is still there";
  Pay(5000);
  ASSERT_EQ(d->FNCloseCheckEx(), 0) << Narrow(d->ResultCodeDescription());
  const auto open = ReadBack(*d, d->DocumentNumber());
  // One search text for both tags also proves that they are neighbours and in the order sent.
  EXPECT_TRUE(Holds(open, "C6 04 01 00 02 C8 04 00 00"));
}

TEST_F(FfdReceipt, OtherDocumentsReadBackWhatTheStorageKeepsOfThem) {
  int type = 0;
  // Document 1 exists before the test makes any, and opening the shift adds document 2.
  const auto registration = ReadBack(*d, 1, &type);
  EXPECT_EQ(type, 1);
  ASSERT_FALSE(registration.empty());
  // Eleven characters are four bytes in hexadecimal, the tag number and its length; the value is
  // not compared.
  EXPECT_EQ(registration[0].substr(0, 11), "FA 03 0A 00") << "1018, the INN";
  ASSERT_EQ(d->OpenSession(), 0);
  const auto session = ReadBack(*d, 2, &type);
  EXPECT_EQ(type, 2);
  // A document without tags still reads successfully with a length of 0, unlike the missing
  // document 99, which gives 8.
  EXPECT_TRUE(session.empty());
  EXPECT_EQ(d->DataLength(), 0);
  d->set_DocumentNumber(99);
  EXPECT_EQ(d->FNRequestFiscalDocumentTLV(), 8);
}

TEST_F(FfdReceipt, ProductCodesGoToTheCurrentItemAsTag1162) {
  // An empty value means that the code must be refused and no tag 1162 stored.
  struct TCase {
    const char* name;
    int kind;
    std::function<void(velmor::TVelmor&)> set;
    int result;
    std::string value;  // tag 1162 as hexadecimal text, when sent
  };
  // A value starts with the kind, high byte first: 17677 is 45 0D and 17485 is 44 4D. A numeric
  // code follows as six bytes, high byte first, so 4600000000000 is 04 2F 05 5D B0 00. The kind
  // counts towards the limit: 31 letters and its two bytes make 33.
  const TCase Cases[] = {
      {"EAN-13 as a 6-byte number", 17677, [](velmor::TVelmor& v) { v.set_BarCode(u"4600000000000"); }, 0,
       "8A 04 08 00 45 0D 04 2F 05 5D B0 00"},
      {"EAN-13 in hexadecimal after BarCode", 17677,
       [](velmor::TVelmor& v) {
         // Overridden by the next line, since the later of the two properties written wins. The
         // hexadecimal text spells the digits 4600000000000.
         v.set_BarCode(u"1");
         v.set_BarcodeHex(u"34 36 30 30 30 30 30 30 30 30 30 30 30");
       },
       0, "8A 04 08 00 45 0D 04 2F 05 5D B0 00"},
      {"GS1: the GTIN as a number, then the serial", 17485,
       [](velmor::TVelmor& v) {
         v.set_GTIN(u"02900000475830");
         v.set_SerialNumber(u"AB");
       },
       0, "8A 04 0A 00 44 4D 02 A3 35 7F 8A B6 41 42"},
      {"any other kind as its bytes", 0, [](velmor::TVelmor& v) { v.set_BarCode(u"xyz"); }, 0,
       "8A 04 05 00 00 00 78 79 7A"},
      {"GTIN of 13 digits", 17485,
       [](velmor::TVelmor& v) {
         v.set_GTIN(u"2900000000694");
         v.set_SerialNumber(u"AB");
       },
       9, ""},
      {"EAN-13 with a letter", 17677, [](velmor::TVelmor& v) { v.set_BarCode(u"46000000000x0"); }, 9, ""},
      {"invalid hexadecimal written last", 0,
       [](velmor::TVelmor& v) {
         // The valid code written first is not used as a fallback once the invalid text follows.
         v.set_BarCode(u"xyz");
         v.set_BarcodeHex(u"0A 0X");
       },
       9, ""},
      {"longer than 32 bytes", 0, [](velmor::TVelmor& v) { v.set_BarCode(std::u16string(31, u'a')); }, 9, ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.name);
    ASSERT_EQ(Open(), 0);
    ASSERT_EQ(Item(1000), 0);
    d->set_MarkingType(C.kind);
    C.set(*d);
    EXPECT_EQ(d->FNSendItemCodeData(), C.result) << Narrow(d->ResultCodeDescription());
    // A refused code must not spoil the receipt, so the close has to succeed in refused cases too.
    Pay(1000);
    ASSERT_EQ(d->FNCloseCheckEx(), 0);
    const auto tags = ReadBack(*d, d->DocumentNumber());
    EXPECT_EQ(Holds(tags, "8A 04"), !C.value.empty());
    if (!C.value.empty()) {
      EXPECT_TRUE(Holds(tags, C.value)) << C.value;
    }
  }
  // The code of an open item survives a new world read from the store.
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Item(1000), 0);
  d->set_MarkingType(0);
  // Unprintable bytes show that the store keeps the code byte for byte.
  d->set_BarCode(u"\x01\x7f");
  ASSERT_EQ(d->FNSendItemCodeData(), 0);
  d.reset();
  d = Com1();
  Pay(1000);
  ASSERT_EQ(d->FNCloseCheckEx(), 0);
  EXPECT_TRUE(Holds(ReadBack(*d, d->DocumentNumber()), "8A 04 04 00 00 00 01 7F"));
  // No current item: refused.
  d->set_MarkingType(0);
  // The same code and kind were accepted in the table above, so the refusal is due to the item,
  // which went with the close.
  d->set_BarCode(u"xyz");
  EXPECT_NE(d->FNSendItemCodeData(), 0);
}

TEST_F(FfdReceipt, BarcodeHexMirrorsIntoBarCode) {
  d->set_BarcodeHex(u"61 1D 62");
  // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
  // the escape.
  EXPECT_EQ(d->BarCode(), u"a\x1d" u"b");
  // An invalid text leaves BarCode as it was.
  d->set_BarcodeHex(u"61 XX");
  EXPECT_EQ(d->BarCode(), u"a\x1d" u"b");
  d->set_BarCode(u"c");
  EXPECT_EQ(d->BarCode(), u"c");
}

}  // namespace
}  // namespace emutest
