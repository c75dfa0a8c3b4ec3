// The payment page against the emulated register: a payment with its QR code
// on screen, its status until paid and its refunds; the code printed on the
// tape with the amount under it; the register's payment link kept across a
// restart of the program.
#include "E2EFixture.h"
#include "driver/untDriver.h"
#include "testprogram/fmuMain.h"
#include "testprogram/receipts/fmuTallix.h"
#include "tests/support/QrPicture.h"

#include <QCoreApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace velmor::e2e {
namespace {

// Takes payments through the page and reads the QR code back as a picture, from the screen or from
// the image file named on the tape, so that the link itself is compared and not just the presence
// of an image. OpenPage must come first, because the code can be grabbed properly only from a page
// that is shown and laid out. ShownCode and LastLine then read what the user would see, while
// Driver() gives the link to compare with. Freeing the driver between two windows stands for a
// restart of the program.
class TallixPages : public EndToEnd {
 protected:
  void TearDown() override {
    FreeDriver();
    EndToEnd::TearDown();
  }
  // The page as a user opens it: the window on a laptop screen, the last
  // section chosen in the list.
  static TfmTallix* OpenPage(TfmMain& w) {
    w.resize(1366, 768);
    w.show();
    w.ListBox->setCurrentRow(11);  // "12. Tallix"
    // Called directly because choosing the row in code is not a mouse click. Rows count from 0, so
    // row 11 is the twelfth entry.
    w.ListBoxClick();
    QCoreApplication::processEvents();
    auto* page = w.findChild<TfmTallix*>();
    EXPECT_NE(page, nullptr);
    // Being a child of the window is not enough: the page must lie on the section now shown. No
    // shown section gives nullptr and fails as well.
    EXPECT_EQ(w.ShownPage() ? w.ShownPage()->findChild<TfmTallix*>() : nullptr, page);
    return page;
  }
  static std::optional<std::string> ShownCode(TfmTallix& page) {
    const QImage shot = page.pbQr->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    test::GreyPicture p;
    p.width = shot.width();
    p.height = shot.height();
    // QImage pads each line to a multiple of 4 bytes: a picture 101 pixels wide has lines of 104.
    // Copying width bytes line by line leaves the padding out.
    for (int y = 0; y < shot.height(); ++y) {
      const uchar* line = shot.constScanLine(y);
      p.pixels.insert(p.pixels.end(), line, line + shot.width());
    }
    return test::DecodeQr(p);
  }
  static QString LastLine(const TfmTallix& page, int fromEnd = 0) {
    const QStringList lines = page.memResult->toPlainText().split('\n');
    // fromEnd counts back from the last line, which is 0; going past the first line gives an empty
    // string.
    return lines.size() > fromEnd ? lines[lines.size() - 1 - fromEnd] : QString();
  }
};

TEST_F(TallixPages, APaymentIsShownQueriedUntilPaidAndRefundedInTwoParts) {
  TfmMain w;
  TfmTallix* page = OpenPage(w);
  ASSERT_NE(page, nullptr);
  page->edtSum->setText("10.50");
  Click(page, "btnCreatePayData");
  ASSERT_EQ(errors, QStringList());
  EXPECT_EQ(page->edtServerPaymentID->text().size(), 32);
  EXPECT_EQ(page->edtClientPaymentID->text().size(), 16);
  const std::string link = ToUtf8(Driver()->BarCode());
  EXPECT_EQ(link, "https://qr.example.test/" + page->edtServerPaymentID->text().toStdString());
  EXPECT_EQ(ShownCode(*page), link);

  // Each click is one query, and the payment must have reached its final status by the fourth.
  for (int i = 0; i < 4; ++i) Click(page, "btnCheckStatus");
  EXPECT_EQ(LastLine(*page, 2), "Pay status:4 [успешно выполнен]");
  EXPECT_EQ(LastLine(*page, 1), "Is status final: True");

  page->edtSum->setText("5.00");
  Click(page, "btnRefund");
  EXPECT_EQ(LastLine(*page, 1), "Pay status:7 [частично возвращен]");
  // 5.00 and 5.50 make up the whole 10.50, so the status goes from partly refunded to fully
  // refunded.
  page->edtSum->setText("5.50");
  Click(page, "btnRefund");
  EXPECT_EQ(LastLine(*page, 1), "Pay status:8 [возвращен полностью]");
  EXPECT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  page->edtSum->setText("0.01");
  Click(page, "btnRefund");  // nothing left to refund: the register's code, no message box
  EXPECT_FALSE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  EXPECT_EQ(errors, QStringList());
}

TEST_F(TallixPages, ThePrintedCodeDecodesToTheLinkWithTheAmountCentredUnderIt) {
  TfmMain w;
  TfmTallix* page = OpenPage(w);
  ASSERT_NE(page, nullptr);
  // No amount is typed here; the 10.50 expected on the tape is the one the page starts with.
  Click(page, "btnCreatePayData");
  const std::string link = ToUtf8(Driver()->BarCode());
  // A marker in place of the link: printing must take the link from the page's own payment and
  // leave the driver's property as it found it.
  Driver()->set_BarCode(u"before");
  Click(page, "btnPrintQR");
  ASSERT_EQ(errors, QStringList());
  EXPECT_EQ(Driver()->BarCode(), u"before");
  const std::string tape = Tape();
  const QRegularExpression image(R"(\[image (\d+\.pbm) 576x\d+\]\r\n \r\n( *)Сумма к оплате: 10\.50руб\.\r\n)");
  const auto m = image.match(QString::fromStdString(tape));
  ASSERT_TRUE(m.hasMatch()) << tape;
  // The text is 25 characters long, which leaves 23 columns; integer division puts 11 spaces
  // before it. The match runs on a QString, so a Cyrillic letter counts as one character and not
  // as two bytes.
  EXPECT_EQ(m.captured(2).size(), (48 - 25) / 2);  // font 1: 48 characters a line
  const auto picture = test::ReadPbm((stateDir.path() + "/tape-com1-images/" + m.captured(1)).toStdString());
  ASSERT_TRUE(picture);
  EXPECT_EQ(test::DecodeQr(*picture), link);
}

TEST_F(TallixPages, TheRegistersLinkIsShownAgainAfterARestart) {
  QString link;
  {
    TfmMain w;
    TfmTallix* page = OpenPage(w);
    ASSERT_NE(page, nullptr);
    Click(page, "btnCreateCashRegisterCode");
    link = page->edtCashRegisterCode->text();
    EXPECT_TRUE(link.startsWith("https://qr.example.test/AS")) << link.toStdString();
    EXPECT_EQ(ShownCode(*page), link.toStdString());
    page->edtSum->setText("3.00");
    Click(page, "btnCreatePayDataByLink");
    EXPECT_EQ(page->edtServerPaymentID->text().size(), 32);
  }
  // The window is already gone with its block. With the driver dropped too, the link shown next
  // can come only from what was stored.
  FreeDriver();
  TfmMain w;
  TfmTallix* page = OpenPage(w);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->edtCashRegisterCode->text(), link);
  EXPECT_EQ(errors, QStringList());
}

}  // namespace
}  // namespace velmor::e2e
