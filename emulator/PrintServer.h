// The print server: a register's serial port reached through the server of
// a computer (connection types 1 and 2), as if it were attached here.
#pragma once

#include <string>

#include "emulator/OpSupport.h"
#include "emulator/World.h"

namespace velmor::emu {

// True when a print server answers at the computer name: "localhost", this
// host's name or a name of the "printServers" switch, in any case.
bool PrintServerAnswers(const World& w, const std::u16string& computerName);
// For connection types 1 and 2: 0 when the server of ComputerName answers,
// else the code of an unreachable host with the name in the text. Other
// types need no server and get 0.
int CheckPrintServer(Ctx& x);

}  // namespace velmor::emu
