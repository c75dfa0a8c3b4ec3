// The image-from-file and barcode pages against the recording control: the
// properties each button writes and in what order, the closing test line and
// cut with their pauses, the sample run, the block upload of a data file and
// the two-dimensional pages' parameters.
#include "testprogram/LongRun.h"
#include "testprogram/receipts/fmu2DBarcode.h"
#include "testprogram/receipts/fmuPDF417.h"
#include "testprogram/receipts/fmuPrintBarcode.h"
#include "testprogram/receipts/fmuPrintBarcodePrinter.h"
#include "testprogram/receipts/fmuPrintImage2.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>

namespace velmor::test {
namespace {

using Lines = std::vector<std::string>;

// The journal's writes and calls from the first call of Op on.
Lines From(const Lines& all, const std::string& op) {
  // Compares by prefix, so the name of a longer operation that starts with Op matches as well.
  // Without a match the result is empty, which is why a caller checks the size before it indexes.
  auto it = std::find_if(all.begin(), all.end(), [&](const std::string& l) { return l.rfind("call " + op, 0) == 0; });
  return Lines(it, all.end());
}

// The fixture of the pages: the pauses recorded instead of waited.
class BarcodePages : public ProbantTest {
 protected:
  void SetUp() override {
    ProbantTest::SetUp();
    LongRun::SetWaitHandler([this](int ms) { waits.push_back(ms); });
  }
  void TearDown() override {
    // The handler holds this fixture's address, so it has to be gone before the fixture is
    // destroyed; a later pause would otherwise write into a dead vector.
    LongRun::SetWaitHandler(nullptr);
    ProbantTest::TearDown();
  }
  QString WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    // An ASSERT cannot stand in a function that returns a value, so a failed open is recorded here
    // and the test goes on.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes may still sit in the file object's buffer after this call. They reach the disk
    // when f is destroyed on return, before a page opens the path.
    f.write(bytes);
    return path;
  }
  QByteArray Bytes(int n) {
    QByteArray b(n, '\0');
    // Seven is odd, so the values repeat only after 256 bytes. Byte 0 is 1, byte 1 is 8 and byte
    // 64 is 449 mod 256 = 193, so neighbouring blocks of 64 differ and a swapped or repeated block
    // shows up.
    for (int i = 0; i < n; ++i) b[i] = static_cast<char>(i * 7 + 1);
    return b;
  }
  // Calls of the operation since the journal was last cleared.
  int Count(const std::string& op) {
    const Lines calls = Ctl().Calls();
    // Counts exact names, unlike From, so PrintBarcodeLine is not taken for PrintBarcodeGraph or
    // the other way round.
    return static_cast<int>(std::count(calls.begin(), calls.end(), op));
  }
  void Reset() {
    // Journal and pauses are cleared together, so that a following comparison of both speaks of
    // the same click.
    Ctl().ClearJournal();
    waits.clear();
  }

