// The text and image printing pages against the emulated register: strings
// on two stations, the memo's printing stopped early, the print buffer read
// back, and a committed bitmap through every upload path and its print
// button, dot for dot on the tape.
#include "E2EFixture.h"
#include "driver/untDriver.h"
#include "testprogram/fmuMain.h"
#include "testprogram/receipts/fmuPrintBuffer.h"
#include "testprogram/receipts/fmuPrintImage.h"
#include "testprogram/receipts/fmuPrintText.h"
#include "tests/support/QrPicture.h"

#include <QFile>
#include <QTimer>

#include <cstdio>

namespace velmor::e2e {
namespace {

// Prints from the text and image pages and compares the files the emulated register leaves in the
// state folder with what was sent. Text is checked through StationLines, one file per station, and
// pictures through Picture, one numbered bitmap per print. The print buffer must repeat the tape
// line for line. Each test prints on a fresh tape, since the line positions and picture numbers
// are counted from the start.
class PrintPages : public EndToEnd {
 protected:
  // The latency variable belongs to the whole process, so it is removed here to keep later tests
  // from running slowly.
  void TearDown() override {
    FreeDriver();
    unsetenv("VELMOR_EMU_LATENCY_MS");
    EndToEnd::TearDown();
  }
  // A station that has printed nothing may have no file, which gives an empty list. The final line
  // break is cut off first, since splitting "a\r\nb\r\n" would otherwise add an empty third line.
  QStringList StationLines(const char* station) const {
    QFile f(stateDir.path() + "/" + station + "-com1.txt");
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    QString text = QString::fromStdU16String(Cp1251::ToUnicode(std::string_view(bytes.constData(), bytes.size())));
    if (text.endsWith("\r\n")) text.chop(2);
    return text.split("\r\n");
  }
  std::optional<test::GreyPicture> Picture(int n) const {
    char name[16];
    // Names are padded to six digits, so picture 5 is 000005.pbm.
    std::snprintf(name, sizeof name, "%06d.pbm", n);
    return test::ReadPbm(std::filesystem::path(QFile::encodeName(stateDir.path()).toStdString()) /
                         "tape-com1-images" / name);
  }
};

TEST_F(PrintPages, StringsReachTheTickedStationsAndAStoppedPrintingIsInTheBuffer) {
  // At 20 ms a string, 200 strings take about 4 seconds, which leaves ample time for the stop at
  // 150 ms to land in the middle.
  setenv("VELMOR_EMU_LATENCY_MS", "PrintStringWithFont=20", 1);
  TfmMain w;
  auto* text = w.findChild<TfmPrintText*>();
  ASSERT_NE(text, nullptr);
  text->edtStringForPrinting->setText("на обе ленты");
  text->chbUseSlipDocument->setChecked(false);
  Click(text, "btnPrintString");
  EXPECT_EQ(Driver()->ResultCode(), 0);
  EXPECT_EQ(StationLines("tape"), QStringList{"на обе ленты"});
  EXPECT_EQ(StationLines("journal"), QStringList{"на обе ленты"});

  QStringList memo;
  for (int i = 0; i < 200; ++i) memo << QString("строка %1").arg(i);
  text->Memo->setPlainText(memo.join('\n'));
  text->chbUseJournalRibbon->setChecked(false);
  // The timer is armed before the click because the click returns only when printing is over; the
  // stop has to fire while the page is still printing.
  QTimer::singleShot(150, text->btnStop, &QPushButton::click);
  Click(text, "btnPrint");
  const QStringList tape = StationLines("tape");
  ASSERT_GT(tape.size(), 2);
  EXPECT_LT(tape.size(), 1 + 200) << "stopped before the end";
  // The first tape line is the string printed earlier. The rest must be the start of the memo,
  // with no line lost or repeated before the stop.
  EXPECT_EQ(tape.mid(1), memo.mid(0, tape.size() - 1));
  EXPECT_FALSE(text->btnStop->isEnabled());

  auto* buffer = w.findChild<TfmPrintBuffer*>();
  ASSERT_NE(buffer, nullptr);
  buffer->cbPrintBufferFormat->setCurrentIndex(0);
  Click(buffer, "btnReadPrintBuffer");
  QStringList expected;
  // Buffer lines are numbered from zero with three digits, so the first reads "000: на обе ленты".
  for (int i = 0; i < tape.size(); ++i) expected << QString("%1: %2").arg(i, 3, 10, QChar('0')).arg(tape[i]);
  EXPECT_EQ(buffer->Memo->toPlainText().split('\n'), expected);
  EXPECT_EQ(errors, QStringList());
}

// The committed bitmap: byte k of row y's dot line is 0x98 for k = 0, else
// (40 y + k) mod 256, so that every byte value appears.
int DotByte(int y, int k) { return k == 0 ? 0x98 : (40 * y + k) & 0xFF; }

TEST_F(PrintPages, TheBitmapPrintsDotForDotThroughEachUploadPath) {
  TfmMain w;
  auto* page = w.findChild<TfmPrintImage*>();
  ASSERT_NE(page, nullptr);
  dialogs.AnswerFileName(QStringLiteral(VELMOR_E2E_DATA "/dots-320x120.bmp"));
  Click(page, "btnOpenPicture");
  ASSERT_EQ(page->lblImageSize->text(), "320x120");
  EXPECT_EQ(page->seFirstLineNumber->value(), 1);
  EXPECT_EQ(page->seLastLineNumber->value(), 120);

  // Each row pairs an upload with the print button that draws what it loaded. The 512 graphics
  // path runs with both buffer types.
  const struct {
    const char* load;
    int buffer;
    const char* print;
  } paths[] = {
      {"btnLoadImage", 0, "btnDraw"},
      {"btnLoadLineDataEx", 0, "btnDrawEx"},
      {"btnWideLoadLineData", 0, "btnPrintScale"},
      {"btnLoadGraphics512", 1, "btnPrintGraphics512"},
      {"btnLoadGraphics512", 0, "btnPrintGraphics512"},
  };
  int picture = 0;
  for (const auto& p : paths) {
    SCOPED_TRACE(std::string(p.load) + " " + p.print);
    page->cbGraphBufferType->setCurrentIndex(p.buffer);
    Click(page, p.load);
    ASSERT_EQ(Driver()->ResultCode(), 0) << ToUtf8(Driver()->ResultCodeDescription());
    Click(page, p.print);
    ASSERT_EQ(Driver()->ResultCode(), 0) << ToUtf8(Driver()->ResultCodeDescription());
    // Each pass must leave exactly one new picture, so the counter doubles as the file number.
    const auto pbm = Picture(++picture);
    ASSERT_TRUE(pbm);
    ASSERT_EQ(pbm->width, 576);
    ASSERT_EQ(pbm->height, 120);
    int wrong = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 576; ++x) {
        // Bit 0 is the leftmost dot of its byte: 0x98 sets bits 3, 4 and 7, so row 0 starts with
        // dots at x = 3, 4 and 7. The tape is 576 dots wide and the image 320, so everything to
        // the right must be blank; DotByte has no such limit itself. In the picture, 0 is a black
        // dot.
        const bool dot = x < 320 && ((DotByte(y, x / 8) >> (x % 8)) & 1);
        if (dot != (pbm->pixels[static_cast<size_t>(y * 576 + x)] == 0)) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_NE(Tape().find("[image 000005.pbm 576x120]"), std::string::npos);
  EXPECT_EQ(errors, QStringList());

  // A header claiming 100,000 x 100,000 pixels: the error box, the picture kept.
  const QByteArray bmp = QByteArray::fromStdString(test::BitmapHeaderOnly(100000, 100000));
  const QString huge = stateDir.filePath("huge.bmp");
  QFile f(huge);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bmp);
  // Closing flushes the header to disk before the page opens the file.
  f.close();
  dialogs.AnswerFileName(huge);
  Click(page, "btnOpenPicture");
  // The list was empty just above, so this one error comes from the oversized file.
  EXPECT_EQ(errors.size(), 1);
  EXPECT_EQ(page->lblImageSize->text(), "320x120");
  EXPECT_EQ(page->Picture().size(), QSize(320, 120));
}

}  // namespace
}  // namespace velmor::e2e
