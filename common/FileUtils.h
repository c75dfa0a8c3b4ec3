// Reading a whole file.
#pragma once

#include <string>

#include "driver/Exceptions.h"

namespace velmor {

// A file that cannot be opened or read: "Cannot open file "<name>". <reason>".
class EFOpenError : public Exception {
 public:
  using Exception::Exception;
};

// The whole content of the file as bytes (empty for an empty file). Raises
// EFOpenError with the file name and the system's reason.
std::string ReadFileData(const std::string& FileName);

}  // namespace velmor
