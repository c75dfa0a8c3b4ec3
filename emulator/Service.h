// The register's service side: the service table 10 of the classic table
// layout, written under the service password, and the raw service commands
// of the 0xFE prefix that change the device (DFU mode, the date of the last
// fiscal document, 100 Mbit Ethernet, the upgrade board's version).
#pragma once

#include <string>

#include "emulator/OpSupport.h"

namespace velmor::emu {

// Table 10 of a profile of the classic layout: WriteTable on it takes the
// service password in place of the administrator's.
bool IsServiceTable(const Profile& p, int table);
// The one-digit service password (the switch "servicePassword").
int ServicePassword(const World& w);
inline constexpr int kDefaultServicePassword = 7;

// The device is in DFU mode: it answers nothing on any link.
bool InDfu(const Device& d);

// FE ED, FE E2, FE 0E and FE EB (six bytes): the result code, the answer's
// data in `data`. Other sub-commands are not handled here (handled false).
int ServiceCommand(Ctx& x, const std::string& cmd, std::string& data, bool& handled);

}  // namespace velmor::emu
