// The FN receipt page, its extra-payment dialog and the agent page: the
// properties of every step in their order, the two codings of the receipt
// type, the close's lines only on success, the non-clearable sums in the
// user's locale, the dialog committing all its sums or none, the agent
// sign, the split of multi-value fields and the agent chain stopping at the
// first failure.
#include "common/qt/untUtilQt.h"
#include "driver/untDriver.h"
#include "testprogram/fiscalstorage/fmuFNAgent.h"
#include "testprogram/fiscalstorage/fmuFNOperation.h"
#include "testprogram/fmuMain.h"
#include "testprogram/receipts/fmuExPayments.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QLocale>
#include <QSettings>

#include <algorithm>

namespace velmor::test {
namespace {

// Common ground for the receipt and agent tests: it pins the Russian number format, catches
// dialogs and gives filtered views of the control's journal. Tests usually clear the journal,
// click one button and compare Steps() or Calls().
class FNPages : public ProbantTest {
 protected:
  void SetUp() override {
    ProbantTest::SetUp();
    previousLocale = QLocale();
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    previousSeparator = DecimalSeparator();
    // The program's separator is a setting apart from the Qt locale, so both are changed here and
    // both are put back in TearDown. One left behind would alter how later tests parse and print
    // sums.
    SetDecimalSeparator(u',');
    // With this flag on, the change and the subtotal are shown with two decimals; the close test
    // switches it off to see the other form.
    Ctl().SetBool("PointPosition", true);
    qt::SetDialogs(&execDialogs);
  }
  void TearDown() override {
    // Moves the global pointer away from a member that is about to be destroyed.
    qt::SetDialogs(&dialogs);
    SetDecimalSeparator(previousSeparator);
    QLocale::setDefault(previousLocale);
    ProbantTest::TearDown();
  }
  // Calls of the operation in the journal (since it was last cleared).
  int Called(const char* operation) {
    // Held in a local so that begin and end belong to the same list.
    const auto calls = Ctl().Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), operation));
  }
  // The writes and calls without the connection the first call makes.
  std::vector<std::string> Steps() {
    std::vector<std::string> lines = PutsAndCalls();
    // Drops the entries that start with "call Connect". Whether the connection was already open
    // then makes no difference to the expected lists.
    std::erase_if(lines, [](const std::string& l) { return l.rfind("call Connect", 0) == 0; });
    return lines;
  }
  // An empty text is handled apart because split would return one empty string, and the tests
  // compare a cleared memo with an empty list.
  QStringList Memo(const TfmFNOperation& page) const {
    const QString text = page.memResult->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
  }
  // Writes a stored value before a form is built; sync makes it visible to the separate settings
  // object that the form opens.
  static void Store(const char* name, const QString& value) {
    auto reg = qt::OpenRegistryKey();
    reg->setValue(name, value);
    reg->sync();
  }

  QLocale previousLocale;
  char16_t previousSeparator = u'.';
  FakeDialogs execDialogs;
};

class FNOperationPage : public FNPages {
 protected:
  TfmFNOperation page;
};

