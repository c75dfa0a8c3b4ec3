// The small device pages: the ware base, the cash drawer, the error text and
// the presenter. Each handler makes its one call; outputs change only on 0.
#include "driver/untDriver.h"
#include "testprogram/receipts/fmuCashCore.h"
#include "testprogram/receipts/fmuCashDrawer.h"
#include "testprogram/receipts/fmuPresenter.h"
#include "testprogram/receipts/fmuWares.h"
#include "tests/testprogram/ProbantTesting.h"

namespace velmor::test {
namespace {

// The program gives the driver the user's decimal separator (the test
// locale's is ",").
class WaresPage : public ProbantTest {
 protected:
  // The old separator is read before the comma replaces it, so TearDown can put it back.
  // DecimalSeparator is shared state outside the fixture, and a test that left the comma behind
  // would change how later tests print and parse prices.
  void SetUp() override {
    ProbantTest::SetUp();
    previousSeparator = DecimalSeparator();
    SetDecimalSeparator(u',');
  }
  void TearDown() override {
    SetDecimalSeparator(previousSeparator);
    ProbantTest::TearDown();
  }
  // Installs a handler that runs at each ReadWare call and writes the answer into the control's
  // properties. It captures by value because it runs long after this function has returned. The
  // array counts from 0 while the properties count from 1, so taxes[2] ends up in Tax3.
  void AnswerWare(int department, Currency price, std::array<int, 4> taxes, std::u16string_view name) {
    Ctl().OnCall("ReadWare", [=](RecordingControl& c, int) {
      c.SetInt("Department", department);
      c.SetValue("Price", OleVariant::FromCurrency(price));
      c.SetStr("StringForPrinting", name);
      for (int i = 0; i < 4; ++i) c.SetInt("Tax" + std::to_string(i + 1), taxes[i]);
    });
  }
  // An index is -1 when the box has nothing selected, which is how a tax without a list entry
  // shows up here.
  std::array<int, 4> TaxIndexes() const {
    return {page.cbTax[0]->currentIndex(), page.cbTax[1]->currentIndex(), page.cbTax[2]->currentIndex(),
            page.cbTax[3]->currentIndex()};
  }
  TfmWares page;
  char16_t previousSeparator = u'.';
};

// A price makes a round trip through its text. Raw 123450 is 12.3450, since Currency keeps four
// decimals; the field shows it with two as "12,35", and the update parses that text to raw 123500.
// With PointPosition false, 12 is shown without decimals and comes back unchanged.
TEST_F(WaresPage, AReadWareFillsTheFieldsAndAnUnchangedUpdateSendsItBack) {
  struct Row {
    bool point;
    Currency price;
    QString shown;
  };
  const Row rows[] = {{true, Currency::FromRaw(123450), "12,35"}, {false, Currency::FromUnits(12), "12"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shown.toStdString());
    Ctl().SetBool("PointPosition", row.point);
    AnswerWare(3, row.price, {1, 0, 4, 2}, u"Хлеб");
    page.edtWareCode->setValue(77);
    Ctl().ClearJournal();
    Click(&page, "btnReadWare");
    // The code is an input of the read: the handler never sets WareCode, so 77 can only have come
    // from the page's box.
    EXPECT_EQ(Ctl().Value("WareCode").ToInteger(), 77);
    EXPECT_EQ(page.edtDepartment->value(), 3);
    EXPECT_EQ(page.edtPrice->text(), row.shown);
    EXPECT_EQ(page.edtStringForPrinting->text(), "Хлеб");
    EXPECT_EQ(TaxIndexes(), (std::array<int, 4>{1, 0, 4, 2}));

    Ctl().ClearJournal();
    Click(&page, "btnUpdateWare");
    EXPECT_EQ(Ctl().Calls(), std::vector<std::string>{"UpdateWare"});
    // The expected price is the rounded one in the first row, because the page sends what the
    // field shows and keeps no copy of the value it read.
    EXPECT_EQ(Ctl().Value("Price").ToCurrency(), row.point ? Currency::FromRaw(123500) : row.price);
    EXPECT_EQ(Ctl().Value("Department").ToInteger(), 3);
    EXPECT_EQ(Ctl().Value("Tax3").ToInteger(), 4);
    EXPECT_EQ(Ctl().Value("StringForPrinting").ToString(), u"Хлеб");
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Three refusals in turn: a read that returns 4, a tax index the list doesn't have, and a price
// that doesn't parse. The ware prepared for the failed read differs from the fields in price,
// department and all four taxes, so copying any of it would be noticed.
TEST_F(WaresPage, AFailedReadKeepsTheFieldsAndATaxOutsideTheListBlocksTheUpdate) {
  page.edtPrice->setText("5");
  page.edtDepartment->setValue(2);
  Ctl().ScriptResults("ReadWare", {4});
  AnswerWare(9, Currency::FromUnits(1), {1, 1, 1, 1}, u"x");
  Click(&page, "btnReadWare");
  EXPECT_EQ(page.edtPrice->text(), "5");
  EXPECT_EQ(page.edtDepartment->value(), 2);
  EXPECT_EQ(TaxIndexes(), (std::array<int, 4>{0, 0, 0, 0}));

  // The script held a single code, so this read succeeds. Tax 5 matches no entry of the box and
  // leaves it at -1, whereas 4 was still accepted in the test above.
  AnswerWare(1, Currency::FromUnits(1), {5, 0, 0, 0}, u"x");
  Click(&page, "btnReadWare");
  EXPECT_EQ(page.cbTax[0]->currentIndex(), -1);
  Ctl().ClearJournal();
  Click(&page, "btnUpdateWare");
  // The fields are checked before the driver is called, so a bad one leaves the journal empty and
  // no half-filled ware is sent.
  EXPECT_TRUE(Ctl().Calls().empty());
  EXPECT_EQ(errors, QStringList{"Некорректное значение в поле \"Налог 1\""});

  // A price that is no number stops the update too.
  page.cbTax[0]->setCurrentIndex(0);
  page.edtPrice->setText("12abc");
  errors.clear();
  Click(&page, "btnUpdateWare");
  EXPECT_TRUE(Ctl().Calls().empty());
  EXPECT_EQ(errors.size(), 1);
  // The handler is left through an error here, and the button still has to come back on for the
  // user to correct the price.
  EXPECT_TRUE(page.btnUpdateWare->isEnabled());
}

// The box holds 5 and the driver answers 6. The heading must print 6, which proves that it is
// built from the property after the call and not from the box.
TEST_F(WaresPage, TheRegisterLinesShowTheCodeReadBackAndEightAmounts) {
  page.edtWareCode->setValue(5);
  Ctl().OnCall("GetWareBaseCashRegs", [](RecordingControl& c, int) {
    c.SetInt("WareCode", 6);
    const char* names[] = {"RegSaleRec",     "RegBuyRec",     "RegSaleReturnRec",     "RegBuyReturnRec",
                           "RegSaleSession", "RegBuySession", "RegSaleReturnSession", "RegBuyReturnSession"};
    // Each register gets its own amount, so two swapped lines would be noticed: i = 0 gives raw
    // 5000, or 0,50, and i = 7 gives raw 75000, or 7,50.
    for (int i = 0; i < 8; ++i) c.SetValue(names[i], OleVariant::FromCurrency(Currency::FromRaw(10000 * i + 5000)));
  });
  Click(&page, "btnGetWareBaseCashRegs");
  const QStringList expected = {
      "Запрос денежных регистров по коду товара: 6",
      "",
      "Регистр продаж по данному товару в чеке: 0,50",
      "Регистр покупок по данному товару в чеке: 1,50",
      "Регистр возврата продаж по данному товару в чеке: 2,50",
      "Регистр возврата покупок по данному товару в чеке: 3,50",
      "Регистр продаж по данному товару за смену: 4,50",
      "Регистр покупок по данному товару за смену: 5,50",
      "Регистр возврата продаж по данному товару за смену: 6,50",
      "Регистр возврата покупок по данному товару за смену: 7,50",
  };
  EXPECT_EQ(page.memOut->toPlainText().split('\n'), expected);
  EXPECT_EQ(Ctl().Value("WareCode").ToInteger(), 6);

  Ctl().ScriptResults("GetWareBaseCashRegs", {1});
  Click(&page, "btnGetWareBaseCashRegs");
  // The report of the successful call is still in the memo at this point; a failing one has to
  // remove it so that old amounts aren't taken for new ones.
  EXPECT_EQ(page.memOut->toPlainText(), "");

  Ctl().ClearJournal();
  Click(&page, "btnDeleteWare");
  EXPECT_EQ(Ctl().Calls(), std::vector<std::string>{"RemoveWare"});
  // The handler above left 6 in the property while the box kept 5, so 5 shows that the page writes
  // the code again before RemoveWare.
  EXPECT_EQ(Ctl().Value("WareCode").ToInteger(), 5);
}

TEST_F(ProbantTest, TheDrawerAndTheErrorTextPagesMakeTheirOneCall) {
  TfmCashDrawer drawer;
  drawer.seDrawer->setValue(1);
  Click(&drawer, "btnOpenDrawer");
  EXPECT_EQ(Ctl().Calls(), std::vector<std::string>{"OpenDrawer"});
  EXPECT_EQ(Ctl().Value("DrawerNumber").ToInteger(), 1);

  TfmCashCore core;
  core.edtErrorCode->setValue(115);
  Ctl().ScriptOutput("ReadErrorDescription", "ErrorDescription", OleVariant::FromString(u"Команда не поддерживается"));
  // On this page the button named btnOpenDrawer asks for the error description; the drawer isn't
  // involved.
  Click(&core, "btnOpenDrawer");
  EXPECT_EQ(Ctl().Value("ErrorCode").ToInteger(), 115);
  EXPECT_EQ(core.edtErrorDescription->text(), "Команда не поддерживается");
  Ctl().ScriptResults("ReadErrorDescription", {-4});
  // A different text is made ready along with the failing code, so the unchanged field shows that
  // the result is looked at before the output is copied.
  Ctl().ScriptOutput("ReadErrorDescription", "ErrorDescription", OleVariant::FromString(u"другое"));
  Click(&core, "btnOpenDrawer");
  EXPECT_EQ(core.edtErrorDescription->text(), "Команда не поддерживается");
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ProbantTest, ThePresenterSendsTheOutputTypesAndShowsBothSensors) {
  TfmPresenter page;
  const std::pair<const char*, int> outputs[] = {
      {"btnOutputReceipt0", 0}, {"btnOutputReceipt1", 1}, {"btnOutputReceipt2", 2}};
  for (const auto& [button, type] : outputs) {
    // The journal is emptied on each pass, so the comparison sees the calls of one button only.
    Ctl().ClearJournal();
    Click(&page, button);
    EXPECT_EQ(Ctl().Calls(), std::vector<std::string>{"OutputReceipt"});
    EXPECT_EQ(Ctl().Value("ReceiptOutputType").ToInteger(), type);
  }
  Ctl().ClearJournal();
  Click(&page, "btnOpenScreen");
  Click(&page, "btnCloseScreen");
  EXPECT_EQ(Ctl().Calls(), (std::vector<std::string>{"OpenScreen", "CloseScreen"}));

  // The two sensors get opposite values; with equal ones, a page that mixed them up would still
  // pass.
  Ctl().SetBool("PresenterIn", true);
  Ctl().SetBool("PresenterOut", false);
  Click(&page, "btnGetECRStatus");
  EXPECT_EQ(page.Memo->toPlainText(), "Бумага на входе в накопитель [да]\nБумага на выходе из накопителя [нет]");
  Ctl().ScriptResults("GetECRStatus", {2});
  Click(&page, "btnGetECRStatus");
  EXPECT_EQ(page.Memo->toPlainText(), "");
}

}  // namespace
}  // namespace velmor::test
