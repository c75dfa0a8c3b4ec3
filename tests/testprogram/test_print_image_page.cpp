// The image and line pages against the recording control: the upload paths'
// calls and their retry answers, the print buttons, the picture file and the
// black line's width.
#include "common/Cp1251.h"
#include "testprogram/receipts/fmuPrintImage.h"
#include "testprogram/receipts/fmuPrintLine.h"
#include "testprogram/receipts/untDotLine.h"
#include "tests/support/QrPicture.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QFile>
#include <QTemporaryDir>

namespace velmor::test {
namespace {

// The values written to the properties named, call by call: "LoadLineData
// LineNumber=1 LineData#40" (a text property shows its length).
std::vector<std::string> Trace(RecordingControl& c, const std::vector<std::string>& ops) {
  // Property writes pile up in pending until the next call, which takes them as its arguments.
  // Writing LineNumber=1 and a text of 40 characters before LoadLineData gives "LoadLineData
  // LineNumber=1 LineData#40". A property written twice appears twice, in order.
  std::vector<std::string> out;
  std::string pending;
  for (const Entry& e : c.Journal()) {
    if (e.kind == Entry::Kind::Put) {
      if (e.value.kind() == OleVariant::Kind::WideString)
        pending += " " + e.name + "#" + std::to_string(e.value.ToString().size());
      else
        pending += " " + e.name + "=" + ValueText(e.value);
    }
    if (e.kind == Entry::Kind::Call) {
      if (std::find(ops.begin(), ops.end(), e.name) != ops.end()) out.push_back(e.name + pending);
      // Cleared after calls that were not asked for too, otherwise their writes would be credited
      // to the next operation traced. Writes after the last call are dropped.
      pending.clear();
    }
  }
  return out;
}

// Calls of the operation since the journal was last cleared.
int Calls(RecordingControl& c, const std::string& op) {
  const std::vector<std::string> all = c.Calls();
  return static_cast<int>(std::count(all.begin(), all.end(), op));
}

class PrintImagePage : public ProbantTest {
 protected:
  // A picture of `h` rows whose row y has its dot y % 8 black.
  void Load(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    // The dot moves one column per row, so neighbouring rows have different data and a mixed-up
    // order shows. Limiting the divisor to the width keeps the dot inside narrow pictures: with a
    // width of 5, row 6 gets column 1.
    for (int y = 0; y < h; ++y) img.setPixel(y % std::max(1, std::min(w, 8)), y, 0xFF000000u);
    const QString file = dir.filePath("p.bmp");
    ASSERT_TRUE(img.save(file, "BMP"));
    page.LoadPicture(file);
    // Traces then begin with what the test does next, not with the loading.
    Ctl().ClearJournal();
  }
  QTemporaryDir dir;
  // Declared after the directory, so the page is destroyed before the folder with its picture is
  // removed.
  TfmPrintImage page;
};

TEST_F(PrintImagePage, EachUploadPathWritesItsLinesInItsOrder) {
  Load(320, 3);
  // The classic upload must ignore this field and number its rows from 1; the row-by-row and wide
  // paths below start from it.
  page.seFirstLineNumber->setValue(50);
  Click(&page, "btnLoadImage");
  // A row of 320 dots at eight dots a byte makes 40 bytes.
  EXPECT_EQ(Trace(Ctl(), {"LoadLineData"}),
            (std::vector<std::string>{"LoadLineData LineNumber=1 LineData#40", "LoadLineData LineNumber=2 LineData#40",
                                      "LoadLineData LineNumber=3 LineData#40"}));
  // The 512 buffer's rows are 64 bytes.
  page.cbGraphBufferType->setCurrentIndex(1);
  Ctl().ClearJournal();
  Click(&page, "btnLoadImage");
  EXPECT_EQ(Trace(Ctl(), {"LoadLineData"}).front(), "LoadLineData LineNumber=1 LineData#64");
  EXPECT_FALSE(page.ProgressBar->isVisible());
  // The classic buffer takes at most 200 rows.
  Load(320, 210);
  Click(&page, "btnLoadImage");
  const std::vector<std::string> classic = Trace(Ctl(), {"LoadLineData"});
  // Of the 210 rows the last ten are not sent. The 512 buffer is still selected, hence 64 bytes in
  // the last entry.
  ASSERT_EQ(classic.size(), 200u);
  EXPECT_EQ(classic.back(), "LoadLineData LineNumber=200 LineData#64");
  Load(320, 3);

  // Without block graphics: row by row from the first line field.
  SetModelParams({{51, OleVariant::FromBool(false)}});
  Ctl().ClearJournal();
  Click(&page, "btnLoadLineDataEx");
  // The 512 buffer is still selected here as well, yet the rows have 40 bytes: this path does not
  // take its row size from that choice.
  EXPECT_EQ(Trace(Ctl(), {"LoadLineDataEx"}),
            (std::vector<std::string>{"LoadLineDataEx LineNumber=50 LineData#40",
                                      "LoadLineDataEx LineNumber=51 LineData#40",
                                      "LoadLineDataEx LineNumber=52 LineData#40"}));

  Ctl().ClearJournal();
  Click(&page, "btnWideLoadLineData");
  // All three rows travel in one call, 3 x 40 = 120 bytes, and LineNumber names only the first
  // line.
  EXPECT_EQ(Trace(Ctl(), {"WideLoadLineData"}), std::vector<std::string>{"WideLoadLineData LineData#120 LineNumber=50"});
  // The length alone would not show the order of the rows, so the text is compared with the rows
  // joined from top to bottom.
  EXPECT_EQ(Ctl().Value("LineData").ToString(),
            DotLine::LineText(DotLine::GetLineData(page.Picture(), 0, 0, false) +
                              DotLine::GetLineData(page.Picture(), 1, 0, false) +
                              DotLine::GetLineData(page.Picture(), 2, 0, false)));
}

TEST_F(PrintImagePage, BlockPathsPackWholeLinesAndRefuseWhenNoneFits) {
  Load(100, 7);
  // Block graphics: (130 - 10) / 40 = 3 lines a block, numbered from the
  // model's first graphics line, the block read back and appended.
  SetModelParams({{51, OleVariant::FromBool(true)}, {53, OleVariant::FromInteger(130)}, {27, OleVariant::FromInteger(5)}});
  Click(&page, "btnLoadLineDataEx");
  // LineData is emptied and then grows by 40 for each line added, which is why several writes
  // precede a call. Seven lines split into 3, 3 and 1, so the blocks start at 5, 8 and 11. A row
  // of 100 dots needs only 13 bytes but takes up 40 here.
  EXPECT_EQ(Trace(Ctl(), {"LoadLineDataEx"}),
            (std::vector<std::string>{"LoadLineDataEx LineNumber=5 LineData#0 LineData#40 LineData#80 LineData#120",
                                      "LoadLineDataEx LineNumber=8 LineData#0 LineData#40 LineData#80 LineData#120",
                                      "LoadLineDataEx LineNumber=11 LineData#0 LineData#40"}));

  // The 512 path: trimmed 13-byte lines, (130 - 12) / 13 = 9 a block.
  page.seFirstLineNumber->setValue(3);
  page.cbGraphBufferType->setCurrentIndex(1);
  Ctl().ClearJournal();
  Click(&page, "btnLoadGraphics512");
  // All seven lines fit into one block of up to nine: 7 x 13 = 91 bytes. LineNumber carries the
  // number of lines in this command, not a position.
  EXPECT_EQ(Trace(Ctl(), {"LoadGraphics512"}),
            std::vector<std::string>{
                "LoadGraphics512 FirstLineNumber=3 LineLength=13 LineData#91 LineNumber=7 GraphBufferType=1"});

  // A command too short for one line: the refusal, nothing sent, no hang.
  SetModelParams({{51, OleVariant::FromBool(true)}, {53, OleVariant::FromInteger(20)}, {27, OleVariant::FromInteger(1)}});
  // With a limit of 20 both divisions give zero lines a block: (20 - 10) / 40 and (20 - 12) / 13.
  // A loop advancing by zero lines would never end, so the page has to refuse before it sends
  // anything.
  for (const char* button : {"btnLoadLineDataEx", "btnLoadGraphics512"}) {
    errors.clear();
    Ctl().ClearJournal();
    Click(&page, button);
    EXPECT_EQ(errors, QStringList{"Неверная длина линии"}) << button;
    EXPECT_EQ(Calls(Ctl(), "LoadLineDataEx") + Calls(Ctl(), "LoadGraphics512"), 0) << button;
  }
}

TEST_F(PrintImagePage, AFailedUploadAsksAndRetriesTheRowOrStops) {
  Load(40, 3);
  // Only the first call fails with 80; the calls after it succeed, so the retry goes through.
  Ctl().ScriptResults("LoadLineData", {80});
  Ctl().OnCall("LoadLineData", [](RecordingControl& c, int) { c.SetStr("ResultCodeDescription", u"Идет печать"); });
  dialogs.AnswerMessage(QMessageBox::Yes);
  Click(&page, "btnLoadImage");
  // Row 1 appears twice: Yes sends the failed row again before going on to rows 2 and 3. The
  // picture is 40 dots wide, five bytes, but the row is still filled up to 40.
  EXPECT_EQ(Trace(Ctl(), {"LoadLineData"}),
            (std::vector<std::string>{"LoadLineData LineNumber=1 LineData#40", "LoadLineData LineNumber=1 LineData#40",
                                      "LoadLineData LineNumber=2 LineData#40", "LoadLineData LineNumber=3 LineData#40"}));
  ASSERT_EQ(dialogs.Boxes().size(), 1u);
  // The description comes from the control, and the line break is expected in exactly this order,
  // \n before \r.
  EXPECT_EQ(dialogs.Boxes()[0].Text, "Error 80: Идет печать\n\rContinue?");
  EXPECT_EQ(dialogs.Boxes()[0].Title, qt::ApplicationTitle());

  Ctl().ClearJournal();
  // Row 1 succeeds and row 2 fails. After No the upload ends, so row 3 is never sent and the count
  // stays at two.
  Ctl().ScriptResults("LoadLineData", {0, 80});
  dialogs.AnswerMessage(QMessageBox::No);
  Click(&page, "btnLoadImage");
  EXPECT_EQ(Calls(Ctl(), "LoadLineData"), 2);

  // The block path goes on with the next block after Yes.
  SetModelParams({{51, OleVariant::FromBool(true)}, {53, OleVariant::FromInteger(90)}, {27, OleVariant::FromInteger(1)}});
  Ctl().ClearJournal();
  // A limit of 90 gives (90 - 10) / 40 = 2 lines a block. Unlike the row path, Yes does not repeat
  // the failed block: the next call starts at 1 + 2 = 3 with the one line left.
  Ctl().ScriptResults("LoadLineDataEx", {80});
  dialogs.AnswerMessage(QMessageBox::Yes);
  Click(&page, "btnLoadLineDataEx");
  EXPECT_EQ(Trace(Ctl(), {"LoadLineDataEx"}),
            (std::vector<std::string>{"LoadLineDataEx LineNumber=1 LineData#0 LineData#40 LineData#80",
                                      "LoadLineDataEx LineNumber=3 LineData#0 LineData#40"}));
}

TEST_F(PrintImagePage, PrintButtonsWriteTheirRangeFlagsAndScales) {
  page.seFirstLineNumber->setValue(4);
  page.seLastLineNumber->setValue(9);
  page.edtVertScale->setValue(2);
  page.edtHorizScale->setValue(3);
  // These two boxes get opposite values, so flags written to each other's property would show in
  // the trace.
  page.chbUseSlipDocument->setChecked(false);
  page.chbDelayedPrint->setChecked(true);
  // The order is the one in which the page writes the flags. The leading space lets the text
  // follow the operation's name directly, as Trace builds it.
  const std::string flags =
      " UseReceiptRibbon=True UseJournalRibbon=True UseSlipDocument=False DelayedPrint=True UseSlipCheck=False";
  const struct {
    const char* button;
    std::string trace;
  } cases[] = {
      {"btnDraw", "Draw FirstLineNumber=4 LastLineNumber=9"},
      {"btnDrawEx", "DrawEx" + flags + " FirstLineNumber=4 LastLineNumber=9"},
      {"btnPrintScale", "DrawScale" + flags + " FirstLineNumber=4 LastLineNumber=9 VertScale=2 HorizScale=3"},
      {"btnPrintGraphics512",
       "PrintGraphics512" + flags + " FirstLineNumber=4 LastLineNumber=9 VertScale=2 HorizScale=3"},
  };
  for (const auto& c : cases) {
    Ctl().ClearJournal();
    Click(&page, c.button);
    // All four operations are traced for each button, so a wrong or an additional print call fails
    // the comparison as well.
    EXPECT_EQ(Trace(Ctl(), {"Draw", "DrawEx", "DrawScale", "PrintGraphics512"}), std::vector<std::string>{c.trace});
  }
  // Without a picture the upload and monochrome buttons send nothing.
  Ctl().ClearJournal();
  for (const char* b : {"btnMonochrome1", "btnMonochrome2", "btnLoadImage", "btnLoadLineDataEx", "btnWideLoadLineData",
                        "btnLoadGraphics512"})
    Click(&page, b);
  // No picture has been loaded in this test, and not a single call of any kind may reach the
  // control.
  EXPECT_TRUE(Ctl().Calls().empty());
}

TEST_F(PrintImagePage, OpeningAFileSetsTheLineRangeAndAnUnreadableOneKeepsThePicture) {
  QImage img(24, 30, QImage::Format_RGB32);
  img.fill(Qt::white);
  const QString good = dir.filePath("good.bmp");
  ASSERT_TRUE(img.save(good, "BMP"));
  SetModelParams({{27, OleVariant::FromInteger(5)}});
  dialogs.AnswerFileName(good);
  Click(&page, "btnOpenPicture");
  EXPECT_EQ(page.lblImageSize->text(), "24x30");
  EXPECT_EQ(page.Picture().format(), QImage::Format_RGB32);
  EXPECT_EQ(page.seFirstLineNumber->value(), 5);
  // The last line follows from the first line and the height: 5 + 30 - 1 = 34.
  EXPECT_EQ(page.seLastLineNumber->value(), 34);

  // A header claiming 100,000 x 100,000 pixels.
  const QByteArray bmp = QByteArray::fromStdString(BitmapHeaderOnly(100000, 100000));
  const QString huge = dir.filePath("huge.bmp");
  QFile f(huge);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bmp);
  f.close();
  // The model's first line now differs from the 5 in the field, so a range rewritten despite the
  // failed load would be noticed.
  SetModelParams({{27, OleVariant::FromInteger(1)}});
  dialogs.AnswerFileName(huge);
  Click(&page, "btnOpenPicture");
  ASSERT_EQ(errors.size(), 1);
  // Only the presence of a message is required; its wording is left open.
  EXPECT_FALSE(errors[0].isEmpty());
  EXPECT_EQ(page.lblImageSize->text(), "24x30");
  EXPECT_EQ(page.Picture().size(), QSize(24, 30));
  EXPECT_EQ(page.seFirstLineNumber->value(), 5);

