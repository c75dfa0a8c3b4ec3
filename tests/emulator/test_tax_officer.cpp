/*
 * Checks the tax officer's operations on a fiscal memory register, which appears on COM9 while an
 * environment variable is set. The fixture sets the variable before a test makes its drivers and
 * removes it afterwards. One Password property serves both the operator and the tax officer, so
 * the tests switch it before each group of calls. The lock, the fiscalizations and the shift
 * records belong to the register and not to the driver, which is why a second driver on the same
 * port sees them. COM1 is the contrast: a model that refuses these operations.
 */
#include <gtest/gtest.h>

#include "FiscalFixture.h"

namespace emutest {
namespace {

// The tax password the register starts with; the operator's is 30.
constexpr int kTaxPassword = 123456;

class TaxTest : public FiscalTest {
 protected:
  void SetUp() override {
    FiscalTest::SetUp();
    ::setenv("VELMOR_EMU_FM_DEVICE", "1", 1);
  }
  void TearDown() override {
    ::unsetenv("VELMOR_EMU_FM_DEVICE");
    // The variable is gone before the base fixture cleans up, so it cannot reach tests that expect
    // the default ports.
    FiscalTest::TearDown();
  }
  // Only the connection is set here. No call is made to the register, so a test must give the
  // password before its first protected operation.
  static std::unique_ptr<velmor::TVelmor> Com9() {
    auto d = NewDriver();
    d->set_ConnectionType(0);
    d->set_ComNumber(9);
    d->set_BaudRate(6);
    return d;
  }
  // The tape file is in code page 1251, and the conversion to UTF-8 lets the Cyrillic literals be
  // found in it. The whole file is read again on each call, so the text includes what was just
  // printed.
  std::string Tape9() const { return velmor::ToUtf8(velmor::Cp1251::ToUnicode(ReadFileBytes(Dir() / "tape-com9.txt"))); }
};

TEST_F(TaxTest, TheFiscalMemoryRegisterJoinsOnceAndSeeded) {
  ::unsetenv("VELMOR_EMU_FM_DEVICE");
  {
    auto d = NewDriver();
    EXPECT_EQ(d->GetPortNames(), u"COM1,COM3") << "the default world does not change";
  }
  ::setenv("VELMOR_EMU_FM_DEVICE", "1", 1);
  // The second pass shows that a register already present is not added again.
  for (int i = 0; i < 2; ++i) {
    auto d = NewDriver();
    EXPECT_EQ(d->GetPortNames(), u"COM1,COM3,COM9");
  }
  auto d = Com9();
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(d->RegistrationNumber(), 1);
  // One registration is used and 15 are free, 16 in all; a later fiscalization moves one from free
  // to used.
  EXPECT_EQ(d->FreeRegistration(), 15);
  EXPECT_FALSE(d->IsBlockedByWrongTaxPassword());
  EXPECT_EQ(d->SessionNumber(), 5);
  d->set_ModelParamNumber(40);
  ASSERT_EQ(d->ReadModelParamValue(), 0);
  EXPECT_TRUE(d->ModelParamValue().ToBool()) << "the tax-password lock";
  auto fn = Com1();
  fn->set_ModelParamNumber(40);
  ASSERT_EQ(fn->ReadModelParamValue(), 0);
  EXPECT_FALSE(fn->ModelParamValue().ToBool());
}

TEST_F(TaxTest, AWrongPasswordLocksTheRegisterUntilTheRightOne) {
  auto d = Com9();
  d->set_Password(30);
  d->set_FirstSessionNumber(1);
  d->set_LastSessionNumber(5);
  // The operator's password counts as a wrong tax password, and this single attempt is enough to
  // set the lock.
  EXPECT_EQ(d->GetShortReportInSessionRange(), 79);
  EXPECT_EQ(d->EnteredTaxPassword(), 0);
  ASSERT_EQ(d->GetECRStatus(), 0) << "the status still answers";
  EXPECT_TRUE(d->IsBlockedByWrongTaxPassword());
  EXPECT_EQ(d->Beep(), 0x3F) << "anything else is refused";
  EXPECT_EQ(d->OpenSession(), 0x3F);
  {
    auto other = Com9();  // the lock is the register's
    ASSERT_EQ(other->GetECRStatus(), 0);
    EXPECT_TRUE(other->IsBlockedByWrongTaxPassword());
  }
  d->set_Password(kTaxPassword);
  // The right password both lifts the lock and runs the report in the same call.
  ASSERT_EQ(d->GetShortReportInSessionRange(), 0) << Narrow(d->ResultCodeDescription());
  EXPECT_EQ(d->EnteredTaxPassword(), kTaxPassword);
  // The five shifts sold 1000.00, 2000.00 and so on up to 5000.00, together 15000.00, or 1500000
  // kopecks.
  EXPECT_EQ(Kop(d->Summ1()), 1500000) << "1000.00 + ... + 5000.00";
  EXPECT_EQ(Kop(d->Summ2()), 150000);
  EXPECT_EQ(Kop(d->Summ3()), 75000);
  EXPECT_EQ(Kop(d->Summ4()), 15000);
  d->set_Password(30);
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_FALSE(d->IsBlockedByWrongTaxPassword());
  EXPECT_EQ(d->Beep(), 0);
}

TEST_F(TaxTest, RangesAndReports) {
  auto d = Com9();
  d->set_Password(kTaxPassword);
  ASSERT_EQ(d->GetRangeDatesAndSessions(), 0);
  EXPECT_EQ(d->FirstSessionNumber(), 1);
  EXPECT_EQ(d->LastSessionNumber(), 5);
  EXPECT_EQ(d->FirstSessionDate(), 45353.0);
  EXPECT_EQ(d->LastSessionDate(), 45357.0);

  // Dates are day numbers, and shift 1 is at 45353, so these two days hold shifts 2 and 3. Their
  // sales are 2000.00 + 3000.00, the 500000 kopecks below.
  d->set_FirstSessionDate(45354.0);
  d->set_LastSessionDate(45355.0);
  ASSERT_EQ(d->GetShortReportInDatesRange(), 0);
  EXPECT_EQ(d->FirstSessionNumber(), 2);
  EXPECT_EQ(d->LastSessionNumber(), 3);
  EXPECT_EQ(Kop(d->Summ1()), 500000);

  // A reversed range and a range past the last shift get different codes, while a range that
  // starts at 0 is accepted.
  const struct {
    int first, last, code;
  } ranges[] = {{3, 2, 51}, {6, 9, 0x34}, {0, 1, 0}};
  for (const auto& r : ranges) {
    d->set_FirstSessionNumber(r.first);
    d->set_LastSessionNumber(r.last);
    EXPECT_EQ(d->GetShortReportInSessionRange(), r.code) << r.first << ".." << r.last;
    EXPECT_EQ(d->FiscalReportForSessionRange(), r.code) << r.first << ".." << r.last;
  }

  d->set_ReportType(true);
  d->set_FirstSessionNumber(1);
  d->set_LastSessionNumber(5);
  // The tape only grows, so its length before the call marks where the new report starts.
  const size_t before = Tape9().size();
  ASSERT_EQ(d->FiscalReportForSessionRange(), 0);
  const std::string report = Tape9().substr(before);
  int blocks = 0;
  // The search goes on one byte after each hit, so the full report's heading for each shift is
  // counted once.
  for (size_t at = report.find("СМЕНА "); at != std::string::npos; at = report.find("СМЕНА ", at + 1)) ++blocks;
  EXPECT_EQ(blocks, 5) << report;
  d->set_ReportType(false);
  const size_t shortAt = Tape9().size();
  ASSERT_EQ(d->FiscalReportForSessionRange(), 0);
  EXPECT_EQ(Tape9().substr(shortAt).find("СМЕНА 1"), std::string::npos) << "the short report has the totals only";

  d->set_RegistrationNumber(1);
  ASSERT_EQ(d->GetFiscalizationParameters(), 0);
  EXPECT_EQ(d->RNM(), u"0000012345");
  EXPECT_EQ(d->INN(), u"7701234567");
  EXPECT_EQ(d->NewPasswordTI(), kTaxPassword);
  EXPECT_EQ(d->Date(), 45352.0);
  ASSERT_EQ(d->ReadEKLZActivizationParams(), 0);
  EXPECT_EQ(d->EKLZNumber(), u"1234567890");
  // Only one registration exists, so number 2 is not found by either reading call.
  d->set_RegistrationNumber(2);
  EXPECT_EQ(d->GetFiscalizationParameters(), 0x34);
  EXPECT_EQ(d->ReadEKLZActivizationParams(), 0x34);
  EXPECT_EQ(d->InterruptFullReport(), 0);
  ASSERT_EQ(d->PrintOperationalTaxReport(), 0);
  EXPECT_NE(Tape9().find("ОПЕРАТИВНЫЙ ОТЧЕТ НИ"), std::string::npos);
}

TEST_F(TaxTest, FiscalizationSetsTheNewPasswordAndAShiftAddsARecord) {
  auto d = Com9();
  d->set_Password(kTaxPassword);
  d->set_NewPasswordTI(4321);
  d->set_INN(u"7700000000");
  // The three refused numbers are a placeholder text, an empty one and one of 11 digits; the short
  // "123" below is accepted.
  for (const char16_t* rnm : {u"не задан", u"", u"12345678901"}) {
    d->set_RNM(rnm);
    EXPECT_EQ(d->Fiscalization(), 51) << Narrow(rnm);
  }
  d->set_RNM(u"123");
  ASSERT_EQ(d->Fiscalization(), 0) << Narrow(d->ResultCodeDescription());
  EXPECT_EQ(d->RegistrationNumber(), 2);
  EXPECT_EQ(d->FreeRegistration(), 14);
  EXPECT_EQ(d->SessionNumber(), 5);
  EXPECT_EQ(d->EnteredTaxPassword(), 4321);
  EXPECT_NE(Tape9().find("ФИСКАЛИЗАЦИЯ"), std::string::npos);
  EXPECT_EQ(d->GetRangeDatesAndSessions(), 79) << "the old password no longer opens it";
  // A wrong password locks the register, so the new one has to be accepted before the operator can
  // open a shift.
  d->set_Password(4321);
  ASSERT_EQ(d->GetRangeDatesAndSessions(), 0);

  // A shift closed later adds its record.
  d->set_Password(30);
  ASSERT_EQ(d->OpenSession(), 0) << Narrow(d->ResultCodeDescription());
  ASSERT_EQ(d->PrintReportWithCleaning(), 0) << Narrow(d->ResultCodeDescription());
  d->set_Password(4321);
  // The first driver is released before the next one is made, so shift 6 must come from the stored
  // state.
  d.reset();
  auto again = Com9();
  again->set_Password(4321);
  ASSERT_EQ(again->GetRangeDatesAndSessions(), 0);
  EXPECT_EQ(again->LastSessionNumber(), 6) << "kept in the state";
  again->set_NewPasswordTI(1);
  again->set_RNM(u"1");
  again->set_INN(u"1");
  // The password is still 4321 here. 0x4F is 79, the code a wrong tax password gives as well.
  ASSERT_EQ(again->OpenSession(), 0x4F) << "the operator's password is 30";
}

TEST_F(TaxTest, FiscalStorageModelsDoNotHaveTheTaxOperations) {
  auto d = Com1();
  d->set_Password(kTaxPassword);
  // The model refuses with 55 even though the password is the right one, so the refusal does not
  // depend on it.
  EXPECT_EQ(d->GetRangeDatesAndSessions(), 55);
  EXPECT_EQ(d->Fiscalization(), 55);
  EXPECT_EQ(d->EnteredTaxPassword(), 0);
  d->set_Password(30);
  EXPECT_EQ(d->Beep(), 0) << "no lock on a fiscal storage model";
}

}  // namespace
}  // namespace emutest
