// The registers file, registers.json in the state folder: the registers a
// user may choose by hand (name, link, baud rate, profile, serial number,
// hardware id of the port). Written once when it is missing, from the world
// as it then stands; read at every world start, and applied when it differs
// from what the database last took from it.
#include <algorithm>
#include <cmath>
#include <optional>

#include "common/FileUtils.h"
#include "common/Utf.h"
#include "emulator/JsonFile.h"
#include "emulator/World.h"

namespace velmor::emu {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The position in this table is the baud code a Device keeps: 9600 is code 2, 115200 is code 6.
// Reordering the entries would change the meaning of codes already stored and of those
// CreateDefault sets.
constexpr int kBauds[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200};

// Only exact rates match: 19200 gives 3, 14400 gives -1. The bound 7 has to follow the size of
// kBauds.
int BaudCode(int64_t bps) {
  for (int i = 0; i < 7; ++i)
    if (kBauds[i] == bps) return i;
  return -1;
}

// Besides finding the register, the name goes into the folder name SDCardFolder builds and into
// the dotted keys of the notices, so slashes, dots and capitals are refused. The length is 1 to
// 32.
bool IsRegisterName(const std::string& s) {
  if (s.empty() || s.size() > 32) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
  return true;
}

// The serial number stays text because its leading zeros count, as in 0467100000012345.
bool IsSerial(const std::string& s) {
  if (s.empty() || s.size() > 20) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Writes the keys CheckRegister reads back. Only the link in use is written, so a network register
// gets no baudRate.
json RegisterToJson(const Device& d) {
  json r = json::object();
  r["name"] = d.name;
  if (d.connectionType == 0) {
    r["comNumber"] = d.comNumber;
    // The file holds the rate itself, not its code. The clamp keeps a code outside the table from
    // reading past it: 9 is written as 115200.
    r["baudRate"] = kBauds[std::clamp(d.baudCode, 0, 6)];
  } else {
    r["host"] = d.host;
    r["tcpPort"] = d.tcpPort;
  }
  r["profile"] = d.profileKey;
  r["serialNumber"] = velmor::ToUtf8(d.serial);
  if (!d.hardwareId.empty()) r["hardwareId"] = d.hardwareId;
  return r;
}

// One register of the file: what it sets, checked. A key of a wrong value
// is left out and named; a register without a valid name or link is left
// out as a whole.
struct Wanted {
  std::string name;
  // 0 is a COM port, 6 a network host with its TCP port.
  int connectionType = 0;
  int comNumber = 0;
  std::string host;
  int tcpPort = 0;
  // From here on an empty optional means the key was absent or rejected; ApplyRegisters then keeps
  // what an existing register has.
  std::optional<int> baudCode;
  std::optional<std::string> profile;
  std::optional<std::u16string> serial;
  std::optional<std::string> hardwareId;
};

// Returns nothing when the entry is no object or its name or link is wrong. Any other wrong key is
// added to `rejected` while the rest of the entry still counts, so one mistyped rate does not lose
// the register.
std::optional<Wanted> CheckRegister(const json& r, size_t index, std::vector<std::string>& rejected) {
  const std::string at = "registers[" + std::to_string(index) + "]";
  if (!r.is_object()) {
    rejected.push_back(at);
    return std::nullopt;
  }
  Wanted w;
  const json* name = Member(r, "name", json::value_t::string);
  if (!name || !IsRegisterName(name->get<std::string>())) {
    rejected.push_back(at + ".name");
    return std::nullopt;
  }
  w.name = name->get<std::string>();
  const std::string key = "registers." + w.name + ".";
  int64_t n = 0;
  // comNumber wins when both links are given, and a wrong comNumber drops the entry even if its
  // host is good.
  if (r.contains("comNumber")) {
    if (!IntIn(r["comNumber"], 1, 256, &n)) {
      rejected.push_back(key + "comNumber");
      return std::nullopt;
    }
    w.connectionType = 0;
    w.comNumber = static_cast<int>(n);
  } else if (r.contains("host")) {
    const json* host = Member(r, "host", json::value_t::string);
    if (!host || host->get_ref<const std::string&>().empty() || host->get_ref<const std::string&>().size() > 253) {
      rejected.push_back(key + "host");
      return std::nullopt;
    }
    // The port has no default. contains() comes first because operator[] on a const json must not
    // be used with a missing key.
    if (!r.contains("tcpPort") || !IntIn(r["tcpPort"], 1, 65535, &n)) {
      rejected.push_back(key + "tcpPort");
      return std::nullopt;
    }
    w.connectionType = 6;
    w.host = host->get<std::string>();
    w.tcpPort = static_cast<int>(n);
  } else {
    rejected.push_back(key + "comNumber");
    return std::nullopt;
  }
  if (r.contains("baudRate")) {
    // Being in range is not enough: 14400 passes IntIn, but BaudCode gives -1 and the key is
    // rejected.
    if (IntIn(r["baudRate"], 0, 1000000, &n) && BaudCode(n) >= 0)
      w.baudCode = BaudCode(n);
    else
      rejected.push_back(key + "baudRate");
  }
  if (r.contains("profile")) {
    const json* p = Member(r, "profile", json::value_t::string);
    // ApplyRegisters uses the pointer FindProfile returns for this key without testing it, so an
    // unknown profile has to stop here.
    if (p && FindProfile(p->get<std::string>()))
      w.profile = p->get<std::string>();
    else
      rejected.push_back(key + "profile");
  }
  if (r.contains("serialNumber")) {
    const json* s = Member(r, "serialNumber", json::value_t::string);
    if (s && IsSerial(s->get<std::string>()))
      w.serial = velmor::FromUtf8(s->get<std::string>());
    else
      rejected.push_back(key + "serialNumber");
  }
  if (r.contains("hardwareId")) {
    const json* h = Member(r, "hardwareId", json::value_t::string);
    // An empty string is accepted and clears the hardware id, unlike a missing key, which keeps
    // it.
    if (h && h->get_ref<const std::string&>().size() <= 512)
      w.hardwareId = h->get<std::string>();
    else
      rejected.push_back(key + "hardwareId");
  }
  return w;
}

}  // namespace

void World::CreateDefault() {
  devices_.clear();
  Device com1 = MakeDevice("com1", "current", u"0467100000012345");
  com1.connectionType = 0;
  com1.comNumber = 1;
  com1.baudCode = 6;  // 115200
  Device com3 = MakeDevice("com3", "model254", u"0000000000000000");
  com3.connectionType = 0;
  com3.comNumber = 3;
  com3.baudCode = 2;  // 9600
  Device net1 = MakeDevice("net1", "current", u"0467100000054321");
  net1.connectionType = 6;
  net1.host = "127.0.0.1";
  net1.tcpPort = 7778;
  devices_.push_back(std::move(com1));
  devices_.push_back(std::move(com3));
  devices_.push_back(std::move(net1));
  // The sequence is raised before use and not restarted here: from 0 the three registers get 1, 2
  // and 3, and a later call goes on from there.
  for (auto& d : devices_) d.AttachFreshFN(++fnSequence_);
  driverParams_ = json::object();
  dirty_ = true;
}

// With `adopt` the file's content is only remembered as applied and no register changes.
void World::ApplyRegisters(bool adopt) {
  const fs::path file = dir_ / kRegistersFile;
  JsonFileRead read = ReadJsonFile(file);
  if (read.status == JsonFileRead::Missing) {
    json list = json::array();
    for (const Device& d : devices_) list.push_back(RegisterToJson(d));
    velmor::TryWriteFileAtomically(file.string(), json{{"registers", list}}.dump(2) + "\n");
    // Read back so that the content remembered below comes from the parsed file, just as at the
    // next start.
    read = ReadJsonFile(file);
    if (read.status == JsonFileRead::Missing) return;  // a folder that cannot be written
    adopt = true;  // the file is what the world has
  }
  if (read.status != JsonFileRead::Ok) {
    std::u16string text = u"Файл регистраторов " + velmor::FromUtf8(kRegistersFile) + u" не прочитан (" +
                          velmor::FromUtf8(read.error) + u")";
    // Only a broken file is moved away; once it is gone, the next call finds none and writes a new
    // one. After any failed read the registers stay as they are.
    if (read.status == JsonFileRead::Broken) {
      const fs::path aside = MoveAside(file);
      if (!aside.empty()) text += u" и сохранен как " + velmor::FromUtf8(aside.filename().string());
    }
    AddNotice(text);
    return;
  }
  // Applied once per content: what operations change later (a baud rate, a
  // serial number) stays until the user edits the file again.
  const std::string content = read.value.dump();
  std::vector<std::string> rejected;
  std::vector<Wanted> wanted;
  const json* list = Member(read.value, "registers", json::value_t::array);
  if (!list) {
    rejected.push_back("registers");
  } else {
    for (size_t i = 0; i < list->size(); ++i)
      if (auto w = CheckRegister((*list)[i], i, rejected)) {
        // The first entry of a name wins; a later one is rejected as a whole.
        bool twice = false;
        for (const Wanted& o : wanted) twice = twice || o.name == w->name;
        if (twice)
          rejected.push_back("registers." + w->name);
        else
          wanted.push_back(std::move(*w));
      }
  }
  // This stands before the content check, so the notice comes back at every call while the wrong
  // values remain in the file.
  if (!rejected.empty()) {
    std::string keys;
    for (const auto& k : rejected) keys += (keys.empty() ? "" : ", ") + k;
    AddNotice(u"В файле " + velmor::FromUtf8(kRegistersFile) + u" пропущены неверные значения: " +
              velmor::FromUtf8(keys));
  }
  // The comparison is between dumps of parsed JSON, so new indentation or spacing alone is no
  // change.
  if (registersApplied_ == content) return;
  registersApplied_ = content;
  dirty_ = true;
  touchedAll_ = true;
  if (adopt) return;
  // Registers the file does not name are left alone; removing an entry does not remove its
  // register.
  for (const Wanted& w : wanted) {
    auto it = std::find_if(devices_.begin(), devices_.end(), [&](const Device& d) { return d.name == w.name; });
    if (it == devices_.end()) {
      devices_.push_back(MakeDevice(w.name, w.profile.value_or("current"), w.serial.value_or(u"0000000000000000")));
      devices_.back().AttachFreshFN(++fnSequence_);
      // push_back may have moved the whole vector, which makes the old iterator invalid.
      it = devices_.end() - 1;
    }
    Device& d = *it;
    // The link is replaced as a whole: a register moved from COM 3 to a host ends with comNumber
    // 0.
    d.connectionType = w.connectionType;
    d.comNumber = w.comNumber;
    d.host = w.host;
    d.tcpPort = w.tcpPort;
    if (w.baudCode) d.baudCode = *w.baudCode;
    if (w.hardwareId) d.hardwareId = *w.hardwareId;
    if (w.serial) d.serial = *w.serial;
    // Tables are reset only when the profile really changes, so an edit of the baud rate alone
    // keeps their settings.
    if (w.profile && *w.profile != d.profileKey) {
      d.profileKey = *w.profile;
      d.profile = FindProfile(d.profileKey);
      d.ResetTables();
    }
    // Has to follow both the serial number and ResetTables, so that the table shows the final
    // values.
    if (d.profile->fnTable) {
      d.Field(d.profile->fnTable, 1, 1)->s = d.serial;
      d.Field(d.profile->fnTable, 1, 4)->s = d.fnSerial;
    }
  }
}

}  // namespace velmor::emu
