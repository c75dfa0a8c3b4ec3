/*
 * Works out how many milliseconds an operation takes; the waiting itself is not done here. Two
 * switches are resolved in the same way, each from a number, a list string or an object, and added
 * up, and GetData gets a block delay on top. Parts are clamped before they are added and each sum
 * is capped again, so a sum can neither overflow nor go negative.
 */
#include "emulator/Latency.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "emulator/NetSupport.h"

namespace velmor::emu {

namespace {

constexpr int64_t kMaxLatencyMs = 60000;

int64_t Clamp(int64_t ms) { return std::clamp<int64_t>(ms, 0, kMaxLatencyMs); }

int64_t FromJson(const nlohmann::json& j) {
  // A fraction such as 2.5 is not an integer and counts as 0.
  return j.is_number_integer() ? Clamp(j.get<int64_t>()) : 0;
}

// "FNOperation=5,*=1": the value for the operation, else for "*", else 0.
int64_t FromList(std::string_view list, std::string_view operation) {
  // -1 means that the operation was not named, so an explicit 0 still beats "*":
  // "FNOperation=0,*=5" gives 0 for FNOperation and 5 for the others.
  int64_t rest = 0, own = -1;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    const size_t eq = item.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view name = item.substr(0, eq), value = item.substr(eq + 1);
    int64_t ms = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
    // The whole value must be a number: "5ms" or an empty value skips the item.
    if (ec != std::errc() || end != value.data() + value.size()) continue;
    if (name == operation) own = Clamp(ms);
    if (name == "*") rest = Clamp(ms);
  }
  return own >= 0 ? own : rest;
}

int64_t SwitchedMs(const World& w, const char* key, const char* env, std::string_view operation) {
  const auto value = net::Switch(w, key, env);
  if (!value) return 0;
  if (value->is_number_integer()) return Clamp(value->get<int64_t>());
  if (value->is_string()) return FromList(value->get<std::string>(), operation);
  if (value->is_object()) {
    const auto own = value->find(std::string(operation));
    // The operation's own entry decides even when it is no integer; "*" is not consulted then.
    if (own != value->end()) return FromJson(*own);
    const auto rest = value->find("*");
    if (rest != value->end()) return FromJson(*rest);
  }
  return 0;
}

// The latency and the per-operation delay, added.
int64_t SwitchedLatencyMs(const World& w, std::string_view operation) {
  // A latency of 40000 and a delay of 30000 give 60000, not 70000.
  return std::min(kMaxLatencyMs, SwitchedMs(w, "latencyMs", "VELMOR_EMU_LATENCY_MS", operation) +
                                     SwitchedMs(w, "delayMs", "VELMOR_EMU_DELAY", operation));
}

}  // namespace

int64_t OperationLatencyMs(const World& w, std::string_view operation) {
  if (operation == "GetData") {
    // A dump block takes its time on top of any latency (default 1 ms).
    const int64_t delay = Clamp(net::SwitchInt(w, "dumpBlockDelayMs", "VELMOR_EMU_DUMP_DELAY_MS", 1));
    return std::min(kMaxLatencyMs, delay + SwitchedLatencyMs(w, operation));
  }
  return SwitchedLatencyMs(w, operation);
}

}  // namespace velmor::emu
