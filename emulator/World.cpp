#include "emulator/World.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "common/Cp1251.h"
#include "common/Utf.h"
#include "emulator/NetSupport.h"

namespace velmor::emu {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kStateFile = "state.json";
constexpr const char* kSwitchFile = "switches.json";
constexpr const char* kLockFile = "state.lock";
constexpr int kStateVersion = 1;

std::string Utf8(const std::u16string& s) { return velmor::ToUtf8(s); }
std::u16string U16(const std::string& s) { return velmor::FromUtf8(s); }

int64_t LocalNowSeconds() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return static_cast<int64_t>(t) + tm.tm_gmtoff;  // seconds of the local calendar
}

// Writes the text to the file through a temporary file and a rename, so a
// reader sees either the old or the new content.
bool WriteAtomically(const fs::path& file, const std::string& text) {
  fs::path tmp = file;
  tmp += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    out.flush();
    if (!out) return false;
  }
  int fd = ::open(tmp.c_str(), O_RDONLY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  std::error_code ec;
  fs::rename(tmp, file, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

bool ReadFile(const fs::path& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

json FieldsToJson(const Device& d) {
  json tables = json::object();
  for (const auto& [number, rows] : d.tables) {
    const TableDef* def = d.profile->Table(number);
    json jr = json::array();
    for (const auto& row : rows) {
      json jf = json::array();
      for (size_t f = 0; f < row.size(); ++f) {
        if (def && def->fields[f].isString)
          jf.push_back(Utf8(row[f].s));
        else
          jf.push_back(row[f].i);
      }
      jr.push_back(std::move(jf));
    }
    tables[std::to_string(number)] = std::move(jr);
  }
  return tables;
}

json DeviceToJson(const Device& d) {
  json j;
  j["name"] = d.name;
  j["profile"] = d.profileKey;
  j["connectionType"] = d.connectionType;
  if (d.connectionType == 0) {
    j["comNumber"] = d.comNumber;
    j["baudRate"] = d.baudCode;
  } else {
    j["host"] = d.host;
    j["tcpPort"] = d.tcpPort;
  }
  j["serialNumber"] = Utf8(d.serial);
  j["fnSerialNumber"] = Utf8(d.fnSerial);
  j["fnLifeState"] = d.fnLifeState;
  j["clockOffset"] = d.clockOffset;
  if (d.pendingDate) j["pendingDate"] = *d.pendingDate;
  j["sessionNumber"] = d.sessionNumber;
  j["sessionOpen"] = d.sessionOpen;
  j["sessionOpenedAt"] = d.sessionOpenedAt;
  j["receiptOpen"] = d.receiptOpen;
  j["documentNumber"] = d.documentNumber;
  j["ecrFlags"] = d.ecrFlags;
  j["fmFlags"] = d.fmFlags;
  j["previousMode"] = d.previousMode;
  json ex = json::object();
  for (const auto& [port, p] : d.exchange)
    ex[std::to_string(port)] = {{"baudRate", p.baudCode}, {"timeout", p.timeout}, {"tcpPort", p.tcpPort}};
  j["exchange"] = std::move(ex);
  j["tables"] = FieldsToJson(d);
  if (!d.hardwareId.empty()) j["hardwareId"] = d.hardwareId;
  j["netRestartAt"] = d.netRestartAt;
  j["ofdSendFrom"] = d.ofdSendFrom;
  j["fiscal"] = FiscalToJson(d.fiscal);
  return j;
}

// Throws json exceptions on content that does not fit.
Device DeviceFromJson(const json& j) {
  Device d;
  d.name = j.at("name").get<std::string>();
  d.profileKey = j.at("profile").get<std::string>();
  d.profile = FindProfile(d.profileKey);
  if (!d.profile) throw std::runtime_error("unknown profile " + d.profileKey);
  d.connectionType = j.at("connectionType").get<int>();
  if (d.connectionType == 0) {
    d.comNumber = j.at("comNumber").get<int>();
    d.baudCode = j.at("baudRate").get<int>();
  } else if (d.connectionType == 6) {
    d.host = j.at("host").get<std::string>();
    d.tcpPort = j.at("tcpPort").get<int>();
  } else {
    throw std::runtime_error("unknown connection type");
  }
  d.serial = U16(j.at("serialNumber").get<std::string>());
  d.fnSerial = U16(j.value("fnSerialNumber", std::string()));
  d.fnLifeState = j.value("fnLifeState", 1);
  d.clockOffset = j.value("clockOffset", int64_t{0});
  if (j.contains("pendingDate")) d.pendingDate = j.at("pendingDate").get<int>();
  d.sessionNumber = j.value("sessionNumber", 0);
  d.sessionOpen = j.value("sessionOpen", false);
  d.sessionOpenedAt = j.value("sessionOpenedAt", int64_t{0});
  d.receiptOpen = j.value("receiptOpen", false);
  d.documentNumber = j.value("documentNumber", 0);
  d.ecrFlags = j.value("ecrFlags", 0);
  d.fmFlags = j.value("fmFlags", 0);
  d.previousMode = j.value("previousMode", 0);
  d.hardwareId = j.value("hardwareId", std::string());
  d.netRestartAt = j.value("netRestartAt", int64_t{0});
  d.ofdSendFrom = j.value("ofdSendFrom", int64_t{0});
  if (j.contains("exchange")) {
    for (const auto& [port, p] : j.at("exchange").items()) {
      ExchangeParam e;
      e.baudCode = p.value("baudRate", 6);
      e.timeout = p.value("timeout", 100);
      e.tcpPort = p.value("tcpPort", 7778);
      d.exchange[std::stoi(port)] = e;
    }
  }
  if (j.contains("fiscal")) FiscalFromJson(j.at("fiscal"), d.fiscal);
  if (d.fiscal.expiry == 0) d.fiscal.expiry = std::floor(d.Now()) + 1096;
  d.ResetTables();
  if (j.contains("tables")) {
    for (const auto& [key, rows] : j.at("tables").items()) {
      const int number = std::stoi(key);
      const TableDef* def = d.profile->Table(number);
      if (!def) continue;  // a table of another model: dropped
      auto& target = d.tables[number];
      for (size_t r = 0; r < rows.size() && r < target.size(); ++r) {
        const auto& row = rows.at(r);
        for (size_t f = 0; f < row.size() && f < target[r].size(); ++f) {
          // A value of another kind (the model's table changed) keeps the
          // factory value.
          if (def->fields[f].isString && row.at(f).is_string())
            target[r][f].s = U16(row.at(f).get<std::string>());
          else if (!def->fields[f].isString && row.at(f).is_number_integer())
            target[r][f].i = row.at(f).get<int64_t>();
        }
      }
    }
  }
  // Identity fields follow the device.
  if (d.profile->fnTable) {
    d.Field(d.profile->fnTable, 1, 1)->s = d.serial;
    d.Field(d.profile->fnTable, 1, 4)->s = d.fnSerial;
  }
  return d;
}

// Default flags: both rolls present, paper under the sensors, levers down,
// two decimals in prices.
constexpr int kDefaultEcrFlags = (1 << 0) | (1 << 1) | (1 << 4) | (1 << 6) | (1 << 7) | (1 << 8) | (1 << 9);

Device MakeDevice(std::string name, std::string profile, std::u16string serial) {
  Device d;
  d.name = std::move(name);
  d.profileKey = std::move(profile);
  d.profile = FindProfile(d.profileKey);
  d.serial = std::move(serial);
  d.ecrFlags = kDefaultEcrFlags;
  d.ResetTables();
  return d;
}

std::string Getenv(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// "GetECRStatus=80x3,Ping=-1" -> entries (count 1 when omitted).
std::vector<ScriptEntry> ParseScript(const std::string& text) {
  std::vector<ScriptEntry> out;
  std::stringstream ss(text);
  std::string item;
  while (std::getline(ss, item, ',')) {
    auto eq = item.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    ScriptEntry e;
    e.operation = item.substr(0, eq);
    std::string rest = item.substr(eq + 1);
    auto x = rest.find_first_of("x*");
    try {
      e.code = std::stoi(rest.substr(0, x));
      e.count = x == std::string::npos ? 1 : std::stoi(rest.substr(x + 1));
    } catch (...) {
      continue;
    }
    if (e.count > 0) out.push_back(e);
  }
  return out;
}

std::mutex g_worldMutex;
std::weak_ptr<World> g_world;

}  // namespace

// ---------------------------------------------------------------- Device

int64_t Device::NowSeconds() const { return LocalNowSeconds() + clockOffset; }

double Device::Now() const { return static_cast<double>(NowSeconds()) / 86400.0 + 25569.0; }

int Device::Mode() const {
  if (receiptOpen) return 8;
  if (sessionOpen) return NowSeconds() - sessionOpenedAt >= 24 * 3600 ? 3 : 2;
  return 4;
}

FieldValue* Device::Field(int table, int row, int field) {
  auto it = tables.find(table);
  if (it == tables.end()) return nullptr;
  if (row < 1 || row > static_cast<int>(it->second.size())) return nullptr;
  auto& r = it->second[row - 1];
  if (field < 1 || field > static_cast<int>(r.size())) return nullptr;
  return &r[field - 1];
}

const FieldValue* Device::Field(int table, int row, int field) const {
  return const_cast<Device*>(this)->Field(table, row, field);
}

void Device::ResetTables() {
  tables.clear();
  for (const auto& t : profile->tables) {
    auto& rows = tables[t.number];
    rows.assign(t.rows, std::vector<FieldValue>(t.fields.size()));
    for (auto& row : rows)
      for (size_t f = 0; f < t.fields.size(); ++f) {
        row[f].i = t.fields[f].defInt;
        row[f].s = t.fields[f].defStr;
      }
    for (const auto& [r, f, i, s] : t.rowDefaults) {
      rows[r - 1][f - 1].i = i;
      rows[r - 1][f - 1].s = s;
    }
  }
  if (profile->fnTable) {
    Field(profile->fnTable, 1, 1)->s = serial;
    Field(profile->fnTable, 1, 4)->s = fnSerial;
  }
}

void Device::AttachFreshFN(int sequence) {
  if (!profile->hasFN) return;
  char buf[32];
  std::snprintf(buf, sizeof buf, "99990789%08d", sequence % 100000000);
  fnSerial = velmor::FromUtf8(buf);
  fnLifeState = 1;
  documentNumber = 0;
  sessionNumber = 0;
  sessionOpen = false;
  receiptOpen = false;
  const int64_t cash = fiscal.cash;  // the drawer belongs to the register
  fiscal = FiscalState{};
  fiscal.cash = cash;
  fiscal.expiry = std::floor(Now()) + 1096;  // three years from today
  if (profile->fnTable) {
    const TableDef* def = profile->Table(profile->fnTable);
    auto& row = tables[profile->fnTable][0];
    for (size_t f = 0; f < row.size(); ++f) {
      row[f].i = def->fields[f].defInt;
      row[f].s = def->fields[f].defStr;
    }
    row[0].s = serial;
    row[3].s = fnSerial;
  }
}

// ---------------------------------------------------------------- World

fs::path World::StateDir() {
  std::string dir = Getenv("VELMOR_STATE_DIR");
  if (!dir.empty()) return dir;
  std::string data = Getenv("XDG_DATA_HOME");
  if (!data.empty()) return fs::path(data) / "velmor";
  std::string home = Getenv("HOME");
  if (home.empty()) home = "/tmp";
  return fs::path(home) / ".local" / "share" / "velmor";
}

std::shared_ptr<World> World::Acquire() {
  std::lock_guard<std::mutex> guard(g_worldMutex);
  if (auto w = g_world.lock()) return w;
  std::shared_ptr<World> w(new World());
  w->dir_ = StateDir();
  std::error_code ec;
  fs::create_directories(w->dir_, ec);
  w->script_ = ParseScript(Getenv("VELMOR_EMU_SCRIPT"));
  {
    Session s(*w);  // takes the process lock, loads the state and the switches
  }
  std::string fresh = Getenv("VELMOR_EMU_FRESH_FN");
  if (!fresh.empty()) {
    Session s(*w);
    w->ApplyFreshFN(fresh);
  }
  {
    Session s(*w);
    net::StartServices(*w, true);
  }
  g_world = w;
  return w;
}

World::~World() = default;

bool World::CreationFails(const std::string& className) {
  auto listed = [&](const std::string& list) {
    std::stringstream ss(list);
    std::string item;
    while (std::getline(ss, item, ','))
      if (Lower(item) == Lower(className) || Lower(item) == "all") return true;
    return false;
  };
  if (listed(Getenv("VELMOR_EMU_FAIL_CREATE"))) return true;
  std::string text;
  if (!ReadFile(StateDir() / kSwitchFile, text)) return false;
  json j = json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("failCreate")) return false;
  const json& f = j["failCreate"];
  if (f.is_string()) return listed(f.get<std::string>());
  if (f.is_array())
    for (const auto& item : f)
      if (item.is_string() && listed(item.get<std::string>())) return true;
  return false;
}

World::Session::Session(World& w) : w_(w), lock_(w.mu_) {
  fd_ = ::open((w.dir_ / kLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  w.ReloadIfChanged();
  w.LoadSwitchFile(false);
}

World::Session::~Session() {
  if (w_.dirty_) w_.Save();
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
}

namespace {
bool StatFile(const fs::path& p, int64_t& mtime, int64_t& size, int64_t& ino) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return false;
  mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  size = st.st_size;
  ino = static_cast<int64_t>(st.st_ino);
  return true;
}
}  // namespace

bool World::StateChanged() const {
  Stamp s;
  if (!StatFile(dir_ / kStateFile, s.mtime, s.size, s.ino)) s = Stamp{};
  return !(s == stateStamp_);
}

void World::RememberStateStamp() {
  Stamp s;
  if (!StatFile(dir_ / kStateFile, s.mtime, s.size, s.ino)) s = Stamp{};
  stateStamp_ = s;
}

void World::ReloadIfChanged() {
  if (devices_.empty() || StateChanged()) Load();
}

void World::Load() {
  const fs::path file = dir_ / kStateFile;
  std::string text;
  if (!ReadFile(file, text)) {
    CreateDefault();
    return;
  }
  try {
    json j = json::parse(text);
    if (j.at("version").get<int>() != kStateVersion) throw std::runtime_error("version");
    std::vector<Device> devices;
    for (const auto& jd : j.at("devices")) devices.push_back(DeviceFromJson(jd));
    if (devices.empty()) throw std::runtime_error("no devices");
    devices_ = std::move(devices);
    driverParams_ = j.value("driverParams", json::object());
    fnSequence_ = j.value("fnSequence", 0);
    dirty_ = false;
    RememberStateStamp();
  } catch (const std::exception&) {
    // Keep the unreadable file for inspection and start anew.
    char stamp[32];
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    fs::path aside = dir_ / (std::string("state.corrupt-") + stamp + ".json");
    for (int n = 1; fs::exists(aside); ++n)
      aside = dir_ / (std::string("state.corrupt-") + stamp + "-" + std::to_string(n) + ".json");
    std::error_code ec;
    fs::rename(file, aside, ec);
    notice_ = u"Файл состояния эмулятора не прочитан и сохранен как " + U16(aside.filename().string()) +
              u"; создано новое состояние";
    CreateDefault();
  }
}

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
  for (auto& d : devices_) d.AttachFreshFN(++fnSequence_);
  driverParams_ = json::object();
  dirty_ = true;
  Save();
}

void World::Save() {
  json j;
  j["version"] = kStateVersion;
  j["fnSequence"] = fnSequence_;
  j["driverParams"] = driverParams_;
  json devices = json::array();
  for (const auto& d : devices_) devices.push_back(DeviceToJson(d));
  j["devices"] = std::move(devices);
  if (WriteAtomically(dir_ / kStateFile, j.dump(2))) {
    saveFailed_ = false;
    RememberStateStamp();
  } else if (!saveFailed_) {
    // Work goes on in memory; the user hears of it once.
    saveFailed_ = true;
    notice_ = u"Файл состояния эмулятора не записан: " + U16((dir_ / kStateFile).string());
  }
  dirty_ = false;
}

void World::LoadSwitchFile(bool force) {
  Stamp s;
  if (!StatFile(dir_ / kSwitchFile, s.mtime, s.size, s.ino)) s = Stamp{};
  if (!force && s == switchStamp_) return;
  switchStamp_ = s;
  // Entries of the old file are replaced; those of the environment stay.
  std::erase_if(script_, [](const ScriptEntry& e) { return e.fromFile; });
  switchFile_ = json::object();
  std::string text;
  if (!ReadFile(dir_ / kSwitchFile, text)) return;
  json j = json::parse(text, nullptr, false);
  if (!j.is_object()) return;
  switchFile_ = j;
  if (j.contains("script") && j["script"].is_array()) {
    for (const auto& e : j["script"]) {
      if (!e.is_object()) continue;
      ScriptEntry se;
      se.operation = e.value("operation", std::string());
      se.code = e.value("code", 0);
      se.count = e.value("count", 1);
      se.fromFile = true;
      if (!se.operation.empty() && se.count > 0) script_.push_back(se);
    }
  }
  if (j.contains("attachFreshFN") && j["attachFreshFN"].is_string()) {
    std::string which = j["attachFreshFN"].get<std::string>();
    switchFile_.erase("attachFreshFN");
    ApplyFreshFN(which);
    SaveSwitchFile();
  }
}

void World::SaveSwitchFile() {
  json list = json::array();
  for (const auto& e : script_)
    if (e.fromFile && e.count > 0) list.push_back({{"operation", e.operation}, {"code", e.code}, {"count", e.count}});
  if (list.empty())
    switchFile_.erase("script");
  else
    switchFile_["script"] = list;
  WriteAtomically(dir_ / kSwitchFile, switchFile_.dump(2));
  Stamp s;
  if (StatFile(dir_ / kSwitchFile, s.mtime, s.size, s.ino)) switchStamp_ = s;
}

void World::ApplyFreshFN(const std::string& which) {
  for (auto& d : devices_) {
    if (Lower(which) == "all" || which == "1" || Lower(which) == d.name) {
      d.AttachFreshFN(++fnSequence_);
      dirty_ = true;
    }
  }
}

Device* World::FindSerial(int comNumber) {
  for (auto& d : devices_)
    if (d.connectionType == 0 && d.comNumber == comNumber) return &d;
  return nullptr;
}

Device* World::FindNetwork(const std::string& host, int port) {
  std::string h = Lower(host);
  if (h == "localhost") h = "127.0.0.1";
  for (auto& d : devices_)
    if (d.connectionType == 6 && Lower(d.host) == h && d.tcpPort == port) return &d;
  return net::FindByInterface(*this, h, port);  // a register's own network link
}

Device& World::AddDevice(std::string name, std::string profile, std::u16string serial) {
  devices_.push_back(MakeDevice(std::move(name), std::move(profile), std::move(serial)));
  devices_.back().AttachFreshFN(++fnSequence_);
  dirty_ = true;
  return devices_.back();
}

std::u16string World::TakeNotice() {
  std::u16string n;
  n.swap(notice_);
  return n;
}

std::optional<int> World::TakeScripted(const std::string& operation) {
  for (auto it = script_.begin(); it != script_.end(); ++it) {
    if (it->operation != operation || it->count <= 0) continue;
    const int code = it->code;
    const bool fromFile = it->fromFile;
    if (--it->count == 0) script_.erase(it);
    if (fromFile) SaveSwitchFile();
    return code;
  }
  return std::nullopt;
}

fs::path World::TapePath(const Device& d) const { return dir_ / ("tape-" + d.name + ".txt"); }

void World::AppendTape(const Device& d, const std::vector<std::u16string>& lines) {
  std::ofstream out(TapePath(d), std::ios::binary | std::ios::app);
  for (const auto& l : lines) out << velmor::Cp1251::FromUnicode(l) << "\r\n";
}

void World::ReleaseLocksOf(uint64_t controlId) {
  std::erase_if(locks_, [&](const auto& kv) { return kv.second == controlId; });
}

}  // namespace velmor::emu