  QTemporaryDir dir;
  std::vector<int> waits;
};

// ---- "Изображение из файла"

TEST_F(BarcodePages, ImageLoadTakesTheReportedRangeAlsoAfterAFailure) {
  TfmPrintImage2 page;
  page.chbShowProgress->setChecked(true);
  page.chbCenterImage->setChecked(false);
  page.edtFileName->setText("logo.bmp");
  for (const int result : {0, -6}) {
    SCOPED_TRACE(result);
    Reset();
    Ctl().ScriptResults("LoadImage", {result});
    // The handler reports a range that depends on the call number, so the two passes give
    // different numbers: 10 to 73 on the first call and 20 to 83 on the second.
    Ctl().OnCall("LoadImage", [](RecordingControl& c, int n) {
      c.SetInt("FirstLineNumber", 10 * n);
      c.SetInt("LastLineNumber", 10 * n + 63);
    });
    Click(&page, "btnLoad");
    EXPECT_EQ(PutsAndCalls(), (Lines{"put LineNumber = 1", "put ShowProgress = True", "put CenterImage = False",
                                     "put FileName = \"logo.bmp\"", "call LoadImage -> " + std::to_string(result)}));
    // The call number goes on across Reset and the newly set handler, hence 2 in the failing pass.
    // With a fixed 1 the test could not tell a fresh range from the one left by the successful
    // load.
    const int n = result == 0 ? 1 : 2;
    EXPECT_EQ(page.seFirstLineNumber->value(), 10 * n);
    EXPECT_EQ(page.seLastLineNumber->value(), 10 * n + 63);
  }
  // Printing right after prints what was loaded.
  Reset();
  // The fields still hold 20 and 83 from the load that returned -6, and the click sends exactly
  // these.
  Click(&page, "btnDraw");
  EXPECT_EQ(PutsAndCalls(), (Lines{"put FirstLineNumber = 20", "put LastLineNumber = 83", "call Draw -> 0"}));
  page.chbUseJournalRibbon->setChecked(false);
  page.chbDelayedPrint->setChecked(true);
  Reset();
  Click(&page, "btnDrawEx");
  EXPECT_EQ(PutsAndCalls(), (Lines{"put UseReceiptRibbon = True", "put UseJournalRibbon = False",
                                   "put UseSlipDocument = True", "put DelayedPrint = True", "put UseSlipCheck = False",
                                   "put FirstLineNumber = 20", "put LastLineNumber = 83", "call DrawEx -> 0"}));
}

TEST_F(BarcodePages, ImageOpenShowsThePictureAndTheTypedNameIsLoaded) {
  TfmPrintImage2 page;
  QImage picture(24, 16, QImage::Format_RGB32);
  picture.fill(Qt::black);
  const QString shown = dir.filePath("shown.bmp");
  // A real bitmap has to be on disk, because the page decodes the chosen file and the test
  // compares the size of the resulting pixmap.
  ASSERT_TRUE(picture.save(shown, "BMP"));
  page.edtFileName->setText("start.bmp");
  dialogs.AnswerFileName(shown);
  Click(&page, "btnOpen");
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0].Kind, testing::TShownDialog::OpenFile);
  // A name without a folder is offered to the dialog as a path below the program's own directory,
  // not below the current one.
  EXPECT_EQ(dialogs.Shown()[0].Text, QDir(QCoreApplication::applicationDirPath()).filePath("start.bmp"));
  EXPECT_EQ(dialogs.Shown()[0].Filter, "Bitmaps (*.bmp)");
  EXPECT_EQ(page.edtFileName->text(), shown);
  EXPECT_EQ(page.Image->pixmap().size(), QSize(24, 16));
  EXPECT_TRUE(Ctl().Calls().empty()) << "opening asks the driver nothing";

  // The typed name replaces the path the dialog had put into the field. The load must send the
  // field's text, not the file whose picture is still shown.
  page.edtFileName->setText("typed.bmp");
  Click(&page, "btnLoad");
  EXPECT_EQ(Ctl().Value("FileName").ToString(), u"typed.bmp");
}

// ---- "Штрихкод"

class PrintBarcodePage : public BarcodePages {
 protected:
  void SetUp() override {
    BarcodePages::SetUp();
    page.Initialize();
    // Answers the width query with 576 dots. At eight dots a byte the full-width line is then 576
    // / 8 = 72 bytes, the length the tests below expect.
    Ctl().OnCall("GetFontMetrics", [](RecordingControl& c, int) { c.SetInt("PrintWidth", 576); });
  }
  void Boxes(bool on) {
    page.chbPrintMaxWidth->setChecked(on);
    page.chbCutPaper->setChecked(on);
  }
  // Constructed with the fixture and therefore before SetUp runs, which is why SetUp can call
  // Initialize on it. It is destroyed before the base's dir and waits.
  TfmPrintBarcode page;
};

TEST_F(PrintBarcodePage, EachButtonCallsInItsOrderWithItsPauses) {
  // With the boxes ticked the graphics button goes another way than its two neighbours: it asks
  // for no font metrics and prints no PrintLine, but loads ten graphic lines and draws them before
  // the feed and the cut.
  const Lines loads(10, "LoadLineData");
  Lines graph{"PrintBarcodeGraph"};
  graph.insert(graph.end(), loads.begin(), loads.end());
  graph.insert(graph.end(), {"Draw", "FeedDocument", "CutCheck"});
  struct Case {
    const char* button;
    bool boxes;
    Lines calls;
    std::vector<int> waits;
  };
  const Case cases[] = {
      {"btnPrintBarcodeLine", false, {"PrintBarcodeLine"}, {}},
      {"btnPrintBarcodeLine", true, {"PrintBarcodeLine", "GetFontMetrics", "PrintLine", "FeedDocument", "CutCheck"},
       {100, 100, 100}},
      {"btnPrintBarcodeGraph", false, {"PrintBarcodeGraph"}, {}},
      {"btnPrintBarcodeGraph", true, graph, {100, 100, 100}},
      {"btnPrintBarcode", false, {"PrintBarCode"}, {}},
      {"btnPrintBarcode", true, {"PrintBarCode", "GetFontMetrics", "PrintLine", "FeedDocument", "CutCheck"},
       {100, 100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.boxes ? " with line and cut" : " alone"));
    // The page is shared by the cases, so both boxes are set anew for each; a case without them
    // would otherwise inherit the ticks of the case before.
    Boxes(c.boxes);
    Reset();
    Click(&page, c.button);
    EXPECT_EQ(Ctl().Calls(), c.calls);
    EXPECT_EQ(waits, c.waits);
  }
}

