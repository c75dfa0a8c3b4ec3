// The load tests, the dump, the memory card and the firmware pages against
// the emulated register, driven through the main window.
#include "E2EFixture.h"
#include "common/RegNumber.h"
#include "driver/untDriver.h"
#include "testprogram/LongRun.h"
#include "testprogram/fmuConnectionTest.h"
#include "testprogram/fmuDump.h"
#include "testprogram/fmuFirmwareUpdate.h"
#include "testprogram/fmuMain.h"
#include "testprogram/fmuReadDump.h"
#include "testprogram/fmuSDCard.h"
#include "testprogram/fmuTest.h"
#include "tests/supportqt/QtWait.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <thread>

namespace velmor::e2e {
namespace {

using velmor::testing::WaitUntil;

// Starts long operations on the service pages, waits for them, and compares labels, files and
// dialogs with what the emulated register did. Most runs go on after Click returns, so a test
// polls Running() or the page's Timer through WaitUntil before it reads results; the card upload
// instead holds Click until it ends. The register is steered by switches.json in stateDir, which a
// test may replace in the middle of a run to detach the device or make a block fail. Answers to
// dialogs are queued before the click that opens them.
class ServicePages : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    // A skip in the base SetUp only leaves that function, so it has to be asked for here before
    // any more is prepared.
    if (IsSkipped()) return;
    Switches(R"({"dumpBlockDelayMs": 0})");
  }
  void TearDown() override {
    FreeDriver();
    EndToEnd::TearDown();
  }
  // Replaced whole: a run reading the file meanwhile sees the old or the new one.
  void Switches(const std::string& json) {
    const std::string file = stateDir.filePath("switches.json").toStdString();
    // The stream is a temporary that closes at the end of the statement, so the text is written
    // out before the rename. The new file lies in the same folder because rename does not work
    // across file systems.
    std::ofstream(file + ".new", std::ios::trunc) << json;
    ASSERT_EQ(std::rename((file + ".new").c_str(), file.c_str()), 0);
  }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  QString WriteFile(const char* name, int size) {
    const QString path = stateDir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray bytes(size, '\0');
    // 13 is odd, so the pattern passes through all 256 byte values before it repeats: byte 19 is
    // 247, byte 20 is 260 & 0xFF = 4. Lost or swapped bytes therefore show in a comparison.
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 13) & 0xFF);
    f.write(bytes);
    // The file is closed, and so flushed, when f goes out of scope; the caller gets the path of a
    // complete file.
    return path;
  }
  QByteArray ReadFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty, so comparing it with a non-empty original fails
    // as it should.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(ServicePages, TheConnectionTestCountsAndAPulledCableEndsIt) {
  TfmMain w;
  auto* page = w.findChild<TfmConnectionTest*>();
  ASSERT_NE(page, nullptr);
  page->chkCheckFM->setChecked(true);
  Click(page, "btnStart");
  // This thread handles no events while it sleeps; the run makes its passes beside it.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  Click(page, "btnStop");
  ASSERT_TRUE(WaitUntil([&] { return !page->Running(); }));
  EXPECT_GT(page->lblRepCount->text().toInt(), 0);
  EXPECT_EQ(page->lblErrCount->text(), "0");

  page->chkCheckFM->setChecked(false);
  page->chbStopOnError->setChecked(true);
  Click(page, "btnStart");
  // More than 20 passes show that the run is well under way before the device disappears.
  ASSERT_TRUE(WaitUntil([&] { return page->Figures().RepCount > 20; }));
  // The file is replaced and not merged, so every call has to repeat the zero block delay if it is
  // still wanted.
  Switches(R"({"dumpBlockDelayMs": 0, "detached": true})");
  ASSERT_TRUE(WaitUntil([&] { return !page->Running(); }, 10000)) << "the run ends by itself";
  EXPECT_GE(page->lblErrCount->text().toInt(), 1);
  EXPECT_TRUE(page->btnStart->isEnabled());
  EXPECT_FALSE(Driver()->Connected()) << "the run ends with the driver disconnected";
  Switches(R"({"dumpBlockDelayMs": 0})");
  EXPECT_EQ(errors, QStringList());
}

TEST_F(ServicePages, TheDeviceTestCutsThreeTimesAndAStopLeavesNoReceiptOpen) {
  Register();
  TfmMain w;
  auto* page = w.findChild<TfmTest*>();
  ASSERT_NE(page, nullptr);
  page->edtCount->setText("3");
  Click(page, "btnStart");
  ASSERT_TRUE(WaitUntil([&] { return !page->Running(); }, 20000));
  EXPECT_EQ(page->lblRepCount->text(), "3");
  EXPECT_EQ(page->lblErrorCount->text(), "0") << ToUtf8(Driver()->ResultCodeDescription());
  // Each pass leaves this word on the tape once, so three passes give three hits.
  EXPECT_EQ(Count(Tape(), "отрезка"), 3u);

  // With a count of 0 the run does not end by itself; it goes on until btnStop, here after at
  // least two passes.
  page->edtCount->setText("0");
  Click(page, "btnStart");
  ASSERT_TRUE(WaitUntil([&] { return page->lblRepCount->text().toInt() >= 2; }, 20000));
  Click(page, "btnStop");
  ASSERT_TRUE(WaitUntil([&] { return !page->Running(); }, 20000));
  ASSERT_EQ(Driver()->GetECRStatus(), 0);
  EXPECT_NE(Driver()->ECRMode(), 8) << "no receipt is left open";
  EXPECT_EQ(errors, QStringList());
}

