/*
 * Checks the log from the text of one value up to many threads writing while the file rolls over.
 * The log is one global object, so the LogTest fixture drops it before and after each test and
 * replaces clock and thread number with fixed ones; whole lines can then be compared with kHeader
 * plus text. Log() points the global object at a file in the test's folder and switches it on.
 * TLogger puts its name before each text and writes through the same global object. The LogText
 * tests call the static formatting functions and need no file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/LogFile.h"
#include "common/Utf.h"
#include "common/untLogger.h"

using namespace velmor;
namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

std::vector<std::string> ReadLines(const std::string& FileName) {
  const std::string All = ReadBytes(FileName);
  std::vector<std::string> Lines;
  std::size_t Start = 0;
  // Only a CR LF pair ends a line. Start always stands just after the last pair found, so at the
  // end it equals the size unless a partial line remains.
  for (std::size_t Pos; (Pos = All.find("\r\n", Start)) != std::string::npos; Start = Pos + 2)
    Lines.push_back(All.substr(Start, Pos - Start));
  EXPECT_EQ(Start, All.size()) << "the file ends inside a line";
  return Lines;
}

bool Exists(const std::string& Name) { return ::access(Name.c_str(), F_OK) == 0; }

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char Pattern[] = "/tmp/velmor-log-XXXXXX";
    Dir = ::mkdtemp(Pattern);
    // Drops whatever instance an earlier test in this process has left, with its name, limits and
    // open file.
    FreeLogFile();
    TLogFile::SetClock([] { return TLogTime{2024, 3, 5, 9, 7, 2, 45}; });
    TLogFile::SetThreadIdSource([] { return 1234u; });
  }
  void TearDown() override {
    // Comes before remove_all so that the log no longer has a file open in the folder being
    // removed.
    FreeLogFile();
    // A null source brings back the system's clock, and the next line does the same for the thread
    // number.
    TLogFile::SetClock(nullptr);
    TLogFile::SetThreadIdSource(nullptr);
    fs::remove_all(Dir);
  }
  // The global log, switched on, writing to Name in the test folder.
  TLogFile& Log(const std::string& Name = "test.log") {
    TLogFile& L = GlobalLogger();
    L.SetFileName(Dir + "/" + Name);
    L.SetEnabled(true);
    return L;
  }
  std::string Dir;
};

// What the fixture's clock and thread number give: day and month padded to two digits,
// milliseconds to three, the thread number to eight.
const std::string kHeader = "[05.03.2024 09:07:02.045] [00001234] ";

}  // namespace

TEST_F(LogTest, LinesAreWrittenByteForByteInUtf8) {
  TLogFile& L = Log();
  L.Info(u"Касса");
  L.Trace(u"t");
  L.Error(u"e");
  L.Debug(u"d");
  // The exception's text follows the message after one space. TLogger, tested further down, puts
  // it in parentheses instead.
  L.Error(u"Сбой", std::runtime_error("нет связи"));
  L.Debug(u"Open", {1, u"ab\r\nc", true}, TLogVariant{int64_t{0}});
  // An empty parameter list still writes its parentheses, whereas the next call passes only a
  // result and gets none.
  L.Info(u"P", {});
  L.Debug(u"R", TLogVariant{std::u16string(u"x")});
  // Write adds neither header nor line end, so the expected text stops right after the last
  // character.
  L.Write(u"raw \u00E9\u20AC\u6F22\U0001F600");  // none of them lost
  EXPECT_EQ(ReadBytes(L.FileName()), kHeader + "[ INFO] Касса\r\n" +  //
                                         kHeader + "[TRACE] t\r\n" +                     //
                                         kHeader + "[ERROR] e\r\n" +                     //
                                         kHeader + "[DEBUG] d\r\n" +                     //
                                         kHeader + "[ERROR] Сбой нет связи\r\n" +
                                         kHeader + "[DEBUG] Open(1, 'ab'#$0D#$0A'c', True)=0\r\n" +  //
                                         kHeader + "[ INFO] P()\r\n" +                               //
                                         kHeader + "[DEBUG] R='x'\r\n" +                             //
                                         "raw \xC3\xA9\xE2\x82\xAC\xE6\xBC\xA2\xF0\x9F\x98\x80");
}

TEST_F(LogTest, HeaderPadsEveryFieldAndReadsTheClockOncePerLine) {
  std::atomic<int> Reads{0};
  TLogFile::SetClock([&] {
    ++Reads;
    // A year of three digits is padded to four. The thread number below has nine digits and is
    // kept whole: eight is a minimum width, not a limit.
    return TLogTime{987, 12, 31, 23, 59, 59, 999};
  });
  TLogFile::SetThreadIdSource([] { return 123456789u; });
  EXPECT_EQ(TLogFile::GetLineHeader(), u"[31.12.0987 23:59:59.999] [123456789] ");
  // Two reads for one line could fall on both sides of midnight and join the old date to the new
  // time.
  EXPECT_EQ(Reads, 1);
  Log().Info(u"a");
  EXPECT_EQ(Reads, 2);
}

TEST_F(LogTest, SystemClockAndThreadIdHaveTheLineShape) {
  TLogFile::SetClock(nullptr);
  TLogFile::SetThreadIdSource(nullptr);
  const std::u16string H = TLogFile::GetLineHeader();
  const std::string Narrow(H.begin(), H.end());
  EXPECT_TRUE(std::regex_match(Narrow, std::regex(R"(\[\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\.\d{3}\] \[\d{8,}\] )")))
      << Narrow;
  // The date and time take 25 characters, then come a space and a bracket, so the number starts at
  // index 27. stol skips the padding zeros as decimal and stops at the closing bracket.
  EXPECT_EQ(std::stol(Narrow.substr(27)), static_cast<long>(::gettid())) << Narrow;
}

TEST_F(LogTest, NothingIsCreatedWhileDisabled) {
  TLogFile& L = GlobalLogger();
  L.SetFileName(Dir + "/sub/test.log");
  L.Info(u"a");
  L.Debug(u"b", {1});
  L.Write(u"c");
  EXPECT_FALSE(L.Opened());
  EXPECT_FALSE(Exists(Dir + "/sub"));
  L.SetEnabled(true);
  L.Info(u"now");
  EXPECT_TRUE(L.Opened());
  // Lines logged while the log was off are dropped, not kept for later.
  EXPECT_EQ(ReadLines(Dir + "/sub/test.log"), std::vector<std::string>{kHeader + "[ INFO] now"});
}

TEST_F(LogTest, OnlyAChangedSettingClosesTheFile) {
  TLogFile& L = Log("a.log");
  L.Info(u"1");
  ASSERT_TRUE(L.Opened());
  // Setting the values already in force must not close the file, so settings can be applied again
  // without harm.
  L.SetEnabled(true);
  L.SetFileName(Dir + "/a.log");
  EXPECT_TRUE(L.Opened());
  {
    std::ofstream(Dir + "/b.log", std::ios::binary) << "old\r\n";
  }
  L.SetFileName(Dir + "/b.log");
  // A new name closes the old file at once, but the new one is opened only when the next line is
  // written.
  EXPECT_FALSE(L.Opened());
  L.Info(u"2");
  // An existing file is added to, not emptied.
  EXPECT_EQ(ReadLines(Dir + "/b.log"), (std::vector<std::string>{"old", kHeader + "[ INFO] 2"}));
  L.SetEnabled(false);
  EXPECT_FALSE(L.Opened());
  L.Info(u"3");
  L.SetEnabled(true);
  L.SetFileName(Dir + "/a.log");
  L.Info(u"4");
  EXPECT_EQ(ReadLines(Dir + "/a.log"), (std::vector<std::string>{kHeader + "[ INFO] 1", kHeader + "[ INFO] 4"}));
}

TEST_F(LogTest, CreatesOneMissingFolderLevelAndRetriesLater) {
  TLogFile& L = Log("x/y/test.log");
  // Both x and y are missing and only one level would be created, so this line is lost without an
  // exception.
  L.Info(u"lost");
  EXPECT_FALSE(L.Opened());
  EXPECT_FALSE(Exists(Dir + "/x"));
  ASSERT_EQ(::mkdir((Dir + "/x").c_str(), 0755), 0);
  // The failed attempt is not remembered: each line tries to open the file again, and now only y
  // has to be created.
  L.Info(u"kept");
  EXPECT_EQ(ReadLines(Dir + "/x/y/test.log"), std::vector<std::string>{kHeader + "[ INFO] kept"});
  struct stat St {};
  ASSERT_EQ(::stat((Dir + "/x/y").c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0700u);  // a created folder is the user's alone
  L.SetFileName("");
  L.Info(u"nowhere");  // no name: nothing opens, nothing fails
  EXPECT_FALSE(L.Opened());
}

TEST_F(LogTest, RollsOverIntoNumberedCopies) {
  TLogFile& L = Log("L");
  const std::string F = Dir + "/L";
  // Each file holds its own name, which shows later where its content went.
  for (const char* Old : {"/L.2", "/L.2.log", "/L.1.log"}) std::ofstream(Dir + Old) << Old;
  // The unit is MiB, so the limit is 1048576 bytes.
  L.SetMaxFileSize(1);
  L.SetMaxFileCount(2);
  const std::u16string Text(1000, u'x');
  int Lines = 0;
  do {  // until the roll-over leaves a new, empty file
    // A line takes 1047 bytes: 37 for the header, 8 for the level, 1000 for the text and 2 for the
    // line end. 1001 lines make 1048047 bytes, so the 1002nd crosses the limit.
    L.Info(Text);
    ++Lines;
    // Ends the test if no roll-over happens, since the loop would otherwise never stop.
    ASSERT_LT(Lines, 2000);
  } while (fs::file_size(F) != 0);
  // The line that crossed the limit stays in the old file, now L.1.log; a new
  // empty L is open; L.1.log became L.2.log; L.2 is gone.
  EXPECT_GT(fs::file_size(Dir + "/L.1.log"), 1048576u);
  EXPECT_EQ(ReadLines(Dir + "/L.1.log").size(), static_cast<std::size_t>(Lines));
  EXPECT_TRUE(L.Opened());
  EXPECT_EQ(fs::file_size(F), 0u);
  // The content shows that this is the former L.1.log, moved on by one, and that the former
  // L.2.log was overwritten or removed.
  EXPECT_EQ(ReadBytes(Dir + "/L.2.log"), "/L.1.log");
  EXPECT_FALSE(Exists(Dir + "/L.2"));
  L.Info(u"next");
  EXPECT_EQ(ReadLines(F), std::vector<std::string>{kHeader + "[ INFO] next"});
  // A second roll-over pushes the copies on and drops the oldest.
  do L.Info(Text);
  while (fs::file_size(F) != 0);
  EXPECT_EQ(ReadLines(Dir + "/L.1.log").front(), kHeader + "[ INFO] next");
  // What was L.1.log after the first roll-over has moved on whole, with the same number of lines.
  EXPECT_EQ(ReadLines(Dir + "/L.2.log").size(), static_cast<std::size_t>(Lines));
  EXPECT_EQ(fs::file_size(F), 0u);
  EXPECT_FALSE(Exists(Dir + "/L.3.log"));
  // The fresh file after a roll-over is the user's alone, like the first one.
  struct stat St {};
  ASSERT_EQ(::stat(F.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0600u);
}

TEST_F(LogTest, NoRollOverWithoutBothLimits) {
  struct Case {
    int32_t MaxSize, MaxCount;
  };
  // 2048 and 4096 MiB overflow a 32-bit byte count (to a negative value and
  // to 0): the threshold must still be far above a 1 MiB file.
  const Case Cases[] = {{1, 0}, {0, 2}, {-1, 2}, {1, -1}, {2048, 2}, {4096, 2}};
  for (const Case& C : Cases) {
    const std::string Name = "g" + std::to_string(C.MaxSize) + "_" + std::to_string(C.MaxCount);
    TLogFile& L = Log(Name);
    L.SetMaxFileSize(C.MaxSize);
    L.SetMaxFileCount(C.MaxCount);
    // One byte more than 1 MiB, so a limit of 1 would be crossed here if the count did not forbid
    // a roll-over.
    L.Write(std::u16string(1048577, u'x'));
    // A second write, in case the size is looked at before a line is written and not after it.
    L.Info(u"end");
    EXPECT_GT(fs::file_size(Dir + "/" + Name), 1048576u) << Name;
    EXPECT_GT(L.GetFileSize(), 1048576) << Name;
    EXPECT_FALSE(Exists(Dir + "/" + Name + ".1.log")) << Name;
  }
}

TEST_F(LogTest, LinesOfManyThreadsStayWhole) {
  // Long lines and a small roll-over size, so the threads also meet while
  // the file is renamed and reopened under the lock.
  TLogFile& L = Log("mt.log");
  // The real thread numbers again, since the fixture's source would give the same one to each
  // thread.
  TLogFile::SetThreadIdSource(nullptr);
  L.SetMaxFileSize(1);
  // The long lines come to about 9.8 MB, or some nine roll-overs. With 50 copies allowed none is
  // dropped, and the count of lines at the end can be exact.
  L.SetMaxFileCount(50);
  const int Threads = 8, PerThread = 400;
  // Each thread has its own length and its own letter, so a line mixed from two threads or cut
  // short matches neither.
  auto Length = [](int T) { return static_cast<std::size_t>(3000 + T * 10); };
  std::vector<std::thread> Pool;
  for (int T = 0; T < Threads; ++T)
    Pool.emplace_back([T, &L, &Length] {
      TLogger Named(u"T" + std::u16string(1, static_cast<char16_t>(u'A' + T)));
      for (int i = 0; i < PerThread; ++i) {
        if (i % 2)
          Named.Debug(u"Строка " + std::u16string(Length(T), static_cast<char16_t>(u'а' + T)));
        else
          L.Info(u"n", {T, i});
      }
    });
  for (std::thread& Th : Pool) Th.join();
  // Closes the log before its files are read.
  FreeLogFile();
  EXPECT_TRUE(Exists(Dir + "/mt.log.2.log"));
  const std::regex Header(R"(\[05\.03\.2024 09:07:02\.045\] \[\d{8,}\] )");
  const std::regex Info(R"(\[ INFO\] n\((\d), (\d+)\))");
  const std::string DebugHead = "[DEBUG] T";
  const std::string Word = " Строка ";
  std::vector<std::vector<int>> Seen(Threads);
  std::size_t Total = 0;
  // The copies are read in whatever order the folder lists them, so no order of lines is checked,
  // only that each is whole and counted once.
  for (const auto& Entry : fs::directory_iterator(Dir)) {
    for (const std::string& Line : ReadLines(Entry.path().string())) {
      std::smatch M;
      // match_continuous ties the match to the start of the line but lets text follow, and that
      // rest is taken as the suffix.
      ASSERT_TRUE(std::regex_search(Line, M, Header, std::regex_constants::match_continuous)) << Line.substr(0, 80);
      // A copy, because M is filled again below for the lines with numbers.
      const std::string Rest = M.suffix();
      ++Total;
      if (Rest.compare(0, DebugHead.size(), DebugHead) == 0) {
        const int T = Rest[DebugHead.size()] - 'A';
        ASSERT_TRUE(T >= 0 && T < Threads) << Rest.substr(0, 40);
        ASSERT_EQ(Rest.compare(DebugHead.size() + 1, Word.size(), Word), 0) << Rest.substr(0, 40);
        const std::string Letters = Rest.substr(DebugHead.size() + 1 + Word.size());
        EXPECT_EQ(Letters, ToUtf8(std::u16string(Length(T), static_cast<char16_t>(u'а' + T))));
        // The long lines carry no number, so a -1 stands for each; only the count is used in the
        // end.
        Seen[T].push_back(-1);
      } else {
        ASSERT_TRUE(std::regex_match(Rest, M, Info)) << Rest.substr(0, 80);
        Seen[std::stoi(M[1].str())].push_back(std::stoi(M[2].str()));
      }
    }
  }
  EXPECT_EQ(Total, static_cast<std::size_t>(Threads * PerThread));
  // The total could still be right if one thread's line were lost and another's written twice, so
  // each thread is counted by itself.
  for (int T = 0; T < Threads; ++T) EXPECT_EQ(Seen[T].size(), static_cast<std::size_t>(PerThread)) << T;
}

TEST_F(LogTest, FreeLogFileStartsAFreshDisabledInstance) {
  TLogFile& L = Log();
  L.Info(u"a");
  FreeLogFile();
  TLogFile& Fresh = GlobalLogger();
  EXPECT_FALSE(Fresh.Enabled());
  EXPECT_EQ(Fresh.FileName(), "");
  EXPECT_EQ(Fresh.MaxFileSize(), 0);
  EXPECT_EQ(Fresh.MaxFileCount(), 0);
  // The fresh object then stays the global one: asking again does not make another.
  EXPECT_EQ(&GlobalLogger(), &Fresh);
}

TEST(LogText, StrToTextQuotesRunsAndEscapesControls) {
  struct Case {
    std::u16string In;
    std::u16string Out;
  };
  const Case Cases[] = {
      {u"", u"''"},
      {u"ab\r\nc", u"'ab'#$0D#$0A'c'"},
      {u"\tx", u"#$09'x'"},
      {u"x\x1F", u"'x'#$1F"},
      {u"it's", u"'it's'"},  // nothing is doubled
      {std::u16string(1, u'\0'), u"#$00"},
      {u"Чек №1", u"'Чек №1'"},
  };
  // Printable characters are gathered into one quoted run and each control character is written as
  // # and two hex digits between the runs. "ab", CR, LF, "c" gives 'ab'#$0D#$0A'c'. No empty
  // quotes appear beside a control character at either end; only an empty text is a pair of
  // quotes.
  for (const Case& C : Cases) EXPECT_EQ(TLogFile::StrToText(C.In), C.Out);
}

TEST(LogText, ParameterListsAndValues) {
  int Local = 0;
  // A pointer is logged as the decimal value of its low 32 bits, so the upper half of a 64-bit
  // address is left out here too.
  const auto Address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&Local));
  struct Case {
    std::u16string Got, Expected;
  };
  // Numbers with a fraction are cut to 15 significant digits, so 1.0 / 3 ends after fifteen
  // threes, and 1E15 is where the exponent form begins. A currency value counts ten-thousandths:
  // 12345 is 1.2345. A single char16_t is written as NULL, unlike a char. VarToStr gives the bare
  // text, without quotes or escapes, and nothing for a null.
  const Case Cases[] = {
      {TLogFile::ParamsToStr({}), u"()"},
      {TLogFile::ParamsToStr({1, -2, int64_t{-9000000000}, uint64_t{18446744073709551615u}}),
       u"(1, -2, -9000000000, 18446744073709551615)"},
      {TLogFile::ParamsToStr({true, false}), u"(True, False)"},
      {TLogFile::ParamsToStr({0.1, 2.5, 100.0, -1e20, 1e15, 999999999999999.0, 0.00001, 1.5e-6, 1.0 / 3}),
       u"(0.1, 2.5, 100, -1E20, 1E15, 999999999999999, 0.00001, 1.5E-6, 0.333333333333333)"},
      {TLogFile::ParamsToStr({TLogCurrency{12345}, TLogCurrency{-10000}, TLogCurrency{15000}, TLogCurrency{1}}),
       u"(1.2345, -1, 1.5, 0.0001)"},
      {TLogFile::ParamsToStr({"ansi \xC0", std::string("s"), 'c', u"wide", std::u16string(u"w")}),
       u"('ansi А', 's', 'c', 'wide', 'w')"},
      {TLogFile::ParamsToStr({u'w', TLogNull{}}), u"(NULL, NULL)"},
      {TLogFile::ParamsToStr({&Local, nullptr}), u"(" + std::u16string(u"") +
                                                      [&] {
                                                        const std::string S = std::to_string(Address);
                                                        return std::u16string(S.begin(), S.end());
                                                      }() +
                                                      u", 0)"},
      // An unassigned value writes nothing, and no separator follows an
      // empty start.
      {TLogFile::ParamsToStr({TLogVariant{}, 5, TLogVariant{}, 6}), u"(5, , 6)"},
      {TLogFile::VariantToStr(TLogNull{}), u"NULL"},
      {TLogFile::VariantToStr(std::u16string(u"")), u"''"},
      {VarToStr(std::u16string(u"a\rb")), u"a\rb"},
      {VarToStr(TLogNull{}), u""},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.Got, C.Expected);
}

TEST_F(LogTest, NamedLoggerLines) {
  TLogFile& L = Log("named.log");
  // Has no file of its own: its lines go to the global log that was set up just above.
  TLogger Client(u"Client");
  Client.Debug(u"start");
  Client.Info(u"i");
  Client.Error(u"failed");
  Client.Error(u"failed", std::runtime_error("timeout"));
  Client.WriteMethodName(u"Connect");
  Client.WriteMethodValue(u"Port", TLogVariant{int64_t{4000}});
  // The value is written without quotes, unlike the parameters in a call's list.
  Client.WriteMethodValue(u"Name", TLogVariant{std::u16string(u"a b")});
  Client.WriteSeparator();
  Client.WriteTxData(std::string("\x01\xAB\xFF", 3));
  // Empty data still writes a line, with the arrow alone.
  Client.WriteRxData("");
  std::string Data45;
  // A line holds 20 bytes, so 45 are split into 20, 20 and 5, each line with its own header and
  // prefix.
  for (int i = 0; i < 45; ++i) Data45.push_back(static_cast<char>(i));
  Client.WriteData("<- ", Data45);
  // The log is still open here, so each line must have reached the file by the time its call
  // returned.
  const std::vector<std::string> Lines = ReadLines(L.FileName());
  const std::vector<std::string> Expected = {
      kHeader + "[DEBUG] Client start",
      kHeader + "[ INFO] Client i",
      kHeader + "[ERROR] Client failed",
      kHeader + "[ERROR] Client failed (timeout)",
      kHeader + "[DEBUG] Client Connect",
      kHeader + "[DEBUG] Client Port: 4000",
      kHeader + "[DEBUG] Client Name: a b",
      kHeader + "[ INFO] Client " + std::string(60, '-'),
      kHeader + "[DEBUG] Client -> 01 AB FF",
      kHeader + "[DEBUG] Client <- ",
      kHeader + "[DEBUG] Client <- 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13",
      kHeader + "[DEBUG] Client <- 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 20 21 22 23 24 25 26 27",
      kHeader + "[DEBUG] Client <- 28 29 2A 2B 2C",
  };
  EXPECT_EQ(Lines, Expected);
  EXPECT_EQ(untLogger::StrToHex(""), "");
  EXPECT_EQ(untLogger::StrToHex(std::string("\x01\xAB\xFF", 3)), "01 AB FF");
}
