// The marking code page "КТ 2" against the emulated register: the sample
// code checked and accepted, given to an item of an open receipt, the
// receipt closed, and the notification it left read whole and confirmed.
#include "E2EFixture.h"
#include "common/RegNumber.h"
#include "testprogram/fiscalstorage/fmuFN.h"
#include "testprogram/fiscalstorage/fmuFNKTN2.h"
#include "testprogram/fiscalstorage/fmuFNOperation.h"

#include <QPlainTextEdit>

namespace velmor::e2e {
namespace {

// Follows one marking code from its check to the confirmed notification, in an order where each
// step needs the one before. The code is checked and accepted, an item is registered in an open
// receipt, the code is attached to it, and closing the receipt queues one notification. That
// notification is then read, its check value is recomputed, and confirming it empties the queue.
// The page writes each answer into the same memo, so a test has to take the lines it needs before
// the next click.
class Marking : public FiscalEndToEnd {
 protected:
  static QStringList Lines(QPlainTextEdit* memo) { return memo->toPlainText().split(u'\n'); }
  // This does not stop the test on failure, so later steps still run and report.
  static void ExpectOk(TfmMain& w) {
    EXPECT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  }
};

TEST_F(Marking, ACheckedCodeSoldInAReceiptLeavesANotificationThatIsReadAndConfirmed) {
  TfmMain w;
  RegisterFromPage(w);
  auto* status = w.findChild<TfmFN*>();
  auto* receipt = w.findChild<TfmFNOperation*>();
  auto* page = w.findChild<TfmFNKTN2*>();
  ASSERT_NE(status, nullptr);
  ASSERT_NE(receipt, nullptr);
  ASSERT_NE(page, nullptr);
  Click(status, "btnFNOpenSession");
  ExpectOk(w);

  // The sample code as the page starts with it, checked for a piece sold.
  ASSERT_TRUE(page->memBarcode->toPlainText().contains("<0x1D>"));
  // The status is chosen by index, and the next line pins its text, so a reordered list fails here
  // and not in the check's result.
  page->cbItemStatus->setCurrentIndex(0);
  ASSERT_EQ(page->cbItemStatus->currentText(), "1. Штучный товар, реализован");
  page->rbASCII->setChecked(true);
  Click(page, "btnFNCheckItemBarcode");
  ExpectOk(w);
  const QStringList check = Lines(page->memResult);
  ASSERT_GE(check.size(), 13) << page->memResult->toPlainText().toStdString();
  EXPECT_EQ(check[0], "Статус локальной проверки    : 3");
  EXPECT_EQ(check[1], "  \"код маркировки проверен фискальным накопителем с использованием ключа проверки КП\"");
  EXPECT_EQ(check[2],
            "  \"результат проверки КП КМ фискальным накопителем с использованием ключа проверки КП положительный\"");
  EXPECT_EQ(check[3], "Результат локальной проверки : 0, КМ проверен в ФН");
  EXPECT_EQ(check[4], "Распознанный тип КМ          : 4, КМ со значением кода проверки длиной 44 символа, подлежащим "
                      "проверке в ФН");
  EXPECT_EQ(check[5], "Код ответа ФН на команду онлайн-проверки: 0, Ошибок нет");
  EXPECT_EQ(check[6], "Результат проверки КМ        : 15");
  EXPECT_EQ(check[7], "  \"код маркировки проверен\"");
  EXPECT_EQ(check[11], "  \"результат проверки КП КМ и статуса товара сформирован ККТ, работающей в режиме передачи "
                       "данных\"");
  EXPECT_TRUE(check[12].startsWith("Реквизиты ответа сервера     : ")) << check[12].toStdString();
  // This is the same result in raw form, without spaces: 3A08 is tag 2106 low byte first, 0100 is
  // length 1, and 0F is the 15 shown above.
  EXPECT_TRUE(check[12].contains("3A0801000F")) << "2106 holds the status";

  Click(page, "btnFNAcceptMakringCode");
  ExpectOk(w);
  const QStringList accepted = Lines(page->memResult);
  ASSERT_EQ(accepted.size(), 6) << page->memResult->toPlainText().toStdString();
  // Accepting stores the result of the check, so the value is again 15.
  EXPECT_EQ(accepted[0], "Сохраненный результат проверки КМ: 15");
  EXPECT_EQ(accepted[2], "  \"результат проверки КП КМ положительный\"");

  // An item of an open receipt takes the code.
  Click(receipt, "btnOpenCheck");
  ExpectOk(w);
  receipt->edtPrice->setText("100");
  receipt->edtQuantity->setText("1");
  Click(receipt, "btnFNOperation");
  ExpectOk(w);
  // The code goes to the item just registered, so the item has to exist and the receipt must still
  // be open.
  Click(page, "btnFNSendItemBarcode");
  ExpectOk(w);
  EXPECT_EQ(Lines(page->memResult), QStringList{"Распознанный тип КТ: Код GS1 Data Matrix: КМ-44"});
  Click(page, "btnFNGetMarkingCodeWorkStatus");
  // The notification is begun while the receipt is open; it is counted in the queue only after
  // closing, as checked below.
  EXPECT_EQ(Lines(page->memResult).value(1), "Сост. по форм. уведомления          : 1, начато формирование уведомления о "
                                             "реализации");
  receipt->edtSumm1->setText("100");
  Click(receipt, "btnFNCloseCheckEx");
  ExpectOk(w);

  Click(page, "btnFNGetMarkingCodeWorkStatus");
  ExpectOk(w);
  EXPECT_EQ(Lines(page->memResult).value(6), "Количество уведомлений в очереди: 1")
      << page->memResult->toPlainText().toStdString();
  Click(page, "btnFNGetKMServerExchangeStatus");
  ExpectOk(w);
  EXPECT_EQ(Lines(page->memResult).value(2), "Номер текущего уведомления       : 1");

  // Reading has to be started before a notification can be fetched; this step also reports how
  // many there are.
  Click(page, "btnFNBeginReadNotifications");
  ExpectOk(w);
  EXPECT_EQ(Lines(page->memResult).value(0), "Количество уведомлений    : 1");
  Click(page, "btnReadNotification");
  ExpectOk(w);
  const QStringList read = Lines(page->memResult);
  ASSERT_EQ(read.size(), 4) << page->memResult->toPlainText().toStdString();
  EXPECT_EQ(read[0], "Уведомление: 1");
  ASSERT_TRUE(read[1].startsWith("CRC: "));
  EXPECT_EQ(read[2], "Данные:");
  // The fourth line holds the whole notification as hex, so it is converted back to bytes before
  // the check value is computed.
  const QByteArray bytes = QByteArray::fromHex(read[3].toLatin1());
  const uint16_t crc = NotificationCRC(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  EXPECT_EQ(read[1], "CRC: " + QString::number(crc));
  // The notification carries its check value in bytes 2 and 3, low byte first: 34 12 would mean
  // 0x1234. The casts keep a byte above 0x7F from being sign-extended and spoiling the upper half.
  EXPECT_EQ(static_cast<uint8_t>(bytes[2]) | static_cast<uint8_t>(bytes[3]) << 8, crc) << "its own check value";
  EXPECT_TRUE(bytes.contains("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")) << "the code";
  // Reading also fills in the number and check value fields on the page, so the test confirms
  // without typing them.
  EXPECT_EQ(page->edtNotificationNumber->text(), "1");
  EXPECT_EQ(page->edtCheckSum->text(), QString::number(crc));

  Click(page, "btnFNConfirmNotificationRead");
  ExpectOk(w);
  Click(page, "btnFNGetMarkingCodeWorkStatus");
  EXPECT_EQ(Lines(page->memResult).value(6), "Количество уведомлений в очереди: 0");
  // Nothing is left to confirm.
  Click(page, "btnFNConfirmNotificationRead");
  // With the queue empty, a second confirmation is refused with code 9. The refusal appears in the
  // result panel only; the error list and the dialogs stay empty.
  EXPECT_TRUE(w.edtResult->text().startsWith("(9) ")) << w.edtResult->text().toStdString();
  EXPECT_EQ(errors, QStringList());
  EXPECT_TRUE(dialogs.Messages().isEmpty());
}

}  // namespace
}  // namespace velmor::e2e
