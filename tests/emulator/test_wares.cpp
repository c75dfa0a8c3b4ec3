// The ware base: its checks, the classic sale by ware code with the ware's
// receipt and shift registers, and the base kept in the database.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "StoreFixture.h"

namespace emutest {
namespace {

// Each test works through the shared driver d; the helpers only fill its properties and make one
// call.
class WaresTest : public StoreTest {
 protected:
  // The base fixture has to prepare the world first, because the driver is made in it.
  void SetUp() override {
    StoreTest::SetUp();
    d = Com1();
  }
  // Only the properties are filled, so the caller can still spoil one of them before it calls
  // UpdateWare.
  static void SetWare(velmor::TVelmor& d, int code, int64_t kopecks, int department = 2,
                      std::u16string name = u"Молоко") {
    d.set_WareCode(code);
    d.set_Price(Rub(kopecks));
    d.set_Department(department);
    d.set_StringForPrinting(std::move(name));
    d.set_Tax1(1);
    d.set_Tax2(0);
    d.set_Tax3(0);
    d.set_Tax4(4);
  }
  // A classic line by ware code; the price and name given are not the ware's.
  int SaleOf(int code, double quantity, bool returned = false) {
    // The price and name are wrong on purpose: if the register used them, the sums and the tape
    // would show it.
    d->set_UseWareCode(true);
    d->set_WareCode(code);
    d->set_Price(Rub(99999));
    d->set_Quantity(quantity);
    d->set_StringForPrinting(u"не то");
    return returned ? d->ReturnSale() : d->Sale();
  }
  // The eight registers in kopecks: receipt sale, buy, returns, then the shift's.
  std::array<int64_t, 8> Regs(int code) {
    // The code is set on every call because the registers are read for the ware in WareCode. The
    // check does not stop the test, so an array is returned even after a failure.
    d->set_WareCode(code);
    EXPECT_EQ(d->GetWareBaseCashRegs(), 0) << Narrow(d->ResultCodeDescription());
    EXPECT_EQ(d->WareCode(), code);
    return {Kop(d->RegSaleRec()),     Kop(d->RegBuyRec()),     Kop(d->RegSaleReturnRec()),
            Kop(d->RegBuyReturnRec()), Kop(d->RegSaleSession()), Kop(d->RegBuySession()),
            Kop(d->RegSaleReturnSession()), Kop(d->RegBuyReturnSession())};
  }
  int Close(int64_t kopecks) {
    // Summ1 is the money paid, so passing the exact total also checks the sum of the receipt.
    d->set_Summ1(Rub(kopecks));
    return d->CloseCheck();
  }
  // A pointer, so that a test can destroy the driver and open the same world again.
  std::unique_ptr<velmor::TVelmor> d;
};

TEST_F(WaresTest, AWareIsReadAsUpdatedAndEveryBadValueIsRefusedWithNothingChanged) {
  SetWare(*d, 17, 12345, 16, u"Хлеб");
  // SetWare gives 4, so reading 3 back later proves that the value was stored.
  d->set_Tax4(3);
  ASSERT_EQ(d->UpdateWare(), 0) << Narrow(d->ResultCodeDescription());
  struct Bad {
    const char* label;
    void (*set)(velmor::TVelmor&);
  };
  // Each entry spoils one field just outside its range: departments are 0 to 16, taxes 0 to 4,
  // codes 1 to 9999, and a name has at most 48 characters. The lambdas capture nothing, which lets
  // them be plain function pointers.
  const Bad bad[] = {
      {"department 17", [](velmor::TVelmor& v) { v.set_Department(17); }},
      {"department -1", [](velmor::TVelmor& v) { v.set_Department(-1); }},
      {"tax 5", [](velmor::TVelmor& v) { v.set_Tax1(5); }},
      {"tax -1", [](velmor::TVelmor& v) { v.set_Tax3(-1); }},
      {"negative price", [](velmor::TVelmor& v) { v.set_Price(velmor::Currency::FromRaw(-1)); }},
      {"name wider than the line", [](velmor::TVelmor& v) { v.set_StringForPrinting(std::u16string(49, u'Ж')); }},
      {"code 0", [](velmor::TVelmor& v) { v.set_WareCode(0); }},
      {"code 10000", [](velmor::TVelmor& v) { v.set_WareCode(10000); }},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.label);
    // The other fields differ from the stored ware, so an update that was applied in part would
    // show in the read after the loop.
    SetWare(*d, 17, 100, 1, u"Другое");
    b.set(*d);
    EXPECT_EQ(d->UpdateWare(), 0x33);
  }
  d->set_WareCode(17);
  ASSERT_EQ(d->ReadWare(), 0);
  EXPECT_EQ(d->Department(), 16);
  EXPECT_EQ(Kop(d->Price()), 12345);
  EXPECT_EQ(d->StringForPrinting(), u"Хлеб");
  EXPECT_EQ(d->Tax1(), 1);
  EXPECT_EQ(d->Tax4(), 3);

