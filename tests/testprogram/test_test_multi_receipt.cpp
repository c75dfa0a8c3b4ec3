// The receipt load generator "Тестовые чеки": its cycle and coding helpers,
// the calls of one receipt, the shift limit, the busy repeats, the random
// draws under a fixed seed, and the refusals before the port is locked.
#include "driver/Exceptions.h"
#include "testprogram/LongRun.h"
#include "testprogram/fmuMain.h"
#include "testprogram/receipts/fmuTestMultiReceipt.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QCoreApplication>

#include <memory>
#include <set>

namespace velmor::test {
namespace {

// Presses Start on a page that prints series of receipts, against a recording control, and reads
// the journal of property writes and driver calls. The fixture replaces real waits with a handler
// that only notes their length and fixes the random seed, so runs are quick and repeatable. A run
// takes place inside the click, so a test interferes from within it: a hook on a driver call or
// the wait handler presses Stop or closes the window. ExpectIdle then checks that buttons and port
// lock are at rest. The plain helper functions are checked first, without a page.
TEST(MultiReceiptHelpers, CycleValueAndTheOlderReceiptTypeCoding) {
  // Rows are number, cycle length and result. Numbering starts at 1, so 3 in a cycle of 3 gives 3,
  // not 0, and 4 starts over at 1.
  const int cycles[][3] = {{1, 3, 1}, {3, 3, 3}, {4, 3, 1}, {7, 1, 1}, {5, 2, 1}};
  for (const auto& c : cycles) EXPECT_EQ(GetCycleValue(c[0], c[1]), c[2]) << c[0] << " " << c[1];
  EXPECT_THROW(GetCycleValue(1, 0), EConvertError);
  EXPECT_THROW(GetCycleValue(5, -1), EConvertError);
  // Subtracting one is no substitute for this mapping: 3 becomes 1 while 2 stays 2. Values outside
  // 1 to 4 fall back to 0, the code of type 1.
  const int types[][2] = {{1, 0}, {2, 2}, {3, 1}, {4, 3}, {0, 0}, {5, 0}};
  for (const auto& t : types) EXPECT_EQ(CheckTypeToOldType(t[0]), t[1]) << t[0];
  EXPECT_EQ(ElapsedText(0), "0:00:00");
  // Hours do not wrap at 24 and milliseconds are dropped: 90061 seconds are 25:01:01, and the
  // extra 999 ms do not round up.
  EXPECT_EQ(ElapsedText((25 * 3600 + 61) * 1000LL + 999), "25:01:01");
}

class MultiReceiptPage : public ProbantTest {
 protected:
  void SetUp() override {
    ProbantTest::SetUp();
    LongRun::SetWaitHandler([this](int ms) { waits.push_back(ms); });
    page.SetSeed(12345);
  }
  void TearDown() override {
    // The handler captures this fixture, so it has to go before the fixture is destroyed, or a
    // later wait would write into a dead object.
    LongRun::SetWaitHandler(nullptr);
    ProbantTest::TearDown();
  }
  // Every value written to the property during the run.
  std::vector<OleVariant> Written(const std::string& property) {
    std::vector<OleVariant> out;
    for (const Entry& e : Ctl().Journal())
      if (e.kind == Entry::Kind::Put && e.name == property) out.push_back(e.value);
    return out;
  }
  void ExpectIdle() {
    EXPECT_TRUE(page.btnStart->isEnabled());
    EXPECT_FALSE(page.btnStop->isEnabled());
    EXPECT_EQ(Ctl().CallCount("UnlockPort"), Ctl().CallCount("LockPort") + unlockedBeforeLock);
  }
  std::vector<int> waits;
  int unlockedBeforeLock = 0;
  TfmTestMultiReceipt page;
};

TEST_F(MultiReceiptPage, OneReceiptWithFixedValuesMakesExactlyTheseCalls) {
  page.chbQueryDocStatus->setChecked(true);
  // Index 1 is type 2, whose old code is also 2, so CheckType = 2 is expected both before
  // OpenCheck and before FNOperation.
  page.cbReceiptType->setCurrentIndex(1);  // возврат прихода
  page.cbDepartment->setCurrentIndex(3);
  page.cbTax->setCurrentIndex(1);
  page.cbItemType->setCurrentIndex(3);
  // The list has no signs 28 and 29: index 26 is sign 27, index 27 is 30, and index 28 gives 31.
  page.cbItemSign->setCurrentIndex(28);  // 31. АТМ
  page.cbPaymentType->setCurrentIndex(1);
  // The choice is written as a single bit, so index 2 becomes 1 << 2 and TaxType = 4 is expected.
  page.cbSNO->setCurrentIndex(2);
  page.edtPrice->setText("12");
  page.edtQuantity->setText("2");
  page.edtPositionName->setText("Хлеб");
  Ctl().SetInt("DocumentNumber", 40);
  // Matches 12 × 2. The trace shows it as 240000 because cy values count ten-thousandths, and in
  // Summ2 because payment index 1 selects the second sum.
  Ctl().ScriptOutput("CheckSubTotal", "Summ1", OleVariant::FromCurrency(Currency::FromUnits(24)));
  Ctl().ClearJournal();
  Click(&page, "btnStart");

  std::vector<std::string> trace = PutsAndCalls();
  // The item's bar code is drawn; it is checked apart.
  std::string barcode;
  // The comma keeps both steps under the if: the whole trace line moves into barcode, then a fixed
  // text takes its place so the exact comparison below can hold.
  for (std::string& line : trace)
    if (line.rfind("put BarCode = ", 0) == 0) barcode.swap(line), line = "put BarCode";
  EXPECT_FALSE(barcode.empty());
  std::vector<std::string> expected = {
      "call LockPort -> 0", "call GetECRStatus -> 0", "call WaitForPrinting -> 0", "call FNGetStatus -> 0",
      "put CheckType = 2", "call OpenCheck -> 0",
      "put Price = 120000 (cy)", "put Quantity = 2 (dbl)", "put Department = 3", "put Tax1 = 2",
      "put PaymentTypeSign = 4", "put PaymentItemSign = 31", "put Tax2 = 0", "put Tax3 = 0", "put Tax4 = 0",
      "put Summ1 = 0 (cy)", "put Summ2 = 0 (cy)", "put BarCode", "put Summ1Enabled = False",
      "put TaxValueEnabled = False", "put CheckType = 2", "put StringForPrinting = \"1 Хлеб\"", "call FNOperation -> 0",
      "put StringForPrinting = \"Чек #1 \"", "call CheckSubTotal -> 0"};
  // The sums are cleared before the paid one is set, so Summ2 is expected twice, first 0 and then
  // 240000. Without the clearing, sums of an earlier receipt could go out with this closing.
  for (int n = 1; n <= 20; ++n) expected.push_back("put Summ" + std::to_string(n) + " = 0 (cy)");
  expected.push_back("put Summ2 = 240000 (cy)");
  for (const char* s : {"put Tax1 = 0", "put Tax2 = 0", "put Tax3 = 0", "put Tax4 = 0", "put RoundingSumm = 0"})
    expected.push_back(s);
  for (int n = 1; n <= 10; ++n) expected.push_back("put TaxValue" + std::to_string(n) + " = 0 (cy)");
  for (const char* s : {"put DiscountOnCheck = 0 (dbl)", "put TaxType = 4", "call FNCloseCheckEx -> 0",
                        "put DocumentNumber = 41", "call FNFindDocument -> 0", "call FNGetInfoExchangeStatus -> 0",
                        "call WaitForPrinting -> 0", "call WaitForPrinting -> 0", "call UnlockPort -> 0"})
    expected.push_back(s);
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(page.edtRecCount->text(), "1");
  EXPECT_EQ(page.edtDayCount->text(), "1");
  ExpectIdle();
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(MultiReceiptPage, TheShiftLimitDecidesHowManyBatchesAndZReports) {
  struct Row {
    const char* what;
    bool closeDay;
    int days;
    bool unlimited;
    int zReports;
  };
  // Each batch is two receipts. With closing on, the day count sets the number of batches and each
  // ends in a Z report; with closing off, the 3 days have no effect.
  const Row rows[] = {
      {"no closing: one batch", false, 3, false, 0},
      {"three shifts", true, 3, false, 3},
      {"endless until stopped", true, 1, true, 4},
  };
  page.seReceiptCount->setValue(2);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    page.chbCloseDay->setChecked(row.closeDay);
    page.seDayCount->setValue(row.days);
    page.chbUnlimitedDayCount->setChecked(row.unlimited);
    const int before = Ctl().CallCount("PrintReportWithCleaning");
    const int receiptsBefore = Ctl().CallCount("FNCloseCheckEx");
    if (row.unlimited)
      Ctl().OnCall("FNCloseCheckEx", [this, receiptsBefore](RecordingControl& c, int n) {
        // n also counts the calls of earlier rows, hence the subtraction. A stop in the ninth
        // receipt leaves four full shifts of two and a fifth cut short: nine receipts, four
        // reports.
        if (n - receiptsBefore == 9) page.btnStop->click();
        (void)c;
      });
    Click(&page, "btnStart");
    Ctl().OnCall("FNCloseCheckEx", [](RecordingControl&, int) {});
    EXPECT_EQ(Ctl().CallCount("PrintReportWithCleaning") - before, row.zReports);
    EXPECT_EQ(Ctl().CallCount("FNCloseCheckEx") - receiptsBefore, row.unlimited ? 9 : std::max(1, row.zReports) * 2);
    ExpectIdle();
  }
}

TEST_F(MultiReceiptPage, BusyAnswersAreRepeatedAfterAWaitAndFNCloseCheckExOnlyOnFifty) {
  struct Row {
    const char* operation;
    std::vector<int32_t> codes;
    int calls;
    int zCalls;  // 0: the run ended before the shift's closing
  };
  // An 80 from FNCloseCheckEx ends the run after one call, before the Z report. In the last row
  // the repeated operation is the report itself, so both counts are 2.
  const Row rows[] = {
      {"FNOperation", {80, 80, 0}, 3, 1},
      {"CheckSubTotal", {80, 0}, 2, 1},
      {"FNCloseCheckEx", {50, 50, 0}, 3, 1},
      {"FNCloseCheckEx", {80}, 1, 0},
      {"PrintReportWithCleaning", {80, 0}, 2, 2},
  };
  page.chbCloseDay->setChecked(true);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.operation);
    waits.clear();
    const int before = Ctl().CallCount(row.operation);
    const int zBefore = Ctl().CallCount("PrintReportWithCleaning");
    Ctl().ScriptResults(row.operation, row.codes);
    Click(&page, "btnStart");
    EXPECT_EQ(Ctl().CallCount(row.operation) - before, row.calls);
    // A wait lies between two attempts, so n calls give n - 1 waits. This 50 is milliseconds, not
    // the answer code in the rows.
    EXPECT_EQ(waits, std::vector<int>(static_cast<size_t>(row.calls - 1), 50));
    EXPECT_EQ(Ctl().CallCount("PrintReportWithCleaning") - zBefore, row.zCalls);
    ExpectIdle();
  }
}