TEST_F(FNOperationPage, TheReceiptTypeHasOneCodingForItemsAndAnotherForOpenings) {
  struct Row {
    const char* text;
    int item, opening;
  };
  // The list runs income, income return, expense, expense return. Items count it 1, 2, 3, 4, while
  // openings use 0, 2, 1, 3, so the middle two change places and neither coding can be derived
  // from the other by adding one.
  const Row rows[] = {{"Приход", 1, 0}, {"Возврат прихода", 2, 2}, {"Расход", 3, 1}, {"Возврат расхода", 4, 3}};
  ASSERT_EQ(page.cbCheckType->count(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(rows[i].text);
    page.cbCheckType->setCurrentIndex(i);
    EXPECT_EQ(page.cbCheckType->currentText(), QString::fromUtf8(rows[i].text));
    for (const char* button : {"btnOpenCheck", "btnOpenCheckNDS20", "btnFNOpenCorrectionReceipt",
                               "btnFNOpenCorrectionReceiptNDS20", "btnFNOperation"}) {
      // Without clearing, the search below would find the type written by the previous button.
      Ctl().ClearJournal();
      Click(&page, button);
      // Only the item button uses the item coding; the four openings, corrections included, share
      // the other.
      const int expected = std::string(button) == "btnFNOperation" ? rows[i].item : rows[i].opening;
      const auto lines = Steps();
      const auto put = std::find_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.rfind("put CheckType = ", 0) == 0; });
      ASSERT_NE(put, lines.end()) << button;
      EXPECT_EQ(*put, "put CheckType = " + std::to_string(expected)) << button;
    }
  }
  // Nothing selected: the opening's coding gives 0.
  page.cbCheckType->setCurrentIndex(-1);
  // The same value as an opening for "Приход", so an empty selection cannot be told from it by the
  // number.
  EXPECT_EQ(page.GetCheckType(), 0);
}

TEST_F(FNOperationPage, ItemStepsWriteEveryPropertyInOrder) {
  Click(&page, "btnFNOperation");
  // The complete journal is compared, so an extra, missing or moved write fails. Sums are logged
  // as raw currency with four decimals: 1000000 is a price of 100.
  EXPECT_EQ(Steps(), (std::vector<std::string>{
                         "put TaxValueEnabled = False", "put Summ1Enabled = False", "put CheckType = 1",
                         "put TaxValue = 0 (cy)", "put Tax1 = 1", "put Summ1 = 0 (cy)", "put PaymentTypeSign = 1",
                         "put PaymentItemSign = 1", "put ProductAssignedStatus = 0", "put Department = 0",
                         "put Price = 1000000 (cy)", "put Quantity = 1 (dbl)", "put StringForPrinting = \"Товар\"",
                         "put MeasureUnit = 0", "put DivisionalQuantity = False", "put Numerator = \"1\"",
                         "put Denominator = \"1\"", "call FNOperation -> 0"}));
  EXPECT_EQ(errors, QStringList());
}

TEST_F(FNOperationPage, ItemVariationsSendWhatTheFieldsSay) {
  struct Row {
    const char* what;
    // Prepares a page that has just been built, so a row states only what differs from the
    // defaults.
    std::function<void(TfmFNOperation&)> set;
    std::string expected;  // a write that must be there, or the error's start
    bool sent;
  };
  // The rows show which fields depend on others. The chosen status 4 goes out with item sign 33,
  // but with 27 a 0 is sent although 4 is still selected. The last two rows show that only the
  // comma separates decimals here.
  const Row rows[] = {
      {"item sign 33 enables the status",
       [](TfmFNOperation& p) {
         // The entry is looked up by its exact caption; a changed caption gives -1 and selects
         // nothing.
         p.cbPaymentItemSign->setCurrentIndex(p.cbPaymentItemSign->findText("33. ТМ"));
         p.cbProductAssignedStatus->setCurrentIndex(4);
       },
       "put ProductAssignedStatus = 4", true},
      {"item sign 27 disables it",
       [](TfmFNOperation& p) {
         p.cbPaymentItemSign->setCurrentIndex(p.cbPaymentItemSign->findText("27. Выдача ДС"));
         p.cbProductAssignedStatus->setCurrentIndex(4);
       },
       "put ProductAssignedStatus = 0", true},
      {"fractional quantity still sends the quantity",
       [](TfmFNOperation& p) {
         p.chkDivisionalQuantity->click();
         // The click above has disabled this field, but setText works on a disabled one, and its
         // value is still sent.
         p.edtQuantity->setText("3");
         p.edtNumerator->setText("2");
       },
       "put Quantity = 3 (dbl)", true},
      {"the locale's separator", [](TfmFNOperation& p) { p.edtQuantity->setText("1,5"); }, "put Quantity = 1.5 (dbl)",
       true},
      {"a point is no separator here", [](TfmFNOperation& p) { p.edtQuantity->setText("1.5"); },
       "\"1.5\" не является числом с плавающей точкой", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new page for each row, since the settings of one row would otherwise carry over into the
    // next.
    TfmFNOperation fresh;
    errors.clear();
    row.set(fresh);
    Ctl().ClearJournal();
    Click(&fresh, "btnFNOperation");
    const auto lines = Steps();
    // A field that does not parse stops the click before the operation; a half-read item never
    // reaches the device.
    EXPECT_EQ(Called("FNOperation"), row.sent ? 1 : 0);
    if (row.sent) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), row.expected), lines.end()) << Ctl().describe();
      EXPECT_EQ(errors, QStringList());
    } else {
      // Only the start of the message is compared, as the row gives no more than that.
      ASSERT_EQ(errors.size(), 1);
      EXPECT_TRUE(errors[0].startsWith(QString::fromStdString(row.expected))) << errors[0].toStdString();
    }
  }
  // The enabled states behind the rows above: sign 30 opens the status list, the first sign closes
  // it, and the fractional box swaps the quantity for numerator and denominator.
  TfmFNOperation p;
  p.cbPaymentItemSign->setCurrentIndex(p.cbPaymentItemSign->findText("30. АТНМ"));
  EXPECT_TRUE(p.cbProductAssignedStatus->isEnabled());
  p.cbPaymentItemSign->setCurrentIndex(0);
  EXPECT_FALSE(p.cbProductAssignedStatus->isEnabled());
  p.chkDivisionalQuantity->click();
  EXPECT_FALSE(p.edtQuantity->isEnabled());
  EXPECT_TRUE(p.edtNumerator->isEnabled());
  EXPECT_TRUE(p.edtDenominator->isEnabled());
}

