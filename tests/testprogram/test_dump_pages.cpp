// The memory dump page and its viewer: the hex lines of a block, the grid's
// model, the bulk download on a worker with its stop, failures and lease,
// and saving and comparing the dump.
#include "common/Cp1251.h"
#include "common/FileUtils.h"
#include "driver/VelmorAbi.h"
#include "testprogram/DumpSupport.h"
#include "testprogram/LongRun.h"
#include "testprogram/WorkerRun.h"
#include "testprogram/fmuDump.h"
#include "testprogram/receipts/fmuFont.h"
#include "testprogram/fmuReadDump.h"
#include "tests/supportqt/QtWait.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace velmor::test {
namespace {

using velmor::testing::WaitUntil;

// The values count up and wrap at 256. Different starting values make blocks distinguishable, so a
// lost or swapped block shows in the bytes.
std::string Iota(size_t n, int from = 0) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>((from + static_cast<int>(i)) & 0xFF));
  return s;
}

// An empty block still gives one line, an empty one. The last byte of a line has a blank after it
// too, and the 17th byte opens a second line.
TEST(DumpHexLines, SixteenBytesALineEachWithItsBlank) {
  EXPECT_EQ(dumpHexLines(""), QStringList{""});
  const QStringList sixteen = dumpHexLines(Iota(16));
  EXPECT_EQ(sixteen, QStringList{"00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F "});
  EXPECT_EQ(dumpHexLines(Iota(17)).value(1), "10 ");
  // The length is passed explicitly because the text starts with a zero byte, at which a plain C
  // string would end.
  EXPECT_EQ(dumpHexLines(std::string("\x00\x98\xFF", 3)), QStringList{"00 98 FF "});
}

// Column 0 holds the offset and columns 1 to 16 the bytes, so byte k of a row is in column k + 1.
// An empty dump keeps one row with the offset and blank cells, and a part-filled last row is
// padded with blanks.
TEST(DumpGrid, RowsOfSixteenBytesUnderTheOffsets) {
  DumpModel empty("");
  ASSERT_EQ(empty.rowCount(), 1);
  ASSERT_EQ(empty.columnCount(), 17);
  EXPECT_EQ(empty.data(empty.index(0, 0)).toString(), "000000");
  for (int c = 1; c <= 16; ++c) EXPECT_EQ(empty.data(empty.index(0, c)).toString(), "");

  DumpModel m(Iota(17));
  ASSERT_EQ(m.rowCount(), 2);
  EXPECT_EQ(m.data(m.index(0, 16)).toString(), "0F");
  EXPECT_EQ(m.data(m.index(1, 0)).toString(), "000010");
  EXPECT_EQ(m.data(m.index(1, 1)).toString(), "10");
  for (int c = 2; c <= 16; ++c) EXPECT_EQ(m.data(m.index(1, c)).toString(), "") << c;
  EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "");
  EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "00");
  EXPECT_EQ(m.headerData(16, Qt::Horizontal).toString(), "0F");

  // Past 0xFFFFFF the offset takes more digits.
  DumpModel big(std::string(0x1000010, '\x98'));
  // 0x1000010 bytes make 0x100001 rows of 16. The last row, 0x100000, starts at offset 0x1000000,
  // the first that needs seven digits.
  EXPECT_EQ(big.rowCount(), 0x100001);
  EXPECT_EQ(big.data(big.index(0x100000, 0)).toString(), "1000000");
  EXPECT_EQ(big.data(big.index(0x100000, 16)).toString(), "98");
}