TEST_F(MultiReceiptPage, AStopDuringAnEndlessBusyAnswerEndsTheRunAtTheNextAttempt) {
  Ctl().ScriptResults("FNOperation", std::vector<int32_t>(1000, 80));
  // Calls and waits alternate, so the click in the third wait comes after the third call and no
  // fourth is made.
  LongRun::SetWaitHandler([this](int ms) {
    waits.push_back(ms);
    if (waits.size() == 3) page.btnStop->click();
  });
  Click(&page, "btnStart");
  EXPECT_EQ(Ctl().CallCount("FNOperation"), 3) << "the stop is seen before the next attempt";
  EXPECT_EQ(Ctl().CallCount("FNCloseCheckEx"), 0);
  ExpectIdle();
}

TEST_F(MultiReceiptPage, ClosingTheMainWindowDuringAnEndlessRunEndsTheRunThenTheWindow) {
  auto w = std::make_unique<TfmMain>();
  w->show();
  auto* run = w->Pages()->PageByClass<TfmTestMultiReceipt>();
  ASSERT_NE(run, nullptr);
  run->chbCloseDay->setChecked(true);
  run->chbUnlimitedDayCount->setChecked(true);
  bool visibleAfterClose = false;
  // The close arrives inside a driver call, with the run still on the stack. Destroying the window
  // there would take the page away from code that is still using it.
  Ctl().OnCall("FNOperation", [&](RecordingControl&, int n) {
    if (n == 25) {
      w->close();
      visibleAfterClose = w->isVisible();
    }
  });
  run->btnStart->click();
  EXPECT_TRUE(visibleAfterClose) << "the window stays while the run is on the stack";
  EXPECT_EQ(Ctl().CallCount("FNOperation"), 25) << "the run ended before the next item";
  EXPECT_EQ(Ctl().CallCount("UnlockPort"), 1);
  EXPECT_EQ(LongRun::Running(), 0);
  // The repeated close arrives through the event loop. Ten passes at most, so a close that never
  // comes fails the test instead of hanging it.
  for (int i = 0; i < 10 && w->isVisible(); ++i) QCoreApplication::processEvents();
  EXPECT_FALSE(w->isVisible()) << "the close was repeated once the run had unwound";
}

