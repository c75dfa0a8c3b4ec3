// How long the emulated register takes for an operation, as the switches
// set it: "latencyMs" in switches.json, a number for every operation or an
// object of operation names with "*" for the rest (env VELMOR_EMU_LATENCY_MS:
// "5", or "FNOperation=5,*=1"). Default 0. The delay switch "delayMs"
// (env VELMOR_EMU_DELAY=FNFindDocument=200[,Op=ms]) takes the same forms and
// adds its time to the latency's, so one operation can be slowed alone
// while a latency applies to all.
#pragma once

#include <cstdint>
#include <string_view>

namespace velmor::emu {

class World;

// Milliseconds, 0 to 60000 (latency and delay together); a value that is not a number counts as 0.
int64_t OperationLatencyMs(const World& w, std::string_view operation);

}  // namespace velmor::emu