class DumpPages : public ProbantTest {
 protected:
  // The page is made after the base set-up and destroyed before the base tear-down, so the fixture
  // outlives it. List entry 7 is chosen so that a device code other than the first has to reach
  // the driver.
  void SetUp() override {
    ProbantTest::SetUp();
    page = std::make_unique<TfmReadDump>();
    page->Initialize();
    page->cbDeviceCode->setCurrentIndex(7);
  }
  // A test may end early with the download still running. The handler is called directly because a
  // click does nothing on a disabled button, and Stop is disabled once it has been used. The page
  // is destroyed only after the worker has ended or the wait has run out.
  void TearDown() override {
    WorkerRun::SetStartFailure(false);
    if (page && page->Running()) {
      page->btnStopClick();
      WaitUntil([&] { return !page->Running(); });
    }
    page.reset();
    ProbantTest::TearDown();
  }
  // DampRequest announces `blocks`; GetData n delivers 128 bytes from n * 7.
  void Announce(int blocks) {
    Ctl().ScriptOutput("DampRequest", "DataBlockNumber", OleVariant::FromInteger(blocks));
    Ctl().OnCall("GetData", [](RecordingControl& c, int n) {
      c.SetStr("DataBlock", Cp1251::ToUnicode(Iota(128, n * 7)));
      c.SetInt("DataBlockNumber", n);
    });
  }
  // The worker runs on its own thread, so the click returns before the dump is there. A failed
  // ASSERT leaves only this helper; the test goes on with its own checks.
  void Download() {
    Click(page.get(), "btnStart");
    ASSERT_TRUE(WaitUntil([&] { return !page->Running(); }));
  }
  // Drops the calls up to and including the first DampRequest, so tests compare only what followed
  // it. Without a request the whole journal is returned, and the comparison fails with the real
  // calls in view.
  std::vector<std::string> CallsAfterRequest() {
    std::vector<std::string> calls = Ctl().Calls();
    auto it = std::find(calls.begin(), calls.end(), "DampRequest");
    return it == calls.end() ? calls : std::vector<std::string>(it + 1, calls.end());
  }
  QString FilePath(const char* name) { return dir.filePath(name); }
  std::string FileBytes(const QString& name) {
    QFile f(name);
    // ASSERT can't be used in a function that returns a value, so a file that doesn't open is
    // reported here and gives empty bytes.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().toStdString();
  }
  QTemporaryDir dir;
  std::unique_ptr<TfmReadDump> page;
};

TEST_F(DumpPages, TheDeviceListAndTheSingleSteps) {
  ASSERT_EQ(page->cbDeviceCode->count(), 12);
  EXPECT_EQ(page->cbDeviceCode->itemText(0), "00h Стационарная проверка ФП");
  // The code is kept as the entry's data because it isn't the position in the list: the last
  // entry, at index 11, has 134, or 86h.
  EXPECT_EQ(page->cbDeviceCode->itemData(11).toInt(), 134);
  EXPECT_EQ(page->cbDeviceCode->itemText(11), "86h Память программ КЯ");

  Announce(33);
  Click(page.get(), "btnDampRequest");
  EXPECT_EQ(Ctl().Value("DeviceCode").ToInteger(), 7);
  EXPECT_EQ(page->edtBlockCount->text(), "33");
  Click(page.get(), "btnGetData");
  EXPECT_EQ(page->edtBlockNumber->text(), "1");
  // The 128 bytes make eight lines of 16.
  EXPECT_EQ(page->Memo->toPlainText().split('\n').size(), 8);
  EXPECT_EQ(page->Memo->toPlainText().split('\n').first(), "07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 ");
  // The fields still show 33 and block 1. A failing call must empty them so that old values don't
  // pass for an answer.
  Ctl().ScriptResults("DampRequest", {1});
  Ctl().ScriptResults("GetData", {2});
  Click(page.get(), "btnDampRequest");
  Click(page.get(), "btnGetData");
  EXPECT_EQ(page->edtBlockCount->text(), "");
  EXPECT_EQ(page->edtBlockNumber->text(), "");
  EXPECT_EQ(page->Memo->toPlainText(), "");
  Click(page.get(), "btnInterruptDataStream");
  EXPECT_EQ(Ctl().Calls().back(), "InterruptDataStream");
  EXPECT_FALSE(page->btnStop->isEnabled());
}

