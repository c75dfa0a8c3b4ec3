// "Архив ФН" and "Необнуляемые суммы" against the emulated register: the
// documents saved by the driver as a readable listing, a stop during a
// slowed archive reading, and the non-clearable totals after a receipt.
#include "E2EFixture.h"
#include "common/FileUtils.h"
#include "driver/Types.h"
#include "testprogram/fiscalstorage/fmuFN.h"
#include "testprogram/fiscalstorage/fmuFNArchive.h"
#include "testprogram/fiscalstorage/fmuFNKTN2.h"
#include "testprogram/fiscalstorage/fmuFNOperation.h"
#include "testprogram/fiscalstorage/fmuNonClearableSumm.h"

#include <QLocale>
#include <QPlainTextEdit>
#include <QTimer>

namespace velmor::e2e {
namespace {

class FNArchiveRun : public RussianFiscalEndToEnd {
 protected:
  void TearDown() override {
    unsetenv("VELMOR_EMU_DELAY");
    RussianFiscalEndToEnd::TearDown();
  }
  static QStringList Lines(QPlainTextEdit* memo) { return memo->toPlainText().split(u'\n'); }
  static void ExpectOk(TfmMain& w) {
    EXPECT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  }
  // The storage registered from "Фискализация ФН", a shift opened from
  // "Состояние ФН".
  void Open(TfmMain& w) {
    RegisterFromPage(w);
    auto* status = w.findChild<TfmFN*>();
    ASSERT_NE(status, nullptr);
    Click(status, "btnFNOpenSession");
    ExpectOk(w);
  }
  // A receipt of one item of 100, paid in cash; with Marked the item takes
  // the marking code page's code, checked and accepted first.
  void Receipt(TfmMain& w, bool Marked) {
    auto* receipt = w.findChild<TfmFNOperation*>();
    auto* marking = w.findChild<TfmFNKTN2*>();
    ASSERT_NE(receipt, nullptr);
    ASSERT_NE(marking, nullptr);
    if (Marked) {
      marking->cbItemStatus->setCurrentIndex(0);
      marking->rbASCII->setChecked(true);
      Click(marking, "btnFNCheckItemBarcode");
      ExpectOk(w);
      Click(marking, "btnFNAcceptMakringCode");
      ExpectOk(w);
    }
    Click(receipt, "btnOpenCheck");
    ExpectOk(w);
    receipt->edtPrice->setText("100");
    receipt->edtQuantity->setText("1");
    Click(receipt, "btnFNOperation");
    ExpectOk(w);
    if (Marked) {
      Click(marking, "btnFNSendItemBarcode");
      ExpectOk(w);
    }
    receipt->edtSumm1->setText("100");
    Click(receipt, "btnFNCloseCheckEx");
    ExpectOk(w);
  }
  QString FNSerial(TfmMain& w) {
    auto* status = w.findChild<TfmFN*>();
    Click(status, "btnFNGetSerial");
    const QString line = Lines(status->Memo).value(0);
    return line.mid(line.indexOf(": ") + 2).trimmed();
  }
  QString Path(const QString& name) const { return QDir(stateDir.path()).filePath(name); }
};

TEST_F(FNArchiveRun, TheDocumentsAreSavedAsAReadableListing) {
  TfmMain w;
  Open(w);
  Receipt(w, false);
  Receipt(w, false);
  auto* page = w.findChild<TfmFNArchive*>();
  ASSERT_NE(page, nullptr);
  const QString serial = FNSerial(w);
  ASSERT_FALSE(serial.isEmpty());
  // The documents into a readable listing, through the second filter.
  Click(page, "btnReadLastDoc");
  ExpectOk(w);
  EXPECT_GE(page->seLastDocumentNumber->value(), 4);
  dialogs.AnswerFileName(Path("a"), TfmFNArchive::ArchiveFilter().split(";;").value(1));
  Click(page, "btnReadFNArchive");
  ExpectOk(w);
  EXPECT_EQ(errors, QStringList());
  EXPECT_EQ(dialogs.Messages(), QStringList("Файл успешно сохранен"));
  EXPECT_EQ(page->lblPercent->text(), "100%");
  const std::string listing = ReadFileData(QFile::encodeName(Path("a.txt")).toStdString());
  EXPECT_NE(listing.find("\r\n"), std::string::npos);
  EXPECT_NE(Cp1251::ToUnicode(listing).find(serial.toStdU16String()), std::u16string::npos) << listing.substr(0, 400);
}

TEST_F(FNArchiveRun, AStopDuringASlowedArchiveReadingSavesNothing) {
  setenv("VELMOR_EMU_DELAY", "FNReadArchiveItem=200", 1);
  TfmMain w;
  Open(w);
  Receipt(w, false);
  Receipt(w, false);
  auto* page = w.findChild<TfmFNArchive*>();
  ASSERT_NE(page, nullptr);
  Click(page, "btnReadLastDoc");
  const int last = page->seLastDocumentNumber->value();
  ASSERT_GE(last, 4);
  QStringList seen;
  QTimer stop;
  stop.setSingleShot(true);
  QObject::connect(&stop, &QTimer::timeout, page, [page, &seen] {
    seen << page->lblPercent->text();
    page->btnStop->click();
  });
  dialogs.AnswerFileName(Path("slow"));
  stop.start(300);
  Click(page, "btnReadFNArchive");
  EXPECT_EQ(seen.size(), 1);
  EXPECT_NE(seen.value(0), "0%") << "the label moved before the stop";
  EXPECT_NE(page->lblPercent->text(), "100%");
  EXPECT_FALSE(QFile::exists(Path("slow.crpt")));
  EXPECT_EQ(dialogs.Messages(), QStringList());
  EXPECT_EQ(errors, QStringList());
  EXPECT_FALSE(page->btnStop->isEnabled());
}

TEST_F(FNArchiveRun, TheNonClearableSumsAfterAReceipt) {
  TfmMain w;
  Open(w);
  Receipt(w, false);
  auto* page = w.findChild<TfmNonClearableSumm*>();
  ASSERT_NE(page, nullptr);
  page->cbCheckType->setCurrentIndex(0);
  Click(page, "btnFNGetNonClearableSummEx");
  ExpectOk(w);
  const QStringList lines = Lines(page->Memo);
  ASSERT_EQ(lines.size(), 19) << page->Memo->toPlainText().toStdString();
  EXPECT_EQ(lines[0], "Необн. суммы прихода:");
  EXPECT_EQ(lines[1], "Summ1 : 100,00");
  EXPECT_EQ(lines[2], "Summ2 : 0,00");
  EXPECT_EQ(lines[18], "Total : 100,00");
  EXPECT_EQ(errors, QStringList());
}

}  // namespace
}  // namespace velmor::e2e
