/*
 * Drives one registered cash register of the emulator through sales, returns, corrections,
 * payments and shift closing, and checks the amounts, counters, documents and printed tape they
 * leave behind. A test fills in properties of the driver object, calls an operation that answers 0
 * or an error code, and reads the results from properties of that same object. Inputs and results
 * share properties such as Summ1 and DocumentNumber, so the order of setting, calling and reading
 * matters. The fixture registers the device before each test, which makes the registration report
 * document 1. Money is compared in whole kopecks, with Rub and Kop converting on the way in and
 * out.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <future>
#include <functional>

#include "FiscalFixture.h"

namespace emutest {
namespace {

class ReceiptTest : public FiscalTest {
 protected:
  void SetUp() override {
    FiscalTest::SetUp();
    d = Com1();
    Register(*d);
  }
  // Only fills in the properties of a receipt line; nothing is sold until the caller runs Sale,
  // Storno, Buy or ReturnSale. Tax1 is not touched, so a value set by an earlier step stays in
  // force.
  void Line(int64_t priceKop, double quantity, const std::u16string& name = u"Булка") {
    d->set_Price(Rub(priceKop));
    d->set_Quantity(quantity);
    d->set_Department(1);
    d->set_StringForPrinting(name);
  }
  // CheckSubTotal answers through Summ1, so a sum placed there earlier is lost. Call this before
  // Pay or set_Summ1, not between them and the operation that needs the sum.
  int64_t SubTotal() {
    EXPECT_EQ(d->CheckSubTotal(), 0);
    return Kop(d->Summ1());
  }
  // Sets the payments for the next close and clears Summ3, Summ4 and the percentage discount, so
  // that leftovers of an earlier attempt do not count. A test that wants a discount must set it
  // after this call. Summ5 to Summ16 keep their values.
  void Pay(int64_t cash, int64_t second = 0) {
    d->set_Summ1(Rub(cash));
    d->set_Summ2(Rub(second));
    d->set_Summ3(Rub(0));
    d->set_Summ4(Rub(0));
    d->set_DiscountOnCheck(0);
  }
  // Reads a money register by its number. A failed read is reported but does not stop the test, so
  // the comparison that follows may fail as well.
  int64_t CashReg(int n) {
    d->set_RegisterNumber(n);
    EXPECT_EQ(d->GetCashReg(), 0);
    return Kop(d->ContentsOfCashRegister());
  }
  std::unique_ptr<velmor::TVelmor> d;
};

TEST_F(ReceiptTest, SaleWithChangeIsNumberedSignedPrintedAndCounted) {
  ASSERT_EQ(d->OpenSession(), 0);
  d->set_CheckType(0);
  ASSERT_EQ(d->OpenCheck(), 0);
  ASSERT_EQ(d->GetECRStatus(), 0);
  // Mode 8 means an open receipt, mode 2 an open shift without one, and mode 4 a closed shift; the
  // tests below rely on these three values.
  EXPECT_EQ(d->ECRMode(), 8);
  EXPECT_EQ(d->ECRModeStatus(), 0);
  Line(10000, 2);
  ASSERT_EQ(d->Sale(), 0);
  EXPECT_EQ(SubTotal(), 20000);
  Pay(50000);
  // Must come after the sale, because Line uses the same property for the name of the goods. Here
  // it becomes the closing text of the receipt.
  d->set_StringForPrinting(u"Спасибо за покупку");
  ASSERT_EQ(d->CloseCheck(), 0) << Narrow(d->ResultCodeDescription());
  EXPECT_EQ(Kop(d->Change()), 30000);
  const int doc = d->DocumentNumber();
  EXPECT_EQ(doc, 3) << "registration and shift opening came first";
  const uint32_t sign = static_cast<uint32_t>(d->FiscalSign());

  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(d->ECRMode(), 2);
  ASSERT_EQ(d->FNGetCurrentSessionParams(), 0);
  EXPECT_EQ(d->SessionNumber(), 1);
  EXPECT_EQ(d->ReceiptNumber(), 1);
  EXPECT_EQ(CashReg(241), 20000) << "cash in the drawer: paid minus change";
  EXPECT_EQ(CashReg(121), 20000);
  d->set_RegisterNumber(144);
  ASSERT_EQ(d->GetOperationReg(), 0);
  EXPECT_EQ(d->ContentsOfOperationRegister(), 1);

  d->set_DocumentNumber(doc);
  ASSERT_EQ(d->FNFindDocument(), 0);
  EXPECT_EQ(d->DocumentType(), 3);
  EXPECT_EQ(d->OperationType(), 1);
  // The archived document gives the total of the receipt, 2 x 100.00 = 200.00, and not the 500.00
  // handed over.
  EXPECT_EQ(Kop(d->Summ1()), 20000);
  EXPECT_EQ(static_cast<uint32_t>(d->FiscalSign()), sign);
  ASSERT_EQ(d->FNReadFiscalBarcode(), 0);
  EXPECT_NE(Narrow(d->BarCode()).find("&s=200.00&"), std::string::npos);
  EXPECT_NE(Narrow(d->BarCode()).find("&fp=" + std::to_string(sign)), std::string::npos);

  const std::string tape = TapeText();
  for (const std::string& part : {std::string("КАССОВЫЙ ЧЕК"), std::string("Булка"), std::string("2.000 X 100.00"),
                                  std::string("=200.00"), std::string("НАЛИЧНЫМИ"), std::string("=500.00"),
                                  std::string("СДАЧА"), std::string("=300.00"), std::string("Спасибо за покупку"),
                                  "ФД " + std::to_string(doc)})
    EXPECT_NE(tape.find(part), std::string::npos) << part;

  ASSERT_EQ(d->RepeatDocument(), 0);
  EXPECT_NE(TapeText().find("КОПИЯ"), std::string::npos);
}

TEST_F(ReceiptTest, ShortPaymentKeepsTheReceiptOpen) {
  Line(10000, 2);
  ASSERT_EQ(d->Sale(), 0) << "a sale opens the shift and the receipt";
  Pay(15000);
  EXPECT_EQ(d->CloseCheck(), 0x45);
  EXPECT_EQ(Kop(d->Change()), 0);
  EXPECT_NE(Narrow(d->ResultCodeDescription()).find("200.00"), std::string::npos);
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(d->ECRMode(), 8);
  // The refused close posted nothing: the 150.00 offered against 200.00 is not in the drawer.
  EXPECT_EQ(CashReg(241), 0);
  Pay(5000, 15000);  // cash and card together
  ASSERT_EQ(d->CloseCheck(), 0);
  EXPECT_EQ(Kop(d->Change()), 0);
  // Only the cash part reaches the drawer: 50.00 in cash and 150.00 by card cover the 200.00
  // exactly.
  EXPECT_EQ(CashReg(241), 5000);
}

TEST_F(ReceiptTest, LineAmountsAreRoundedAndAdjustmentsAddUp) {
  struct Step {
    const char* what;
    std::function<int(velmor::TVelmor&)> call;
    // Running total in kopecks after this step, not the amount of the step itself, so moving or
    // removing a row changes the expected values of the rows after it.
    int64_t subtotal;
  };
  // Builds a step that fills in a line and then calls the given driver method. Line writes to the
  // fixture's driver, so the step works only when it is called with that same object.
  auto line = [this](int64_t price, double qty, auto op) {
    return [this, price, qty, op](velmor::TVelmor& t) {
      Line(price, qty);
      return (t.*op)();
    };
  };
  auto adjust = [](int64_t kop, auto op) {
    return [kop, op](velmor::TVelmor& t) {
      t.set_Summ1(Rub(kop));
      return (t.*op)();
    };
  };
  // The total runs 33.30, then 33.31 as 0.005 rounds up to 0.01, then 93.28 with 59.97 added and
  // 33.31 again after the storno. Discount and charge give 33.31 - 3.31 = 30.00 and 35.00; undoing
  // them gives 38.31 and 33.31.
  const Step steps[] = {
      {"100.00 x 0.333", line(10000, 0.333, &velmor::TVelmor::Sale), 3330},
      {"0.01 x 0.5 rounds half up", line(1, 0.5, &velmor::TVelmor::Sale), 3331},
      {"19.99 x 3", line(1999, 3, &velmor::TVelmor::Sale), 9328},
      {"storno of 19.99 x 3", line(1999, 3, &velmor::TVelmor::Storno), 3331},
      {"discount 3.31", adjust(331, &velmor::TVelmor::Discount), 3000},
      {"charge 5.00", adjust(500, &velmor::TVelmor::Charge), 3500},
      {"storno of the discount", adjust(331, &velmor::TVelmor::StornoDiscount), 3831},
      {"storno of the charge", adjust(500, &velmor::TVelmor::StornoCharge), 3331},
  };
  for (const Step& s : steps) {
    // Stops at the first refused step, since the later subtotals build on it.
    ASSERT_EQ(s.call(*d), 0) << s.what << ": " << Narrow(d->ResultCodeDescription());
    EXPECT_EQ(SubTotal(), s.subtotal) << s.what;
  }
  // 10% off the receipt: 33.31 - 3.33 = 29.98.
  Pay(3000);
  d->set_DiscountOnCheck(10);
  ASSERT_EQ(d->CloseCheck(), 0);
  EXPECT_EQ(Kop(d->Change()), 2);
  // Hands the number reported by the close back as the number to look up.
  d->set_DocumentNumber(d->DocumentNumber());
  ASSERT_EQ(d->FNFindDocument(), 0);
  EXPECT_EQ(Kop(d->Summ1()), 2998);
}

TEST_F(ReceiptTest, RefusalsLeaveTheReceiptAsItWas) {
  struct Case {
    const char* name;
    std::function<int(velmor::TVelmor&)> call;
    int code;
  };
  // Builds a case that starts from a valid line of 1 x 100.00 and then spoils one property. The
  // spoiling has to follow Line, which would otherwise overwrite the bad price, quantity or
  // department.
  auto with = [this](std::function<void()> set, int (velmor::TVelmor::*op)()) {
    return [this, set, op](velmor::TVelmor& t) {
      Line(10000, 1);
      set();
      return (t.*op)();
    };
  };
  // Every case runs against the same open receipt of 3 x 100.00 = 300.00. The limits are passed
  // narrowly where possible: a storno of 4 x 100.00 takes off more than was sold, and 300.01 is
  // one kopeck too much for a discount or a card payment.
  const Case cases[] = {
      {"storno above the receipt", with([this] { d->set_Quantity(4); }, &velmor::TVelmor::Storno), 0x5E},
      {"buy in a sale receipt", with([] {}, &velmor::TVelmor::Buy), 0x5E},
      {"zero quantity", with([this] { d->set_Quantity(0); }, &velmor::TVelmor::Sale), 0x33},
      {"negative price", with([this] { d->set_Price(Rub(-1)); }, &velmor::TVelmor::Sale), 0x33},
      {"tax group 7", with([this] { d->set_Tax1(7); }, &velmor::TVelmor::Sale), 0x33},
      {"department 17", with([this] { d->set_Department(17); }, &velmor::TVelmor::Sale), 0x33},
      {"discount above the receipt",
       [](velmor::TVelmor& t) {
         t.set_Summ1(Rub(30001));
         return t.Discount();
       },
       0x5E},
      {"card above the receipt",
       [this](velmor::TVelmor& t) {
         Pay(0, 30001);
         return t.CloseCheck();
       },
       0x47},
      {"discount of 100%",
       [this](velmor::TVelmor& t) {
         Pay(30000);
         t.set_DiscountOnCheck(100);
         return t.CloseCheck();
       },
       0x33},
      {"cash income in a receipt",
       [](velmor::TVelmor& t) {
         t.set_Summ1(Rub(100));
         return t.CashIncome();
       },
       0x4A},
      {"second receipt",
       [](velmor::TVelmor& t) {
         t.set_CheckType(0);
         return t.OpenCheck();
       },
       0x4A},
  };
  Line(10000, 3);
  ASSERT_EQ(d->Sale(), 0);
  for (const Case& c : cases) {
    // Undoes what the last case may have left behind. Line does not reset the tax group, so a 7
    // left there would make the following lines fail for the wrong reason.
    d->set_Tax1(0);
    d->set_Department(1);
    EXPECT_EQ(c.call(*d), c.code) << c.name;
    EXPECT_EQ(SubTotal(), 30000) << c.name;
  }
  ASSERT_EQ(d->CancelCheck(), 0);
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(d->ECRMode(), 2);
  EXPECT_NE(TapeText().find("ЧЕК АННУЛИРОВАН"), std::string::npos);
  // With the receipt gone, the subtotal, a second cancel, a storno and a close all answer 0x73.
  EXPECT_EQ(d->CheckSubTotal(), 0x73);
  EXPECT_EQ(d->CancelCheck(), 0x73);
  EXPECT_EQ(d->Storno(), 0x73);
  Pay(100);
  EXPECT_EQ(d->CloseCheck(), 0x73);
}

TEST_F(ReceiptTest, MoneyGoesOutOnlyWhenTheDrawerHoldsIt) {
  d->set_Summ1(Rub(5000));
  EXPECT_EQ(d->CashOutcome(), 0x46);
  // Uses the 50.00 that was just refused as a payout from an empty drawer; Summ1 still holds it.
  ASSERT_EQ(d->CashIncome(), 0);
  EXPECT_EQ(CashReg(242), 5000);
  d->set_CheckType(2);  // return of a sale
  ASSERT_EQ(d->OpenCheck(), 0);
  Line(6000, 1);
  ASSERT_EQ(d->ReturnSale(), 0);
  Pay(6000);
  // The drawer holds 50.00, so a refund of 60.00 in cash is refused. Split into 10.00 cash and
  // 50.00 by card it passes and leaves 50.00 - 10.00 = 40.00, while register 123 counts the whole
  // 60.00.
  EXPECT_EQ(d->CloseCheck(), 0x46);
  Pay(1000, 5000);
  ASSERT_EQ(d->CloseCheck(), 0);
  EXPECT_EQ(CashReg(241), 4000);
  EXPECT_EQ(CashReg(123), 6000);
  d->set_DocumentNumber(d->DocumentNumber());
  ASSERT_EQ(d->FNFindDocument(), 0);
  EXPECT_EQ(d->OperationType(), 2);
  d->set_Summ1(Rub(4000));
  ASSERT_EQ(d->CashOutcome(), 0);
  EXPECT_EQ(CashReg(241), 0);
}

TEST_F(ReceiptTest, ClosingTheShiftPrintsItsTotalsAndNumbersTheNext) {
  ASSERT_EQ(d->OpenSession(), 0);
  EXPECT_EQ(d->OpenSession(), 0x3C);
  Line(12345, 1);
  ASSERT_EQ(d->Sale(), 0);
  EXPECT_EQ(d->PrintReportWithCleaning(), 0x4A) << "not with a receipt open";
  Pay(12345);
  ASSERT_EQ(d->CloseCheck(), 0);
  ASSERT_EQ(d->PrintReportWithoutCleaning(), 0);
  ASSERT_EQ(d->PrintReportWithCleaning(), 0);
  const int closing = d->DocumentNumber();
  EXPECT_NE(TapeText().find("ОТЧЕТ О ЗАКРЫТИИ СМЕНЫ"), std::string::npos);
  EXPECT_NE(TapeText().find("123.45"), std::string::npos);
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(d->ECRMode(), 4);
  EXPECT_EQ(d->SessionNumber(), 1);
  EXPECT_EQ(d->PrintReportWithCleaning(), 0x3D);
  d->set_DocumentNumber(closing);
  ASSERT_EQ(d->FNFindDocument(), 0);
  EXPECT_EQ(d->DocumentType(), 5);
  EXPECT_EQ(d->SessionNumber(), 1);

  ASSERT_EQ(d->FNBeginOpenSession(), 0);
  ASSERT_EQ(d->OpenSession(), 0);
  ASSERT_EQ(d->FNGetCurrentSessionParams(), 0);
  EXPECT_EQ(d->SessionNumber(), 2);
  EXPECT_EQ(d->FNSessionState(), 1);
  EXPECT_EQ(d->ReceiptNumber(), 0);
  EXPECT_EQ(CashReg(121), 0) << "the new shift starts from zero";
  EXPECT_EQ(CashReg(245), 12345) << "the grand total stays";
  ASSERT_EQ(d->FNGetInfoExchangeStatus(), 0);
  // The five are the registration, the first opening, the receipt, the closing and the second
  // opening. The report without cleaning and the begin call add no document.
  EXPECT_EQ(d->MessageCount(), 5);
}

TEST_F(ReceiptTest, AShiftOver24HoursTakesNoMoreReceipts) {
  ASSERT_EQ(d->OpenSession(), 0);
  // The driver is let go before its state file is edited; the one made afterwards reads the
  // changed opening time. Moving it back by 25 hours puts the shift one hour past the limit.
  d.reset();
  EditState([](nlohmann::json& j) {
    auto& dev = Device(j, "com1");
    dev["sessionOpenedAt"] = dev["sessionOpenedAt"].get<int64_t>() - 25 * 3600;
  });
  d = Com1();
  Line(100, 1);
  EXPECT_EQ(d->Sale(), 0x4E);
  d->set_Summ1(Rub(100));
  EXPECT_EQ(d->CashIncome(), 0x4E);
  EXPECT_EQ(d->PrintReportWithCleaning(), 0);
  // Price and quantity are still those of the refused sale. With the old shift closed, the same
  // call now opens a new shift and a receipt by itself.
  EXPECT_EQ(d->Sale(), 0);
}

TEST_F(ReceiptTest, AdministratorCancelsAnyReceipt) {
  Line(100, 1);
  ASSERT_EQ(d->Sale(), 0);
  d->set_Password(1);
  EXPECT_EQ(d->SysAdminCancelCheck(), 79);
  d->set_Password(30);
  ASSERT_EQ(d->SysAdminCancelCheck(), 0);
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(d->ECRMode(), 2);
  EXPECT_EQ(d->SysAdminCancelCheck(), 0) << "nothing to cancel is no error";
}

TEST_F(ReceiptTest, ExcisableOperationsAndTheAbsoluteDiscountClose) {
  d->set_OperationType(0);
  d->set_Price(Rub(50000));
  d->set_ExciseCode(1);
  d->set_Department(2);
  d->set_BarCode(u"4600000000000");
  ASSERT_EQ(d->ExcisableOperation(), 0);
  // The storno takes 100.00 off the 500.00 sold before; the other properties are reused as they
  // stand. Type 5 below is refused and leaves the 400.00 to be paid.
  d->set_OperationType(16);  // storno of a sale
  d->set_Price(Rub(10000));
  ASSERT_EQ(d->ExcisableOperation(), 0);
  EXPECT_EQ(SubTotal(), 40000);
  d->set_OperationType(5);
  EXPECT_EQ(d->ExcisableOperation(), 0x33);
  Pay(40000);
  d->set_DiscountValue(Rub(1000));
  d->set_ChargeValue(Rub(250));
  ASSERT_EQ(d->CloseCheckBel(), 0);
  // The amounts are absolute here: 400.00 - 10.00 + 2.50 = 392.50 is due, so 400.00 in cash leaves
  // 7.50.
  EXPECT_EQ(Kop(d->Change()), 750);
  Line(100, 1);
  ASSERT_EQ(d->Sale(), 0);
  Pay(100);
  ASSERT_EQ(d->CloseCheckWithKPK(), 0);
  EXPECT_FALSE(d->KPKStr().empty());
}

TEST_F(ReceiptTest, ExtendedCloseTakesSixteenPayments) {
  Line(100000, 1);
  ASSERT_EQ(d->Sale(), 0);
  Pay(20000);
  d->set_Summ5(Rub(50000));
  d->set_Summ16(Rub(70000));
  // The total is 1000.00, and 500.00 + 700.00 without cash exceeds it. With 400.00 in the last
  // payment, 900.00 is non-cash and 100.00 remains for cash, so the 200.00 given returns 100.00.
  EXPECT_EQ(d->CloseCheckEx(), 0x47) << "non-cash payments above the total";
  d->set_Summ16(Rub(40000));
  ASSERT_EQ(d->CloseCheckEx(), 0);
  EXPECT_EQ(Kop(d->Change()), 10000);
  EXPECT_EQ(CashReg(241), 10000);
}

TEST_F(ReceiptTest, WaitingForTheReceiptToCloseIsBoundedAndLeavesTheRegisterToOthers) {
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::duration t) { return std::chrono::duration_cast<std::chrono::milliseconds>(t).count(); };
  d->set_ConnectionTimeout(2000);
  auto start = Clock::now();
  EXPECT_EQ(d->WaitForCheckClose(), 0) << "no receipt is open";
  EXPECT_LT(ms(Clock::now() - start), 1000);

  ASSERT_EQ(d->OpenSession(), 0);
  d->set_CheckType(0);
  ASSERT_EQ(d->OpenCheck(), 0);
  d->set_ConnectionTimeout(400);
  start = Clock::now();
  // Another control works with the register while the wait goes on.
  auto other = std::async(std::launch::async, [] {
    // Lets the wait on the main thread begin first. The thread makes its own driver and does not
    // touch the fixture's, and it times the status call alone, without the set-up.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto c = Com1();
    const auto t = Clock::now();
    const int code = c->GetShortECRStatus();
    return std::make_pair(code, Clock::now() - t);
  });
  const int code = d->WaitForCheckClose();
  const auto waited = Clock::now() - start;
  EXPECT_EQ(code, -18) << Narrow(d->ResultCodeDescription());
  EXPECT_GE(ms(waited), 400);
  // The lower bound proves that the full time-out was used; the extra 1500 ms allows for a slow
  // machine.
  EXPECT_LT(ms(waited), 400 + 1500);
  const auto [otherCode, otherTime] = other.get();
  EXPECT_EQ(otherCode, 0);
  // A wait that kept the register to itself would hold this call back for up to about 400 - 100 =
  // 300 ms.
  EXPECT_LT(ms(otherTime), 300) << "the wait does not hold the register";

  d->set_ConnectionTimeout(0);
  start = Clock::now();
  EXPECT_EQ(d->WaitForCheckClose(), -18) << "no time-out: one look";
  EXPECT_LT(ms(Clock::now() - start), 300);
}

}  // namespace
}  // namespace emutest