TEST_F(FNOperationPage, TheValueListsCarryTheirValues) {
  EXPECT_EQ(page.cbPaymentItemSign->count(), 31);
  // The values are not the index plus one throughout: index 26 carries 27, but index 27 carries
  // 30. Code that needs the sign has to read the item data.
  EXPECT_EQ(page.cbPaymentItemSign->itemData(26).toInt(), 27);
  EXPECT_EQ(page.cbPaymentItemSign->itemData(27).toInt(), 30);
  EXPECT_EQ(page.cbMeasureUnit->count(), 24);
  // The last unit breaks the count as well: index 23 carries 255.
  EXPECT_EQ(page.cbMeasureUnit->itemData(23).toInt(), 255);
  EXPECT_EQ(page.cbProductAssignedStatus->count(), 8);
  EXPECT_EQ(page.cbPaymentTypeSign->count(), 7);
  EXPECT_EQ(page.cbTax1->count(), 10);
  EXPECT_EQ(page.cbDepartment->count(), 17);
  ASSERT_EQ(page.cbTaxSystem->count(), 5);
  // Each tax system is one bit and 8 is left out, so index 3 stands for 16. The close test below
  // relies on that.
  const int masks[] = {1, 2, 4, 16, 32};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(page.cbTaxSystem->itemData(i).toInt(), masks[i]);
}