TEST_F(PrintBarcodePage, TheLineButtonWritesTheFieldsThenTheFullWidthLineThenTheCut) {
  Boxes(true);
  page.edtBarcode->setText("4607001771234");
  page.cbBarcodeType->setCurrentIndex(7);
  page.seBarWidth->setValue(3);
  page.cbBarcodeAlignment->setCurrentIndex(2);
  page.cbPrintBarcodeText->setCurrentIndex(3);
  page.seLineNumber->setValue(80);
  page.chbLineSwapBytes->setChecked(true);
  Reset();
  Click(&page, "btnPrintBarcodeLine");
  Lines sent = PutsAndCalls();
  // Stops the test on a wrong count, since index 12 is written to below and the message with the
  // whole journal is more use than a crash.
  ASSERT_EQ(sent.size(), 21u) << Ctl().describe();
  // The 72 bytes 0xFF of a 576-dot head, as text of one character a byte.
  EXPECT_EQ(Ctl().Value("LineData").ToString(), std::u16string(72, u'\u044F'));
  // The data was compared just above, so its entry is shortened to a plain name. The position is
  // 12 because nine entries belong to the barcode and three more (FontType, GetFontMetrics,
  // LineNumber = 10) come before it.
  sent[12] = "put LineData";
  EXPECT_EQ(sent, (Lines{"put UseReceiptRibbon = True", "put LineNumber = 80", "put BarCode = \"4607001771234\"",
                         "put BarcodeType = 7", "put BarWidth = 3", "put BarcodeAlignment = 2",
                         "put PrintBarcodeText = 3", "put LineSwapBytes = True", "call PrintBarcodeLine -> 0",
                         "put FontType = 1", "call GetFontMetrics -> 0", "put LineNumber = 10", "put LineData",
                         "call PrintLine -> 0", "put UseJournalRibbon = False", "put UseReceiptRibbon = True",
                         "put UseSlipDocument = False", "put StringQuantity = 10", "call FeedDocument -> 0",
                         "put CutType = True", "call CutCheck -> 0"}));
}

TEST_F(PrintBarcodePage, TheGraphicsButtonLoadsTenBlackLinesAndDrawsThem) {
  Boxes(true);
  page.seFirstLineNumber->setValue(5);
  Click(&page, "btnPrintBarcodeGraph");
  // Cuts away what precedes the barcode call, so that index 0 is that call and the later positions
  // can be counted from it.
  const Lines sent = From(PutsAndCalls(), "PrintBarcodeGraph");
  ASSERT_GE(sent.size(), 25u) << Ctl().describe();
  // The graphics way uses lines of 80 characters, not the 72 that follow from the reported width,
  // in keeping with its not asking for the font metrics.
  EXPECT_EQ(Ctl().Value("LineData").ToString().size(), 80u);
  EXPECT_EQ(sent[2], "put LineNumber = 1");
  EXPECT_EQ(sent[3], "call LoadLineData -> 0");
  // From index 2 on a load takes two entries, the line number and the call, so the tenth number
  // stands at 2 + 2 * 9 = 20 and the drawing starts at 22. This leaves no room for writing
  // LineData again before each load.
  EXPECT_EQ(sent[20], "put LineNumber = 10");
  EXPECT_EQ(Lines(sent.begin() + 22, sent.begin() + 25),
            (Lines{"put FirstLineNumber = 1", "put LastLineNumber = 10", "call Draw -> 0"}));
  const Lines all = PutsAndCalls();
  EXPECT_NE(std::find(all.begin(), all.end(), "put FirstLineNumber = 5"), all.end());
}

