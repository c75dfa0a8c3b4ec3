/*
 * Formats log lines and appends them to a file that several threads and processes may share. The
 * level methods build a text, with parameters rendered through VarArrayToStr, and pass it to
 * AddLine, which adds the header and hands the line to Write. Write opens the file on demand,
 * takes the side-file lock, checks that the handle still matches the name, writes and may roll
 * over. One recursive mutex guards the object's state, since these methods call each other while
 * holding it. The clock and thread id come from process-wide hooks, and GlobalLogger hands out a
 * single shared instance.
 */
#include "common/LogFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "common/Cp1251.h"
#include "common/NumberText.h"
#include "common/SharedHook.h"
#include "common/Utf.h"

namespace velmor {

namespace {

std::u16string Ascii(std::string_view S) { return std::u16string(S.begin(), S.end()); }

// Digits of the general number format with 15 significant digits: fixed
// notation while the value has at most 15 digits before the point and is
// at least 0.00001, otherwise d.dddE[-]x.
std::string FormatGeneral(double V) {
  if (std::isnan(V)) return "NAN";
  if (std::isinf(V)) return V < 0 ? "-INF" : "INF";
  if (V == 0) return "0";
  char Buf[64];
  // Fourteen decimals plus the leading digit make the 15 significant digits, already rounded, so
  // only the digits and the exponent have to be rearranged below. 1234.5 becomes
  // 1.23450000000000e+03, which gives Digits 12345 and Exp 3.
  std::snprintf(Buf, sizeof Buf, "%.14e", V);  // [-]d.ddddddddddddddde[+-]xx
  std::string S = Buf;
  const bool Negative = S[0] == '-';
  if (Negative) S.erase(0, 1);
  const std::size_t EPos = S.find('e');
  const int Exp = std::atoi(S.c_str() + EPos + 1);
  std::string Digits = S.substr(0, 1) + S.substr(2, EPos - 2);
  while (Digits.size() > 1 && Digits.back() == '0') Digits.pop_back();
  std::string Out;
  if (Exp < 15 && Exp >= -5) {
    if (Exp >= 0) {
      // Exp + 1 digits belong before the point: 1200 has Digits 12 and Exp 3, so two zeros are
      // added.
      if (Digits.size() <= static_cast<std::size_t>(Exp) + 1) {
        Out = Digits + std::string(Exp + 1 - Digits.size(), '0');
      } else {
        Out = Digits.substr(0, Exp + 1) + "." + Digits.substr(Exp + 1);
      }
    } else {
      // 0.00012 has Exp -4 and Digits 12, so three zeros follow the point.
      Out = "0." + std::string(-Exp - 1, '0') + Digits;
    }
  } else {
    Out = Digits.substr(0, 1);
    if (Digits.size() > 1) Out += "." + Digits.substr(1);
    // 1e15 has Exp 15 and comes out as 1E15, with no plus sign or padding zeros in the exponent.
    Out += "E" + std::to_string(Exp);
  }
  return Negative ? "-" + Out : Out;
}

TSharedHook<std::function<TLogTime()>>& ClockHook() {
  static TSharedHook<std::function<TLogTime()>> Hook;
  return Hook;
}
TSharedHook<std::function<uint32_t()>>& ThreadIdHook() {
  static TSharedHook<std::function<uint32_t()>> Hook;
  return Hook;
}

TLogTime SystemTime() {
  const auto Now = std::chrono::system_clock::now();
  const auto Ms = std::chrono::duration_cast<std::chrono::milliseconds>(Now.time_since_epoch()).count();
  const time_t Seconds = static_cast<time_t>(Ms / 1000);
  struct tm Local {};
  localtime_r(&Seconds, &Local);
  TLogTime T;
  T.Year = Local.tm_year + 1900;
  T.Month = Local.tm_mon + 1;
  T.Day = Local.tm_mday;
  T.Hour = Local.tm_hour;
  T.Minute = Local.tm_min;
  T.Second = Local.tm_sec;
  T.Millisecond = static_cast<int>(((Ms % 1000) + 1000) % 1000);
  return T;
}

uint32_t SystemThreadId() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

bool FileExists(const std::string& Name) { return ::access(Name.c_str(), F_OK) == 0; }

// Holds an exclusive lock of the side file for its life (nothing when the
// side file could not be opened).
class TSideLock {
 public:
  // Waits until other processes release the lock; a signal only restarts the wait. On another
  // error the descriptor is dropped, so the line is written without the lock and the destructor
  // has nothing to release.
  explicit TSideLock(int Fd) : FFd(Fd) {
    if (FFd < 0) return;
    while (::flock(FFd, LOCK_EX) != 0)
      if (errno != EINTR) {
        FFd = -1;
        break;
      }
  }
  ~TSideLock() {
    if (FFd >= 0) ::flock(FFd, LOCK_UN);
  }
  TSideLock(const TSideLock&) = delete;
  TSideLock& operator=(const TSideLock&) = delete;