TEST_F(MultiReceiptPage, RandomDrawsStayInTheirRangesAndCyclesFollowTheReceipt) {
  for (QComboBox* box : {page.cbReceipTypeApplyType, page.cbDepartmentApplyType, page.cbTaxApplyType,
                         page.cbItemTypeApplyType, page.cbItemSignApplyType, page.cbSNOApplyType,
                         page.cbPaymentApplyType})
    box->setCurrentIndex(1);
  page.chbRandomPrice->setChecked(true);
  page.chbRandomQuantity->setChecked(true);
  // Over 300 receipts each of the 31 signs is almost sure to be drawn, and the fixed seed keeps
  // the outcome the same from run to run.
  page.seReceiptCount->setValue(300);
  Click(&page, "btnStart");
  std::set<int> types, taxTypes, signs, departments;
  for (const OleVariant& v : Written("CheckType")) types.insert(v.ToInteger());
  for (const OleVariant& v : Written("TaxType")) taxTypes.insert(v.ToInteger());
  for (const OleVariant& v : Written("PaymentItemSign")) signs.insert(v.ToInteger());
  for (const OleVariant& v : Written("Department")) departments.insert(v.ToInteger());
  EXPECT_EQ(taxTypes, (std::set<int>{1, 2, 4, 8, 16}));
  EXPECT_EQ(signs.size(), 31u);
  EXPECT_TRUE(signs.count(30) && signs.count(33) && !signs.count(28) && !signs.count(29));
  EXPECT_EQ(*departments.begin(), 0);
  EXPECT_EQ(*departments.rbegin(), 15);
  EXPECT_FALSE(types.count(4)) << "no return of buy in either coding's random draw";
  for (const OleVariant& v : Written("Price")) {
    // Raw counts ten-thousandths, so the price lies from 1.0000 up to, but not including,
    // 1001.0000.
    const int64_t raw = v.ToCurrency().Raw();
    EXPECT_GE(raw, 10000);
    EXPECT_LT(raw, 10010000);
  }
  for (const OleVariant& v : Written("Quantity")) {
    EXPECT_GE(v.ToDouble(), 1.0);
    EXPECT_LT(v.ToDouble(), 11.0);
  }
  for (const OleVariant& v : Written("BarCode")) {
    const std::u16string code = v.ToString();
    EXPECT_LT(std::stoll(std::string(code.begin(), code.end())), 1234567890LL);
  }

  // Cycled: every item of a receipt shares the values of its receipt number.
  Ctl().ClearJournal();
  // Index 2 cycles, and the chosen entry sets the length: department 3 gives 1, 2, 3, 1 over four
  // receipts, and tax index 1 gives 1, 2, 1, 2. Two items per receipt double each value.
  for (QComboBox* box : {page.cbDepartmentApplyType, page.cbTaxApplyType}) box->setCurrentIndex(2);
  page.cbDepartment->setCurrentIndex(3);
  page.cbTax->setCurrentIndex(1);
  page.seReceiptCount->setValue(4);
  page.seOperationCount->setValue(2);
  Click(&page, "btnStart");
  std::vector<int> deps, taxes;
  for (const OleVariant& v : Written("Department")) deps.push_back(v.ToInteger());
  // Closing a receipt also writes Tax1 = 0; skipping zeros leaves the items' taxes.
  for (const OleVariant& v : Written("Tax1")) if (v.ToInteger() != 0) taxes.push_back(v.ToInteger());
  EXPECT_EQ(deps, (std::vector<int>{1, 1, 2, 2, 3, 3, 1, 1}));
  EXPECT_EQ(taxes, (std::vector<int>{1, 1, 2, 2, 1, 1, 2, 2}));
}

