// The register's reports: the Z report kept in the device's buffer, the
// summary reports, and the registers that receipts and Z reports change.
#include <gtest/gtest.h>

#include "StoreFixture.h"

namespace emutest {
namespace {

// Drives one registered cash register through receipts and reports, then compares its registers,
// shift number and tape text with what the receipts should give. Receipt() makes a complete cash
// receipt, a report call follows, and OperationReg() and CashReg() read single registers back. All
// of them work through the one driver object d, whose properties keep their values between calls,
// so a helper writes its inputs just before the operation that reads them. Several tests destroy d
// and open a new one to see what outlives the object.
class ReportsTest : public FiscalTest {
 protected:
  void SetUp() override {
    FiscalTest::SetUp();
    d = Com1();
    Register(*d);
  }
  // One receipt of the type (CheckType coding) for the amount, paid in cash.
  void Receipt(int type, int64_t kopecks) {
    // OpenCheck takes the receipt's type from this property: 0 is a sale and 2 the return of a
    // sale.
    d->set_CheckType(type);
    // A failed ASSERT leaves only this helper and not the calling test, so later checks still run
    // after a receipt that failed.
    ASSERT_EQ(d->OpenCheck(), 0) << Narrow(d->ResultCodeDescription());
    d->set_Price(Rub(kopecks));
    d->set_Quantity(1);
    d->set_Department(1);
    d->set_StringForPrinting(u"Товар");
    // Any type but 2 goes to Sale(), so the helper fits types 0 and 2 only.
    ASSERT_EQ(type == 2 ? d->ReturnSale() : d->Sale(), 0) << Narrow(d->ResultCodeDescription());
    // With a quantity of 1 the total equals the price, so the cash covers it exactly and no change
    // is due.
    d->set_Summ1(Rub(kopecks));
    ASSERT_EQ(d->CloseCheck(), 0) << Narrow(d->ResultCodeDescription());
  }
  int64_t OperationReg(int n) {
    d->set_RegisterNumber(n);
    EXPECT_EQ(d->GetOperationReg(), 0) << n;
    return d->ContentsOfOperationRegister();
  }
  // Gives the money as whole kopecks, so that sums compare exactly as integers: 100.00 is 10000.
  int64_t CashReg(int n) {
    d->set_RegisterNumber(n);
    EXPECT_EQ(d->GetCashReg(), 0) << n;
    return Kop(d->ContentsOfCashRegister());
  }
  // Returns the result code instead of checking it, which lets a test expect a refusal. The value
  // is copied even after a refusal, so it means something only when the code is 0.
  int CashRegEx(int n, velmor::Currency* value = nullptr) {
    d->set_RegisterNumber(n);
    const int code = d->GetCashRegEx();
    if (value) *value = d->ContentsOfCashRegister();
    return code;
  }
  int Session() {
    EXPECT_EQ(d->GetECRStatus(), 0);
    return d->SessionNumber();
  }
  // The search moves on by one byte after a match, so overlapping matches count too: "aa" is found
  // twice in "aaa".
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  std::unique_ptr<velmor::TVelmor> d;
};

TEST_F(ReportsTest, BufferedZReportsCloseTheShiftAndPrintOnlyFromTheBuffer) {
  ASSERT_EQ(d->PrintZReportFromBuffer(), 0x34) << "the buffer is empty";
  const int first = Session();
  // Each pass is a whole shift: one receipt, then a Z report that goes to the buffer. The number
  // from Session() rises by one with each closing, so pass 0 expects first + 1 and pass 4 expects
  // first + 5.
  for (int i = 0; i < 5; ++i) {
    Receipt(0, 10000);
    ASSERT_EQ(CashReg(121), 10000);
    ASSERT_EQ(d->PrintZReportInBuffer(), 0) << i << " " << Narrow(d->ResultCodeDescription());
    EXPECT_EQ(Session(), first + i + 1);
    EXPECT_EQ(CashReg(121), 0) << "the shift's registers are cleared by the Z report";
    EXPECT_EQ(OperationReg(144), 0);
  }
  // Five shifts are closed by now, yet no report title has reached the tape.
  EXPECT_EQ(Count(TapeText(), "ОТЧЕТ О ЗАКРЫТИИ СМЕНЫ"), 0u);
  ASSERT_EQ(d->OpenSession(), 0);
  EXPECT_EQ(d->PrintZReportInBuffer(), 0xC7) << "the buffer holds five";
  // The number is still first + 5 although a new shift was opened above: opening does not raise
  // it, and the refused report did not close that shift.
  EXPECT_EQ(Session(), first + 5) << "a refused report closes nothing";

  ASSERT_EQ(d->PrintZReportFromBuffer(), 0);
  EXPECT_EQ(Count(TapeText(), "ОТЧЕТ О ЗАКРЫТИИ СМЕНЫ"), 5u);
  EXPECT_EQ(d->PrintZReportFromBuffer(), 0x34) << "printing empties the buffer";
  // The report that was refused left its shift open, so this call has a shift to close without
  // another OpenSession().
  EXPECT_EQ(d->PrintZReportInBuffer(), 0) << "room again";
}

TEST_F(ReportsTest, TheBufferIsTheRegistersAndOutlivesTheProgramThatFilledIt) {
  for (int i = 0; i < 2; ++i) {
    Receipt(0, 10000);
    ASSERT_EQ(d->PrintZReportInBuffer(), 0);
  }
  d.reset();  // the world is read again from the folder
  // The child's exit code names the step that failed: 1 for opening the shift, 2 for the report, 0
  // for success.
  EXPECT_EQ(InChild([] {
              auto c = Com1();
              if (c->OpenSession() != 0) return 1;
              return c->PrintZReportInBuffer() == 0 ? 0 : 2;
            }),
            0)
      << "another program adds the third";
  d = Com1();
  ASSERT_EQ(d->PrintZReportFromBuffer(), 0) << Narrow(d->ResultCodeDescription());
  // Two reports from this process and one from the child make three.
  EXPECT_EQ(Count(TapeText(), "ОТЧЕТ О ЗАКРЫТИИ СМЕНЫ"), 3u);
  d.reset();
  d = Com1();
  EXPECT_EQ(d->PrintZReportFromBuffer(), 0x34) << "and the emptied buffer stays empty";
}

TEST_F(ReportsTest, ThePrintedZReportClearsTheShiftRegistersAndKeepsTheGrandTotals) {
  Receipt(0, 10000);
  Receipt(2, 2500);
  ASSERT_EQ(d->PrintReportWithCleaning(), 0);
  for (int n : {121, 123, 242, 243}) EXPECT_EQ(CashReg(n), 0) << n;
  for (int n : {144, 146}) EXPECT_EQ(OperationReg(n), 0) << n;
  // Sales and returns are totalled apart: 245 keeps the full 10000 and is not reduced by the 2500
  // of the return, which stands in 247.
  EXPECT_EQ(CashReg(245), 10000);
  EXPECT_EQ(CashReg(247), 2500);
  EXPECT_EQ(OperationReg(148), 1);
}

TEST_F(ReportsTest, SummaryReportsPrintTheShiftTotalsAndClearNothing) {
  Receipt(0, 10000);
  // Pointers to member functions let one loop run every report, each paired with the title it must
  // print.
  const std::pair<int (velmor::TVelmor::*)(), const char*> rows[] = {
      {&velmor::TVelmor::PrintDepartmentReport, "ОТЧЕТ ПО ОТДЕЛАМ"},
      {&velmor::TVelmor::PrintTaxReport, "ОТЧЕТ ПО НАЛОГАМ"},
      {&velmor::TVelmor::PrintOperationReg, "ОПЕРАЦИОННЫЕ РЕГИСТРЫ"},
      {&velmor::TVelmor::PrintCashierReport, "ОТЧЕТ ПО КАССИРАМ"},
      {&velmor::TVelmor::PrintHourlyReport, "ПОЧАСОВОЙ ОТЧЕТ"},
      {&velmor::TVelmor::PrintWareReport, "ОТЧЕТ ПО ТОВАРАМ"},
      {&velmor::TVelmor::PrintReportWithoutCleaning, "ОТЧЕТ БЕЗ ГАШЕНИЯ"},
  };
  for (const auto& [operation, title] : rows) {
    SCOPED_TRACE(title);
    EXPECT_EQ(((*d).*operation)(), 0);
    // The tape still holds the reports of the earlier rows, so a count of one also shows that none
    // of them printed this title.
    EXPECT_EQ(Count(TapeText(), title), 1u);
    EXPECT_EQ(CashReg(121), 10000);
  }
  d->set_CheckType(0);
  ASSERT_EQ(d->OpenCheck(), 0);
  EXPECT_EQ(d->PrintWareReport(), 0x4A) << "not while a receipt is open";
}

TEST_F(ReportsTest, CountersSyncSetsTheRegistersFromTheStoragesReceipts) {
  // The storage ends up with two sales, 10000 in the closed shift and 5000 in the open one, and
  // one return of 2500 in the open shift. The values expected after the synchronisation come from
  // these receipts.
  Receipt(0, 10000);
  ASSERT_EQ(d->PrintReportWithCleaning(), 0);
  Receipt(0, 5000);
  Receipt(2, 2500);
  d.reset();
  // A state whose registers went out of step with its storage.
  EditState([](nlohmann::json& j) {
    auto& f = Device(j, "com1")["fiscal"];
    // None of the values written here equals what the receipts give, so a register that the
    // synchronisation missed would show up.
    f["grand"]["sums"] = {1, 2, 3, 4};
    f["grand"]["counts"] = {7, 7, 7, 7};
    f["shift"]["sums"] = {9, 9, 9, 9};
    f["shift"]["counts"] = {5, 5, 5, 5};
  });
  d = Com1();
  // Proves that the edited state was loaded; otherwise the later checks could pass without any
  // synchronisation.
  ASSERT_EQ(OperationReg(148), 7);
  // This call uses the storage's coding, in which 1 is a sale, while OpenCheck codes a sale as 0.
  // The expected 15000 is 10000 + 5000 over both shifts.
  d->set_CheckType(1);
  ASSERT_EQ(d->FNGetNonClearableSummEx(), 0);
  const velmor::Currency cash = d->Summ1();
  ASSERT_EQ(Kop(cash), 15000);
  ASSERT_EQ(d->FNCountersSync(), 0) << Narrow(d->ResultCodeDescription());
  ASSERT_EQ(d->FNGetNonClearableSummEx(), 0);
  EXPECT_EQ(d->Summ1(), cash) << "the payment totals stay as they were";
  EXPECT_EQ(OperationReg(148), 2) << "sales of every shift";
  EXPECT_EQ(OperationReg(149), 0);
  EXPECT_EQ(OperationReg(150), 1);
  EXPECT_EQ(OperationReg(144), 1) << "sales of this shift";
  EXPECT_EQ(CashReg(121), 5000);
  EXPECT_EQ(CashReg(123), 2500);
  // The grand total spans both shifts, 10000 + 5000, while register 121 above holds only the open
  // shift's 5000.
  EXPECT_EQ(CashReg(245), 15000);
  d.reset();
  d = Com1();
  EXPECT_EQ(OperationReg(148), 2) << "kept";
}

TEST_F(ReportsTest, PairCountersAndCountRegistersFollowTheReceipts) {
  Receipt(0, 10000);
  Receipt(0, 5000);
  Receipt(2, 2500);
  ASSERT_EQ(d->GetECRStatus(), 0);
  ASSERT_EQ(d->FNGetStatus(), 0);
  const int lastDoc = d->DocumentNumber();
  // The current model has the FN pairs: receipts 185/186, documents 196/197, shifts 198/199.
  EXPECT_EQ(OperationReg(185), 3);
  EXPECT_EQ(OperationReg(186), 0);
  EXPECT_EQ(OperationReg(196), lastDoc);
  EXPECT_EQ(OperationReg(197), 0);
  // The shift number is split into a low and a high 16-bit half: shift 65537 would read as 1 and
  // 1.
  EXPECT_EQ(OperationReg(198) + 65536 * OperationReg(199), Session());

  velmor::Currency v;
  const std::pair<int, int64_t> counts[] = {{4228, 2}, {4229, 0}, {4230, 1}, {4256, 2}, {4269, 0}, {4282, 1}, {4283, 0}, {4285, 0}};
  for (const auto& [n, count] : counts) {
    ASSERT_EQ(CashRegEx(n, &v), 0) << n;
    // Count registers hold plain units in a money type, so two receipts read as 2 units and not as
    // 2 kopecks.
    EXPECT_EQ(v, velmor::Currency::FromUnits(count)) << n;
  }
  ASSERT_EQ(CashRegEx(4096, &v), 0);
  EXPECT_EQ(Kop(v), 15000);
  ASSERT_EQ(CashRegEx(4098, &v), 0);
  EXPECT_EQ(Kop(v), 2500);
  ASSERT_EQ(CashRegEx(4522, &v), 0);
  EXPECT_FALSE(d->NameCashRegEx().empty());
  // The accepted numbers run from 4096 to 4522; 4095 and 4523 test just outside both ends.
  for (int outside : {4095, 4523, 0, 255}) EXPECT_EQ(CashRegEx(outside), 0x33) << outside;
  d->set_RegisterNumber(256);
  EXPECT_EQ(d->GetOperationReg(), 0x33) << "past the last operation register";
}

TEST_F(ReportsTest, StorageReceiptItemsTakeTheTypeInTheStoragesCoding) {
  struct Row {
    int oldType, fnType;
    int itemCode;
    int sumRegister;  // the shift's money register of the type, 0 when refused
  };
  // The two codings differ in more than an offset: old 0, 2, 1, 3 are storage 1, 2, 3, 4. In the
  // fifth row the receipt is a sale, storage type 1, but the item says 3, hence 0x5E. Storage
  // types 0 and 5 lie outside the coding and give 0x33.
  const Row rows[] = {
      {0, 1, 0, 121}, {2, 2, 0, 123}, {1, 3, 0, 122}, {3, 4, 0, 124},
      {0, 3, 0x5E, 0},  // another type than the receipt's
      {0, 0, 0x33, 0},  {0, 5, 0x33, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fnType);
    if (row.sumRegister == 124 || row.sumRegister == 123) {
      // Returns need money in the drawer.
      Receipt(0, 100000);
    }
    d->set_CheckType(row.oldType);
    ASSERT_EQ(d->OpenCheck(), 0) << Narrow(d->ResultCodeDescription());
    d->set_Price(Rub(1000));
    d->set_Quantity(2);
    d->set_Department(1);
    d->set_StringForPrinting(u"Товар");
    d->set_Tax1(1);
    d->set_PaymentTypeSign(4);
    d->set_PaymentItemSign(1);
    // CheckType is written a second time because FNOperation reads it in the storage's coding,
    // while OpenCheck above took the old one.
    d->set_CheckType(row.fnType);
    EXPECT_EQ(d->FNOperation(), row.itemCode);
    if (row.itemCode != 0) {
      // A refused item leaves the receipt open, so it is cancelled before the next row opens its
      // own.
      ASSERT_EQ(d->CancelCheck(), 0);
      continue;
    }
    // Read after the receipt that fills the drawer, so the difference is this receipt alone: 2 x
    // 1000 = 2000.
    const int64_t before = CashReg(row.sumRegister);
    ASSERT_EQ(d->CheckSubTotal(), 0);
    d->set_Summ1(Rub(2000));
    ASSERT_EQ(d->FNCloseCheckEx(), 0) << Narrow(d->ResultCodeDescription());
    EXPECT_EQ(CashReg(row.sumRegister) - before, 2000);
  }
}

}  // namespace
}  // namespace emutest
