/*
 * Keeps the emulated registers of one process and shares their state with other processes through
 * a database and a switches file. Acquire hands every caller in the process the same World, and
 * work on it goes through a Session, which holds the mutex, begins a transaction, rereads changed
 * switches and applies overrides; Commit or the destructor ends it. The lookups note the devices
 * they hand out as touched, while tape text and notices gather in the World until they are taken.
 * Devices travel as JSON, their tables laid over the factory values of their profile.
 */
#include "emulator/World.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "common/Cp1251.h"
#include "common/DriverTypes.h"
#include "common/FileUtils.h"
#include "common/NumberText.h"
#include "common/Utf.h"
#include "emulator/JsonFile.h"
#include "emulator/NetSupport.h"

namespace velmor::emu {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kSwitchFile = "switches.json";

std::string Utf8(const std::u16string& s) { return velmor::ToUtf8(s); }
std::u16string U16(const std::string& s) { return velmor::FromUtf8(s); }

// The offset is added so that dividing by 86400 gives local days: at UTC+3, 1700000000 becomes
// 1700010800. The result is not a UTC timestamp and must not go through localtime again.
int64_t LocalNowSeconds() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return static_cast<int64_t>(t) + tm.tm_gmtoff;  // seconds of the local calendar
}

// Changes ASCII letters only, whatever the locale, so the bytes of other UTF-8 letters pass
// unharmed.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The profile decides whether a cell is saved as text or as a number, and DeviceFromJson takes
// back only a value of the kind its profile expects. A table the profile doesn't know is saved as
// numbers.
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

}  // namespace

// A key added to the core here joins World::Core, or its changes are not
// seen by the session that makes them.
json DeviceToJson(const Device& d, bool core) {
  // The core leaves out the tables, which TablesToJson gives by themselves, and asks FiscalToJson
  // for its smaller form. It is meant for the state that changes often.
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
  // This and the other conditional keys are written only when set; their absence loads as the
  // default.
  if (d.pendingDate) j["pendingDate"] = *d.pendingDate;
  j["sessionNumber"] = d.sessionNumber;
  j["sessionOpen"] = d.sessionOpen;
  j["sessionOpenedAt"] = d.sessionOpenedAt;
  j["receiptOpen"] = d.receiptOpen;
  j["nonfiscalOpen"] = d.nonfiscalOpen;
  j["openDocumentNumber"] = d.openDocumentNumber;
  j["documentNumber"] = d.documentNumber;
  j["ecrFlags"] = d.ecrFlags;
  j["fmFlags"] = d.fmFlags;
  j["previousMode"] = d.previousMode;
  if (!d.scPasswordHash.empty()) j["scPasswordHash"] = d.scPasswordHash;
  if (d.authKeyPresent) j["authKeyPresent"] = true;
  json ex = json::object();
  for (const auto& [port, p] : d.exchange)
    ex[std::to_string(port)] = {{"baudRate", p.baudCode}, {"timeout", p.timeout}, {"tcpPort", p.tcpPort}};
  j["exchange"] = std::move(ex);
  if (!core) j["tables"] = FieldsToJson(d);
  if (!d.hardwareId.empty()) j["hardwareId"] = d.hardwareId;
  j["netRestartAt"] = d.netRestartAt;
  j["ofdSendFrom"] = d.ofdSendFrom;
  if (d.dfuUntil) j["dfuUntil"] = d.dfuUntil;
  if (d.fastEthernet) j["fastEthernet"] = true;
  if (!d.profile->hasFN) j["fiscalMemory"] = FiscalMemoryToJson(d.fm);
  j["fiscal"] = FiscalToJson(d.fiscal, !core);
  return j;
}

json TablesToJson(const Device& d) { return FieldsToJson(d); }

