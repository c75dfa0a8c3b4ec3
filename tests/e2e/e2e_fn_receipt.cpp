// The FN receipt page with the agent page against the emulated register: a
// receipt of two items, the second with the agent's tags, closed with
// change; the document keeps the tags as sent, the tape shows the receipt
// and the non-clearable sums count it.
#include "E2EFixture.h"
#include "common/BinUtils.h"
#include "driver/Types.h"
#include "testprogram/fiscalstorage/fmuFN.h"
#include "testprogram/fiscalstorage/fmuFNAgent.h"
#include "testprogram/fiscalstorage/fmuFNKTN.h"
#include "testprogram/fiscalstorage/fmuFNOperation.h"

#include <QLocale>

#include <string>
#include <vector>

namespace velmor::e2e {
namespace {

// Drives the main window's pages as an operator would, closes a sale, then reads the stored
// document back through the driver to compare its raw tag bytes. Each test registers the register
// and opens a session before any receipt, then adds an item, attaches data to it, and pays. The
// document number printed in the page's result memo links the two halves: DocumentTags uses it to
// fetch what was stored. Tag bytes are compared as spaced hex, with the tag number and length low
// byte first, so "23 04" is tag 1059.
class FNReceipt : public RussianFiscalEndToEnd {
 protected:
  // The document's top-level tags, one per read.
  static std::vector<std::string> DocumentTags(int number) {
    // The request selects the document and must come before the reads; each read then yields the
    // next tag, and the first nonzero code ends the list. TLVData is Unicode text, so it is turned
    // back into Cp1251 bytes before the hex conversion.
    const auto d = Driver();
    d->set_DocumentNumber(number);
    EXPECT_EQ(d->FNRequestFiscalDocumentTLV(), 0);
    EXPECT_EQ(d->DocumentType(), 3);
    std::vector<std::string> tags;
    while (d->FNReadFiscalDocumentTLV() == 0)
      tags.push_back(BinUtils::StrToHex(Cp1251::FromUnicode(d->TLVData())));
    return tags;
  }
};

TEST_F(FNReceipt, AnItemWithTheAgentsTagsEndsInTheDocumentOnTheTapeAndInTheTotals) {
  TfmMain w;
  RegisterFromPage(w);
  auto* status = w.findChild<TfmFN*>();
  auto* page = w.findChild<TfmFNOperation*>();
  auto* agent = w.findChild<TfmFNAgent*>();
  ASSERT_NE(status, nullptr);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(agent, nullptr);
  Click(status, "btnFNOpenSession");
  ASSERT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();

  Click(page, "btnOpenCheck");
  ASSERT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  page->edtPrice->setText("100");
  page->edtQuantity->setText("1");
  Click(page, "btnFNOperation");
  ASSERT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();

  agent->chkAgent[2]->setChecked(true);  // "Пл. агент"
  agent->edt1073->setText("111,222");
  // With these boxes cleared, the agent data expected below is just 1222, 1223 and 1224 back to
  // back; another tag among them would break the match.
  for (QCheckBox* c : {agent->chkUse1075, agent->chkUse1044, agent->chkUse1074, agent->chkUse1026, agent->chkUse1005,
                       agent->chkUse1016, agent->chkUse1171, agent->chkUse1225, agent->chkUse1226})
    c->setChecked(false);

  Click(page, "btnFNOperationAgent");
  ASSERT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  // Two items at 100 make 200, so paying 250 leaves the change of 50 that the memo and the tape
  // must show.
  page->edtSumm1->setText("250");
  Click(page, "btnFNCloseCheckEx");
  ASSERT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  const QStringList memo = page->memResult->toPlainText().split(u'\n');
  ASSERT_EQ(memo.size(), 3) << page->memResult->toPlainText().toStdString();
  EXPECT_EQ(memo[0], "Сдача: 50,00");
  ASSERT_TRUE(memo[1].startsWith("№ ФД : "));
  ASSERT_TRUE(memo[2].startsWith("ФП   : "));
  // Both labels are seven characters long, so mid(7) leaves the bare number.
  const int number = memo[1].mid(7).toInt();
  EXPECT_GT(number, 2);
  EXPECT_GT(memo[2].mid(7).toULongLong(), 0u);

  const std::string tape = Tape();
  // The search starts at the last receipt heading, so text from earlier documents on the tape
  // cannot satisfy the checks. Each part is looked for from there on its own; their order is not
  // tested.
  const size_t at = tape.rfind("КАССОВЫЙ ЧЕК");
  ASSERT_NE(at, std::string::npos) << tape;
  for (const char* part : {"Товар", "=200.00", "=250.00", "СДАЧА", "=50.00", "ФП "})
    EXPECT_NE(tape.find(part, at), std::string::npos) << part;

  const std::vector<std::string> tags = DocumentTags(number);
  std::vector<std::string> items;
  // rfind with position 0 is a prefix test: it picks the 1059 item tags, whose nested tags follow
  // in the same string.
  for (const auto& t : tags)
    if (t.rfind("23 04", 0) == 0) items.push_back(t);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].find("C6 04"), std::string::npos) << "the first item carries no agent tags";
  // 1222 holds 04, the bit of box 2 (1 << 2). 1223 is 14 bytes long: "111,222" was split at the
  // comma into two 1073 tags of 4 + 3 bytes each. 1224 is present but empty.
  EXPECT_NE(items[1].find("C6 04 01 00 04 C7 04 0E 00 31 04 03 00 31 31 31 31 04 03 00 32 32 32 C8 04 00 00"),
            std::string::npos)
      << items[1];

  // The sum grows by the receipt's 200, not by the 250 handed over.
  Click(page, "btnFNGetClearableSumm");
  EXPECT_EQ(page->memResult->toPlainText().split(u'\n').value(0), "Сумма 1: 200");
  EXPECT_EQ(errors, QStringList());
  EXPECT_TRUE(dialogs.Messages().isEmpty());
}

TEST_F(FNReceipt, AProductCodeFromItsPageGoesIntoTheItem) {
  TfmMain w;
  RegisterFromPage(w);
  auto* status = w.findChild<TfmFN*>();
  auto* page = w.findChild<TfmFNOperation*>();
  auto* codes = w.findChild<TfmFNKTN*>();
  ASSERT_NE(codes, nullptr);
  Click(status, "btnFNOpenSession");
  Click(page, "btnOpenCheck");
  page->edtPrice->setText("100");
  page->edtQuantity->setText("1");
  Click(page, "btnFNOperation");
  ASSERT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  // 17677 is 0x450D, the two bytes that open the value of 1162 below. They are stored high byte
  // first, unlike the tag number and length before them.
  codes->cbMarkingType->setCurrentIndex(codes->cbMarkingType->findData(17677));
  codes->memBarcode->setPlainText("4600000000000");
  // The code is sent after the item is registered and before the receipt is closed, so that it
  // ends up inside that item's 1059 tag.
  Click(codes, "btnFNSendItemCodeData");
  ASSERT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  page->edtSumm1->setText("100");
  Click(page, "btnFNCloseCheckEx");
  ASSERT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  const int number = page->memResult->toPlainText().split(u'\n').value(1).mid(7).toInt();
  bool found = false;
  for (const auto& t : DocumentTags(number))
    if (t.rfind("23 04", 0) == 0) found = t.find("8A 04 08 00 45 0D") != std::string::npos;
  EXPECT_TRUE(found) << "the item holds 1162 of kind 45 0D";
  EXPECT_EQ(errors, QStringList());
}

}  // namespace
}  // namespace velmor::e2e