TEST_F(PrintBarcodePage, AFailedCallStopsBeforeTheLineAndTheCut) {
  Boxes(true);
  for (const char* op : {"PrintBarcodeLine", "PrintBarcodeGraph", "PrintBarCode"}) {
    SCOPED_TRACE(op);
    Reset();
    // Any non-zero result counts as a failure here; 33 makes the first call of the click fail, so
    // neither the pauses nor the calls after it may appear.
    Ctl().ScriptResults(op, {33});
    // The operation is spelled PrintBarCode while its button is spelled btnPrintBarcode, so the
    // button's name cannot be made by putting "btn" before the operation.
    const char* button = std::string(op) == "PrintBarcodeLine"    ? "btnPrintBarcodeLine"
                         : std::string(op) == "PrintBarcodeGraph" ? "btnPrintBarcodeGraph"
                                                                  : "btnPrintBarcode";
    Click(&page, button);
    EXPECT_EQ(Ctl().Calls(), Lines{op});
    EXPECT_TRUE(waits.empty());
    // A failing result code is not reported through the error list; the click just ends, and the
    // button has to be usable again.
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_TRUE(page.btnPrintBarcodeLine->isEnabled());
  }
  // A failed test line stops before the cut.
  Reset();
  // Here the barcode itself succeeds and the line after it fails. FeedDocument and CutCheck must
  // both be missing from the calls.
  Ctl().ScriptResults("PrintLine", {2});
  Click(&page, "btnPrintBarcode");
  EXPECT_EQ(Ctl().Calls(), (Lines{"PrintBarCode", "GetFontMetrics", "PrintLine"}));
}

TEST_F(PrintBarcodePage, TheListsHoldTheTypesAndAlignments) {
  ASSERT_EQ(page.cbBarcodeType->count(), 13);
  EXPECT_EQ(page.cbBarcodeType->itemText(3), "3. QR Code (только графика)");
  EXPECT_EQ(page.cbBarcodeType->itemText(12), "12. ITF 2 of 5 Interleaved");
  EXPECT_EQ(page.cbBarcodeAlignment->count(), 3);
  EXPECT_EQ(page.cbBarcodeAlignment->itemText(2), "Вправо");
  // A second Initialize has to empty the lists before filling them, or the count would be 6
  // instead of 3.
  page.Initialize();
  EXPECT_EQ(page.cbBarcodeAlignment->count(), 3) << "filled anew";
  // On this page the position in the list is itself the type sent, so position 11 arrives as 11.
  // The page for "Штрихкод 2" maps positions to codes instead.
  page.cbBarcodeType->setCurrentIndex(11);
  page.chbCutPaper->setChecked(false);
  Click(&page, "btnPrintBarcodeGraph");
  EXPECT_EQ(Ctl().Value("BarcodeType").ToInteger(), 11);
}

// ---- "Штрихкод 2"

class PrintBarcodePrinterPage : public BarcodePages {
 protected:
  void SetUp() override {
    BarcodePages::SetUp();
    page.Initialize();
    Ctl().OnCall("GetFontMetrics", [](RecordingControl& c, int) { c.SetInt("PrintWidth", 576); });
  }
  TfmPrintBarcodePrinter page;
};

TEST_F(PrintBarcodePrinterPage, TheTypeRowsSendThePrintersCodes) {
  struct Row {
    int index;
    const char* text;
    int code;
  };
  // The rows stand on both sides of the gaps in the codes. Up to position 8 code and position
  // agree, positions 9, 15 and 16 send one more, and the last, 17, sends 20. Sending the bare
  // position would fail from PDF417 on.
  const Row rows[] = {{0, "UPC-A", 0},   {2, "EAN13 (JAN)", 2},    {8, "CODE128", 8},
                      {9, "PDF417", 10}, {15, "GS1 Stacked Omnidirectional", 16},
                      {16, "GS1 Expanded Stacked", 17}, {17, "CODE32", 20}};
  ASSERT_EQ(page.cbBarcodeType->count(), 18);
  // Without the cut and the line the click is reduced to the barcode, which is all this test looks
  // at.
  page.chbCutPaper->setChecked(false);
  page.chbPrintMaxWidth->setChecked(false);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(page.cbBarcodeType->itemText(r.index), r.text);
    page.cbBarcodeType->setCurrentIndex(r.index);
    Reset();
    Click(&page, "btnPrintBarcodeUsingPrinter");
    EXPECT_EQ(Ctl().Value("BarcodeType").ToInteger(), r.code);
  }
  page.Initialize();
  EXPECT_EQ(page.cbBarcodeType->count(), 18) << "filled anew";
}