Device DeviceFromJson(const json& j) {
  if (!j.is_object()) throw BadValue("devices");
  constexpr int64_t kI32 = INT32_MAX;
  // In seconds, with every year taken as 366 days so that the bound is never too narrow. The next
  // constant is in milliseconds.
  constexpr int64_t kCentury = 100LL * 366 * 86400;
  constexpr int64_t kMsCenturies = 1000LL * 4000 * 366 * 86400;
  Device d;
  d.name = NeedString(j, "name", 64);
  d.profileKey = NeedString(j, "profile", 64);
  d.profile = FindProfile(d.profileKey);
  // The tables below are built from the profile, so an unknown one has to stop the loading here.
  if (!d.profile) throw BadValue("profile");
  d.connectionType = static_cast<int>(NeedInt(j, "connectionType", 0, 6));
  if (d.connectionType == 0) {
    d.comNumber = static_cast<int>(NeedInt(j, "comNumber", 1, 256));
    d.baudCode = static_cast<int>(NeedInt(j, "baudRate", 0, 6));
  } else if (d.connectionType == 6) {
    d.host = NeedString(j, "host", 255);
    d.tcpPort = static_cast<int>(NeedInt(j, "tcpPort", 1, 65535));
  } else {
    // NeedInt lets 0..6 through, but only 0, a serial port, and 6, a network address, have a way
    // to be found, so the rest are refused.
    throw BadValue("connectionType");
  }
  d.serial = U16(NeedString(j, "serialNumber", 64));
  d.fnSerial = U16(GetString(j, "fnSerialNumber", std::string(), 64));
  d.fnLifeState = static_cast<int>(GetInt(j, "fnLifeState", 1, 0, 255));
  d.clockOffset = GetInt(j, "clockOffset", 0, -kCentury, kCentury);
  if (j.contains("pendingDate")) d.pendingDate = static_cast<int>(GetInt(j, "pendingDate", 0, 0, 2958465));
  d.sessionNumber = static_cast<int>(GetInt(j, "sessionNumber", 0, 0, kI32));
  d.sessionOpen = GetBool(j, "sessionOpen", false);
  d.sessionOpenedAt = GetInt(j, "sessionOpenedAt", 0, -kCentury * 40, kCentury * 40);
  d.receiptOpen = GetBool(j, "receiptOpen", false);
  d.nonfiscalOpen = GetBool(j, "nonfiscalOpen", false);
  d.openDocumentNumber = static_cast<int>(GetInt(j, "openDocumentNumber", 0, 0, kI32));
  d.documentNumber = static_cast<int>(GetInt(j, "documentNumber", 0, 0, kI32));
  d.ecrFlags = static_cast<int>(GetInt(j, "ecrFlags", 0, 0, kI32));
  d.fmFlags = static_cast<int>(GetInt(j, "fmFlags", 0, 0, kI32));
  d.previousMode = static_cast<int>(GetInt(j, "previousMode", 0, 0, 255));
  d.scPasswordHash = GetString(j, "scPasswordHash", std::string(), 200);
  d.authKeyPresent = GetBool(j, "authKeyPresent", false);
  d.hardwareId = GetString(j, "hardwareId", std::string(), 512);
  d.netRestartAt = GetInt(j, "netRestartAt", 0, 0, kMsCenturies);
  d.ofdSendFrom = GetInt(j, "ofdSendFrom", 0, 0, kMsCenturies);
  d.dfuUntil = GetInt(j, "dfuUntil", 0, 0, kMsCenturies);
  d.fastEthernet = GetBool(j, "fastEthernet", false);
  if (j.contains("fiscalMemory")) d.fm = FiscalMemoryFromJson(j.at("fiscalMemory"));
  if (const json* ex = Member(j, "exchange", json::value_t::object)) {
    for (const auto& [port, p] : ex->items()) {
      int64_t n = 0;
      // JSON keys are text, so the port number is parsed from the key. With exceptions off, a key
      // like "abc" gives a discarded value, which is no integer and ends in BadValue.
      if (!p.is_object() || !IntIn(json::parse(port, nullptr, false), 0, 255, &n)) throw BadValue("exchange");
      ExchangeParam e;
      e.baudCode = static_cast<int>(GetInt(p, "baudRate", 6, 0, 6));
      e.timeout = static_cast<int>(GetInt(p, "timeout", 100, 0, 65535));
      e.tcpPort = static_cast<int>(GetInt(p, "tcpPort", 7778, 0, 65535));
      d.exchange[static_cast<int>(n)] = e;
    }
  } else if (j.contains("exchange")) {
    throw BadValue("exchange");
  }
  if (j.contains("fiscal")) FiscalFromJson(j.at("fiscal"), d.fiscal);
  // Gives a state saved without an expiry three years, 3 * 365 + 1 days, from the device's own
  // today. Now() uses clockOffset, so that must have been read already.
  if (d.fiscal.expiry == 0) d.fiscal.expiry = std::floor(d.Now()) + 1096;
  // Factory values first, saved ones over them: a row or field missing from the saved tables keeps
  // its default, and rows or fields beyond the model's are passed over.
  d.ResetTables();
  if (const json* tables = Member(j, "tables", json::value_t::object)) {
    for (const auto& [key, rows] : tables->items()) {
      int64_t number = 0;
      if (!IntIn(json::parse(key, nullptr, false), 0, 255, &number) || !rows.is_array()) throw BadValue("tables");
      const TableDef* def = d.profile->Table(static_cast<int>(number));
      if (!def) continue;  // a table of another model: dropped
      auto& target = d.tables[static_cast<int>(number)];
      for (size_t r = 0; r < rows.size() && r < target.size(); ++r) {
        const auto& row = rows[r];
        if (!row.is_array()) throw BadValue("tables");
        for (size_t f = 0; f < row.size() && f < target[r].size(); ++f) {
          // A value of another kind (the model's table changed) keeps the
          // factory value.
          int64_t v = 0;
          if (def->fields[f].isString && row[f].is_string())
            target[r][f].s = U16(row[f].get<std::string>());
          else if (!def->fields[f].isString && IntIn(row[f], INT64_MIN, INT64_MAX, &v))
            target[r][f].i = v;
        }
      }
    }
  } else if (j.contains("tables")) {
    throw BadValue("tables");
  }
  // Identity fields follow the device.
  if (d.profile->fnTable) {
    // Done after the saved tables are laid over, or an older serial number kept in them would win.
    // Field's result is used unchecked, so a profile's fnTable needs a first row of at least four
    // fields.
    d.Field(d.profile->fnTable, 1, 1)->s = d.serial;
    d.Field(d.profile->fnTable, 1, 4)->s = d.fnSerial;
  }
  return d;
}

