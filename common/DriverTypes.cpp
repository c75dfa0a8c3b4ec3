/*
 * Builds each path from the one before: home folder, data folder, driver folder. An empty string
 * means no home was found and is handed up unchanged. Only the last step touches the disk.
 */
#include "common/DriverTypes.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace velmor {

namespace {

// Stops at one character, so "/" stays "/".
std::string WithoutTrailingSlashes(std::string Path) {
  while (Path.size() > 1 && Path.back() == '/') Path.pop_back();
  return Path;
}

std::string HomeFolder() {
  const char* Home = std::getenv("HOME");
  if (Home && Home[0] == '/') return Home;
  std::vector<char> Buffer(16384);
  passwd Entry{};
  passwd* Found = nullptr;
  // Success with a null Found means the user has no entry, so both are tested.
  if (getpwuid_r(getuid(), &Entry, Buffer.data(), Buffer.size(), &Found) == 0 && Found && Found->pw_dir &&
      Found->pw_dir[0] == '/')
    return Found->pw_dir;
  return {};
}

}  // namespace

std::string GetUserDataHome() {
  const char* Xdg = std::getenv("XDG_DATA_HOME");
  if (Xdg && Xdg[0] == '/') return WithoutTrailingSlashes(Xdg);
  const std::string Home = HomeFolder();
  if (Home.empty()) return {};
  const std::string Folder = WithoutTrailingSlashes(Home);
  // A root home becomes empty first, giving "/.local/share" without a double slash.
  return (Folder == "/" ? std::string() : Folder) + "/.local/share";
}

std::string GetVelmorDataFolder() {
  const std::string Data = GetUserDataHome();
  if (Data.empty()) return {};
  return (Data == "/" ? std::string() : Data) + "/velmor";
}

std::string GetUserNorvanePath() {
  const std::string Path = GetVelmorDataFolder();
  if (Path.empty()) return Path;
  std::error_code Ignored;
  std::filesystem::create_directories(Path, Ignored);
  return Path;
}

}  // namespace velmor