// The order is the reverse of the "Штрихкод" page, where the line precedes the feed and the cut.
// The test ticks neither box itself and relies on the state the page starts with, in which both
// steps run.
TEST_F(PrintBarcodePrinterPage, TheCutComesBeforeTheFullWidthLine) {
  page.seLineNumber->setValue(60);
  page.seBarWidth->setValue(4);
  page.seHRIPosition->setValue(2);
  page.seFontType->setValue(1);
  page.cbBarcodeType->setCurrentIndex(6);
  page.edtBarcode->setText("A12D");
  Click(&page, "btnPrintBarcodeUsingPrinter");
  const Lines sent = PutsAndCalls();
  // The comparison below copies seven entries, so a shorter journal has to end the test first.
  ASSERT_GE(sent.size(), 7u);
  EXPECT_EQ(Lines(sent.begin(), sent.begin() + 7),
            (Lines{"put LineNumber = 60", "put BarWidth = 4", "put HRIPosition = 2", "put FontType = 1",
                   "put BarcodeType = 6", "put BarCode = \"A12D\"", "call PrintBarcodeUsingPrinter -> 0"}));
  EXPECT_EQ(Ctl().Calls(),
            (Lines{"PrintBarcodeUsingPrinter", "FeedDocument", "CutCheck", "GetFontMetrics", "PrintLine"}));
  EXPECT_EQ(waits, std::vector<int>{100}) << "the pause after the cut only";
  EXPECT_EQ(Ctl().Value("LineData").ToString().size(), 72u);
}

TEST_F(PrintBarcodePrinterPage, AllSamplesPrintInOrderEachAfterTheRuleAndItsCaption) {
  struct Sample {
    const char* caption;
    const char* data;
    int code;
  };
  // The codes jump from 8 to 10, as in the type list. The run has 17 samples for the 18 types:
  // CODE32 with its code 20 is not among them.
  const Sample samples[] = {{"UPC-A: ", "123456789012", 0},
                            {"UPC-E: ", "123456789012", 1},
                            {"EAN13: ", "123456789012", 2},
                            {"EAN8: ", "1234567", 3},
                            {"CODE39: ", "123456789012", 4},
                            {"ITF25: ", "123456789012", 5},
                            {"CODABAR: ", "A123456789012D", 6},
                            {"CODE93: ", "123456789012", 7},
                            {"CODE128: ", "123456789012", 8},
                            {"PDF417: ", "123456789012", 10},
                            {"GS1 DataBar Omnidirectional: ", "1234567890123", 11},
                            {"GS1 DataBar Truncated: ", "1234567890123", 12},
                            {"GS1 DataBar Limited: ", "1234567890123", 13},
                            {"GS1 DataBar Expanded: ", "123456789012", 14},
                            {"GS1 DataBar Stacked: ", "1234567890123", 15},
                            {"GS1 DataBar Stacked Omnidirectional: ", "1234567890123", 16},
                            {"GS1 DataBar Expanded Stacked: ", "123456789012", 17}};
  // These four settings are written once, ahead of the first sample, and not repeated. A sample
  // then adds seven entries, so the expected start of the journal is 4 + 17 * 7 = 123 entries
  // long.
  Lines expected{"put LineNumber = 100", "put BarWidth = 2", "put HRIPosition = 0", "put FontType = 0"};
  for (const Sample& s : samples) {
    expected.insert(expected.end(),
                    {"put StringForPrinting = \"" + std::string(35, '-') + "\"", "call PrintString -> 0",
                     std::string("put StringForPrinting = \"") + s.caption + "\"", "call PrintString -> 0",
                     "put BarcodeType = " + std::to_string(s.code), std::string("put BarCode = \"") + s.data + "\"",
                     "call PrintBarcodeUsingPrinter -> 0"});
  }
  Click(&page, "btnPrintAllBarcodes");
  Lines sent = PutsAndCalls();
  ASSERT_GE(sent.size(), expected.size());
  EXPECT_EQ(Lines(sent.begin(), sent.begin() + static_cast<long>(expected.size())), expected);
  // The closing steps come once after the last sample, in this page's order of cut first and line
  // second.
  const Lines calls = Ctl().Calls();
  EXPECT_EQ(Lines(calls.end() - 4, calls.end()), (Lines{"FeedDocument", "CutCheck", "GetFontMetrics", "PrintLine"}));
}

TEST_F(PrintBarcodePrinterPage, TheSampleRunStopsWhenClosedOrWhenACallFails) {
  // Stops the runs from inside the third barcode call, as closing the window in the middle would.
  // That call still completes, a fourth must not follow, and the closing feed and cut are dropped
  // as well.
  Ctl().OnCall("PrintBarcodeUsingPrinter", [](RecordingControl&, int n) {
    if (n == 3) LongRun::StopAll();
  });
  Click(&page, "btnPrintAllBarcodes");
  EXPECT_EQ(Count("PrintBarcodeUsingPrinter"), 3);
  EXPECT_EQ(Count("FeedDocument"), 0);
  EXPECT_EQ(LongRun::Running(), 0);

  // An empty handler takes the place of the stopping one, so that the second run can end by the
  // scripted failure alone.
  Ctl().OnCall("PrintBarcodeUsingPrinter", [](RecordingControl&, int) {});
  Reset();
  // A sample prints two strings, the rule and the caption, so the fourth call is the caption of
  // the second sample. Just the first sample's barcode has been printed by then.
  Ctl().ScriptResults("PrintString", {0, 0, 0, 71});
  Click(&page, "btnPrintAllBarcodes");
  EXPECT_EQ(Count("PrintString"), 4);
  EXPECT_EQ(Count("PrintBarcodeUsingPrinter"), 1);
  EXPECT_EQ(Count("CutCheck"), 0);
  EXPECT_TRUE(page.btnPrintAllBarcodes->isEnabled());
}

