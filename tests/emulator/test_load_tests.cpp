// What the load tests lean on: status queries that keep the state and the
// tape as they are, and a tape that rolls over instead of growing without end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "EmuFixture.h"

namespace emutest {
namespace {

// 16 MiB. The rows below are computed from it, so it has to equal the limit the emulator applies.
constexpr uint64_t kLimit = 16u << 20;

class LoadTests : public EmuTest {
 protected:
  fs::path Tape() const { return Dir() / "tape-com1.txt"; }
  fs::path Previous() const { return Dir() / "tape-com1.1.txt"; }
  void Fill(const fs::path& file, uint64_t size, char c) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << std::string(size, c);
  }
  // The size and the modification time in nanoseconds together reveal even a rewrite with the same
  // bytes. A missing file has a stamp too, so its creation would show as a change.
  std::string Stamp(const fs::path& file) const {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return "missing";
    return std::to_string(st.st_size) + "@" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
  }
};

TEST_F(LoadTests, TheTapeRollsOverAtItsLimitKeepingOnePreviousFile) {
  auto d = Com1();
  d->set_StringForPrinting(u"start");
  ASSERT_EQ(d->PrintString(), 0);

  struct Row {
    uint64_t before;
    bool rolls;
  };
  // "abc" CR LF is 5 bytes: a tape that reaches the limit exactly stays.
  const Row rows[] = {{kLimit - 5, false}, {kLimit - 4, true}, {kLimit - 1, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.before);
    std::error_code ec;
    // Clears what an earlier row left behind. The error code overload keeps an absent file from
    // throwing.
    fs::remove(Previous(), ec);
    Fill(Tape(), r.before, 'x');
    // Ten bytes of older content make it visible that a rollover replaces the previous file
    // instead of appending to it.
    if (r.rolls) Fill(Previous(), 10, 'p');
    d->set_StringForPrinting(u"abc");
    ASSERT_EQ(d->PrintString(), 0);
    // A tape of limit - 4 would reach limit + 1 with the new line, so it is moved away first and
    // the line goes whole into a new tape.
    if (r.rolls) {
      EXPECT_EQ(fs::file_size(Previous()), r.before) << "the full tape replaced the previous one";
      EXPECT_EQ(ReadFileBytes(Tape()), "abc\r\n");
    } else {
      EXPECT_FALSE(fs::exists(Previous()));
      EXPECT_EQ(fs::file_size(Tape()), kLimit);
    }
  }
}

TEST_F(LoadTests, StatusQueriesWriteNeitherTheStateNorTheTape) {
  auto d = Com1();
  d->set_StringForPrinting(u"start");
  ASSERT_EQ(d->PrintString(), 0);
  // SQLite may keep a write in the -wal file while the database file stays the same, so both are
  // watched.
  const std::string db = Stamp(Database()), wal = Stamp(Dir() / "state.db-wal"), tape = Stamp(Tape());
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(d->GetECRStatus(), 0);
    ASSERT_EQ(d->GetShortECRStatus(), 0);
    ASSERT_EQ(d->GetDeviceMetrics(), 0);
    ASSERT_EQ(d->FNGetStatus(), 0);
  }
  EXPECT_EQ(Stamp(Database()), db);
  EXPECT_EQ(Stamp(Dir() / "state.db-wal"), wal);
  EXPECT_EQ(Stamp(Tape()), tape);
}

TEST_F(LoadTests, AScriptedCodeCanLetCallsThroughFirst) {
  // The file lets two GetData calls pass and then gives code 5 once. The variable lets one
  // GetShortECRStatus pass and then gives code 7 twice. Over four rounds that makes 0, 0, 5, 0 and
  // 0, 7, 7, 0.
  std::ofstream(Dir() / "switches.json")
      << R"({"script": [{"operation": "GetData", "code": 5, "count": 1, "after": 2}]})";
  ::setenv("VELMOR_EMU_SCRIPT", "GetShortECRStatus=7x2@1", 1);
  ::setenv("VELMOR_EMU_DUMP_DELAY_MS", "0", 1);
  auto d = Com1();
  d->set_DeviceCode(7);
  ASSERT_EQ(d->DampRequest(), 0);
  std::vector<int> data, status;
  for (int i = 0; i < 4; ++i) {
    data.push_back(d->GetData());
    status.push_back(d->GetShortECRStatus());
  }
  ::unsetenv("VELMOR_EMU_SCRIPT");
  ::unsetenv("VELMOR_EMU_DUMP_DELAY_MS");
  EXPECT_EQ(data, (std::vector<int>{0, 0, 5, 0}));
  EXPECT_EQ(status, (std::vector<int>{0, 7, 7, 0}));
  EXPECT_EQ(ReadFileBytes(Dir() / "switches.json").find("GetData"), std::string::npos) << "used up";
}

}  // namespace
}  // namespace emutest
