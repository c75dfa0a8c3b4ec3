#include "common/DriverTypes.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace velmor {

namespace {

std::string HomeFolder() {
  const char* Home = std::getenv("HOME");
  if (Home && *Home) return Home;
  if (const passwd* Entry = getpwuid(getuid()); Entry && Entry->pw_dir) return Entry->pw_dir;
  return "/tmp";
}

std::string DataHome() {
  const char* Xdg = std::getenv("XDG_DATA_HOME");
  if (Xdg && Xdg[0] == '/') return Xdg;
  return HomeFolder() + "/.local/share";
}

}  // namespace

std::string GetUserNorvanePath() {
  std::string Path = DataHome();
  while (Path.size() > 1 && Path.back() == '/') Path.pop_back();
  Path += "/velmor";
  std::error_code Ignored;
  std::filesystem::create_directories(Path, Ignored);
  return Path;
}

}  // namespace velmor