// ---- "2D штрихкод"

class TwoDBarcodePage : public BarcodePages {
 protected:
  void Open(const QByteArray& bytes) {
    dialogs.AnswerFileName(WriteFile("data.bin", bytes));
    Click(&page, "btnOpenFile");
    // Drops what opening the file recorded, so that the tests see the upload or print that follows
    // by itself.
    Reset();
  }
  // "LoadBlockData BlockNumber=i BlockDataHex=..." per block.
  Lines Blocks() {
    Lines out;
    std::string pending;
    for (const Entry& e : Ctl().Journal()) {
      // Writes are collected until a call takes them, which ties the properties to the call they
      // were meant for. Writes after the last call belong to none and are left out.
      if (e.kind == Entry::Kind::Put) pending += " " + e.name + "=" + ValueText(e.value);
      if (e.kind == Entry::Kind::Call) {
        out.push_back(e.name + pending);
        pending.clear();
      }
    }
    return out;
  }
  Tfm2DBarcode page;
};

TEST_F(TwoDBarcodePage, AFileIsUploadedInBlocksOf64AndTheFieldsPointAtIt) {
  // 130 bytes make two full blocks and a rest of two, so the short last block is covered too: it
  // must be sent with two bytes and no filling.
  QByteArray bytes = Bytes(130);
  // Windows-1251 assigns no character to 0x98, so a careless conversion to text and back would
  // lose it. It must appear as U+0098 in the data and as 98 in the upload.
  bytes[128] = '\x98';
  bytes[129] = '\xFF';
  Open(bytes);
  EXPECT_EQ(page.edtStatus->text(), "Файл открыт, длина 130 байт");
  EXPECT_TRUE(Ctl().Calls().empty());
  EXPECT_EQ(page.Data()[128], u'\u0098');
  // A value that the upload has to overwrite: the blocks are numbered from 0, and the field must
  // point at the first of them afterwards.
  page.seStartBlockNumber->setValue(9);
  Click(&page, "btnLoadBlockData");
  auto hex = [&](int from, int count) {
    std::string h;
    // The cast to an unsigned byte keeps a negative char from being widened with its sign, which
    // would print 0x98 as FFFFFF98. A space follows every byte, the last one included.
    for (int i = from; i < from + count; ++i) h += QString::asprintf("%02X ", static_cast<uint8_t>(bytes[i])).toStdString();
    return h;
  };
  EXPECT_EQ(Blocks(), (Lines{"LoadBlockData BlockType=0 BlockNumber=0 BlockDataHex=\"" + hex(0, 64) + "\"",
                             "LoadBlockData BlockType=0 BlockNumber=1 BlockDataHex=\"" + hex(64, 64) + "\"",
                             "LoadBlockData BlockType=0 BlockNumber=2 BlockDataHex=\"98 FF \""}));
  EXPECT_EQ(page.seStartBlockNumber->value(), 0);
  EXPECT_EQ(page.seBarcodeDataLength->value(), 130);
}

TEST_F(TwoDBarcodePage, NoFileOrAnOversizedOneSendsNothing) {
  // Set beforehand so that the click is seen to reset the length to 0 although no file is open and
  // no call is made.
  page.seBarcodeDataLength->setValue(77);
  Click(&page, "btnLoadBlockData");
  EXPECT_TRUE(Ctl().Calls().empty());
  EXPECT_EQ(page.seBarcodeDataLength->value(), 0);

  // The largest file the block numbers address is taken; one byte more is
  // refused and the file already open stays.
  Open(Bytes(16384));
  // 16384 bytes are 256 blocks of 64, numbered 0 to 255.
  EXPECT_EQ(page.edtStatus->text(), "Файл открыт, длина 16384 байт");
  Open(Bytes(10));
  dialogs.AnswerFileName(WriteFile("big.bin", Bytes(16385)));
  Click(&page, "btnOpenFile");
  EXPECT_EQ(errors, QStringList{"Размер файла больше 16384 байт"});
  EXPECT_EQ(page.edtStatus->text(), "Файл открыт, длина 10 байт");
  // Uploading after the refusal shows that the data, and not just the status text, is still that
  // of the ten-byte file: one block and a length of 10.
  Click(&page, "btnLoadBlockData");
  EXPECT_EQ(Count("LoadBlockData"), 1);
  EXPECT_EQ(page.seBarcodeDataLength->value(), 10);
}

