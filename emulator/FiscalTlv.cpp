#include "emulator/FiscalTlv.h"

#include <cmath>

#include "common/Cp1251.h"
#include "common/Utf.h"
#include "emulator/JsonFile.h"

namespace velmor::emu::tlv {

using nlohmann::json;

namespace {

std::string Le(uint64_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

// The fewest bytes that hold v (at least one).
std::string Unsigned(uint64_t v) {
  std::string s;
  do {
    s.push_back(static_cast<char>(v & 0xFF));
    v >>= 8;
  } while (v);
  return s;
}

unsigned At(std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]); }

}  // namespace

FiscalTag ByteTag(int number, int64_t value) {
  FiscalTag t;
  t.number = number;
  t.type = tlv::Byte;
  t.intValue = value;
  return t;
}

FiscalTag StringTag(int number, std::u16string text) {
  FiscalTag t;
  t.number = number;
  t.type = String;
  t.text = std::move(text);
  return t;
}

FiscalTag NumberTag(int number, int64_t value) {
  FiscalTag t;
  t.number = number;
  t.type = Number;
  t.intValue = value;
  return t;
}

FiscalTag DecimalTag(int number, double value) {
  FiscalTag t;
  t.number = number;
  t.type = Decimal;
  int64_t digits = std::llround(value * 1e6);
  int decimals = 6;
  while (decimals > 0 && digits % 10 == 0) {
    digits /= 10;
    --decimals;
  }
  t.intValue = digits;
  t.decimals = decimals;
  return t;
}

FiscalTag Composite(int number, std::vector<FiscalTag> children) {
  FiscalTag t;
  t.number = number;
  t.composite = true;
  t.children = std::move(children);
  return t;
}

std::string EncodeValue(const FiscalTag& t) {
  if (t.composite) return Encode(t.children);
  switch (t.type) {
    case tlv::Byte: return Le(static_cast<uint64_t>(t.intValue), 1);
    case Number: return Unsigned(static_cast<uint64_t>(t.intValue));
    case Decimal: return Le(static_cast<uint64_t>(t.decimals), 1) + Unsigned(static_cast<uint64_t>(t.intValue));
    default: return Cp866::FromUnicode(t.text);
  }
}

std::string Encode(const FiscalTag& t) {
  const std::string value = EncodeValue(t);
  return Le(static_cast<uint64_t>(t.number), 2) + Le(value.size(), 2) + value;
}

std::string Encode(const std::vector<FiscalTag>& tags) {
  std::string out;
  for (const auto& t : tags) out += Encode(t);
  return out;
}

bool Split(std::string_view data, std::vector<std::string_view>& out) {
  out.clear();
  size_t at = 0;
  while (at < data.size()) {
    if (data.size() - at < 4) return false;
    const size_t length = At(data, at + 2) | (At(data, at + 3) << 8);
    if (data.size() - at - 4 < length) return false;
    out.push_back(data.substr(at, 4 + length));
    at += 4 + length;
  }
  return true;
}

json ToJson(const std::vector<FiscalTag>& tags) {
  json a = json::array();
  for (const auto& t : tags) {
    json j = {{"number", t.number}, {"type", t.type}, {"int", t.intValue}, {"text", velmor::ToUtf8(t.text)}};
    if (t.decimals) j["decimals"] = t.decimals;
    if (t.composite) {
      j["composite"] = true;
      j["children"] = ToJson(t.children);
    }
    a.push_back(std::move(j));
  }
  return a;
}

std::vector<FiscalTag> FromJson(const json& j, int depth) {
  if (!j.is_array() || depth > kMaxDepth) throw BadValue("tags");
  std::vector<FiscalTag> out;
  for (const auto& e : j) {
    if (!e.is_object()) throw BadValue("tags");
    FiscalTag t;
    t.number = static_cast<int>(GetInt(e, "number", 0, 0, 65535));
    t.type = static_cast<int>(GetInt(e, "type", 0, 0, 255));
    t.intValue = GetInt(e, "int", 0, INT64_MIN, INT64_MAX);
    t.text = velmor::FromUtf8(GetString(e, "text", std::string()));
    t.decimals = static_cast<int>(GetInt(e, "decimals", 0, 0, 6));
    t.composite = GetBool(e, "composite", false);
    if (t.composite) {
      auto it = e.find("children");
      if (it != e.end()) t.children = FromJson(*it, depth + 1);
    }
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace velmor::emu::tlv

namespace velmor::emu {

std::string TlvToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 0x0F]);
  }
  return hex;
}

std::string TlvFromHex(const std::string& hex) {
  if (hex.size() % 2 || hex.size() > 2 * kMaxTlv) throw BadValue("tlv");
  auto digit = [](char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    throw BadValue("tlv");
  };
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) bytes.push_back(static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1])));
  std::vector<std::string_view> parts;
  if (!tlv::Split(bytes, parts)) throw BadValue("tlv");
  return bytes;
}

}  // namespace velmor::emu
