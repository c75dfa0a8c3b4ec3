// The register's service operations through the real module: the clock and
// serial number cases the other files leave out, the resets and the reboot,
// the attributes, the decimal point, the service password and the key.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "FiscalFixture.h"
#include "common/Cp1251.h"

namespace emutest {
namespace {

// Each test starts with d, a driver on COM1 made once the base fixture is ready. The helpers set
// properties of d and then call the operation that reads them, so a test that goes on with d
// inherits the last values set.
class ServiceOps : public FiscalTest {
 protected:
  void SetUp() override {
    FiscalTest::SetUp();
    d = Com1();
  }
  // A closed sale of 100 roubles in cash, the shift left open.
  void Sell() {
    d->set_Price(Rub(10000));
    d->set_Quantity(1);
    d->set_Department(1);
    d->set_StringForPrinting(u"Булка");
    ASSERT_EQ(d->Sale(), 0) << Narrow(d->ResultCodeDescription());
    d->set_Summ1(Rub(10000));
    // Properties keep their last value, so the other three payments are zeroed to leave Summ1 as
    // the only one.
    for (auto set : {&velmor::TVelmor::set_Summ2, &velmor::TVelmor::set_Summ3, &velmor::TVelmor::set_Summ4})
      ((*d).*set)(Rub(0));
    ASSERT_EQ(d->CloseCheck(), 0) << Narrow(d->ResultCodeDescription());
  }
  // A helper that returns a value cannot use ASSERT_EQ, which needs a void function, so a failed
  // read is recorded and the test goes on.
  int64_t CashReg(int n) {
    d->set_RegisterNumber(n);
    EXPECT_EQ(d->GetCashReg(), 0);
    return Kop(d->ContentsOfCashRegister());
  }
  int OperationReg(int n) {
    d->set_RegisterNumber(n);
    EXPECT_EQ(d->GetOperationReg(), 0);
    return d->ContentsOfOperationRegister();
  }
  void CloseShift() { ASSERT_EQ(d->PrintReportWithCleaning(), 0) << Narrow(d->ResultCodeDescription()); }
  std::unique_ptr<velmor::TVelmor> d;
};

TEST_F(ServiceOps, TheDateIsRefusedInAShiftAndTheSerialNumberTakesOnlyDigits) {
  Register(*d);
  ASSERT_EQ(d->OpenSession(), 0);
  ASSERT_EQ(d->GetECRStatus(), 0);
  const double before = d->Date();
  // The same date is given to both calls, so the 192 shows that the refused SetDate left nothing
  // pending, and not that two dates differ.
  d->set_Date(before + 10);
  EXPECT_EQ(d->SetDate(), 115);
  d->set_Date(before + 10);
  EXPECT_EQ(d->ConfirmDate(), 192) << "nothing pending";
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(d->Date(), before);

  auto unset = NewDriver();
  unset->set_ComNumber(3);
  unset->set_BaudRate(2);
  // 17 digits are one more than the sixteen of a serial number; the second value is short enough
  // but holds a letter.
  for (const char16_t* bad : {u"12345678901234567", u"12a4"}) {
    unset->set_SerialNumber(bad);
    EXPECT_EQ(unset->SetSerialNumber(), 51) << Narrow(bad);
  }
  ASSERT_EQ(unset->GetECRStatus(), 0);
  EXPECT_EQ(unset->SerialNumber(), std::u16string(16, u'0'));
}

TEST_F(ServiceOps, TheResetsClearWhatTheyNameAndNothingElse) {
  Register(*d);
  Sell();
  // Proves that the sale reached the register, since a zero here would make the zero after
  // ResetSummary mean nothing.
  ASSERT_GT(CashReg(241), 0);
  EXPECT_EQ(d->ResetSummary(), 115) << "not in an open shift";
  EXPECT_EQ(d->ResetSettings(), 115);
  CloseShift();
  ASSERT_EQ(d->ResetSummary(), 0) << Narrow(d->ResultCodeDescription());
  for (int n : {121, 241, 245}) EXPECT_EQ(CashReg(n), 0) << n;
  EXPECT_EQ(OperationReg(148), 0);

  // A written field and the decimal point go back; the serial number and the
  // storage stay.
  d->set_TableNumber(1);
  d->set_RowNumber(1);
  d->set_FieldNumber(1);
  d->set_ValueOfFieldInteger(42);
  ASSERT_EQ(d->WriteTable(), 0);
  d->set_PointPosition(false);
  ASSERT_EQ(d->SetPointPosition(), 0);
  ASSERT_EQ(d->ResetSettings(), 0) << Narrow(d->ResultCodeDescription());
  ASSERT_EQ(d->ReadTable(), 0);
  EXPECT_EQ(d->ValueOfFieldInteger(), 1);
  // PointPosition still holds the false set above until a status call refreshes it from the
  // register.
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_TRUE(d->PointPosition());
  EXPECT_EQ(d->SerialNumber(), u"0467100000012345");
  EXPECT_EQ(LifeState(*d), 3) << "the storage stays registered";

  EXPECT_EQ(d->InitEEPROM(), 55);
  EXPECT_FALSE(d->ResultCodeDescription().empty());
}

TEST_F(ServiceOps, ARebootDropsTheLinkAndThePendingDate) {
  ASSERT_EQ(d->GetECRStatus(), 0);
  // The driver keeps this date through the reboot, so ConfirmDate below repeats the very date that
  // was pending and its 192 does not come from a mismatch.
  d->set_Date(std::floor(d->Date()) + 1);
  ASSERT_EQ(d->SetDate(), 0);
  ASSERT_EQ(d->RebootKKT(), 0);
  EXPECT_FALSE(d->Connected());
  EXPECT_EQ(d->ConfirmDate(), 192) << "the pending date is gone";
  EXPECT_EQ(d->GetECRStatus(), 0);
  EXPECT_TRUE(d->Connected());
}

TEST_F(ServiceOps, ThePrivilegedOperationsTakeOnlyTheSystemAdministrator) {
  d->set_Password(1);
  for (auto op : {&velmor::TVelmor::ResetSummary, &velmor::TVelmor::SetPointPosition, &velmor::TVelmor::WriteAuthKey,
                  &velmor::TVelmor::ResetAuthKey, &velmor::TVelmor::ImportTables})
    EXPECT_EQ(((*d).*op)(), 79);
  d->set_AttributeNumber(1);
  d->set_AttributeValue(u"x");
  EXPECT_EQ(d->PrintAttribute(), 0) << "an operator prints";
}

TEST_F(ServiceOps, AttributesPrintTheirNumberAndEachLine) {
  const auto tapeLines = [&] {
    std::vector<std::u16string> lines;
    const std::string bytes = ReadFileBytes(Dir() / "tape-com1.txt");
    size_t i = 0;
    while (i < bytes.size()) {
      const size_t end = bytes.find("\r\n", i);
      if (end == std::string::npos) break;
      lines.push_back(velmor::Cp1251::ToUnicode(bytes.substr(i, end - i)));
      i = end + 2;
    }
    return lines;
  };
  // 0 and 255 are the ends of the accepted range, 256 and -1 the first values outside it. In the
  // second case the CR LF in the value makes two lines, and the number goes on the first of them
  // only.
  const struct {
    int number;
    std::u16string value;
    int code;
    std::vector<std::u16string> printed;
  } cases[] = {
      {0, u"first", 0, {u"0: first"}},
      {255, u"a\r\nb", 0, {u"255: a", u"b"}},
      {256, u"x", 51, {}},
      {-1, u"x", 51, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const size_t before = tapeLines().size();
    d->set_AttributeNumber(c.number);
    d->set_AttributeValue(c.value);
    EXPECT_EQ(d->PrintAttribute(), c.code);
    auto lines = tapeLines();
    // The tape keeps the lines of earlier cases, so those counted before the call are dropped;
    // after a refused call nothing may remain.
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
    EXPECT_EQ(lines, c.printed);
  }
}

TEST_F(ServiceOps, TheDecimalPointFollowsTheStatusAndIsRefusedInAShift) {
  d->set_PointPosition(false);
  ASSERT_EQ(d->SetPointPosition(), 0);
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_FALSE(d->PointPosition());
  EXPECT_EQ(d->ECRFlags() & 0x10, 0);
  {
    auto again = Com1();  // kept in the state
    ASSERT_EQ(again->GetECRStatus(), 0);
    EXPECT_FALSE(again->PointPosition());
  }
  Register(*d);
  ASSERT_EQ(d->OpenSession(), 0);
  d->set_PointPosition(true);
  EXPECT_EQ(d->SetPointPosition(), 115);
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_FALSE(d->PointPosition());
}

TEST_F(ServiceOps, TheServicePasswordIsCheckedChangedAndKeptOnlyAsADigest) {
  d->set_SCPassword(5);
  d->set_NewSCPassword(12345678);
  EXPECT_EQ(d->SetSCPassword(), 79) << "the factory password is 0";
  d->set_SCPassword(0);
  // Nine digits, one above 99999999. The right old password is set first, so the refusal is about
  // the new one.
  d->set_NewSCPassword(100000000);
  EXPECT_EQ(d->SetSCPassword(), 51);
  d->set_NewSCPassword(12345678);
  ASSERT_EQ(d->SetSCPassword(), 0);
  // 12345678 is 0xBC614E, which as four bytes with the lowest first reads 4E 61 BC 00; the command
  // text in ECRInput must not show them.
  EXPECT_EQ(Narrow(d->ECRInput()).find("4E 61 BC 00"), std::string::npos) << Narrow(d->ECRInput());
  auto other = Com1();
  other->set_SCPassword(0);
  other->set_NewSCPassword(1);
  EXPECT_EQ(other->SetSCPassword(), 79) << "the old one no longer works";
  other->set_SCPassword(12345678);
  EXPECT_EQ(other->SetSCPassword(), 0);
  // Both drivers go before the files are read. The write-ahead log is searched too, because SQLite
  // can leave recent pages there.
  d.reset();
  other.reset();
  const std::string state = ReadFileBytes(Database()) + ReadFileBytes(Dir() / "state.db-wal");
  EXPECT_EQ(state.find("12345678"), std::string::npos);
}

TEST_F(ServiceOps, TheKeyIsWrittenRewrittenAndResetAndNeverShown) {
  const std::u16string key = u"00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF";
  // The order matters: WriteAuthKey works only while no key is stored and RewriteAuthKey only
  // while one is, so the last step fails after the reset. The malformed keys, of 1 byte, of 17
  // bytes and of letters that are not hex, come while a key is stored, so their 51 is about the
  // form.
  const struct {
    const char* step;
    int32_t (velmor::TVelmor::*op)();
    std::u16string key;
    int code;
  } steps[] = {
      {"write", &velmor::TVelmor::WriteAuthKey, key, 0},
      {"write again", &velmor::TVelmor::WriteAuthKey, key, 115},
      {"rewrite", &velmor::TVelmor::RewriteAuthKey, key, 0},
      {"short", &velmor::TVelmor::RewriteAuthKey, u"12", 51},
      {"17 bytes", &velmor::TVelmor::RewriteAuthKey, key + u" 01", 51},
      {"not hex", &velmor::TVelmor::RewriteAuthKey, u"GG", 51},
      {"reset", &velmor::TVelmor::ResetAuthKey, key, 0},
      {"rewrite without", &velmor::TVelmor::RewriteAuthKey, key, 115},
  };
  std::string seen;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    d->set_AuthKey(s.key);
    EXPECT_EQ(((*d).*s.op)(), s.code);
    seen += Narrow(d->ECRInput()) + "|" + Narrow(d->ECROutput()) + "|" + Narrow(d->ResultCodeDescription()) + "|";
    // The mask has one ** for each of the sixteen key bytes; the reset step is left out of this
    // check.
    if (s.code == 0 && s.op != &velmor::TVelmor::ResetAuthKey) {
      const std::string input = Narrow(d->ECRInput());
      EXPECT_NE(input.find("** ** ** ** ** ** ** ** ** ** ** ** ** ** ** **"), std::string::npos) << input;
    }
  }
  d.reset();
  for (const auto& entry : fs::directory_iterator(Dir())) seen += ReadFileBytes(entry.path());
  // The length is given because the first byte is zero: a string built from the pointer alone
  // would be empty, and the search for it would match at once.
  const std::string bytes("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF", 16);
  EXPECT_EQ(seen.find(bytes), std::string::npos);
  EXPECT_EQ(seen.find("00 11 22 33"), std::string::npos);
  EXPECT_EQ(seen.find("CC DD EE FF"), std::string::npos);
}

}  // namespace
}  // namespace emutest
