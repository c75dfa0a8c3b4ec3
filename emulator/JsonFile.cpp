/*
 * Turns file bytes or a text into a JsonFileRead, then takes values out of the parsed tree with a
 * check on each. ReadJsonFile passes what it read to ParseJsonText, which measures the nesting
 * before the parser runs, and value is filled only when status is Ok. The getters report a misfit
 * by throwing BadValue, while IntIn and Member report it by their return value. MoveAside stands
 * apart from the reading and is called on its own.
 */
#include "emulator/JsonFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

#include "common/FileUtils.h"

namespace velmor::emu {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The deepest nesting of arrays and objects in the text, found by one pass
// over its bytes (strings skipped), so a deep file costs no parser work.
int NestingDepth(const std::string& text) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The byte after a backslash is skipped, so an escaped quote does not end the string and
      // brackets behind it still count as text.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > kMaxJsonDepth) return deepest;
    } else if (c == ']' || c == '}') {
      // Stray closers can take the depth below zero; the parser rejects such a text anyway.
      --depth;
    }
  }
  return deepest;
}

}  // namespace

JsonFileRead ParseJsonText(const std::string& text) {
  JsonFileRead r;
  bool tooDeep = NestingDepth(text) > kMaxJsonDepth;
  // Deeper levels are refused as they come, so no deep tree is ever built.
  json::parser_callback_t limit = [&tooDeep](int depth, json::parse_event_t event, json&) {
    // The parser gives the root depth 0, so depth 64 is the 65th level, the same limit that the
    // scan applies.
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= kMaxJsonDepth) {
      tooDeep = true;
      return false;
    }
    return !tooDeep;
  };
  // The last argument turns exceptions off: a syntax error comes back as a discarded value.
  json j = tooDeep ? json(json::value_t::discarded) : json::parse(text, limit, false);
  // Tested first, because j is discarded in this case too and would be reported as "not JSON".
  if (tooDeep) {
    r.status = JsonFileRead::Broken;
    r.error = "nested deeper than " + std::to_string(kMaxJsonDepth);
  } else if (j.is_discarded()) {
    r.status = JsonFileRead::Broken;
    r.error = "not JSON";
  } else if (!j.is_object()) {
    r.status = JsonFileRead::Broken;
    r.error = "not an object";
  } else {
    r.status = JsonFileRead::Ok;
    r.value = std::move(j);
  }
  return r;
}

JsonFileRead ReadJsonFile(const fs::path& file) {
  JsonFileRead r;
  std::string text;
  const int error = velmor::TryReadFileData(file.string(), text);
  // r still has its initial status, Missing. ENOTDIR means that a part of the path is no
  // directory, so the file cannot be there either.
  if (error == ENOENT || error == ENOTDIR) return r;
  if (error != 0) {
    r.status = JsonFileRead::Unreadable;
    r.error = std::strerror(error);
    return r;
  }
  return ParseJsonText(text);
}

fs::path MoveAside(const fs::path& file) {
  char stamp[32];
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  const std::string stem = file.stem().string(), ext = file.extension().string();
  fs::path aside = file.parent_path() / (stem + ".corrupt-" + stamp + ext);
  std::error_code ec;
  // Two moves within one second get the same stamp, so suffixes -1 to -999 are tried.
  for (int n = 1; fs::exists(aside, ec) && n < 1000; ++n)
    aside = file.parent_path() / (stem + ".corrupt-" + stamp + "-" + std::to_string(n) + ext);
  fs::rename(file, aside, ec);
  return ec ? fs::path() : aside;
}

bool IntIn(const json& v, int64_t lo, int64_t hi, int64_t* out) {
  int64_t n = 0;
  // Must come before the signed branch, since is_number_integer also holds for unsigned values.
  // One above INT64_MAX would turn negative in the cast, so it is refused first.
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(INT64_MAX)) return false;
    n = static_cast<int64_t>(u);
  } else if (v.is_number_integer()) {
    n = v.get<int64_t>();
  } else {
    return false;
  }
  if (n < lo || n > hi) return false;
  if (out) *out = n;
  return true;
}

// The type must match exactly: number_integer does not find a value stored as number_unsigned. The
// pointer leads into j, so it must not outlive it.
const json* Member(const json& j, const char* key, json::value_t type) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  if (it == j.end() || it->type() != type) return nullptr;
  return &*it;
}

int64_t GetInt(const json& j, const char* key, int64_t def, int64_t lo, int64_t hi) {
  // For a j that is not an object find gives end, so the default comes back; the default itself is
  // not checked against the range.
  auto it = j.find(key);
  if (it == j.end()) return def;
  int64_t n = 0;
  if (!IntIn(*it, lo, hi, &n)) throw BadValue(key);
  return n;
}

int64_t NeedInt(const json& j, const char* key, int64_t lo, int64_t hi) {
  if (!j.contains(key)) throw BadValue(key);
  return GetInt(j, key, 0, lo, hi);
}

double GetReal(const json& j, const char* key, double def, double lo, double hi) {
  auto it = j.find(key);
  if (it == j.end()) return def;
  if (!it->is_number()) throw BadValue(key);
  const double v = it->get<double>();
  // NaN compares false with both bounds, so it needs a test of its own.
  if (!std::isfinite(v) || v < lo || v > hi) throw BadValue(key);
  return v;
}

bool GetBool(const json& j, const char* key, bool def) {
  auto it = j.find(key);
  if (it == j.end()) return def;
  if (!it->is_boolean()) throw BadValue(key);
  return it->get<bool>();
}

std::string GetString(const json& j, const char* key, const std::string& def, size_t maxLength) {
  auto it = j.find(key);
  if (it == j.end()) return def;
  // The length is counted in UTF-8 bytes, not characters.
  if (!it->is_string() || it->get_ref<const std::string&>().size() > maxLength) throw BadValue(key);
  return it->get<std::string>();
}

std::string NeedString(const json& j, const char* key, size_t maxLength) {
  if (!j.contains(key)) throw BadValue(key);
  return GetString(j, key, std::string(), maxLength);
}

}  // namespace velmor::emu
