// Network tables, the DHCP lease and the TCP addresses a register's own link
// gives it; the switches of the network side.
#include <chrono>
#include <cstdlib>
#include <string>

#include "common/Utf.h"
#include "emulator/NetSupport.h"
#include "emulator/OpSupport.h"

namespace velmor::emu::net {

using nlohmann::json;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

namespace {

std::string Lower(std::string s) {
  for (char& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return s;
}

// Words are tried before numbers, and a number has to use up the whole text: "12" becomes the
// integer 12, while "12ms" stays a text. "1" is therefore a number and not a Boolean; SwitchOn
// treats both as on.
json EnvValue(const std::string& text) {
  const std::string l = Lower(text);
  if (l == "true" || l == "on" || l == "yes") return true;
  if (l == "false" || l == "off" || l == "no") return false;
  char* end = nullptr;
  const long long n = std::strtoll(text.c_str(), &end, 10);
  if (end && *end == '\0' && end != text.c_str()) return n;
  return text;
}

}  // namespace

// A set environment variable hides the key of the file even when its value has the wrong type; the
// callers then fall back to their default, not to the file.
std::optional<json> Switch(const World& w, const char* key, const char* env) {
  if (env) {
    const char* v = std::getenv(env);
    if (v && *v) return EnvValue(v);
  }
  const json& file = w.Switches();
  if (file.is_object() && file.contains(key)) return file.at(key);
  return std::nullopt;
}

int64_t SwitchInt(const World& w, const char* key, const char* env, int64_t def) {
  auto v = Switch(w, key, env);
  // A JSON Boolean is not an integer here, so a switch given as true yields def and not 1.
  if (!v || !v->is_number_integer()) return def;
  return v->get<int64_t>();
}

bool SwitchOn(const World& w, const char* key, const char* env) {
  auto v = Switch(w, key, env);
  if (!v) return false;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number_integer()) return v->get<int64_t>() != 0;
  return v->is_object();
}

std::vector<std::string> SwitchNames(const World& w, const char* key, const char* env) {
  std::vector<std::string> out;
  const auto v = Switch(w, key, env);
  if (!v) return out;
  auto add = [&](const std::string& text) {
    size_t i = 0;
    // The bound includes text.size() so that the last name, which has no comma after it, is taken
    // too. For "a,b" the pieces start at 0 and 2, and i becomes 4 and ends the loop.
    while (i <= text.size()) {
      size_t end = text.find(',', i);
      if (end == std::string::npos) end = text.size();
      std::string name = text.substr(i, end - i);
      // For a piece of blanks the search gives npos and everything is erased; npos + 1 below then
      // wraps to 0, which erases nothing more from the empty text.
      name.erase(0, name.find_first_not_of(' '));
      name.erase(name.find_last_not_of(' ') + 1);
      if (!name.empty()) out.push_back(std::move(name));
      i = end + 1;
    }
  };
  if (v->is_string()) add(v->get<std::string>());
  if (v->is_array())
    for (const auto& e : *v)
      if (e.is_string()) add(e.get<std::string>());
  return out;
}

// ------------------------------------------------------------ tables

bool HasNetworkTables(const Device& d) {
  // RefreshNetwork and InterfaceAddress dereference fields of tables 16 and 22 without a null test
  // and rely on these minimum field counts. Reading a further field there means raising the count
  // here.
  const TableDef* eth = d.profile->Table(16);
  const TableDef* itf = d.profile->Table(21);
  const TableDef* wifi = d.profile->Table(22);
  return eth && eth->fields.size() >= 18 && !eth->fields[0].isString && itf && itf->fields.size() >= 9 && wifi &&
         wifi->fields.size() >= 5;
}

namespace {

bool LeaseObtained(const World& w, const Device& d) {
  const int64_t delay = SwitchInt(w, "dhcpDelayMs", "VELMOR_EMU_DHCP_DELAY_MS", kDefaultDHCPDelayMs);
  if (delay < 0) return false;  // the DHCP server never answers
  // With a delay of 3000 and a restart at 10000 the lease is there from 13000 on. A write to a
  // network table moves netRestartAt and so takes the lease away again.
  return NowMs() - d.netRestartAt >= delay;
}

// Octets are stored as they are parsed, so after a false return the array may be partly filled. Up
// to four digits are read per octet so that "0001" is refused by the digits > 3 test.
bool DottedQuad(const std::string& s, int octets[4]) {
  int n = 0;
  size_t i = 0;
  for (; n < 4; ++n) {
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
    int v = 0;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 4) v = v * 10 + (s[i++] - '0'), ++digits;
    if (digits > 3 || v > 255) return false;
    octets[n] = v;
    if (n < 3) {
      if (i >= s.size() || s[i] != '.') return false;
      ++i;
    }
  }
  return i == s.size();
}

// The address a DHCP server gives the register: a loopback address, the
// network register's own when it has one.
std::string Lease(const Device& d, size_t index) {
  int o[4];
  if (d.connectionType == 6) {
    if (Lower(d.host) == "localhost") return "127.0.0.1";
    if (DottedQuad(d.host, o)) return d.host;
  }
  return "127.0.0." + std::to_string(2 + index % 253);
}

std::string Octets(const Device& d, int firstField) {
  std::string s;
  for (int i = 0; i < 4; ++i) {
    const FieldValue* f = d.Field(16, 1, firstField + i);
    if (i) s += '.';
    s += std::to_string(f ? f->i : 0);
  }
  return s;
}

void SetOctets(Device& d, int firstField, const std::string& address) {
  int o[4] = {0, 0, 0, 0};
  DottedQuad(address, o);
  for (int i = 0; i < 4; ++i)
    if (FieldValue* f = d.Field(16, 1, firstField + i)) f->i = o[i];
}

bool WiFiActive(const Device& d) {
  const FieldValue* f = d.Field(21, 1, 6);
  return f && f->i != 0;
}

}  // namespace

