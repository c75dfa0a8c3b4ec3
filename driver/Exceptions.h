// Exceptions of the driver binding and of the code built on it.
//
// Exception carries a UTF-16 message that a caller may extend before raising
// the same object again (the driver object prefixes creation errors so).
// what() gives the message in UTF-8.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace velmor {

class Exception : public std::exception {
 public:
  explicit Exception(std::u16string message);
  const std::u16string& Message() const { return message_; }
  void SetMessage(std::u16string message);
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  std::u16string message_;
  std::string what_;
};

// The silent abort: ends the current action; handlers do not report it.
class EAbort : public Exception {
 public:
  EAbort() : Exception(u"Operation aborted") {}
};

// A value that cannot be converted (text that is no number, a variant of the
// wrong kind, a number out of range).
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

class EVariantError : public EConvertError {
 public:
  using EConvertError::EConvertError;
};

// A failed status of the control or of its creation.
class EOleSysError : public Exception {
 public:
  EOleSysError(std::u16string message, int32_t errorCode)
      : Exception(std::move(message)), errorCode_(errorCode) {}
  int32_t ErrorCode() const { return errorCode_; }

 private:
  int32_t errorCode_;
};

// A failed property access or operation call: the control's error description.
class EOleException : public EOleSysError {
 public:
  using EOleSysError::EOleSysError;
};

// The system's text for a status ("Класс не зарегистрирован" for an unknown
// class); a status it does not know is shown as its hexadecimal code.
std::u16string SysErrorMessage(int32_t status);

}  // namespace velmor