namespace {

}  // namespace

// The profile key must be a known one: it isn't checked here, and ResetTables reads the profile at
// once. The serial is set before that call because ResetTables copies it into the table.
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

namespace {

// An unset variable and an empty one look the same to the callers.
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
    // An item without a name or without "=" is skipped, and the rest of the list still counts.
    if (eq == std::string::npos || eq == 0) continue;
    ScriptEntry e;
    e.operation = item.substr(0, eq);
    std::string rest = item.substr(eq + 1);
    // "Name=5x1@2": code 5 once, after two calls let through.
    std::optional<int64_t> after = 0;
    if (auto at = rest.find('@'); at != std::string::npos) {
      after = velmor::ParseInteger(std::string_view(rest).substr(at + 1), 0, 1000000);
      rest.erase(at);
    }
    // The part after "@" is already cut off, so "5x1@2" is now "5x1": code 5, count 1. Without an
    // "x" or "*" the position is npos, and substr takes the whole text as the code.
    auto x = rest.find_first_of("x*");
    const auto code = velmor::ParseInteger(std::string_view(rest).substr(0, x), -32768, 32767);
    const auto count =
        x == std::string::npos ? std::optional<int64_t>(1) : velmor::ParseInteger(rest.substr(x + 1), 1, 1000000);
    if (!code || !count || !after) continue;
    e.code = static_cast<int>(*code);
    e.count = static_cast<int>(*count);
    e.after = static_cast<int>(*after);
    if (e.count > 0) out.push_back(e);
  }
  return out;
}

std::mutex g_worldMutex;
// Weak, so the World lives only as long as some caller holds it; the next Acquire after that
// builds a new one from the saved state.
std::weak_ptr<World> g_world;

}  // namespace

// ---------------------------------------------------------------- Device

int64_t Device::NowSeconds() const { return LocalNowSeconds() + clockOffset; }

// Days with the time as a fraction, counted so that 01.01.1970 is 25569: 43200 seconds, noon of
// that day, give 25569.5.
double Device::Now() const { return static_cast<double>(NowSeconds()) / 86400.0 + 25569.0; }

// An open document outranks the shift's state. A shift reaches mode 3 at exactly 86400 seconds,
// and since the clock includes clockOffset, moving the device's clock can bring that on.
int Device::Mode() const {
  if (receiptOpen || nonfiscalOpen) return 8;
  if (sessionOpen) return NowSeconds() - sessionOpenedAt >= 24 * 3600 ? 3 : 2;
  return 4;
}

