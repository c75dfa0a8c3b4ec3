// Whole files: reading one at once, and replacing one so that a failure never
// destroys the old content.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "driver/Exceptions.h"

namespace velmor {

// A file that cannot be read or written; the message names the file and the
// system's reason.
class EFileError : public Exception {
 public:
  using Exception::Exception;
};

// A file that cannot be opened or read.
class EFOpenError : public EFileError {
 public:
  using EFileError::EFileError;
};

// A file that cannot be created or written.
class EFCreateError : public EFileError {
 public:
  using EFileError::EFileError;
};

// The whole content of the file as bytes (empty for an empty file). Raises
// EFOpenError.
std::string ReadFileData(const std::string& FileName);

// The same without raising: 0 and the content in Data, or the system's error
// number (Data is then left empty).
int TryReadFileData(const std::string& FileName, std::string& Data);

// Makes Bytes the whole content of FileName. The bytes go to a new temporary
// file in the same folder, which is flushed to disk and then renamed over the
// old file, so a reader sees either the old or the new content. On any failure
// the old file stays as it was, byte for byte, and the temporary file is
// removed. A new file gets the usual permissions (0666 less the umask); a
// replaced one keeps its own. Raises EFCreateError.
void WriteFileAtomically(const std::string& FileName, std::string_view Bytes);

// The same without raising: 0, or the system's error number.
int TryWriteFileAtomically(const std::string& FileName, std::string_view Bytes);

// The system call that writes the temporary file's bytes. SetFileWriter
// replaces it (an empty function restores write(2)) and returns the one it
// replaced; meant for tests that make a save fail part-way.
using TFileWriter = std::function<ssize_t(int Fd, const char* Data, std::size_t Size)>;
TFileWriter SetFileWriter(TFileWriter Writer);

// The messages of the file errors, in the resource texts: what failed, the
// file name in quotes and the system's reason for Error.
std::u16string FileOpenErrorText(const std::string& FileName, int Error);
std::u16string FileReadErrorText(const std::string& FileName, int Error);
std::u16string FileCreateErrorText(const std::string& FileName, int Error);
std::u16string FileWriteErrorText(const std::string& FileName, int Error);

// The system's reason for an error number, in the resource texts.
std::u16string SystemErrorText(int Error);

}  // namespace velmor
