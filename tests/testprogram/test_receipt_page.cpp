// The classic receipt page and its extra-payment dialog: the properties of
// every step in their order, outputs shown only after a successful call,
// bad input stopping a step, the correction captions, and the dialog keeping
// only accepted sums.
#include "common/qt/untUtilQt.h"
#include "driver/untDriver.h"
#include "testprogram/receipts/fmuExPayments2.h"
#include "testprogram/receipts/fmuReceipt.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QSettings>

#include <functional>

namespace velmor::test {
namespace {

// Drives the receipt page through its buttons and compares the recorded property writes and driver
// calls with the expected sequence. Texts typed into the edits become properties of a recording
// control, results scripted on that control decide whether outputs appear, and messages collect in
// a shared list. The fixture swaps in its own dialog handler and a comma as decimal separator,
// both process-wide, and puts them back afterwards. The derived fixture adds stored settings for
// the extra-payment dialog, whose accepted sums the extended close sends after the four sums of
// the page.
class ReceiptPage : public ProbantTest {
 protected:
  // The base set-up runs first, since the lines after it replace its dialog handler and use the
  // control. TearDown undoes the steps before handing over to the base.
  void SetUp() override {
    ProbantTest::SetUp();
    qt::SetDialogs(&execDialogs);
    previousSeparator = DecimalSeparator();
    SetDecimalSeparator(u',');
    // With PointPosition on, money shows two decimals, so 200 units read "200,00"; one test
    // switches it off to see "300" alone.
    Ctl().SetBool("PointPosition", true);
  }
  void TearDown() override {
    SetDecimalSeparator(previousSeparator);
    // The base handler has to be back before the fixture goes, or the global pointer would keep
    // pointing at the destroyed execDialogs.
    qt::SetDialogs(&dialogs);
    ProbantTest::TearDown();
  }