TEST_F(FNOperationPage, CloseSendsTheAcceptedSumsAndShowsItsLinesOnlyOnSuccess) {
  TfmExPayments dlg;
  // The page reaches the dialog through this global pointer, so it must be set before the button
  // is clicked.
  fmExPayments = &dlg;
  // Runs in place of the modal loop: it fills the fields, presses OK and hands back the dialog's
  // result.
  execDialogs.OnExec = [&](QDialog&) {
    dlg.SummEdit(3)->setText("3");
    dlg.SummEdit(13)->setText("13,5");
    dlg.btnOk->click();
    return dlg.result();
  };
  Click(&page, "btnSummEx");
  // The second visit types a sum and leaves by reject. The sums accepted on the first visit have
  // to survive it, and 999 must not be sent.
  execDialogs.OnExec = [&](QDialog&) {
    dlg.SummEdit(4)->setText("999");
    dlg.reject();
    return dlg.result();
  };
  Click(&page, "btnSummEx");
  page.edtSumm1->setText("150");
  page.edtTaxValues[7]->setText("7");
  page.edtRoundingSumm->setText("37");
  page.cbTaxSystem->setCurrentIndex(3);
  Ctl().SetValue("Change", OleVariant::FromCurrency(Currency::FromUnits(50)));
  // The control holds signed 32-bit numbers while the page shows them unsigned: -1 becomes
  // 4294967295 and INT32_MIN becomes 2147483648.
  Ctl().SetInt("DocumentNumber", -1);
  Ctl().SetInt("FiscalSign", INT32_MIN);
  Ctl().ClearJournal();
  Click(&page, "btnFNCloseCheckEx");
  const auto lines = Steps();
  ASSERT_EQ(lines.size(), 16u + 10u + 5u);
  EXPECT_EQ(lines[0], "put Summ1 = 1500000 (cy)");
  EXPECT_EQ(lines[2], "put Summ3 = 30000 (cy)");
  EXPECT_EQ(lines[3], "put Summ4 = 0 (cy)") << "typed and left with the close box";
  // 13,5 typed with the comma is 13.5 * 10000 = 135000 raw.
  EXPECT_EQ(lines[12], "put Summ13 = 135000 (cy)");
  EXPECT_EQ(lines[16], "put TaxValue1 = 0 (cy)");
  EXPECT_EQ(lines[22], "put TaxValue7 = 70000 (cy)");
  EXPECT_EQ(lines[26], "put AddTaxesEnabled = False");
  // Logged as the plain 37, without the factor 10000 of the sums.
  EXPECT_EQ(lines[27], "put RoundingSumm = 37");
  // The value of list index 3, not the index.
  EXPECT_EQ(lines[28], "put TaxType = 16");
  EXPECT_EQ(lines.back(), "call FNCloseCheckEx -> 0");
  EXPECT_EQ(Memo(page), (QStringList{"Сдача: 50,00", "№ ФД : 4294967295", "ФП   : 2147483648"}));

  // The lines of the earlier success must vanish when the next close fails, or the old document
  // number would pass for the new one.
  Ctl().ScriptResults("FNCloseCheckEx", {1});
  Click(&page, "btnFNCloseCheckEx");
  EXPECT_EQ(Memo(page), QStringList());

  // Without the decimal point flag the same change of 50 is shown as a whole number.
  Ctl().SetBool("PointPosition", false);
  Click(&page, "btnFNCloseCheckEx");
  EXPECT_EQ(Memo(page).value(0), "Сдача: 50");
  // The dialog is a local of this test, so the global pointer is cleared before it goes out of
  // scope.
  fmExPayments = nullptr;
}

TEST_F(FNOperationPage, NonClearableSumsAreThePlainCurrencyTextsOfASuccess) {
  struct Row {
    int64_t raw;
    const char* text;
  };
  // Raw values have four decimals, and trailing zeros are not shown: 1005000 is 100,5 and a raw 1
  // is 0,0001. Unlike the change in the close test, there is no padding to two places.
  const Row rows[] = {{1000000, "100"}, {1005000, "100,5"}, {1, "0,0001"}, {-15000, "-1,5"}};
  const char* names[] = {"Summ1", "Summ2", "Summ3", "Summ4"};
  QStringList expected;
  for (int i = 0; i < 4; ++i) {
    Ctl().SetValue(names[i], OleVariant::FromCurrency(Currency::FromRaw(rows[i].raw)));
    expected << QString("Сумма %1: %2").arg(i + 1).arg(QString::fromUtf8(rows[i].text));
  }
  // The button is called btnFNGetClearableSumm, but the operation behind it, scripted below, is
  // FNGetNonClearableSumm.
  Click(&page, "btnFNGetClearableSumm");
  EXPECT_EQ(Memo(page), expected);
  Ctl().ScriptResults("FNGetNonClearableSumm", {2});
  Click(&page, "btnFNGetClearableSumm");
  EXPECT_EQ(Memo(page), QStringList()) << "a failure shows no values";
}

