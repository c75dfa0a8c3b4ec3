// The process's log file: one file, written line by line under a lock from
// any thread, and only while switched on.
//
// A line is "[dd.mm.yyyy hh:nn:ss.zzz] [thread id, 8 digits] ", a level
// prefix, the text and CR LF, in UTF-8 (so every viewer of the system reads
// it and no character is lost). When a maximum size (MiB) and a copy count
// are set, the file rolls over into numbered copies.
//
// Several processes may share one file (the add-in's log is one path for
// every host process of the user): each line is written under an exclusive
// lock of the side file "<name>.lock", the size is that of the file now
// under the name, a handle whose file was renamed away by another process is
// reopened, and the roll-over runs under the same lock. A line is written
// whole; when a write stops short (a full disk), the next line starts on a
// line of its own.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace velmor {

// Values of parameter lists and results written to the log.
struct TLogNull {
  bool operator==(const TLogNull&) const = default;
};
struct TLogCurrency {  // four implied decimals
  int64_t Value = 0;
  bool operator==(const TLogCurrency&) const = default;
};
// std::monostate is the unassigned value (written as the empty text).
using TLogVariant =
    std::variant<std::monostate, TLogNull, bool, int64_t, uint64_t, double, TLogCurrency, std::u16string>;

// One element of a parameter list, as a value of its own kind:
// numbers, booleans and currency keep their value; narrow text (char,
// char*, std::string) is Windows-1251 text; wide text (char16_t*,
// std::u16string) is text; a pointer becomes the low 32 bits of its
// address; a single wide character becomes Null; a TLogVariant is copied.
class TConstArg {
 public:
  TConstArg(const TLogVariant& V) : Value_(V) {}
  TConstArg(TLogNull V) : Value_(V) {}
  TConstArg(TLogCurrency V) : Value_(V) {}
  TConstArg(bool V) : Value_(V) {}
  TConstArg(char C);
  TConstArg(char16_t) : Value_(TLogNull{}) {}
  template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
             !std::is_same_v<T, char16_t> && !std::is_same_v<T, char8_t> && !std::is_same_v<T, char32_t> &&
             !std::is_same_v<T, wchar_t>)
  TConstArg(T V) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(uint64_t))
      Value_ = static_cast<uint64_t>(V);
    else
      Value_ = static_cast<int64_t>(V);
  }
  TConstArg(float V) : Value_(static_cast<double>(V)) {}
  TConstArg(double V) : Value_(V) {}
  TConstArg(long double V) : Value_(static_cast<double>(V)) {}
  TConstArg(const char* S);
  TConstArg(std::string_view S);
  TConstArg(const std::string& S) : TConstArg(std::string_view(S)) {}
  TConstArg(const char16_t* S);
  TConstArg(std::u16string_view S) : Value_(std::u16string(S)) {}
  TConstArg(const std::u16string& S) : Value_(S) {}
  TConstArg(std::nullptr_t) : Value_(int64_t{0}) {}
  template <typename T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char> && !std::is_same_v<std::remove_cv_t<T>, char16_t>)
  TConstArg(T* P) : Value_(static_cast<int64_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(P)))) {}

  const TLogVariant& Value() const { return Value_; }

 private:
  TLogVariant Value_;
};

using TConstArray = std::initializer_list<TConstArg>;

// Local time of a log line.
struct TLogTime {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// One Variant per element, in order.
std::vector<TLogVariant> ConstArrayToVarArray(std::span<const TConstArg> Params);

// The standard conversion of a value to text: the unassigned value and Null
// give the empty text, booleans "True"/"False", numbers in the general
// format with 15 significant digits and "." as decimal separator, currency
// with up to four decimals.
std::u16string VarToStr(const TLogVariant& V);

class TLogFile {
 public:
  TLogFile();
  ~TLogFile();
  TLogFile(const TLogFile&) = delete;
  TLogFile& operator=(const TLogFile&) = delete;

  void Lock();
  void Unlock();

  void OpenFile();
  void CloseFile();
  bool GetOpened();
  bool Opened() { return GetOpened(); }
  // Size of the open file in bytes; 0 when closed.
  int64_t GetFileSize();

  bool Enabled();
  void SetEnabled(bool Value);
  std::string FileName();
  void SetFileName(const std::string& Value);
  // Roll-over threshold in MiB; 0 or less: none.
  int32_t MaxFileSize();
  void SetMaxFileSize(int32_t Value);
  // Numbered copies kept at roll-over; 0 or less: none.
  int32_t MaxFileCount();
  void SetMaxFileCount(int32_t Value);

  // Appends Text, in UTF-8, while enabled.
  void Write(std::u16string_view Text);
  void AddLine(std::u16string_view Text);

  void Trace(std::u16string_view Text);
  void Info(std::u16string_view Text);
  void Error(std::u16string_view Text);
  void Debug(std::u16string_view Text);
  // "[ERROR] " + Text + " " + the exception's message (UTF-8).
  void Error(std::u16string_view Text, const std::exception& E);

  void Trace(std::u16string_view Text, TConstArray Params);
  void Info(std::u16string_view Text, TConstArray Params);
  void Error(std::u16string_view Text, TConstArray Params);
  void Debug(std::u16string_view Text, TConstArray Params);
  void Debug(std::u16string_view Text, TConstArray Params, const TLogVariant& Result);
  void Debug(std::u16string_view Text, const TLogVariant& Result);

  // Local time "dd.mm.yyyy hh:nn:ss.zzz", the clock read once.
  static std::u16string GetTimeStamp();
  static std::u16string GetLineHeader();
  static std::u16string ParamsToStr(TConstArray Params);
  static std::u16string ParamsToStr(std::span<const TConstArg> Params);
  // Quoted literal form: 'ab'#$0D#$0A'c'.
  static std::u16string StrToText(std::u16string_view S);
  static std::u16string VariantToStr(const TLogVariant& V);
  static std::u16string VarArrayToStr(const std::vector<TLogVariant>& A);

  // The clock and thread id behind the line header; an empty function
  // restores the system's. Meant for tests: set them before any thread logs.
  static void SetClock(std::function<TLogTime()> Clock);
  static void SetThreadIdSource(std::function<uint32_t()> ThreadId);

 private:
  void RollOver();
  // Opens the file under its name for appending; the handle stays invalid on
  // failure.
  void OpenHandle();
  // Reopens the handle when the name now stands for another file.
  void ReopenWhenReplaced();

  int FHandle = -1;
  int FLockHandle = -1;  // the side file locked around each write
  bool FLineCut = false;  // the last write stopped inside a line
  uint64_t FCutDevice = 0, FCutInode = 0;  // the file it stopped in
  std::string FFileName;
  bool FEnabled = false;
  int32_t FMaxFileSize = 0;
  int32_t FMaxFileCount = 0;
  std::recursive_mutex FLock;
};

// The process-wide log, created disabled on the first call.
TLogFile& GlobalLogger();
// Frees the process-wide log; the next GlobalLogger call creates a new one.
void FreeLogFile();

}  // namespace velmor