// Table coordinates count from 1, as users of the register give them. Null means there is no such
// table, row or field, so callers with coordinates from a request have to check.
FieldValue* Device::Field(int table, int row, int field) {
  auto it = tables.find(table);
  if (it == tables.end()) return nullptr;
  if (row < 1 || row > static_cast<int>(it->second.size())) return nullptr;
  auto& r = it->second[row - 1];
  if (field < 1 || field > static_cast<int>(r.size())) return nullptr;
  return &r[field - 1];
}

const FieldValue* Device::Field(int table, int row, int field) const {
  // The cast is sound because the other overload changes nothing; it only returns a pointer that
  // can be written through, and here that becomes const again.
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
    // Single cells that differ from their column's default, so they go after the columns. Rows and
    // fields count from 1 here too.
    for (const auto& [r, f, i, s] : t.rowDefaults) {
      rows[r - 1][f - 1].i = i;
      rows[r - 1][f - 1].s = s;
    }
  }
  // The identity comes last, as the defaults above would overwrite it.
  if (profile->fnTable) {
    Field(profile->fnTable, 1, 1)->s = serial;
    Field(profile->fnTable, 1, 4)->s = fnSerial;
  }
}

void Device::AttachFreshFN(int sequence) {
  // A model with a fiscal memory keeps its numbers and shifts, so callers may pass any device.
  if (!profile->hasFN) return;
  char buf[32];
  // The remainder keeps the last part at eight digits, so the number always has sixteen: sequence
  // 7 gives 9999078900000007.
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
    // Only the first row of the storage's own table returns to factory values; the register's
    // other tables keep their settings.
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
  dir = velmor::GetVelmorDataFolder();
  if (!dir.empty()) return dir;
  return fs::temp_directory_path() / "velmor";  // a user without a home folder
}

std::shared_ptr<World> World::Acquire() {
  // Held until the new World is complete, so two threads starting together can't build two.
  std::lock_guard<std::mutex> guard(g_worldMutex);
  if (auto w = g_world.lock()) {
    if (w->pid_ == ::getpid()) return w;
    // A child of fork: the parent's world and its database connection stay
    // untouched (and are never closed here); the child makes its own.
    if (w->sql_) w->sql_->Abandon();
    // This heap copy is never freed, on purpose: it keeps the count above zero, so the parent's
    // World is not destroyed in the child.
    new std::shared_ptr<World>(std::move(w));
  }
  std::shared_ptr<World> w(new World());
  w->dir_ = StateDir();
  w->pid_ = ::getpid();
  w->script_ = ParseScript(Getenv("VELMOR_EMU_SCRIPT"));
  w->StartWorld();
  std::string fresh = Getenv("VELMOR_EMU_FRESH_FN");
  if (!fresh.empty()) {
    // The session ends with this block and saves the new storage before the next block begins its
    // own; Session takes the World's mutex, so one must not be opened inside another.
    Session s(*w);
    w->ApplyFreshFN(fresh);
  }
  std::string registered = Getenv("VELMOR_EMU_REGISTERED_FN");
  if (!registered.empty()) {
    Session s(*w);
    w->ApplyFreshFN(registered, true);
  }
  {
    Session s(*w);
    net::StartServices(*w, true);
    AddFiscalMemoryDevice(*w);
  }
  // Published last: if anything above throws, the next Acquire starts anew and doesn't meet a
  // half-built World.
  g_world = w;
  return w;
}

World::~World() = default;

namespace {

// The switches file as it stands, checked; the keys of wrong entries in
// `rejected`.
json CheckedSwitches(const json& file, std::vector<std::string>& rejected);

}  // namespace

