// Named loggers: every line carries the logger's name in front of the
// message and goes to the process-wide log (GlobalLogger).
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "common/LogFile.h"

namespace velmor {

namespace untLogger {

// Every byte as two upper-case hexadecimal digits, one blank between bytes.
std::string StrToHex(std::string_view Data);

}  // namespace untLogger

class TLogger {
 public:
  explicit TLogger(std::u16string AName);

  const std::u16string& Name() const { return FName; }

  void Info(std::u16string_view Message);
  void Debug(std::u16string_view Message);
  // With an exception: Name + " " + Message + " (" + its message + ")";
  // without one: Name + " " + Message.
  void Error(std::u16string_view Message, const std::exception* E = nullptr);
  void Error(std::u16string_view Message, const std::exception& E) { Error(Message, &E); }

  void WriteMethodName(std::u16string_view AMethodName);
  // "Name: value", the value as plain text (not quoted).
  void WriteMethodValue(std::u16string_view AMethodName, const TLogVariant& AValue);
  // A line of 60 hyphens.
  void WriteSeparator();
  // Hexadecimal dumps of sent ("-> ") and received ("<- ") bytes.
  void WriteTxData(std::string_view Data);
  void WriteRxData(std::string_view Data);
  // One debug line Prefix + hex per 20 bytes; empty data give the prefix
  // alone.
  void WriteData(std::string_view Prefix, std::string_view Data);

 private:
  std::u16string FName;
};

}  // namespace velmor