TEST_F(FNOperationPage, OtherButtonsMakeTheirOneCall) {
  struct Row {
    const char* button;
    std::vector<std::string> steps;
  };
  // Every call answers 3, so the lists also show what a button does after a failure. Cancelling
  // still writes OperationBlockFirstString = 0 afterwards; the others stop at their call.
  const Row rows[] = {
      {"btnCancelCheck", {"call SysAdminCancelCheck -> 3", "put OperationBlockFirstString = 0"}},
      {"btnCashIncome", {"put Summ1 = 0 (cy)", "call CashIncome -> 3"}},
      {"btnCashOutcome", {"put Summ1 = 0 (cy)", "call CashOutcome -> 3"}},
      {"btnContinuePrint", {"call ContinuePrint -> 3"}},
      {"btnRepeatDocument", {"call RepeatDocument -> 3"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    Ctl().ClearJournal();
    for (const char* op : {"SysAdminCancelCheck", "CashIncome", "CashOutcome", "ContinuePrint", "RepeatDocument"})
      Ctl().ScriptResults(op, {3});
    Click(&page, row.button);
    EXPECT_EQ(Steps(), row.steps);
  }
  // The subtotal comes back in Summ1, and the page only formats it, with two decimals under the
  // flag from SetUp.
  Ctl().SetValue("Summ1", OleVariant::FromCurrency(Currency::FromUnits(12)));
  Click(&page, "btnSubtotal");
  EXPECT_EQ(Memo(page), QStringList{"Подытог чека: 12,00"});
  EXPECT_EQ(errors, QStringList());
}

// The extra-payment dialog of the page.

TEST_F(FNPages, TheDialogTakesAllItsSumsOrNone) {
  TfmExPayments dlg;
  EXPECT_EQ(dlg.SummEdit(3)->objectName(), "edtSumm3");
  EXPECT_EQ(dlg.SummEdit(13)->objectName(), "edtSumm13");
  EXPECT_EQ(dlg.SummEdit(3)->maxLength(), 16);
  EXPECT_TRUE(dlg.btnOk->isDefault());
  // Field 3 is good and field 5 is not. OK has to check every field before it takes any, otherwise
  // the 50 would be committed by a dialog that then stays open.
  dlg.SummEdit(3)->setText("50");
  dlg.SummEdit(5)->setText("abc");
  // Shown for real, since isVisible below is what proves that OK did not close it.
  dlg.show();
  dlg.btnOk->click();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith("Некорректное значение в поле\r\n\"Summ5\"")) << errors[0].toStdString();
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.Summ[3], Currency()) << "nothing taken before the bad field";
  // Leaving puts the accepted sums back into the fields, the good 50 included, as it was typed but
  // never taken.
  dlg.reject();
  EXPECT_EQ(dlg.SummEdit(3)->text(), "0") << "the accepted sum is back";
  EXPECT_EQ(dlg.SummEdit(5)->text(), "0");
  // The same 50 is taken once no other field is in the way.
  dlg.SummEdit(3)->setText("50");
  dlg.btnOk->click();
  EXPECT_EQ(dlg.Summ[3], Currency::FromUnits(50));
}

