// Correction receipts of the storage's own way: the begin, the build with
// all sums, the one-call build, their documents and the correction totals.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FfdFixture.h"

namespace emutest {
namespace {

using velmor::TVelmor;

// Makes correction receipts in three ways: a begin followed by FNBuildCorrectionReceipt2, the
// single call FNBuildCorrectionReceipt, and a receipt opened with FNOpenCheckCorrection, filled
// and closed like an ordinary one. SetUp opens the shift they need. The driver d keeps its
// properties between calls, and many serve as both input and output, so the sums are written just
// before a build and results are saved before the next query. Stored documents are looked up by
// number, and the correction totals are compared apart from the receipt totals.
class Correction : public FfdReceipt {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests can rely on an open shift.
  void SetUp() override {
    FfdReceipt::SetUp();
    ASSERT_EQ(d->OpenSession(), 0);
  }
  // The sums of the two-step build: the total and the cash, nothing else.
  void Sums(int64_t total, int64_t cash) {
    // Pay goes first, so the values written below win wherever both touch the same property.
    Pay(cash);
    d->set_Summ1(Rub(total));
    d->set_Summ2(Rub(cash));
    // Values left on d by an earlier call would otherwise go into the build.
    for (auto set : {&TVelmor::set_Summ17, &TVelmor::set_Summ18, &TVelmor::set_Summ19, &TVelmor::set_Summ20})
      ((*d).*set)(Rub(0));
    d->set_AddTaxesEnabled(false);
    // Starting values for income under the general tax system. A test that wants another sign,
    // type or tax system must set it after Sums, or it is overwritten.
    d->set_CorrectionType(0);
    d->set_CalculationSign(1);
    d->set_TaxType(1);
  }
  // CheckType 5 selects the correction totals. The index is the storage's operation less one: 0
  // income, 1 return of income, 2 expense, 3 return of expense. The call overwrites CheckType and
  // Summ1 to Summ4, so set these again before a build.
  int64_t CorrectionTotal(int index) {
    d->set_CheckType(5);
    EXPECT_EQ(d->FNGetNonClearableSummEx(), 0);
    const velmor::Currency s[4] = {d->Summ1(), d->Summ2(), d->Summ3(), d->Summ4()};
    return Kop(s[index]);
  }
};

TEST_F(Correction, TheTwoStepWayMakesADocumentWithItsSumsTagsAndTotals) {
  ASSERT_EQ(d->FNBeginCorrectionReceipt(), 0);
  ASSERT_EQ(d->FNGetStatus(), 0);
  // 0x14 stays the current document from the begin until the build, after which the same query
  // gives 0.
  EXPECT_EQ(d->FNCurrentDocument(), 0x14);
  SendStr(&TVelmor::FNSendTag, 1179, u"42");
  d->set_TagNumber(1178);
  d->set_TagType(6);
  d->set_TagValueDateTime(42194.0);  // 09.07.2015 00:00
  ASSERT_EQ(d->FNSendTag(), 0);
  const int64_t receiptsBefore = NonClearable(0);
  Sums(1000, 1000);
  ASSERT_EQ(d->FNBuildCorrectionReceipt2(), 0) << Narrow(d->ResultCodeDescription());
  // Saved at once, because later queries such as FNGetStatus also answer through DocumentNumber.
  const int number = d->DocumentNumber();
  EXPECT_EQ(d->ReceiptNumber(), 1);
  EXPECT_NE(d->FiscalSign(), 0);
  ASSERT_EQ(d->FNGetStatus(), 0);
  EXPECT_EQ(d->FNCurrentDocument(), 0);

  int type = 0;
  const auto tags = ReadBack(*d, number, &type);
  EXPECT_EQ(type, 31);
  ASSERT_GE(tags.size(), 3u);
  // A tag reads as number, length and value, with the low byte first: 1E 04 is 0x041E = 1054, 01
  // 00 is a length of 1, and the value is 1.
  EXPECT_EQ(tags[0], "1E 04 01 00 01") << "correction of income";
  EXPECT_TRUE(Holds(tags, "95 04 01 00 00")) << "1173 = 0";
  // 1000 kopecks are 0x03E8, written low byte first in the two bytes they need.
  EXPECT_TRUE(Holds(tags, "FC 03 02 00 E8 03")) << "1020 = 10.00";
  EXPECT_TRUE(Holds(tags, "07 04 02 00 E8 03")) << "1031 = 10.00";
  EXPECT_TRUE(Holds(tags, "1F 04 01 00 01")) << "1055 = the general system";
  EXPECT_TRUE(Holds(tags, "9B 04 02 00 34 32")) << "1179 \"42\"";
  // Day 42194 less 25569, the day number of 1 January 1970, is 16625 days. Times 86400 that gives
  // 1436400000 seconds, or 0x559DB980, stored low byte first.
  EXPECT_TRUE(Holds(tags, "9A 04 04 00 80 B9 9D 55")) << "1178 at midnight";

  EXPECT_EQ(CorrectionTotal(0), 1000);
  EXPECT_EQ(CorrectionTotal(2), 0);
  EXPECT_EQ(NonClearable(0), receiptsBefore) << "not a receipt total";
  // DocumentNumber is the input of FNFindDocument, and the queries above may have changed it.
  d->set_DocumentNumber(number);
  ASSERT_EQ(d->FNFindDocument(), 0);
  EXPECT_EQ(d->DocumentType(), 31);
  EXPECT_EQ(d->OperationType(), 1);
  EXPECT_EQ(Kop(d->Summ1()), 1000);
  EXPECT_EQ(d->ReceiptNumber(), 1);
  EXPECT_NE(TapeText().find("КАССОВЫЙ ЧЕК КОРРЕКЦИИ"), std::string::npos);
}

TEST_F(Correction, TheOneCallWayNeedsNoBeginAndTakesTheSignFromCheckType) {
  // In this call 3 means expense, as in the storage's own coding. FNOpenCheckCorrection uses
  // another coding, where expense is 1.
  d->set_CheckType(3);
  d->set_Summ1(Rub(2550));
  ASSERT_EQ(d->FNBuildCorrectionReceipt(), 0) << Narrow(d->ResultCodeDescription());
  const int number = d->DocumentNumber();
  EXPECT_EQ(CorrectionTotal(2), 2550) << "correction of expense";
  EXPECT_EQ(CorrectionTotal(0), 0);
  d->set_DocumentNumber(number);
  ASSERT_EQ(d->FNFindDocument(), 0);
  EXPECT_EQ(d->DocumentType(), 31);
  EXPECT_EQ(d->OperationType(), 3);
  // Both ways number their receipts in the shift.
  ASSERT_EQ(d->FNBeginCorrectionReceipt(), 0);
  Sums(100, 100);
  // Replaces the income sign that Sums has just written.
  d->set_CalculationSign(3);
  ASSERT_EQ(d->FNBuildCorrectionReceipt2(), 0);
  EXPECT_EQ(d->ReceiptNumber(), 2);
  // The 2550 of the one-call build plus the 100 of this one; the receipt number 2 likewise counts
  // the first build.
  EXPECT_EQ(CorrectionTotal(2), 2650);
}

TEST_F(Correction, RefusalsCarryACodeWithATextAndChangeNothing) {
  struct Row {
    const char* what;
    std::function<int()> step;
  };
  // The order matters. The first two rows run with no correction begun, the third begins one and
  // leaves it open, and the later rows are refused with that one still waiting.
  const Row rows[] = {
      {"a build without a begin", [&] { Sums(100, 100); return d->FNBuildCorrectionReceipt2(); }},
      {"a sign of return", [&] { d->set_CheckType(2); d->set_Summ1(Rub(100)); return d->FNBuildCorrectionReceipt(); }},
      {"a begun correction and a second begin",
       [&] {
         // EXPECT is used because the fatal ASSERT macros return void and would not compile in a
         // lambda that returns int.
         EXPECT_EQ(d->FNBeginCorrectionReceipt(), 0);
         return d->FNBeginCorrectionReceipt();
       }},
      {"a one-call build over a begun one", [&] { d->set_CheckType(1); return d->FNBuildCorrectionReceipt(); }},
      {"a calculation sign of 2", [&] { Sums(100, 100); d->set_CalculationSign(2); return d->FNBuildCorrectionReceipt2(); }},
      {"a correction type of 2", [&] { Sums(100, 100); d->set_CorrectionType(2); return d->FNBuildCorrectionReceipt2(); }},
      {"a negative sum", [&] { Sums(100, 100); d->set_Summ4(Rub(-1)); return d->FNBuildCorrectionReceipt2(); }},
      {"a tax system not registered", [&] { Sums(100, 100); d->set_TaxType(32); return d->FNBuildCorrectionReceipt2(); }},
  };
  // FNGetStatus has to run first, since it is what brings DocumentNumber up to date.
  const int before = [&] {
    EXPECT_EQ(d->FNGetStatus(), 0);
    return d->DocumentNumber();
  }();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_NE(r.step(), 0);
    EXPECT_FALSE(d->ResultCodeDescription().empty());
  }
  ASSERT_EQ(d->FNGetStatus(), 0);
  EXPECT_EQ(d->DocumentNumber(), before);
  EXPECT_EQ(CorrectionTotal(0) + CorrectionTotal(2), 0);

