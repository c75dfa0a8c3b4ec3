// Closing the archive (once per run, with the chain's closing report) and
// the settlement-state report.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "PageFixture.h"
#include "wizard/fmuCloseFN.h"

namespace wizard::test {
namespace {

using Strings = std::vector<std::string>;

// Scripts a closing that succeeds, with document 57, and the data for its report. Tests that need
// a failure script it on top of this.
class CloseFNTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    Controller().ClearRegParams();  // the work-type page begins the run
    rec->ScriptOutput("FNCloseFiscalMode", "DocumentNumber", OleVariant::FromInteger(57));
    rec->ScriptOutput("FNCloseFiscalMode", "FiscalSignAsString", OleVariant::FromString(u"3162074211"));
    // Table 18 lives at 28 (see DriverFixture).
    SetStr(28, 9, u" г. Тула, ул. Мира, 1 ");
    SetStr(28, 14, u"Касса 2");
    SetStr(28, 7, u"ООО Ромашка");
    // The blanks behind this number, like those around the address above, are padding that the
    // report data must not contain. The chain test compares with the trimmed values.
    SetStr(28, 2, u"7707083893  ");
    SetStr(28, 3, u"0000000001036921");
    SetStr(28, 1, u"0012345678");
    SetStr(28, 8, u"Кассир Петров");
    SetStr(28, 4, u"9999078900001234");
    SetInt(17, 17, 2);
    // The status query leaves the number of another document behind.
    rec->ScriptOutput("FNGetStatus", "DocumentNumber", OleVariant::FromInteger(58));
    // Day 45352 counted from 30 December 1899 is 1 March 2024. The time is a fraction of a day:
    // 0.5 is noon and 30/86400 adds thirty seconds, so the two together give 12:00:30.
    rec->ScriptOutput("FNFindDocument", "Date", OleVariant::FromDateTime(45352.0));
    rec->ScriptOutput("FNFindDocument", "Time", OleVariant::FromDateTime(0.5 + 30.0 / 86400));
    rec->ScriptOutput("FNGetCurrentSessionParams", "SessionNumber", OleVariant::FromInteger(14));
  }
  // Returns whether the three chain controls are shown, and fails the test when they disagree. It
  // asks isHidden because the page itself is never put on the screen, and isVisible would be false
  // for its children whatever the page had set.
  bool ChainControlsShown(const TfmCloseFN& page) const {
    const bool a = !page.lblZarnixFactoryCode->isHidden(), b = !page.edtZarnixFactoryCode->isHidden(),
               c = !page.btnSaveZarnix->isHidden();
    EXPECT_EQ(a, b);
    EXPECT_EQ(b, c);
    return a;
  }
};

TEST_F(CloseFNTest, CashierIsRequiredThenWrittenAsTheAdministrator) {
  TfmBeforeCloseFN page;
  EXPECT_EQ(page.edtCashier->maxLength(), 64);
  // The next page is set to one that Next would not choose, so the check after the refused call
  // can tell that it was left alone.
  Controller().NextPageClass = pc::TfmSelectWorkType;
  rec->ClearJournal();
  EXPECT_EQ(Guarded([&] { page.Next(); }), "Введите имя и должность кассира");
  // The empty journal shows that the name is checked before anything is sent to the device.
  EXPECT_TRUE(rec->Journal().empty());
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmSelectWorkType);
  page.edtCashier->setText("Старший кассир Иванова");
  page.Next();
  EXPECT_EQ(TableWrites(), (Strings{"2/30/2=\"Старший кассир Иванова\""}));
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmCloseFN);
}

