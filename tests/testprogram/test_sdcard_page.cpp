// The memory card page: the block plan of a file, the upload's calls with
// its progress, failure and stop, and the format command.
#include "common/Cp1251.h"
#include "common/FileUtils.h"
#include "driver/Exceptions.h"
#include "testprogram/LongRun.h"
#include "testprogram/SDCardPlan.h"
#include "testprogram/fmuSDCard.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QFile>
#include <QTimer>

#include <chrono>
#include <thread>

namespace velmor::test {
namespace {

// Checks the plan arithmetic without a page or a driver: how many blocks of 128 bytes a file
// needs, how full the last one is, and whether an end marker follows.
TEST(SDCardPlan, BlocksLastBlockAndEndMarkerByTypeSizeAndVersion) {
  struct Row {
    int type;
    int64_t size;
    bool d3;
    int64_t blocks;
    int last;
    bool marker;
  };
  // 28672 / 128 gives 224 full blocks and 28800 gives 225. 491521 is 3840 full blocks and one byte
  // more, hence 3841 blocks with a last one of 1. A file of exactly the minimum size has no
  // marker. A larger one has it, except for type 0 on a D.3 device; type 1 keeps the marker even
  // there.
  const Row rows[] = {
      {0, 28672, false, 224, 128, false}, {0, 28672, true, 224, 128, false},  {0, 28800, true, 225, 128, false},
      {0, 28800, false, 225, 128, true},  {1, 491520, false, 3840, 128, false}, {1, 491521, true, 3841, 1, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.type) + " " + std::to_string(r.size));
    const TSDBlockPlan p = sdBlockPlan(r.type, r.size, r.d3);
    EXPECT_EQ(p.Blocks, r.blocks);
    EXPECT_EQ(p.LastBlock, r.last);
    EXPECT_EQ(p.EndMarker, r.marker);
  }
  // The first two sizes are one byte under the minimum of their type. The third would do for type
  // 0 but not for type 1, so the limit has to follow the type.
  for (auto [type, size] : {std::pair{0, 28671}, std::pair{1, 491519}, std::pair{1, 28672}}) {
    // Written out because the text matters as well as the throw; a call that returns normally is
    // reported with its size.
    try {
      sdBlockPlan(type, size, false);
      ADD_FAILURE() << size;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Invalid file size");
    }
  }
  // The first argument is a byte position, block number times 128 plus one. 129 of 28672 is under
  // half a percent and gives 0. At the end the position passes the file size, 28673 of 28672, and
  // still must give 100 and not more. 384001 of 491521 is 78.1 percent, cut to 78.
  EXPECT_EQ(sdPercent(1 * 128 + 1, 28672), 0);
  EXPECT_EQ(sdPercent(224 * 128 + 1, 28672), 100);
  EXPECT_EQ(sdPercent(3841 * 128 + 1, 491521), 100);
  EXPECT_EQ(sdPercent(int64_t{3000} * 128 + 1, 491521), 78) << "in 64 bits";
}

class SDCardPage : public ProbantTest {
 protected:
  void SetUp() override {
    ProbantTest::SetUp();
    // Any version that does not mean D.3 will do: it makes a loader file above the minimum size
    // end with a marker. The upload test switches to D.3.1 later.
    Ctl().SetStr("ECRSoftVersion", u"C.1");
  }
  // Writes a file of exactly the given size into the fixture's temporary directory. The size is
  // part of the name, so files of different sizes can exist side by side. The local QFile closes
  // on return, so the page finds the data complete.
  QString File(int size) {
    const QString name = dir.filePath("file" + QString::number(size) + ".bin");
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray bytes(size, '\0');
    // Counting modulo 251 does not line up with the 128-byte blocks: they start with 0, 128, 5 and
    // so on, so neighbouring blocks differ. The pattern also covers zero and values above 127.
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
    f.write(bytes);
    return name;
  }
  // The block sizes sent, the end marker as 0.
  std::vector<int> Blocks() {
    // Walks the journal in order and remembers the last BlockData put, so each load call is
    // credited with the data the control held at that moment. An upload that called twice without
    // new data would show the same size twice.
    std::vector<int> sizes;
    std::u16string data;
    for (const Entry& e : Ctl().Journal()) {
      if (e.kind == Entry::Kind::Put && e.name == "BlockData") data = e.value.ToString();
      if (e.kind == Entry::Kind::Call && e.name == "LoadBlockOnSDCard") sizes.push_back(static_cast<int>(data.size()));
    }
    return sizes;
  }
  QTemporaryDir dir;
  TfmSDCard page;
};

TEST_F(SDCardPage, AnUploadSendsItsBlocksInOrderWithTheirNumbers) {
  const QString name = File(28800);
  // The answer has to be queued before the click, since the file dialog is asked inside the
  // button's handler.
  dialogs.AnswerFileName(name);
  Click(&page, "btnWriteLoader");
  ASSERT_EQ(errors, QStringList());
  const std::vector<std::string> lines = PutsAndCalls();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "call GetECRStatus -> 0");
  EXPECT_EQ(lines[1], "put FileType = 0");
  EXPECT_EQ(lines[2], "put BlockNumber = 0");
  // rfind with position 0 tests for a prefix; the data itself is compared further down.
  EXPECT_EQ(lines[3].rfind("put BlockData = ", 0), 0u);
  EXPECT_EQ(lines[4], "call LoadBlockOnSDCard -> 0");
  EXPECT_EQ(lines[5], "put BlockNumber = 1");
  std::vector<int> expected(225, 128);
  expected.push_back(0);  // not a D.3 device: the end marker
  EXPECT_EQ(Blocks(), expected);
  // The data blocks are numbered 0 to 224, so the marker is sent as number 225.
  EXPECT_EQ(Ctl().Value("BlockNumber").ToInteger(), 225);
  // The bytes cross one character each, 0x00 and 0x98 included.
  std::u16string first;
  for (const Entry& e : Ctl().Journal())
    if (e.kind == Entry::Kind::Put && e.name == "BlockData") {
      first = e.value.ToString();
      break;
    }
  ASSERT_EQ(first.size(), 128u);
  EXPECT_EQ(first[0], u'\0');
  // Turning the text back into code page 1251 must give the file's own bytes. This fails if any
  // byte of the block is lost or replaced on its way through the driver's string property.
  EXPECT_EQ(Cp1251::FromUnicode(first).substr(0, 128), ReadFileData(name.toStdString()).substr(0, 128));
  EXPECT_EQ(page.lblLoading->text(), "Загрузка: 100%");
  EXPECT_EQ(page.Progress->value(), 100);
  EXPECT_TRUE(page.lblSuccess->isVisibleTo(&page));
  EXPECT_EQ(page.lblSuccess->text(), "Запись прошла успешно");
  EXPECT_FALSE(page.btnStop->isEnabled());
  // The upload holds the driver while it runs; a lease left behind would keep other pages from
  // using it.
  EXPECT_EQ(TDriverLease::Holder(), nullptr);
  EXPECT_EQ(dialogs.Shown().front().Filter, "*.bin (*.bin);;* (*)");
  EXPECT_EQ(dialogs.Shown().front().DefaultSuffix, "bin");

