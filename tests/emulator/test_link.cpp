/*
 * Drives driver controls against the emulated registers and checks the result codes of linking,
 * locking, passwords and exchange settings. A table of link properties feeds one parameterised
 * test, and the others get controls from the fixture, set properties, call an operation and read
 * the code back. A code also stays in ResultCode until a later call replaces it, so the order of
 * set, call and read matters. Controls alive in the same test share the port locks, so a lock
 * taken by one shows in the codes of another.
 */
#include <gtest/gtest.h>

#include "EmuFixture.h"
#include "driver/ClassIds.h"
#include "driver/ComObj.h"
#include "driver/Exceptions.h"

namespace emutest {
namespace {

using velmor::TVelmor;

// Serial rows leave the addresses empty and the TCP port 0, while network rows still carry a COM
// number and a speed code, which must not affect the outcome.
struct LinkCase {
  const char* what;
  int connectionType;
  int comNumber;
  int baudRate;
  const char16_t* ip;
  const char16_t* computerName;
  bool useIp;
  int tcpPort;
  int expected;  // 0 answers, otherwise the negative code
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of LinkCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.what; }

class LinkTest : public EmuTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkTest, OperationConnectsFromTheCurrentProperties) {
  const LinkCase& c = GetParam();
  auto d = NewDriver();
  d->set_ConnectionType(c.connectionType);
  d->set_ComNumber(c.comNumber);
  d->set_BaudRate(c.baudRate);
  d->set_IPAddress(c.ip);
  d->set_ComputerName(c.computerName);
  d->set_UseIPAddress(c.useIp);
  d->set_TCPPort(c.tcpPort);
  // No Connect comes first: the status query itself has to open the link from the properties just
  // written.
  const int code = d->GetECRStatus();
  EXPECT_EQ(code, c.expected) << c.what << ": " << Narrow(d->ResultCodeDescription());
  EXPECT_EQ(d->ResultCode(), code);
  EXPECT_EQ(d->Connected(), code == 0);
  if (code == 0) {
    EXPECT_FALSE(d->ECRInput().empty());
    EXPECT_FALSE(d->ECROutput().empty());
  } else {
    EXPECT_LT(code, 0);
    EXPECT_FALSE(d->ResultCodeDescription().empty());
  }
}

// COM1 answers at speed code 6 and COM3 at code 2, so swapping the codes gives -1, no answer. A
// value that is refused outright has its own code: port 0 gives -2 and speed 42 gives -4, while
// port 2 is valid but empty and gives -1.
INSTANTIATE_TEST_SUITE_P(
    Links, LinkTest,
    ::testing::Values(LinkCase{"COM1 at 115200", 0, 1, 6, u"", u"", true, 0, 0},
                      LinkCase{"COM3 at 9600", 0, 3, 2, u"", u"", true, 0, 0},
                      LinkCase{"COM1 at a wrong speed", 0, 1, 2, u"", u"", true, 0, -1},
                      LinkCase{"COM3 at a wrong speed", 0, 3, 6, u"", u"", true, 0, -1},
                      LinkCase{"a port without a register", 0, 2, 6, u"", u"", true, 0, -1},
                      LinkCase{"a port number out of range", 0, 0, 6, u"", u"", true, 0, -2},
                      LinkCase{"an unknown speed code", 0, 1, 42, u"", u"", true, 0, -4},
                      LinkCase{"network address", 6, 1, 6, u"127.0.0.1", u"", true, 7778, 0},
                      LinkCase{"network by computer name", 6, 1, 6, u"", u"localhost", false, 7778, 0},
                      LinkCase{"network, wrong TCP port", 6, 1, 6, u"127.0.0.1", u"", true, 7779, -1},
                      LinkCase{"network, wrong address", 6, 1, 6, u"10.1.2.3", u"", true, 7778, -1},
                      LinkCase{"a link kind the emulator lacks", 3, 1, 6, u"", u"", true, 0, -12}));

TEST_F(EmuTest, ConnectDisconnectAndTheConnectedProperty) {
  auto d = Com1();
  EXPECT_FALSE(d->Connected());
  EXPECT_EQ(d->Connect(), 0);
  EXPECT_TRUE(d->Connected());
  EXPECT_EQ(d->Disconnect(), 0);
  EXPECT_FALSE(d->Connected());
  // Writing true attempts the link as Connect does. A failed attempt is seen by reading Connected
  // and ResultCode afterwards, as the COM2 step below shows.
  d->set_Connected(true);
  EXPECT_TRUE(d->Connected());
  d->set_ComNumber(2);
  d->set_Connected(true);  // nothing answers on COM2
  EXPECT_FALSE(d->Connected());
  EXPECT_EQ(d->ResultCode(), -1);
  EXPECT_EQ(d->WaitConnection(), -1);
  d->set_ComNumber(1);
  // WaitConnection takes up the new port number by itself, with no Connect in between.
  EXPECT_EQ(d->WaitConnection(), 0);
}

TEST_F(EmuTest, FindDeviceReportsThePortAndSpeed) {
  auto d = NewDriver();
  // The starting port and speed are not those of the register to be found, so the 1 and 6 checked
  // below can only come from the search. The short status query then proves that the control can
  // work with them as they stand.
  d->set_ComNumber(7);
  d->set_BaudRate(0);
  ASSERT_EQ(d->FindDevice(), 0);
  EXPECT_EQ(d->ComNumber(), 1);
  EXPECT_EQ(d->BaudRate(), 6);
  EXPECT_EQ(d->GetShortECRStatus(), 0);
}

TEST_F(EmuTest, PortLockIsExclusiveAcrossControls) {
  auto a = Com1();
  auto b = Com1();
  ASSERT_EQ(a->LockPort(), 0);
  EXPECT_EQ(a->LockPort(), 0) << "locking twice by the owner is harmless";
  EXPECT_EQ(b->LockPort(), -3);
  EXPECT_EQ(b->GetECRStatus(), -3);
  EXPECT_EQ(b->UnlockPort(), -3) << "only the owner unlocks";
  EXPECT_EQ(a->GetECRStatus(), 0);

  auto net = NewDriver();
  net->set_ConnectionType(6);
  net->set_IPAddress(u"127.0.0.1");
  net->set_TCPPort(7778);
  EXPECT_EQ(net->GetECRStatus(), 0) << "other ports stay free";

  // One unlock is enough although the port was locked twice above: locks by the same owner are not
  // counted.
  ASSERT_EQ(a->UnlockPort(), 0);
  EXPECT_EQ(b->GetECRStatus(), 0);
  ASSERT_EQ(b->LockPort(), 0);
  EXPECT_EQ(a->GetECRStatus(), -3);
  // Here a lifts a lock that b owns, which plain UnlockPort refuses to a control that is not the
  // owner.
  EXPECT_EQ(a->AdminUnlockPort(), 0);
  EXPECT_EQ(a->GetECRStatus(), 0);

  ASSERT_EQ(b->LockPort(), 0);
  ASSERT_EQ(net->LockPort(), 0);
  EXPECT_EQ(a->AdminUnlockPorts(), 0);
  EXPECT_EQ(a->LockPort(), 0);
  // The administrator's unlock already took the lock from b, so the one still held belongs to a.
  // If destroying a did not release it, c would get -3 below.
  b.reset();
  a.reset();  // a released control gives its locks back
  auto c = Com1();
  EXPECT_EQ(c->LockPort(), 0);
}

TEST_F(EmuTest, PasswordsAndOperatorNumber) {
  auto d = Com1();
  d->set_Password(1);
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(d->OperatorNumber(), 1);
  d->set_Password(30);
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(d->OperatorNumber(), 30);
  // An unknown password gives the positive code 79, unlike the negative codes of a failed link.
  d->set_Password(12345);
  EXPECT_EQ(d->GetECRStatus(), 79);
  EXPECT_EQ(Narrow(d->ResultCodeDescription()), "Неверный пароль");
  d->set_Password(1);  // a cashier may not write settings
  d->set_TableNumber(1);
  d->set_RowNumber(1);
  d->set_FieldNumber(3);
  d->set_ValueOfFieldInteger(0);
  EXPECT_EQ(d->WriteTable(), 79);
  // The table, row, field and value are still set from the refused attempt, so the password alone
  // turns 79 into 0.
  d->set_Password(d->SysAdminPassword());
  EXPECT_EQ(d->WriteTable(), 0);
  EXPECT_EQ(d->SysAdminPassword(), 30);
}

TEST_F(EmuTest, PropertiesKeepTheirValuesAndReadOnlyOnesRefuseWrites) {
  auto d = NewDriver();
  d->set_StringForPrinting(u"строка");
  d->set_Summ1(velmor::Currency::FromRaw(15000));
  d->set_Quantity(2.5);
  d->set_UseSlipDocument(true);
  d->set_Date(46000.0);
  EXPECT_EQ(d->StringForPrinting(), u"строка");
  EXPECT_EQ(d->Summ1().Raw(), 15000);
  EXPECT_DOUBLE_EQ(d->Quantity(), 2.5);
  EXPECT_TRUE(d->UseSlipDocument());
  EXPECT_DOUBLE_EQ(d->Date(), 46000.0);
  // A known but read-only property and an unknown id both throw, rather than leaving a result
  // code.
  EXPECT_THROW(d->SetProperty(velmor::dispid::ResultCode, velmor::OleVariant::FromInteger(5)), velmor::Exception);
  EXPECT_THROW(d->SetProperty(123456, velmor::OleVariant::FromInteger(5)), velmor::Exception);
  // The table editor's value methods are accepted without a window.
  EXPECT_NO_THROW(d->SetIsString(true));
  EXPECT_NO_THROW(d->SetFieldSize(10));
  // The four numbers below are the parts of this string, so a version change has to touch all five
  // checks.
  EXPECT_EQ(d->DriverVersion(), u"4.13.0.594");
  EXPECT_EQ(d->DriverMajorVersion(), 4);
  EXPECT_EQ(d->DriverMinorVersion(), 13);
  EXPECT_EQ(d->DriverRelease(), 0);
  EXPECT_EQ(d->DriverBuild(), 594);
}

TEST_F(EmuTest, TheDriversDialogsAreUnavailable) {
  auto d = Com1();
  EXPECT_EQ(d->ShowTablesDlg(), -13);
  EXPECT_EQ(d->ShowProperties(), -13);
  // ResultCode is still -13 from the dialogs, which gives ClearResult something to reset.
  EXPECT_EQ(d->ClearResult(), 0);
  EXPECT_EQ(d->ResultCode(), 0);
  EXPECT_EQ(Narrow(d->ResultCodeDescription()), "Ошибок нет");
}

TEST_F(EmuTest, SaveParamsGivesNewControlsTheLink) {
  {
    auto d = NewDriver();
    d->set_ComNumber(3);
    d->set_BaudRate(2);
    // A password other than the default 30 is set before saving, so that reading 30 in the next
    // control shows it was left out.
    d->set_Password(1);
    ASSERT_EQ(d->SaveParams(), 0);
  }
  // The first control is gone by now, so port 3 and speed 2 must come from what was saved.
  auto d = NewDriver();
  EXPECT_EQ(d->ComNumber(), 3);
  EXPECT_EQ(d->BaudRate(), 2);
  EXPECT_EQ(d->Password(), 30) << "passwords are not saved";
  EXPECT_EQ(d->GetShortECRStatus(), 0);
}

TEST_F(EmuTest, ExchangeParametersOfTheSerialLink) {
  auto d = Com1();
  d->set_PortNumber(0);
  ASSERT_EQ(d->GetExchangeParam(), 0);
  EXPECT_EQ(d->BaudRate(), 6);
  d->set_BaudRate(4);
  d->set_Timeout(150);
  // The request goes out at the old speed, code 6, and afterwards both sides use code 4.
  ASSERT_EQ(d->SetExchangeParam(), 0);
  EXPECT_EQ(d->GetShortECRStatus(), 0) << "the driver follows the new speed";
  d->set_BaudRate(6);
  EXPECT_EQ(d->GetShortECRStatus(), -1) << "the register no longer answers at the old speed";
  d->set_BaudRate(4);
  ASSERT_EQ(d->GetExchangeParam(), 0);
  EXPECT_EQ(d->Timeout(), 150);
  d->set_BaudRate(99);
  EXPECT_EQ(d->SetExchangeParam(), -4);
}

TEST_F(EmuTest, AConnectedControlKeepsItsLinkUntilTheUserOrTheRegisterMovesIt) {
  auto d = NewDriver();
  d->set_ComNumber(3);
  d->set_BaudRate(2);
  ASSERT_EQ(d->Connect(), 0);
  // Interface 128 is read over the COM3 link. The answer overwrites BaudRate, which then no longer
  // matches the speed of the link in use.
  d->set_PortNumber(128);
  ASSERT_EQ(d->GetExchangeParam(), 0);
  ASSERT_NE(d->BaudRate(), 2) << "the TCP interface's parameters were read";
  EXPECT_EQ(d->GetECRStatus(), 0) << "an output does not move the link";
  EXPECT_TRUE(d->Connected());

  ASSERT_EQ(d->RebootKKT(), 0);
  // BaudRate still holds the value read for interface 128, so linking again from the properties
  // fails until 2 is written back.
  EXPECT_EQ(d->GetECRStatus(), -1) << "a reboot drops the link; the next links from the properties";
  EXPECT_FALSE(d->Connected());
  d->set_BaudRate(2);
  ASSERT_EQ(d->GetECRStatus(), 0);
  d->set_PortNumber(128);  // GetECRStatus left the register's own port there
  ASSERT_EQ(d->GetExchangeParam(), 0);
  d->set_BaudRate(d->BaudRate());  // the user's write, even of the same value
  EXPECT_EQ(d->GetECRStatus(), -1);
  d->set_BaudRate(2);
  d->set_PortNumber(128);
  // The link is made with speed 2 before the answer replaces BaudRate, so this call succeeds and
  // the one after Disconnect fails.
  ASSERT_EQ(d->GetExchangeParam(), 0);
  ASSERT_EQ(d->Disconnect(), 0);
  EXPECT_EQ(d->GetECRStatus(), -1) << "after Disconnect the next operation links from the properties";
}

TEST_F(EmuTest, ExchangeParametersExistForTheFiveInterfacesOnly) {
  auto d = Com1();
  // The numbers next to the valid ranges, 4, 127 and 129, are included along with -1 and 255.
  for (const int port : {0, 1, 2, 3, 128, 4, 127, 129, 255, -1}) {
    const bool known = (port >= 0 && port <= 3) || port == 128;
    d->set_PortNumber(port);
    d->set_BaudRate(6);
    d->set_Timeout(100);
    d->set_TCPPort(7778);
    EXPECT_EQ(d->GetExchangeParam(), known ? 0 : 51) << port;
    // The read may have replaced the speed. Writing 6 again also keeps COM1 at the speed the next
    // rounds link with when interface 0 is set.
    d->set_BaudRate(6);
    EXPECT_EQ(d->SetExchangeParam(), known ? 0 : 51) << port;
  }
}

TEST_F(EmuTest, TheOneCControlHoldsItsFormatVersion) {
  auto c = velmor::CreateComObject(velmor::CLASS_Velmor1C30);
  velmor::OleVariant v;
  std::u16string err;
  ASSERT_EQ(c->GetProperty(217, v, err), 0);
  EXPECT_EQ(v.ToInteger(), 30);
  ASSERT_EQ(c->PutProperty(217, velmor::OleVariant::FromInteger(41), err), 0);
  ASSERT_EQ(c->GetProperty(217, v, err), 0);
  EXPECT_EQ(v.ToInteger(), 41);
  // This control reports an unknown property by a negative return value, while a failed creation
  // below throws.
  EXPECT_LT(c->GetProperty(velmor::dispid::ResultCode, v, err), 0);
  EXPECT_THROW(velmor::CreateComObject("{00000000-0000-0000-0000-000000000000}"), velmor::Exception);
}

}  // namespace
}  // namespace emutest
