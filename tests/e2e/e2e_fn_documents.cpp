// The documents page and the OFD page against the emulated register: the
// storage registered from "Фискализация ФН", a shift with three receipts made
// on "Регистрация (устаревш.)"; the reader lists and renders every document,
// a receipt is read as TLV and saved as hex; a slow reading is stopped while
// another page is refused; the unconfirmed documents drain once the OFD
// server is set and the last receipt has its ticket; the extended exchange
// report reads the device's tables.
#include "E2EFixture.h"
#include "testprogram/fiscalstorage/fmuFN.h"
#include "testprogram/fiscalstorage/fmuFNData.h"
#include "testprogram/fiscalstorage/fmuFNOFD.h"
#include "testprogram/fiscalstorage/fmuSelectFNDocumentRange.h"
#include "testprogram/receipts/fmuReceipt.h"
#include "tests/supportqt/QtWait.h"

#include <QLocale>
#include <QRegularExpression>

#include <stdlib.h>

namespace velmor::e2e {
namespace {

using velmor::testing::WaitUntil;

class FNDocuments : public FiscalEndToEnd {
 protected:
  void SetUp() override {
    FiscalEndToEnd::SetUp();
    // The queue drains at once once the OFD server is set.
    setenv("VELMOR_EMU_OFD_SEND_MS", "0", 1);
    previousLocale = QLocale();
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  }
  void TearDown() override {
    QLocale::setDefault(previousLocale);
    unsetenv("VELMOR_EMU_OFD_SEND_MS");
    unsetenv("VELMOR_EMU_DELAY");
    FiscalEndToEnd::TearDown();
  }
  static void ExpectDone(TfmMain& w) {
    EXPECT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  }
  // Registration, a session and three receipts: five documents.
  void MakeDocuments(TfmMain& w) {
    RegisterFromPage(w);
    Click(w.findChild<TfmFN*>(), "btnFNOpenSession");
    ExpectDone(w);
    auto* receipt = w.findChild<TfmReceipt*>();
    ASSERT_NE(receipt, nullptr);
    for (int i = 1; i <= 3; ++i) {
      receipt->edtName->setText("Товар");
      receipt->edtPrice->setText(QString::number(100 * i));
      receipt->edtQuantity->setText("1");
      Click(receipt, "btnSale");
      ExpectDone(w);
      receipt->edtSumm[0]->setText(QString::number(100 * i));
      Click(receipt, "btnCloseCheck");
      ExpectDone(w);
    }
  }
  static QStringList Column(TfmFNData* page, int column) {
    QStringList texts;
    for (int i = 0; i < page->lvDocuments->topLevelItemCount(); ++i)
      texts << page->lvDocuments->topLevelItem(i)->text(column);
    return texts;
  }
  // Writes a field of a logical table through the driver.
  static void WriteField(int table, int field, const OleVariant& value) {
    const auto d = Driver();
    d->set_TableNumber(d->CorrectTableNumber(table));
    d->set_RowNumber(1);
    d->set_FieldNumber(field);
    if (value.kind() == OleVariant::Kind::WideString)
      d->set_ValueOfFieldString(value.ToString());
    else
      d->set_ValueOfFieldInteger(value.ToInteger());
    ASSERT_EQ(d->WriteTable(), 0) << ToUtf8(d->ResultCodeDescription());
  }

