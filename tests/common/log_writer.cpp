// A process that writes numbered lines to a log, for the tests of a log shared
// by several processes.
//
//   log_writer FILE TAG LINES MAX_MIB MAX_COUNT [FILE_SIZE_LIMIT]
//
// It waits until its standard input ends (so several start together), then
// writes LINES lines "P<TAG> <n> xxx...". With FILE_SIZE_LIMIT the process may
// write no file beyond that many bytes for its first line (the write stops
// short, as on a full disk); the limit is lifted before the next lines.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "common/LogFile.h"

int main(int argc, char** argv) {
  if (argc < 6) return 2;
  const std::string File = argv[1];
  const std::u16string Tag(argv[2], argv[2] + std::char_traits<char>::length(argv[2]));
  const int Lines = std::atoi(argv[3]);
  char Byte;
  while (::read(0, &Byte, 1) > 0) {
  }
  velmor::TLogFile& Log = velmor::GlobalLogger();
  Log.SetFileName(File);
  Log.SetMaxFileSize(std::atoi(argv[4]));
  Log.SetMaxFileCount(std::atoi(argv[5]));
  Log.SetEnabled(true);
  rlimit Old{};
  const bool Limited = argc > 6;
  if (Limited) {
    ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &Old);
    rlimit Small = Old;
    Small.rlim_cur = static_cast<rlim_t>(std::atoll(argv[6]));
    ::setrlimit(RLIMIT_FSIZE, &Small);
  }
  const std::u16string Padding(60, u'x');
  for (int I = 0; I < Lines; ++I) {
    std::string Number = std::to_string(I);
    Log.Info(u"P" + Tag + u" " + std::u16string(Number.begin(), Number.end()) + u" " + Padding);
    if (Limited && I == 0) ::setrlimit(RLIMIT_FSIZE, &Old);
  }
  velmor::FreeLogFile();
  return 0;
}
