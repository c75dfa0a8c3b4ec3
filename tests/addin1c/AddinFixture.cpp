/*
 * Converts between short text forms and host variants, so that tests can write parameters and
 * compare results as plain strings. HostValue takes string storage from the given memory manager,
 * and whoever holds the variant must free it there. The forms "i2" and "u4" are input only:
 * Describe has no case for their types and prints the type number.
 */
#include "tests/addin1c/AddinFixture.h"

#include <cstdio>

namespace addintest {

V8Variant HostValue(Memory& memory, const std::string& form) {
  V8Variant v{};
  // Only the first colon separates, so "s:a:b" gives the text "a:b".
  const size_t colon = form.find(':');
  const std::string kind = form.substr(0, colon);
  const std::string text = colon == std::string::npos ? std::string() : form.substr(colon + 1);
  if (kind == "s") {
    const std::u16string t = velmor::FromUtf8(text);
    void* p = nullptr;
    memory.AllocMemory(&p, static_cast<unsigned long>((t.size() + 1) * 2));
    // The terminating null is copied but not counted in wstrLen: "ab" takes 6 bytes and has length
    // 2.
    std::memcpy(p, t.c_str(), (t.size() + 1) * 2);
    v.vt = lintara::VTYPE_PWSTR;
    v.VarEnum.wstr.pwstrVal = static_cast<char16_t*>(p);
    v.VarEnum.wstr.wstrLen = static_cast<uint32_t>(t.size());
  } else if (kind == "i") {
    v.vt = lintara::VTYPE_I4;
    v.VarEnum.lVal = std::stoi(text);
  } else if (kind == "i2") {
    v.vt = lintara::VTYPE_I2;
    v.VarEnum.shortVal = static_cast<int16_t>(std::stoi(text));
  } else if (kind == "u4") {
    v.vt = lintara::VTYPE_UI4;
    v.VarEnum.ulVal = static_cast<uint32_t>(std::stoul(text));
  } else if (kind == "d") {
    v.vt = lintara::VTYPE_R8;
    v.VarEnum.dblVal = std::stod(text);
  } else if (kind == "b") {
    v.vt = lintara::VTYPE_BOOL;
    v.VarEnum.bVal = text == "true";
  } else if (kind != "e") {
    ADD_FAILURE() << "unknown host value form " << form;
  }
  return v;
}

std::string Describe(const V8Variant& v) {
  switch (v.Type()) {
    case lintara::VTYPE_EMPTY: return "e:";
    case lintara::VTYPE_PWSTR: return "s:" + velmor::ToUtf8(lintara::V8ToWideString(&v));
    case lintara::VTYPE_I4: return "i:" + std::to_string(v.VarEnum.lVal);
    case lintara::VTYPE_BOOL: return std::string("b:") + (v.VarEnum.bVal ? "true" : "false");
    case lintara::VTYPE_R8: {
      char buf[64];
      // 17 significant digits tell any two doubles apart: 1.5 prints as "d:1.5", but 0.1 as
      // "d:0.10000000000000001".
      std::snprintf(buf, sizeof buf, "d:%.17g", v.VarEnum.dblVal);
      return buf;
    }
    default: return "t" + std::to_string(v.Type()) + ":";
  }
}

}  // namespace addintest