  // A D.3 device takes the same loader without the marker; a file of the
  // minimum size never gets one.
  Ctl().SetStr("ECRSoftVersion", u"D.3.1");
  for (int size : {28800, 28672}) {
    Ctl().ClearJournal();
    page.WriteFile(File(size), 0);
    // The count is the size divided by 128, rounded up: 225 for 28800 and 224 for 28672. Comparing
    // whole lists also shows that no 0 follows for the marker.
    EXPECT_EQ(Blocks(), std::vector<int>(size / 128 + (size % 128 ? 1 : 0), 128));
  }
}

TEST_F(SDCardPage, AFailingBlockEndsTheUploadWithTheDriversText) {
  // The fourth block fails. The file would need 3841 blocks and a marker, so four calls in all
  // show that the loop stopped at the first bad code.
  Ctl().ScriptResults("LoadBlockOnSDCard", {0, 0, 0, 51});
  Ctl().ScriptOutput("LoadBlockOnSDCard", "ResultCodeDescription", OleVariant::FromString(u"Некорректные параметры"));
  dialogs.AnswerFileName(File(491521));
  Click(&page, "btnWriteFirmware");
  EXPECT_EQ(Ctl().CallCount("LoadBlockOnSDCard"), 4);
  EXPECT_EQ(Ctl().Calls().back(), "LoadBlockOnSDCard");
  EXPECT_TRUE(page.lblSuccess->isVisibleTo(&page));
  EXPECT_EQ(page.lblSuccess->text(), "Ошибка: Некорректные параметры");
  EXPECT_FALSE(page.btnStop->isEnabled());
  EXPECT_EQ(errors, QStringList()) << "a failing code is no exception";
}

TEST_F(SDCardPage, AStopAskedDuringABlockSendsOneMoreAndCancels) {
  Ctl().OnCall("LoadBlockOnSDCard", [this](RecordingControl&, int n) {
    if (n == 3) {
      EXPECT_TRUE(page.btnStop->isEnabled()) << "the stop button is on during the upload";
      // The click is only queued here, because this handler runs inside the driver call. It takes
      // effect when the upload next lets events through, which is why one more block goes out:
      // four of the 224.
      QTimer::singleShot(0, &page, [this] { page.btnStop->click(); });
      // Events are let through once 10 ms have passed since the last turn.
      std::this_thread::sleep_for(std::chrono::milliseconds(12));
    }
  });
  dialogs.AnswerFileName(File(28672));
  Click(&page, "btnWriteLoader");
  EXPECT_EQ(Blocks(), std::vector<int>(4, 128));
  // A stop reaches the user as an error message, unlike a failing code, which is written into the
  // page's own label.
  EXPECT_EQ(errors, QStringList{"Операция отменена"});
  EXPECT_FALSE(page.lblSuccess->isVisibleTo(&page));
  EXPECT_FALSE(page.btnStop->isEnabled());
  EXPECT_TRUE(page.btnWriteLoader->isEnabled());
}

TEST_F(SDCardPage, AShortFileSendsNothingAndTheFormatSendsItsCommand) {
  dialogs.AnswerFileName(File(28671));
  Click(&page, "btnWriteLoader");
  // The status is asked before the size is checked, so that one call is made, but no block
  // property and no block follows.
  EXPECT_EQ(Ctl().Calls(), std::vector<std::string>{"GetECRStatus"});
  EXPECT_EQ(errors, QStringList{"Invalid file size"});
  EXPECT_FALSE(page.lblSuccess->isVisibleTo(&page));

  Ctl().ClearJournal();
  // An empty name stands for a cancelled dialog. Not even the status is asked then, so the dialog
  // comes before any driver call.
  dialogs.AnswerFileName("");
  Click(&page, "btnWriteFirmware");
  EXPECT_TRUE(Ctl().Calls().empty()) << "a cancelled dialog sends nothing";

  Click(&page, "btnFormatSDCard");
  EXPECT_EQ(PutsAndCalls(), (std::vector<std::string>{"put BinaryConversion = 1",
                                                      "put TransferBytes = \"FE 04 00 00 00 00\"",
                                                      "call ExchangeBytes -> 0"}));
}

}  // namespace
}  // namespace velmor::test