TEST_F(CloseFNTest, ClosesOncePerRun) {
  TfmCloseFN page;
  page.FormShow();
  EXPECT_EQ(page.lblStatus->text(), "Архив ФН успешно закрыт ");
  EXPECT_FALSE(ChainControlsShown(page));
  // These are the calls of the first show in full: the closing itself, then the connection is
  // given up.
  EXPECT_EQ(rec->Calls(), (Strings{"FNCloseFiscalMode", "Disconnect"}));
  // "< Назад" then "Далее >" shows the page again: the earlier result, no
  // second closing.
  page.FormShow();
  EXPECT_EQ(page.lblStatus->text(), "Архив ФН успешно закрыт ");
  EXPECT_EQ(rec->CallCount("FNCloseFiscalMode"), 1);
  page.Next();
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmSelectWorkType);
  // A new run (the work-type page was shown) closes again.
  Controller().ClearRegParams();
  // The result 2 serves one call. The closing after it falls back to success, which the last part
  // of this test relies on.
  rec->ScriptResults("FNCloseFiscalMode", {2});
  page.FormShow();
  EXPECT_EQ(rec->CallCount("FNCloseFiscalMode"), 2);
  EXPECT_EQ(page.lblStatus->text(), "Ошибка при закрытии архива ФН: 2, Ошибка устройства");
  EXPECT_EQ(page.lblStatus->palette().color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_EQ(rec->Calls().back(), "Disconnect");
  // A failed closing is no closing: the next show tries again.
  page.FormShow();
  EXPECT_EQ(rec->CallCount("FNCloseFiscalMode"), 3);
  EXPECT_EQ(page.lblStatus->text(), "Архив ФН успешно закрыт ");
  // The colour has to go back as well as the text, or a success after a failure would still be
  // shown in red.
  EXPECT_EQ(page.lblStatus->palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST_F(CloseFNTest, ChainModeReadsTheClosingDocumentAndSavesItsReport) {
  Controller().ZarnixMode = true;
  TfmCloseFN page;
  page.FormShow();
  ASSERT_TRUE(ChainControlsShown(page));
  // A reference into the page, so it is good only while the page lives.
  const TZarnixCloseFNRec& r = page.ZarnixParams();
  // The closing itself returned 57, while the later status query leaves 58 in the same property.
  // The number must therefore be taken before that query runs.
  EXPECT_EQ(r.DocNumber, 57);
  EXPECT_EQ(r.FiscalSign, "3162074211");
  EXPECT_EQ(r.Address, "г. Тула, ул. Мира, 1");
  EXPECT_EQ(r.INN, "7707083893");
  EXPECT_EQ(r.FFD, 2);
  EXPECT_EQ(r.SessionNumber, 14);
  // The fixture scripts no INN for the cashier, so the field has to stay empty and not take over
  // another number.
  EXPECT_TRUE(r.CashierINN.isEmpty());
  EXPECT_EQ(r.DateTime, QDateTime(QDate(2024, 3, 1), QTime(12, 0, 30)));
  // The closing document is looked up by its own number.
  EXPECT_EQ(PutBefore("DocumentNumber", "FNFindDocument").ToInteger(), 57);

  QTemporaryDir dir;
  const QString file = dir.path() + "/closing.txt";
  page.edtZarnixFactoryCode->setText("F/7");
  // The answer is queued before the click, because the file dialog is asked for and answered
  // inside the click handler.
  dialogs.AnswerFileName(file);
  page.btnSaveZarnix->click();
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0].Kind, velmor::testing::TShownDialog::SaveFile);
  // The suggested name begins with the document's date and ends with the serial number. The slash
  // in "F/7" has become an underscore, since it would otherwise split the name into a directory
  // and a file.
  EXPECT_EQ(dialogs.Shown()[0].Text, "20240301_03_F_7_0012345678.txt");
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  // The expected text is spelled out in bytes because the file is not UTF-8: 0xCE followed by 0xF2
  // is no valid UTF-8 sequence. A wrong encoding would go unnoticed if the test decoded the file
  // first. Lines end in CR LF.
  EXPECT_TRUE(bytes.startsWith(QByteArray("\xCE\xF2\xF7\xB8\xF2 \xEE \xE7\xE0\xEA\xF0\xFB\xF2\xE8\xE8 \xE0\xF0\xF5\xE8\xE2\xE0\r\n")))
      << bytes.toHex().toStdString();
  EXPECT_TRUE(bytes.contains("\r\n\xE4\xE0\xF2\xE0, \xE2\xF0\xE5\xEC\xFF: 01.03.2024 12:00:30\r\n"));
  EXPECT_TRUE(bytes.endsWith("3162074211\r\n"));

  // Shown again: the same data without a second closing or read.
  const int reads = rec->CallCount("ReadTable");
  page.FormShow();
  EXPECT_TRUE(ChainControlsShown(page));
  EXPECT_EQ(rec->CallCount("FNCloseFiscalMode"), 1);
  EXPECT_EQ(rec->CallCount("ReadTable"), reads);
}

TEST_F(CloseFNTest, AFailedChainReadIsRetriedWithoutClosingAgain) {
  Controller().ZarnixMode = true;
  // Only the first lookup fails with 3. The closing before it has already succeeded and must not
  // be undone or repeated because of this.
  rec->ScriptResults("FNFindDocument", {3});
  TfmCloseFN page;
  EXPECT_EQ(Guarded([&] { page.FormShow(); }), "Ошибка 3, Ошибка устройства");
  // The status tells of the closing alone, so it reports success even though the same call ends
  // with an error. The chain controls stay hidden until their data is complete.
  EXPECT_EQ(page.lblStatus->text(), "Архив ФН успешно закрыт ");
  EXPECT_FALSE(ChainControlsShown(page));
  EXPECT_EQ(rec->Calls().back(), "Disconnect");
  page.FormShow();
  EXPECT_TRUE(ChainControlsShown(page));
  EXPECT_EQ(rec->CallCount("FNCloseFiscalMode"), 1);
  // The number comes from the output of the closing, which the second show doesn't call again. It
  // can be right only if the page kept it from the first show.
  EXPECT_EQ(page.ZarnixParams().DocNumber, 57);
  EXPECT_EQ(page.ZarnixParams().FiscalSign, "3162074211");
}

TEST_F(CloseFNTest, CalculationStateReport) {
  TfmCalculationStateReport page;
  Controller().NextPageClass = pc::TfmCalculationStateReport;
  // The first attempt fails and the second succeeds. A failed attempt must show no success
  // message, and it still has to disconnect, as the list of calls at the end proves.
  rec->ScriptResults("FNBuildCalculationStateReport", {1});
  EXPECT_EQ(Guarded([&] { page.Next(); }), "Ошибка 1, Ошибка устройства");
  EXPECT_TRUE(dialogs.Messages().isEmpty());
  page.Next();
  EXPECT_EQ(dialogs.Messages(), QStringList{"Отчет успешно распечатан"});
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmSelectWorkType);
  EXPECT_EQ(rec->Calls(), (Strings{"FNBuildCalculationStateReport", "Disconnect", "FNBuildCalculationStateReport",
                                   "Disconnect"}));
}

}  // namespace
}  // namespace wizard::test
