#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using velmor::testing::TTempDir;

std::string ReadBytes(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// Starts the writers with one pipe as their standard input and closes it
// once all run, so they write at the same time; waits for all of them.
void RunWriters(const std::vector<std::vector<std::string>>& Arguments) {
  int Gate[2];
  ASSERT_EQ(::pipe(Gate), 0);
  std::vector<pid_t> Children;
  for (const std::vector<std::string>& Args : Arguments) {
    std::vector<char*> Argv;
    std::string Program = VELMOR_LOG_WRITER;
    Argv.push_back(Program.data());
    std::vector<std::string> Copy = Args;
    for (std::string& A : Copy) Argv.push_back(A.data());
    Argv.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Gate[0], 0);
    posix_spawn_file_actions_addclose(&Actions, Gate[1]);
    pid_t Pid = 0;
    const int Error = posix_spawn(&Pid, Program.c_str(), &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    ASSERT_EQ(Error, 0) << Program;
    Children.push_back(Pid);
  }
  ::close(Gate[0]);
  ::close(Gate[1]);
  for (pid_t Pid : Children) {
    int Status = 0;
    ASSERT_EQ(::waitpid(Pid, &Status, 0), Pid);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
  }
}

// The log and its copies.
std::vector<std::string> LogFiles(const std::string& Log) {
  return {Log, Log + ".1.log", Log + ".2.log", Log + ".3.log"};
}

const std::regex kLine(R"(\[\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\.\d{3}\] \[\d{8,}\] \[ INFO\] P(\d) (\d+) x{60})");

// Every line of the files, checked whole: (writer, number) pairs, each once.
std::set<std::pair<int, int>> KeptLines(const std::string& Log) {
  std::set<std::pair<int, int>> Kept;
  for (const std::string& File : LogFiles(Log)) {
    const std::string All = ReadBytes(File);
    std::size_t Start = 0;
    for (std::size_t End; (End = All.find("\r\n", Start)) != std::string::npos; Start = End + 2) {
      const std::string Line = All.substr(Start, End - Start);
      std::smatch M;
      if (!std::regex_match(Line, M, kLine)) {
        ADD_FAILURE() << File << ": glued or cut line: " << Line.substr(0, 120);
        continue;
      }
      EXPECT_TRUE(Kept.emplace(std::stoi(M[1]), std::stoi(M[2])).second) << "twice: " << Line;
    }
    EXPECT_EQ(Start, All.size()) << File << " ends inside a line";
  }
  return Kept;
}

TEST(SharedLog, FourProcessesKeepTheNumberingSizesAndWholeLines) {
  const int Processes = 4, PerProcess = 20000;
  TTempDir Single, Shared;
  // What one process keeps of the same lines.
  RunWriters({{Single.File("L"), "9", std::to_string(Processes * PerProcess), "1", "3"}});
  const std::size_t SingleKept = KeptLines(Single.File("L")).size();

  std::vector<std::vector<std::string>> Writers;
  for (int P = 0; P < Processes; ++P) Writers.push_back({Shared.File("L"), std::to_string(P), std::to_string(PerProcess), "1", "3"});
  RunWriters(Writers);
  const std::set<std::pair<int, int>> Kept = KeptLines(Shared.File("L"));
  EXPECT_GE(Kept.size() * 10, SingleKept * 9) << Kept.size() << " of " << SingleKept;
  // Every process's lines are among them, the last ones of each kept.
  for (int P = 0; P < Processes; ++P) EXPECT_TRUE(Kept.count({P, PerProcess - 1})) << P;

  // Each copy crossed 1 MiB by its last line only: more than 1 MiB, less
  // than 1 MiB and one line.
  const std::size_t Limit = 1 << 20, LongestLine = 150;
  for (const TTempDir* Dir : {&Single, &Shared}) {
    for (const char* Copy : {"/L.1.log", "/L.2.log", "/L.3.log"}) {
      const std::string File = Dir->Path() + Copy;
      ASSERT_TRUE(fs::exists(File)) << File;
      EXPECT_GT(fs::file_size(File), Limit) << File;
      EXPECT_LE(fs::file_size(File), Limit + LongestLine) << File;
    }
    EXPECT_LE(fs::file_size(Dir->File("L")), Limit + LongestLine);
    EXPECT_FALSE(fs::exists(Dir->File("L.4.log")));
    EXPECT_FALSE(fs::exists(Dir->File("L.3")));
  }
}

TEST(SharedLog, LineAfterAShortWriteStartsOnANewLine) {
  TTempDir Dir;
  const std::string Log = Dir.Write("L", "");
  // The first line may grow the file to 20 bytes only, as on a full disk.
  RunWriters({{Log, "1", "3", "0", "0", "20"}});
  const std::string All = ReadBytes(Log);
  ASSERT_GT(All.size(), 22u);
  EXPECT_EQ(All.substr(20, 2), "\r\n") << All;
  std::size_t Start = 22, Lines = 0;
  for (std::size_t End; (End = All.find("\r\n", Start)) != std::string::npos; Start = End + 2, ++Lines)
    EXPECT_TRUE(std::regex_match(All.substr(Start, End - Start), kLine)) << All.substr(Start, End - Start);
  EXPECT_EQ(Start, All.size());
  EXPECT_EQ(Lines, 2u);
}

}  // namespace
