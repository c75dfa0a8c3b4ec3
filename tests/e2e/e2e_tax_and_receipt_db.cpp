// The extended service page, the tax inspector pages and the receipt
// database pages of the test program against the emulated register.
#include "E2EFixture.h"
#include "common/RegNumber.h"
#include "driver/untDriver.h"
#include "testprogram/fmuDB.h"
#include "testprogram/fmuDBSession.h"
#include "testprogram/fmuExtendedService.h"
#include "testprogram/fmuMain.h"
#include "testprogram/fmuTaxOfficer.h"
#include "testprogram/fmuTaxOfficer2.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <thread>

namespace velmor::e2e {
namespace {

// Clicks through the extended service, tax inspector and receipt database pages and checks each
// result against the register itself, by reading tables, the tape or the fiscal storage through
// Driver(). The pages work with that same driver object, so passwords and port settings made by a
// test apply to the next click, and Result shows the code the click ended with. The database test
// depends on its order: it registers the storage, opens a shift, makes a sale and a return and
// closes the shift before the pages have anything to find.
class TaxAndReceiptDbPages : public EndToEnd {
 protected:
  void TearDown() override {
    FreeDriver();
    // The variable would otherwise choose the fiscal memory model for later tests in the same
    // process.
    unsetenv("VELMOR_EMU_FM_DEVICE");
    EndToEnd::TearDown();
  }
  void Switches(const char* json) {
    // f is closed when the function returns, so the whole text is in the file before the next
    // click.
    QFile f(stateDir.path() + "/switches.json");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(json);
  }
  static int Field(int table, int field) {
    const auto d = Driver();
    // The driver's password is put aside and restored, because the tests check which password a
    // page leaves behind.
    const int password = d->Password();
    d->set_Password(30);
    const int value = d->ReadTableInt(table, 1, field);
    d->set_Password(password);
    return value;
  }
  static QString Result(const TfmMain& w) { return w.edtResult->text(); }
  template <class T>
  static T* Page(TfmMain& w) {
    auto* p = w.findChild<T*>();
    // Only an EXPECT, since the function returns a value; the tests assert on the pointer before
    // they use it.
    EXPECT_NE(p, nullptr);
    return p;
  }
};

TEST_F(TaxAndReceiptDbPages, TheExtendedPageWritesThePresetsAndTheServiceTable) {
  Switches(R"({"dfuSeconds": 1})");
  TfmMain w;
  auto* page = Page<TfmExtendedService>(w);
  ASSERT_NE(page, nullptr);
  Driver()->set_Password(30);
  Click(page, "bntEnableCompactPrint");
  EXPECT_TRUE(Result(w).startsWith("(0) ")) << Result(w).toStdString();
  // One preset writes several tables: field 16 of table 1 and field 18 of table 8 are read back
  // here. The classic preset then has to bring the first of them from 3 to 1.
  EXPECT_EQ(Field(1, 16), 3);
  EXPECT_EQ(Field(8, 18), 4);
  Click(page, "bntEnableClassicPrint");
  EXPECT_EQ(Field(1, 16), 1);

  page->edtServicePassword->setText("7");
  Click(page, "btnDecreaseReceiptSensorSensitive");
  EXPECT_TRUE(Result(w).startsWith("(0) ")) << Result(w).toStdString();
  EXPECT_EQ(Field(10, 11), 50);
  // With this password the register refuses the write with 79. The value 50 written just before
  // must survive, and the driver must get its own password back after a failure too.
  page->edtServicePassword->setText("5");
  Click(page, "btnResetReceiptSensorSensitive");
  EXPECT_TRUE(Result(w).startsWith("(79) ")) << Result(w).toStdString();
  EXPECT_EQ(Field(10, 11), 50) << "the field keeps its value";
  EXPECT_EQ(Driver()->Password(), 30) << "the operator's password is back";

  Click(page, "btnGetFwVersion");
  EXPECT_EQ(page->edtFwVersion->text(), "1.0.3");
  Click(page, "btnFNOSUSupport");
  EXPECT_EQ(page->edtOSUSupport->text(), "0x00, ФН поддерживает ОСУ, режим ОСУ не активен");

  Click(page, "btnSetDFU");
  EXPECT_TRUE(Result(w).startsWith("(0) ")) << Result(w).toStdString();
  EXPECT_EQ(Driver()->GetECRStatus(), -1) << "the register is in DFU mode";
  // The switch file keeps the register in DFU mode for 1 second; sleeping for 2 leaves a margin.
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  EXPECT_EQ(Driver()->GetECRStatus(), 0) << "and answers again";
  EXPECT_EQ(errors, QStringList());
}

TEST_F(TaxAndReceiptDbPages, TheTaxInspectorPagesOnTheFiscalMemoryRegister) {
  setenv("VELMOR_EMU_FM_DEVICE", "1", 1);
  TfmMain w;
  auto* ni = Page<TfmTaxOfficer>(w);
  auto* ni2 = Page<TfmTaxOfficer2>(w);
  ASSERT_TRUE(ni && ni2);
  const auto d = Driver();
  // This port number also names the tape, which is why the reports below are read from "com9" and
  // not from the default one.
  d->set_ComNumber(9);
  d->set_BaudRate(6);
  d->set_Password(30);

  // The operator's password: the question, then 79 and the lock.
  ni2->seFirstSessionNumber->setValue(1);
  ni2->seLastSessionNumber->setValue(5);
  // The box opens inside the click, so its answer has to be queued first.
  dialogs.AnswerMessage(QMessageBox::Yes);
  Click(ni2, "btnGetShortReportInSessionRange");
  EXPECT_EQ(dialogs.Boxes().size(), 1u);
  EXPECT_TRUE(Result(w).startsWith("(79) ")) << Result(w).toStdString();
  EXPECT_EQ(ni2->edtSumm1->text(), "");
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_TRUE(d->IsBlockedByWrongTaxPassword());

  d->set_Password(123456);
  // Boxes() collects until it is cleared, so each step that counts questions starts from an empty
  // list.
  dialogs.Clear();
  dialogs.AnswerMessage(QMessageBox::Yes);
  Click(ni2, "btnGetShortReportInSessionRange");
  EXPECT_EQ(dialogs.Boxes().size(), 1u) << "asked again";
  EXPECT_TRUE(Result(w).startsWith("(0) ")) << Result(w).toStdString();
  EXPECT_FALSE(ni2->edtSumm1->text().isEmpty());
  EXPECT_FALSE(ni2->edtSumm4->text().isEmpty());
  dialogs.Clear();
  // No answer is queued: after the accepted password no box may appear. The refused attempt before
  // it did not have that effect, and so the question came twice.
  Click(ni2, "btnGetShortReportInSessionRange");
  EXPECT_TRUE(dialogs.Boxes().empty()) << "the device has the password now";

  Click(ni, "btnGetRangeDatesAndSessions");
  EXPECT_EQ(ni->seFirstSessionNumber->value(), 1);
  EXPECT_EQ(ni->seLastSessionNumber->value(), 5);
  EXPECT_EQ(ni->dtpFirstSessionDate->date(), QDate(2024, 3, 2));
  EXPECT_EQ(ni->dtpLastSessionDate->date(), QDate(2024, 3, 6));
  ni->cbReportType->setCurrentIndex(1);
  const size_t before = Tape("com9").size();
  Click(ni, "btnFiscalReportforSessionRange");
  const std::string report = Tape("com9").substr(before);
  int blocks = 0;
  // The report has one such heading for each shift, so the range from 1 to 5 gives five.
  for (size_t at = report.find("СМЕНА "); at != std::string::npos; at = report.find("СМЕНА ", at + 1)) ++blocks;
  EXPECT_EQ(blocks, 5) << report;
  ni->seRegistrationNumber->setValue(1);
  Click(ni, "btnGetFiscalizationParameters");
  EXPECT_EQ(ni->edtRNM->text(), "0000012345");
  EXPECT_EQ(ni->edtINN->text(), "7701234567");

  // This becomes the inspector's password once the fiscalization succeeds. The driver keeps the
  // old one, so the last request of this test is questioned again and ends with 79.
  ni->edtNewPasswordTI->setText("4321");
  ni->edtRNM->setText("123");
  ni->edtINN->setText("7700000000");
  dialogs.Clear();
  d->set_Password(123456);
  // The device has the password already: only the irreversibility question.
  dialogs.AnswerMessage(QMessageBox::Yes);
  Click(ni, "btnFiscalization");
  EXPECT_EQ(dialogs.Boxes().size(), 1u);
  EXPECT_TRUE(Result(w).startsWith("(0) ")) << Result(w).toStdString();
  // The number was set to 1 above; a successful fiscalization moves it on to the new registration.
  EXPECT_EQ(ni->seRegistrationNumber->value(), 2);
  EXPECT_EQ(ni->edtFreeRegistration->text(), "14");
  dialogs.Clear();
  dialogs.AnswerMessage(QMessageBox::Yes);
  Click(ni, "btnGetRangeDatesAndSessions");
  EXPECT_TRUE(Result(w).startsWith("(79) ")) << "the old password opens it no more";
  EXPECT_EQ(errors, QStringList());
}

TEST_F(TaxAndReceiptDbPages, FiscalizationOnAFiscalStorageModelAsksNothingAndGets55) {
  TfmMain w;
  auto* ni = Page<TfmTaxOfficer>(w);
  ASSERT_NE(ni, nullptr);
  // A marker that must be gone afterwards: a refused fiscalization clears the field and does not
  // leave an old number standing.
  ni->edtFreeRegistration->setText("x");
  ni->edtNewPasswordTI->setText("1");
  Click(ni, "btnFiscalization");
  EXPECT_TRUE(dialogs.Boxes().empty());
  EXPECT_TRUE(Result(w).startsWith("(55) ")) << Result(w).toStdString();
  EXPECT_EQ(ni->edtFreeRegistration->text(), "");
}

TEST_F(TaxAndReceiptDbPages, TheReceiptDatabasePagesFindAndWalkAShift) {
  TfmMain w;
  auto* db = Page<TfmDB>(w);
  auto* session = Page<TfmDBSession>(w);
  ASSERT_TRUE(db && session);
  const auto d = Driver();
  // Needed first, because the registration number below is generated from the serial number along
  // with the INN.
  ASSERT_EQ(d->ReadSerialNumber(), 0);
  d->set_INN(u"500100732259");
  d->set_KKTRegistrationNumber(GenerateRNM(u"0000000001", u"500100732259", d->SerialNumber(), RnmFill::KeepLonger));
  d->set_TaxType(1);
  d->set_WorkMode(0);
  ASSERT_EQ(d->FNBuildRegistrationReport(), 0);
  ASSERT_EQ(d->OpenSession(), 0);
  // Makes one receipt with one item: type 0 sells, and the other type used here, 2, returns. The
  // sale of 2 pieces at 100 totals 200 and is paid with 500 in cash.
  auto receipt = [&](int type, int64_t price, double quantity, int64_t cash) {
    d->set_CheckType(type);
    d->set_Price(Currency::FromUnits(price));
    d->set_Quantity(quantity);
    d->set_Department(1);
    d->set_StringForPrinting(u"Товар");
    ASSERT_EQ(type == 0 ? d->Sale() : d->ReturnSale(), 0);
    d->set_Summ1(Currency::FromUnits(cash));
    // The driver keeps its properties between calls, so the other sums and the discount are set to
    // zero for each receipt.
    d->set_Summ2(Currency::FromUnits(0));
    d->set_Summ3(Currency::FromUnits(0));
    d->set_Summ4(Currency::FromUnits(0));
    d->set_DiscountOnCheck(0);
    d->set_StringForPrinting(u"");
    ASSERT_EQ(d->CloseCheck(), 0);
  };
  receipt(0, 100, 2, 500);
  ASSERT_EQ(d->FNGetStatus(), 0);
  // Taken before the return is made, since the last document number moves on with it.
  const int sale = d->DocumentNumber();
  receipt(2, 50, 1, 50);
  ASSERT_EQ(d->PrintReportWithCleaning(), 0);
  d->set_DocumentNumber(sale);
  // The sign read from the fiscal storage is the reference for what the database page shows later.
  ASSERT_EQ(d->FNFindDocument(), 0);
  const QString sign = QString::fromStdU16String(d->FiscalSignAsString());
  // The sale as the fiscal storage gives it as text.
  d->set_RequestDocumentType(0);
  d->set_ShowTagNumber(false);
  ASSERT_EQ(d->FNGetDocumentAsString(), 0);
  const QStringList text =
      QString::fromStdU16String(d->StringForPrinting()).split(QRegularExpression("\r\n|\n|\r"));
  ASSERT_TRUE(text.join('\n').contains("Кассовый чек")) << text.join('|').toStdString();

  db->edtDocumentNumber->setText(QString::number(sale));
  Click(db, "btnDBFindDocument");
  EXPECT_TRUE(Result(w).startsWith("(0) ")) << Result(w).toStdString();
  EXPECT_EQ(db->edtFiscalSign->text(), sign);
  EXPECT_EQ(db->edtSessionNumber->text(), "1");
  EXPECT_EQ(db->edtSumm->text(), "200");
  EXPECT_EQ(db->Memo->toPlainText().split('\n'), text);
  const size_t tapeBefore = Tape().size();
  Click(db, "btnDBFindDocumentDBPrintDocument");
  // The expected print is rebuilt from the storage's own lines, each ended as on the tape, so an
  // added or missing line fails the comparison.
  std::string reprint;
  for (const QString& line : text) reprint += line.toStdString() + "\r\n";
  EXPECT_EQ(Tape().substr(tapeBefore), reprint) << "the print is that text";
  // A search that finds nothing must also clear the fields filled by the successful one.
  db->edtDocumentNumber->setText("9999");
  Click(db, "btnDBFindDocument");
  EXPECT_FALSE(Result(w).startsWith("(0) "));
  EXPECT_EQ(db->edtFiscalSign->text(), "");
  db->edtDocumentNumber->setText(QString::number(sale));
  // The document number is the one found before. With another serial number it gives -40, so the
  // number alone does not identify a receipt.
  db->Address.edtSerialNumber->setText("1111222233334444");
  Click(db, "btnDBFindDocument");
  EXPECT_TRUE(Result(w).startsWith("(-40) ")) << Result(w).toStdString();
  EXPECT_EQ(db->edtSumm->text(), "");

  session->edtSessionNumber->setText("1");
  Click(session, "btn1");
  EXPECT_TRUE(Result(w).startsWith("(0) ")) << Result(w).toStdString();
  const QString memo = session->Memo->toPlainText();
  // Only the sale and the return carry a total; the opening and the closing of the shift have
  // none.
  EXPECT_EQ(memo.count("ИТОГ ="), 2) << memo.toStdString();
  const QString point = QLocale().decimalPoint();  // the user's separator
  EXPECT_TRUE(memo.contains("ИТОГ =200" + point + "00")) << memo.toStdString();
  EXPECT_TRUE(memo.contains("КАССОВЫЙ ЧЕК/ВОЗВРАТ ПРИХОДА")) << memo.toStdString();
  EXPECT_TRUE(memo.contains("ИТОГ =50" + point + "00")) << memo.toStdString();

  const size_t walkBefore = Tape().size();
  Click(session, "btnDBPrintKL");
  const std::string printed = Tape().substr(walkBefore);
  int docs = 0;
  // The leading line break ties each hit to the start of a line. The shift holds four documents:
  // its opening, the sale, the return and its closing.
  for (size_t at = printed.find("\nномер ФД: "); at != std::string::npos;
       at = printed.find("\nномер ФД: ", at + 1))
    ++docs;
  EXPECT_EQ(docs, 4) << printed;

  // A stop asked while the first document prints ends the walk after it.
  Switches(R"({"latencyMs": {"DBPrintNextDocument": 300}})");
  session->edtSessionNumber->setText("1");
  const size_t stopBefore = Tape().size();
  // The timer fires after 100 ms, within the 300 ms by which each DBPrintNextDocument is delayed.
  // The first document is still completed, hence one and not zero.
  QTimer::singleShot(100, session->btnStopPrintKL, &QPushButton::click);
  Click(session, "btnDBPrintKL");
  const std::string stopped = Tape().substr(stopBefore);
  int stoppedDocs = 0;
  for (size_t at = stopped.find("\nномер ФД: "); at != std::string::npos;
       at = stopped.find("\nномер ФД: ", at + 1))
    ++stoppedDocs;
  EXPECT_EQ(stoppedDocs, 1) << stopped;
  // A stopped walk has to give back all the buttons, as a finished one does.
  for (auto* b : session->findChildren<QPushButton*>()) EXPECT_TRUE(b->isEnabled());
  // Takes the delay away again for the remaining steps.
  Switches("{}");

  dialogs.Clear();
  session->edtSessionNumber->setText("99");
  const size_t emptyBefore = Tape().size();
  Click(session, "btn1");
  EXPECT_EQ(dialogs.Messages(), QStringList{"Нет найденных документов"});
  // A shift without documents gives the message alone; nothing may reach the tape.
  EXPECT_EQ(Tape().size(), emptyBefore);
  EXPECT_EQ(errors, QStringList());
}

}  // namespace
}  // namespace velmor::e2e