// Works without a World, reading the environment and the file at each call, so it can answer
// before one exists. The environment is asked first.
bool World::CreationFails(const std::string& className) {
  auto listed = [&](const std::string& list) {
    std::stringstream ss(list);
    std::string item;
    while (std::getline(ss, item, ','))
      if (Lower(item) == Lower(className) || Lower(item) == "all") return true;
    return false;
  };
  if (listed(Getenv("VELMOR_EMU_FAIL_CREATE"))) return true;
  const JsonFileRead file = ReadJsonFile(StateDir() / kSwitchFile);
  // A missing or unreadable file means no failure was asked for. Wrong entries aren't reported
  // here either; LoadSwitchFile does that.
  if (file.status != JsonFileRead::Ok) return false;
  std::vector<std::string> rejected;
  const json j = CheckedSwitches(file.value, rejected);
  auto f = j.find("failCreate");
  if (f == j.end()) return false;
  // CheckedSwitches passes only a string or an array of strings under this key, so the conversions
  // can't throw. Each string may itself be a comma-separated list.
  if (f->is_string()) return listed(f->get<std::string>());
  for (const auto& item : *f)
    if (listed(item.get<std::string>())) return true;
  return false;
}

World::Session::Session(World& w, int busyMs) : w_(w), lock_(w.mu_) {
  try {
    begun_ = w_.BeginTransaction(busyMs, beginError_);
    // Comes after the transaction has begun, so a storage replaced by a switch is saved with it,
    // and before ApplyOverrides, which reads switchFile_.
    w_.LoadSwitchFile(false);
    w_.DropDeadLocks();
    w_.ApplyOverrides();
  } catch (...) {
    // Nothing is thrown out of the constructor: the error is kept, and Commit hands it over when
    // the transaction did not begin.
    if (beginError_.empty()) beginError_ = u"Ошибка эмулятора при чтении состояния";
  }
}

World::Session::~Session() {
  if (committed_) return;
  std::u16string text;
  Commit(text);
  if (!text.empty()) w_.AddNotice(text);  // nobody asked: the next call says it
}

int World::Session::Commit(std::u16string& text) {
  if (committed_) return 0;
  // Set before the attempt, so that a save that fails is not tried again by the destructor.
  committed_ = true;
  try {
    // A World that lives in memory only has no transaction to begin, so for it begun_ being false
    // is no failure.
    if (!begun_ && !w_.memoryOnly_) {
      // Nothing may be saved over what another program did meanwhile.
      w_.EndTransaction(false, text);
      text = beginError_;
      return -1;
    }
    return w_.EndTransaction(begun_, text);
  } catch (...) {
    text = u"Ошибка эмулятора при сохранении состояния";
    return -1;
  }
}

namespace {
bool StatFile(const fs::path& p, int64_t& mtime, int64_t& size, int64_t& ino) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return false;
  mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  size = st.st_size;
  // The inode shows a replacement by rename even when the new file has the same size and time.
  ino = static_cast<int64_t>(st.st_ino);
  return true;
}

