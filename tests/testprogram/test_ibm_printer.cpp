// The printer emulation's status page: the long and short reports line by
// line, the decoded status bytes and a failed query that leaves the memo
// empty.
#include "driver/untDriver.h"
#include "testprogram/MemoSupport.h"
#include "testprogram/ReportLines.h"
#include "testprogram/receipts/fmuIBMPrinter.h"
#include "tests/testprogram/ProbantTesting.h"

namespace velmor::test {
namespace {

// Unlike on the full status page, this separator has no leading space.
const QString kSeparator(37, u'-');

// SetUp gives the driver one complete status, and the tests change only what they need. Both
// reports draw on these values, so the helpers below can check the blocks they share.
class IBMPrinterPage : public ProbantTest {
 protected:
  void SetUp() override {
    ProbantTest::SetUp();
    previousSeparator = DecimalSeparator();
    // The cash amount is compared as text, so the comma is set here and the old separator is put
    // back in TearDown.
    SetDecimalSeparator(u',');
    auto& c = Ctl();
    c.SetInt("OperatorNumber", 30);
    c.SetValue("Date", OleVariant::FromDateTime(Day(2026, 12, 21)));
    c.SetValue("Time", OleVariant::FromDateTime(TimeOfDay(13, 45, 7)));
    c.SetInt("SessionNumber", 5);
    c.SetInt("IBMDocumentNumber", 17);
    // The four receipt counts are 3, 0, 2 and 1, all different, so two swapped counters would be
    // noticed.
    c.SetInt("IBMLastSaleReceiptNumber", 3);
    c.SetInt("IBMLastBuyReceiptNumber", 0);
    c.SetInt("IBMLastReturnSaleReceiptNumber", 2);
    c.SetInt("IBMLastReturnBuyReceiptNumber", 1);
    c.SetInt("IBMSessionDay", 21);
    c.SetInt("IBMSessionMonth", 12);
    // The year is shown by its low byte: 2024 - 7 * 256 = 232, hence "21.12.232" in the report.
    c.SetInt("IBMSessionYear", 2024);
    c.SetInt("IBMSessionHour", 9);
    c.SetInt("IBMSessionMin", 5);
    c.SetInt("IBMSessionSec", 263);  // one byte: 7
    // The raw value counts ten-thousandths: 12345000 / 10000 = 1234.5, shown as 1234,50.
    c.SetValue("Summ1", OleVariant::FromCurrency(Currency::FromRaw(12345000)));
    const int bytes[8] = {0x81, 0x40, 0x80, 0x12, 0, 17, 0x28, 0x07};
    // The property names count from 1 and the array from 0.
    for (int i = 0; i < 8; ++i) c.SetInt("IBMStatusByte" + std::to_string(i + 1), bytes[i]);
    // 10 is 8 + 2, so bits 1 and 3 are set and the second and fourth flags are ticked.
    c.SetInt("IBMFlags", 10);
    c.SetBool("PointPosition", true);
  }
  void TearDown() override {
    SetDecimalSeparator(previousSeparator);
    ProbantTest::TearDown();
  }
  QStringList Lines() const { return memoLines(*page.Memo); }
  // The lines that follow the first line equal to `line`.
  QStringList After(const QString& line, int count) const {
    const QStringList all = Lines();
    const int i = static_cast<int>(all.indexOf(line));
    return i < 0 ? QStringList{"<no line " + line + ">"} : all.mid(i + 1, count);
  }

