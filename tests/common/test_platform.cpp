/*
 * Checks the helpers that touch the platform: version text, the program's own path, baud rates,
 * whole-file reads and service state taken from systemctl. Service state is tested in two layers:
 * ParseSystemctlShow gets recorded text directly, while QueryServiceStatus launches a shell script
 * from a temporary folder under a time limit. The script leaves its arguments in a file beside it,
 * so a test can see what was passed and whether it was started at all.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "common/ComPort.h"
#include "common/FileUtils.h"
#include "common/ServiceManager.h"
#include "common/Utf.h"
#include "common/VersionInfo.h"
#include "common/untTestParams.h"
#include "common/untVInfo.h"
#include "tests/common/TempDir.h"

namespace velmor {
namespace {

using testing::TTempDir;

// The third of the four numbers is left out: {4, 15, 2, 731} gives 4.15.731. The 65535 case shows
// that the top 16-bit value does not turn negative.
TEST(VersionInfo, ShowsMajorMinorAndBuild) {
  EXPECT_EQ(FormatFileVersion({4, 15, 2, 731}), "4.15.731");
  EXPECT_EQ(FormatFileVersion({}), "0.0.0");
  EXPECT_EQ(FormatFileVersion({65535, 0, 9, 65535}), "65535.0.65535");
}

// The expected name is that of the test executable, so renaming the build target means changing it
// here too. GetModFilePath returns the folder without a trailing slash.
TEST(VersionInfo, ModuleFileIsThisProgram) {
  const std::string Name = GetModFileName();
  EXPECT_EQ(Name.substr(Name.rfind('/') + 1), "commonservices_tests");
  EXPECT_EQ(untVInfo::GetModuleFileName(), Name);
  EXPECT_EQ(GetModFilePath() + "/commonservices_tests", Name);
}

TEST(ComPort, BaudRateOfIndex) {
  const int Rates[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
  for (int I = 0; I < 10; ++I) EXPECT_EQ(ComPort::IntToBaudRate(I), Rates[I]);
  // An index outside 0 to 9 falls back to 4800, the same rate as index 1, so the result alone does
  // not tell a caller that the index was bad.
  for (int I : {-1, 10, 11, 1000, INT32_MIN}) EXPECT_EQ(ComPort::IntToBaudRate(I), 4800) << I;
}

TEST(ReadFileData, ReadsEveryByte) {
  TTempDir Dir;
  // The explicit length 6 is needed because the first byte is zero and would end a C string at
  // once.
  std::string Bytes("\x00\x01\xFF\r\n\x1A", 6);
  Bytes += std::string(200000, 'x');
  EXPECT_EQ(ReadFileData(Dir.Write("data.bin", Bytes)), Bytes);
  EXPECT_EQ(ReadFileData(Dir.Write("empty.bin", "")), "");
}

// The two readers report the same failure differently: ReadFileData throws EFOpenError with a
// Russian message, TryReadFileData returns the errno value.
TEST(ReadFileData, FailureNamesTheFileAndTheReasonInRussian) {
  TTempDir Dir;
  // A regular file used as a folder in "/x" below gives ENOTDIR instead of ENOENT.
  const std::string Plain = Dir.Write("plain", "x");
  const struct {
    std::string Name;
    std::u16string Reason;
    int Error;
  } Cases[] = {
      {Dir.File("нет.bin"), u"Нет такого файла или каталога", ENOENT},
      {Dir.Path(), u"Это каталог", EISDIR},  // a folder is no file
      {Plain + "/x", u"Часть пути не является каталогом", ENOTDIR},
  };
  for (const auto& Case : Cases) {
    try {
      ReadFileData(Case.Name);
      ADD_FAILURE() << "no error for " << Case.Name;
    } catch (const EFOpenError& E) {
      EXPECT_EQ(E.Message(), u"Не удалось открыть файл \"" + FromUtf8(Case.Name) + u"\". " + Case.Reason);
    }
    // Filled beforehand to show that a failed read empties the buffer instead of leaving old
    // content for the caller.
    std::string Data = "left over";
    EXPECT_EQ(TryReadFileData(Case.Name, Data), Case.Error) << Case.Name;
    EXPECT_EQ(Data, "");
  }
}

TEST(TestParams, NothingIsFreedWhileNothingCreatesThem) {
  EXPECT_FALSE(FreeTestParams());
  // Asking again shows that a call with nothing to free leaves the answer unchanged.
  EXPECT_FALSE(FreeTestParams());
}

struct TShowCase {
  const char* Output;
  bool Installed;
  int32_t State;
};

// LoadState decides Installed: "not-found" or a missing line means no, "masked" still means yes.
// Without an installed unit the state is stopped whatever ActiveState says, as the last row shows.
// For an active unit FreezerState can override running, so "frozen" reads as paused. Keys must
// match whole, hence the XLoadState row.
TEST(ServiceStatus, MapsRecordedSystemctlOutput) {
  const TShowCase Cases[] = {
      {"LoadState=not-found\nActiveState=inactive\nSubState=dead\nFreezerState=running\n", false, kServiceStopped},
      {"LoadState=loaded\nActiveState=active\nSubState=running\nFreezerState=running\n", true, kServiceRunning},
      {"LoadState=loaded\nActiveState=inactive\nSubState=dead\nFreezerState=running\n", true, kServiceStopped},
      {"LoadState=loaded\nActiveState=failed\nSubState=failed\nFreezerState=running\n", true, kServiceStopped},
      {"LoadState=loaded\nActiveState=activating\nSubState=start\nFreezerState=running\n", true, kServiceStartPending},
      {"LoadState=loaded\nActiveState=deactivating\nSubState=stop-sigterm\n", true, kServiceStopPending},
      {"LoadState=loaded\nActiveState=reloading\nSubState=reload\n", true, kServiceRunning},
      {"LoadState=loaded\nActiveState=active\nSubState=running\nFreezerState=frozen\n", true, kServicePaused},
      {"LoadState=loaded\nActiveState=active\nSubState=running\nFreezerState=freezing\n", true, kServicePausePending},
      {"LoadState=loaded\nActiveState=active\nSubState=running\nFreezerState=thawing\n", true, kServiceContinuePending},
      {"ActiveState=active\r\nLoadState=loaded\r\n", true, kServiceRunning},  // any order, CR LF
      {"LoadState=masked\nActiveState=inactive\nSubState=dead\n", true, kServiceStopped},
      {"", false, kServiceStopped},
      {"System has not been booted with systemd as init system (PID 1). Can't operate.\n", false, kServiceStopped},
      {"XLoadState=loaded\nActiveState=active\n", false, kServiceStopped},
  };
  for (const TShowCase& Case : Cases) {
    SCOPED_TRACE(Case.Output);
    const TServiceStatus Status = ParseSystemctlShow(Case.Output);
    EXPECT_EQ(Status.Installed, Case.Installed);
    EXPECT_EQ(Status.State, Case.State);
  }
}

// A stand-in for systemctl that records its arguments and prints Output.
std::string FakeSystemctl(const TTempDir& Dir, const std::string& Body) {
  // The arguments are written one per line before Body runs, so they are recorded even when Body
  // fails or hangs.
  const std::string Script = Dir.Write("systemctl", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + Dir.File("args") + "\"\n" + Body);
  // The script is launched as a program, which needs the execute bit.
  chmod(Script.c_str(), 0755);
  return Script;
}

TEST(ServiceStatus, AsksSystemctlForTheServiceUnit) {
  TTempDir Dir;
  const std::string Systemctl =
      FakeSystemctl(Dir, "printf 'LoadState=loaded\\nActiveState=active\\nSubState=running\\n'\n");
  const TServiceStatus Status = QueryServiceStatus("Sarvent", Systemctl, std::chrono::milliseconds(5000));
  EXPECT_TRUE(Status.Installed);
  EXPECT_EQ(Status.State, kServiceRunning);
  std::ifstream Args(Dir.File("args"));
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string All((std::istreambuf_iterator<char>(Args)), std::istreambuf_iterator<char>());
  EXPECT_EQ(All.substr(0, 5), "show\n");
  // The newlines on both sides make the search match whole arguments. The "--" ends the options,
  // so the lower-cased unit name after it can only be read as a name.
  EXPECT_NE(All.find("\n--\nsarvent.service\n"), std::string::npos) << All;
}

TEST(ServiceStatus, AnyFailureReadsAsNotInstalled) {
  TTempDir Dir;
  // A failing exit status, even with an answer.
  const std::string Failing = FakeSystemctl(Dir, "echo LoadState=loaded\necho ActiveState=active\nexit 1\n");
  // The output alone would read as installed and running, so only the exit status can make this
  // false.
  EXPECT_FALSE(QueryServiceStatus("Sarvent", Failing, std::chrono::milliseconds(5000)).Installed);
  // No systemctl at all.
  const TServiceStatus Missing = QueryServiceStatus("Sarvent", Dir.File("nowhere/systemctl"), std::chrono::milliseconds(500));
  EXPECT_FALSE(Missing.Installed);
  EXPECT_EQ(Missing.State, kServiceStopped);
}

TEST(ServiceStatus, TimeoutReadsAsNotInstalledAndDoesNotWait) {
  TTempDir Dir;
  // With exec the sleep replaces the shell; as a child of the shell it could outlive it and keep
  // the output open. The LoadState line comes out before the hang, so the test also shows that
  // partial output is not used.
  const std::string Hanging = FakeSystemctl(Dir, "echo LoadState=loaded\nexec sleep 20\n");
  const auto Start = std::chrono::steady_clock::now();
  const TServiceStatus Status = QueryServiceStatus("Sarvent", Hanging, std::chrono::milliseconds(300));
  // The fake hangs for 20 s: anything well below that shows the timeout worked.
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(15));
  EXPECT_FALSE(Status.Installed);
  EXPECT_EQ(Status.State, kServiceStopped);
}

// A usable name is lower-cased and gets ".service" unless it already ends so; a refused one gives
// an empty string. A leading hyphen would look like an option to systemctl.
TEST(ServiceStatus, NamesThatCannotBeUnitsAreNeverPassedOn) {
  EXPECT_EQ(ServiceUnitName("Sarvent"), "sarvent.service");
  EXPECT_EQ(ServiceUnitName("getty@tty1.service"), "getty@tty1.service");
  for (const char* Name : {"", "-H", "--host=x", "a b", "x;rm", "a/b", "$(id)"}) EXPECT_EQ(ServiceUnitName(Name), "") << Name;
  TTempDir Dir;
  // This fake would answer that the unit is installed, and its first command creates the args
  // file, so a missing file proves that the name was refused before any launch.
  const std::string Systemctl = FakeSystemctl(Dir, "echo LoadState=loaded\n");
  EXPECT_FALSE(QueryServiceStatus("--host=evil", Systemctl, std::chrono::milliseconds(2000)).Installed);
  EXPECT_FALSE(std::filesystem::exists(Dir.File("args")));  // not even started
}

// These calls take only a name and no systemctl path, so no fake is involved and the test relies
// on the host having no such service.
TEST(ServiceStatus, UnknownServiceIsStoppedAndNotInstalled) {
  EXPECT_EQ(ServiceGetStatus("VelmorNoSuchService"), kServiceStopped);
  EXPECT_FALSE(ServiceInstalled("VelmorNoSuchService"));
  EXPECT_FALSE(ServiceRunning("VelmorNoSuchService"));
}

}  // namespace
}  // namespace velmor
