// A temporary folder removed with everything in it at the end of a test.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace velmor::testing {

class TTempDir {
 public:
  TTempDir() {
    // mkdtemp replaces the X's in place, so it needs this writable string. If it fails, FPath
    // stays empty and the destructor removes nothing.
    std::string Pattern = (std::filesystem::temp_directory_path() / "velmor-test-XXXXXX").string();
    if (mkdtemp(Pattern.data())) FPath = Pattern;
  }
  ~TTempDir() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code Ignored;
    if (!FPath.empty()) std::filesystem::remove_all(FPath, Ignored);
  }
  // A copy would remove the same folder a second time, while the other object still uses it.
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::string& Path() const { return FPath; }
  std::string File(std::string_view Name) const { return FPath + "/" + std::string(Name); }
  std::string Write(std::string_view Name, std::string_view Content) const {
    std::string FileName = File(Name);
    // The temporary stream closes at the end of this statement, so the file is complete on return.
    std::ofstream(FileName, std::ios::binary) << Content;
    return FileName;
  }

 private:
  std::string FPath;
};

// Sets an environment variable for the life of the object.
class TEnvVar {
 public:
  TEnvVar(const char* Name, const char* Value) : FName(Name) {
    // Copied before the change, since setenv may invalidate the pointer. The flag tells an unset
    // variable from an empty one.
    if (const char* Old = std::getenv(Name)) FOld = Old, FHadOld = true;
    if (Value) setenv(Name, Value, 1);
    else unsetenv(Name);
  }
  ~TEnvVar() {
    if (FHadOld) setenv(FName.c_str(), FOld.c_str(), 1);
    else unsetenv(FName.c_str());
  }
  TEnvVar(const TEnvVar&) = delete;
  TEnvVar& operator=(const TEnvVar&) = delete;

 private:
  std::string FName, FOld;
  bool FHadOld = false;
};

}  // namespace velmor::testing
