/*
 * Checks what the register reports about itself: status, flags, mode, serial number, model
 * parameters, error texts and the clock. Some tests first rewrite the stored state through
 * EditState and only then create a driver, so that it starts from the edited values. Calls put
 * their results into properties of the driver object, so a property must be read after the call
 * that fills it and before the next one that does. Several checks take one value by two routes,
 * such as a parameter by index and by number, and require both to agree.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>

#include "EmuFixture.h"

namespace emutest {
namespace {

// Local time as a count of days, the form that Date and Time use: whole days before the point, the
// time of day after it. Unix time 0 with no zone offset gives 25569.0, and noon of that day
// 25569.5. tm_gmtoff is added because the Unix count itself is in UTC.
double LocalNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return static_cast<double>(t + tm.tm_gmtoff) / 86400.0 + 25569.0;
}

TEST_F(EmuTest, LongStatusOfTheDefaultRegister) {
  auto d = Com1();
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(d->ECRMode(), 4);
  EXPECT_EQ(Narrow(d->ECRModeDescription()), "Закрытая смена");
  EXPECT_EQ(d->SessionNumber(), 0);
  EXPECT_EQ(d->PortNumber(), 0);
  EXPECT_FALSE(d->ECRSoftVersion().empty());
  // Date holds whole days and Time the fraction, so their sum is the moment; 5.0 / 86400 allows
  // five seconds between the two clock readings.
  EXPECT_NEAR(d->Date() + d->Time(), LocalNow(), 5.0 / 86400);
  EXPECT_EQ(d->Date(), std::floor(d->Date()));
  const std::u16string serial = d->SerialNumber();
  EXPECT_EQ(serial.size(), 16u);
  ASSERT_EQ(d->ReadSerialNumber(), 0);
  EXPECT_EQ(d->SerialNumber(), serial);
  // The FN table holds the same serial number.
  d->set_TableNumber(18);
  d->set_RowNumber(1);
  d->set_FieldNumber(1);
  ASSERT_EQ(d->ReadTable(), 0);
  EXPECT_EQ(d->ValueOfFieldString(), serial);
  ASSERT_EQ(d->ReadLoaderVersion(), 0);
  EXPECT_FALSE(d->LoaderVersion().empty());
}

TEST_F(EmuTest, SecondSerialRegisterHasNoSerialNumberYet) {
  auto d = NewDriver();
  d->set_ComNumber(3);
  d->set_BaudRate(2);
  ASSERT_EQ(d->ReadSerialNumber(), 0);
  EXPECT_EQ(d->SerialNumber(), u"0000000000000000");
  // A short number is filled with zeros on the left to sixteen digits; once it is set, even
  // another well-formed number is refused.
  d->set_SerialNumber(u"12345");
  ASSERT_EQ(d->SetSerialNumber(), 0);
  ASSERT_EQ(d->ReadSerialNumber(), 0);
  EXPECT_EQ(d->SerialNumber(), u"0000000000012345");
  d->set_SerialNumber(u"777");
  EXPECT_NE(d->SetSerialNumber(), 0) << "a serial number is set once";
}

TEST_F(EmuTest, FlagsAndTheirBooleansAgreeBitForBit) {
  // Every flag bit alone, then all of them.
  for (int bit = 0; bit <= 16; ++bit) {
    // Step 16 stands for all sixteen bits at once, after the single ones. At step 4, for example,
    // the flags are 16 and PointPosition alone must be true.
    const int flags = bit == 16 ? 0xFFFF : 1 << bit;
    EditState([&](nlohmann::json& s) { Device(s, "com1")["ecrFlags"] = flags; });
    auto d = Com1();
    for (int pass = 0; pass < 2; ++pass) {
      ASSERT_EQ(pass == 0 ? d->GetECRStatus() : d->GetShortECRStatus(), 0);
      ASSERT_EQ(d->ECRFlags(), flags);
      // The index in this array is the bit number, so the order of the entries must not change.
      const bool derived[16] = {d->JournalRibbonIsPresent(),
                                d->ReceiptRibbonIsPresent(),
                                d->SlipDocumentIsMoving(),
                                d->SlipDocumentIsPresent(),
                                d->PointPosition(),
                                d->EKLZIsPresent(),
                                d->JournalRibbonOpticalSensor(),
                                d->ReceiptRibbonOpticalSensor(),
                                d->JournalRibbonLever(),
                                d->ReceiptRibbonLever(),
                                d->LidPositionSensor(),
                                d->IsDrawerOpen(),
                                d->IsEKLZOverflow(),
                                d->QuantityPointPosition(),
                                d->PresenterIn(),
                                d->PresenterOut()};
      for (int b = 0; b < 16; ++b) EXPECT_EQ(derived[b], ((flags >> b) & 1) != 0) << "flags " << flags << " bit " << b;
    }
  }
}

TEST_F(EmuTest, ModeFollowsTheShiftState) {
  struct Case {
    bool open;
    int hoursAgo;
    bool receipt;
    int mode;
  };
  // A shift opened 1 hour ago is mode 2 and one opened 25 hours ago is mode 3; an open receipt
  // gives 8 although its shift is open too.
  for (const Case c :
       {Case{false, 0, false, 4}, Case{true, 1, false, 2}, Case{true, 25, false, 3}, Case{true, 1, true, 8}}) {
    EditState([&](nlohmann::json& s) {
      auto& dev = Device(s, "com1");
      dev["sessionOpen"] = c.open;
      dev["receiptOpen"] = c.receipt;
      dev["sessionNumber"] = 5;
      const double now = LocalNow();
      // Turns the day count back into local seconds and takes off the hours, 25 of them being
      // 90000 seconds. The rounding is there because the division in LocalNow is inexact, and a
      // plain cast could drop a second.
      dev["sessionOpenedAt"] = static_cast<int64_t>(std::llround((now - 25569.0) * 86400.0)) - c.hoursAgo * 3600;
    });
    auto d = Com1();
    ASSERT_EQ(d->GetShortECRStatus(), 0);
    EXPECT_EQ(d->ECRMode(), c.mode);
    ASSERT_EQ(d->GetECRStatus(), 0);
    EXPECT_EQ(d->ECRMode(), c.mode);
    EXPECT_EQ(d->SessionNumber(), 5);
    EXPECT_FALSE(d->ECRModeDescription().empty());
  }
}

TEST_F(EmuTest, MetricsAndModelParametersAgree) {
  auto d = Com1();
  ASSERT_EQ(d->GetDeviceMetrics(), 0);
  EXPECT_EQ(d->UCodePage(), 1251);
  EXPECT_FALSE(d->UDescription().empty());
  const int model = d->UModel();
  const int count = d->ModelParamCount();
  ASSERT_GT(count, 40);
  int seen72 = 0;
  for (int i = 0; i < count; ++i) {
    d->set_ModelParamIndex(i);
    ASSERT_EQ(d->ReadModelParam(), 0) << i;
    const int number = d->ModelParamNumber();
    // Kept by value because reading by number fills the same ModelParamValue.
    const velmor::OleVariant byIndex = d->ModelParamValue();
    EXPECT_FALSE(d->ModelParamDescription().empty());
    // Reading by number gives the same value.
    d->set_ModelParamNumber(number);
    ASSERT_EQ(d->ReadModelParamValue(), 0) << number;
    EXPECT_TRUE(d->ModelParamValue() == byIndex) << number;
    // Number 72, which gives the FN table, must be in the list exactly once.
    if (number == 72) ++seen72;
  }
  EXPECT_EQ(seen72, 1);
  d->set_ModelParamIndex(count);
  EXPECT_NE(d->ReadModelParam(), 0) << "the list ends after the last parameter";
  d->set_ModelParamNumber(32);
  ASSERT_EQ(d->ReadModelParamValue(), 0);
  EXPECT_EQ(d->ModelParamValue().kind(), velmor::OleVariant::Kind::Integer);
  EXPECT_EQ(d->ModelParamValue().ToInteger(), model);
  d->set_ModelParamNumber(9999);
  EXPECT_EQ(d->ReadModelParamValue(), -9);
}

TEST_F(EmuTest, EveryParameterTheDriverObjectAsksForIsThereWithItsKind) {
  const int booleans[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                          23, 26, 28, 34, 35, 40, 41, 42, 44, 45, 46, 47, 48, 49, 50, 51, 52, 54, 57, 71};
  const int integers[] = {12, 24, 25, 27, 29, 30, 31, 32, 36, 37, 38, 39, 53, 55, 72, 73, 75};
  auto d = Com1();
  for (int n : booleans) {
    d->set_ModelParamNumber(n);
    ASSERT_EQ(d->ReadModelParamValue(), 0) << n;
    EXPECT_EQ(d->ModelParamValue().kind(), velmor::OleVariant::Kind::WordBool) << n;
  }
  for (int n : integers) {
    d->set_ModelParamNumber(n);
    ASSERT_EQ(d->ReadModelParamValue(), 0) << n;
    EXPECT_EQ(d->ModelParamValue().kind(), velmor::OleVariant::Kind::Integer) << n;
    EXPECT_EQ(Narrow(d->ModelParamValue().ToString()), std::to_string(d->ModelParamValue().ToInteger())) << n;
  }
}

// What one profile must report; a table number of 0 means that the profile has no such table.
struct ProfileCase {
  const char* profile;
  bool fn, cashCore, skno, cutter;
  int fnTable, ofdTable, modelId;
};

// GoogleTest finds this overload by argument type and prints the profile name in its messages
// instead of the bytes of the struct.
void PrintTo(const ProfileCase& c, std::ostream* os) { *os << c.profile; }

class ProfileTest : public EmuTest, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(ProfileTest, ModelParametersDescribeTheProfile) {
  const ProfileCase& c = GetParam();
  EditState([&](nlohmann::json& s) { Device(s, "com1")["profile"] = c.profile; });
  auto d = Com1();
  auto boolParam = [&](int n) {
    d->set_ModelParamNumber(n);
    // The lambda returns a value, so it uses EXPECT; ASSERT would need a void function.
    EXPECT_EQ(d->ReadModelParamValue(), 0) << n;
    EXPECT_EQ(d->ModelParamValue().kind(), velmor::OleVariant::Kind::WordBool) << n;
    return d->ModelParamValue().ToBool();
  };
  auto intParam = [&](int n) {
    d->set_ModelParamNumber(n);
    EXPECT_EQ(d->ReadModelParamValue(), 0) << n;
    EXPECT_EQ(d->ModelParamValue().kind(), velmor::OleVariant::Kind::Integer) << n;
    return d->ModelParamValue().ToInteger();
  };
  EXPECT_EQ(boolParam(71), c.fn);
  EXPECT_EQ(boolParam(28), c.cashCore);
  EXPECT_EQ(boolParam(57), c.skno);
  EXPECT_EQ(boolParam(35), c.cutter);
  EXPECT_EQ(intParam(72), c.fnTable);
  EXPECT_EQ(intParam(73), c.ofdTable);
  EXPECT_EQ(intParam(32), c.modelId);
  ASSERT_EQ(d->GetDeviceMetrics(), 0);
  EXPECT_EQ(d->UModel(), c.modelId);
  // The tables named by 72 and 73 exist; the model lacks the others.
  for (int t : {c.fnTable, c.ofdTable}) {
    if (!t) continue;
    d->set_TableNumber(t);
    EXPECT_EQ(d->GetTableStruct(), 0) << t;
  }
  if (!c.ofdTable) {
    // 19 is the table that the other profiles give for parameter 73, so a profile without one must
    // refuse it with 93.
    d->set_TableNumber(19);
    EXPECT_EQ(d->GetTableStruct(), 93);
  }
  // Font widths in the parameters match the font metrics.
  d->set_FontType(1);
  ASSERT_EQ(d->GetFontMetrics(), 0);
  // Parameter 24 is the number of characters in a line: the print width over the character width
  // of font 1.
  EXPECT_EQ(intParam(24), d->PrintWidth() / d->CharWidth());
  // Status of the model: FN models keep the fiscal-memory fields empty.
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(d->FM1IsPresent(), !c.fn);
  EXPECT_EQ(d->SKNOStatus() != 0, c.skno);
  ASSERT_EQ(d->GetShortECRStatus(), 0);
  EXPECT_EQ(d->UpdateKeysResultCode(), c.modelId == 254 ? 254 : 0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ProfileTest,
                         ::testing::Values(ProfileCase{"current", true, false, false, true, 18, 19, 44},
                                           ProfileCase{"model254", true, false, false, true, 18, 19, 254},
                                           ProfileCase{"noofd", true, false, false, false, 18, 0, 24},
                                           ProfileCase{"cashcore", false, true, true, true, 0, 0, 45}));

TEST_F(EmuTest, ErrorDescriptionsShareTheResultTable) {
  auto d = Com1();
  ASSERT_EQ(d->GetDeviceMetrics(), 0);
  for (int code = 0; code <= 255; ++code) {
    d->set_ErrorCode(code);
    ASSERT_EQ(d->ReadErrorDescription(), 0) << code;
    EXPECT_FALSE(d->ErrorDescription().empty()) << code;
  }
  d->set_ErrorCode(93);
  ASSERT_EQ(d->ReadErrorDescription(), 0);
  const std::u16string text93 = d->ErrorDescription();
  d->set_TableNumber(200);
  ASSERT_EQ(d->GetTableStruct(), 93);
  // Only the start is compared, so the result text may carry more after the text of the table.
  EXPECT_EQ(d->ResultCodeDescription().substr(0, text93.size()), text93);
  d->set_ErrorCode(79);
  // The text of 79 is read while the password is still accepted; the status call below then fails
  // with that code, and the two texts must be equal.
  ASSERT_EQ(d->ReadErrorDescription(), 0);
  d->set_Password(4242);
  ASSERT_EQ(d->GetECRStatus(), 79);
  EXPECT_EQ(d->ResultCodeDescription(), d->ErrorDescription());
}

TEST_F(EmuTest, DateNeedsConfirmationAndTimeIsSetDirectly) {
  auto d = Com1();
  const double today = std::floor(LocalNow());
  const double target = today + 10;
  d->set_Date(target);
  ASSERT_EQ(d->SetDate(), 0);
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(d->Date(), today) << "not before it is confirmed";
  d->set_Date(target + 1);
  // The refused confirmation leaves the first date pending, so the right one still works after it.
  EXPECT_NE(d->ConfirmDate(), 0) << "a different date is not confirmed";
  d->set_Date(target);
  ASSERT_EQ(d->ConfirmDate(), 0);
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(d->Date(), target);
  EXPECT_NE(d->ConfirmDate(), 0) << "nothing left to confirm";
  d->set_Time(0.5);  // noon
  ASSERT_EQ(d->SetTime(), 0);
  ASSERT_EQ(d->GetECRStatus(), 0);
  // Setting the time must leave the confirmed date as it was.
  EXPECT_EQ(d->Date(), target);
  EXPECT_NEAR(d->Time(), 0.5, 5.0 / 86400);
  d->set_Password(1);
  EXPECT_EQ(d->SetTime(), 79);
  // Another register's clock is its own.
  auto other = NewDriver();
  other->set_ComNumber(3);
  other->set_BaudRate(2);
  ASSERT_EQ(other->GetECRStatus(), 0);
  EXPECT_NEAR(other->Date() + other->Time(), LocalNow(), 5.0 / 86400);
}

}  // namespace
}  // namespace emutest
