// The page "Tallix" on the recording control: its buttons' driver sequences
// and log lines, the QR code on screen and its print on the register.
#include <QImage>
#include <QPlainTextEdit>

#include "common/qt/Tag.h"
#include "testprogram/receipts/Sbp.Client.h"
#include "testprogram/receipts/fmuTallix.h"
#include "testprogram/untPages.h"
#include "tests/testprogram/ProbantTesting.h"

namespace velmor::test {
namespace {

// UTF-16, because the scripted driver outputs take their text in that form; the print test turns
// it into a QString before drawing it.
const char16_t kLink[] = u"https://qr.example.test/AD1000000000000000000000000001";

// The change handler holds a pointer to this fixture, so TearDown must remove it before the
// fixture is destroyed. The page is a plain member, so each test starts with a new one.
class TallixPage : public ProbantTest {
 protected:
  void SetUp() override {
    ProbantTest::SetUp();
    // The kinds are kept in the order they arrive, so a test can compare the whole run of
    // notifications and not just their number.
    PageNotifier().SetOnChange([this](TPageNotifier*, TChangeType t) { changes.push_back(t); });
  }
  void TearDown() override {
    PageNotifier().SetOnChange(nullptr);
    ProbantTest::TearDown();
  }
  // Empty parts are skipped so that a cleared memo gives an empty list and not a list with one
  // empty string. Blank lines in the log therefore never show up in a comparison.
  QStringList LogLines() const { return page.memResult->toPlainText().split('\n', Qt::SkipEmptyParts); }
  // Reads, writes and calls in one sequence. Calls() gives the operation names alone, so tests
  // that care about the order of puts around a call use this.
  std::vector<std::string> Trace() const { return factory.control->Lines(); }

