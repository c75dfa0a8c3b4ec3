// "Архив ФН" and "Необнуляемые суммы" against the emulated register: the
// notifications of two receipts with accepted marking codes stored in their
// archive file and confirmed, the documents saved by the driver as a
// readable listing, a stop during a slowed archive reading, and the
// non-clearable totals after a receipt.
#include "E2EFixture.h"
#include "common/Crc32.h"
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

#ifdef VELMOR_HAVE_ZLIB
#include <zlib.h>
#endif

namespace velmor::e2e {
namespace {

// Puts documents into the emulated storage through the pages, then reads them back through the
// archive page or the non-clearable sums page. Open registers the storage and opens a shift,
// Receipt makes one paid sale, and TwoReceipts combines them, which leaves at least four
// documents: registration, shift and two receipts. Le32 and FileCrc let a test check the binary
// header of the notification file. Dialog answers and the emulator's delay are set before the
// click they affect.
uint32_t Le32(const std::string& Bytes, std::size_t Offset) {
  uint32_t v = 0;
  // Bytes are taken from the highest offset down, so 01 02 00 00 gives 0x0201 = 513. The cast to
  // uint8_t keeps bytes above 7F from being sign-extended.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(Bytes[Offset + static_cast<std::size_t>(i)]);
  return v;
}

// The CRC-32 of the file without its own four bytes at 371..374.
uint32_t FileCrc(const std::string& File) {
  // The file needs at least 375 bytes, since substr throws when it starts past the end; the caller
  // checks the size first.
  const std::string_view b(File);
#ifdef VELMOR_HAVE_ZLIB
  const auto z = [](std::string_view part, uLong start) {
    return crc32(start, reinterpret_cast<const Bytef*>(part.data()), static_cast<uInt>(part.size()));
  };
  // The inner call runs first, and its result is the starting value for the bytes from 375 on, so
  // the two parts count as one stretch.
  return static_cast<uint32_t>(z(b.substr(375), z(b.substr(0, 371), 0)));
#else
  return Crc32Append(Crc32(b.substr(0, 371)), b.substr(375));
#endif
}

class FNArchiveRun : public RussianFiscalEndToEnd {
 protected:
  void TearDown() override {
    // The variable belongs to the process and would carry over to later tests in it. Clearing it
    // in TearDown also covers a test that an ASSERT ended early.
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
      // The code goes out after the item it belongs to and before the payment closes the receipt.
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
  // The shift opened and two receipts made (of marked goods with Marked);
  // the archive page.
  TfmFNArchive* TwoReceipts(TfmMain& w, bool Marked) {
    Open(w);
    Receipt(w, Marked);
    Receipt(w, Marked);
    auto* page = w.findChild<TfmFNArchive*>();
    EXPECT_NE(page, nullptr);
    return page;
  }
};

TEST_F(FNArchiveRun, TheNotificationsAreStoredInTheirFileAndConfirmed) {
  TfmMain w;
  auto* page = TwoReceipts(w, true);
  ASSERT_NE(page, nullptr);
  const QString serial = FNSerial(w);
  ASSERT_FALSE(serial.isEmpty());

  Click(page, "btnGetNotificationCount");
  ExpectOk(w);
  EXPECT_EQ(page->edtFirstNotification->text(), "1");
  EXPECT_EQ(page->edtNotificationCount->text(), "2");

  dialogs.AnswerFileName(Path("notifications"));
  Click(page, "btnSaveNotifications");
  ExpectOk(w);
  EXPECT_EQ(errors, QStringList());
  // One dialog asks for the file name, the other reports success. The name given has no extension;
  // the file read below ends in .crpt2.
  ASSERT_EQ(dialogs.Shown().size(), 2u);
  EXPECT_EQ(dialogs.Shown()[0].Kind, testing::TShownDialog::SaveFile);
  EXPECT_EQ(dialogs.Shown()[0].Text, serial + "_1_2");
  EXPECT_EQ(dialogs.Messages(), QStringList("Файл успешно сохранен"));
  const std::string file = ReadFileData(QFile::encodeName(Path("notifications.crpt2")).toStdString());
  ASSERT_GT(file.size(), 375u);
  // The records fill the rest of the file exactly.
  std::size_t at = 375;
  int records = 0;
  while (at + 4 <= file.size()) {
    // The length 2 is given because the second byte is zero, which would end a plain C string.
    EXPECT_EQ(file.substr(at, 2), std::string("\xC9\x00", 2));
    // A record is a two-byte tag, a two-byte length with the low byte first, and that many bytes
    // of data: length bytes 2C 01 mean 300, so the step is 304.
    at += 4 + (static_cast<uint8_t>(file[at + 2]) | static_cast<uint8_t>(file[at + 3]) << 8);
    ++records;
  }
  EXPECT_EQ(at, file.size());
  EXPECT_EQ(records, 2);
  // One byte per character: 40 for the title and 26 spaces fill the first 66 bytes.
  EXPECT_EQ(Cp866::ToUnicode(file.substr(0, 66)), u"Отчет о реализации маркированного товара" + std::u16string(26, u' '));
  EXPECT_EQ(file.substr(66, 17), "Quorell: Lintara ");
  EXPECT_EQ(QString::fromLatin1(file.substr(322, 20)).trimmed(), RnmFor(u"500100732259"));
  EXPECT_EQ(QString::fromLatin1(file.substr(342, 16)).trimmed(), serial);
  EXPECT_EQ(file[358], 4) << "FFD 1.2";
  // Four-byte numbers, low byte first, follow one another from 359, and the checksum closes the
  // header at 371.
  EXPECT_EQ(Le32(file, 359), 1u);
  EXPECT_EQ(Le32(file, 363), 2u);
  EXPECT_EQ(Le32(file, 367), 2u);
  EXPECT_EQ(Le32(file, 371), FileCrc(file));

  // The count drops from 2 to 0 because saving also confirms the notifications.
  Click(page, "btnGetNotificationCount");
  ExpectOk(w);
  EXPECT_EQ(page->edtNotificationCount->text(), "0");

}

TEST_F(FNArchiveRun, TheDocumentsAreSavedAsAReadableListing) {
  TfmMain w;
  auto* page = TwoReceipts(w, false);
  ASSERT_NE(page, nullptr);
  const QString serial = FNSerial(w);
  ASSERT_FALSE(serial.isEmpty());
  // The documents into a readable listing, through the second filter.
  Click(page, "btnReadLastDoc");
  ExpectOk(w);
  EXPECT_GE(page->seLastDocumentNumber->value(), 4);
  // value(1) is the second filter, with which the name "a" ends up as a.txt.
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
  auto* page = TwoReceipts(w, false);
  ASSERT_NE(page, nullptr);
  Click(page, "btnReadLastDoc");
  const int last = page->seLastDocumentNumber->value();
  ASSERT_GE(last, 4);
  QStringList seen;
  QTimer stop;
  stop.setSingleShot(true);
  // The reading handles events while Click is still running, so the timer can fire in the middle
  // of it; the single entry in seen right after the click shows that it did.
  QObject::connect(&stop, &QTimer::timeout, page, [page, &seen] {
    seen << page->lblPercent->text();
    page->btnStop->click();
  });
  dialogs.AnswerFileName(Path("slow"));
  // Started just before the click, so that the 300 ms run out during the slowed reading of at
  // least four documents.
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
  // The indexes up to 18 are used below, so a shorter memo has to end the test here.
  ASSERT_EQ(lines.size(), 19) << page->Memo->toPlainText().toStdString();
  EXPECT_EQ(lines[0], "Необн. суммы прихода:");
  EXPECT_EQ(lines[1], "Summ1 : 100,00");
  EXPECT_EQ(lines[2], "Summ2 : 0,00");
  // The only receipt was 100 in cash, so the first sum and the total agree.
  EXPECT_EQ(lines[18], "Total : 100,00");
  EXPECT_EQ(errors, QStringList());
}

}  // namespace
}  // namespace velmor::e2e
