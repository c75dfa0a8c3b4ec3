// A registered storage's receipts of the fiscal data formats: an item, the
// payments, tags sent by number and type, and a document read back as tags.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FiscalFixture.h"
#include "common/BinUtils.h"
#include "common/Cp1251.h"

namespace emutest {

// Puts a fresh register into fiscal mode before each test, then drives receipts on it through one
// driver object. That object is both input and output: the helpers load its properties and then
// call an operation, so values set for one step remain for the next unless overwritten. A receipt
// goes through Open, Item and Pay, with tags sent by SendByte or SendStr, and ReadBack fetches the
// stored document for Holds to search.
class FfdReceipt : public FiscalTest {
 protected:
  void SetUp() override {
    // Must come first: it names the test's own state folder, which the first driver created then
    // reads.
    FiscalTest::SetUp();
    d = Com1();
    Register(*d);
  }
  int Open(int checkType = 0) {
    d->set_CheckType(checkType);
    return d->OpenCheck();
  }
  // An item of the storage's receipt: income unless said otherwise.
  int Item(int64_t priceKop, double quantity = 1, int fnType = 1) {
    // Replaces the check type left by Open, whose default is 0 where this one is 1.
    d->set_CheckType(fnType);
    d->set_Price(Rub(priceKop));
    d->set_Quantity(quantity);
    d->set_StringForPrinting(u"Товар");
    d->set_Tax1(1);
    d->set_Department(0);
    d->set_PaymentTypeSign(4);
    d->set_PaymentItemSign(1);
    d->set_MeasureUnit(0);
    d->set_ProductAssignedStatus(0);
    d->set_Summ1Enabled(false);
    d->set_TaxValueEnabled(false);
    d->set_DivisionalQuantity(false);
    return d->FNOperation();
  }
  // Only loads the amounts; the test itself issues the closing call. Sums pass through Rub, so 100
  // kopecks become raw 10000, while rounding is handed over unscaled.
  void Pay(int64_t cash, int64_t cashless = 0, int64_t rounding = 0) {
    d->set_Summ1(Rub(cash));
    d->set_Summ2(Rub(cashless));
    for (auto set : {&velmor::TVelmor::set_Summ3, &velmor::TVelmor::set_Summ4, &velmor::TVelmor::set_Summ5,
                     &velmor::TVelmor::set_Summ6, &velmor::TVelmor::set_Summ7, &velmor::TVelmor::set_Summ8,
                     &velmor::TVelmor::set_Summ9, &velmor::TVelmor::set_Summ10, &velmor::TVelmor::set_Summ11,
                     &velmor::TVelmor::set_Summ12, &velmor::TVelmor::set_Summ13, &velmor::TVelmor::set_Summ14,
                     &velmor::TVelmor::set_Summ15, &velmor::TVelmor::set_Summ16})
      ((*d).*set)(Rub(0));
    d->set_RoundingSumm(static_cast<int32_t>(rounding));
    d->set_TaxType(0);
    d->set_StringForPrinting(u"");
  }
  void SendByte(int (velmor::TVelmor::*op)(), int tag, int value, int expected = 0) {
    d->set_TagNumber(tag);
    d->set_TagType(0);
    d->set_TagValueInt(value);
    EXPECT_EQ(((*d).*op)(), expected) << tag;
  }
  void SendStr(int (velmor::TVelmor::*op)(), int tag, const std::u16string& value, int expected = 0) {
    d->set_TagNumber(tag);
    d->set_TagType(7);
    d->set_TagValueStr(value);
    EXPECT_EQ(((*d).*op)(), expected) << tag;
  }
  // The document's top-level tags as hexadecimal text, one per read.
  std::vector<std::string> ReadBack(velmor::TVelmor& drv, int number, int* type = nullptr) {
    drv.set_DocumentNumber(number);
    EXPECT_EQ(drv.FNRequestFiscalDocumentTLV(), 0) << Narrow(drv.ResultCodeDescription());
    if (type) *type = drv.DocumentType();
    std::vector<std::string> tags;
    size_t total = 0;
    // Code 8 ends the document; the cap stops a driver that never returns it from hanging the
    // test.
    for (int i = 0; i < 1000; ++i) {
      const int code = drv.FNReadFiscalDocumentTLV();
      if (code == 8) break;
      EXPECT_EQ(code, 0);
      // The driver hands raw bytes over as text, so encoding back to Windows-1251 recovers them.
      const std::string bytes = velmor::Cp1251::FromUnicode(drv.TLVData());
      total += bytes.size();
      tags.push_back(velmor::BinUtils::StrToHex(bytes));
    }
    EXPECT_EQ(static_cast<size_t>(drv.DataLength()), total);
    return tags;
  }
  // A match must lie inside one top-level tag, nested content included, and use StrToHex's letter
  // case.
  static bool Holds(const std::vector<std::string>& tags, const std::string& hex) {
    for (const auto& t : tags)
      if (t.find(hex) != std::string::npos) return true;
    return false;
  }
  // Index runs from 0 to 3. The result arrives in Summ1 to Summ4, which Pay also uses, so call
  // this before Pay, not between Pay and the closing.
  int64_t NonClearable(int index) {
    EXPECT_EQ(d->FNGetNonClearableSumm(), 0);
    const velmor::Currency s[4] = {d->Summ1(), d->Summ2(), d->Summ3(), d->Summ4()};
    return Kop(s[index]);
  }
  std::unique_ptr<velmor::TVelmor> d;
};

}  // namespace emutest
