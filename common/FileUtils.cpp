#include "common/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/Utf.h"

namespace velmor {

namespace {

[[noreturn]] void RaiseFileError(const std::string& FileName, int Error) {
  throw EFOpenError(u"Cannot open file \"" + FromUtf8(FileName) + u"\". " + FromUtf8(std::strerror(Error)));
}

// Closes the descriptor in every case.
struct TFileHandle {
  int Fd;
  ~TFileHandle() {
    if (Fd >= 0) close(Fd);
  }
};

}  // namespace

std::string ReadFileData(const std::string& FileName) {
  TFileHandle File{open(FileName.c_str(), O_RDONLY | O_CLOEXEC)};
  if (File.Fd < 0) RaiseFileError(FileName, errno);
  struct stat Info {};
  if (fstat(File.Fd, &Info) != 0) RaiseFileError(FileName, errno);
  if (S_ISDIR(Info.st_mode)) RaiseFileError(FileName, EISDIR);

  std::string Data;
  if (S_ISREG(Info.st_mode)) Data.reserve(static_cast<size_t>(Info.st_size));
  // Read to the end rather than to the size seen: a file may change meanwhile.
  char Buffer[65536];
  for (;;) {
    ssize_t Count = read(File.Fd, Buffer, sizeof Buffer);
    if (Count < 0) {
      if (errno == EINTR) continue;
      RaiseFileError(FileName, errno);
    }
    if (Count == 0) break;
    Data.append(Buffer, static_cast<size_t>(Count));
  }
  return Data;
}

}  // namespace velmor