  // A monochrome method leaves Format_Mono; opening the file restores it.
  Click(&page, "btnMonochrome1");
  EXPECT_EQ(page.Picture().format(), QImage::Format_Mono);
  dialogs.AnswerFileName(good);
  Click(&page, "btnOpenPicture");
  EXPECT_EQ(page.Picture().format(), QImage::Format_RGB32);
}

class PrintLinePage : public ProbantTest {
 protected:
  TfmPrintLine page;
};

TEST_F(PrintLinePage, TheDotLineWritesItsFlagsHexTextCountAndBitOrder) {
  page.chbUseJournalRibbon->setChecked(false);
  page.chbLineSwapBytes->setChecked(true);
  page.seLineNumber->setValue(3);
  Click(&page, "btnPrintLine");
  // The whole journal is compared, so the order of the writes counts too. The hex text is twelve
  // bytes, each followed by a space, the last one included.
  EXPECT_EQ(PutsAndCalls(),
            (std::vector<std::string>{"put UseReceiptRibbon = True", "put UseJournalRibbon = False",
                                      "put UseSlipDocument = True", "put DelayedPrint = False",
                                      "put UseSlipCheck = False",
                                      "put LineDataHex = \"FF FF FF FF FF FF FF FF FF FF FF FF \"",
                                      "put LineNumber = 3", "put LineSwapBytes = True", "call PrintLine -> 0"}));
}

TEST_F(PrintLinePage, TheBlackLineIsNoWiderThanTheHead) {
  const struct {
    int maxLineWidth;  // 0: from the font's print width, 576 / 8
    int bytes;
    bool prints;
  } cases[] = {{72, 72, true}, {72, 73, false}, {0, 72, true}, {0, 73, false}, {40, 0, true}};
  // The limit is 72 both when given directly and when worked out as 576 / 8, so 72 bytes print and
  // 73 are refused. In the last case zero bytes are allowed and print an empty line.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.maxLineWidth << " " << c.bytes);
    SetModelParams({{55, OleVariant::FromInteger(c.maxLineWidth)}});
    // The width is scripted in every round, even where it is not needed; the call count below
    // shows that the page asks for it only when the parameter is zero.
    Ctl().ScriptOutput("GetFontMetrics", "PrintWidth", OleVariant::FromInteger(576));
    Ctl().ClearJournal();
    errors.clear();
    page.seByteCount->setValue(c.bytes);
    Click(&page, "btnBlackLine");
    EXPECT_EQ(Calls(Ctl(), "GetFontMetrics"), c.maxLineWidth == 0 ? 1 : 0);
    EXPECT_EQ(Calls(Ctl(), "PrintLine"), c.prints ? 1 : 0);
    if (c.prints) {
      EXPECT_EQ(errors, QStringList());
      // In code page 1251 this letter is the byte 0xFF, eight black dots, so the text is a solid
      // line of the requested number of bytes.
      EXPECT_EQ(Ctl().Value("LineData").ToString(), std::u16string(static_cast<size_t>(c.bytes), u'я'));
      // The test sets neither the line number nor the font; both values come from the page.
      EXPECT_EQ(Ctl().Value("LineNumber").ToInteger(), 20);
      EXPECT_EQ(Ctl().Value("FontType").ToInteger(), 1);
    } else {
      EXPECT_EQ(errors, QStringList{"Неверная длина линии"});
    }
  }
  // A failed parameter read or metrics call ends the action silently.
  Ctl().ScriptResults("ReadModelParamValue", {1});
  // The byte count is still 0 from the last case, which is within the limit, so only the failed
  // call can be what stops the printing.
  errors.clear();
  Ctl().ClearJournal();
  Click(&page, "btnBlackLine");
  EXPECT_EQ(Calls(Ctl(), "PrintLine"), 0);
  EXPECT_EQ(errors, QStringList());
  // A zero parameter sends the page to the font metrics; with another value the failure scripted
  // next would not be reached.
  SetModelParams({{55, OleVariant::FromInteger(0)}});
  Ctl().ScriptResults("GetFontMetrics", {1});
  Ctl().ClearJournal();
  Click(&page, "btnBlackLine");
  EXPECT_EQ(Calls(Ctl(), "PrintLine"), 0);
  EXPECT_EQ(errors, QStringList());
}

}  // namespace
}  // namespace velmor::test