 private:
  // Borrowed from TLogFile, which closes it; this class only locks and unlocks.
  int FFd;
};

}  // namespace

TConstArg::TConstArg(char C) : Value_(Cp1251::ToUnicode(std::string_view(&C, 1))) {}
TConstArg::TConstArg(const char* S) : Value_(Cp1251::ToUnicode(S ? std::string_view(S) : std::string_view())) {}
TConstArg::TConstArg(std::string_view S) : Value_(Cp1251::ToUnicode(S)) {}
TConstArg::TConstArg(const char16_t* S) : Value_(S ? std::u16string(S) : std::u16string()) {}

std::vector<TLogVariant> ConstArrayToVarArray(std::span<const TConstArg> Params) {
  std::vector<TLogVariant> Out;
  Out.reserve(Params.size());
  for (const TConstArg& P : Params) Out.push_back(P.Value());
  return Out;
}

std::u16string VarToStr(const TLogVariant& V) {
  struct Visitor {
    std::u16string operator()(std::monostate) const { return {}; }
    std::u16string operator()(TLogNull) const { return {}; }
    std::u16string operator()(bool B) const { return B ? u"True" : u"False"; }
    std::u16string operator()(int64_t I) const { return Ascii(std::to_string(I)); }
    std::u16string operator()(uint64_t I) const { return Ascii(std::to_string(I)); }
    std::u16string operator()(double D) const { return Ascii(FormatGeneral(D)); }
    std::u16string operator()(TLogCurrency C) const { return ShortCurrencyText(C.Value); }
    std::u16string operator()(const std::u16string& S) const { return S; }
  };
  return std::visit(Visitor{}, V);
}

// TLogFile

TLogFile::TLogFile() = default;

TLogFile::~TLogFile() { CloseFile(); }

// The mutex is recursive, so a thread holding Lock can still write lines and change settings; each
// Lock needs its own Unlock from the same thread.
void TLogFile::Lock() { FLock.lock(); }
void TLogFile::Unlock() { FLock.unlock(); }

void TLogFile::OpenFile() {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  if (FHandle >= 0) return;
  const std::size_t Slash = FFileName.rfind('/');
  if (Slash != std::string::npos && Slash > 0) {
    const std::string Folder = FFileName.substr(0, Slash);
    struct stat St {};
    if (::stat(Folder.c_str(), &St) != 0) ::mkdir(Folder.c_str(), 0700);  // one level only
  }
  if (FFileName.empty()) return;
  OpenHandle();
  // The side file is kept open when the log itself is reopened, and only CloseFile closes it.
  // Failing to open it does not stop logging: TSideLock then does nothing.
  if (FHandle >= 0 && FLockHandle < 0)
    FLockHandle = ::open((FFileName + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

void TLogFile::OpenHandle() {
  // O_APPEND puts each write at the current end of the file, even after another process has made
  // it longer.
  FHandle = ::open(FFileName.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

void TLogFile::ReopenWhenReplaced() {
  struct stat Named {}, Open {};
  // Device and inode together identify a file, so a match means the name still leads to the open
  // one. If the name is gone, stat fails and the reopening creates a new file.
  if (::stat(FFileName.c_str(), &Named) == 0 && ::fstat(FHandle, &Open) == 0 && Named.st_dev == Open.st_dev &&
      Named.st_ino == Open.st_ino)
    return;
  ::close(FHandle);
  OpenHandle();
}

void TLogFile::CloseFile() {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  if (FHandle >= 0) ::close(FHandle);
  FHandle = -1;
  if (FLockHandle >= 0) ::close(FLockHandle);
  FLockHandle = -1;
}

bool TLogFile::GetOpened() {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  return FHandle >= 0;
}

int64_t TLogFile::GetFileSize() {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  if (FHandle < 0) return 0;
  struct stat St {};
  if (::fstat(FHandle, &St) != 0) return 0;
  return static_cast<int64_t>(St.st_size);
}

bool TLogFile::Enabled() {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  return FEnabled;
}

void TLogFile::SetEnabled(bool Value) {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  if (Value == FEnabled) return;
  FEnabled = Value;
  CloseFile();
}

std::string TLogFile::FileName() {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  return FFileName;
}

void TLogFile::SetFileName(const std::string& Value) {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  if (Value == FFileName) return;
  // Closes the log and its side file under the old name; the next Write, while enabled, opens both
  // under the new one.
  CloseFile();
  FFileName = Value;
}

int32_t TLogFile::MaxFileSize() {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  return FMaxFileSize;
}

void TLogFile::SetMaxFileSize(int32_t Value) {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  FMaxFileSize = Value;
}

int32_t TLogFile::MaxFileCount() {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  return FMaxFileCount;
}

void TLogFile::SetMaxFileCount(int32_t Value) {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  FMaxFileCount = Value;
}

void TLogFile::Write(std::u16string_view Text) {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  if (!FEnabled) return;
  std::string Bytes = ToUtf8(Text);
  OpenFile();
  if (FHandle < 0) return;
  // Other processes writing the same file take the same lock, so a line and
  // the roll-over it may cause are never mixed with theirs.
  TSideLock Side(FLockHandle);
  // Must follow the lock: while it is held, another process using the same lock cannot rename the
  // file between this check and the write.
  ReopenWhenReplaced();
  if (FHandle < 0) return;
  struct stat Open {};
  const bool Known = ::fstat(FHandle, &Open) == 0;
  // The cut line is ended first, but only if this is still the file it was cut in; after a
  // roll-over or a change of name the new file has no such line to end.
  if (FLineCut && Known && Open.st_dev == FCutDevice && Open.st_ino == FCutInode) Bytes.insert(0, "\r\n");
  FLineCut = false;
  std::size_t Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t N = ::write(FHandle, Bytes.data() + Done, Bytes.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;  // a failed write is not reported
    Done += static_cast<std::size_t>(N);
  }
  // For a 50-byte line with 20 bytes written, the file now ends inside a line. Nothing is marked
  // when no byte got out.
  if (Done > 0 && Done < Bytes.size() && Known) {
    FLineCut = true;
    FCutDevice = static_cast<uint64_t>(Open.st_dev);
    FCutInode = static_cast<uint64_t>(Open.st_ino);
  }
  // The threshold in bytes is computed in 64 bits, so it holds for any size.
  if (FMaxFileSize > 0 && GetFileSize() > (static_cast<int64_t>(FMaxFileSize) << 20)) RollOver();
}

// Called from Write after the line is written. With a count of 3 the copy .3.log is deleted,
// .2.log becomes .3.log, .1.log becomes .2.log and the log itself becomes .1.log. With a count of
// 0 the file is left to grow past the threshold.
void TLogFile::RollOver() {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  if (FMaxFileCount <= 0) return;
  const std::string N = std::to_string(FMaxFileCount);
  ::unlink((FFileName + "." + N).c_str());
  ::unlink((FFileName + "." + N + ".log").c_str());
  // Runs from the oldest copy down, since rename replaces its target: going upwards would
  // overwrite .2.log with .1.log before it was moved.
  for (int32_t i = FMaxFileCount - 1; i >= 1; --i) {
    const std::string From = FFileName + "." + std::to_string(i) + ".log";
    if (FileExists(From)) ::rename(From.c_str(), (FFileName + "." + std::to_string(i + 1) + ".log").c_str());
  }
  // Only the log's own handle is reopened: the side file stays locked.
  if (FHandle >= 0) ::close(FHandle);
  ::rename(FFileName.c_str(), (FFileName + ".1.log").c_str());
  // Once the rename has freed the name, this creates an empty log.
  OpenHandle();
}

void TLogFile::AddLine(std::u16string_view Text) {
  // The header is made before the lock is taken.
  std::u16string Line = GetLineHeader();
  Line += Text;
  Line += u"\r\n";
  Write(Line);
}

void TLogFile::Trace(std::u16string_view Text) { AddLine(u"[TRACE] " + std::u16string(Text)); }
void TLogFile::Info(std::u16string_view Text) { AddLine(u"[ INFO] " + std::u16string(Text)); }
void TLogFile::Error(std::u16string_view Text) { AddLine(u"[ERROR] " + std::u16string(Text)); }
void TLogFile::Debug(std::u16string_view Text) { AddLine(u"[DEBUG] " + std::u16string(Text)); }

void TLogFile::Error(std::u16string_view Text, const std::exception& E) {
  AddLine(u"[ERROR] " + std::u16string(Text) + u" " + FromUtf8(E.what()));
}

void TLogFile::Trace(std::u16string_view Text, TConstArray Params) { Trace(std::u16string(Text) + ParamsToStr(Params)); }
void TLogFile::Info(std::u16string_view Text, TConstArray Params) { Info(std::u16string(Text) + ParamsToStr(Params)); }
void TLogFile::Error(std::u16string_view Text, TConstArray Params) { Error(std::u16string(Text) + ParamsToStr(Params)); }
void TLogFile::Debug(std::u16string_view Text, TConstArray Params) { Debug(std::u16string(Text) + ParamsToStr(Params)); }

// Text "Sum" with parameters 1 and 2 and result 3 is logged as Sum(1, 2)=3 after the header and
// level prefix.
void TLogFile::Debug(std::u16string_view Text, TConstArray Params, const TLogVariant& Result) {
  Debug(std::u16string(Text) + ParamsToStr(Params) + u"=" + VariantToStr(Result));
}

void TLogFile::Debug(std::u16string_view Text, const TLogVariant& Result) {
  Debug(std::u16string(Text) + u"=" + VariantToStr(Result));
}

std::u16string TLogFile::GetTimeStamp() {
  const auto Clock = ClockHook().Get();
  // Date and time come from one reading, so a line written at midnight never
  // carries the old date with the new time.
  const TLogTime T = Clock ? (*Clock)() : SystemTime();
  char Buf[64];
  std::snprintf(Buf, sizeof Buf, "%.2d.%.2d.%.4d %.2d:%.2d:%.2d.%.3d", T.Day, T.Month, T.Year, T.Hour, T.Minute,
                T.Second, T.Millisecond);
  return Ascii(Buf);
}

std::u16string TLogFile::GetLineHeader() {
  const auto ThreadId = ThreadIdHook().Get();
  const uint32_t Id = ThreadId ? (*ThreadId)() : SystemThreadId();
  char Buf[32];
  std::snprintf(Buf, sizeof Buf, "%.8u", Id);
  return u"[" + GetTimeStamp() + u"] [" + Ascii(Buf) + u"] ";
}

std::u16string TLogFile::ParamsToStr(TConstArray Params) {
  return ParamsToStr(std::span<const TConstArg>(Params.begin(), Params.size()));
}

std::u16string TLogFile::ParamsToStr(std::span<const TConstArg> Params) {
  return VarArrayToStr(ConstArrayToVarArray(Params));
}

std::u16string TLogFile::StrToText(std::u16string_view S) {
  if (S.empty()) return u"''";
  std::u16string Out;
  bool Quoted = false;
  // Quoted tracks whether a quote is open. Characters from 32 up go inside quotes; a control
  // character closes the quote and is written as its code, so a CR or LF in a value does not split
  // the log line.
  for (char16_t C : S) {
    if (C >= 32) {
      if (!Quoted) Out += u'\'';
      Quoted = true;
      Out += C;
    } else {
      if (Quoted) Out += u'\'';
      Quoted = false;
      char Buf[8];
      std::snprintf(Buf, sizeof Buf, "#$%.2X", static_cast<unsigned>(C));
      Out += Ascii(Buf);
    }
  }
  if (Quoted) Out += u'\'';
  return Out;
}

// Null and text are handled first because VarToStr would give an empty text for Null and leave
// text unquoted, so the log could not tell Null from an empty string. An unassigned value still
// comes out empty.
std::u16string TLogFile::VariantToStr(const TLogVariant& V) {
  if (std::holds_alternative<TLogNull>(V)) return u"NULL";
  if (const auto* S = std::get_if<std::u16string>(&V)) return StrToText(*S);
  return VarToStr(V);
}

std::u16string TLogFile::VarArrayToStr(const std::vector<TLogVariant>& A) {
  std::u16string Items;
  for (const TLogVariant& V : A) {
    if (!Items.empty()) Items += u", ";
    Items += VariantToStr(V);
  }
  return u"(" + Items + u")";
}

void TLogFile::SetClock(std::function<TLogTime()> Clock) {
  ClockHook().Set(std::move(Clock));
}

void TLogFile::SetThreadIdSource(std::function<uint32_t()> ThreadId) {
  ThreadIdHook().Set(std::move(ThreadId));
}

// The process-wide instance

namespace {

// Both are constant-initialized, so they outlive the finalizer below.
constinit std::mutex GlobalMutex;
constinit TLogFile* GlobalInstance = nullptr;

// Frees the instance at process end.
struct TLogFileFinalizer {
  ~TLogFileFinalizer() { FreeLogFile(); }
} LogFileFinalizer;

}  // namespace

TLogFile& GlobalLogger() {
  std::lock_guard<std::mutex> Guard(GlobalMutex);
  if (!GlobalInstance) GlobalInstance = new TLogFile();
  return *GlobalInstance;
}

// Detaches the pointer under the mutex and deletes the object afterwards, so a repeated call
// deletes null, which does nothing. References obtained from GlobalLogger are invalid after this,
// so no thread may still be using one.
void FreeLogFile() {
  TLogFile* Instance;
  {
    std::lock_guard<std::mutex> Guard(GlobalMutex);
    Instance = GlobalInstance;
    GlobalInstance = nullptr;
  }
  delete Instance;
}

}  // namespace velmor
