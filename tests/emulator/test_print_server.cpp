// The print server: which computer names answer, the register reached
// through the server at its serial port, and the port locks that the server
// shares with the local port, also across programs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <fstream>

#include "StoreFixture.h"

namespace emutest {
namespace {

std::u16string ThisHost() {
  char name[HOST_NAME_MAX + 1] = {};
  EXPECT_EQ(::gethostname(name, sizeof name - 1), 0);
  return velmor::FromUtf8(name);
}

class PrintServer : public StoreTest {
 protected:
  void WriteSwitches(const nlohmann::json& j) const { std::ofstream(Dir() / "switches.json") << j.dump(); }
  // A control at COM1 through the print server of `computer`.
  static std::unique_ptr<velmor::TVelmor> ViaServer(std::u16string computer, int type = 1) {
    auto d = Com1();
    d->set_ComputerName(std::move(computer));
    d->set_ConnectionType(type);
    return d;
  }
};

TEST_F(PrintServer, ConnectingTakesThisComputerAndTheListedNamesOnly) {
  WriteSwitches({{"printServers", {"Srv.Example.Test", "other.example.test"}}});
  struct Case {
    std::u16string name;
    int code;
  };
  const Case cases[] = {{u"localhost", 0},          {u"LocalHost", 0},          {ThisHost(), 0},
                        {u"srv.example.test", 0},   {u" other.example.test ", 0}, {u"far.example.test", -1},
                        {u"", -1},                  {u"127.0.0.2", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    auto d = Com1();
    d->set_ComputerName(c.name);
    EXPECT_EQ(d->ServerConnect(), c.code) << Narrow(d->ResultCodeDescription());
    EXPECT_EQ(d->ConnectionType(), c.code == 0 ? 1 : 0);
    if (c.code != 0) {
      EXPECT_NE(d->ResultCodeDescription().find(c.name), std::u16string::npos);
    }
    EXPECT_EQ(d->ServerDisconnect(), 0);
    EXPECT_EQ(d->ConnectionType(), 0);
  }
  // The environment's list replaces the file's.
  ::setenv("VELMOR_EMU_PRINT_SERVERS", "far.example.test, near.example.test", 1);
  auto d = Com1();
  d->set_ComputerName(u"near.example.test");
  EXPECT_EQ(d->ServerConnect(), 0);
  d->set_ComputerName(u"srv.example.test");
  EXPECT_EQ(d->ServerConnect(), -1);
  ::unsetenv("VELMOR_EMU_PRINT_SERVERS");
  // A network link is left as it is by a disconnection from the server.
  d->set_ConnectionType(6);
  EXPECT_EQ(d->ServerDisconnect(), 0);
  EXPECT_EQ(d->ConnectionType(), 6);
}

TEST_F(PrintServer, EveryOperationReachesTheRegisterAtItsPortThroughTheServer) {
  auto local = Com1();
  ASSERT_EQ(local->GetECRStatus(), 0);
  auto d = NewDriver();
  d->set_ComputerName(u"localhost");
  ASSERT_EQ(d->ServerConnect(), 0);
  EXPECT_EQ(d->ConnectionType(), 1);
  d->set_ComNumber(1);
  d->set_BaudRate(6);
  ASSERT_EQ(d->GetECRStatus(), 0) << Narrow(d->ResultCodeDescription());
  EXPECT_EQ(d->SerialNumber(), local->SerialNumber());
  EXPECT_TRUE(d->Connected());
  ASSERT_EQ(d->GetIBMStatus(), 0);
  d->set_ComNumber(3);
  d->set_BaudRate(2);
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(d->SerialNumber(), std::u16string(16, u'0')) << "the register at COM3";
  d->set_BaudRate(6);
  EXPECT_EQ(d->GetECRStatus(), -1) << "the register answers at its own rate only";
  d->set_ConnectionType(2);
  d->set_BaudRate(2);
  EXPECT_EQ(d->GetECRStatus(), 0) << "type 2 goes through the server too";

  // A server that does not answer: nothing reaches any register.
  d->set_ComputerName(u"far.example.test");
  EXPECT_EQ(d->GetECRStatus(), -1);
  EXPECT_NE(Narrow(d->ResultCodeDescription()).find("far.example.test"), std::string::npos);
  EXPECT_FALSE(d->Connected());
  EXPECT_EQ(d->LockPort(), -1);
  EXPECT_EQ(d->AdminUnlockPorts(), -1);
}

TEST_F(PrintServer, APortTakenThroughTheServerIsTheLocalPort) {
  auto local = Com1();
  auto remote = ViaServer(u"localhost");
  ASSERT_EQ(local->LockPort(), 0);
  EXPECT_EQ(remote->LockPort(), -3);
  EXPECT_EQ(remote->GetECRStatus(), -3);
  EXPECT_EQ(remote->UnlockPort(), -3) << "only the owner unlocks";
  ASSERT_EQ(remote->AdminUnlockPort(), 0);
  ASSERT_EQ(remote->LockPort(), 0);
  EXPECT_EQ(local->GetECRStatus(), -3);
  remote->set_ComNumber(3);
  remote->set_BaudRate(2);
  ASSERT_EQ(remote->LockPort(), 0) << "one lock a port";
  remote->set_ComNumber(1);
  ASSERT_EQ(remote->UnlockPort(), 0);
  EXPECT_EQ(local->GetECRStatus(), 0);
  local->set_ComNumber(3);
  local->set_BaudRate(2);
  EXPECT_EQ(local->GetECRStatus(), -3) << "COM3 is still taken";
  for (int com : {0, 257}) {
    remote->set_ComNumber(com);
    EXPECT_EQ(remote->LockPort(), -2) << "no port " << com;
  }
}

// The administrator frees the ports another program holds; that program
// then finds them taken by this one.
TEST_F(PrintServer, AnAdministratorFreesTheLocksOfAnotherProgram) {
  int toParent[2], toChild[2];
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  auto d = ViaServer(u"localhost");
  ASSERT_EQ(d->GetShortECRStatus(), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    auto c1 = Com1();
    auto c3 = Com1();
    c3->set_ComNumber(3);
    c3->set_BaudRate(2);
    char byte = c1->LockPort() == 0 && c3->LockPort() == 0 ? 'L' : 'F';
    if (::write(toParent[1], &byte, 1) != 1 || ::read(toChild[0], &byte, 1) != 1) ::_exit(1);
    // Both are gone; COM1 is the other program's now.
    const bool ok = c1->GetShortECRStatus() == -3 && c1->UnlockPort() == -3 && c3->GetShortECRStatus() == 0;
    ::_exit(ok ? 0 : 2);
  }
  char byte = 0;
  ASSERT_EQ(::read(toParent[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'L');
  EXPECT_EQ(d->LockPort(), -3);
  ASSERT_EQ(d->AdminUnlockPort(), 0);
  EXPECT_EQ(d->LockPort(), 0);
  auto com3 = Com1();
  com3->set_ComNumber(3);
  com3->set_BaudRate(2);
  EXPECT_EQ(com3->GetShortECRStatus(), -3);
  ASSERT_EQ(d->AdminUnlockPorts(), 0);
  EXPECT_EQ(com3->GetShortECRStatus(), 0);
  EXPECT_EQ(d->LockPort(), 0) << "this program's own lock went too";
  ASSERT_EQ(::write(toChild[1], "x", 1), 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The other program is gone; the lock this one took over stays its own.
  EXPECT_EQ(d->GetShortECRStatus(), 0);
  EXPECT_EQ(Com1()->LockPort(), -3);
  EXPECT_EQ(InChild([] { return Com1()->LockPort() == -3 ? 0 : 1; }), 0);
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
}

}  // namespace
}  // namespace emutest
