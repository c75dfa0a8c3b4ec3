// The receipt attributes page against the emulated register: the sender's
// address and the cashless payment data land in the receipt's document
// beside a tag from the single tag page, and a correction receipt opened on
// "Операции ФН" takes its correction data from the attributes page and
// closes as document 31 in the correction totals.
#include "FNDocumentFixture.h"
#include "driver/Types.h"
#include "testprogram/fiscalstorage/fmuFNCheckAttributes.h"
#include "testprogram/fiscalstorage/fmuFNOperation.h"
#include "testprogram/fiscalstorage/fmuFNTag.h"

#include <string>
#include <vector>

namespace velmor::e2e {
namespace {

// Makes receipts with extra data through the pages and checks the documents the storage then
// holds, tag by tag. Data from the tag and attributes pages is sent while a receipt is open, after
// its item and before it is closed. The receipt page's memo then gives the document number,
// DocumentTags fetches that document's tags and type, and the expected bytes are looked for among
// them. The correction test also compares the storage's totals through the driver.
class FNCheckAttributes : public FNDocumentEndToEnd {
 protected:
  void Ok(TfmMain& w) { EXPECT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString(); }
  // The number of the fiscal document the receipt page's memo names.
  static int DocumentNumber(const TfmFNOperation* receipt) {
    // The prefix is 7 characters long, hence mid(7); 0 means that no line named a document.
    for (const QString& line : receipt->memResult->toPlainText().split(u'\n'))
      if (line.startsWith("№ ФД : ")) return line.mid(7).toInt();
    return 0;
  }
};

TEST_F(FNCheckAttributes, TheSenderAndCashlessDataJoinTheReceiptsDocumentEncoded) {
  TfmMain w;
  OpenSession(w);
  auto* receipt = w.findChild<TfmFNOperation*>();
  auto* tags = w.findChild<TfmFNTag*>();
  auto* attributes = w.findChild<TfmFNCheckAttributes*>();
  ASSERT_TRUE(receipt && tags && attributes);
  Click(receipt, "btnOpenCheck");
  receipt->edtPrice->setText("100");
  receipt->edtQuantity->setText("1");
  Click(receipt, "btnFNOperation");
  Ok(w);

  tags->edtTagNumber->setText("1008");
  // findText gives -1 for a text not in the list, which would leave no type selected, so the text
  // must match exactly, closing quotes included.
  tags->cbTagType->setCurrentIndex(tags->cbTagType->findText("7. Тип \"строка\"\""));
  tags->edtTagValueStr->setText("a@b.c");
  Click(tags, "btnFNSendTag");
  Ok(w);
  attributes->edtSenderEmail->setText("test@example.com");
  Click(attributes, "btnSendSenderEmail");
  Ok(w);
  attributes->edtCashlessSumm->setText("12,35");
  attributes->edtCashlessPaymentSign->setText("1");
  attributes->edtCashlessID->setText("X");
  Click(attributes, "btnSendCashlessPaymentInfo");
  Ok(w);

  receipt->edtSumm1->setText("100");
  Click(receipt, "btnFNCloseCheckEx");
  Ok(w);
  int type = 0;
  const auto doc = DocumentTags(DocumentNumber(receipt), type);
  EXPECT_EQ(type, 3);
  // A tag is its number and its length, two bytes each with the low byte first, then the value: F0
  // 03 is 0x03F0 = 1008, and 05 00 announces five bytes.
  EXPECT_TRUE(Holds(doc, "F0 03 05 00 61 40 62 2E 63")) << "1008";
  EXPECT_TRUE(Holds(doc, "5D 04 10 00 " + BinUtils::StrToHex("test@example.com"))) << "1117";
  // The outer length 10 00 is 16, which is 6 + 5 + 5 for the three inner tags. D3 04 appears
  // twice: as tag 1235 and as the value 0x04D3, the 1235 kopecks of 12,35.
  EXPECT_TRUE(Holds(doc, "D3 04 10 00 3A 04 02 00 D3 04 D4 04 01 00 01 D5 04 01 00 58"))
      << "1235 of 1082 = 1235 kopecks, 1236 = 1, 1237 = \"X\"";
  EXPECT_EQ(errors, QStringList());
}

TEST_F(FNCheckAttributes, ACorrectionReceiptOfTheReceiptPageTakesItsCorrectionDataFromTheAttributes) {
  TfmMain w;
  OpenSession(w);
  auto* receipt = w.findChild<TfmFNOperation*>();
  auto* attributes = w.findChild<TfmFNCheckAttributes*>();
  ASSERT_TRUE(receipt && attributes);
  receipt->cbCheckType->setCurrentIndex(receipt->cbCheckType->findText("Приход"));
  Click(receipt, "btnFNOpenCorrectionReceipt");
  Ok(w);
  receipt->edtPrice->setText("10");
  receipt->edtQuantity->setText("1");
  Click(receipt, "btnFNOperation");
  Ok(w);
  attributes->cbCorrectionType->setCurrentIndex(0);
  attributes->dtpDate->setDate(QDate(2015, 7, 9));
  Click(attributes, "btnSendCorrectionData");
  Ok(w);
  receipt->edtSumm1->setText("10");
  Click(receipt, "btnFNCloseCheckEx");
  Ok(w);

  const int number = DocumentNumber(receipt);
  ASSERT_GT(number, 0) << receipt->memResult->toPlainText().toStdString();
  int type = 0;
  const auto doc = DocumentTags(number, type);
  EXPECT_EQ(type, 31);
  EXPECT_TRUE(Holds(doc, "95 04 01 00 00")) << "1173 = 0";
  // 80 B9 9D 55 is 0x559DB980 = 1436400000 seconds since 1970, which is midnight UTC at the start
  // of the date set above.
  EXPECT_TRUE(Holds(doc, "9A 04 04 00 80 B9 9D 55")) << "1178 at midnight";
  for (const auto& t : doc) EXPECT_NE(t.rfind("9B 04", 0), 0u) << "no 1179 for a correction of one's own";
  const auto d = Driver();
  d->set_CheckType(5);
  ASSERT_EQ(d->FNGetNonClearableSummEx(), 0);
  // Summ1 is read between the two calls because the second one replaces it: 10 in the correction
  // totals, 0 among ordinary receipts.
  EXPECT_EQ(d->Summ1(), Currency::FromUnits(10)) << "the correction total of income";
  ASSERT_EQ(d->FNGetNonClearableSumm(), 0);
  EXPECT_EQ(d->Summ1(), Currency::FromUnits(0)) << "not a receipt of income";
  EXPECT_NE(Tape().find("КАССОВЫЙ ЧЕК КОРРЕКЦИИ"), std::string::npos);
  EXPECT_EQ(errors, QStringList());
}

}  // namespace
}  // namespace velmor::e2e