  // Tests set OnExec on this object to play the user while a modal dialog runs.
  FakeDialogs execDialogs;
  char16_t previousSeparator = u'.';
  // Built together with the fixture, so its constructor runs before SetUp changes the separator.
  TfmReceipt page;
};

// The ten buttons share one line of properties and differ only in the final call, so one expected
// list serves them all. It also fixes the place of Connect: after WareCode and before
// StringForPrinting.
TEST_F(ReceiptPage, LineButtonsWriteTheLineThenCallTheirOperation) {
  const struct {
    const char* button;
    const char* operation;
  } cases[] = {{"btnSale", "Sale"},
               {"btnSaleEx", "SaleEx"},
               {"btnBuy", "Buy"},
               {"btnReturnSale", "ReturnSale"},
               {"btnReturnBuy", "ReturnBuy"},
               {"btnStorno", "Storno"},
               {"btnCharge", "Charge"},
               {"btnStornoCharge", "StornoCharge"},
               {"btnDiscount", "Discount"},
               {"btnStornoDiscount", "StornoDiscount"}};
  page.edtName->setText("Батон");
  // Money properties are compared as raw values in ten-thousandths. 12,345 is expected as 123500,
  // that is 12.35: the price is rounded to two places before it is sent.
  page.edtPrice->setText("12,345");
  page.edtQuantity->setText("2,5");
  // Money input accepts a space between thousands and a point in place of the comma: 1000.10
  // becomes 10001000. Quantities are stricter, as the bad-input test shows with "1.5".
  page.edtSumm[0]->setText("1 000.10");
  page.seDepartment->setValue(3);
  // Edit and list arrays count from 0 while the properties count from 1, so cbTax[1] feeds Tax2
  // and cbTax[3] feeds Tax4.
  page.cbTax[1]->setCurrentIndex(2);
  page.cbTax[3]->setCurrentIndex(6);
  page.cbUseWareCode->setChecked(true);
  page.edtWareCode->setValue(77);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    Ctl().ClearJournal();
    Ctl().ScriptResults(c.operation, {1});  // not checked: nothing more happens either way
    Click(&page, c.button);
    EXPECT_EQ(PutsAndCalls(),
              (std::vector<std::string>{"put Summ1 = 10001000 (cy)", "put Price = 123500 (cy)",
                                        "put Quantity = 2.5 (dbl)", "put Department = 3", "put Tax1 = 0",
                                        "put Tax2 = 2", "put Tax3 = 0", "put Tax4 = 6", "put UseWareCode = True",
                                        "put WareCode = 77", "call Connect -> 0",
                                        "put StringForPrinting = \"Батон\"",
                                        std::string("call ") + c.operation + " -> 1"}));
  }
  EXPECT_EQ(errors, QStringList());
}

// Properties are converted and written one after another, so a bad field leaves those before it
// already written and stops the rest. For btnSale a bad price comes after Summ1 (1 write), a bad
// quantity after Summ1 and Price (2 writes).
TEST_F(ReceiptPage, BadInputStopsTheStepWithItsMessage) {
  const struct {
    std::nullptr_t unused;
    std::function<void(TfmReceipt&)> set;
    const char* button;
    const char* message;  // start of the error text
    size_t writes;        // properties written before the failure
  } cases[] = {
      {nullptr, [](TfmReceipt& p) { p.edtPrice->setText("abc"); }, "btnSale",
       "Некорректное значение в поле\r\n\"Price\"", 1},
      {nullptr, [](TfmReceipt& p) { p.edtQuantity->setText("1.5"); }, "btnSale",
       "\"1.5\" не является числом с плавающей точкой", 2},
      {nullptr, [](TfmReceipt& p) { p.edtQuantity->clear(); }, "btnSaleEx",
       "\"\" не является числом с плавающей точкой", 2},
      {nullptr, [](TfmReceipt& p) { p.edtSumm[2]->setText("1e20"); }, "btnCloseCheck",
       "Некорректное значение в поле\r\n\"Summ3\"", 2},
      {nullptr, [](TfmReceipt& p) { p.edtDiscountOnCheck->setText("x"); }, "btnCloseCheckKPK",
       "\"x\" не является числом с плавающей точкой", 8},
      {nullptr, [](TfmReceipt& p) { p.edtSumm[0]->setText("1,2,3"); }, "btnCashInCome",
       "Некорректное значение в поле\r\n\"Summ1\"", 0},
      {nullptr, [](TfmReceipt& p) { p.edtPrice->setText(""); }, "btnExciseOperation",
       "Некорректное значение в поле\r\n\"Price\"", 3},
      {nullptr, [](TfmReceipt& p) { p.edtChargeValue->setText("-"); }, "btnCloseCheckBel",
       "Некорректное значение в поле\r\n\"ChargeValue\"", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // A new page per case keeps the bad text of one case from failing the next one at an earlier
    // field.
    TfmReceipt fresh;
    c.set(fresh);
    errors.clear();
    Ctl().ClearJournal();
    Click(&fresh, c.button);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(c.message)) << errors[0].toStdString();
    EXPECT_TRUE(Ctl().Calls().empty()) << Ctl().describe();
    EXPECT_EQ(Ctl().Lines(Entry::Kind::Put).size(), c.writes) << Ctl().describe();
    // The button must be usable again even though its step ended in an error.
    EXPECT_TRUE(Button(&fresh, c.button)->isEnabled());
  }
}

// Each button is clicked twice, first with success and then with a scripted failure. The first
// click fills the outputs, which gives the empty text after the second one its meaning: old change
// must not stay visible after a failed close.
TEST_F(ReceiptPage, OutputsAreShownOnSuccessAndClearedOnFailure) {
  Ctl().SetValue("Summ1", OleVariant::FromCurrency(Currency::FromUnits(200)));
  Ctl().SetValue("Change", OleVariant::FromCurrency(Currency::FromUnits(300)));
  Ctl().SetStr("KPKStr", u"00012345 #033801");
  const struct {
    const char* button;
    const char* operation;
    // Pointers to members name the edits without tying the table to one page; they are applied to
    // the page in the loop with .* and may be several per button.
    std::vector<QLineEdit* TfmReceipt::*> outputs;
    std::vector<QString> texts;
  } cases[] = {
      {"btnCheckSubTotal", "CheckSubTotal", {&TfmReceipt::edtCheckSubTotal}, {"200,00"}},
      {"btnCloseCheck", "CloseCheck", {&TfmReceipt::edtChange}, {"300,00"}},
      {"btnCloseCheckEx", "CloseCheckEx", {&TfmReceipt::edtChange}, {"300,00"}},
      {"btnCloseCheckBel", "CloseCheckBel", {&TfmReceipt::edtChange}, {"300,00"}},
      {"btnCloseCheckKPK", "CloseCheckWithKPK", {&TfmReceipt::edtChange, &TfmReceipt::edtKPKStr},
       {"300,00", "00012345 #033801"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    Click(&page, c.button);
    for (size_t i = 0; i < c.outputs.size(); ++i) EXPECT_EQ((page.*c.outputs[i])->text(), c.texts[i]);
    // The scripted code serves one call only. After it the operation succeeds again, which the
    // last btnCloseCheck click of this test relies on.
    Ctl().ScriptResults(c.operation, {0x45});
    Click(&page, c.button);
    for (auto* TfmReceipt::*out : c.outputs) EXPECT_EQ((page.*out)->text(), "");
  }
  Ctl().SetBool("PointPosition", false);
  Click(&page, "btnCloseCheck");
  EXPECT_EQ(page.edtChange->text(), "300");
  // A failing result code is no input error: it clears the outputs but raises no message.
  EXPECT_EQ(errors, QStringList());
}

// One set of inputs goes through two kinds of close. The plain close sends taxes and the text but
// not the discount and charge values; the CloseCheckBel close sends those two sums and leaves out
// taxes and text.
TEST_F(ReceiptPage, CloseStepsInTheirOrder) {
  page.edtSumm[0]->setText("500");
  page.edtSumm[3]->setText("0,5");
  page.edtDiscountOnCheck->setText("2,5");
  page.edtStringForPrint->setText("Спасибо");
  page.cbTax[0]->setCurrentIndex(1);
  page.edtDiscountValue->setText("1,5");
  page.edtChargeValue->setText("0,25");
  Click(&page, "btnCloseCheck");
  // The sums come first, in raw form: 500 is 5000000 and 0,5 is 5000. Untouched sums are sent as 0
  // instead of being skipped, so no value of an earlier step stays in the driver.
  const std::vector<std::string> close = {
      "put Summ1 = 5000000 (cy)", "put Summ2 = 0 (cy)", "put Summ3 = 0 (cy)", "put Summ4 = 5000 (cy)",
      "put Tax1 = 1",             "put Tax2 = 0",       "put Tax3 = 0",       "put Tax4 = 0",
      "put DiscountOnCheck = 2.5 (dbl)", "put StringForPrinting = \"Спасибо\""};
  auto expected = close;
  expected.push_back("call CloseCheck -> 0");
  EXPECT_EQ(PutsAndCalls(), expected);

  Ctl().ClearJournal();
  Click(&page, "btnCloseCheckBel");
  EXPECT_EQ(PutsAndCalls(), (std::vector<std::string>{"put Summ1 = 5000000 (cy)", "put Summ2 = 0 (cy)",
                                                      "put Summ3 = 0 (cy)", "put Summ4 = 5000 (cy)",
                                                      "put DiscountValue = 15000 (cy)",
                                                      "put ChargeValue = 2500 (cy)",
                                                      "put DiscountOnCheck = 2.5 (dbl)",
                                                      "call CloseCheckBel -> 0"}));
}

// Checks which number a list selection sends, and the property order of the excise step. OpenCheck
// and the excise step are recorded in one journal, so their order is checked too.
TEST_F(ReceiptPage, ListsSendTheirValues) {
  page.cbCheckType->setCurrentIndex(2);
  Click(&page, "btnOpenCheck");
  // The value sent is the data of the item, not its index: index 7 goes out as 19. Inserting an
  // item without its data would change what the driver gets.
  page.cbOperationType->setCurrentIndex(7);
  page.edtPrice->setText("99,99");
  page.seExciseCode->setValue(5);
  page.seDepartment->setValue(2);
  page.edtBarcode->setText("4601234567890");
  page.edtStringForPrint->setText("Акциз");
  Click(&page, "btnExciseOperation");
  EXPECT_EQ(PutsAndCalls(),
            (std::vector<std::string>{"put CheckType = 2", "call OpenCheck -> 0", "put OperationType = 19",
                                      "put ExciseCode = 5", "put Department = 2", "put Price = 999900 (cy)",
                                      "put Tax1 = 0", "put Tax2 = 0", "put Tax3 = 0", "put Tax4 = 0",
                                      "put StringForPrinting = \"Акциз\"", "put BarCode = \"4601234567890\"",
                                      "call ExcisableOperation -> 0"}));
  EXPECT_EQ(page.cbCheckType->count(), 4);
  // The values jump from 3 to 16, so only the first four indexes equal their values.
  const int values[] = {0, 1, 2, 3, 16, 17, 18, 19};
  ASSERT_EQ(page.cbOperationType->count(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(page.cbOperationType->itemData(i).toInt(), values[i]);
}

// The first line of the operation block goes back to 0 after the cancel call, and also when that
// call fails. The write has to follow the call, as the expected list shows.
TEST_F(ReceiptPage, CancelsResetTheFirstLineOfTheOperationBlockWhateverTheResult) {
  for (auto [button, operation] : {std::pair{"btnSysAdminCancelCheck", "SysAdminCancelCheck"},
                                   std::pair{"btnCancelCheck", "CancelCheck"}}) {
    Ctl().ClearJournal();
    // 0x58 is the 88 that appears in the journal line.
    Ctl().ScriptResults(operation, {0x58});
    Click(&page, button);
    EXPECT_EQ(PutsAndCalls(), (std::vector<std::string>{std::string("call ") + operation + " -> 88",
                                                        "put OperationBlockFirstString = 0"}));
  }
  // Of these four steps only the cash payout sends a property; the others must add nothing but
  // their call to the journal.
  Ctl().ClearJournal();
  page.edtSumm[0]->setText("50");
  Click(&page, "btnCashOutCome");
  Click(&page, "btnRepeatDocument");
  Click(&page, "btnBeep");
  Click(&page, "btnContinuePrint");
  EXPECT_EQ(PutsAndCalls(), (std::vector<std::string>{"put Summ1 = 500000 (cy)", "call CashOutcome -> 0",
                                                      "call RepeatDocument -> 0", "call Beep -> 0",
                                                      "call ContinuePrint -> 0"}));
}

// Value 3 gives the correction captions and 1 the storno ones. The one page is used throughout, so
// a value that can't be read is judged by the captions left from the case before it.
TEST_F(ReceiptPage, CorrectionCaptionsFollowModelParameter31) {
  Driver();  // the page asks only a driver that exists
  Ctl().SetInt("ModelIndex", 5);
  const struct {
    OleVariant value;
    bool correction;
  } cases[] = {{OleVariant::FromInteger(3), true},
               {OleVariant::FromString(u"abc"), true},  // no integer: captions as they were
               {OleVariant::FromString(u"1"), false},
               {OleVariant::FromString(u"3"), true}};
  // The order of the cases matters: "abc" follows 3 and must keep its captions, and the last case
  // brings the correction captions back for the failed read below. The text "3" counts the same as
  // the integer 3.
  for (const auto& c : cases) {
    SetModelParams({{31, c.value}});
    page.UpdatePage();
    EXPECT_EQ(page.btnStorno->text(), c.correction ? "Коррекция" : "Сторно");
    EXPECT_EQ(page.btnStornoCharge->text(), c.correction ? "Коррекция надбавки" : "Сторно надбавки");
    EXPECT_EQ(page.btnStornoDiscount->text(), c.correction ? "Коррекция скидки" : "Сторно скидки");
    EXPECT_EQ(page.btnCancelCheck->text(), c.correction ? "Отменить чек" : "Аннулировать");
  }
  SetModelParams({});  // the read fails: captions stay
  page.UpdatePage();
  EXPECT_EQ(page.btnStorno->text(), "Коррекция");
  EXPECT_EQ(errors, QStringList());
  // Only the caption changes: the button reading "Коррекция" still calls Storno.
  Ctl().ClearJournal();
  Click(&page, "btnStorno");
  EXPECT_EQ(Ctl().Calls().back(), "Storno");
}

// The first list entry leaves the number without use, so the spin edit is enabled only while
// another entry is chosen; both directions are checked.
TEST_F(ReceiptPage, NumberListEnablesItsSpinEdit) {
  EXPECT_FALSE(page.seNumber->isEnabled());
  page.cbNumber->setCurrentIndex(2);
  EXPECT_TRUE(page.seNumber->isEnabled());
  page.cbNumber->setCurrentIndex(0);
  EXPECT_FALSE(page.seNumber->isEnabled());
}

// The extra-payment dialog

class ExtraPayments : public ReceiptPage {
 protected:
  // Writes a value as if left by an earlier run. The sync pushes it out of this settings object,
  // so that the dialog finds it through an object of its own.
  void Store(const char* name, const QString& value) {
    auto reg = qt::OpenRegistryKey();
    reg->setValue(name, value);
    reg->sync();
  }
  QString Stored(const char* name) { return qt::OpenRegistryKey()->value(name).toString(); }
};

// Runs the dialog twice from the page, once accepted and once closed, then checks that the
// extended close sends only the accepted sums and that they are the ones stored.
TEST_F(ExtraPayments, ExtendedCloseSendsTheAcceptedSums) {
  // Created on the heap because its destruction is part of the test: afterwards the global pointer
  // must be null and the stored sums are read.
  auto* dlg = new TfmExPayments2;
  fmExPayments2 = dlg;
  // The last edit breaks the numbering: index 16 is named edtSumm17, and its value is stored under
  // that name although it is sent as Summ16.
  EXPECT_EQ(dlg->SummEdit(16)->objectName(), "edtSumm17");
  // Typed and accepted with OK.
  execDialogs.OnExec = [&](QDialog&) {
    dlg->SummEdit(5)->setText("10,50");
    dlg->SummEdit(16)->setText("16");
    dlg->btnOk->click();
    return dlg->result();
  };
  Click(&page, "btnSummEx");
  // Typed and left with the close box: not used.
  execDialogs.OnExec = [&](QDialog&) {
    dlg->SummEdit(6)->setText("999");
    dlg->reject();
    return dlg->result();
  };
  Click(&page, "btnSummEx");
  // Closing without OK puts the sum in use back into the edit, so the rejected 999 can't be
  // accepted by a later OK.
  EXPECT_EQ(dlg->SummEdit(6)->text(), "0");
  Ctl().ClearJournal();
  Click(&page, "btnCloseCheckEx");
  const auto lines = PutsAndCalls();
  // Four sums of the page, twelve of the dialog (Summ5 to Summ16), four taxes, then discount, text
  // and the call: 23 lines. Summ5 is therefore at index 4 and Summ16 at index 15.
  ASSERT_EQ(lines.size(), 4u + 12u + 4u + 3u);
  EXPECT_EQ(lines[4], "put Summ5 = 105000 (cy)");
  EXPECT_EQ(lines[5], "put Summ6 = 0 (cy)");
  EXPECT_EQ(lines[15], "put Summ16 = 160000 (cy)");
  EXPECT_EQ(lines.back(), "call CloseCheckEx -> 0");
  delete dlg;
  EXPECT_EQ(fmExPayments2, nullptr);
  EXPECT_EQ(Stored("fmExPayments2.edtSumm5"), "10,5");  // put back as the sum in use
  EXPECT_EQ(Stored("fmExPayments2.edtSumm6"), "0");
  EXPECT_EQ(Stored("fmExPayments2.edtSumm17"), "16");
}

// The bad edit 7 stands between two good ones, so a version that stores sums while converting
// would be caught by Summ[5], and one that skips the bad edit by Summ[8].
TEST_F(ExtraPayments, AFailedOKKeepsTheDialogOpenAndTakesNoSum) {
  TfmExPayments2 dlg;
  dlg.SummEdit(5)->setText("5");
  dlg.SummEdit(7)->setText("bad");
  dlg.SummEdit(8)->setText("8");
  // Shown without exec, so the test goes on while the dialog is open and can check that the failed
  // OK did not close it.
  dlg.show();
  dlg.btnOk->click();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith("Некорректное значение в поле\r\n\"Summ7\"")) << errors[0].toStdString();
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.Summ[5], Currency()) << "no sum is taken unless all of them convert";
  EXPECT_EQ(dlg.Summ[8], Currency());
  dlg.reject();  // the edits show the sums in use again
  EXPECT_EQ(dlg.SummEdit(5)->text(), "0");
  EXPECT_EQ(dlg.SummEdit(7)->text(), "0");
  EXPECT_EQ(dlg.SummEdit(8)->text(), "0");
}

// The sums must be stored before the dialog is built, as its constructor reads them. A text that
// does not convert gives zero for its own sum only, and no message.
TEST_F(ExtraPayments, ABadStoredSumDoesNotStopTheStart) {
  Store("fmExPayments2.edtSumm9", "12,34");
  Store("fmExPayments2.edtSumm10", "not a sum");
  // Plain digits, yet refused. As a raw value it would still fit into 64 bits, so the accepted
  // range is narrower than that of the currency type. The name with 17 again belongs to index 16.
  Store("fmExPayments2.edtSumm17", "99999999999999");
  TfmExPayments2 dlg;  // must not raise
  EXPECT_EQ(dlg.Summ[9], Currency::FromRaw(123400));
  EXPECT_EQ(dlg.Summ[10], Currency());
  EXPECT_EQ(dlg.SummEdit(10)->text(), "0");
  EXPECT_EQ(dlg.Summ[16], Currency());
  EXPECT_EQ(errors, QStringList());
}

}  // namespace
}  // namespace velmor::test
