// The printer emulation's status, long and short, against the register's
// state: counters, the open shift's start, the status bytes and the flags.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ctime>

#include "FiscalFixture.h"

namespace emutest {
namespace {

// The control is a member and not a local of each test, so the helpers can use it and a test can
// release it, edit the stored state and connect again.
class IBMStatus : public FiscalTest {
 protected:
  void SetUp() override {
    FiscalTest::SetUp();
    d = Com1();
  }
  // Byte n of the status sits at index n - 1. This only collects the control's properties, so a
  // status call has to come first for them to be current.
  std::array<int, 8> Bytes() const {
    return {d->IBMStatusByte1(), d->IBMStatusByte2(), d->IBMStatusByte3(), d->IBMStatusByte4(),
            d->IBMStatusByte5(), d->IBMStatusByte6(), d->IBMStatusByte7(), d->IBMStatusByte8()};
  }
  // A receipt of one line (CheckType 0 sale, 2 return of a sale), paid in
  // cash when `close` is set.
  void Receipt(int checkType, int64_t kop, bool close = true) {
    d->set_CheckType(checkType);
    ASSERT_EQ(d->OpenCheck(), 0);
    d->set_Price(Rub(kop));
    d->set_Quantity(1);
    d->set_Department(1);
    d->set_StringForPrinting(u"Булка");
    ASSERT_EQ(checkType == 0 ? d->Sale() : d->ReturnSale(), 0);
    // Leaving here keeps the receipt open with its one line, which the test of the open-receipt
    // counter needs.
    if (!close) return;
    // The cash equals the price of the single item, so the payment covers the receipt exactly.
    d->set_Summ1(Rub(kop));
    d->set_Summ2(Rub(0));
    d->set_Summ3(Rub(0));
    d->set_Summ4(Rub(0));
    d->set_DiscountOnCheck(0);
    ASSERT_EQ(d->CloseCheck(), 0) << Narrow(d->ResultCodeDescription());
  }
  std::unique_ptr<velmor::TVelmor> d;
};

// Command complete (1.0, 3.7), buffer empty (2.6) and the reserved bits that
// are always set (2.3, 5.5, 7.5).
constexpr std::array<int, 8> kIdle = {0x01, 0x48, 0x80, 0x00, 0x20, 0x00, 0x20, 0x00};

TEST_F(IBMStatus, AFreshRegisterIsSerialisedAndActivatedWithNoShift) {
  ASSERT_EQ(d->GetIBMStatus(), 0) << Narrow(d->ResultCodeDescription());
  // In the long status 1 stands for serialised, 2 for fiscalised, 4 for activated, 8 for an open
  // shift and 16 for a shift over 24 hours. The short status fills the same property with flags of
  // its own.
  EXPECT_EQ(d->IBMFlags(), 1 | 4);
  EXPECT_EQ(Bytes(), kIdle);
  EXPECT_EQ(d->OperatorNumber(), 30);
  EXPECT_EQ(d->SessionNumber(), 0);
  EXPECT_EQ(d->IBMLastSaleReceiptNumber(), 0);
  EXPECT_EQ(d->IBMSessionDay(), 0) << "no open shift";
  EXPECT_EQ(d->IBMSessionYear(), 0);
  ASSERT_EQ(d->GetShortIBMStatus(), 0);
  EXPECT_EQ(d->IBMFlags(), 1) << "the print buffer is empty";
  EXPECT_EQ(Bytes(), kIdle);

  d->set_Password(12345);
  EXPECT_EQ(d->GetIBMStatus(), 79) << "the operator's password is checked";
  EXPECT_EQ(d->GetShortIBMStatus(), 79);
  d->set_Password(1);
  ASSERT_EQ(d->GetShortIBMStatus(), 0);
  EXPECT_EQ(d->OperatorNumber(), 1);
}

TEST_F(IBMStatus, AfterAShiftOpeningAndReceiptsTheStatusFollowsTheRegister) {
  Register(*d);
  ASSERT_EQ(d->OpenSession(), 0);
  ASSERT_EQ(d->GetECRStatus(), 0);
  // The sum is a day number with the time as its fraction. Day 25569 is 1 January 1970, so
  // subtracting it and multiplying by 86400 gives Unix-style seconds: 25570.5 becomes 129600. The
  // clock is read before the receipts to stay close to the opening.
  const double opened = d->Date() + d->Time();
  Receipt(0, 20000);
  Receipt(2, 5000);  // a return of a sale, paid from the drawer
  ASSERT_EQ(d->FNGetStatus(), 0);
  // The number is saved as an independent reading, taken after both receipts, to compare with the
  // one in the status.
  const int lastDocument = d->DocumentNumber();

  ASSERT_EQ(d->GetIBMStatus(), 0);
  EXPECT_EQ(d->IBMFlags(), 1 | 2 | 4 | 8) << "fiscalised, shift open";
  EXPECT_EQ(d->IBMLastSaleReceiptNumber(), 1);
  EXPECT_EQ(d->IBMLastReturnSaleReceiptNumber(), 1);
  EXPECT_EQ(d->IBMLastBuyReceiptNumber(), 0);
  EXPECT_EQ(d->IBMLastReturnBuyReceiptNumber(), 0);
  EXPECT_EQ(d->IBMDocumentNumber(), lastDocument);
  // 20000 from the sale less 5000 for the return. Summ1 was last set to 5000 by the second
  // receipt, so 15000 can only come from the status answer.
  EXPECT_EQ(Kop(d->Summ1()), 15000) << "the cash in the drawer";
  EXPECT_TRUE(d->PointPosition()) << "two decimals in amounts";
  EXPECT_EQ(d->SessionNumber(), 0) << "no shift closed yet";
  // The shift's start, as the register's clock had it (local calendar).
  const std::time_t t = static_cast<std::time_t>(std::llround((opened - 25569.0) * 86400.0));
  std::tm tm{};
  // The seconds already hold local wall-clock time, so they are split as UTC; localtime_r would
  // apply the zone offset a second time.
  gmtime_r(&t, &tm);
  EXPECT_EQ(d->IBMSessionDay(), tm.tm_mday);
  EXPECT_EQ(d->IBMSessionMonth(), tm.tm_mon + 1);
  EXPECT_EQ(d->IBMSessionYear(), tm.tm_year % 100) << "one byte: the year of the century";
  EXPECT_EQ(d->IBMSessionHour() * 3600 + d->IBMSessionMin() * 60 + d->IBMSessionSec(),
            tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec)
      << "the test does not run across midnight";
  EXPECT_EQ(Bytes(), kIdle);

  // An open receipt counts its lines; an open drawer shows in byte 7.
  Receipt(0, 100, false);
  ASSERT_EQ(d->OpenDrawer(), 0);
  ASSERT_EQ(d->GetShortIBMStatus(), 0);
  EXPECT_EQ(d->IBMStatusByte6(), 1);
  // 0x20 is the bit that is set even when idle, and 0x08 is the open drawer.
  EXPECT_EQ(d->IBMStatusByte7(), 0x28);
  EXPECT_EQ(d->IBMFlags(), 1);

  // The receipt left open above is cancelled before the report that closes the shift.
  ASSERT_EQ(d->CancelCheck(), 0);
  ASSERT_EQ(d->PrintReportWithCleaning(), 0);
  ASSERT_EQ(d->GetIBMStatus(), 0);
  EXPECT_EQ(d->IBMFlags(), 1 | 2 | 4) << "the shift is closed";
  EXPECT_EQ(d->SessionNumber(), 1);
  EXPECT_EQ(d->IBMSessionDay(), 0);
  EXPECT_EQ(d->IBMStatusByte6(), 0);
}

TEST_F(IBMStatus, AShiftOver24HoursSetsItsFlag) {
  Register(*d);
  ASSERT_EQ(d->OpenSession(), 0);
  d.reset();
  EditState([](nlohmann::json& j) {
    auto& dev = Device(j, "com1");
    // 25 hours is one hour past the limit, so the shift is overdue without the test having to
    // wait.
    dev["sessionOpenedAt"] = dev["sessionOpenedAt"].get<int64_t>() - 25 * 3600;
  });
  d = Com1();
  ASSERT_EQ(d->GetIBMStatus(), 0);
  EXPECT_EQ(d->IBMFlags(), 1 | 2 | 4 | 8 | 16);
}

TEST_F(IBMStatus, AModelWithoutAStorageIsNeitherFiscalisedNorActivated) {
  d.reset();
  EditState([](nlohmann::json& j) { Device(j, "com1")["profile"] = "cashcore"; });
  d = Com1();
  ASSERT_EQ(d->GetIBMStatus(), 0);
  // Only the serialised flag is left: the activated flag that a fresh register shows depends on
  // the model having a storage.
  EXPECT_EQ(d->IBMFlags(), 1);
}

}  // namespace
}  // namespace emutest
