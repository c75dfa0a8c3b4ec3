// The links and the network side of the emulated registers: their network
// tables and the DHCP lease, the OFD exchange that drains the fiscal
// storage's queue, the announcer of network registers, and the switches of
// all these.
//
// Network tables (models with an OFD table):
//   16  Ethernet: 1 mode (0 DHCP, 1 fixed), 2 DHCP state (10 = address
//       obtained; read only), 3-6 address, 7-10 gateway, 11-14 mask,
//       15-18 DNS (one octet a field), 19 SOCKS5 on, 20-23 its address,
//       24 its port.
//   21  interface: 3 network in use, 4 TCP port, 6 WiFi, 7 WiFi network
//       name, 8 WiFi password, 9 RNDIS.
//   22  WiFi addresses: 1 mode (0 DHCP, 1 fixed), 2-5 address, mask,
//       gateway, DNS as dotted texts.
// Writing any field of these tables restarts the network link; in DHCP mode
// the lease then comes after the DHCP delay. A register with its link up
// also answers TCP at its interface address and the port of 21/4.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "emulator/World.h"

namespace velmor::emu::net {

// Milliseconds since the epoch (wall clock: shared by every process).
int64_t NowMs();

// A switch: the environment variable when it is set and not empty, else the
// key of switches.json; nothing when neither is there. An environment value
// that reads as an integer is a number, "true"/"on" and "false"/"off" are
// Booleans, anything else a text.
std::optional<nlohmann::json> Switch(const World& w, const char* key, const char* env);
// A numeric switch, def when it is missing or not a number.
int64_t SwitchInt(const World& w, const char* key, const char* env, int64_t def);
// A switch that is on: true, a non-zero number, or an object.
bool SwitchOn(const World& w, const char* key, const char* env);
// A switch of names: a list of texts, or one text of names separated by
// commas (the environment's form); blanks around a name are dropped.
std::vector<std::string> SwitchNames(const World& w, const char* key, const char* env);

inline constexpr int kDHCPObtained = 10;
inline constexpr int kDHCPRequesting = 1;
inline constexpr int64_t kDefaultDHCPDelayMs = 3000;
inline constexpr int64_t kDefaultOFDSendIntervalMs = 1000;

// True when the model has the network tables above.
bool HasNetworkTables(const Device& d);
// Brings the live fields of the network tables up to date (DHCP state and
// lease); index is the device's place in the world's list.
void RefreshNetwork(World& w, Device& d, size_t index);
// The address the register's network link has now, empty while it has none.
std::string InterfaceAddress(World& w, Device& d, size_t index);
// The register whose link is up at host:port, or null.
Device* FindByInterface(World& w, const std::string& host, int port);

// Starts what runs beside the operations when its switch is on: the extra
// registers (once) and the announcer. Called when a world starts and on
// every operation; cheap when there is nothing to do.
void StartServices(World& w, bool worldStarts);

}  // namespace velmor::emu::net
