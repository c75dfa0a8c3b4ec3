// The driver's logical devices: named connection profiles kept in the world
// (and so shared by every control and program), and the one made active.
#include <algorithm>
#include <string>
#include <vector>

#include "common/Utf.h"
#include "emulator/JsonFile.h"
#include "emulator/OpSupport.h"
#include "emulator/World.h"

namespace velmor::emu {
namespace {

using nlohmann::json;
using std::u16string;

// One connection profile. The number is its key, at least 1 and unique in a list from ReadList; 0
// means not numbered yet.
struct LogicalDevice {
  int64_t number = 0;
  u16string name;
  int comNumber = 1;
  int baudRate = 0;  // index into 2400 .. 921600
  u16string computerName;
  int64_t timeout = 0;
};

// Counted in UTF-16 units. ReadList allows four times as many bytes, because one unit takes at
// most three bytes in UTF-8: a name of 4096 units needs up to 12288 of the 16384 allowed, so what
// TakeDevice accepts can be read back.
constexpr size_t kMaxText = 4096;

// The list as the world keeps it, in number order; an entry that does not
// fit is dropped.
std::vector<LogicalDevice> ReadList(const json& j) {
  std::vector<LogicalDevice> list;
  const json* items = Member(j, "list", json::value_t::array);
  if (!items) return list;
  for (const json& item : *items) {
    // The try is inside the loop, so a bad entry costs only itself and not the rest of the list.
    try {
      LogicalDevice d;
      d.number = NeedInt(item, "number", 1, INT32_MAX);
      d.name = velmor::FromUtf8(GetString(item, "name", std::string(), 4 * kMaxText));
      d.comNumber = static_cast<int>(NeedInt(item, "comNumber", 1, 256));
      d.baudRate = static_cast<int>(NeedInt(item, "baudRate", 0, kBaudCodeCount - 1));
      d.computerName = velmor::FromUtf8(GetString(item, "computerName", std::string(), 4 * kMaxText));
      d.timeout = GetInt(item, "timeout", 0, 0, INT32_MAX);
      // Of several entries with the same number the first one stays, so that a number names a
      // single device.
      if (std::none_of(list.begin(), list.end(), [&](const LogicalDevice& o) { return o.number == d.number; }))
        list.push_back(std::move(d));
    } catch (const BadValue&) {
    }
  }
  // AddLD relies on this order to find the highest number at the back, and EnumLD counts its index
  // along it.
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
  return list;
}

// The number of the active device, where 0 means none; a stored value that does not fit counts as
// none too.
int64_t ActiveOf(const json& j) {
  try {
    return GetInt(j, "active", 0, 0, INT32_MAX);
  } catch (const BadValue&) {
    return 0;
  }
}

// Replaces the whole stored object, so the caller has to pass the active number along or it is
// lost. Entries that ReadList dropped disappear from the world with the first write.
void WriteList(Ctx& x, const std::vector<LogicalDevice>& list, int64_t active) {
  json items = json::array();
  for (const LogicalDevice& d : list)
    items.push_back({{"number", d.number},
                     {"name", velmor::ToUtf8(d.name)},
                     {"comNumber", d.comNumber},
                     {"baudRate", d.baudRate},
                     {"computerName", velmor::ToUtf8(d.computerName)},
                     {"timeout", d.timeout}});
  x.w.LogicalDevices() = json{{"active", active}, {"list", std::move(items)}};
  x.w.MarkDirty();
}

void PutCount(Ctx& x, const std::vector<LogicalDevice>& list) {
  x.c.Set(P::LDCount, static_cast<int64_t>(list.size()));
}

void PutDevice(Ctx& x, const LogicalDevice& d) {
  x.c.Set(P::LDNumber, d.number);
  x.c.SetStr(P::LDName, d.name);
  x.c.Set(P::LDComNumber, d.comNumber);
  x.c.Set(P::LDBaudrate, d.baudRate);
  x.c.SetStr(P::LDComputerName, d.computerName);
  x.c.Set(P::LDTimeout, d.timeout);
}

// The profile in the control's LD properties, checked; the code when it
// does not fit.
int TakeDevice(Ctx& x, LogicalDevice& d) {
  // All checks come before the first assignment, so on failure d is unchanged and x.extra names
  // the property at fault. The number is not taken from the control; the caller sets or keeps it.
  const int com = x.c.I(P::LDComNumber), baud = x.c.I(P::LDBaudrate), timeout = x.c.I(P::LDTimeout);
  if (com < 1 || com > 256) {
    x.extra = u"LDComNumber " + Num(com);
    return rc::BadDriverParam;
  }
  if (baud < 0 || baud >= kBaudCodeCount) {
    x.extra = u"LDBaudrate " + Num(baud);
    return rc::BadDriverParam;
  }
  if (timeout < 0) {
    x.extra = u"LDTimeout " + Num(timeout);
    return rc::BadDriverParam;
  }
  if (x.c.S(P::LDName).size() > kMaxText || x.c.S(P::LDComputerName).size() > kMaxText) {
    x.extra = u"LDName, LDComputerName: не длиннее 4096 символов";
    return rc::BadDriverParam;
  }
  d.name = x.c.S(P::LDName);
  d.comNumber = com;
  d.baudRate = baud;
  d.computerName = x.c.S(P::LDComputerName);
  d.timeout = timeout;
  return rc::Ok;
}

// Runs Work(list, device) on the device of LDNumber, after LDCount is set;
// the code for a number the list lacks.
template <class F>
int WithNumbered(Ctx& x, F&& Work) {
  // The list is a copy parsed from the world. Work gets a reference into it, and a change lasts
  // only if Work calls WriteList.
  auto list = ReadList(x.w.LogicalDevices());
  PutCount(x, list);
  const int64_t n = x.c.I(P::LDNumber);
  auto it = std::find_if(list.begin(), list.end(), [&](const LogicalDevice& d) { return d.number == n; });
  if (it == list.end()) {
    x.extra = u"нет логического устройства " + Num(n);
    return rc::BadDriverParam;
  }
  return Work(list, *it);
}

int AddLD(Ctx& x) {
  auto list = ReadList(x.w.LogicalDevices());
  // Set before the checks, so LDCount is right even when the profile is refused.
  PutCount(x, list);
  LogicalDevice d;
  if (const int code = TakeDevice(x, d)) return code;
  // One above the highest number, so gaps are not filled: 1, 2, 5 gives 6. Once 5 is deleted,
  // though, the next one is 3.
  d.number = list.empty() ? 1 : list.back().number + 1;
  list.push_back(d);
  WriteList(x, list, ActiveOf(x.w.LogicalDevices()));
  // Set again, now with the new device counted.
  PutCount(x, list);
  x.c.Set(P::LDNumber, d.number);
  return rc::Ok;
}

int DeleteLD(Ctx& x) {
  return WithNumbered(x, [&](std::vector<LogicalDevice>& list, const LogicalDevice& d) {
    // d refers to an element of the list that the erase below moves or destroys, so its number is
    // copied first.
    const int64_t number = d.number;
    std::erase_if(list, [&](const LogicalDevice& o) { return o.number == number; });
    const int64_t active = ActiveOf(x.w.LogicalDevices());
    // Deleting the active device leaves none active; deleting another one keeps the choice.
    WriteList(x, list, active == number ? 0 : active);
    PutCount(x, list);
    return rc::Ok;
  });
}

int GetCountLD(Ctx& x) {
  PutCount(x, ReadList(x.w.LogicalDevices()));
  return rc::Ok;
}

int EnumLD(Ctx& x) {
  const auto list = ReadList(x.w.LogicalDevices());
  PutCount(x, list);
  const int index = x.c.I(P::LDIndex);
  // The index starts at 0 and follows the order of numbers: with devices 2, 5 and 9, index 1 gives
  // device 5.
  if (index < 0 || index >= static_cast<int>(list.size())) {
    x.extra = u"LDIndex " + Num(index);
    return rc::BadDriverParam;
  }
  PutDevice(x, list[index]);
  return rc::Ok;
}

int GetParamLD(Ctx& x) {
  return WithNumbered(x, [&](std::vector<LogicalDevice>&, const LogicalDevice& d) {
    PutDevice(x, d);
    return rc::Ok;
  });
}

int SetParamLD(Ctx& x) {
  return WithNumbered(x, [&](std::vector<LogicalDevice>& list, LogicalDevice& d) {
    // The copy brings the number along, which TakeDevice does not set.
    LogicalDevice changed = d;
    if (const int code = TakeDevice(x, changed)) return code;
    d = changed;
    // Changing the active profile does not touch the control's own connection properties;
    // SetActiveLD has to be called again to copy the new values there.
    WriteList(x, list, ActiveOf(x.w.LogicalDevices()));
    return rc::Ok;
  });
}

int SetActiveLD(Ctx& x) {
  return WithNumbered(x, [&](std::vector<LogicalDevice>& list, const LogicalDevice& d) {
    PutDevice(x, d);
    // The choice is stored in the world, while the connection properties below are set on the
    // calling control.
    WriteList(x, list, d.number);
    // The control connects through the profile from now on: the next
    // operation links afresh.
    x.c.Set(P::ComNumber, d.comNumber);
    x.c.Set(P::BaudRate, d.baudRate);
    x.c.Set(P::Timeout, d.timeout);
    x.c.SetStr(P::ComputerName, d.computerName);
    x.c.connected = false;
    x.c.link.on = false;
    return rc::Ok;
  });
}

int GetActiveLD(Ctx& x) {
  auto list = ReadList(x.w.LogicalDevices());
  PutCount(x, list);
  const int64_t active = ActiveOf(x.w.LogicalDevices());
  auto it = std::find_if(list.begin(), list.end(), [&](const LogicalDevice& d) { return d.number == active; });
  // A stored number may belong to an entry that ReadList dropped, so a nonzero one can still lack
  // a device.
  if (!active || it == list.end()) {
    x.extra = u"нет активного логического устройства";
    return rc::BadDriverParam;
  }
  PutDevice(x, *it);
  return rc::Ok;
}

// The handlers work on the world and the control and do not use x.dev, and their entries ask for
// neither kDevice nor kOperator.
const OpRegistrar kLogicalDeviceOps{
    {"AddLD", {0, 0, AddLD}},         {"DeleteLD", {0, 0, DeleteLD}},       {"GetCountLD", {0, 0, GetCountLD}},
    {"EnumLD", {0, 0, EnumLD}},       {"GetParamLD", {0, 0, GetParamLD}},   {"SetParamLD", {0, 0, SetParamLD}},
    {"SetActiveLD", {0, 0, SetActiveLD}}, {"GetActiveLD", {0, 0, GetActiveLD}},
};

}  // namespace
}  // namespace velmor::emu
