// The ware and presenter pages against the emulated register: a ware of the
// base sold twice by its code on the classic receipt page, its registers
// read on the ware page during the receipt and after it; a presenter that
// the model-parameter switch gives the register, driven from its page.
#include "E2EFixture.h"
#include "driver/untDriver.h"
#include "testprogram/PageSupport.h"
#include "testprogram/fmuMain.h"
#include "testprogram/receipts/fmuPresenter.h"
#include "testprogram/receipts/fmuReceipt.h"
#include "testprogram/receipts/fmuWares.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace velmor::e2e {
namespace {

// The tests set their emulator variable before they construct TfmMain and reach the pages with
// findChild, so the page pointers live no longer than the local window.
class WarePresenterPages : public EndToEnd {
 protected:
  // The variables belong to the process, so one left behind would reach the next test run in it.
  // Both names are removed whichever test ran; unsetting a name that was not set does no harm.
  void TearDown() override {
    FreeDriver();
    for (const char* v : {"VELMOR_EMU_REGISTERED_FN", "VELMOR_EMU_MODEL_PARAMS"}) unsetenv(v);
    EndToEnd::TearDown();
  }
  // The ware page's register lines for the ware, with the amounts as the page shows them.
  static QStringList Registers(TfmWares& wares) {
    // The memo is read straight after the click, so the query has to be finished when Click
    // returns. An empty memo would split into one empty string, not into an empty list.
    Click(&wares, "btnGetWareBaseCashRegs");
    return wares.memOut->toPlainText().split('\n');
  }
  static QString Line(const char16_t* text, double value) {
    return QString::fromStdU16String(text) + ": " + FixedText(value, 2);
  }
};

TEST_F(WarePresenterPages, AWareSoldTwiceByCodeShowsInTheReceiptAndShiftRegisters) {
  setenv("VELMOR_EMU_REGISTERED_FN", "com1", 1);  // the storage needs no registration first
  TfmMain w;
  auto* wares = w.findChild<TfmWares*>();
  auto* receipt = w.findChild<TfmReceipt*>();
  ASSERT_NE(wares, nullptr);
  ASSERT_NE(receipt, nullptr);
  wares->edtWareCode->setValue(5);
  wares->edtPrice->setText("12");
  wares->edtDepartment->setValue(1);
  wares->edtStringForPrinting->setText("Сыр");
  // The first tax list takes index 1 and the other three are put to 0, so the ware does not depend
  // on what the page had selected before.
  for (int i = 0; i < 4; ++i) wares->cbTax[i]->setCurrentIndex(i == 0 ? 1 : 0);
  Click(wares, "btnUpdateWare");
  ASSERT_EQ(Driver()->ResultCode(), 0) << ToUtf8(Driver()->ResultCodeDescription());

  // The receipt type is looked up by its item data 0, not by its position in the list.
  receipt->cbCheckType->setCurrentIndex(receipt->cbCheckType->findData(0));
  Click(receipt, "btnOpenCheck");
  ASSERT_EQ(Driver()->ResultCode(), 0) << ToUtf8(Driver()->ResultCodeDescription());
  // The price 1 and the name typed below differ from the stored ware on purpose: with the code in
  // use the stored price 12 has to win. At the typed price the sum would be 3 instead of 36.
  receipt->cbUseWareCode->setChecked(true);
  receipt->edtWareCode->setValue(5);
  receipt->edtPrice->setText("1");
  receipt->edtName->setText("Другое");
  // Quantities 1 and 2 at the stored price 12 give 12 + 24 = 36, the sum expected in both
  // registers.
  for (const char* quantity : {"1", "2"}) {
    receipt->edtQuantity->setText(quantity);
    Click(receipt, "btnSale");
    ASSERT_EQ(Driver()->ResultCode(), 0) << ToUtf8(Driver()->ResultCodeDescription());
  }
  QStringList lines = Registers(*wares);
  // The count is asserted, not just expected, because the lines are then read by index up to 6.
  ASSERT_EQ(lines.size(), 10) << lines.join('|').toStdString();
  EXPECT_EQ(lines[0], "Запрос денежных регистров по коду товара: 5");
  EXPECT_EQ(lines[2], Line(u"Регистр продаж по данному товару в чеке", 36));
  EXPECT_EQ(lines[6], Line(u"Регистр продаж по данному товару за смену", 36)) << "both sales";

  // The payment equals the total of 36 exactly.
  receipt->edtSumm[0]->setText("36");
  Click(receipt, "btnCloseCheck");
  ASSERT_EQ(Driver()->ResultCode(), 0) << ToUtf8(Driver()->ResultCodeDescription());
  lines = Registers(*wares);
  ASSERT_EQ(lines.size(), 10);
  EXPECT_EQ(lines[2], Line(u"Регистр продаж по данному товару в чеке", 0)) << "cleared with the receipt's close";
  EXPECT_EQ(lines[6], Line(u"Регистр продаж по данному товару за смену", 36)) << "the shift keeps the sum";
  const std::string tape = Tape();
  EXPECT_NE(tape.find("Сыр"), std::string::npos) << "the ware's name is printed";
  EXPECT_EQ(tape.find("Другое"), std::string::npos);
  EXPECT_EQ(errors, QStringList());
}

TEST_F(WarePresenterPages, APresenterFromTheSwitchTakesACutReceiptAndGivesItOut) {
  setenv("VELMOR_EMU_MODEL_PARAMS", R"({"com1": {"15": true, "16": true, "17": true, "18": true}})", 1);
  TfmMain w;
  auto* presenter = w.findChild<TfmPresenter*>();
  ASSERT_NE(presenter, nullptr);
  // Each call queries the register again before it reads the memo, so an expectation never
  // compares text left from an earlier step.
  auto state = [&] {
    Click(presenter, "btnGetECRStatus");
    return presenter->Memo->toPlainText();
  };
  EXPECT_EQ(state(), "Бумага на входе в накопитель [нет]\nБумага на выходе из накопителя [нет]");
  // The cut goes through the driver and not through the page, so the page learns of the paper from
  // its next status query.
  ASSERT_EQ(Driver()->CutCheck(), 0);
  EXPECT_EQ(state(), "Бумага на входе в накопитель [да]\nБумага на выходе из накопителя [нет]");
  Click(presenter, "btnOutputReceipt1");
  EXPECT_EQ(state(), "Бумага на входе в накопитель [да]\nБумага на выходе из накопителя [нет]") << "held";
  // Button 1 left the paper at the input; button 2 moves it to the output, and button 0 then
  // clears both lines. Each step starts from the state the previous one left.
  Click(presenter, "btnOutputReceipt2");
  EXPECT_EQ(state(), "Бумага на входе в накопитель [нет]\nБумага на выходе из накопителя [да]");
  Click(presenter, "btnOutputReceipt0");
  EXPECT_EQ(state(), "Бумага на входе в накопитель [нет]\nБумага на выходе из накопителя [нет]");
  for (const char* button : {"btnOpenScreen", "btnCloseScreen"}) {
    Click(presenter, button);
    EXPECT_EQ(Driver()->ResultCode(), 0) << button;
  }
  EXPECT_EQ(errors, QStringList());
}

}  // namespace
}  // namespace velmor::e2e
