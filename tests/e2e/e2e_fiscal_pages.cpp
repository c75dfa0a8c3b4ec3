// The test program's fiscal storage and classic receipt pages against the
// emulated register: registering the storage from "Фискализация ФН" and
// seeing fiscal mode on "Состояние ФН"; a shift, a sale of two items, the
// subtotal and the change, and the receipt on the tape; a short payment
// answered with the register's code in the result panel.
#include "E2EFixture.h"
#include "common/RegNumber.h"
#include "driver/untDriver.h"
#include "testprogram/fiscalstorage/fmuFN.h"
#include "testprogram/fiscalstorage/fmuFNFiscalization.h"
#include "testprogram/fmuMain.h"
#include "testprogram/receipts/fmuReceipt.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace velmor::e2e {
namespace {

// Takes the register from an unregistered storage to closed receipts by way of the window's pages.
// Registration comes first, apart from one status read that shows the earlier state; the two
// receipt tests then register a sale, enter a payment and close the receipt. The outcome is read
// from the result line, whose leading bracketed code is 0 on success, from the pages' own fields
// and memos, and from the tape. Amount turns a displayed sum into a number, so sums are compared
// by value.
class FiscalPages : public FiscalEndToEnd {
 protected:
  static double Amount(const QLineEdit* e) {
    QString t = e->text();
    t.replace(u',', u'.');
    return t.toDouble();
  }
};

TEST_F(FiscalPages, RegistrationFromTheFiscalizationPageShowsFiscalModeOnTheStatusPage) {
  TfmMain w;
  ASSERT_EQ(errors, QStringList());
  auto* status = w.findChild<TfmFN*>();
  ASSERT_NE(status, nullptr);

  Click(status, "btnFNGetStatus");
  // The storage starts in phase 01h; after the registration the same button must show 03h.
  EXPECT_TRUE(status->Memo->toPlainText().contains(": 01h, 1")) << status->Memo->toPlainText().toStdString();

  RegisterFromPage(w);
  auto* fiscalization = w.findChild<TfmFNFiscalization*>();
  EXPECT_TRUE(fiscalization->Memo->toPlainText().contains(" Номер ФД                : 1"))
      << fiscalization->Memo->toPlainText().toStdString();

  Click(status, "btnFNGetStatus");
  EXPECT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  const QString memo = status->Memo->toPlainText();
  EXPECT_TRUE(memo.contains(" Состояние фазы жизни    : 03h, 3")) << memo.toStdString();
  EXPECT_TRUE(memo.contains("  Открыт фискальный режим: [да]")) << memo.toStdString();
  EXPECT_TRUE(memo.contains("  Закрыт фискальный режим: [нет]")) << memo.toStdString();
  EXPECT_TRUE(memo.contains(" Номер последнего ФД     : 1")) << memo.toStdString();

  // The results read back the registration just made.
  Click(fiscalization, "btnFNGetFiscalizationResult");
  EXPECT_TRUE(fiscalization->Memo->toPlainText().contains(" ИНН                     : 500100732259"))
      << fiscalization->Memo->toPlainText().toStdString();
  EXPECT_TRUE(Tape().find("ОТЧЕТ О РЕГИСТРАЦИИ") != std::string::npos);

  // A second registration is refused by the storage, in the result panel.
  Click(fiscalization, "btnFNFiscalization");
  EXPECT_TRUE(w.edtResult->text().startsWith("(2) ")) << w.edtResult->text().toStdString();
  EXPECT_EQ(errors, QStringList());
  EXPECT_TRUE(dialogs.Messages().isEmpty());
}

TEST_F(FiscalPages, SaleOfTwoItemsWithChangeEndsOnTheTape) {
  TfmMain w;
  RegisterFromPage(w);
  auto* status = w.findChild<TfmFN*>();
  auto* receipt = w.findChild<TfmReceipt*>();
  ASSERT_NE(receipt, nullptr);

  Click(status, "btnFNOpenSession");
  ASSERT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();

  receipt->edtName->setText("Булка");
  receipt->edtPrice->setText("100");
  receipt->edtQuantity->setText("2");
  Click(receipt, "btnSale");
  ASSERT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  Click(receipt, "btnCheckSubTotal");
  EXPECT_DOUBLE_EQ(Amount(receipt->edtCheckSubTotal), 200.0) << receipt->edtCheckSubTotal->text().toStdString();

  // 500 paid against a subtotal of 2 x 100 = 200 leaves 300 as change.
  receipt->edtSumm[0]->setText("500");
  Click(receipt, "btnCloseCheck");
  ASSERT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  EXPECT_DOUBLE_EQ(Amount(receipt->edtChange), 300.0) << receipt->edtChange->text().toStdString();

  const std::string tape = Tape();
  // The search runs from the end, so the slice starts at the last receipt and leaves out the
  // registration report printed before it. The check for npos must precede substr, which throws on
  // a position past the end.
  const size_t at = tape.rfind("КАССОВЫЙ ЧЕК");
  ASSERT_NE(at, std::string::npos) << tape;
  const std::string printed = tape.substr(at);
  // Each part is looked for on its own, so their order on the receipt is not checked.
  for (const char* part : {"Булка", "2.000 X 100.00", "ИТОГ", "=200.00", "=500.00", "СДАЧА", "=300.00", "ФП "})
    EXPECT_NE(printed.find(part), std::string::npos) << part << "\n" << printed;
  EXPECT_EQ(errors, QStringList());
}

TEST_F(FiscalPages, ShortPaymentShowsTheRegistersCodeWithoutAMessageBox) {
  TfmMain w;
  RegisterFromPage(w);
  auto* receipt = w.findChild<TfmReceipt*>();
  receipt->edtPrice->setText("100");
  receipt->edtQuantity->setText("2");
  // No shift is opened in this test, yet the sale straight after registration is expected to
  // succeed.
  Click(receipt, "btnSale");
  ASSERT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();

  // 150 is less than 2 x 100 = 200, so closing must be refused with code 69 and leave the receipt
  // open.
  receipt->edtSumm[0]->setText("150");
  // The marker text shows that closing empties the change field even when the register refuses; an
  // untouched field would still read "stale".
  receipt->edtChange->setText("stale");
  Click(receipt, "btnCloseCheck");
  EXPECT_TRUE(w.edtResult->text().startsWith("(69) Сумма оплат меньше итога чека"))
      << w.edtResult->text().toStdString();
  EXPECT_FALSE(w.edtTime->text().isEmpty());
  EXPECT_EQ(receipt->edtChange->text(), "");
  EXPECT_EQ(errors, QStringList());
  EXPECT_TRUE(dialogs.Messages().isEmpty());

  // The receipt is still open: paying the total closes it.
  receipt->edtSumm[0]->setText("200");
  Click(receipt, "btnCloseCheck");
  EXPECT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  EXPECT_DOUBLE_EQ(Amount(receipt->edtChange), 0.0);
}

}  // namespace
}  // namespace velmor::e2e