TEST_F(ServicePages, TheMemoryDumpDownloadsShowsSavesAndCompares) {
  TfmMain w;
  auto* page = w.findChild<TfmReadDump*>();
  ASSERT_NE(page, nullptr);
  page->cbDeviceCode->setCurrentIndex(7);
  Click(page, "btnStart");
  ASSERT_TRUE(WaitUntil([&] { return !page->Running(); }));
  const std::string dump = page->Dump();
  ASSERT_EQ(dump.size(), 4113u);
  std::vector<bool> seen(256);
  // char may be signed, and a byte of 0x80 or more would then become a negative index without the
  // cast.
  for (char c : dump) seen[static_cast<uint8_t>(c)] = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);

  const QString saved = stateDir.filePath("ram.bin");
  dialogs.AnswerFileName(saved);
  Click(page, "btnSaveDump");
  EXPECT_EQ(ReadFile(saved).toStdString(), dump);

  QString lastOffset;
  int lastBytes = 0;
  // The viewer lives only while it is executed, so its cells are read in this callback and checked
  // after the click.
  dialogs.OnExec = [&](QDialog& d) {
    auto& viewer = dynamic_cast<TfmDump&>(d);
    DumpModel* m = viewer.Model();
    const int last = m->rowCount() - 1;
    lastOffset = m->data(m->index(last, 0)).toString();
    // Column 0 is the offset and columns 1 to 16 are the bytes. 4113 bytes are 257 full rows and
    // one byte more, so the last row starts at 257 * 16 = 4112 = 0x1010 and has one filled cell.
    for (int c = 1; c <= 16; ++c) lastBytes += m->data(m->index(last, c)).toString().isEmpty() ? 0 : 1;
    return int(QDialog::Rejected);
  };
  Click(page, "btnViewData");
  EXPECT_EQ(lastOffset, "001010");
  EXPECT_EQ(lastBytes, 1);

  // A second download is the same dump.
  Click(page, "btnStart");
  ASSERT_TRUE(WaitUntil([&] { return !page->Running(); }));
  dialogs.OnExec = [&](QDialog& d) {
    auto& viewer = dynamic_cast<TfmDump&>(d);
    // The comparison asks for its file, so the name is queued before the click. That file holds
    // the first download, which makes the message below proof that both downloads are equal.
    dialogs.AnswerFileName(saved);
    viewer.btnCompare->click();
    return int(QDialog::Rejected);
  };
  Click(page, "btnViewData");
  EXPECT_EQ(dialogs.Messages().value(0), "Прошивка совпадает с эталонной.");

  // The device without memory completes at once; a failing block shows the box.
  page->cbDeviceCode->setCurrentIndex(11);
  Click(page, "btnStart");
  ASSERT_TRUE(WaitUntil([&] { return !page->Running(); }));
  // The empty result also shows that the earlier dump was dropped when the new run started.
  EXPECT_EQ(page->Dump(), "");
  Switches(R"({"dumpBlockDelayMs": 0, "script": [{"operation": "GetData", "code": 5, "count": 1, "after": 2}]})");
  page->cbDeviceCode->setCurrentIndex(6);
  // The message of the comparison is still recorded; without clearing, the count of one box below
  // would be wrong.
  dialogs.Clear();
  Click(page, "btnStart");
  ASSERT_TRUE(WaitUntil([&] { return !page->Running(); }));
  // The blocks that came before the failure are kept.
  EXPECT_EQ(page->Dump().size(), 256u);
  ASSERT_EQ(dialogs.Messages().size(), 1);
  EXPECT_TRUE(dialogs.Messages()[0].startsWith("Ошибка 5: ")) << dialogs.Messages()[0].toStdString();
  EXPECT_EQ(errors, QStringList());
}

