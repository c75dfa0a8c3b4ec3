// The single tag page and the correction receipt page against the emulated
// register: a tag of each kind the page sends lands in the receipt's
// document encoded, and a correction receipt with its basis becomes
// document 31 holding the basis tags, counted in the correction totals.
#include "FNDocumentFixture.h"
#include "driver/Types.h"
#include "testprogram/fiscalstorage/fmuFNOperation.h"
#include "testprogram/fiscalstorage/fmuFNOperation2.h"
#include "testprogram/fiscalstorage/fmuFNTag.h"

#include <string>
#include <vector>

namespace velmor::e2e {
namespace {

using FNTagsAndCorrection = FNDocumentEndToEnd;

// Sends tags and correction data from their pages, then looks for the encoded bytes in the stored
// document. Both tests open a session first, take the document number from the page's memo and
// pass it to DocumentTags, which also reports the document type: 31 for a correction, 3 for a
// plain receipt. The correction is sent with one button, while the tag test has to send its tags
// between registering the item and closing the receipt.
TEST_F(FNTagsAndCorrection, ACorrectionReceiptWithItsBasisIsDocument31InTheCorrectionTotals) {
  TfmMain w;
  OpenSession(w);
  auto* page = w.findChild<TfmFNOperation2*>();
  ASSERT_NE(page, nullptr);
  page->findChild<QLineEdit*>("edtSumm1")->setText("10");
  page->findChild<QLineEdit*>("edtSumm2")->setText("10");
  page->edtDocNumber->setText("42");
  page->dtpDate->setDate(QDate(2015, 7, 9));
  Click(page, "btnCorrectionReceiptWithTags");
  ASSERT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  const QStringList memo = page->Memo->toPlainText().split(u'\n');
  ASSERT_EQ(memo.size(), 3) << page->Memo->toPlainText().toStdString();
  EXPECT_EQ(memo[0], " Номер чека              : 1");
  ASSERT_TRUE(memo[1].startsWith(" Номер ФД                : "));
  // The label takes 27 characters with its padding, so the number starts at index 27.
  const int number = memo[1].mid(27).toInt();
  EXPECT_GT(number, 2);

  int type = 0;
  const auto tags = DocumentTags(number, type);
  EXPECT_EQ(type, 31);
  EXPECT_TRUE(Holds(tags, "95 04 01 00 00")) << "1173 = 0";
  EXPECT_TRUE(Holds(tags, "9B 04 02 00 34 32")) << "1179 \"42\"";
  // The date is a four-byte Unix time, low byte first: 0x559DB980 is 1436400000, which is 16625
  // whole days, or 9 July 2015 at 00:00 UTC. A shift by the local time zone would change these
  // bytes.
  EXPECT_TRUE(Holds(tags, "9A 04 04 00 80 B9 9D 55")) << "1178 at midnight";
  const auto d = Driver();
  // The check type has to be set before the call, as it selects which sums are read. Both sums
  // were entered as 10 and the total is 10, so they are not added together.
  d->set_CheckType(5);
  ASSERT_EQ(d->FNGetNonClearableSummEx(), 0);
  EXPECT_EQ(d->Summ1(), Currency::FromUnits(10));
  EXPECT_NE(Tape().find("КАССОВЫЙ ЧЕК КОРРЕКЦИИ"), std::string::npos);
  EXPECT_EQ(errors, QStringList());
}

TEST_F(FNTagsAndCorrection, ATagFromTheTagPageLandsInTheReceiptsDocumentEncoded) {
  TfmMain w;
  OpenSession(w);
  auto* receipt = w.findChild<TfmFNOperation*>();
  auto* tags = w.findChild<TfmFNTag*>();
  ASSERT_NE(receipt, nullptr);
  ASSERT_NE(tags, nullptr);
  Click(receipt, "btnOpenCheck");
  receipt->edtPrice->setText("100");
  receipt->edtQuantity->setText("1");
  Click(receipt, "btnFNOperation");
  ASSERT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();

  tags->edtTagNumber->setText("1008");
  // findText needs the label exactly as the list has it, with both closing quotes; otherwise it
  // returns -1 and no type is selected.
  tags->cbTagType->setCurrentIndex(tags->cbTagType->findText("7. Тип \"строка\"\""));
  tags->edtTagValueStr->setText("a@b.c");
  Click(tags, "btnFNSendTag");
  ASSERT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  // A VLN of the current item, its bytes from the BIN value.
  tags->edtTagNumber->setText("1293");
  tags->cbTagType->setCurrentIndex(tags->cbTagType->findText("3. Тип VLN"));
  tags->edtTagValueBin->setText("1000");
  // The value 1000 needs two bytes, and this length becomes the 02 00 in the encoded tag.
  tags->edtTagValueLength->setText("2");
  Click(tags, "btnSendTagOperation");
  ASSERT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  // The description of a tag from the register's dictionary.
  Click(tags, "btnFNGetTagDescription");
  // The length field held 2 from the step before, so 8 shows that the description was really
  // fetched. The lookup overwrites that field and therefore comes after the tag is sent.
  EXPECT_EQ(tags->edtTagValueLength->text(), "8");
  EXPECT_FALSE(tags->edtTagDescription->text().isEmpty());

  receipt->edtSumm1->setText("100");
  Click(receipt, "btnFNCloseCheckEx");
  ASSERT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  const QStringList memo = receipt->memResult->toPlainText().split(u'\n');
  ASSERT_GE(memo.size(), 2);
  // The number is on the last line but one, so it is counted from the end of the memo.
  const int number = memo[memo.size() - 2].mid(7).toInt();
  int type = 0;
  const auto doc = DocumentTags(number, type);
  EXPECT_EQ(type, 3);
  EXPECT_TRUE(Holds(doc, "F0 03 05 00 61 40 62 2E 63"));
  bool inItem = false;
  for (const auto& t : doc)
    if (t.rfind("23 04", 0) == 0 && t.find("0D 05 02 00 E8 03") != std::string::npos) inItem = true;
  EXPECT_TRUE(inItem) << "1293 = 1000 in the item";
  EXPECT_EQ(errors, QStringList());
}

}  // namespace
}  // namespace velmor::e2e
