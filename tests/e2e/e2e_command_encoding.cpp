// The test program's raw command and encodings pages against the emulated
// register: the default command and its answer, the scan of the one-byte
// commands (also with the cable pulled), the ping, and the device's code page
// printed from the memo onto the tape.
#include "E2EFixture.h"
#include "driver/untDriver.h"
#include "testprogram/fmuCommand.h"
#include "testprogram/fmuMain.h"
#include "testprogram/fmuTestEncoding.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <cstdio>

namespace velmor::e2e {
namespace {

class RawPages : public EndToEnd {
 protected:
  void TearDown() override {
    // The base SetUp does not clear this variable, so without this line a test run later in the
    // same process would still find the cable pulled.
    unsetenv("VELMOR_EMU_DETACHED");
    FreeDriver();
    EndToEnd::TearDown();
  }
  static QStringList Lines(const QPlainTextEdit* memo) { return memo->toPlainText().split(u'\n'); }
  static QString ResultOf(const TfmMain& w) { return w.edtResult->text(); }
};

TEST_F(RawPages, TheDefaultCommandAndTheScan) {
  TfmMain w;
  auto* page = w.findChild<TfmCommand*>();
  ASSERT_NE(page, nullptr);
  Click(page, "btnSend");
  EXPECT_TRUE(ResultOf(w).startsWith("(0) ")) << ResultOf(w).toStdString();
  EXPECT_EQ(page->edtRxData->text(), "13 00 01");

  Click(page, "btnSupportedCommands");
  const QStringList listed = Lines(page->memOut);
  ASSERT_FALSE(listed.isEmpty());
  EXPECT_EQ(listed.first(), "Неподдерживаемые команды");
  EXPECT_TRUE(ResultOf(w).startsWith("(51) ")) << "the last command, FF, is known: " << ResultOf(w).toStdString();
  // Exactly the codes without a command of the register: each answers 55
  // when sent alone, every other code something else.
  const auto d = Driver();
  // Starts with the heading because the memo's first line is compared too. The loop appends codes
  // in ascending order, so the final comparison also checks the order of the page's list.
  QStringList expected{"Неподдерживаемые команды"};
  for (int c = 0; c < 256; ++c) {
    // Never sent here and so never expected: the page's list has to leave 16 out as well.
    if (c == 0x16) continue;
    char hex[4];
    // Two upper-case digits with a leading zero, as the page lists them: 5 becomes "05". With the
    // terminator that takes three of the four chars.
    std::snprintf(hex, sizeof hex, "%02X", c);
    d->set_BinaryConversion(1);
    d->set_TransferBytes(FromUtf8(hex));
    if (d->ExchangeBytes() == 55) expected << QString::fromLatin1(hex);
  }
  EXPECT_EQ(listed, expected);
  // Fixed codes checked apart from the loop, which asks the same driver as the page and could go
  // wrong in the same way.
  for (const char* known : {"10", "11", "13", "17", "2F", "80", "FC", "FE", "FF", "16"})
    EXPECT_FALSE(listed.contains(known)) << known;
  EXPECT_GT(listed.size(), 150);
  EXPECT_EQ(errors, QStringList());
}

TEST_F(RawPages, WithTheCablePulledTheScanEndsAtOnce) {
  TfmMain w;
  auto* page = w.findChild<TfmCommand*>();
  ASSERT_NE(page, nullptr);
  // Set before the click so that the scan's very first exchange fails.
  setenv("VELMOR_EMU_DETACHED", "1", 1);
  Click(page, "btnSupportedCommands");
  // FFFFFFFF is -1 as a 32-bit value, the same code the result line shows. No command code is
  // listed, since the scan gives up at the first lost exchange.
  EXPECT_EQ(Lines(page->memOut), (QStringList{"Неподдерживаемые команды", "Error: FFFFFFFF"}));
  EXPECT_TRUE(ResultOf(w).startsWith("(-1) ")) << ResultOf(w).toStdString();
}

TEST_F(RawPages, PingOfAKnownAndOfAnUnknownHost) {
  TfmMain w;
  auto* page = w.findChild<TfmCommand*>();
  ASSERT_NE(page, nullptr);
  page->edtURL->setText("localhost");
  Click(page, "TntBitBtn1");
  EXPECT_EQ(page->edtPingResult->text(), "0");
  const int time = page->edtPingTime->text().toInt();
  // toInt gives 0 for text that is not a number, so the lower bound also catches an empty field.
  EXPECT_GE(time, 1);
  EXPECT_LT(time, 10);

  page->edtURL->setText("no.such.host");
  Click(page, "TntBitBtn1");
  // An unreachable host is an answer, not a driver error: the ping field turns to 1 while the
  // result line stays at 0.
  EXPECT_EQ(page->edtPingResult->text(), "1");
  EXPECT_TRUE(ResultOf(w).startsWith("(0) ")) << ResultOf(w).toStdString();

  page->edtURL->setText("a;reboot");
  Click(page, "TntBitBtn1");
  EXPECT_TRUE(ResultOf(w).startsWith("(51) ")) << ResultOf(w).toStdString();
  // The 1 comes from the unknown host above, so this step depends on running after it.
  EXPECT_EQ(page->edtPingResult->text(), "1") << "left as it was";
  EXPECT_EQ(errors, QStringList());
}

TEST_F(RawPages, TheDeviceCodePagePrintedOnTheTape) {
  TfmMain w;
  auto* page = w.findChild<TfmTestEncoding*>();
  ASSERT_NE(page, nullptr);
  // A push button in spite of its prefix; Click would fail on any other widget type.
  Click(page, "edtEcrCodePage");
  page->seFontType->setValue(1);
  Click(page, "btnPrint");
  EXPECT_TRUE(ResultOf(w).startsWith("(0) ")) << ResultOf(w).toStdString();
  const QStringList tape = QString::fromStdString(Tape()).split("\r\n", Qt::SkipEmptyParts);
  // 256 codes at eight to a line make 32 lines, so tape[1] starts at 0x08. SkipEmptyParts drops
  // the empty piece after the last line break.
  ASSERT_EQ(tape.size(), 32);
  EXPECT_TRUE(tape.contains("0x40 @ABCDEFG"));
  EXPECT_TRUE(tape.contains("0xC0 АБВГДЕЖЗ"));
  EXPECT_EQ(tape[1], "0x08 " + QString(8, QChar(0x00B7))) << "control bytes show as the placeholder";
  EXPECT_FALSE(page->btnStop->isEnabled());

  // The current model has seven fonts: the spin edit's last one is refused.
  page->seFontType->setValue(11);
  // The box limits 11 to its maximum of 10, which is still beyond the model's fonts.
  EXPECT_EQ(page->seFontType->value(), 10);
  Click(page, "btnPrint");
  EXPECT_TRUE(ResultOf(w).startsWith("(51) ")) << ResultOf(w).toStdString();
  // The tape file is read again in full, so an unchanged count shows that the refused run added no
  // line.
  EXPECT_EQ(QString::fromStdString(Tape()).split("\r\n", Qt::SkipEmptyParts).size(), 32) << "nothing more printed";
  EXPECT_EQ(errors, QStringList());
}

}  // namespace
}  // namespace velmor::e2e
