// The network side of the emulated registers: the switches of its tests and
// table access through a driver.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <thread>

#include "EmuFixture.h"

namespace emutest {

inline constexpr const char* kNetSwitches[] = {
    "VELMOR_EMU_DHCP_DELAY_MS", "VELMOR_EMU_OFD_SEND_MS",  "VELMOR_EMU_OSU_STATUS",    "VELMOR_EMU_OSU_CODE",
    "VELMOR_EMU_ANNOUNCE",      "VELMOR_EMU_ANNOUNCE_PORT", "VELMOR_EMU_ANNOUNCE_MS", "VELMOR_EMU_EXTRA_DEVICES",
    "VELMOR_EMU_OFD_UNREACHABLE"};

class NetTest : public EmuTest {
 protected:
  void SetUp() override {
    EmuTest::SetUp();
    for (const char* v : kNetSwitches) ::unsetenv(v);
  }
  void TearDown() override {
    for (const char* v : kNetSwitches) ::unsetenv(v);
    EmuTest::TearDown();
  }

  static void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

 public:
  // Table access through a driver, for the tests of other fixtures too.
  static int ReadInt(velmor::TVelmor& d, int table, int field, int row = 1) {
    d.set_TableNumber(table);
    d.set_RowNumber(row);
    d.set_FieldNumber(field);
    const int code = d.ReadTable();
    EXPECT_EQ(code, 0) << table << "/" << field << ": " << Narrow(d.ResultCodeDescription());
    return d.ValueOfFieldInteger();
  }
  static std::u16string ReadStr(velmor::TVelmor& d, int table, int field, int row = 1) {
    d.set_TableNumber(table);
    d.set_RowNumber(row);
    d.set_FieldNumber(field);
    const int code = d.ReadTable();
    EXPECT_EQ(code, 0) << table << "/" << field << ": " << Narrow(d.ResultCodeDescription());
    return d.ValueOfFieldString();
  }
  static int WriteInt(velmor::TVelmor& d, int table, int field, int value) {
    d.set_TableNumber(table);
    d.set_RowNumber(1);
    d.set_FieldNumber(field);
    d.set_ValueOfFieldInteger(value);
    return d.WriteTable();
  }
  static int WriteStr(velmor::TVelmor& d, int table, int field, const std::u16string& value) {
    d.set_TableNumber(table);
    d.set_RowNumber(1);
    d.set_FieldNumber(field);
    d.set_ValueOfFieldString(value);
    return d.WriteTable();
  }
  // A control that links to host:port the way the wizard's link check does:
  // nothing but the link kind, the computer name and the port.
  static std::unique_ptr<velmor::TVelmor> Tcp(const std::u16string& host, int port) {
    auto d = NewDriver();
    d->set_ConnectionType(6);
    d->set_ComputerName(host);
    d->set_TCPPort(port);
    d->set_TCPConnectionTimeout(10000);
    return d;
  }
};

}  // namespace emutest
