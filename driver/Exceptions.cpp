/*
 * Keeps each exception's UTF-16 message together with its UTF-8 copy and gives the text for a
 * status code.
 */
#include "driver/Exceptions.h"

#include <cstdio>

#include "common/Utf.h"
#include "driver/VelmorAbi.h"

namespace velmor {

// message_ is declared before what_, so it is already set when what_ is converted from it; the
// member order must stay so.
Exception::Exception(std::u16string message) : message_(std::move(message)), what_(ToUtf8(message_)) {}

void Exception::SetMessage(std::u16string message) {
  message_ = std::move(message);
  what_ = ToUtf8(message_);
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
  // The cast shows a negative status by its 32-bit pattern, so -2 would print as FFFFFFFE.
  std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(status));
  std::u16string text = u"Ошибка 0x";
  for (const char* p = buf; *p; ++p) text += static_cast<char16_t>(*p);
  return text;
}

}  // namespace velmor