TEST_F(FNPages, ABadStoredSumStartsTheProgramWithZero) {
  // Stored before the dialog exists, because the constructor is what reads the values.
  Store("fmExPayments.edtSumm4", "not a sum");
  Store("fmExPayments.edtSumm5", "5,5");
  {
    TfmExPayments dlg;  // must not raise
    // An unreadable value falls back to zero for its own field only; the next one, 5,5, is still
    // read, as 55000 raw.
    EXPECT_EQ(dlg.Summ[4], Currency());
    EXPECT_EQ(dlg.SummEdit(4)->text(), "0");
    EXPECT_EQ(dlg.Summ[5], Currency::FromRaw(55000));
    dlg.SummEdit(6)->setText("6");
    // Accepting also stores the sums under the form and field name. The block ends the dialog's
    // life before the registry is read again.
    dlg.btnOk->click();
  }
  EXPECT_EQ(qt::OpenRegistryKey()->value("fmExPayments.edtSumm6").toString(), "6");
  EXPECT_EQ(errors, QStringList());
}

// The agent page.

class AgentPage : public FNPages {
 protected:
  // Sets each of the ten boxes, ticked or not, so the result does not depend on the earlier state;
  // an empty list clears them all.
  void UseOnly(std::initializer_list<QCheckBox*> boxes) {
    for (QCheckBox* c : {page.chkUse1075, page.chkUse1044, page.chkUse1073, page.chkUse1074, page.chkUse1026,
                         page.chkUse1005, page.chkUse1016, page.chkUse1171, page.chkUse1225, page.chkUse1226})
      c->setChecked(std::find(boxes.begin(), boxes.end(), c) != boxes.end());
  }
  TfmFNAgent page;
};

TEST_F(AgentPage, StartsInPositionModeWithEveryUseBoxTicked) {
  EXPECT_TRUE(page.rbTagsPosition->isChecked());
  for (QCheckBox* c : {page.chkUse1075, page.chkUse1044, page.chkUse1073, page.chkUse1074, page.chkUse1026,
                       page.chkUse1005, page.chkUse1016, page.chkUse1171, page.chkUse1225, page.chkUse1226})
    EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
  EXPECT_EQ(page.edt1044->maxLength(), 24);
  EXPECT_EQ(page.edt1016->maxLength(), 12);
  EXPECT_EQ(page.edt1225->maxLength(), 256);
  // Document mode closes the supplier's number and field 1225 together with its use box; going
  // back to position mode opens the field again.
  page.rbTagsDocument->click();
  EXPECT_FALSE(page.edtSupplierINN->isEnabled());
  EXPECT_FALSE(page.edt1225->isEnabled());
  EXPECT_FALSE(page.chkUse1225->isEnabled());
  page.rbTagsPosition->click();
  EXPECT_TRUE(page.edt1225->isEnabled());
}

TEST_F(AgentPage, TheAgentSignHasABitPerBox) {
  struct Row {
    std::vector<int> boxes;
    int sign;
  };
  // Box i adds 2 to the power i: boxes 2 and 6 give 4 + 64 = 68, and all seven give 127. With no
  // box ticked the sign 0 is still sent.
  const Row rows[] = {{{}, 0}, {{0}, 1}, {{2, 6}, 68}, {{0, 1, 2, 3, 4, 5, 6}, 127}};
  for (const Row& row : rows) {
    for (int i = 0; i < 7; ++i)
      page.chkAgent[i]->setChecked(std::find(row.boxes.begin(), row.boxes.end(), i) != row.boxes.end());
    EXPECT_EQ(page.GetAgentSign(), row.sign);
    Ctl().ClearJournal();
    Click(&page, "btnFNSendAgentSign");
    EXPECT_EQ(Steps(), (std::vector<std::string>{"put TagNumber = 1222", "put TagType = 0",
                                                 "put TagValueInt = " + std::to_string(row.sign),
                                                 "call FNSendTagOperation -> 0"}));
  }
  // The mode changes both the tag and the operation: 1222 through FNSendTagOperation for a
  // position, 1057 through FNSendTag for the document.
  page.rbTagsDocument->click();
  Ctl().ClearJournal();
  Click(&page, "btnFNSendAgentSign");
  EXPECT_EQ(Steps().front(), "put TagNumber = 1057");
  EXPECT_EQ(Steps().back(), "call FNSendTag -> 0");
}