  SetWare(*d, 9999, 0, 0, std::u16string(48, u'Ж'));  // the limits themselves fit
  EXPECT_EQ(d->UpdateWare(), 0);
  // These codes are within the range but not in the base, so the answer is 0x34 and not the 0x33
  // of a bad value.
  for (int code : {1, 5000}) {
    d->set_WareCode(code);
    EXPECT_EQ(d->ReadWare(), 0x34) << code;
    EXPECT_EQ(d->RemoveWare(), 0x34) << code;
    EXPECT_EQ(d->GetWareBaseCashRegs(), 0x34) << code;
  }
  d->set_WareCode(17);
  ASSERT_EQ(d->RemoveWare(), 0);
  EXPECT_EQ(d->ReadWare(), 0x34) << "removed";
  d->set_WareCode(9999);
  EXPECT_EQ(d->ReadWare(), 0) << "the others stay";
}

TEST_F(WaresTest, ASaleByCodeTakesTheWareAndFillsItsReceiptAndShiftRegisters) {
  Register(*d);
  SetWare(*d, 7, 1000);
  ASSERT_EQ(d->UpdateWare(), 0);
  // The missing ware is found before a receipt is opened, so the failed sale leaves nothing to
  // cancel.
  EXPECT_EQ(SaleOf(8, 1), 0x34) << "no such ware";
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_NE(d->ECRMode(), 8) << "and no receipt opened";

  ASSERT_EQ(SaleOf(7, 1), 0) << Narrow(d->ResultCodeDescription());
  ASSERT_EQ(SaleOf(7, 2), 0);
  // One piece and two pieces at 10.00 give 3000 kopecks, in the first place for the receipt and
  // the fifth for the shift.
  EXPECT_EQ(Regs(7), (std::array<int64_t, 8>{3000, 0, 0, 0, 3000, 0, 0, 0})) << "both sales, in the receipt and shift";
  // Without the code the line takes its own price and stays out of the ware's registers, but the
  // receipt still counts it: 3000 + 500 = 3500.
  d->set_UseWareCode(false);
  d->set_Price(Rub(500));
  d->set_Quantity(1);
  d->set_StringForPrinting(u"Без кода");
  ASSERT_EQ(d->Sale(), 0);
  ASSERT_EQ(Close(3500), 0) << Narrow(d->ResultCodeDescription()) << ": the receipt is the ware's price";
  EXPECT_EQ(Regs(7), (std::array<int64_t, 8>{0, 0, 0, 0, 3000, 0, 0, 0})) << "the receipt's cleared, the shift's kept";
  const std::string tape = TapeText();
  EXPECT_NE(tape.find("Молоко"), std::string::npos);
  EXPECT_EQ(tape.find("не то"), std::string::npos) << "the ware's name is printed, not the text given";

  // A cancelled receipt adds nothing; a return goes to its own register.
  ASSERT_EQ(SaleOf(7, 5), 0);
  ASSERT_EQ(d->CancelCheck(), 0);
  // A return needs a receipt of its own type, so it is opened before the line.
  d->set_CheckType(2);
  ASSERT_EQ(d->OpenCheck(), 0);
  ASSERT_EQ(SaleOf(7, 1, true), 0);
  // The return is in the third and seventh places, and it does not reduce the 3000 of sales.
  EXPECT_EQ(Regs(7), (std::array<int64_t, 8>{0, 0, 1000, 0, 3000, 0, 1000, 0}));
  ASSERT_EQ(Close(1000), 0);
  EXPECT_EQ(Regs(7), (std::array<int64_t, 8>{0, 0, 0, 0, 3000, 0, 1000, 0}));

  ASSERT_EQ(d->PrintReportWithCleaning(), 0);
  EXPECT_EQ(Regs(7), (std::array<int64_t, 8>{})) << "a Z report clears the shift's";
  // The shift's register must start from zero: 1000, not 4000.
  ASSERT_EQ(SaleOf(7, 1), 0) << "a new shift counts afresh";
  ASSERT_EQ(Close(1000), 0);
  EXPECT_EQ(Regs(7), (std::array<int64_t, 8>{0, 0, 0, 0, 1000, 0, 0, 0}));
}

TEST_F(WaresTest, TheBaseAndItsShiftSumsAreKeptAndSeenByAnotherProgram) {
  Register(*d);
  SetWare(*d, 3, 250);
  ASSERT_EQ(d->UpdateWare(), 0);
  SetWare(*d, 4, 100);
  ASSERT_EQ(d->UpdateWare(), 0);
  // Four pieces at 2.50 are 1000 kopecks, the sum the child process expects to find.
  ASSERT_EQ(SaleOf(3, 4), 0);
  ASSERT_EQ(Close(1000), 0);
  // Another program reads them, removes one and sells the other.
  EXPECT_EQ(InChild([] {
              // The child has its own driver, so it sees only what was stored. Each step returns
              // its own number, so the failing one can be told from the result.
              auto c = Com1();
              c->set_WareCode(3);
              if (c->GetWareBaseCashRegs() != 0 || Kop(c->RegSaleSession()) != 1000) return 1;
              c->set_WareCode(4);
              if (c->RemoveWare() != 0) return 2;
              c->set_UseWareCode(true);
              c->set_WareCode(3);
              c->set_Quantity(1);
              if (c->Sale() != 0) return 3;
              c->set_Summ1(Rub(250));
              return c->CloseCheck() == 0 ? 0 : 4;
            }),
            0);
  d->set_WareCode(4);
  EXPECT_EQ(d->ReadWare(), 0x34) << "the removal is seen";
  // Index 4 is the shift's sales: the 1000 from here and the 250 from the child.
  EXPECT_EQ(Regs(3)[4], 1250);
  // The driver that made the sales is destroyed first, so the values below are read from the
  // database by a new one.
  d.reset();
  auto again = Com1();
  again->set_WareCode(3);
  ASSERT_EQ(again->ReadWare(), 0) << "kept across worlds";
  EXPECT_EQ(Kop(again->Price()), 250);
  ASSERT_EQ(again->GetWareBaseCashRegs(), 0);
  EXPECT_EQ(Kop(again->RegSaleSession()), 1250);
}

// Rows another program left that do not fit (a ware that is not JSON, a
// buffer of too many reports) make the calls fail with a code and change
// nothing; once they are good again the register answers and nothing of the
// half-read rows stays.
TEST_F(WaresTest, RowsOfAnotherProgramThatDoNotFitFailTheCallsUntilTheyAreGood) {
  SetWare(*d, 3, 250);
  ASSERT_EQ(d->UpdateWare(), 0);
  sqlite3* db = nullptr;
  // A second connection writes straight to the database, past the driver's checks.
  ASSERT_EQ(sqlite3_open_v2(Database().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // The driver may hold the database when this connection writes, so it waits up to five seconds
  // instead of failing at once.
  sqlite3_busy_timeout(db, 5000);
  auto exec = [&](const std::string& sql) { ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), 0) << sql; };
  // The version is raised in the same transaction as the rows, so the register never sees one
  // change without the other.
  const std::string bump = "UPDATE devices SET version = version + 1000 WHERE name = 'com1';";
  // The first row is JSON that is cut off. The second makes a long array: 70 zero bytes are 70
  // pairs "00" in hex, each turned into "[],", and a last "[]" makes 71 reports.
  const std::string rows[] = {
      "INSERT OR REPLACE INTO wares(device, code, ware, version) VALUES('com1', 5, '{\"name\": ', 1000000);",
      "INSERT OR REPLACE INTO device_zbuffer(name, reports) VALUES('com1', '[' || replace(hex(zeroblob(70)), "
      "'00', '[],') || '[]]');",
  };
  for (const std::string& bad : rows) {
    SCOPED_TRACE(bad);
    exec("BEGIN;" + bad + bump + "COMMIT;");
    d->set_WareCode(3);
    EXPECT_EQ(d->ReadWare(), -1);
    // The price of 999 is the marker: it would be read back at the end if the refused update had
    // been written.
    SetWare(*d, 3, 999);
    EXPECT_EQ(d->UpdateWare(), -1) << "nothing is written over them";
    // Both tables are put right whichever row was bad, so the next pass starts from good data.
    exec("BEGIN; DELETE FROM wares WHERE code = 5; INSERT OR REPLACE INTO device_zbuffer(name, reports) "
         "VALUES('com1', '[]');" + bump + "COMMIT;");
    ASSERT_EQ(d->GetShortECRStatus(), 0) << Narrow(d->ResultCodeDescription());
    d->set_WareCode(3);
    ASSERT_EQ(d->ReadWare(), 0);
    // The ware still has its first price, so neither the bad rows nor the refused update changed
    // it.
    EXPECT_EQ(Kop(d->Price()), 250);
  }
  sqlite3_close(db);
}

}  // namespace
}  // namespace emutest