TEST_F(TwoDBarcodePage, TheUploadEndsAtAFailureOrWhenTheWindowCloses) {
  Open(Bytes(300));
  page.seBarcodeDataLength->setValue(5);
  // 300 bytes need five blocks, four of 64 and one of 44. The second call fails, so three blocks
  // stay unsent and the length field keeps the 5 set before.
  Ctl().ScriptResults("LoadBlockData", {0, 4});
  Click(&page, "btnLoadBlockData");
  EXPECT_EQ(Count("LoadBlockData"), 2);
  EXPECT_EQ(page.seBarcodeDataLength->value(), 5) << "the fields point at no partial upload";

  Reset();
  // The run is stopped during its first block, which by itself succeeds, so the missing second
  // call is due to the stop and not to a result code.
  Ctl().OnCall("LoadBlockData", [](RecordingControl&, int) { LongRun::StopAll(); });
  Click(&page, "btnLoadBlockData");
  EXPECT_EQ(Count("LoadBlockData"), 1);
  EXPECT_EQ(LongRun::Running(), 0);
  EXPECT_TRUE(page.btnLoadBlockData->isEnabled());
}

TEST_F(TwoDBarcodePage, TheParameterCaptionsFollowTheType) {
  struct Case {
    int position;
    int value;
    const char* first;
    const char* fifth;
  };
  // Position and type sent agree up to 3, but the fifth entry sends 131, so the list position must
  // not be used as the type. Types 3 and 4 share their captions.
  const Case cases[] = {{0, 0, "Количество столбцов:", "Ур. коррекц. ошибок:"},
                        {1, 1, "Схема кодирования:", "Не используется"},
                        {2, 2, "Схема кодирования:", "Ур. коррекц. ошибок:"},
                        {3, 3, "Версия, 0=авто:", "Ур. коррекц. ошибок, 0-3:"},
                        {4, 131, "Версия, 0=авто:", "Ур. коррекц. ошибок, 0-3:"}};
  EXPECT_EQ(page.lblBarcodeParameter[0]->text(), "Параметр 1:") << "until the page is shown";
  // Showing the page fills in the captions for the type already selected, without a change of the
  // selection.
  page.show();
  EXPECT_EQ(page.lblBarcodeParameter[0]->text(), "Количество столбцов:");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    page.cbBarcodeType->setCurrentIndex(c.position);
    EXPECT_EQ(page.lblBarcodeParameter[0]->text(), c.first);
    EXPECT_EQ(page.lblBarcodeParameter[4]->text(), c.fifth);
    Reset();
    Click(&page, "btnLoadAndPrint");
    EXPECT_EQ(Ctl().Value("BarcodeType").ToInteger(), c.value);
  }
  // The loop leaves the last type selected, so this caption is that of position 4.
  EXPECT_EQ(page.lblBarcodeParameter[2]->text(), "Размер точки, 3-8:");
}