TEST_F(AgentPage, MultiValueFieldsSendATagPerItem) {
  struct Row {
    const char* text;
    std::vector<std::string> values;
  };
  // Commas separate the items, blanks around an item are cut and empty items are dropped, so an
  // empty field sends nothing. Quotes keep a comma inside an item, and inner blanks stay, as in
  // the phone number.
  const Row rows[] = {{"1, 2", {"1", "2"}},
                      {"", {}},
                      {"a,,b", {"a", "b"}},
                      {"a,", {"a"}},
                      {"\"x, y\",z", {"x, y", "z"}},
                      {" a , b ", {"a", "b"}},
                      {"+7 999 123 45 67", {"+7 999 123 45 67"}}};
  // Leaves one field in use, so each FNAddTag counted below comes from it.
  UseOnly({page.chkUse1073});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    page.edt1073->setText(QString::fromUtf8(row.text));
    Ctl().ClearJournal();
    Click(&page, "btnSendAgentData");
    std::vector<std::string> sent;
    // The prefix has 18 characters and the opening quote is the nineteenth, so the value starts at
    // 19. Taking 20 off the length removes the closing quote as well.
    for (const auto& l : Steps())
      if (l.rfind("put TagValueStr = ", 0) == 0) sent.push_back(l.substr(19, l.size() - 20));
    EXPECT_EQ(sent, row.values);
    EXPECT_EQ(Called("FNAddTag"), static_cast<int>(row.values.size()));
  }
}

TEST_F(AgentPage, PositionModeSendsTheAgentDataInOneCompositeInItsOrder) {
  page.edt1075->setText("1");
  page.edt1044->setText("2");
  page.edt1073->setText("3");
  page.edt1074->setText("4");
  page.edt1026->setText("5");
  page.edt1005->setText("6");
  page.edt1016->setText("7");
  Click(&page, "btnSendAgentData");
  std::vector<std::string> order;
  // Keeps tag numbers and calls, and leaves out types and values, which are not the subject here.
  // The composite 1223 has to be opened before the first tag and sent after the last; the tags
  // follow the page's order, not their numbers.
  for (const auto& l : Steps())
    if (l.rfind("put TagNumber = ", 0) == 0 || l.rfind("call ", 0) == 0) order.push_back(l);
  EXPECT_EQ(order, (std::vector<std::string>{
                       "put TagNumber = 1223", "call FNBeginSTLVTag -> 0", "put TagNumber = 1075", "call FNAddTag -> 0",
                       "put TagNumber = 1044", "call FNAddTag -> 0", "put TagNumber = 1073", "call FNAddTag -> 0",
                       "put TagNumber = 1074", "call FNAddTag -> 0", "put TagNumber = 1026", "call FNAddTag -> 0",
                       "put TagNumber = 1005", "call FNAddTag -> 0", "put TagNumber = 1016", "call FNAddTag -> 0",
                       "call FNSendSTLVTagOperation -> 0"}));
  // With no use box ticked nothing is sent, in either mode.
  UseOnly({page.chkUse1171, page.chkUse1225, page.chkUse1226});
  // An empty selection must not open a composite either, so the journal has no step at all.
  for (QRadioButton* mode : {page.rbTagsPosition, page.rbTagsDocument}) {
    mode->click();
    Ctl().ClearJournal();
    Click(&page, "btnSendAgentData");
    EXPECT_EQ(Steps(), std::vector<std::string>());
  }
}