  // The begun correction survives a new world and builds there.
  d.reset();
  d = Com1();
  // The new driver object has none of the properties set on the old one, so the sums are given
  // again; the begin is not repeated.
  Sums(100, 100);
  EXPECT_EQ(d->FNBuildCorrectionReceipt2(), 0) << Narrow(d->ResultCodeDescription());
}

TEST_F(Correction, ACorrectionReceiptOpenedAsAReceiptClosesAsDocument31OfItsOperation) {
  struct Row {
    int checkType;     // the opening coding
    int operation;     // the storage's coding
    bool classic;      // the classic item operation and close
  };
  // The opening codes 0, 1, 2, 3 become the operations 1, 3, 2, 4, because the opening counts
  // sale, buy, return of sale, return of buy. Each pair runs once through the FN calls and once
  // through the classic ones.
  const Row rows[] = {{0, 1, false}, {1, 3, false}, {2, 2, false}, {3, 4, false},
                      {0, 1, true},  {1, 3, true},  {2, 2, true},  {3, 4, true}};
  // Indexed by operation less one and carried across rows, so after both passes each total stands
  // at 1400.
  int64_t expected[4] = {};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.checkType) + (r.classic ? " classic" : " FN"));
    const int64_t receiptsBefore = NonClearable(r.operation - 1);
    d->set_CheckType(r.checkType);
    ASSERT_EQ(d->FNOpenCheckCorrection(), 0) << Narrow(d->ResultCodeDescription());
    ASSERT_EQ(d->FNGetStatus(), 0);
    EXPECT_EQ(d->FNCurrentDocument(), 0x14);
    if (r.classic) {
      d->set_Price(Rub(700));
      d->set_Quantity(1);
      d->set_Department(1);
      d->set_Tax1(0);
      d->set_Tax2(0);
      d->set_Tax3(0);
      d->set_Tax4(0);
      d->set_StringForPrinting(u"Товар");
      // Ordered by the opening code, not by the operation, so it must be indexed with checkType.
      int (TVelmor::*const kItem[4])() = {&TVelmor::Sale, &TVelmor::Buy, &TVelmor::ReturnSale, &TVelmor::ReturnBuy};
      ASSERT_EQ(((*d).*kItem[r.checkType])(), 0) << Narrow(d->ResultCodeDescription());
      Pay(0, 700);
      ASSERT_EQ(d->CloseCheckEx(), 0) << Narrow(d->ResultCodeDescription());
    } else {
      // The item takes the storage's operation, although the receipt was opened with checkType.
      ASSERT_EQ(Item(700, 1, r.operation), 0) << Narrow(d->ResultCodeDescription());
      Pay(0, 700);
      ASSERT_EQ(d->FNCloseCheckEx(), 0) << Narrow(d->ResultCodeDescription());
    }
    expected[r.operation - 1] += 700;
    d->set_DocumentNumber(d->DocumentNumber());
    ASSERT_EQ(d->FNFindDocument(), 0);
    EXPECT_EQ(d->DocumentType(), 31);
    EXPECT_EQ(d->OperationType(), r.operation);
    // All four totals are compared after each row, so a sum booked under a wrong operation shows
    // up at once.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(CorrectionTotal(i), expected[i]) << i;
    EXPECT_EQ(NonClearable(r.operation - 1), receiptsBefore) << "not a receipt total";
  }
  EXPECT_NE(TapeText().find("КАССОВЫЙ ЧЕК КОРРЕКЦИИ"), std::string::npos);

  // Over an open receipt it is refused; a cancel drops it.
  d->set_CheckType(0);
  ASSERT_EQ(d->OpenCheck(), 0);
  EXPECT_NE(d->FNOpenCheckCorrection(), 0);
  // The cancel succeeds, so the refused correction left the ordinary receipt open.
  ASSERT_EQ(d->CancelCheck(), 0);
  ASSERT_EQ(d->FNOpenCheckCorrectionNDS20(), 0);
  ASSERT_EQ(d->SysAdminCancelCheck(), 0);
  ASSERT_EQ(d->FNGetStatus(), 0);
  EXPECT_EQ(d->FNCurrentDocument(), 0);
}

}  // namespace
}  // namespace emutest