// Recomputes the DHCP fields from the clock, so they are right just for the moment of the call. In
// fixed mode the address fields are left as they were written; with WiFi in use the Ethernet side
// in DHCP mode shows zeros.
void RefreshNetwork(World& w, Device& d, size_t index) {
  if (!HasNetworkTables(d)) return;
  const bool wifi = WiFiActive(d);
  const bool obtained = LeaseObtained(w, d);
  const std::string lease = Lease(d, index);
  // Ethernet.
  FieldValue* state = d.Field(16, 1, 2);
  if (d.Field(16, 1, 1)->i != 0) {
    state->i = 0;
  } else if (wifi) {
    state->i = 0;
    // These are the first octets of address, gateway, mask and DNS; SetOctets fills the three
    // fields that follow each.
    for (int f : {3, 7, 11, 15}) SetOctets(d, f, "0.0.0.0");
  } else {
    state->i = obtained ? kDHCPObtained : kDHCPRequesting;
    SetOctets(d, 3, obtained ? lease : "0.0.0.0");
    SetOctets(d, 7, obtained ? "127.0.0.1" : "0.0.0.0");
    SetOctets(d, 11, obtained ? "255.0.0.0" : "0.0.0.0");
    SetOctets(d, 15, obtained ? "127.0.0.1" : "0.0.0.0");
  }
  // WiFi.
  if (d.Field(22, 1, 1)->i == 0) {
    const bool up = wifi && obtained;
    const char16_t* none = u"0.0.0.0";
    d.Field(22, 1, 2)->s = up ? velmor::FromUtf8(lease) : none;
    d.Field(22, 1, 3)->s = up ? u"255.0.0.0" : none;
    d.Field(22, 1, 4)->s = up ? u"127.0.0.1" : none;
    d.Field(22, 1, 5)->s = up ? u"127.0.0.1" : none;
  }
}

std::string InterfaceAddress(World& w, Device& d, size_t index) {
  if (!HasNetworkTables(d)) return {};
  std::string address;
  if (WiFiActive(d)) {
    if (d.Field(22, 1, 1)->i != 0)
      address = velmor::ToUtf8(d.Field(22, 1, 2)->s);
    else if (LeaseObtained(w, d))
      address = Lease(d, index);
  } else {
    if (d.Field(16, 1, 1)->i != 0)
      address = Octets(d, 3);
    else if (LeaseObtained(w, d))
      address = Lease(d, index);
  }
  int o[4];
  if (!DottedQuad(address, o) || address == "0.0.0.0") return {};
  return address;
}

Device* FindByInterface(World& w, const std::string& host, int port) {
  auto& devices = w.Devices();
  for (size_t i = 0; i < devices.size(); ++i) {
    Device& d = devices[i];
    if (!HasNetworkTables(d)) continue;
    const FieldValue* p = d.Field(21, 1, 4);
    if (!p || p->i != port) continue;
    if (InterfaceAddress(w, d, i) == host) return &d;
  }
  return nullptr;
}

namespace {

// The device must be an element of the world's own list: the index is a pointer difference, and a
// copy of the device would give a meaningless one.
size_t IndexOf(World& w, const Device& d) { return static_cast<size_t>(&d - w.Devices().data()); }

// The lease arrives by the passing of time with no event to store it, so the fields are computed
// just before they are read.
void BeforeRead(Ctx& x, int table, int, int) {
  if (table == 16 || table == 22) RefreshNetwork(x.w, *x.dev, IndexOf(x.w, *x.dev));
}

void AfterWrite(Ctx& x, int table, int, int) {
  if ((table == 16 || table == 21 || table == 22) && HasNetworkTables(*x.dev)) {
    // The link starts again with the new settings.
    x.dev->netRestartAt = NowMs();
    x.w.MarkDirty();
  }
}

void AfterLink(Ctx& x) {
  // A driver reads the model's identity when it connects.
  x.c.SetStr(P::UDescription, x.dev->profile->description);
  x.c.Set(P::UModel, x.dev->profile->modelId);
  StartServices(x.w, false);
}

// Registers the hooks while the module's static objects are constructed; no other code here refers
// to them.
const HookRegistrar kNetHooks{{AfterLink, BeforeRead, AfterWrite}};

}  // namespace

}  // namespace velmor::emu::net
