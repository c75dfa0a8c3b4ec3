#include "driver/Exceptions.h"

#include <cstdio>

#include "driver/VelmorAbi.h"

namespace velmor {

namespace {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

Exception::Exception(std::u16string message) : message_(std::move(message)), what_(Utf16ToUtf8(message_)) {}

void Exception::SetMessage(std::u16string message) {
  message_ = std::move(message);
  what_ = Utf16ToUtf8(message_);
}

std::u16string SysErrorMessage(int32_t status) {
  switch (status) {
    case VELMOR_S_OK: return u"Операция успешно завершена";
    case VELMOR_E_FAIL: return u"Неопознанная ошибка";
    case VELMOR_E_NOTIMPL: return u"Не реализовано";
    case VELMOR_E_INVALIDARG: return u"Параметр задан неверно";
    case VELMOR_E_MEMBERNOTFOUND: return u"Элемент не найден";
    case VELMOR_E_TYPEMISMATCH: return u"Несоответствие типов";
    case VELMOR_E_BADPARAMCOUNT: return u"Неверное число параметров";
    case VELMOR_E_READONLY: return u"Свойство доступно только для чтения";
    case VELMOR_E_CLASSNOTREG: return u"Класс не зарегистрирован";
    default: break;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(status));
  std::u16string text = u"Ошибка 0x";
  for (const char* p = buf; *p; ++p) text += static_cast<char16_t>(*p);
  return text;
}

}  // namespace velmor
