// The one reader of the emulator's JSON files (the registers, the switches,
// an old state file being imported): a depth-limited parse that never
// copies a subtree, and checked getters that refuse a value of the wrong
// type or out of range instead of converting it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace velmor::emu {

inline constexpr int kMaxJsonDepth = 64;

struct JsonFileRead {
  enum Status { Missing, Ok, Unreadable, Broken };
  Status status = Missing;
  nlohmann::json value;  // an object when Ok
  std::string error;     // what went wrong otherwise
};

// Reads a file that must hold one JSON object nested at most kMaxJsonDepth
// deep. A file that is not there is Missing; one that exists but cannot be
// read (rights, I/O) Unreadable; anything else that is not such an object
// Broken.
JsonFileRead ReadJsonFile(const std::filesystem::path& file);
// The same for a text.
JsonFileRead ParseJsonText(const std::string& text);

// Moves a broken file aside as <stem>.corrupt-<time><ext> next to it; the
// new name, or an empty one when it could not be moved.
std::filesystem::path MoveAside(const std::filesystem::path& file);

// A value of a key that does not fit; what() is the key.
struct BadValue : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Checked getters: the default when the key is missing; BadValue when its
// value is of another type or outside [lo, hi].
int64_t GetInt(const nlohmann::json& j, const char* key, int64_t def, int64_t lo, int64_t hi);
double GetReal(const nlohmann::json& j, const char* key, double def, double lo, double hi);
bool GetBool(const nlohmann::json& j, const char* key, bool def);
std::string GetString(const nlohmann::json& j, const char* key, const std::string& def, size_t maxLength = 4096);
// A required one.
int64_t NeedInt(const nlohmann::json& j, const char* key, int64_t lo, int64_t hi);
std::string NeedString(const nlohmann::json& j, const char* key, size_t maxLength = 4096);
// An integer value itself.
bool IntIn(const nlohmann::json& v, int64_t lo, int64_t hi, int64_t* out = nullptr);
// The member of an object of that type, or null.
const nlohmann::json* Member(const nlohmann::json& j, const char* key, nlohmann::json::value_t type);

}  // namespace velmor::emu