  TfmTallix page;
  std::vector<TChangeType> changes;
};

// The clicks share one page and one journal, so the order of the cases matters: texts that one
// button fills in are the input of later ones, and the calls and puts are compared once, over the
// whole run, after the loop.
TEST_F(TallixPage, ButtonsLogTheirStepsAndShowTheDriversOutputs) {
  Ctl().ScriptOutput("TallixCreatePayData", "TallixServerPaymentID", OleVariant::FromString(u"S1"));
  Ctl().ScriptOutput("TallixCreatePayData", "TallixClientPaymentID", OleVariant::FromString(u"C1"));
  Ctl().ScriptOutput("TallixCreatePayData", "BarCode", OleVariant::FromString(kLink));
  Ctl().SetStr("TallixProcessingResponse", u"ok");
  Ctl().ScriptOutput("TallixCreateCashRegisterCode", "TallixCashRegisterCode",
                     OleVariant::FromString(u"https://qr.example.test/AS1?type=01"));
  // payStatus and final are what the driver will report for that click; where the expected lines
  // show no status, their values play no part. The cash register code button is the one that
  // writes no title line.
  const struct {
    const char* button;
    int payStatus;
    bool final;
    QStringList lines;
  } cases[] = {
      {"btnCreatePayData", 0, false, {"CREATE PAY DATA", "Processing response: ok"}},
      {"btnCheckStatus", 4, true,
       {"STATUS", "Pay status:4 [успешно выполнен]", "Is status final: True", "Processing response: ok"}},
      {"btnCheckStatus", 3, false,
       {"STATUS", "Pay status:3 [в процессе выполнения в процессинге]", "Is status final: False",
        "Processing response: ok"}},
      {"btnCancel", 6, true, {"CANCEL", "Pay status:6 [отменен]", "Processing respnose: ok"}},
      {"btnRefund", 7, false, {"REFUND", "Pay status:7 [частично возвращен]", "Processing response: ok"}},
      {"btnCreateCashRegisterCode", 0, false, {"Processing response: ok"}},
      {"btnCreatePayDataByLink", 0, false, {"CREATE PAY DATA BY CODE", "Processing response: ok"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // Only the memo is reset between cases. The driver's journal keeps growing, as the checks
    // below the loop need it complete.
    page.memResult->clear();
    Ctl().SetInt("TallixPayStatus", c.payStatus);
    Ctl().SetBool("TallixIsStatusFinal", c.final);
    Click(&page, c.button);
    EXPECT_EQ(LogLines(), c.lines);
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  EXPECT_EQ(page.edtServerPaymentID->text(), "S1");
  EXPECT_EQ(page.edtClientPaymentID->text(), "C1");
  EXPECT_EQ(page.edtCashRegisterCode->text(), "https://qr.example.test/AS1?type=01");
  // The link was drawn last (by the payment against it).
  EXPECT_EQ(page.QRCode(), "https://qr.example.test/AS1?type=01");
  // SaveParams comes directly after the cash register code was created; the failure test below
  // shows that it is not called when that operation fails.
  EXPECT_EQ(Ctl().Calls(), (std::vector<std::string>{"TallixCreatePayData", "TallixGetPayStatus",
                                                      "TallixGetPayStatus", "TallixCancel", "TallixRefund",
                                                      "TallixCreateCashRegisterCode", "SaveParams",
                                                      "TallixCreatePayDataByCode"}));
  const auto puts = Ctl().Lines(Entry::Kind::Put);
  // Currency is written as its raw value with four decimals, so the page's default sum of 10.50
  // appears as 105000. The server payment ID is put once although the status button is clicked
  // twice, so the status check is not what sends it.
  EXPECT_EQ(puts, (std::vector<std::string>{"put Summ1 = 105000 (cy)", "put TallixServerPaymentID = \"S1\"",
                                            "put Summ1 = 105000 (cy)",
                                            "put TallixCashRegisterCode = \"https://qr.example.test/AS1?type=01\"",
                                            "put Summ1 = 105000 (cy)"}));
}

// The title is logged before the driver is called, so it remains after a failure, while the
// response line is not reached. The cash register code button has no title and leaves no line at
// all.
TEST_F(TallixPage, FailuresEndSilentlyAfterTheTitleAndBadAmountsCallNothing) {
  // Old texts are filled in first, so that the empty fields checked below prove that a failing
  // operation clears them.
  page.edtServerPaymentID->setText("old");
  page.edtCashRegisterCode->setText("old link");
  for (const char* op : {"TallixCreatePayData", "TallixCreateCashRegisterCode", "TallixGetPayStatus"})
    Ctl().ScriptResults(op, {1});
  Click(&page, "btnCreatePayData");
  Click(&page, "btnCreateCashRegisterCode");
  Click(&page, "btnCheckStatus");
  EXPECT_EQ(LogLines(), (QStringList{"CREATE PAY DATA", "STATUS"}));
  EXPECT_TRUE(page.edtServerPaymentID->text().isEmpty());
  EXPECT_TRUE(page.edtCashRegisterCode->text().isEmpty());
  EXPECT_TRUE(page.QRCode().isEmpty());
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_EQ(Ctl().CallCount("SaveParams"), 0);

  // Without this the calls of the first half would still be in the journal, and the check that it
  // is empty could not succeed.
  Ctl().ClearJournal();
  // The trailing letter makes the text no number whichever decimal separator is in force. Each of
  // the three buttons reports its own error and stops before its first driver call.
  page.edtSum->setText("10,5x");
  for (const char* b : {"btnCreatePayData", "btnCreatePayDataByLink", "btnRefund"}) Click(&page, b);
  EXPECT_EQ(errors.size(), 3);
  EXPECT_TRUE(Ctl().Calls().empty());
}

TEST_F(TallixPage, TheCodeIsDrawnScaledIntoTheTopLeftAndSurvivesARepaint) {
  page.DrawQr("");
  EXPECT_TRUE(page.QRCode().isEmpty());
  EXPECT_TRUE(page.pbQr->Bitmap().isNull());
  page.DrawQr("hello");
  EXPECT_EQ(page.QRCode(), "hello");
  // The bitmap holds one pixel per module: the smallest QR code has 21 modules a side, plus a
  // quiet zone of two on either side, 21 + 4 = 25. Scaling happens when it is painted.
  EXPECT_EQ(page.pbQr->Bitmap().size(), QSize(25, 25));

  const struct {
    QSize box;
    // The code is a square with the shorter side of the box, placed at the top left. The side is
    // not rounded to whole modules: 130 / 25 is 5.2, yet the code stays 130 wide.
    QRect code;
  } cases[] = {{{300, 100}, {0, 0, 100, 100}}, {{100, 300}, {0, 0, 100, 100}}, {{130, 130}, {0, 0, 130, 130}},
               {{140, 160}, {0, 0, 140, 140}}};
  for (const auto& c : cases) {
    page.pbQr->setFixedSize(c.box);
    EXPECT_EQ(page.pbQr->CodeRect(), c.code) << c.box.width() << "x" << c.box.height();
  }
  // A side of 100 gives exactly 4 pixels a module. Pixel 3 lies in module 0, inside the quiet
  // zone; pixel 9 lies in module 2, the first one of the finder pattern; x = 250 lies right of the
  // code.
  page.pbQr->setFixedSize(300, 100);
  // Four pixels a module: the quiet zone white, the finder pattern's corner
  // black, the rest of the box white; the same after a second paint.
  for (int pass = 0; pass < 2; ++pass) {
    const QImage shot = page.pbQr->grab().toImage();
    EXPECT_EQ(shot.pixelColor(3, 3), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(9, 9), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(250, 50), QColor(Qt::white));
  }

  // A text too long for a QR code changes nothing and says why.
  page.edtCashRegisterCode->setText(QString(3000, 'x'));
  Click(&page, "btnShowLink");
  EXPECT_EQ(page.QRCode(), "hello");
  EXPECT_EQ(page.pbQr->Bitmap().size(), QSize(25, 25));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith("QR code: ")) << errors[0].toStdString();
  EXPECT_TRUE(Ctl().Calls().empty());
}

TEST_F(TallixPage, PrintingSendsTheCodeAndTheCentredAmountAndRestoresBarCode) {
  Click(&page, "btnPrintQR");  // nothing drawn yet: no call, no bracket
  EXPECT_TRUE(Trace().empty());
  EXPECT_TRUE(changes.empty());

  page.DrawQr(QString::fromUtf16(kLink));
  Ctl().SetStr("BarCode", u"old");
  Ctl().SetInt("PrintWidth", 384);
  Ctl().SetInt("CharWidth", 12);  // 32 characters
  Click(&page, "btnPrintQR");
  const std::string link = "\"https://qr.example.test/AD1000000000000000000000000001\"";
  // BarCode is read first and written back last, around everything else. The font is chosen before
  // its metrics are read, since the width in characters depends on it: 384 / 12 = 32. The amount
  // line has 25 characters, so (32 - 25) / 2 = 3 spaces go before it.
  EXPECT_EQ(Trace(), (std::vector<std::string>{
                         "get BarCode -> \"old\"", "put BarCode = " + link, "put BarcodeType = 3",
                         "put BarcodeStartBlockNumber = 0", "put BarcodeParameter1 = 0", "put BarcodeParameter2 = 0",
                         "put BarcodeParameter3 = 7", "put BarcodeParameter4 = 0", "put BarcodeParameter5 = 1",
                         "put BarcodeAlignment = 0", "call LoadAndPrint2DBarcode -> 0", "call WaitForPrinting -> 0",
                         "put StringForPrinting = \" \"", "call PrintString -> 0", "call WaitForPrinting -> 0",
                         "put FontType = 1", "call GetFontMetrics -> 0", "get CharWidth -> 12",
                         "get PrintWidth -> 384", "put StringForPrinting = \"   Сумма к оплате: 10.50руб.\"",
                         "call PrintString -> 0", "call WaitForPrinting -> 0", "put StringQuantity = 14",
                         "call FeedDocument -> 0", "put BarCode = \"old\""}))
      << Ctl().describe();
  EXPECT_EQ(changes, (std::vector<TChangeType>{ctStart, ctStop, ctStop}));

  // A failed print restores BarCode all the same.
  Ctl().ClearJournal();
  Ctl().ScriptResults("LoadAndPrint2DBarcode", {1});
  Click(&page, "btnPrintQR");
  const auto trace = Trace();
  // Guards the index below: with fewer than two entries, size() - 2 would wrap round to a huge
  // unsigned number.
  ASSERT_GE(trace.size(), 2u);
  // The failed call is directly followed by the restore, so neither the waiting nor the amount
  // line is attempted.
  EXPECT_EQ(trace[trace.size() - 2], "call LoadAndPrint2DBarcode -> 1");
  EXPECT_EQ(trace.back(), "put BarCode = \"old\"");
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(TallixPage, PrintWidthFallsBackTo40AndLinesAreCentredWhenTheyFit) {
  // The 7 spare characters are halved and rounded down to 3, and nothing is added on the right. A
  // text as long as the line or longer comes back unchanged, without being cut.
  EXPECT_EQ(TfmTallix::GetCenterAlignedString(QString(25, 'a'), 32), QString(3, ' ') + QString(25, 'a'));
  EXPECT_EQ(TfmTallix::GetCenterAlignedString(QString(32, 'a'), 32), QString(32, 'a'));
  EXPECT_EQ(TfmTallix::GetCenterAlignedString(QString(33, 'a'), 32), QString(33, 'a'));
  const struct {
    int metricsResult, printWidth, charWidth, width;
  } cases[] = {{0, 576, 12, 48}, {0, 384, 12, 32}, {0, 576, 0, 40}, {1, 576, 12, 40}};
  for (const auto& c : cases) {
    Ctl().ScriptResults("GetFontMetrics", {c.metricsResult});
    Ctl().SetInt("PrintWidth", c.printWidth);
    Ctl().SetInt("CharWidth", c.charWidth);
    EXPECT_EQ(page.GetPrintWidth(), c.width) << c.printWidth << "/" << c.charWidth << " " << c.metricsResult;
  }
  for (int s : {1, 9})
    EXPECT_EQ(TfmTallix::StatusCodeToStr(s).toStdString(), std::string(PayStatusText(s)));
  EXPECT_EQ(TfmTallix::StatusCodeToStr(0), "Неизвестный");
}

TEST_F(TallixPage, TheCashLinkMirrorsTheDriverAndIsNotStored) {
  EXPECT_EQ(qt::Tag(page.edtCashRegisterCode), qt::kTagNotStored);
  // The tests above rely on this default: it is the 105000 in the puts and the 10.50 on the
  // printed line.
  EXPECT_EQ(page.edtSum->text(), "10.50");
  EXPECT_TRUE(page.memResult->isReadOnly());
  ASSERT_NE(page.Client(), nullptr);
  EXPECT_EQ(page.Client()->BaseUrl, "https://");
  Ctl().SetStr("TallixCashRegisterCode", u"https://qr.example.test/AS7");
  // UpdatePage copies from the driver to the edit and UpdateObject from the edit to the driver;
  // the two different texts show that each goes its own way.
  page.UpdatePage();
  EXPECT_EQ(page.edtCashRegisterCode->text(), "https://qr.example.test/AS7");
  page.edtCashRegisterCode->setText("typed");
  page.UpdateObject();
  EXPECT_EQ(Ctl().Value("TallixCashRegisterCode").ToString(), u"typed");
}

}  // namespace
}  // namespace velmor::test