  QLocale previousLocale;
};

TEST_F(FNDocuments, TheReaderListsEveryDocumentAndAReceiptIsReadAsTLV) {
  TfmMain w;
  MakeDocuments(w);
  auto* page = w.findChild<TfmFNData*>();
  ASSERT_NE(page, nullptr);
  QString info;
  dialogs.AnswerDialog([&](QDialog& d) {
    info = dynamic_cast<TfmSelectFNDocumentRange&>(d).lblFNInfo->text();
    return QDialog::Accepted;
  });
  Click(page, "btnUpdateDocuments");
  EXPECT_EQ(page->btnUpdateDocuments->text(), "Прервать");
  ASSERT_TRUE(WaitUntil([&] { return !page->InReadingState(); }, 20000));
  EXPECT_EQ(info, "В ФН доступно 5 документов");
  EXPECT_EQ(page->lblDocs->text(), "Документы ФН:");
  EXPECT_EQ(page->btnUpdateDocuments->text(), "Обновить список");
  EXPECT_EQ(Column(page, 0), (QStringList{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(Column(page, 2),
            (QStringList{"регистрация ФН", "откр. смены №1", "чек прихода", "чек прихода", "чек прихода"}));
  EXPECT_EQ(Column(page, 3), (QStringList{"-", "-", "100,00", "200,00", "300,00"}));
  for (const QString& sign : Column(page, 4)) EXPECT_FALSE(sign.isEmpty());
  // The first row is selected once the reader has ended, and read.
  ASSERT_TRUE(WaitUntil([&] { return page->lvDocuments->currentItem() == page->lvDocuments->topLevelItem(0); }));
  EXPECT_EQ(page->edtDocumentNumber->text(), "1");
  {
    const auto d = Driver();
    d->set_RequestDocumentType(0);
    d->set_ShowTagNumber(true);
    d->set_DocumentNumber(1);
    ASSERT_EQ(d->FNGetDocumentAsString(), 0);
    // The memo shows its lines; the driver ends them with CR LF.
    const QString rendering = QString::fromStdU16String(d->StringForPrinting()).replace("\r\n", "\n");
    EXPECT_FALSE(rendering.isEmpty());
    EXPECT_EQ(page->Memo->toPlainText(), rendering);
  }

  page->edtDocumentNumber->setText("4");
  Click(page, "btnFNRequestFiscalDocumentTLV");
  ExpectDone(w);
  const QStringList head = page->Memo->toPlainText().split(u'\n');
  ASSERT_EQ(head.size(), 2);
  EXPECT_EQ(head[0], "Тип документа: 3");
  EXPECT_TRUE(head[1].startsWith("Длина док-та: ")) << head[1].toStdString();
  const int length = head[1].mid(14).toInt();
  EXPECT_GT(length, 0);
  Click(page, "btnReadFiscalDocumentTLV");
  const QString hex = page->Memo->toPlainText();
  EXPECT_TRUE(QRegularExpression("^([0-9A-F]{2} )+$").match(hex).hasMatch()) << hex.toStdString();
  EXPECT_EQ(hex.size() % 3, 0);

  const QString file = settingsDir.filePath("saved.hex");
  dialogs.AnswerFileName(file);
  Click(page, "btnSave");
  ASSERT_FALSE(dialogs.Shown().empty());
  EXPECT_EQ(dialogs.Shown().back().Text, "Doc4.hex");
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromLatin1(saved.readAll()), hex + "\r\n");
  EXPECT_EQ(errors, QStringList());
}

TEST_F(FNDocuments, ASlowReadingStopsAfterTheCurrentDocumentAndOtherPagesSendNothingMeanwhile) {
  setenv("VELMOR_EMU_DELAY", "FNFindDocument=200", 1);
  TfmMain w;
  MakeDocuments(w);
  auto* page = w.findChild<TfmFNData*>();
  auto* status = w.findChild<TfmFN*>();
  ASSERT_NE(page, nullptr);
  ASSERT_NE(status, nullptr);
  dialogs.AnswerDialog([](QDialog&) { return QDialog::Accepted; });
  Click(page, "btnUpdateDocuments");
  // At least one document read, the reading still on.
  ASSERT_TRUE(WaitUntil([&] { return page->lblDocs->text().contains(QRegularExpression("^Чтение \\d/5$")); }, 10000))
      << page->lblDocs->text().toStdString() << " " << page->InReadingState() << " " << w.edtResult->text().toStdString()
      << " " << dialogs.Shown().size();
  ASSERT_TRUE(page->InReadingState());
  // Another page is refused with the busy message and sends nothing.
  status->Memo->clear();
  const QString result = w.edtResult->text();
  dialogs.AnswerMessage(QMessageBox::Ok);
  Click(status, "btnFNGetStatus");
  ASSERT_EQ(dialogs.Messages().size(), 1);
  EXPECT_TRUE(dialogs.Messages()[0].startsWith("Драйвер занят")) << dialogs.Messages()[0].toStdString();
  EXPECT_EQ(status->Memo->toPlainText(), "");
  EXPECT_EQ(w.edtResult->text(), result);
  // "Прервать" ends the reading after the document being read.
  Click(page, "btnUpdateDocuments");
  ASSERT_TRUE(WaitUntil([&] { return !page->InReadingState(); }, 10000));
  EXPECT_EQ(page->btnUpdateDocuments->text(), "Обновить список");
  EXPECT_EQ(page->lblDocs->text(), "Документы ФН:");
  const int rows = page->lvDocuments->topLevelItemCount();
  EXPECT_GE(rows, 1);
  EXPECT_LT(rows, 5);
  // The driver is free again.
  Click(status, "btnFNGetStatus");
  ExpectDone(w);
  EXPECT_TRUE(status->Memo->toPlainText().contains("Номер последнего ФД     : 5"))
      << status->Memo->toPlainText().toStdString();
  EXPECT_EQ(errors, QStringList());
}

TEST_F(FNDocuments, UnconfirmedDocumentsDrainOnceTheOFDIsSetAndTheExtendedReportReadsTheTables) {
  TfmMain w;
  MakeDocuments(w);
  auto* page = w.findChild<TfmFNOFD*>();
  ASSERT_NE(page, nullptr);
  Click(page, "btnFNGetUnconfirmedDocCount");
  ExpectDone(w);
  EXPECT_EQ(page->Memo->toPlainText(), " Кол-во неподтвержденных документов: 5");

  WriteField(19, 1, OleVariant::FromString(u"ofd.example"));
  WriteField(19, 2, OleVariant::FromInteger(7779));
  ASSERT_TRUE(WaitUntil([&] {
    Click(page, "btnFNGetUnconfirmedDocCount");
    return page->Memo->toPlainText() == " Кол-во неподтвержденных документов: 0";
  })) << page->Memo->toPlainText().toStdString();

  // The last receipt's ticket.
  page->edtDocumentNumber->setText("5");
  Click(page, "btnFNGetOFDTicketByDocNumber");
  ExpectDone(w);
  const QStringList ticket = page->Memo->toPlainText().split(u'\n');
  ASSERT_EQ(ticket.size(), 6) << page->Memo->toPlainText().toStdString();
  EXPECT_EQ(ticket[1], "Квитанция");
  EXPECT_TRUE(ticket[3].startsWith(" Дата и время            : ")) << ticket[3].toStdString();
  EXPECT_TRUE(QRegularExpression("^ Фискальный признак ОФД  : ([0-9A-F]{2} )*[0-9A-F]{2}$").match(ticket[4]).hasMatch())
      << ticket[4].toStdString();
  EXPECT_EQ(ticket[5], " Номер ФД                : 5");

  Click(page, "btnFNGetInfoExchangeStatusEx");
  const QStringList lines = page->Memo->toPlainText().split(u'\n');
  EXPECT_TRUE(lines.contains(" Сервер ОФД : ofd.example")) << page->Memo->toPlainText().toStdString();
  EXPECT_TRUE(lines.contains(" Порт ОФД   : 7779"));
  EXPECT_TRUE(lines.contains(" Код ответа ОФД: 0, Нет ошибок"));
  EXPECT_TRUE(lines.contains(" IP KKT     : Динамический"));
  EXPECT_EQ(lines.filter(QRegularExpression("^ IP ККТ     : \\d+\\.\\d+\\.\\d+\\.\\d+$")).size(), 1);
  EXPECT_EQ(lines.filter(QRegularExpression("^ IP Socks5  : \\d+\\.\\d+\\.\\d+\\.\\d+$")).size(), 1);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.back(), " Sarvent    : Служба не установлена");
  EXPECT_EQ(errors, QStringList());
}

}  // namespace
}  // namespace velmor::e2e