  TfmIBMPrinter page;
  char16_t previousSeparator = u'.';
};

// The status bytes block as both reports write it.
QStringList StatusBytesBlock() {
  // Ten lines: eight bytes between two separators. The hex digits are not padded, so 7 is 0x7h and
  // 0 is 0x0h.
  return {kSeparator,
          "Байт состояния 1: 129 = 0x81h",
          "Байт состояния 2: 64 = 0x40h",
          "Байт состояния 3: 128 = 0x80h",
          "Байт состояния 4: 18 = 0x12h",
          "Байт состояния 5: 0 = 0x0h",
          "Байт состояния 6: 17 = 0x11h",
          "Байт состояния 7: 40 = 0x28h",
          "Байт состояния 8: 7 = 0x7h",
          kSeparator};
}

// The decoded block of both reports: the whole shape and its telling lines.
void ExpectDecodedBlock(const QStringList& block) {
  // Bytes 1, 2, 3, 5, 7 and 8 take a header and eight bits each, 54 lines; byte 4 takes one and
  // byte 6 two. Nine separators make it 66. A wrong size leaves this helper before the fixed
  // indexes are used, but the calling test goes on.
  ASSERT_EQ(block.size(), 66);
  EXPECT_EQ(block.first(), kSeparator);
  EXPECT_EQ(block.last(), kSeparator);
  // 0x81 is 128 + 1, so just bits 7 and 0 are ticked. Bits are listed from the lowest up.
  EXPECT_EQ(block.mid(1, 9), (QStringList{"Байт состояния 1: 129 = 0x81h", "1.0 [x] Command complete",
                                          "1.1 [ ] Cash receipt right home position", "1.2 [ ] Left home position",
                                          "1.3 [ ] Document right home position", "1.4 [ ] Reserved. Always 0",
                                          "1.5 [ ] Ribbon cover open", "1.6 [ ] Cash receipt print error",
                                          "1.7 [x] Command reject"}));
  // Byte 2 has its header at 11 and its bits at 12 to 19. Its value 0x40 is bit 6 alone, so bit 7
  // stays clear.
  EXPECT_EQ(block[19], "2.7 [ ] Buffer Full");
  EXPECT_EQ(block[29], "3.7 [x] Command complete") << "byte 3 repeats the text of 1.0";
  // Byte 4: its value only; byte 5: all clear; byte 6: the line count.
  EXPECT_EQ(block.mid(30, 3), (QStringList{kSeparator, "Байт состояния 4: 18 = 0x12h", kSeparator}));
  EXPECT_EQ(block[34], "5.0 [ ] Printer ID Request Address command");
  // Byte 5 is 0, so each of its lines must carry its own number and an empty box; bit n is at
  // index 34 + n.
  for (int i = 34; i < 42; ++i) EXPECT_TRUE(block[i].startsWith("5." + QString::number(i - 34) + " [ ] ")) << i;
  EXPECT_EQ(block.mid(42, 4), (QStringList{kSeparator, "Байт состояния 6: 17 = 0x11h",
                                           "    Contains the current line count", kSeparator}));
  // 0x28 is 32 + 8, which ticks bits 5 and 3.
  EXPECT_EQ(block.mid(46, 9), (QStringList{"Байт состояния 7: 40 = 0x28h", "7.0 [ ] Station selection low order bit",
                                           "7.1 [ ] Reserved", "7.2 [ ] Reserved", "7.3 [x] Cash drawer status",
                                           "7.4 [ ] Print key pressed", "7.5 [x] Reserved. Defaults to 1",
                                           "7.6 [ ] Station Selection high order bit", "7.7 [ ] Document feed error"}));
  // 7 is 4 + 2 + 1, so the three lowest bits are ticked, all with the same text.
  EXPECT_EQ(block.mid(55, 10), (QStringList{kSeparator, "Байт состояния 8: 7 = 0x7h", "8.0 [x] Fiscal offline mode",
                                            "8.1 [x] Fiscal offline mode", "8.2 [x] Fiscal offline mode",
                                            "8.3 [ ] Reserved", "8.4 [ ] Reserved", "8.5 [ ] Reserved",
                                            "8.6 [ ] Reserved", "8.7 [ ] Reserved"}));
}

TEST_F(IBMPrinterPage, TheLongReportListsCountersStatusBytesFlagsAndEveryBit) {
  Click(&page, "btnGetIBMStatus");
  EXPECT_EQ(Ctl().Calls(), std::vector<std::string>{"GetIBMStatus"});
  const QStringList lines = Lines();
  // 12 counters, 10 lines of bytes, 6 of flags and 66 decoded ones make 94; the slices below start
  // at 0, 12, 22 and 28.
  ASSERT_EQ(lines.size(), 12 + 10 + 6 + 66) << lines.join('\n').toStdString();
  // Values are padded to 10 characters and a space follows, so the texts start in one column.
  EXPECT_EQ(lines.mid(0, 12),
            (QStringList{"30         Номер оператора", DateText(Day(2026, 12, 21)).leftJustified(10) + " Текущая дата",
                         TimeText(TimeOfDay(13, 45, 7)).leftJustified(10) + " Текущее время",
                         "5          Последняя закрытая смена", "17         Номер документа",
                         "3          Количество чеков продаж", "0          Количество чеков покупок",
                         "2          Количество чеков возврата продаж", "1          Количество чеков возврата покупок",
                         "21.12.232  Дата начала открытой смены", "09:05:07   Время начала открытой смены",
                         "1234,50    Наличные в кассе"}));
  EXPECT_EQ(lines.mid(12, 10), StatusBytesBlock());
  EXPECT_EQ(lines.mid(22, 6), (QStringList{"Флаги: 10", "[ ] Сериализована", "[x] Фискализирована",
                                           "[ ] Активизирована", "[x] Смена открыта", "[ ] 24 часа кончились"}));
  ExpectDecodedBlock(lines.mid(28));
  // Painting is switched back on once the report is in the memo; otherwise the page would stay
  // blank.
  EXPECT_TRUE(page.Memo->updatesEnabled());
  EXPECT_EQ(page.Memo->textCursor().position(), 0) << "the report is shown from its start";
}

TEST_F(IBMPrinterPage, TheShortReportHasTheOperatorTheBytesAndTheBufferFlag) {
  Ctl().SetInt("IBMFlags", 1);
  Click(&page, "btnGetShortIBMStatus");
  EXPECT_EQ(Ctl().Calls(), std::vector<std::string>{"GetShortIBMStatus"});
  const QStringList lines = Lines();
  ASSERT_EQ(lines.size(), 1 + 10 + 2 + 66);
  EXPECT_EQ(lines.first(), "Номер оператора: 30");
  EXPECT_EQ(lines.mid(1, 10), StatusBytesBlock());
  // Bit 0 has another meaning here than in the long report, where it is "Сериализована", and it is
  // the only flag listed.
  EXPECT_EQ(lines.mid(11, 2), (QStringList{"Флаги: 1", "[x] Буфер печати пуст"}));
  ExpectDecodedBlock(lines.mid(13));
}

TEST_F(IBMPrinterPage, AFailedQueryLeavesTheMemoEmptyAndClearSendsNothing) {
  struct Case {
    const char* button;
    const char* operation;
  };
  for (const Case& c : {Case{"btnGetIBMStatus", "GetIBMStatus"}, Case{"btnGetShortIBMStatus", "GetShortIBMStatus"}}) {
    SCOPED_TRACE(c.button);
    // The memo is filled beforehand, so its empty text proves that the failed query cleared it.
    page.Memo->setPlainText("earlier report");
    Ctl().ScriptResults(c.operation, {-1});
    Ctl().ClearJournal();
    Click(&page, c.button);
    EXPECT_EQ(page.Memo->toPlainText(), "");
    EXPECT_EQ(Ctl().Calls(), std::vector<std::string>{c.operation});
    EXPECT_TRUE(page.Memo->updatesEnabled());
  }
  // The single failure code is used up, so this query succeeds and gives the clear button
  // something to remove.
  Click(&page, "btnGetIBMStatus");
  ASSERT_FALSE(Lines().isEmpty());
  Ctl().ClearJournal();
  Click(&page, "btnClear");
  EXPECT_EQ(page.Memo->toPlainText(), "");
  // The whole journal is checked, not only the calls, so clearing may not read or write a property
  // either.
  EXPECT_TRUE(Ctl().Journal().empty());
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(IBMPrinterPage, AStatusByteLineShowsTheValueInDecimalAndUnpaddedHex) {
  // The function is static and needs no page state: number and value come in as arguments. 255
  // shows that the hex digits are capitals.
  EXPECT_EQ(TfmIBMPrinter::GetStatusByteText(1, 64), "Байт состояния 1: 64 = 0x40h");
  EXPECT_EQ(TfmIBMPrinter::GetStatusByteText(8, 0), "Байт состояния 8: 0 = 0x0h");
  EXPECT_EQ(TfmIBMPrinter::GetStatusByteText(3, 255), "Байт состояния 3: 255 = 0xFFh");
}

}  // namespace
}  // namespace velmor::test
