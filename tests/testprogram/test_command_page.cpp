// The raw command page against a scripted driver: the command as typed and
// its answer, the scan of the one-byte commands, the ping, and the driver
// held by the scan.
#include "driver/untDriver.h"
#include "testprogram/LongRun.h"
#include "testprogram/fmuCommand.h"
#include "testprogram/fmuTestEncoding.h"
#include "tests/testprogram/ProbantTesting.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace velmor::test {
namespace {

using CommandPage = ProbantTest;

QStringList MemoText(const QPlainTextEdit* memo) { return memo->toPlainText().split(u'\n'); }

// The result codes of the 255 commands the scan sends (0x16 is left out).
std::vector<int32_t> ScanCodes(std::initializer_list<std::pair<int, int32_t>> codes) {
  // The scan sends 255 commands, so there is one slot per call, in sending order. A slot that no
  // pair names keeps 0, which stands for a known command.
  std::vector<int32_t> out(255, 0);
  // Commands above 0x16 move down one slot because 0x16 is never sent: 0x15 goes to slot 21, 0x17
  // to slot 22 and 0xFF to slot 254. Passing 0x16 itself would overwrite the slot of 0x15.
  for (const auto& [command, code] : codes) out[static_cast<size_t>(command < 0x16 ? command : command - 1)] = code;
  return out;
}

// Of the positive codes, 55 alone puts a command in the memo; 51 and 79 leave no trace there. A
// negative code ends the scan and is shown as 32-bit hex, so -6 becomes FFFFFFFA. Failing at 0x40
// means 64 calls: 00 to 40 are 65 commands, less 0x16.
TEST_F(CommandPage, TheScanListsTheCommandsAnswered55AndEndsAtALinkFailure) {
  const struct {
    const char* what;
    std::vector<int32_t> codes;
    QStringList memo;
    int calls;
  } cases[] = {
      {"two unsupported", ScanCodes({{0x80, 55}, {0xFF, 55}, {0x17, 51}, {0x20, 79}}),
       {"Неподдерживаемые команды", "80", "FF"}, 255},
      {"every command known", {}, {"Неподдерживаемые команды"}, 255},
      {"no link at 00", {-1}, {"Неподдерживаемые команды", "Error: FFFFFFFF"}, 1},
      {"no link later", ScanCodes({{0x05, 55}, {0x40, -6}}), {"Неподдерживаемые команды", "05", "Error: FFFFFFFA"}, 0x40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The call counts below are per case, so the driver is freed and the factory renewed before
    // the page and its script are set up.
    FreeDriver();
    factory.Renew();
    TfmCommand page;
    Ctl().ScriptResults("ExchangeBytes", c.codes);
    // Old text must be gone afterwards, since the expected memo begins with the heading.
    page.memOut->setPlainText("old");
    Click(&page, "btnSupportedCommands");
    EXPECT_EQ(MemoText(page.memOut), c.memo);
    EXPECT_EQ(Ctl().CallCount("ExchangeBytes"), c.calls);
  }
  // A link failure belongs in the memo, and none of the cases may raise an error besides.
  EXPECT_EQ(errors, QStringList());
}

TEST_F(CommandPage, TheScanWritesBothPropertiesBeforeEachCommandAndNeverSends16) {
  TfmCommand page;
  QStringList seenDuring;
  bool paintedDuring = false;
  Ctl().ScriptResults("ExchangeBytes", ScanCodes({{0x03, 55}}));
  // The memo is sampled from inside a call because its state during the scan can't be seen once
  // Click returns. Calls count from 1, so 0x03 is call 4 and its line must be there by call 100.
  Ctl().OnCall("ExchangeBytes", [&](RecordingControl&, int n) {
    if (n == 50) std::this_thread::sleep_for(std::chrono::milliseconds(120));  // a slow device
    if (n == 100) {
      seenDuring = MemoText(page.memOut);
      paintedDuring = page.memOut->updatesEnabled();
    }
  });
  page.show();
  Click(&page, "btnSupportedCommands");
  EXPECT_EQ(seenDuring, (QStringList{"Неподдерживаемые команды", "03"})) << "each line shows as it is found";
  EXPECT_TRUE(paintedDuring) << "a long scan is shown while it runs";
  EXPECT_TRUE(page.memOut->updatesEnabled());

  // The comparison is strict on order: 255 pairs, 510 writes, with BinaryConversion repeated
  // before each command although its value stays 1.
  std::vector<std::string> expected;
  for (int c = 0; c < 256; ++c) {
    if (c == 0x16) continue;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X", c);
    expected.push_back("put BinaryConversion = 1");
    expected.push_back(std::string("put TransferBytes = \"") + hex + "\"");
  }
  EXPECT_EQ(Ctl().Lines(Entry::Kind::Put), expected);
  // The hold on the driver has to be released when the scan ends, or other pages would stay
  // refused.
  EXPECT_EQ(LongRun::Running(), 0);
}

// The leading blank and the single digit in " 13 1 00" must reach the driver unchanged. The answer
// is shown for 0, 79 and -6 alike, with no dialog and no error.
TEST_F(CommandPage, SendWritesTheTextAsTypedAndShowsTheAnswerWhateverTheCode) {
  const struct {
    int32_t code;
    const char16_t* answer;
  } cases[] = {{0, u"13 00 01"}, {79, u"13 4F"}, {-6, u"13 1 00"}};
  for (const auto& c : cases) {
    FreeDriver();
    factory.Renew();
    TfmCommand page;
    EXPECT_EQ(page.edtTxData->text(), "13 01 00 00 00");
    page.edtTxData->setText(" 13 1 00");
    Ctl().ScriptResults("ExchangeBytes", {c.code});
    Ctl().ScriptOutput("ExchangeBytes", "TransferBytes", OleVariant::FromString(c.answer));
    Click(&page, "btnSend");
    EXPECT_EQ(Ctl().Lines(Entry::Kind::Put),
              (std::vector<std::string>{"put BinaryConversion = 1", "put TransferBytes = \" 13 1 00\""}));
    EXPECT_EQ(page.edtRxData->text(), QString::fromUtf16(c.answer)) << c.code;
  }
  EXPECT_EQ(dialogs.Messages(), QStringList());
  EXPECT_EQ(errors, QStringList());
}

TEST_F(CommandPage, PingFillsItsFieldsOnlyWhenTheCallSucceeds) {
  TfmCommand page;
  page.edtURL->setText("ofd.example.test:7779");
  Ctl().ScriptOutput("Ping", "PingResult", OleVariant::FromInteger(1));
  // Minus one has all 32 bits set, so read as unsigned it is 4294967295.
  Ctl().ScriptOutput("Ping", "PingTime", OleVariant::FromInteger(-1));
  Click(&page, "TntBitBtn1");
  EXPECT_EQ(Ctl().Value("URL").ToString(), u"ofd.example.test:7779");
  EXPECT_EQ(page.edtPingResult->text(), "1");
  EXPECT_EQ(page.edtPingTime->text(), "4294967295") << "the time is unsigned";

  // Markers that no ping would produce reveal both an overwrite and a clearing when the second
  // call fails with 51.
  page.edtPingResult->setText("x");
  page.edtPingTime->setText("y");
  Ctl().ScriptResults("Ping", {51});
  Click(&page, "TntBitBtn1");
  EXPECT_EQ(page.edtPingResult->text(), "x");
  EXPECT_EQ(page.edtPingTime->text(), "y");
  EXPECT_EQ(dialogs.Messages(), QStringList());
  EXPECT_EQ(errors, QStringList());
}

TEST_F(CommandPage, WhileTheScanRunsAnotherPageIsRefused) {
  TfmCommand page;
  page.setWindowTitle("Команда");
  TfmTestEncoding other;
  other.Memo->setPlainText("line");
  // Starting at -1 makes the test fail if the callback never gets to the tenth call, where 0 would
  // pass unnoticed.
  int callsDuring = -1;
  Ctl().OnCall("ExchangeBytes", [&](RecordingControl& c, int n) {
    if (n != 10) return;
    // The scan's own calls are in the same list, so the other page's share is measured as the
    // growth across its click.
    const size_t before = c.Calls().size();
    other.btnPrint->click();
    callsDuring = static_cast<int>(c.Calls().size() - before);
  });
  Click(&page, "btnSupportedCommands");
  EXPECT_EQ(callsDuring, 0);
  EXPECT_EQ(Ctl().CallCount("PrintStringWithFont"), 0);
  EXPECT_EQ(dialogs.Messages(),
            QStringList{"Драйвер занят: дождитесь окончания операции на странице \"Команда\"."});
  EXPECT_EQ(Ctl().CallCount("ExchangeBytes"), 255) << "the scan went on";
}

}  // namespace
}  // namespace velmor::test