bool IsName(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Copies only entries of the right type and range, so readers of the result can convert them
// without checks. The name of a wrong entry goes to rejected and the others still work.
json CheckedSwitches(const json& file, std::vector<std::string>& rejected) {
  json out = json::object();
  auto reject = [&](const std::string& key) { rejected.push_back(key); };
  for (const auto& [key, v] : file.items()) {
    if (key == "failCreate" || key == "pingHosts" || key == "printServers") {
      bool ok = v.is_string() || v.is_array();
      if (v.is_array())
        for (const auto& item : v) ok = ok && item.is_string();
      if (ok)
        out[key] = v;
      else
        reject(key);
    } else if (key == "script") {
      if (!v.is_array()) {
        reject(key);
        continue;
      }
      json list = json::array();
      for (const auto& e : v) {
        const json* op = Member(e, "operation", json::value_t::string);
        const auto code = e.is_object() ? e.find("code") : json::const_iterator{};
        const auto count = e.is_object() ? e.find("count") : json::const_iterator{};
        const auto after = e.is_object() ? e.find("after") : json::const_iterator{};
        // What stands when count and after are left out: the code is given once, from the first
        // call on.
        int64_t c = 0, n = 1, a = 0;
        if (!op || !IsName(op->get<std::string>()) || code == e.end() || !IntIn(*code, -32768, 32767, &c) ||
            (count != e.end() && !IntIn(*count, 1, 1000000, &n)) ||
            (after != e.end() && !IntIn(*after, 0, 1000000, &a))) {
          // Only this entry is dropped; the others of the list stay in force, although the key is
          // reported.
          reject(key);
          continue;
        }
        list.push_back({{"operation", *op}, {"code", c}, {"count", n}, {"after", a}});
      }
      out[key] = std::move(list);
    } else if (key == "modelParams" || key == "fonts" || key == "deviceInfo") {
      out[key] = CheckedOverrides(key, v, rejected);
    } else if (key == "attachFreshFN" || key == "attachRegisteredFN") {
      if (v.is_string() && v.get_ref<const std::string&>().size() <= 64)
        out[key] = v;
      else
        reject(key);
    } else if (key == "extraDevices" || key == "detached" || key == "tallixPaymentFails" ||
               key == "fiscalMemoryDevice" || key == "ofdUnreachable") {
      if (v.is_boolean() || IntIn(v, 0, 1))
        out[key] = v;
      else
        reject(key);
    } else if (key == "announce") {
      if (v.is_boolean()) {
        out[key] = v;
      } else if (v.is_object()) {
        json a = json::object();
        for (const auto& [sub, sv] : v.items()) {
          if ((sub == "port" && IntIn(sv, 1, 65535)) || (sub == "intervalMs" && IntIn(sv, 1, 3600000)))
            a[sub] = sv;
          else
            reject(key + "." + sub);
        }
        out[key] = std::move(a);
      } else {
        reject(key);
      }
    } else if (key == "dhcpDelayMs" || key == "ofdSendIntervalMs") {
      // The DHCP delay alone may be -1; the sending interval starts at 0.
      if (IntIn(v, key == "dhcpDelayMs" ? -1 : 0, 86400000))
        out[key] = v;
      else
        reject(key);
    } else if (key == "latencyMs" || key == "delayMs") {
      // A number for every operation, a list "Name=5,*=1", or an object of
      // operation names with "*" for the rest.
      bool ok = IntIn(v, 0, 60000) || (v.is_string() && v.get_ref<const std::string&>().size() <= 4096) ||
                v.is_object();
      if (v.is_object())
        for (const auto& [op, ms] : v.items()) ok = ok && IntIn(ms, 0, 60000);
      if (ok)
        out[key] = v;
      else
        reject(key);
    } else if (key == "dumpBlockDelayMs" || key == "firmwareUpdateMs" || key == "firmwareFailAt") {
      if (IntIn(v, 0, key == "firmwareFailAt" ? 100 : key == "firmwareUpdateMs" ? 3600000 : 60000))
        out[key] = v;
      else
        reject(key);
    } else if (key == "osuSupportCode" || key == "osuSupportStatus") {
      if (IntIn(v, 0, 255))
        out[key] = v;
      else
        reject(key);
    } else if (key == "servicePassword" || key == "dfuSeconds") {
      if (IntIn(v, 0, key == "servicePassword" ? 9 : 3600))
        out[key] = v;
      else
        reject(key);
    } else if (key == "boardVersion") {
      if (v.is_string() && v.get_ref<const std::string&>().size() <= 40)
        out[key] = v;
      else
        reject(key);
    } else if (key == "markingServer") {
      if (v == "online" || v == "offline" || v == "error")
        out[key] = v;
      else
        reject(key);
    } else if (key == "markingErrorReason" || key == "markingCheckNegative") {
      if (key == "markingErrorReason" ? IntIn(v, 0, 255) : v.is_boolean() || IntIn(v, 0, 1))
        out[key] = v;
      else
        reject(key);
    }
    // Keys of no switch are left alone: a file may carry notes.
  }
  return out;
}

}  // namespace