// A download in which each block succeeds is closed with InterruptDataStream, even when no block
// was announced. A failing block ends it without that call, shows one box with the code and keeps
// the blocks before it: 2 * 128 = 256 bytes.
TEST_F(DumpPages, BulkDownloadsEndAsTheirBlocksSay) {
  struct Row {
    int blocks;
    std::vector<int32_t> codes;
    std::vector<std::string> calls;
    QStringList boxes;
    size_t bytes;
  };
  const Row rows[] = {
      {3, {}, {"GetData", "GetData", "GetData", "InterruptDataStream"}, {}, 384},
      {3, {0, 0, 5}, {"GetData", "GetData", "GetData"}, {"Ошибка 5: Описание\n\r"}, 256},
      {0, {}, {"InterruptDataStream"}, {}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.blocks);
    Ctl().ClearJournal();
    dialogs.Clear();
    Announce(r.blocks);
    Ctl().ScriptResults("GetData", r.codes);
    Ctl().ScriptOutput("GetData", "ResultCodeDescription", OleVariant::FromString(u"Описание"));
    Download();
    EXPECT_EQ(CallsAfterRequest(), r.calls);
    EXPECT_EQ(dialogs.Messages(), r.boxes);
    ASSERT_EQ(page->Dump().size(), r.bytes);
    if (&r == &rows[0]) {
      EXPECT_EQ(page->Dump().substr(0, 128), Iota(128, 7));
    }
    // However the download ended, the page must be ready for the next one and the lease must be
    // free. A lease left behind would lock out the other pages.
    EXPECT_TRUE(page->btnStart->isEnabled());
    EXPECT_TRUE(page->btnDampRequest->isEnabled());
    EXPECT_FALSE(page->btnStop->isEnabled());
    EXPECT_FALSE(page->ProgressBar->isVisibleTo(page.get()));
    EXPECT_EQ(TDriverLease::Holder(), nullptr);
  }
  // The loop above compares only the texts; this repeats the failing row to check the icon, the
  // buttons and the window that owns the box.
  dialogs.Clear();
  Announce(3);
  Ctl().ScriptResults("GetData", {0, 0, 5});
  Download();
  ASSERT_EQ(dialogs.Boxes().size(), 1u);
  const testing::TShownDialog box = dialogs.Boxes()[0];
  EXPECT_EQ(box.Icon, QMessageBox::Warning);
  EXPECT_EQ(box.Buttons, QMessageBox::Ok);
  EXPECT_EQ(box.Parent, page.get());
}

