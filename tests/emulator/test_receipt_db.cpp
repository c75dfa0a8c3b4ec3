/*
 * Checks the control's document database against documents made by real receipts and against the
 * storage's own answers. The fixture keeps the storage's serial and the sale's number and fiscal
 * sign as the reference for later lookups. Tests then find one document by number, walk a shift
 * with one query followed by repeated next calls, or put in a fresh storage and reach the old one
 * by its serial. The control's properties carry both requests and answers, so a value needed later
 * is copied before the next call overwrites it.
 */
#include <gtest/gtest.h>

#include "FiscalFixture.h"

namespace emutest {
namespace {

// A registered storage with one shift: a sale of 2 x 100.00, a return of a
// sale of 50.00 and the Z report.
class ReceiptDbTest : public FiscalTest {
 protected:
  void SetUp() override {
    FiscalTest::SetUp();
    d = Com1();
    Register(*d);
    ASSERT_EQ(d->ReadSerialNumber(), 0);
    ASSERT_EQ(d->FNGetSerial(), 0);
    // FNGetSerial answers in SerialNumber, the property that also selects a storage for the
    // database, so the serial is kept apart here.
    fnSerial = d->SerialNumber();
    ASSERT_EQ(d->OpenSession(), 0);
    Receipt(0, 10000, 2, 50000);
    // Taken before the second receipt, whose own lookup puts the return's number and sign into the
    // same properties.
    saleNumber = d->DocumentNumber();
    saleSign = d->FiscalSignAsString();
    Receipt(2, 5000, 1, 5000);
    ASSERT_EQ(d->PrintReportWithCleaning(), 0);
  }
  // Makes one receipt of a single item and pays it in cash. Amounts come in kopecks and are
  // converted for the control: 10000 x 2 is a total of 200.00, and 50000 in cash pays it with
  // change.
  void Receipt(int type, int64_t priceKop, double quantity, int64_t cashKop) {
    d->set_CheckType(type);
    d->set_Price(Rub(priceKop));
    d->set_Quantity(quantity);
    d->set_Department(1);
    d->set_StringForPrinting(u"Булка");
    // Type 0 is a sale; another type goes through ReturnSale.
    ASSERT_EQ(type == 0 ? d->Sale() : d->ReturnSale(), 0) << Narrow(d->ResultCodeDescription());
    d->set_Summ1(Rub(cashKop));
    // The other three payment sums are set to zero, so cash alone pays the receipt.
    for (auto set : {&velmor::TVelmor::set_Summ2, &velmor::TVelmor::set_Summ3, &velmor::TVelmor::set_Summ4})
      ((*d).*set)(Rub(0));
    d->set_DiscountOnCheck(0);
    d->set_StringForPrinting(u"");
    ASSERT_EQ(d->CloseCheck(), 0) << Narrow(d->ResultCodeDescription());
    ASSERT_EQ(d->FNFindDocument(), 0);  // fills the last document's number and sign
  }
  // The walk over a shift: (document number, DBDocType, total in kopecks).
  std::vector<std::tuple<int, int, int64_t>> Walk(velmor::TVelmor& c, int session) {
    c.set_SessionNumber(session);
    EXPECT_EQ(c.DBQueryDocumentsInSession(), 0) << Narrow(c.ResultCodeDescription());
    std::vector<std::tuple<int, int, int64_t>> out;
    // The loop stops at the first code that isn't 0; the check after it tells the regular end,
    // -41, from a failure halfway.
    int code;
    while ((code = c.DBGetNextDocument()) == 0) out.emplace_back(c.DocumentNumber(), c.DBDocType(), Kop(c.Summ1()));
    EXPECT_EQ(code, -41);
    return out;
  }
  std::unique_ptr<velmor::TVelmor> d;
  std::u16string fnSerial;
  int saleNumber = 0;
  std::u16string saleSign;
};

TEST_F(ReceiptDbTest, FindsADocumentOfTheConnectedStorage) {
  // An empty serial selects the storage of the connected register, as the failing lookup of a
  // control without a register shows in the last test.
  d->set_DBFilePath(u"");
  d->set_SerialNumber(u"");
  d->set_DocumentNumber(saleNumber);
  ASSERT_EQ(d->DBFindDocument(), 0) << Narrow(d->ResultCodeDescription());
  EXPECT_EQ(d->FiscalSignAsString(), saleSign);
  EXPECT_EQ(d->SessionNumber(), 1);
  EXPECT_EQ(d->DBDocType(), 1);
  // The total of the sale, not the 500.00 in cash that was handed over through the same property.
  EXPECT_EQ(Kop(d->Summ1()), 20000);
  // Copied because FNGetDocumentAsString below answers in the same property.
  const std::u16string text = d->StringForPrinting();
  // The same text the storage renders for the document.
  d->set_RequestDocumentType(0);
  d->set_ShowTagNumber(false);
  d->set_DocumentNumber(saleNumber);
  ASSERT_EQ(d->FNGetDocumentAsString(), 0);
  EXPECT_EQ(Narrow(text), Narrow(d->StringForPrinting()));
  for (const char* part : {"Кассовый чек\r\n", "сумма расчета, указанного в чеке (БСО): 200.00", "номер ФН: "})
    EXPECT_NE(Narrow(text).find(part), std::string::npos) << part << "\n" << Narrow(text);
  EXPECT_NE(Narrow(text).find(Narrow(fnSerial)), std::string::npos);
  // A registration, by the walk over shift 0, renders as the storage has it.
  d->set_SessionNumber(0);
  ASSERT_EQ(d->DBQueryDocumentsInSession(), 0);
  ASSERT_EQ(d->DBGetNextDocument(), 0);
  const std::u16string registration = d->StringForPrinting();
  d->set_DocumentNumber(d->DocumentNumber());
  ASSERT_EQ(d->FNGetDocumentAsString(), 0);
  EXPECT_EQ(Narrow(registration), Narrow(d->StringForPrinting()));

  // The old tape must remain as a prefix, and the search starts behind it; otherwise the receipt
  // printed during the sale would be found and the reprint proved by nothing.
  const std::string tape = TapeText();
  d->set_DocumentNumber(saleNumber);
  ASSERT_EQ(d->DBPrintDocument(), 0);
  EXPECT_EQ(TapeText().substr(0, tape.size()), tape);
  EXPECT_NE(TapeText().find("Кассовый чек", tape.size()), std::string::npos) << "printed again";

  // The codes tell two misses apart: -42 is a known storage without that document, -40 a storage
  // or folder that isn't there.
  d->set_DocumentNumber(9999);
  EXPECT_EQ(d->DBFindDocument(), -42);
  d->set_SerialNumber(u"9999999999999999");
  d->set_DocumentNumber(saleNumber);
  EXPECT_EQ(d->DBFindDocument(), -40) << "a storage the world never had";
  // Emptied again, so that the path alone causes the next -40.
  d->set_SerialNumber(u"");
  d->set_DBFilePath(velmor::FromUtf8((Dir() / "no-such-folder").string()));
  EXPECT_EQ(d->DBFindDocument(), -40);
  EXPECT_FALSE(fs::exists(Dir() / "no-such-folder")) << "nothing is created at the path";
  d->set_DBFilePath(velmor::FromUtf8(Dir().string()));
  EXPECT_EQ(d->DBFindDocument(), 0) << "an existing folder is accepted";
}

TEST_F(ReceiptDbTest, WalksAShiftInNumberOrderAndEndsWithMinus41) {
  auto c = Com1();
  EXPECT_EQ(c->DBGetNextDocument(), -41) << "no query yet";
  const auto docs = Walk(*c, 1);
  ASSERT_EQ(docs.size(), 4u) << "shift opening, two receipts, shift closing";
  // The documents lie in the order they were made: opening at 0, the sale at 1, the return at 2,
  // closing at 3.
  EXPECT_EQ(docs[1], std::make_tuple(saleNumber, 1, int64_t{20000}));
  EXPECT_EQ(std::get<1>(docs[2]), 3) << "a return of a sale";
  EXPECT_EQ(std::get<2>(docs[2]), 5000);
  EXPECT_EQ(std::get<1>(docs[0]), 0);
  EXPECT_EQ(std::get<2>(docs[3]), 0) << "no total for a report";
  for (size_t i = 1; i < docs.size(); ++i) EXPECT_LT(std::get<0>(docs[i - 1]), std::get<0>(docs[i]));
  EXPECT_EQ(c->DBGetNextDocument(), -41) << "still past the end";
  // The query for such a shift succeeds, since Walk expects 0 from it; only the first step reports
  // the end.
  EXPECT_TRUE(Walk(*c, 99).empty()) << "a shift without documents";

  // The printing walk prints each document.
  c->set_SessionNumber(1);
  ASSERT_EQ(c->DBQueryDocumentsInSession(), 0);
  // Earlier printing is skipped by searching from this offset; the shift opening was already on
  // the tape once.
  const size_t before = TapeText().size();
  ASSERT_EQ(c->DBPrintNextDocument(), 0);
  EXPECT_NE(TapeText().find("Отчет об открытии смены", before), std::string::npos);
  // A second query replaces the cursor.
  EXPECT_EQ(Walk(*c, 1).size(), 4u);
}

TEST_F(ReceiptDbTest, KeepsTheDocumentsOfAnEarlierStorage) {
  // The control is released before the switch file changes, and a new one then meets the register
  // with its new storage.
  d.reset();
  {
    std::ofstream out(Dir() / "switches.json", std::ios::trunc);
    out << R"({"attachFreshFN": "com1"})";
  }
  auto c = Com1();
  ASSERT_EQ(c->FNGetSerial(), 0);
  // Guards the rest of the test: if the switch had no effect, the lookups below would ask the old
  // storage and show nothing.
  ASSERT_NE(c->SerialNumber(), fnSerial) << "a fresh storage";
  c->set_SerialNumber(u"");
  c->set_DocumentNumber(saleNumber);
  EXPECT_EQ(c->DBFindDocument(), -42) << "the fresh storage has no documents";
  c->set_SerialNumber(fnSerial);
  ASSERT_EQ(c->DBFindDocument(), 0) << Narrow(c->ResultCodeDescription());
  EXPECT_EQ(c->FiscalSignAsString(), saleSign);
  // Walk sets only the shift number, so the serial set above still selects the earlier storage.
  EXPECT_EQ(Walk(*c, 1).size(), 4u);

  // With a serial, the database answers without any register.
  auto detached = NewDriver();
  // No register answers at this port. The lookup by serial works all the same, while printing and
  // a lookup with an empty serial fail with -1.
  detached->set_ComNumber(42);
  detached->set_SerialNumber(fnSerial);
  detached->set_DocumentNumber(saleNumber);
  EXPECT_EQ(detached->DBFindDocument(), 0);
  EXPECT_EQ(detached->DBPrintDocument(), -1) << "printing needs a register";
  detached->set_SerialNumber(u"");
  EXPECT_EQ(detached->DBFindDocument(), -1);
}

}  // namespace
}  // namespace emutest
