// The add-in's log file: one private file, in the user's state folder unless
// LINTARA_LOG_FILE names one; a named file is on from the first entry, the
// default one from the first method-name request.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "tests/addin1c/TestHost.h"

namespace fs = std::filesystem;

namespace testhost {
namespace {

// Binary mode keeps the "\r\n" line ends that the tests compare. A file that cannot be opened
// reads as an empty string, so the search that follows fails instead of this helper.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The permission bits with the file type masked off. A path that cannot be examined gives 0, which
// equals none of the expected modes, so a missing file fails the comparison too.
unsigned Mode(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Gives each test its own temporary folder and puts the three environment variables back
// afterwards. A test has to set the variables before it loads the library, and must load a copy
// that has not been used, since the log state lives in the library instance.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/lintara-log-test-XXXXXX";
    // mkdtemp writes the final name into the array it is given, so tmpl must be writable and is
    // read only after the call.
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    // A copy of its own is a fresh instance of the library: its log untouched.
    fs::copy_file(LINTARA_PROBE_LIB, dir / "libLintaraProbeCopy.so");
    saved["LINTARA_LOG_FILE"] = Get("LINTARA_LOG_FILE");
    saved["XDG_STATE_HOME"] = Get("XDG_STATE_HOME");
    saved["HOME"] = Get("HOME");
  }
  void TearDown() override {
    // The library is let go first, before its environment is restored and the folder with its file
    // and log is deleted.
    lib.reset();
    for (auto& [name, value] : saved) {
      // A variable that was unset is removed again, because an empty value is not the same as no
      // value.
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    fs::remove_all(dir);
  }
  static std::optional<std::string> Get(const char* name) {
    // The text is copied at once: a later setenv or unsetenv may invalidate the pointer getenv
    // returned.
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  }
  void Load() { lib = std::make_unique<Library>((dir / "libLintaraProbeCopy.so").string()); }

  fs::path dir;
  std::map<std::string, std::optional<std::string>> saved;
  std::unique_ptr<Library> lib;
  TrackingMemory memory;
  RecordingConnection connection;
};

// A file the user names in LINTARA_LOG_FILE is on from the first entry, so
// a failure before any method name reaches it; the default file waits for
// the first method name. From then on every lookup is logged.
TEST_F(LogTest, NamedFileFromTheFirstEntryDefaultFileFromTheFirstMethodName) {
  struct Case {
    const char* name;
    bool named;  // LINTARA_LOG_FILE, else the state folder
  };
  for (const Case& c : {Case{"named file", true}, Case{"default file", false}}) {
    SCOPED_TRACE(c.name);
    // The instance of the previous round is dropped before its log folder is deleted under it.
    lib.reset();
    fs::remove_all(dir / "a");
    // Neither path has its folders yet, so the library must create two levels in both cases; their
    // modes are checked at the end.
    const fs::path file = c.named ? dir / "a" / "b" / "addin.log" : dir / "a" / "lintara" / "lintara.log";
    if (c.named) {
      setenv("LINTARA_LOG_FILE", file.c_str(), 1);
    } else {
      unsetenv("LINTARA_LOG_FILE");
      setenv("XDG_STATE_HOME", (dir / "a").c_str(), 1);
    }
    const fs::path copy = dir / (std::string("first-") + (c.named ? "named" : "default") + ".so");
    fs::copy_file(LINTARA_PROBE_LIB, copy);
    lib = std::make_unique<Library>(copy.string());
    Component comp(*lib, u"LintaraProbe");
    ASSERT_TRUE(comp.Created());
    comp.Init(&connection);
    comp.SetMemManager(&memory);
    EXPECT_EQ(comp.FindMethod(u"Equal"), 7);
    // One lookup has been made so far. It is enough to create the named file but not the default
    // one.
    EXPECT_EQ(fs::exists(file), c.named);

    // This is the request that switches the default log on.
    EXPECT_EQ(comp.GetMethodName(memory, 3, 0), u"AsText");
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(comp.FindMethod(u"Равны"), 7);
    EXPECT_EQ(comp.FindMethod(u"Nothing at all"), -1);
    bool ok = true;
    comp.GetMethodName(memory, 99, 0, &ok);  // logged, then refused
    EXPECT_FALSE(ok);

    const std::string log = Read(file);
    std::vector<const char*> lines;
    // Only the named file also holds the lookup made before the first method name, so its list
    // starts with one more line.
    if (c.named) lines.push_back("[DEBUG] _FindMethod: 7\r\n");
    for (const char* line : {"[DEBUG] _GetMethodName 3\r\n", "[DEBUG] _FindMethod: 7\r\n",
                             "[DEBUG] _FindMethod: -1\r\n", "[DEBUG] _GetMethodName 99\r\n"})
      lines.push_back(line);
    // The lines must appear in this order. Each search starts one character past the start of the
    // last match, so "_FindMethod: 7", listed twice for the named file, has to be there twice.
    size_t at = 0;
    for (const char* line : lines) {
      const size_t found = log.find(line, at);
      EXPECT_NE(found, std::string::npos) << line << " in:\n" << log;
      if (found != std::string::npos) at = found + 1;
    }
    if (!c.named) {
      // The first and the last match are at the same place, so the line occurs once: the later
      // lookup by the localised name. The loop above has already shown that it is present.
      EXPECT_EQ(log.find("_FindMethod: 7"), log.rfind("_FindMethod: 7"))
          << "the lookup before the log was on is not in it";
    }
    EXPECT_EQ(Mode(dir / "a"), 0700u);
    EXPECT_EQ(Mode(file.parent_path()), 0700u);
    EXPECT_EQ(Mode(file), 0600u);
  }
}

TEST_F(LogTest, PathComesFromTheEnvironment) {
  struct Case {
    const char* name;
    std::optional<std::string> logFile, stateHome, home;
    std::optional<fs::path> expected;  // relative to dir; none: no log at all
  };
  const Case cases[] = {
      {"state folder", std::nullopt, "state", "home", fs::path("state/lintara/lintara.log")},
      {"home fallback", std::nullopt, std::nullopt, "home",
       fs::path("home/.local/state/lintara/lintara.log")},
      {"switched off", "off", "state", "home", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lib.reset();
    fs::remove_all(dir / "state");
    fs::remove_all(dir / "home");
    // Sets or removes one variable. Folder names are placed under dir, while "off" has to reach
    // the library unchanged and so is not treated as a path.
    auto put = [&](const char* name, const std::optional<std::string>& v, bool isPath) {
      if (!v)
        unsetenv(name);
      else
        setenv(name, isPath ? (dir / *v).c_str() : v->c_str(), 1);
    };
    put("LINTARA_LOG_FILE", c.logFile, false);
    put("XDG_STATE_HOME", c.stateHome, true);
    put("HOME", c.home, true);
    // A fresh copy per case.
    const fs::path copy = dir / (std::string("copy-") + std::to_string(&c - cases) + ".so");
    fs::copy_file(LINTARA_PROBE_LIB, copy);
    lib = std::make_unique<Library>(copy.string());
    {
      // The inner block ends the component's life before the log is read and before the next round
      // replaces the library.
      Component comp(*lib, u"LintaraProbe");
      ASSERT_TRUE(comp.Created());
      comp.SetMemManager(&memory);
      comp.GetMethodName(memory, 0, 0);
    }
    if (c.expected) {
      EXPECT_NE(Read(dir / *c.expected).find("_GetMethodName 0"), std::string::npos);
      EXPECT_EQ(Mode(dir / *c.expected), 0600u);
    } else {
      // Both the state folder and the fallback under the home folder are checked, so switching the
      // log off cannot merely move it.
      EXPECT_FALSE(fs::exists(dir / "state" / "lintara"));
      EXPECT_FALSE(fs::exists(dir / "home" / ".local"));
    }
  }
}

TEST_F(LogTest, FileRollsOverPastTenMebibytes) {
  const fs::path file = dir / "roll.log";
  {
    std::ofstream big(file, std::ios::binary);
    // Exactly 10 * 1024 * 1024 = 10485760 bytes are in place before the library writes its first
    // line.
    big << std::string(10 * 1024 * 1024, 'x');
  }
  setenv("LINTARA_LOG_FILE", file.c_str(), 1);
  Load();
  Component c(*lib, u"LintaraProbe");
  ASSERT_TRUE(c.Created());
  c.SetMemManager(&memory);
  c.GetMethodName(memory, 0, 0);
  // The old file is kept under a name with ".1.log" added to the full old name, so roll.log
  // becomes roll.log.1.log.
  EXPECT_TRUE(fs::exists(dir / "roll.log.1.log"));
  // Less than 1 MiB shows that the file was started anew and does not carry the 10 MiB along.
  EXPECT_LT(fs::file_size(file), 1024u * 1024u);
}

}  // namespace
}  // namespace testhost