void World::LoadSwitchFile(bool force) {
  Stamp s;
  // A file that isn't there gets the empty stamp, so its appearing and its removal both count as
  // changes.
  if (!StatFile(dir_ / kSwitchFile, s.mtime, s.size, s.ino)) s = Stamp{};
  if (!force && s == switchStamp_) return;
  // Taken before the file is read: if someone writes it in between, the stamps differ at the next
  // session and it is read again.
  switchStamp_ = s;
  // Entries of the old file are replaced; those of the environment stay.
  std::erase_if(script_, [](const ScriptEntry& e) { return e.fromFile; });
  // Cleared before reading, so deleting the file turns its switches off.
  switchFile_ = json::object();
  JsonFileRead file = ReadJsonFile(dir_ / kSwitchFile);
  if (file.status == JsonFileRead::Missing) return;
  if (file.status != JsonFileRead::Ok) {
    std::u16string text = u"Файл переключателей эмулятора " + U16(kSwitchFile) + u" не прочитан (" + U16(file.error) + u")";
    if (file.status == JsonFileRead::Broken) {
      const fs::path aside = MoveAside(dir_ / kSwitchFile);
      if (!aside.empty()) text += u" и сохранен как " + U16(aside.filename().string());
      // The broken file has been moved away, so the stamp is now that of a missing one and the
      // next session doesn't report it again.
      switchStamp_ = Stamp{};
    }
    AddNotice(text);
    return;
  }
  std::vector<std::string> rejected;
  switchFile_ = CheckedSwitches(file.value, rejected);
  if (!rejected.empty()) {
    std::string keys;
    for (const auto& k : rejected)
      if (keys.find(k) == std::string::npos) keys += (keys.empty() ? "" : ", ") + k;
    AddNotice(u"В файле " + U16(kSwitchFile) + u" пропущены неверные значения: " + U16(keys));
  }
  if (auto it = switchFile_.find("script"); it != switchFile_.end()) {
    for (const auto& e : *it) {
      ScriptEntry se;
      se.operation = e["operation"].get<std::string>();
      se.code = e["code"].get<int>();
      se.count = e["count"].get<int>();
      se.after = e["after"].get<int>();
      se.fromFile = true;
      script_.push_back(se);
    }
  }
  for (const char* attach : {"attachFreshFN", "attachRegisteredFN"}) {
    auto it = switchFile_.find(attach);
    if (it == switchFile_.end()) continue;
    const std::string which = it->get<std::string>();
    // These two switches work once: each is taken out of the switches in memory and, by
    // SaveSwitchFile, out of the file, or every reload would attach yet another storage. The value
    // was copied above because erasing destroys it.
    switchFile_.erase(attach);
    ApplyFreshFN(which, std::string(attach) == "attachRegisteredFN");
    SaveSwitchFile();
  }
}

void World::SaveSwitchFile() {
  // The file as the user wrote it, with the counts used up.
  JsonFileRead file = ReadJsonFile(dir_ / kSwitchFile);
  // Read again from disk because switchFile_ lacks the user's notes and the rejected entries,
  // which should survive the rewriting. If it can't be read, the checked copy is used.
  json j = file.status == JsonFileRead::Ok ? std::move(file.value) : switchFile_;
  j.erase("attachFreshFN");
  j.erase("attachRegisteredFN");
  json list = json::array();
  // Entries from the environment have no place in the file, and used-up ones disappear from it.
  for (const auto& e : script_)
    if (e.fromFile && e.count > 0) {
      json entry = {{"operation", e.operation}, {"code", e.code}, {"count", e.count}};
      if (e.after > 0) entry["after"] = e.after;
      list.push_back(std::move(entry));
    }
  if (list.empty())
    j.erase("script");
  else
    j["script"] = list;
  velmor::TryWriteFileAtomically((dir_ / kSwitchFile).string(), j.dump(2));
  Stamp s;
  // Takes the stamp of our own writing, so the next session doesn't mistake it for a user's
  // change.
  if (StatFile(dir_ / kSwitchFile, s.mtime, s.size, s.ino)) switchStamp_ = s;
}

void World::AddNotice(const std::u16string& text) {
  // A text already waiting is not added twice, so an error repeated at every session is told once
  // per taking.
  if (notice_.find(text) != std::u16string::npos) return;
  notice_ += (notice_.empty() ? u"" : u"; ") + text;
}

void World::ApplyFreshFN(const std::string& which, bool registered) {
  touchedAll_ = true;
  for (auto& d : devices_) {
    // The name is lowered but d.name is not, so a device can be picked by name only if its own is
    // in lower case. "1" means all devices, like "all".
    if (Lower(which) == "all" || which == "1" || Lower(which) == d.name) {
      if (registered)
        d.AttachRegisteredFN(++fnSequence_);
      else
        d.AttachFreshFN(++fnSequence_);
      dirty_ = true;
    }
  }
}

void World::ApplyOverrides() {
  std::vector<std::string> rejected;
  overrides_.Apply(devices_, switchFile_, rejected);
  std::string keys;
  for (const auto& k : rejected)
    if (keys.find(k) == std::string::npos) keys += (keys.empty() ? "" : ", ") + k;
  // Overrides are applied at every session, so the notice goes out only when the list of wrong
  // keys changes. Once they are corrected the list is empty, and a later mistake is told again.
  if (keys == overrideRejected_) return;  // said once
  overrideRejected_ = keys;
  if (!keys.empty()) AddNotice(u"В переменных окружения эмулятора пропущены неверные значения: " + U16(keys));
}

