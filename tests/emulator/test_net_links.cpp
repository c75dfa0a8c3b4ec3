/*
 * Checks how registers are found on serial ports and at which network address they answer.
 * Switches in the environment and edits of the state file shape the emulated world, mostly before
 * a control is created, because a new world reads them at its start. Tables 16, 21 and 22, written
 * over COM1, decide where that same register answers over TCP. The DHCP tests run in real time, so
 * their sleeps have to stay clear of the configured delay on both sides.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "NetFixture.h"

namespace emutest {
namespace {

// What one serial search worker sees on its port.
struct Found {
  int attempt = 0;  // 1-based; 0 when nothing answered
  int rate = 0;
  std::string row;
};

// The index in the list is the driver's speed code: 9600 gives 2 and 115200 gives 6. An unlisted
// rate also gives 6.
int CodeOfRate(int rate) {
  const int rates[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
  for (int c = 0; c < 10; ++c)
    if (rates[c] == rate) return c;
  return 6;
}

// The search worker's pattern: one control per port, every rate in the
// search's order, one locked attempt each.
Found SearchPort(velmor::TVelmor& d, int port) {
  // The attempt numbers expected by the test are positions in this list: 115200 is 1, 4800 is 2
  // and 9600 is 8. Reordering the list changes them.
  const int rates[] = {115200, 4800, 230400, 460800, 921600, 57600, 19200, 9600, 38400};
  d.Disconnect();
  // The row built below takes the port from this property, not from ComNumber.
  d.set_PortNumber(port);
  d.set_Timeout(300);
  d.set_ConnectionType(0);
  d.set_ProtocolType(0);
  Found f;
  for (int i = 0; i < 9; ++i) {
    // A connected control keeps its link, so it is dropped before the next rate is tried.
    d.Disconnect();
    d.set_ConnectionType(0);
    d.set_ProtocolType(0);
    d.set_ComNumber(port);
    d.set_Timeout(1000);
    d.set_SearchTimeout(600);
    // One send and one read for each rate keep a silent port from multiplying the waiting time.
    d.set_MaxCommandSendCount(1);
    d.set_MaxAnswerReadCount(1);
    d.set_BaudRate(CodeOfRate(rates[i]));
    // Moves on without unlocking, as the lock was not obtained. If the lock fails at every rate,
    // the result stays at attempt 0.
    if (d.LockPort() != 0) continue;
    const int metrics = d.GetDeviceMetrics();
    // A positive code still means that a register answered, so only negative codes count as
    // silence.
    if (metrics >= 0) {
      // If the serial number cannot be read, the error text takes its place and the register is
      // still reported.
      const std::u16string serial = d.ReadSerialNumber() == 0 ? d.SerialNumber() : d.ResultCodeDescription();
      f = {i + 1, rates[i],
           Narrow(d.UDescription()) + ", COM" + std::to_string(d.PortNumber()) + ", " + std::to_string(rates[i]) +
               ", ЗН: " + Narrow(serial)};
    }
    // Runs whether or not something answered, and before the break, so the port is free again on
    // both paths.
    d.UnlockPort();
    d.Disconnect();
    if (f.attempt) break;
  }
  return f;
}

TEST_F(NetTest, SerialSearchFindsEveryRegisterAtItsOwnRateFromParallelWorkers) {
  ::setenv("VELMOR_EMU_EXTRA_DEVICES", "1", 1);
  constexpr int kPorts = 8;
  // Controls are created on the main thread and used on the workers.
  std::vector<std::unique_ptr<velmor::TVelmor>> controls;
  for (int p = 1; p <= kPorts; ++p) {
    controls.push_back(NewDriver());
    controls.back()->set_OFDExchangeSuspended(true);
  }
  for (int round = 0; round < 2; ++round) {  // a repeated search finds the same
    // Sized before the workers start: each writes its own element, so the vector never moves and
    // needs no mutex. The joins below come before any element is read.
    std::vector<Found> found(kPorts);
    std::vector<std::thread> workers;
    for (int p = 1; p <= kPorts; ++p)
      workers.emplace_back([&, p] { found[p - 1] = SearchPort(*controls[p - 1], p); });
    for (auto& w : workers) w.join();

    struct Expect {
      int port, attempt, rate;
      const char* row;
    };
    const Expect expected[] = {
        {1, 1, 115200, "ЭМУЛЯТОР-ФН-01, COM1, 115200, ЗН: 0467100000012345"},
        {3, 8, 9600, "ЭМУЛЯТОР-ФН-254, COM3, 9600, ЗН: 0000000000000000"},
        {5, 2, 4800, "ЭМУЛЯТОР-ФН-01, COM5, 4800, ЗН: 0467100000056789"},
        {7, 1, 115200, "ЭМУЛЯТОР-ФН-01, COM7, 115200, ЗН: 0467100000078901"},
    };
    for (int p = 1; p <= kPorts; ++p) {
      const Found& f = found[p - 1];
      const Expect* e = nullptr;
      for (const Expect& x : expected)
        if (x.port == p) e = &x;
      SCOPED_TRACE("round " + std::to_string(round) + ", COM" + std::to_string(p));
      if (!e) {
        // The ports not listed above, 2, 4, 6 and 8, have no register, so all nine rates must fail
        // there.
        EXPECT_EQ(f.attempt, 0) << f.row;
        continue;
      }
      EXPECT_EQ(f.attempt, e->attempt);
      EXPECT_EQ(f.rate, e->rate);
      EXPECT_EQ(f.row, e->row);
    }
  }
  // No worker left a port locked.
  for (int p = 1; p <= kPorts; ++p) {
    // Each control lives for one round of the loop, and its destruction gives the lock back.
    auto d = NewDriver();
    d->set_ComNumber(p);
    EXPECT_EQ(d->LockPort(), 0) << p;
  }
}

TEST_F(NetTest, ExtraRegistersAreAddedOnceAndKeepTheirHardwareId) {
  { auto d = NewDriver(); }
  EXPECT_EQ(ReadState()["devices"].size(), 3u) << "nothing is added without the switch";

  ::setenv("VELMOR_EMU_EXTRA_DEVICES", "1", 1);
  // The second pass starts from a state that already holds the added registers; adding them again
  // would make seven devices instead of five.
  for (int i = 0; i < 2; ++i) {
    auto d = NewDriver();
    EXPECT_EQ(d->GetPortNames(), u"COM1,COM3,COM5,COM7");
  }
  auto state = ReadState();
  EXPECT_EQ(state["devices"].size(), 5u);
  EXPECT_EQ(Device(state, "com5")["baudRate"], 1);
  EXPECT_EQ(Device(state, "com7")["hardwareId"], "USB\\VID_0E8D&PID_0003");
  EXPECT_FALSE(Device(state, "com5")["fnSerialNumber"].get<std::string>().empty());

  // A port that already has a register is left as it is.
  ::unsetenv("VELMOR_EMU_EXTRA_DEVICES");
  EditState([](nlohmann::json& j) {
    // The two added registers stand at the end of the list. With them gone and com3 moved to port
    // 5, the next start adds only the one for COM7, which makes 3 + 1 = 4.
    j["devices"].erase(j["devices"].end() - 2, j["devices"].end());
    Device(j, "com3")["comNumber"] = 5;
  });
  ::setenv("VELMOR_EMU_EXTRA_DEVICES", "1", 1);
  { auto d = NewDriver(); }
  state = ReadState();
  EXPECT_EQ(state["devices"].size(), 4u);
  // The lookup is by name: port 5 is now held by com3, so no device called com5 exists.
  EXPECT_THROW(Device(state, "com5"), std::runtime_error);
}

// ------------------------------------------------------------ tables

TEST_F(NetTest, NetworkTablesExistWhereTheModelHasAnOfdTable) {
  struct Case {
    const char* profile;
    int table, field;
    int code;       // of GetFieldStruct
    bool isString;  // when it exists
    int size;
  };
  // The same table number differs between profiles: field 16/1 is a one-byte number in current but
  // a string of 20 in noofd and cashcore. Code 93 stands for a missing table as well as a missing
  // field, as 16/25 shows.
  const Case cases[] = {
      {"current", 16, 1, 0, false, 1},   {"current", 16, 2, 0, false, 1},  {"current", 16, 18, 0, false, 1},
      {"current", 16, 24, 0, false, 2},  {"current", 16, 25, 93, false, 0}, {"current", 21, 3, 0, false, 1},
      {"current", 21, 4, 0, false, 2},   {"current", 21, 7, 0, true, 32},   {"current", 21, 8, 0, true, 64},
      {"current", 21, 9, 0, false, 1},   {"current", 22, 1, 0, false, 1},   {"current", 22, 5, 0, true, 15},
      {"current", 19, 1, 0, true, 64},   {"current", 19, 2, 0, false, 2},   {"current", 20, 2, 0, false, 4},
      {"current", 20, 17, 0, true, 64},  {"noofd", 16, 1, 0, true, 20},     {"noofd", 19, 1, 93, false, 0},
      {"noofd", 21, 4, 93, false, 0},    {"noofd", 22, 1, 93, false, 0},    {"cashcore", 16, 1, 0, true, 20},
      {"cashcore", 21, 4, 93, false, 0},
  };
  for (const char* profile : {"noofd", "cashcore", "current"}) {
    // The profile is changed before the control exists, so that the new world loads it.
    EditState([&](nlohmann::json& j) { Device(j, "com1")["profile"] = profile; });
    auto d = Com1();
    d->set_ModelParamNumber(73);
    ASSERT_EQ(d->ReadModelParamValue(), 0);
    // The value 19 goes with the profile in which table 19 exists, and 0 with the two that lack
    // the network tables.
    EXPECT_EQ(d->ModelParamValue().ToInteger(), std::string(profile) == "current" ? 19 : 0) << profile;
    for (const Case& c : cases) {
      if (std::string(c.profile) != profile) continue;
      SCOPED_TRACE(std::string(profile) + " " + std::to_string(c.table) + "/" + std::to_string(c.field));
      d->set_TableNumber(c.table);
      d->set_FieldNumber(c.field);
      ASSERT_EQ(d->GetFieldStruct(), c.code);
      // A refused query describes no field, so the type and size in such rows are placeholders.
      if (c.code) continue;
      EXPECT_EQ(d->FieldType(), c.isString);
      EXPECT_EQ(d->FieldSize(), c.size);
    }
  }
}

TEST_F(NetTest, DhcpStateReachesTenOnlyAfterTheDelayFromTheLastChange) {
  ::setenv("VELMOR_EMU_DHCP_DELAY_MS", "400", 1);
  auto d = Com1();
  EXPECT_EQ(ReadInt(*d, 16, 1), 0) << "DHCP by default";
  EXPECT_EQ(ReadInt(*d, 16, 2), 10) << "a register that has not changed its link has its address";
  EXPECT_EQ(ReadInt(*d, 16, 3), 127);
  EXPECT_EQ(ReadInt(*d, 16, 6), 2) << "com1 leases 127.0.0.2";

  // A fixed address: no DHCP state, the octets as written.
  ASSERT_EQ(WriteInt(*d, 16, 1, 1), 0);
  const int octets[] = {192, 168, 0, 50};
  // Fields 3 to 6 hold one octet each, in address order.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(WriteInt(*d, 16, 3 + i, octets[i]), 0);
  EXPECT_EQ(ReadInt(*d, 16, 2), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ReadInt(*d, 16, 3 + i), octets[i]);
  EXPECT_NE(WriteInt(*d, 16, 2, 10), 0) << "the DHCP state is the register's own";

  // Back to DHCP: the lease comes after the delay.
  ASSERT_EQ(WriteInt(*d, 16, 1, 0), 0);
  // Field 2 reads 1 while waiting, 10 with a lease and 0 when the address is fixed.
  EXPECT_EQ(ReadInt(*d, 16, 2), 1);
  EXPECT_EQ(ReadInt(*d, 16, 3), 0) << "no address while waiting";
  // Any change of the interface starts the wait again.
  Sleep(250);
  ASSERT_EQ(WriteInt(*d, 21, 4, 7790), 0);
  Sleep(250);
  // 500 ms have passed since DHCP was switched on, more than the delay of 400, but only 250 since
  // the port change. The last sleep brings that to 500, and the lease is there.
  EXPECT_EQ(ReadInt(*d, 16, 2), 1) << "the port change restarted the link";
  Sleep(250);
  EXPECT_EQ(ReadInt(*d, 16, 2), 10);
  EXPECT_EQ(ReadInt(*d, 16, 6), 2);
}

TEST_F(NetTest, TheDhcpWaitOutlivesTheProcessAndANeverAnsweringServerIsSwitchable) {
  ::setenv("VELMOR_EMU_DHCP_DELAY_MS", "60000", 1);
  {
    auto d = Com1();
    // DHCP is already the default, so writing 0 changes no value but still starts the wait.
    ASSERT_EQ(WriteInt(*d, 16, 1, 0), 0);
  }
  {
    auto d = Com1();  // a new world from the state file
    EXPECT_EQ(ReadInt(*d, 16, 2), 1);
  }
  // Clears the pending restart, so the 1 read next comes from the delay of -1 and not from the
  // earlier wait. With the variable gone, the same state gives 10 at once.
  EditState([](nlohmann::json& j) { Device(j, "com1")["netRestartAt"] = 0; });
  ::setenv("VELMOR_EMU_DHCP_DELAY_MS", "-1", 1);
  {
    auto d = Com1();
    EXPECT_EQ(ReadInt(*d, 16, 2), 1) << "the server never answers";
  }
  ::unsetenv("VELMOR_EMU_DHCP_DELAY_MS");
  auto d = Com1();
  EXPECT_EQ(ReadInt(*d, 16, 2), 10);
}

TEST_F(NetTest, ARegisterAnswersTcpAtTheAddressItsOwnLinkHas) {
  ::setenv("VELMOR_EMU_DHCP_DELAY_MS", "300", 1);
  auto com = Com1();
  // Fixed Ethernet address and port, as the network page writes them.
  ASSERT_EQ(WriteInt(*com, 21, 3, 1), 0);
  ASSERT_EQ(WriteInt(*com, 21, 6, 0), 0);
  ASSERT_EQ(WriteInt(*com, 16, 1, 1), 0);
  const int octets[] = {192, 168, 0, 50};
  for (int i = 0; i < 4; ++i) ASSERT_EQ(WriteInt(*com, 16, 3 + i, octets[i]), 0);
  ASSERT_EQ(WriteInt(*com, 21, 4, 7800), 0);

  struct Case {
    const char16_t* host;
    int port;
    int code;
  };
  // The address and the port must both match: the right host with 7778 fails, and so does a
  // neighbouring host with 7800.
  const Case fixed[] = {{u"192.168.0.50", 7800, 0}, {u"192.168.0.50", 7778, -1}, {u"192.168.0.51", 7800, -1},
                        {u"127.0.0.1", 7778, 0}};  // the network register itself
  for (const Case& c : fixed) {
    auto t = Tcp(c.host, c.port);
    EXPECT_EQ(t->GetECRStatus(), c.code) << Narrow(c.host) << ":" << c.port;
  }
  auto t = Tcp(u"192.168.0.50", 7800);
  ASSERT_EQ(t->ReadSerialNumber(), 0);
  EXPECT_EQ(t->SerialNumber(), u"0467100000012345") << "it is com1 that answers";
  EXPECT_EQ(t->UDescription(), u"ЭМУЛЯТОР-ФН-01") << "the model is known once linked";

  // DHCP: nothing answers until the lease, then the leased address does.
  ASSERT_EQ(WriteInt(*com, 16, 1, 0), 0);
  EXPECT_EQ(Tcp(u"192.168.0.50", 7800)->GetECRStatus(), -1);
  EXPECT_EQ(Tcp(u"127.0.0.2", 7800)->GetECRStatus(), -1) << "no lease yet";
  // Longer than the delay of 300 ms. The port 7800 written earlier stays in force for the leased
  // address.
  Sleep(350);
  EXPECT_EQ(Tcp(u"127.0.0.2", 7800)->GetECRStatus(), 0);

  // WiFi with a fixed address.
  ASSERT_EQ(WriteInt(*com, 21, 6, 1), 0);
  ASSERT_EQ(WriteStr(*com, 21, 7, u"касса-сеть"), 0);
  ASSERT_EQ(WriteStr(*com, 21, 8, u"секрет"), 0);
  ASSERT_EQ(WriteInt(*com, 22, 1, 1), 0);
  ASSERT_EQ(WriteStr(*com, 22, 2, u"10.0.0.7"), 0);
  EXPECT_EQ(Tcp(u"10.0.0.7", 7800)->GetECRStatus(), 0);
  EXPECT_EQ(Tcp(u"127.0.0.2", 7800)->GetECRStatus(), -1) << "Ethernet is not in use";
  EXPECT_EQ(ReadStr(*com, 21, 7), u"касса-сеть");
  EXPECT_EQ(ReadStr(*com, 21, 8), u"секрет");
  // The table takes the text as it is, but 300 is above 255, so the register ends up with no
  // address to answer at.
  ASSERT_EQ(WriteStr(*com, 22, 2, u"10.0.0.300"), 0);
  EXPECT_EQ(Tcp(u"10.0.0.300", 7800)->GetECRStatus(), -1) << "not an address";
}

TEST_F(NetTest, AStateFileWithTheFormerTableLayoutStillLoads) {
  EditState([](nlohmann::json& j) {
    auto& t = Device(j, "com1")["tables"];
    t["16"] = {{"AUTOMAT-7"}};
    t["21"] = {{"10.0.0.1", "255.0.0.0", "10.0.0.254", 7790}};
    t["22"] = {{1}};
  });
  auto d = Com1();
  // Field 16/1 is numeric now, so the stored text is dropped for the factory value 0, while the
  // number 7790 fits field 21/4 and stays.
  EXPECT_EQ(ReadInt(*d, 16, 1), 0) << "a value of another kind keeps the factory value";
  EXPECT_EQ(ReadInt(*d, 21, 4), 7790) << "a value of the same kind is kept";
  EXPECT_EQ(ReadInt(*d, 22, 1), 1);
  // A state file that was set aside would show by its name, so this tells a real load from a fresh
  // start.
  for (const auto& e : fs::directory_iterator(Dir()))
    EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(d->SerialNumber(), u"0467100000012345");
}

TEST_F(NetTest, TimeZoneAcceptsOneToElevenOnly) {
  auto d = Com1();
  const std::pair<int, int> cases[] = {{0, 51}, {1, 0}, {6, 0}, {11, 0}, {12, 51}, {255, 51}};
  for (const auto& [zone, code] : cases) EXPECT_EQ(WriteInt(*d, 17, 66, zone), code) << zone;
  // 11 was the last accepted write; the refused 12 and 255 after it must leave the value alone.
  EXPECT_EQ(ReadInt(*d, 17, 66), 11);
}

}  // namespace
}  // namespace emutest
