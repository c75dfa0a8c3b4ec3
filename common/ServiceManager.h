// The state of a system service.
//
// A service Name is the systemd unit "<name in lower case>.service" (Sarvent
// is sarvent.service). Its state comes from `systemctl show` with a short
// timeout; a missing systemctl, a system without systemd, a timeout or any
// other failure reads as a service that is not installed (state 1, stopped).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmor {

// Service states as the service functions report them.
enum : int32_t {
  kServiceStopped = 1,
  kServiceStartPending = 2,
  kServiceStopPending = 3,
  kServiceRunning = 4,
  kServiceContinuePending = 5,
  kServicePausePending = 6,
  kServicePaused = 7,
};

struct TServiceStatus {
  bool Installed = false;
  int32_t State = kServiceStopped;
};

// The status described by the "Key=Value" lines of `systemctl show` for the
// properties LoadState, ActiveState, SubState and FreezerState. A unit that
// systemd does not know (LoadState "not-found", or no LoadState) is not
// installed. Active states: "active", "reloading" and "refreshing" are
// running, "activating" start pending, "deactivating" stop pending, anything
// else stopped; a frozen unit is paused, "freezing" pause pending, "thawing"
// continue pending.
TServiceStatus ParseSystemctlShow(std::string_view Output);

// The status of the service through the given systemctl program (a name looked
// up on PATH, or a path), waiting at most Timeout for its answer.
TServiceStatus QueryServiceStatus(std::string_view Name, const std::string& Systemctl,
                                  std::chrono::milliseconds Timeout);

// The systemd unit of a service name, or "" when the name cannot be one.
std::string ServiceUnitName(std::string_view Name);

// Through "systemctl" with a timeout of two seconds.
int32_t ServiceGetStatus(std::string_view Name);
bool ServiceInstalled(std::string_view Name);
bool ServiceRunning(std::string_view Name);

}  // namespace velmor
