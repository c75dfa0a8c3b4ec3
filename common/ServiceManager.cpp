/*
 * Finds out the state of a systemd unit by running systemctl and reading its output.
 * QueryServiceStatus turns the name into a unit, RunForOutput starts the program and collects its
 * text under a deadline, and ParseSystemctlShow maps the properties to a status. A failure at any
 * step ends in the default status, not installed and stopped, so callers cannot tell an error from
 * a missing service.
 */
#include "common/ServiceManager.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <optional>
#include <vector>

extern char** environ;

namespace velmor {

namespace {

constexpr std::chrono::milliseconds kSystemctlTimeout{2000};

// Returns a view into Output, which must outlive it. The first matching line wins; a missing key
// and an empty value both give an empty view.
std::string_view ValueOf(std::string_view Output, std::string_view Key) {
  while (!Output.empty()) {
    size_t End = Output.find('\n');
    std::string_view Line = Output.substr(0, End);
    if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
    // The '=' must follow the key directly, so a longer property name that merely starts with Key
    // does not match.
    if (Line.size() > Key.size() && Line.substr(0, Key.size()) == Key && Line[Key.size()] == '=')
      return Line.substr(Key.size() + 1);
    if (End == std::string_view::npos) break;
    Output.remove_prefix(End + 1);
  }
  return {};
}

// Closes the pipe ends and reaps the child in every case.
struct TChild {
  pid_t Pid = -1;
  int Out = -1;
  ~TChild() {
    if (Out >= 0) close(Out);
    // Needed because kill(-1, ...) would signal every process the caller may signal. The kill
    // comes before the wait so that a hung child cannot block it.
    if (Pid > 0) {
      kill(Pid, SIGKILL);
      while (waitpid(Pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }
};

// Standard output of the program, or nothing when it cannot be started,
// fails, or does not finish within Timeout.
std::optional<std::string> RunForOutput(const std::vector<std::string>& Args, std::chrono::milliseconds Timeout) {
  int Pipe[2];
  // Close-on-exec keeps the original pipe ends out of the child; the copy made by dup2 as its
  // standard output stays open.
  if (pipe2(Pipe, O_CLOEXEC) != 0) return std::nullopt;
  TChild Child;
  Child.Out = Pipe[0];

  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], 1);
  posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);

  std::vector<char*> Argv;
  for (const std::string& Arg : Args) Argv.push_back(const_cast<char*>(Arg.c_str()));
  Argv.push_back(nullptr);
  pid_t Pid = -1;
  int Spawned = posix_spawnp(&Pid, Argv[0], &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  // While this process held the write end, read would not report the end of the output.
  close(Pipe[1]);
  if (Spawned != 0) return std::nullopt;
  Child.Pid = Pid;

  // One deadline covers both reading and waiting for the exit, on a clock that changes to the
  // system time do not move.
  const auto Deadline = std::chrono::steady_clock::now() + Timeout;
  std::string Output;
  for (;;) {
    auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
    if (Left.count() <= 0) return std::nullopt;  // the child is killed on the way out
    pollfd Wait{Child.Out, POLLIN, 0};
    int Ready = poll(&Wait, 1, static_cast<int>(Left.count()));
    if (Ready < 0 && errno == EINTR) continue;
    if (Ready <= 0) return std::nullopt;
    char Buffer[4096];
    ssize_t Count = read(Child.Out, Buffer, sizeof Buffer);
    if (Count < 0 && errno == EINTR) continue;
    if (Count < 0) return std::nullopt;
    if (Count == 0) break;
    Output.append(Buffer, static_cast<size_t>(Count));
    // Stops a program that floods the pipe: more than 1 MiB counts as failure.
    if (Output.size() > (1u << 20)) return std::nullopt;
  }

  // Output ended: wait for the exit within what is left of the time.
  int Status = 0;
  for (;;) {
    // A child may close its output and keep running, so the exit is polled without blocking, about
    // every 2 ms, until the deadline.
    pid_t Done = waitpid(Child.Pid, &Status, WNOHANG);
    if (Done == Child.Pid) break;
    if (Done < 0 && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() >= Deadline) return std::nullopt;
    usleep(2000);
  }
  // The child is reaped and its number may be reused, so the destructor must not signal it.
  Child.Pid = -1;
  if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) return std::nullopt;
  return Output;
}

}  // namespace

TServiceStatus ParseSystemctlShow(std::string_view Output) {
  TServiceStatus Status;
  std::string_view Load = ValueOf(Output, "LoadState");
  if (Load.empty() || Load == "not-found") return Status;
  Status.Installed = true;

  std::string_view Active = ValueOf(Output, "ActiveState");
  std::string_view Freezer = ValueOf(Output, "FreezerState");
  if (Active == "active" || Active == "reloading" || Active == "refreshing") {
    Status.State = kServiceRunning;
    // The freezer state counts only for a unit in one of these active states; a stopped unit
    // reported as frozen stays stopped.
    if (Freezer == "frozen") Status.State = kServicePaused;
    else if (Freezer == "freezing") Status.State = kServicePausePending;
    else if (Freezer == "thawing") Status.State = kServiceContinuePending;
  } else if (Active == "activating") {
    Status.State = kServiceStartPending;
  } else if (Active == "deactivating") {
    Status.State = kServiceStopPending;
  }
  return Status;
}

std::string ServiceUnitName(std::string_view Name) {
  // A leading '-' could be read as an option. The empty string returned here makes
  // QueryServiceStatus give up before starting anything.
  if (Name.empty() || Name.front() == '-' || Name.size() > 200) return {};
  std::string Unit;
  for (char C : Name) {
    // isalnum and tolower are undefined for negative char values, hence the unsigned type.
    auto U = static_cast<unsigned char>(C);
    if (!(std::isalnum(U) || C == '-' || C == '_' || C == '.' || C == '@' || C == ':')) return {};
    Unit += static_cast<char>(std::tolower(U));
  }
  // A name with a dot anywhere is taken as complete: "Sarvent" gives "sarvent.service", but
  // "Foo.Socket" gives "foo.socket".
  if (Unit.find('.') == std::string::npos) Unit += ".service";
  return Unit;
}

TServiceStatus QueryServiceStatus(std::string_view Name, const std::string& Systemctl,
                                  std::chrono::milliseconds Timeout) {
  std::string Unit = ServiceUnitName(Name);
  if (Unit.empty()) return {};
  std::optional<std::string> Output =
      RunForOutput({Systemctl, "show", "--no-pager", "--property=LoadState,ActiveState,SubState,FreezerState", "--", Unit},
                   Timeout);
  if (!Output) return {};
  return ParseSystemctlShow(*Output);
}

// Each call runs systemctl anew and may block for the whole timeout, so two calls in a row can
// also see different states.
int32_t ServiceGetStatus(std::string_view Name) { return QueryServiceStatus(Name, "systemctl", kSystemctlTimeout).State; }

bool ServiceInstalled(std::string_view Name) { return QueryServiceStatus(Name, "systemctl", kSystemctlTimeout).Installed; }

bool ServiceRunning(std::string_view Name) { return ServiceGetStatus(Name) == kServiceRunning; }

}  // namespace velmor
