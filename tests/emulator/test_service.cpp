/*
 * Exercises the register's service side: table fields with their passwords and ranges, and raw
 * commands sent as hexadecimal text. Most behaviour is steered from outside the control, by a
 * switch file in the test folder or by an edited device state, and the results are read back
 * through the control or from the saved state. Passwords and addresses stay set on the control
 * between calls, so the order of reads and writes decides under which password a call runs. A
 * refusal is mostly checked twice, by its code and by the value staying as it was.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FiscalFixture.h"
#include "common/BinUtils.h"
#include "common/ServiceCommands.h"

namespace emutest {
namespace {

class ServiceTest : public FiscalTest {
 protected:
  // Replaces the whole file, so switches from an earlier call no longer hold.
  void Switches(const std::string& json) {
    std::ofstream out(Dir() / "switches.json", std::ios::trunc);
    out << json;
  }
  static void Address(velmor::TVelmor& d, int table, int field) {
    d.set_TableNumber(table);
    d.set_RowNumber(1);
    d.set_FieldNumber(field);
  }
  // Runs under whatever password the control has at that moment; a preceding Write leaves its own
  // behind.
  static int Read(velmor::TVelmor& d, int table, int field) {
    Address(d, table, field);
    EXPECT_EQ(d.ReadTable(), 0) << table << "." << field;
    return d.ValueOfFieldInteger();
  }
  // Returns the code instead of checking it, since many callers expect a refusal.
  static int Write(velmor::TVelmor& d, int table, int field, int value, int password) {
    Address(d, table, field);
    d.set_ValueOfFieldInteger(value);
    d.set_Password(password);
    return d.WriteTable();
  }
  // Sends six raw bytes; the answer as hexadecimal text.
  static int Raw(velmor::TVelmor& d, std::u16string_view hex, std::u16string* answer = nullptr) {
    // With this conversion TransferBytes holds bytes as hexadecimal text. The answer replaces the
    // request in the same property, so it's read after the exchange.
    d.set_BinaryConversion(1);
    d.set_TransferBytes(std::u16string(hex));
    const int code = d.ExchangeBytes();
    if (answer) *answer = d.TransferBytes();
    return code;
  }
  static std::u16string ConfirmHex() {
    // The prefix byte, the command code and the confirmation bytes come from the shared command
    // header, so the test follows a change made there.
    std::string bytes = {'\xFE', static_cast<char>(velmor::kLastFDDateCode)};
    for (uint8_t b : velmor::kLastFDDateConfirm) bytes += static_cast<char>(b);
    return velmor::FromUtf8(velmor::BinUtils::StrToHex(bytes));
  }
};

TEST_F(ServiceTest, TheServiceTableTakesTheServicePasswordOnly) {
  auto d = Com1();
  // Read and structure queries under any password.
  d->set_Password(30);
  EXPECT_EQ(Read(*d, 10, 11), 130);
  EXPECT_EQ(Read(*d, 10, 10), 30);
  Address(*d, 10, 15);
  ASSERT_EQ(d->GetFieldStruct(), 0);
  EXPECT_EQ(d->MAXValueOfField(), 3);

  EXPECT_EQ(Write(*d, 10, 11, 50, 30), 79) << "the administrator's password is refused";
  EXPECT_EQ(Write(*d, 10, 11, 50, 1), 79);
  // Write has left password 1 on the control; the administrator's is put back before reading.
  d->set_Password(30);
  EXPECT_EQ(Read(*d, 10, 11), 130) << "nothing changed";
  EXPECT_EQ(Write(*d, 10, 11, 50, 7), 0) << Narrow(d->ResultCodeDescription());
  d->set_Password(30);
  EXPECT_EQ(Read(*d, 10, 11), 50);
  // Zero lies just below the range; the next line tries 4, one above the maximum of 3 that the
  // structure query gave.
  EXPECT_EQ(Write(*d, 10, 10, 0, 7), 51) << "the FN time-out is 1..255";
  EXPECT_EQ(Write(*d, 10, 15, 4, 7), 51);
  EXPECT_EQ(Write(*d, 10, 15, 3, 7), 0);
  EXPECT_EQ(Write(*d, 1, 16, 3, 7), 79) << "other tables keep the administrator's password";
  EXPECT_EQ(Write(*d, 1, 16, 3, 30), 0);

  // The same control obeys the new switch at its next write: 7 is now refused and 3 accepted.
  Switches(R"({"servicePassword": 3})");
  EXPECT_EQ(Write(*d, 10, 7, 1, 7), 79);
  EXPECT_EQ(Write(*d, 10, 7, 1, 3), 0);
  Switches(R"({"servicePassword": 12})");
  EXPECT_EQ(Write(*d, 10, 7, 0, 7), 0) << "a password of two digits is ignored: the default holds";

  // Kept in the state.
  d.reset();
  // A new control reads the values, so they come from the register's saved state and not from
  // properties of the old one.
  auto again = Com1();
  again->set_Password(30);
  EXPECT_EQ(Read(*again, 10, 11), 50);
  EXPECT_EQ(Read(*again, 10, 15), 3);
}

TEST_F(ServiceTest, TheOtherTableLayoutKeepsTableTenForTheAdministrator) {
  EditState([](nlohmann::json& j) { Device(j, "com1")["profile"] = "cashcorefn"; });
  auto d = Com1();
  EXPECT_EQ(Write(*d, 10, 29, 2, 30), 0) << Narrow(d->ResultCodeDescription());
  EXPECT_EQ(Write(*d, 10, 29, 2, 7), 79);
  // Read under password 7, left by the refused write; the value is still the one the administrator
  // wrote.
  EXPECT_EQ(Read(*d, 10, 29), 2);
  Address(*d, 1, 16);
  EXPECT_EQ(d->GetFieldStruct(), 93) << "no print layout fields on this layout";
}

TEST_F(ServiceTest, PrintLayoutFieldsStartClassicAndKeepTheirRanges) {
  auto d = Com1();
  d->set_Password(30);
  const struct {
    // Each row gives the starting value and the largest one. For field 16 of table 1 that means 1
    // at first, 4 refused with 51, and 3 accepted and read back.
    int table, field, initial, max;
  } fields[] = {{1, 16, 1, 3}, {1, 29, 4, 4}, {17, 18, 0, 6}, {17, 56, 0, 6},
                {8, 3, 1, 5},  {8, 17, 1, 5}, {8, 18, 2, 5},  {8, 23, 1, 5}, {8, 24, 5, 5}};
  for (const auto& f : fields) {
    SCOPED_TRACE(std::to_string(f.table) + "." + std::to_string(f.field));
    EXPECT_EQ(Read(*d, f.table, f.field), f.initial);
    EXPECT_EQ(Write(*d, f.table, f.field, f.max + 1, 30), 51);
    EXPECT_EQ(Read(*d, f.table, f.field), f.initial) << "a refused value changes nothing";
    EXPECT_EQ(Write(*d, f.table, f.field, f.max, 30), 0);
    EXPECT_EQ(Read(*d, f.table, f.field), f.max);
  }
  Address(*d, 15, 7);
  ASSERT_EQ(d->GetFieldStruct(), 0);
  EXPECT_EQ(d->MAXValueOfField(), 255) << "table 15 holds plain parameters";
}

TEST_F(ServiceTest, DfuModeSilencesTheRegisterForItsTime) {
  Switches(R"({"dfuSeconds": 1})");
  auto d = Com1();
  ASSERT_EQ(d->GetShortECRStatus(), 0);
  // The mode before the silence, to compare with the mode after it.
  const int document = d->ECRMode();
  std::u16string answer;
  ASSERT_EQ(Raw(*d, u"FE ED 00 00 00 00", &answer), 0);
  EXPECT_EQ(answer, u"FE 00");
  // The register still answers the command that silences it, yet the control no longer counts as
  // connected afterwards.
  EXPECT_FALSE(d->Connected());
  EXPECT_EQ(d->GetShortECRStatus(), -1);
  auto other = Com1();
  EXPECT_EQ(other->GetShortECRStatus(), -1) << "no control reaches it";
  ASSERT_EQ(other->FindDevice(), 0) << "the search goes on to the next register";
  EXPECT_NE(other->ComNumber(), 1);
  // 200 ms longer than the one second set by the switch, so the silence is surely over.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  ASSERT_EQ(d->GetShortECRStatus(), 0);
  EXPECT_EQ(d->ECRMode(), document) << "its state is unchanged";
}

TEST_F(ServiceTest, NetworkSpeedIsKeptAndBadValuesRefused) {
  auto d = Com1();
  const auto flag = [&] {
    nlohmann::json state = ReadState();
    // Looks into the saved state and not at the answer; a missing entry counts as false, the state
    // before the first command.
    return Device(state, "com1").value("fastEthernet", false);
  };
  ASSERT_EQ(Raw(*d, u"FE 0E 01 01 00 00"), 0);
  EXPECT_TRUE(flag());
  // A value other than 0 or 1, a wrong byte before it, a filled byte behind it, and a command two
  // bytes short. The flag is true beforehand, so the third row would clear it if it were accepted.
  for (const char16_t* bad : {u"FE 0E 01 02 00 00", u"FE 0E 02 00 00 00", u"FE 0E 01 00 01 00", u"FE 0E 01 01"}) {
    EXPECT_EQ(Raw(*d, bad), 51) << Narrow(bad);
    EXPECT_TRUE(flag()) << Narrow(bad);
  }
  ASSERT_EQ(Raw(*d, u"FE 0E 01 00 00 00"), 0);
  EXPECT_FALSE(flag());
}

TEST_F(ServiceTest, BoardVersionOnlyOnTheUpgradeBoard) {
  auto d = Com1();
  std::u16string answer;
  ASSERT_EQ(Raw(*d, u"FE EB 00 00 00 00", &answer), 0);
  // After the two status bytes the version follows as character codes, with its spaces: 31 2E 30
  // is "1.0".
  EXPECT_EQ(answer, u"FE 00 20 31 2E 30 2E 33 20") << "\" 1.0.3 \"";
  Switches(R"({"boardVersion": "2.1"})");
  ASSERT_EQ(Raw(*d, u"FE EB 00 00 00 00", &answer), 0);
  EXPECT_EQ(answer, u"FE 00 32 2E 31");
  // Released before the state is edited; the next control then meets the register under the other
  // profile.
  d.reset();
  EditState([](nlohmann::json& j) { Device(j, "com1")["profile"] = "model254"; });
  auto other = Com1();
  EXPECT_EQ(Raw(*other, u"FE EB 00 00 00 00", &answer), 55);
  // The refusal is in the raw answer as well: hexadecimal 37 is 55, the result code.
  EXPECT_EQ(answer, u"FE 37");
}

TEST_F(ServiceTest, LastDocumentDateMovesTheClockToThatDay) {
  auto d = Com1();
  std::u16string answer;
  EXPECT_EQ(Raw(*d, ConfirmHex(), &answer), 8) << "no document yet";
  EXPECT_EQ(answer, u"FE 08");
  Register(*d);
  ASSERT_EQ(d->GetECRStatus(), 0);
  const double registered = d->Date();  // the day of the registration report
  // The clock runs three days ahead: the command brings its date back.
  d->set_Date(std::floor(d->Date()) + 3);
  // A new date takes two steps, setting and confirming; the status query after them shows the date
  // the register really has.
  ASSERT_EQ(d->SetDate(), 0);
  ASSERT_EQ(d->ConfirmDate(), 0);
  ASSERT_EQ(d->GetECRStatus(), 0);
  ASSERT_EQ(std::floor(d->Date()), std::floor(registered) + 3);
  // The fraction of a day is the time, kept to show later that only the date moves.
  const double timeBefore = d->Time() - std::floor(d->Time());

  std::u16string bad = ConfirmHex();
  // Changes the last digit to one that surely differs, so the command keeps its length and only a
  // confirmation byte is wrong.
  bad.back() = bad.back() == u'0' ? u'1' : u'0';
  EXPECT_EQ(Raw(*d, bad, &answer), 51) << "wrong confirmation bytes";
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(std::floor(d->Date()), std::floor(registered) + 3) << "nothing changed";

  ASSERT_EQ(Raw(*d, ConfirmHex(), &answer), 0) << Narrow(d->ResultCodeDescription());
  EXPECT_EQ(answer, u"FE 00");
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(std::floor(d->Date()), std::floor(registered));
  // Time is a fraction of a day, so 60.0 / 86400 allows one minute for the calls in between.
  EXPECT_NEAR(d->Time() - std::floor(d->Time()), timeBefore, 60.0 / 86400) << "the time of day goes on";
}

}  // namespace
}  // namespace emutest
