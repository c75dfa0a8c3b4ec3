/*
 * Builds the profile each register works with from its model's profile and three JSON switches.
 * Apply takes each switch from the environment or from the given JSON, merges its entries by
 * register name, and points the register at the model's own profile or at a changed copy kept in
 * built_. Environment text goes through CheckedOverrides on the way. Values from the given JSON
 * are used as they are, so they must already have the shape that function returns.
 */
#include "emulator/Overrides.h"

#include <cstdlib>

#include "common/Utf.h"
#include "emulator/JsonFile.h"
#include "emulator/World.h"

namespace velmor::emu {

using nlohmann::json;

namespace {

constexpr int kLastFont = 9;

// Whether some model has the parameter, and whether it is a Boolean one.
const ModelParam* KnownParam(int number) {
  // The first model that has the number decides whether it counts as Boolean for registers of
  // every model.
  for (const auto& key : ProfileKeys())
    if (const ModelParam* p = FindProfile(key)->Param(number)) return p;
  return nullptr;
}

// Accepts plain decimal digits only, so signs and spaces fail, while leading zeros pass ("007"
// gives 7). Four characters at most keep v at 9999 or below, so it cannot overflow. On failure out
// keeps its old value.
bool Number(const std::string& text, int lo, int hi, int& out) {
  if (text.empty() || text.size() > 4) return false;
  int v = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    v = v * 10 + (ch - '0');
  }
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

bool DeviceName(const std::string& name) { return !name.empty() && name.size() <= 64; }

// A Boolean parameter may be given as true/false or 0/1 and is stored as a JSON Boolean either
// way. ok is only ever cleared, so one flag can gather failures over several calls.
json CheckedParams(const json& params, bool& ok) {
  json out = json::object();
  for (const auto& [key, v] : params.items()) {
    int number = 0;
    const ModelParam* known = Number(key, 1, 255, number) ? KnownParam(number) : nullptr;
    int64_t n = 0;
    if (known && known->isBool && (v.is_boolean() || IntIn(v, 0, 1, &n)))
      out[key] = v.is_boolean() ? v.get<bool>() : n != 0;
    else if (known && !known->isBool && IntIn(v, INT32_MIN, INT32_MAX, &n))
      out[key] = n;
    else
      ok = false;
  }
  return out;
}

json CheckedFonts(const json& fonts, bool& ok) {
  json out = json::object();
  for (const auto& [key, v] : fonts.items()) {
    int number = 0;
    // A bad font number or a non-object drops the whole font, while a bad field below drops only
    // itself.
    if (!Number(key, 1, kLastFont, number) || !v.is_object()) {
      ok = false;
      continue;
    }
    json font = json::object();
    for (const auto& [field, fv] : v.items()) {
      const bool fits = (field == "printWidth" && IntIn(fv, 1, 65535)) || (field == "charWidth" && IntIn(fv, 0, 255)) ||
                        (field == "charHeight" && IntIn(fv, 1, 255));
      if (fits)
        font[field] = fv;
      else
        ok = false;
    }
    out[key] = std::move(font);
  }
  return out;
}

// What a register reports of its connection and its fiscal storage.
json CheckedDeviceInfo(const json& info, bool& ok) {
  json out = json::object();
  for (const auto& [field, v] : info.items()) {
    if (field == "portNumber" && IntIn(v, 0, 3))
      out[field] = v;
    else if (field == "fnSoftVersion" && v.is_string() && v.get_ref<const std::string&>().size() <= 64)
      out[field] = v;
    else
      ok = false;
  }
  return out;
}

// The overrides of one switch for the register: its own entry over "all".
json ForDevice(const json& all, const std::string& name) {
  json out = json::object();
  // "all" comes first so that the register's own entry overwrites it. Whole values are replaced:
  // if "all" sets printWidth of font 2 and the register sets only its charWidth, that printWidth
  // is lost and the model's applies.
  for (const char* key : {"all", name.c_str()}) {
    auto it = all.find(key);
    if (it != all.end())
      for (const auto& [k, v] : it->items()) out[k] = v;
  }
  return out;
}

Profile Overridden(const Profile& base, const json& params, const json& fonts, const json& info) {
  Profile p = base;
  p.portNumber = info.value("portNumber", p.portNumber);
  if (auto it = info.find("fnSoftVersion"); it != info.end()) p.fnSoftVersion = velmor::FromUtf8(it->get<std::string>());
  for (const auto& [key, v] : params.items()) {
    // The keys passed Number earlier, so atoi sees only digits.
    const int number = std::atoi(key.c_str());
    for (ModelParam& mp : p.params) {
      if (mp.number != number) continue;
      mp.value = v.is_boolean() ? (v.get<bool>() ? 1 : 0) : v.get<int64_t>();
      if (number == 32) p.modelId = static_cast<int>(mp.value);
      if (number == 71) {
        // Starting from base.hasFN means the override can switch the storage off but not add it.
        // With 71 set to true on a model without one, hasFN stays false and the parameter is put
        // back to 0, so the two agree.
        p.hasFN = base.hasFN && mp.value != 0;
        mp.value = p.hasFN ? 1 : 0;
      }
    }
  }
  for (const auto& [key, v] : fonts.items()) {
    const size_t number = static_cast<size_t>(std::atoi(key.c_str()));
    // A model may have fewer fonts than kLastFont allows. Font 1 sits at index 0, and an absent
    // field keeps the model's value.
    if (number < 1 || number > p.fonts.size()) continue;
    FontDef& f = p.fonts[number - 1];
    f.printWidth = v.value("printWidth", f.printWidth);
    f.charWidth = v.value("charWidth", f.charWidth);
    f.charHeight = v.value("charHeight", f.charHeight);
  }
  return p;
}

// The switch from the environment (JSON text), else from the file.
json SwitchValue(const json& switches, const char* key, const char* env, std::vector<std::string>& rejected) {
  const char* text = std::getenv(env);
  // An empty variable counts as unset. Text that does not parse still displaces the file's switch:
  // the result is no overrides, and the variable's name is reported instead of the switch's key.
  if (text && *text) {
    JsonFileRead r = ParseJsonText(text);
    if (r.status != JsonFileRead::Ok) {
      rejected.push_back(env);
      return json::object();
    }
    return CheckedOverrides(key, r.value, rejected);
  }
  auto it = switches.find(key);
  return it != switches.end() ? *it : json::object();
}

}  // namespace

// Any key other than "fonts" and "deviceInfo" is checked as model parameters. Entries that fit are
// kept beside bad ones, and the key is added to rejected once, however many fail.
json CheckedOverrides(const std::string& key, const json& value, std::vector<std::string>& rejected) {
  json out = json::object();
  bool ok = value.is_object();
  if (ok) {
    for (const auto& [name, entry] : value.items()) {
      if (!DeviceName(name) || !entry.is_object()) {
        ok = false;
        continue;
      }
      out[name] = key == "fonts"        ? CheckedFonts(entry, ok)
                  : key == "deviceInfo" ? CheckedDeviceInfo(entry, ok)
                                        : CheckedParams(entry, ok);
    }
  }
  if (!ok) rejected.push_back(key);
  return out;
}

void ProfileOverrides::Apply(std::vector<Device>& devices, const json& switches, std::vector<std::string>& rejected) {
  const json params = SwitchValue(switches, "modelParams", "VELMOR_EMU_MODEL_PARAMS", rejected);
  const json fonts = SwitchValue(switches, "fonts", "VELMOR_EMU_FONTS", rejected);
  const json info = SwitchValue(switches, "deviceInfo", "VELMOR_EMU_DEVICE_INFO", rejected);
  for (Device& d : devices) {
    const Profile* base = FindProfile(d.profileKey);
    // A register of an unknown model keeps the profile pointer it had.
    if (!base) continue;
    const json p = params.empty() ? json::object() : ForDevice(params, d.name);
    const json f = fonts.empty() ? json::object() : ForDevice(fonts, d.name);
    const json i = info.empty() ? json::object() : ForDevice(info, d.name);
    if (p.empty() && f.empty() && i.empty()) {
      d.profile = base;
      continue;
    }
    // JSON objects keep their keys sorted, so the same overrides written in another order give the
    // same text. Registers with equal model and overrides therefore share one profile, also across
    // calls.
    const std::string key = d.profileKey + "\n" + p.dump() + "\n" + f.dump() + "\n" + i.dump();
    auto& built = built_[key];
    if (!built) built = std::make_unique<Profile>(Overridden(*base, p, f, i));
    d.profile = built.get();
  }
}

}  // namespace velmor::emu
