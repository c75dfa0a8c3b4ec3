/*
 * Reads whole files into memory and saves them through a temporary file renamed over the target.
 * Read and Save make the system calls and report a stage with an errno value; a throwing wrapper
 * turns the stage into an exception with a text, and a Try wrapper returns just the number. A save
 * runs in a fixed order: create, copy permissions, write, flush, close, rename, flush the folder.
 * The write step goes through a process-wide hook, so a replaced writer affects saves from any
 * thread.
 */
#include "common/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/ResText.h"
#include "common/SharedHook.h"
#include "common/Utf.h"

namespace velmor {

namespace {

// Closes the descriptor in every case.
struct TFileHandle {
  int Fd;
  ~TFileHandle() {
    if (Fd >= 0) ::close(Fd);
  }
};

TSharedHook<TFileWriter>& Writer() {
  static TSharedHook<TFileWriter> Hook;
  return Hook;
}

std::u16string FileErrorText(std::u16string_view What, const std::string& FileName, int Error) {
  return GetRes(What) + u" \"" + FromUtf8(FileName) + u"\". " + SystemErrorText(Error);
}

// The file a save replaces: the target of a symbolic link, so the link stays.
std::string SaveTarget(const std::string& FileName) {
  struct stat Info {};
  if (::lstat(FileName.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode)) return FileName;
  std::unique_ptr<char, decltype(&std::free)> Real(::realpath(FileName.c_str(), nullptr), &std::free);
  return Real ? std::string(Real.get()) : FileName;
}

// Gives "." for "a.txt", "/" for "/a.txt" and "/x" for "/x/a.txt"; the root case is separate
// because cutting at slash 0 would leave an empty path.
std::string FolderOf(const std::string& FileName) {
  const std::size_t Slash = FileName.rfind('/');
  if (Slash == std::string::npos) return ".";
  return Slash == 0 ? std::string("/") : FileName.substr(0, Slash);
}

enum class TStage { None, Create, Write };

struct TSaveResult {
  TStage Stage = TStage::None;
  int Error = 0;
};

TSaveResult Save(const std::string& FileName, std::string_view Bytes) {
  const std::string Target = SaveTarget(FileName);
  static std::atomic<unsigned> Counter{0};
  std::string Temp;
  int Fd = -1;
  // O_EXCL refuses an existing name, so no other file is overwritten; the process id and the
  // shared counter make names differ between processes and threads. A leftover file with the same
  // name costs one more attempt, while other errors end the loop at once.
  for (int Attempt = 0; Fd < 0; ++Attempt) {
    Temp = Target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(Counter++);
    Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Fd < 0 && (errno != EEXIST || Attempt >= 100)) return {TStage::Create, errno};
  }
  TSaveResult Result;
  auto Fail = [&](int Error) {
    if (Result.Stage == TStage::None) Result = {TStage::Write, Error};
  };
  {
    TFileHandle File{Fd};
    // A replaced file keeps its permissions.
    struct stat Old {};
    if (::stat(Target.c_str(), &Old) == 0 && S_ISREG(Old.st_mode)) ::fchmod(Fd, Old.st_mode & 07777);

    // The pointer is held for the whole save, so one save uses one writer even if SetFileWriter is
    // called meanwhile.
    const std::shared_ptr<const TFileWriter> Write = Writer().Get();
    std::size_t Done = 0;
    // A write may take fewer bytes than asked: with 10 bytes and a first result of 4, the next
    // call gets the 6 from offset 4. A zero result counts as a full disk, because retrying it
    // could loop for ever.
    while (Done < Bytes.size() && Result.Stage == TStage::None) {
      const ssize_t N = Write ? (*Write)(Fd, Bytes.data() + Done, Bytes.size() - Done)
                              : ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
      if (N < 0 && errno == EINTR) continue;
      if (N < 0) Fail(errno);
      else if (N == 0) Fail(ENOSPC);
      else Done += static_cast<std::size_t>(N);
    }
    // The data must be on disk before the rename; otherwise a crash could leave the name on a file
    // whose content was never stored.
    if (Result.Stage == TStage::None && ::fsync(Fd) != 0) Fail(errno);
    // Disarms the handle, so its destructor does not close the number a second time, when it could
    // already belong to a file opened in another thread. The explicit close is needed because it
    // can report a late write error.
    File.Fd = -1;
    if (::close(Fd) != 0) Fail(errno);
  }
  if (Result.Stage == TStage::None && ::rename(Temp.c_str(), Target.c_str()) != 0) Fail(errno);
  if (Result.Stage != TStage::None) {
    ::unlink(Temp.c_str());
    return Result;
  }
  // The rename itself reaches the disk with the folder.
  TFileHandle Folder{::open(FolderOf(Target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  // The new content is already in place here, so a failed folder flush does not turn the save into
  // an error.
  if (Folder.Fd >= 0) ::fsync(Folder.Fd);
  return Result;
}

enum class TReadStage { None, Open, Read };

TReadStage Read(const std::string& FileName, std::string& Data, int& Error) {
  Data.clear();
  TFileHandle File{::open(FileName.c_str(), O_RDONLY | O_CLOEXEC)};
  if (File.Fd < 0) return Error = errno, TReadStage::Open;
  struct stat Info {};
  // The comma stores errno before File's destructor calls close, which could change it.
  if (::fstat(File.Fd, &Info) != 0) return Error = errno, TReadStage::Open;
  // Opening a directory read-only succeeds, so it is refused here, as an open failure, instead of
  // at the first read.
  if (S_ISDIR(Info.st_mode)) return Error = EISDIR, TReadStage::Open;
  if (S_ISREG(Info.st_mode)) Data.reserve(static_cast<std::size_t>(Info.st_size));
  // Read to the end rather than to the size seen: a file may change meanwhile.
  char Buffer[65536];
  for (;;) {
    const ssize_t Count = ::read(File.Fd, Buffer, sizeof Buffer);
    if (Count < 0) {
      if (errno == EINTR) continue;
      Error = errno;
      // Drops the part already read, so a caller does not get a truncated file as content.
      Data.clear();
      return TReadStage::Read;
    }
    if (Count == 0) break;
    Data.append(Buffer, static_cast<std::size_t>(Count));
  }
  return TReadStage::None;
}

}  // namespace

std::u16string SystemErrorText(int Error) {
  switch (Error) {
    case ENOENT: return GetRes(u"Нет такого файла или каталога");
    case EACCES:
    case EPERM: return GetRes(u"Отказано в доступе");
    case ENOSPC: return GetRes(u"Нет места на устройстве");
    case EDQUOT: return GetRes(u"Превышена дисковая квота");
    case EROFS: return GetRes(u"Файловая система доступна только для чтения");
    case EISDIR: return GetRes(u"Это каталог");
    case ENOTDIR: return GetRes(u"Часть пути не является каталогом");
    case ENAMETOOLONG: return GetRes(u"Слишком длинное имя файла");
    case EIO: return GetRes(u"Ошибка ввода-вывода");
    case EMFILE:
    case ENFILE: return GetRes(u"Слишком много открытых файлов");
    case EFBIG: return GetRes(u"Файл слишком велик");
    case ELOOP: return GetRes(u"Слишком много уровней символических ссылок");
    case EBUSY: return GetRes(u"Файл занят");
    default: return FromUtf8(std::strerror(Error));
  }
}

std::u16string FileOpenErrorText(const std::string& FileName, int Error) {
  return FileErrorText(u"Не удалось открыть файл", FileName, Error);
}

std::u16string FileReadErrorText(const std::string& FileName, int Error) {
  return FileErrorText(u"Ошибка чтения файла", FileName, Error);
}

std::u16string FileCreateErrorText(const std::string& FileName, int Error) {
  return FileErrorText(u"Не удалось создать файл", FileName, Error);
}

std::u16string FileWriteErrorText(const std::string& FileName, int Error) {
  return FileErrorText(u"Ошибка записи в файл", FileName, Error);
}

std::string ReadFileData(const std::string& FileName) {
  std::string Data;
  int Error = 0;
  switch (Read(FileName, Data, Error)) {
    case TReadStage::None: return Data;
    case TReadStage::Open: throw EFOpenError(FileOpenErrorText(FileName, Error));
    case TReadStage::Read: throw EFOpenError(FileReadErrorText(FileName, Error));
  }
  return Data;
}

int TryReadFileData(const std::string& FileName, std::string& Data) {
  int Error = 0;
  return Read(FileName, Data, Error) == TReadStage::None ? 0 : Error;
}

void WriteFileAtomically(const std::string& FileName, std::string_view Bytes) {
  const TSaveResult Result = Save(FileName, Bytes);
  if (Result.Stage == TStage::Create) throw EFCreateError(FileCreateErrorText(FileName, Result.Error));
  if (Result.Stage == TStage::Write) throw EFCreateError(FileWriteErrorText(FileName, Result.Error));
}

int TryWriteFileAtomically(const std::string& FileName, std::string_view Bytes) {
  return Save(FileName, Bytes).Error;
}

TFileWriter SetFileWriter(TFileWriter Next) { return Writer().Set(std::move(Next)); }

}  // namespace velmor