TEST_F(AgentPage, SupplierDataByMode) {
  // Two phones and one name make three added tags inside one composite.
  page.edt1171->setText("8, 9");
  page.edt1225->setText("ООО");
  Click(&page, "btnSendSupplierData");
  EXPECT_EQ(Ctl().Calls(), (std::vector<std::string>{"FNBeginSTLVTag", "FNAddTag", "FNAddTag", "FNAddTag",
                                                     "FNSendSTLVTagOperation"}));
  page.rbTagsDocument->click();
  Ctl().ClearJournal();
  Click(&page, "btnSendSupplierData");
  // The document takes each value by a call of its own, so the two phones give two calls, and 1225
  // is not sent although its box is ticked.
  EXPECT_EQ(Ctl().Calls(), (std::vector<std::string>{"FNSendTag", "FNSendTag"})) << "1171 only";
  // With 1225 alone in use, document mode has nothing to send.
  UseOnly({page.chkUse1225});
  Ctl().ClearJournal();
  Click(&page, "btnSendSupplierData");
  EXPECT_EQ(Ctl().Calls(), std::vector<std::string>());
  // The taxpayer number only with its box.
  UseOnly({});
  page.rbTagsPosition->click();
  Ctl().ClearJournal();
  Click(&page, "btnSendSupplierINN");
  EXPECT_EQ(Called("FNSendTagOperation"), 0);
}

// The item with the agent's tags, on the main window's pages.

TEST_F(FNPages, TheAgentChainStopsAtTheFirstFailureAndShowsItsCode) {
  // The chain needs both pages under one window: the receipt page sends the item and the agent
  // page its tags.
  TfmMain w;
  auto* page = w.findChild<TfmFNOperation*>();
  auto* agent = w.findChild<TfmFNAgent*>();
  ASSERT_NE(page, nullptr);
  ASSERT_NE(agent, nullptr);
  agent->chkAgent[2]->setChecked(true);
  // The first composite sent is 1223, so the chain breaks after the item, the sign and the agent's
  // data, ahead of the supplier.
  Ctl().ScriptResults("FNSendSTLVTagOperation", {1});
  // The description is set by the failing call itself, so the window shows the text belonging to
  // that code.
  Ctl().ScriptOutput("FNSendSTLVTagOperation", "ResultCodeDescription",
                     OleVariant::FromString(u"Сбой составного тега"));
  Ctl().ClearJournal();
  Click(page, "btnFNOperationAgent");
  const auto calls = Ctl().Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "FNSendSTLVTagOperation") << "no 1226, no 1224 after the failed 1223";
  EXPECT_EQ(Called("FNOperation"), 1);
  EXPECT_EQ(Called("FNSendTagOperation"), 1) << "the agent sign went first";
  // The failure appears only in the result field, with its code in brackets; the checks below make
  // sure that neither an exception nor a message box reports it as well.
  EXPECT_EQ(w.edtResult->text(), "(1) Сбой составного тега");
  EXPECT_EQ(errors, QStringList());
  EXPECT_TRUE(dialogs.Messages().isEmpty());

  // All data boxes clear: the sign and an empty supplier composite still go.
  for (QCheckBox* c : {agent->chkUse1075, agent->chkUse1044, agent->chkUse1073, agent->chkUse1074, agent->chkUse1026,
                       agent->chkUse1005, agent->chkUse1016, agent->chkUse1171, agent->chkUse1225, agent->chkUse1226})
    c->setChecked(false);
  Ctl().ClearJournal();
  Click(page, "btnFNOperationAgent");
  std::vector<std::string> calls2 = Ctl().Calls();
  std::erase(calls2, "Connect");
  // The two composites differ when they have no tags: the agent's one is skipped, the supplier's
  // one is opened and sent.
  EXPECT_EQ(calls2, (std::vector<std::string>{"FNOperation", "FNSendTagOperation", "FNBeginSTLVTag",
                                              "FNSendSTLVTagOperation"}));
}

TEST_F(FNOperationPage, TheAgentButtonWithoutTheAgentPageRaisesAfterTheItem) {
  // The page stands alone here, without the main window. The item is sent before the agent page is
  // looked for, so the error comes when the position is already in the receipt.
  Click(&page, "btnFNOperationAgent");
  EXPECT_EQ(Called("FNOperation"), 1);
  EXPECT_EQ(errors, QStringList{"Cannot find Agent page"});
}

}  // namespace
}  // namespace velmor::test