TEST_F(MultiReceiptPage, NamesAreCutTo128Characters) {
  const QString longName(200, u'Я');
  for (bool number : {true, false}) {
    SCOPED_TRACE(number);
    // An edit cuts text to its own maximum length, so this must exceed 200 for the page's cut to
    // be the one measured.
    page.edtPositionName->setMaxLength(300);
    page.edtPositionName->setText(longName);
    page.chkPositionAddNumber->setChecked(number);
    Ctl().ClearJournal();
    Click(&page, "btnStart");
    std::u16string item;
    for (const Entry& e : Ctl().Journal())
      if (e.kind == Entry::Kind::Put && e.name == "StringForPrinting") {
        item = e.value.ToString();
        break;
      }
    // The limit includes the number: "1 " leaves room for 126 of the 200 letters.
    EXPECT_EQ(item.size(), 128u);
    EXPECT_EQ(item.substr(0, 2), number ? u"1 " : u"ЯЯ");
  }
}

TEST_F(MultiReceiptPage, BadNumbersAndAZeroCycleAreRefusedBeforeThePortIsLocked) {
  struct Row {
    const char* what;
    std::function<void(TfmTestMultiReceipt&)> set;
    QString message;
  };
  // 1e300 reads as a number but is far beyond Currency's range, and gets the same message as plain
  // text. Department 0 means a cycle of length 0, which has no value to give.
  const Row rows[] = {
      {"quantity", [](TfmTestMultiReceipt& p) { p.edtQuantity->setText("abc"); },
       "\"abc\" не является числом с плавающей точкой"},
      {"price", [](TfmTestMultiReceipt& p) { p.edtPrice->setText("1e300"); },
       "\"1e300\" не является числом с плавающей точкой"},
      {"department 0 cycled", [](TfmTestMultiReceipt& p) {
         p.cbDepartment->setCurrentIndex(0);
         p.cbDepartmentApplyType->setCurrentIndex(2);
       }, "Division by zero"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new page per row keeps one row's bad input from causing the next row's refusal.
    TfmTestMultiReceipt fresh;
    row.set(fresh);
    errors.clear();
    Ctl().ClearJournal();
    Click(&fresh, "btnStart");
    EXPECT_EQ(errors, QStringList{row.message});
    EXPECT_EQ(Ctl().CallCount("LockPort"), 0);
    EXPECT_TRUE(fresh.btnStart->isEnabled());
    EXPECT_FALSE(fresh.btnStop->isEnabled());
  }
}

TEST_F(MultiReceiptPage, ListsFollowTheirApplyTypesAndTheShiftBoxes) {
  EXPECT_EQ(page.cbItemSign->count(), 31);
  EXPECT_EQ(page.cbItemSign->itemData(30).toInt(), 33);
  EXPECT_FALSE(page.seDayCount->isEnabled());
  EXPECT_FALSE(page.chbUnlimitedDayCount->isEnabled());
  page.chbCloseDay->click();
  EXPECT_TRUE(page.seDayCount->isEnabled());
  EXPECT_TRUE(page.chbUnlimitedDayCount->isEnabled());
  page.chbUnlimitedDayCount->click();
  // An endless run needs no day count, so the box is locked although closing is still on.
  EXPECT_FALSE(page.seDayCount->isEnabled());
  page.cbTaxApplyType->setCurrentIndex(1);
  EXPECT_FALSE(page.cbTax->isEnabled());
  page.cbTaxApplyType->setCurrentIndex(2);
  // A cycle takes its length from this list, so the list stays open; a random draw does not need
  // it.
  EXPECT_TRUE(page.cbTax->isEnabled());
  page.chbRandomPrice->click();
  EXPECT_FALSE(page.edtPrice->isEnabled());
  page.UpdatePage();
  EXPECT_EQ(page.edtTimeLeft->text(), "0:00:00");
  EXPECT_EQ(page.edtRecCount->text(), "0");
}

}  // namespace
}  // namespace velmor::test
