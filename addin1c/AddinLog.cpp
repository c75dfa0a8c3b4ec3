/*
 * Turns environment variables into a log path, prepares a private file there and points the
 * process-wide logger at it. AddinLogOn may run repeatedly, while AddinLogAtEntry does its check
 * once per process and acts only on an explicitly named file. The file is made before the logger
 * gets its name, so a new one starts with the mode given here.
 */
#include "addin1c/AddinLog.h"

#include "common/LogFile.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lintara {

namespace {

// A variable set to an empty text counts as unset, so the caller moves on to its next choice.
const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

// Creates every missing folder of Path's parent, each private to the user.
bool MakeParentFolders(const std::string& Path) {
  const size_t slash = Path.rfind('/');
  if (slash == std::string::npos || slash == 0) return true;
  const std::string folder = Path.substr(0, slash);
  for (size_t pos = 1; pos <= folder.size(); ++pos) {
    // For "/a/b/c.log" mkdir gets "/a", then "/a/b"; a folder already there is accepted.
    if (pos != folder.size() && folder[pos] != '/') continue;
    const std::string part = folder.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Creates the file private to the user when it is missing.
void MakePrivateFile(const std::string& Path) {
  const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) ::close(fd);
}

}  // namespace

std::string AddinLogPath() {
  if (const char* file = Env("LINTARA_LOG_FILE")) {
    if (std::strcmp(file, "off") == 0) return {};
    return file;
  }
  if (const char* state = Env("XDG_STATE_HOME")) return std::string(state) + "/lintara/lintara.log";
  if (const char* home = Env("HOME")) return std::string(home) + "/.local/state/lintara/lintara.log";
  return {};
}

void AddinLogOn() {
  const std::string path = AddinLogPath();
  if (path.empty()) return;
  velmor::TLogFile& log = velmor::GlobalLogger();
  if (path != log.FileName() || !log.Enabled()) {
    MakeParentFolders(path);
    MakePrivateFile(path);
  }
  log.SetMaxFileSize(10);
  log.SetMaxFileCount(3);
  log.SetFileName(path);
  log.SetEnabled(true);
}

void AddinLogAtEntry() {
  static std::atomic<bool> checked{false};
  if (checked.load(std::memory_order_acquire)) return;
  // Of threads that pass the load together, only one gets false here and goes on.
  if (checked.exchange(true, std::memory_order_acq_rel)) return;
  const char* file = Env("LINTARA_LOG_FILE");
  if (file && std::strcmp(file, "off") != 0) AddinLogOn();
}

void AddinLogDebug(std::u16string_view Text) { velmor::GlobalLogger().Debug(Text); }

}  // namespace lintara