TEST_F(ServicePages, AFirmwareFileGoesOntoTheCardAndTheFormatRemovesIt) {
  TfmMain w;
  auto* page = w.findChild<TfmSDCard*>();
  ASSERT_NE(page, nullptr);
  // 491521 is 480 * 1024 + 1. An odd size cannot be split into equal blocks of even length, so the
  // short tail has to be written too. The loader below, 28 * 1024 - 1 bytes, is refused for its
  // size.
  const QString firmware = WriteFile("fw.bin", 491521);
  dialogs.AnswerFileName(firmware);
  Click(page, "btnWriteFirmware");
  EXPECT_EQ(errors, QStringList());
  EXPECT_EQ(page->lblLoading->text(), "Загрузка: 100%");
  EXPECT_EQ(page->lblSuccess->text(), "Запись прошла успешно");
  const QString card = stateDir.filePath("sdcard/firmware.bin");
  EXPECT_EQ(ReadFile(card), ReadFile(firmware));

  dialogs.AnswerFileName(WriteFile("loader.bin", 28671));
  Click(page, "btnWriteLoader");
  EXPECT_EQ(errors, QStringList{"Invalid file size"});

  Click(page, "btnFormatSDCard");
  EXPECT_FALSE(QFile::exists(card));
}

TEST_F(ServicePages, ClosingTheMainWindowDuringAnUploadEndsTheUploadFirst) {
  auto w = std::make_unique<TfmMain>();
  w->show();
  auto* page = w->findChild<TfmSDCard*>();
  ASSERT_NE(page, nullptr);
  dialogs.AnswerFileName(WriteFile("fw.bin", 491521 * 4));
  bool visibleAfterClose = false;
  // Click does not return before the upload ends, so the window has to be closed from a timer that
  // fires inside it. The file is four times as long as in the test above to keep the upload busy
  // at that moment.
  QTimer::singleShot(30, w.get(), [&] {
    w->close();
    visibleAfterClose = w->isVisible();
  });
  Click(page, "btnWriteFirmware");
  EXPECT_TRUE(visibleAfterClose) << "the window waits for the upload";
  EXPECT_EQ(errors, QStringList{"Операция отменена"});
  // A card file shorter than the source shows that the upload was cut off and did not just finish
  // quickly.
  EXPECT_LT(QFile(stateDir.filePath("sdcard/firmware.bin")).size(), 491521 * 4);
  EXPECT_EQ(LongRun::Running(), 0);
  // The postponed close needs the event loop. The limit of ten rounds makes a window that stays
  // open fail the test instead of hanging it.
  for (int i = 0; i < 10 && w->isVisible(); ++i) QCoreApplication::processEvents();
  EXPECT_FALSE(w->isVisible()) << "then it closes";
}

TEST_F(ServicePages, AnXmodemUpdateRunsToItsEndAfterTheWarningsOrIsCancelled) {
  // 700 ms is long enough for the polling to see status 1 and well inside the 5 second wait for
  // the end.
  Switches(R"({"dumpBlockDelayMs": 0, "firmwareUpdateMs": 700})");
  Register();
  // The open shift is what brings up the second question below.
  ASSERT_EQ(Driver()->OpenSession(), 0) << ToUtf8(Driver()->ResultCodeDescription());
  TfmMain w;
  auto* page = w.findChild<TfmFirmwareUpdate*>();
  ASSERT_NE(page, nullptr);
  page->edtFileName->setText(WriteFile("update.bin", 4096));
  page->cbUpdateMethod->setCurrentIndex(1);
  dialogs.AnswerMessage(QMessageBox::Ok);
  dialogs.AnswerMessage(QMessageBox::Ok);
  Click(page, "btnUpdateFirmware");
  ASSERT_EQ(dialogs.Messages().size(), 2);
  EXPECT_TRUE(dialogs.Messages()[0].contains("dfu"));
  EXPECT_EQ(dialogs.Messages()[1], "Смена не закрыта. Продолжить?");
  ASSERT_TRUE(page->Timer->isActive());
  ASSERT_TRUE(WaitUntil([&] { return page->edtFWUpdateStatus->text().startsWith("1, "); }));
  ASSERT_TRUE(WaitUntil([&] { return !page->Timer->isActive(); }, 5000));
  EXPECT_TRUE(page->edtFWUpdateStatus->text().startsWith("2, ")) << page->edtFWUpdateStatus->text().toStdString();

  // An update of 60 seconds cannot finish within the 5 second wait, so the timer can stop only
  // because of the cancel, and the status must be 3 and not 2.
  Switches(R"({"dumpBlockDelayMs": 0, "firmwareUpdateMs": 60000})");
  dialogs.AnswerMessage(QMessageBox::Ok);
  dialogs.AnswerMessage(QMessageBox::Ok);
  Click(page, "btnUpdateFirmware");
  ASSERT_TRUE(WaitUntil([&] { return page->edtFWUpdateStatus->text().startsWith("1, "); }));
  Click(page, "btnCancelFirmwareUpdate");
  ASSERT_TRUE(WaitUntil([&] { return !page->Timer->isActive(); }, 5000));
  EXPECT_TRUE(page->edtFWUpdateStatus->text().startsWith("3, ")) << page->edtFWUpdateStatus->text().toStdString();
  EXPECT_EQ(errors, QStringList());
}

}  // namespace
}  // namespace velmor::e2e