Device* World::FindSerial(int comNumber) {
  for (auto& d : devices_)
    if (d.connectionType == 0 && d.comNumber == comNumber) {
      // The caller can change the device through this pointer, so it is noted for the session.
      // FindNetwork does the same.
      touched_.push_back(&d);
      return &d;
    }
  return nullptr;
}

Device* World::FindNetwork(const std::string& host, int port) {
  std::string h = Lower(host);
  // Only the request's host is turned into the address; the device's host is compared as it is
  // saved.
  if (h == "localhost") h = "127.0.0.1";
  for (auto& d : devices_)
    if (d.connectionType == 6 && Lower(d.host) == h && d.tcpPort == port) {
      touched_.push_back(&d);
      return &d;
    }
  return net::FindByInterface(*this, h, port);  // a register's own network link
}

Device& World::AddDevice(std::string name, std::string profile, std::u16string serial) {
  touchedAll_ = true;
  devices_.push_back(MakeDevice(std::move(name), std::move(profile), std::move(serial)));
  // Uses up a sequence number even for a model without a fiscal storage, where the call changes
  // nothing.
  devices_.back().AttachFreshFN(++fnSequence_);
  dirty_ = true;
  return devices_.back();
}

std::u16string World::TakeNotice() {
  // The notices are given once, while fault_ stays and leads every answer as long as it is set.
  std::u16string n;
  n.swap(notice_);
  if (!fault_.empty()) n = fault_ + (n.empty() ? u"" : u"; " + n);
  return n;
}

// With after 2 and count 1, the first two calls return nullopt, the third returns the code and the
// entry is gone. While an entry waits, later ones for the same operation are not looked at.
std::optional<int> World::TakeScripted(const std::string& operation) {
  for (auto it = script_.begin(); it != script_.end(); ++it) {
    if (it->operation != operation || it->count <= 0) continue;
    if (it->after > 0) {
      // This call is let through; the entry waits for the next.
      --it->after;
      if (it->fromFile) SaveSwitchFile();
      return std::nullopt;
    }
    // Both are copied first, because erasing the entry ends the iterator. The file is saved after
    // the count drops, so that it holds what is left.
    const int code = it->code;
    const bool fromFile = it->fromFile;
    if (--it->count == 0) script_.erase(it);
    if (fromFile) SaveSwitchFile();
    return code;
  }
  return std::nullopt;
}

fs::path World::TapePath(const Device& d) const { return dir_ / ("tape-" + d.name + ".txt"); }

// Turns tape-com9.txt into tape-com9.1.txt in the same folder.
fs::path World::PreviousTapePath(const fs::path& tape) {
  return tape.parent_path() / (tape.stem().string() + ".1.txt");
}

void World::AppendTape(const Device& d, const std::vector<std::u16string>& lines) {
  std::string text;
  for (const auto& l : lines) text += velmor::Cp1251::FromUnicode(l) + "\r\n";
  const fs::path file = TapePath(d);
  // The text is only queued here, joined to what already waits for the same file, so each file has
  // one entry and its lines keep their order.
  for (auto& [path, pending] : tape_)
    if (path == file) {
      pending += text;
      return;
    }
  tape_.emplace_back(file, std::move(text));
}

void World::AppendStation(const Device& d, const std::string& station, const std::vector<std::u16string>& lines) {
  std::string text;
  for (const auto& l : lines) text += velmor::Cp1251::FromUnicode(l) + "\r\n";
  // Each station has its own file per device, but it shares the tape's queue and so is written out
  // with it.
  const fs::path file = dir_ / (station + "-" + d.name + ".txt");
  auto it = std::find_if(tape_.begin(), tape_.end(), [&](const auto& t) { return t.first == file; });
  if (it != tape_.end())
    it->second += text;
  else
    tape_.emplace_back(file, std::move(text));
}

void World::ReleaseLocksOf(uint64_t controlId) {
  // Removes every lock the control holds; for a control that holds none it does nothing.
  std::erase_if(locks_, [&](const auto& kv) { return kv.second == controlId; });
}


}  // namespace velmor::emu