TEST_F(DumpPages, AStopKeepsEveryButtonOffUntilTheCompletion) {
  Announce(3);
  // The two flags are shared with the handler, which runs on the worker's thread: hence atomics,
  // and shared ownership so that they stay alive as long as the handler does.
  auto reached = std::make_shared<std::atomic<bool>>(false);
  auto release = std::make_shared<std::atomic<bool>>(false);
  Ctl().OnCall("GetData", [reached, release](RecordingControl& c, int n) {
    c.SetStr("DataBlock", Cp1251::ToUnicode(Iota(128, n * 7)));
    if (n != 1) return;
    reached->store(true);
    // The wait is limited to 5000 sleeps of a millisecond, so a test that fails before the release
    // doesn't hang for good.
    for (int i = 0; i < 5000 && !release->load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  Click(page.get(), "btnStart");
  // Only once the worker is inside its first GetData is the state fixed: the download is running
  // and can't end until it is released.
  ASSERT_TRUE(WaitUntil([&] { return reached->load(); }));
  EXPECT_TRUE(page->btnStop->isEnabled());
  EXPECT_FALSE(page->btnStart->isEnabled());
  // The stop is only a request while the worker is held inside the driver. Stop goes off as well,
  // so it can't be pressed twice, and the rest stay off because the driver is still in use.
  page->btnStop->click();
  QStringList on;
  TBaseForm::ForEachButton(page.get(), [&](QPushButton* b) {
    if (b->isEnabled()) on << b->objectName();
  });
  EXPECT_EQ(on, QStringList()) << "every button waits for the completion";
  // Another page is refused while the download holds the driver.
  TfmFont other;
  dialogs.Clear();
  // The refusal names the page that holds the lease, and the click makes no driver call: ResetFont
  // is counted as 0 below.
  other.btnResetFont->click();
  EXPECT_EQ(dialogs.Messages(), QStringList{"Драйвер занят: дождитесь окончания операции на странице \"Дамп\"."});
  // The control is blocked inside the worker's call until released.
  release->store(true);
  ASSERT_TRUE(WaitUntil([&] { return !page->Running(); }));
  // The block under way when Stop was pressed is still kept; the worker sees the stop before
  // asking for a second one and closes the stream.
  EXPECT_EQ(CallsAfterRequest(), (std::vector<std::string>{"GetData", "InterruptDataStream"}));
  EXPECT_EQ(page->Dump(), Iota(128, 7));
  EXPECT_EQ(Ctl().CallCount("ResetFont"), 0);
  EXPECT_TRUE(page->btnStart->isEnabled());
  EXPECT_FALSE(page->btnStop->isEnabled());
  EXPECT_EQ(dialogs.Messages(), QStringList{"Драйвер занят: дождитесь окончания операции на странице \"Дамп\"."});
  EXPECT_EQ(TDriverLease::Holder(), nullptr);
}

// Three places to fail, one after another: the request, the start of the thread and the worker
// itself. Each time the buttons and the lease have to return to their idle state.
TEST_F(DumpPages, FailuresBeforeAndInTheWorkerGiveTheButtonsBack) {
  // The request fails: nothing starts.
  Ctl().ScriptResults("DampRequest", {4});
  Click(page.get(), "btnStart");
  EXPECT_FALSE(page->Running());
  EXPECT_EQ(Ctl().Calls(), std::vector<std::string>{"DampRequest"});
  EXPECT_TRUE(page->btnStart->isEnabled());
  EXPECT_FALSE(page->btnStop->isEnabled());
  EXPECT_EQ(TDriverLease::Holder(), nullptr);

  // The thread cannot be made.
  Announce(3);
  // The forced failure is switched off right after the click because it holds for later starts
  // too, and the last part of this test needs a real worker.
  WorkerRun::SetStartFailure(true);
  Click(page.get(), "btnStart");
  WorkerRun::SetStartFailure(false);
  // The lease and the disabled buttons were already set up for a worker that never came, so the
  // page has to undo them itself; no completion will arrive.
  EXPECT_EQ(errors.size(), 1);
  EXPECT_FALSE(page->Running());
  EXPECT_TRUE(page->btnStart->isEnabled());
  EXPECT_TRUE(page->btnGetData->isEnabled());
  EXPECT_FALSE(page->btnStop->isEnabled());
  EXPECT_FALSE(page->ProgressBar->isVisibleTo(page.get()));
  EXPECT_EQ(TDriverLease::Holder(), nullptr);

  // A failing access inside the worker reaches the error handler once,
  // after the completion.
  errors.clear();
  Ctl().ClearJournal();
  Ctl().OnCall("GetData", [](RecordingControl& c, int n) {
    c.SetStr("DataBlock", Cp1251::ToUnicode(Iota(128, n)));
    // The second call succeeds, but reading its DataBlock then fails. Such an error arises on the
    // worker's thread and has to be carried over to the page's; the first block, already stored,
    // stays.
    if (n == 2) c.ScriptFailure("DataBlock", VELMOR_E_FAIL, u"Сбой чтения блока");
  });
  Download();
  Ctl().ClearFailure("DataBlock");
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("Сбой чтения блока")) << errors[0].toStdString();
  EXPECT_EQ(page->Dump().size(), 128u) << "the part read is kept";
  EXPECT_TRUE(page->btnStart->isEnabled());
  EXPECT_EQ(TDriverLease::Holder(), nullptr);
}

// The dump passes through Unicode text on its way from the driver, so all 256 values are tried.
// Two are delicate: zero, which ends a C string, and 0x98, which Windows-1251 leaves without a
// character.
TEST_F(DumpPages, EveryByteValueIsSavedAndComparedAsDownloaded) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  Ctl().ScriptOutput("DampRequest", "DataBlockNumber", OleVariant::FromInteger(2));
  Ctl().ScriptOutput("DampRequest", "DeviceCodeDescription", OleVariant::FromString(u"Оперативная память"));
  Ctl().OnCall("GetData", [all](RecordingControl& c, int n) {
    // Two blocks cover the range: the first carries 0 to 127, the second 128 to 255.
    c.SetStr("DataBlock", Cp1251::ToUnicode(all.substr(static_cast<size_t>(n - 1) * 128, 128)));
  });
  Download();
  ASSERT_EQ(page->Dump(), all);

  const QString pageFile = FilePath("page.bin"), viewerFile = FilePath("viewer.bin");
  // The answer must be ready before the click, since the file dialog is run inside it.
  dialogs.AnswerFileName(pageFile);
  Click(page.get(), "btnSaveDump");
  EXPECT_EQ(FileBytes(pageFile), all);

  // The viewer: its grid, its save and its comparisons.
  QFile::copy(pageFile, FilePath("changed.bin"));
  {
    QFile f(FilePath("changed.bin"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // In this copy the byte at 0x98 turns from 0x98 into 0. The size stays the same, so only a
    // comparison of the contents can tell the files apart.
    f.seek(0x98);
    f.write("\x00", 1);
  }
  {
    // The two files are one byte longer and one byte shorter than the dump. They close at the end
    // of this block, which writes their buffers out before the viewer reads them.
    QFile f(FilePath("longer.bin"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(all + "x"));
    QFile g(FilePath("shorter.bin"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(QByteArray::fromStdString(all.substr(0, 255)));
  }
  int rows = 0;
  int offsetWidth = 0;
  TDeviceRec device;
  // This runs in place of the viewer's modal loop, so the viewer is driven from here. What is
  // checked after the click is copied to the outer variables, so nothing below refers to the
  // viewer itself.
  dialogs.OnExec = [&](QDialog& d) {
    auto& viewer = dynamic_cast<TfmDump&>(d);
    rows = viewer.Model()->rowCount();
    offsetWidth = viewer.Grid->columnWidth(0);
    device = viewer.Device();
    EXPECT_FALSE(viewer.Grid->verticalHeader()->isVisibleTo(&viewer));
    dialogs.AnswerFileName(viewerFile);
    viewer.btnSave->click();
    // Five comparisons give four messages: one match and three differences. The missing file gives
    // no verdict but an error that names it.
    for (const char* name : {"page.bin", "changed.bin", "longer.bin", "shorter.bin", "missing.bin"}) {
      dialogs.AnswerFileName(FilePath(name));
      viewer.btnCompare->click();
    }
    return int(QDialog::Rejected);
  };
  dialogs.Clear();
  Click(page.get(), "btnViewData");
  // 256 bytes at 16 to a row.
  EXPECT_EQ(rows, 16);
  EXPECT_GE(offsetWidth, 60);
  EXPECT_EQ(device.Code, 7);
  EXPECT_EQ(device.Description, "Оперативная память");
  EXPECT_EQ(FileBytes(viewerFile), FileBytes(pageFile));
  EXPECT_EQ(dialogs.Messages(), (QStringList{"Прошивка совпадает с эталонной.", "Прошивка не совпадает с эталонной.",
                                             "Прошивка не совпадает с эталонной.",
                                             "Прошивка не совпадает с эталонной."}));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("missing.bin")) << errors[0].toStdString();
  bool titled = false;
  for (const testing::TShownDialog& s : dialogs.Shown())
    if (s.Kind == testing::TShownDialog::TKind::OpenFile) titled = s.Title == "Выбрать эталонный файл";
  EXPECT_TRUE(titled);
}

// Three mebibytes, with only the last byte changed, force the comparison to run to the very end.
// The dump shortened by its first byte differs in size. A file that can't be opened must raise an
// error in both directions and not count as a mere difference.
TEST(DumpFiles, ACompareReadsNothingOfAFileOfAnotherSizeAndWritesAreWhole) {
  QTemporaryDir dir;
  const QString name = dir.filePath("dump.bin");
  const std::string dump = Iota(3 << 20);  // over several chunks
  writeBinaryFile(name, dump);
  EXPECT_TRUE(dumpEqualsFile(dump, name));
  std::string last = dump;
  last.back() = static_cast<char>(last.back() ^ 1);
  EXPECT_FALSE(dumpEqualsFile(last, name));
  EXPECT_FALSE(dumpEqualsFile(dump.substr(1), name));
  EXPECT_THROW(writeBinaryFile(dir.filePath("no/such/folder/x.bin"), dump), EFileError);
  EXPECT_THROW(dumpEqualsFile(dump, dir.filePath("absent.bin")), EFOpenError);
}

// A million blocks at 200 microseconds or more each take over three minutes, so the download is
// surely still running when the page goes. Destroying the page has to stop the worker and release
// the lease before it returns.
TEST_F(DumpPages, ADestroyedPageEndsItsDownloadAndFreesTheDriver) {
  Announce(1000000);
  Ctl().OnCall("GetData", [](RecordingControl& c, int) {
    c.SetStr("DataBlock", u"x");
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  });
  Click(page.get(), "btnStart");
  ASSERT_TRUE(WaitUntil([&] { return Ctl().CallCount("GetData") >= 5; }));
  page.reset();
  EXPECT_EQ(TDriverLease::Holder(), nullptr);
  // Events the worker had queued for the page are delivered now that it is gone; they must not
  // show a box or reach the destroyed page.
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(dialogs.Messages(), QStringList());
}

}  // namespace
}  // namespace velmor::test