TEST_F(TwoDBarcodePage, BothPrintButtonsWriteTheParametersInOrder) {
  page.cbBarcodeType->setCurrentIndex(1);
  page.seBarcodeDataLength->setValue(130);
  page.seStartBlockNumber->setValue(3);
  // Five different values, 10 to 14, make a swapped pair of parameters visible in the journal.
  for (int i = 0; i < 5; ++i) page.seBarcodeParameter[i]->setValue(10 + i);
  page.cbBarcodeAlignment->setCurrentIndex(2);
  page.chkDelayedPrint->setChecked(true);
  const Lines params{"put BarcodeType = 1",        "put BarcodeStartBlockNumber = 3", "put BarcodeParameter1 = 10",
                     "put BarcodeParameter2 = 11", "put BarcodeParameter3 = 12",      "put BarcodeParameter4 = 13",
                     "put BarcodeParameter5 = 14", "put BarcodeAlignment = 2",        "put DelayedPrint = True"};
  Click(&page, "btnPrint2DBarcode");
  // Printing from the buffer writes the type twice, first with the data length and again at the
  // head of the shared parameters. The comparison covers the whole journal, so nothing may follow
  // the print call here.
  Lines expected{"put BarcodeType = 1", "put BarcodeDataLength = 130"};
  expected.insert(expected.end(), params.begin(), params.end());
  expected.push_back("call Print2DBarcode -> 0");
  EXPECT_EQ(PutsAndCalls(), expected);

  page.edtBarcode->setText("Текст 1");
  page.chbCutPaper->setChecked(true);
  Reset();
  Click(&page, "btnLoadAndPrint");
  // This button sends the text itself and no data length; from the type on, the writes are the
  // same as for the other button.
  expected = {"put BarCode = \"Текст 1\""};
  expected.insert(expected.end(), params.begin(), params.end());
  expected.push_back("call LoadAndPrint2DBarcode -> 0");
  const Lines sent = PutsAndCalls();
  ASSERT_GE(sent.size(), expected.size());
  EXPECT_EQ(Lines(sent.begin(), sent.begin() + static_cast<long>(expected.size())), expected);
  EXPECT_EQ(Ctl().Calls(), (Lines{"LoadAndPrint2DBarcode", "FeedDocument", "CutCheck"}));
  // The feed and the cut follow without a pause on this page, unlike on the barcode pages above.
  EXPECT_TRUE(waits.empty());

  // A failed print from the buffer is not cut.
  Reset();
  Ctl().ScriptResults("Print2DBarcode", {5});
  Click(&page, "btnPrint2DBarcode");
  EXPECT_EQ(Ctl().Calls(), Lines{"Print2DBarcode"});
}

// ---- "PDF417"

TEST_F(BarcodePages, PDF417MapsItsListsToTheParameters) {
  TfmPDF417 page;
  const QByteArray bytes("\x01\x98\xAB", 3);
  dialogs.AnswerFileName(WriteFile("p.bin", bytes));
  Click(&page, "btnOpenFile");
  EXPECT_EQ(page.edtStatus->text(), "Файл открыт, длина 3 байт");
  EXPECT_EQ(page.cbModuleWidth->currentText(), "3");
  EXPECT_EQ(page.cbSymbolHeight->currentText(), "3");
  struct Case {
    int column;
    int module;
    int height;
    Lines params;
  };
  // The column list's position is the value itself, whereas the width and height lists start at 2:
  // positions 1 and 1 send 3 and 3, positions 0 and 6 send 2 and 8. Rows and correction level come
  // from the fields set below.
  const Case cases[] = {
      {0, 1, 1, {"put BarcodeParameter1 = 0", "put BarcodeParameter2 = 7", "put BarcodeParameter3 = 3",
                 "put BarcodeParameter4 = 3", "put BarcodeParameter5 = 4"}},
      {30, 0, 6, {"put BarcodeParameter1 = 30", "put BarcodeParameter2 = 7", "put BarcodeParameter3 = 2",
                  "put BarcodeParameter4 = 8", "put BarcodeParameter5 = 4"}},
  };
  page.seRowCount->setValue(7);
  page.seErrorCorrectionLevel->setValue(4);
  page.cbBarcodeAlignment->setCurrentIndex(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    page.cbColumnCount->setCurrentIndex(c.column);
    page.cbModuleWidth->setCurrentIndex(c.module);
    page.cbSymbolHeight->setCurrentIndex(c.height);
    Reset();
    Click(&page, "btnPrintPDF417");
    // The file's bytes travel as hex text in BlockDataHex, which keeps 0x98 and 0x01 intact on the
    // way to the call.
    Lines expected{"put BarcodeType = 0", "put BlockDataHex = \"01 98 AB \""};
    expected.insert(expected.end(), c.params.begin(), c.params.end());
    expected.insert(expected.end(), {"put BarcodeAlignment = 1", "call LoadAndPrint2DBarcode -> 0"});
    const Lines sent = PutsAndCalls();
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_EQ(Lines(sent.begin(), sent.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(Ctl().Calls(), (Lines{"LoadAndPrint2DBarcode", "FeedDocument", "CutCheck"}));
  }
  EXPECT_EQ(page.cbColumnCount->itemText(30), "30");
  EXPECT_EQ(page.Data()[1], u'\u0098');

  // A failed print is not cut; the cut button cuts alone.
  page.chbCutPaper->setChecked(true);
  Reset();
  Ctl().ScriptResults("LoadAndPrint2DBarcode", {9});
  Click(&page, "btnPrintPDF417");
  EXPECT_EQ(Ctl().Calls(), Lines{"LoadAndPrint2DBarcode"});
  Reset();
  Click(&page, "btnCutPaper");
  EXPECT_EQ(Ctl().Calls(), (Lines{"FeedDocument", "CutCheck"}));
  EXPECT_TRUE(waits.empty());
}

}  // namespace
}  // namespace velmor::test
