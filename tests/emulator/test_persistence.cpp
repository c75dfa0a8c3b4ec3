#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>

#include "EmuFixture.h"

namespace emutest {
namespace {

TEST_F(EmuTest, FirstUseCreatesTheDefaultWorld) {
  { auto d = NewDriver(); }
  ASSERT_TRUE(fs::exists(StateFile()));
  const auto state = ReadState();
  ASSERT_EQ(state["devices"].size(), 3u);
  auto s = state;
  const auto& com1 = Device(s, "com1");
  const auto& com3 = Device(s, "com3");
  const auto& net1 = Device(s, "net1");
  EXPECT_EQ(com1["comNumber"], 1);
  EXPECT_EQ(com3["comNumber"], 3);
  EXPECT_NE(com1["baudRate"], com3["baudRate"]);
  EXPECT_EQ(com3["serialNumber"], "0000000000000000");
  EXPECT_EQ(net1["host"], "127.0.0.1");
  EXPECT_EQ(net1["tcpPort"], 7778);
  for (const auto* dev : {&com1, &com3, &net1}) {
    EXPECT_EQ((*dev)["fnLifeState"], 1) << "ready for fiscalization";
    EXPECT_EQ((*dev)["sessionOpen"], false);
  }
  // No temporary files are left behind.
  for (const auto& e : fs::directory_iterator(Dir()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(EmuTest, StateSurvivesIntoTheNextWorld) {
  double shiftedDate = 0;
  {
    auto d = Com1();
    d->set_TableNumber(18);
    d->set_RowNumber(1);
    d->set_FieldNumber(9);
    d->set_ValueOfFieldString(u"г. Тверь, ул. Советская, 1");
    ASSERT_EQ(d->WriteTable(), 0);
    ASSERT_EQ(d->GetECRStatus(), 0);
    shiftedDate = d->Date() + 3;
    d->set_Date(shiftedDate);
    ASSERT_EQ(d->SetDate(), 0);
    ASSERT_EQ(d->ConfirmDate(), 0);
  }
  auto d = Com1();
  d->set_TableNumber(18);
  d->set_RowNumber(1);
  d->set_FieldNumber(9);
  ASSERT_EQ(d->ReadTable(), 0);
  EXPECT_EQ(d->ValueOfFieldString(), u"г. Тверь, ул. Советская, 1");
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_NEAR(d->Date(), shiftedDate, 1.0);
}

TEST_F(EmuTest, AnotherProcessesChangesAreSeen) {
  auto d = Com1();
  ASSERT_EQ(d->GetECRStatus(), 0);
  ASSERT_EQ(d->SessionNumber(), 0);
  // What a second program writes while this one runs.
  auto state = ReadState();
  Device(state, "com1")["sessionNumber"] = 17;
  WriteState(state);
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(d->SessionNumber(), 17);
}

TEST_F(EmuTest, UnreadableStateIsKeptAsideAndReplaced) {
  for (const char* content : {"{ this is not json", "{\"version\": 1, \"devices\": []}",
                              "{\"version\": 1, \"devices\": [{\"name\": \"x\", \"profile\": \"none\"}]}"}) {
    for (const auto& e : fs::directory_iterator(Dir())) fs::remove_all(e.path());
    {
      std::ofstream out(StateFile());
      out << content;
    }
    auto d = Com1();
    ASSERT_EQ(d->GetShortECRStatus(), 0) << content;
    const std::string text = Narrow(d->ResultCodeDescription());
    EXPECT_NE(text.find("state.corrupt-"), std::string::npos) << text;
    ASSERT_EQ(d->GetShortECRStatus(), 0);
    EXPECT_EQ(Narrow(d->ResultCodeDescription()), "Ошибок нет") << "reported once";
    int aside = 0;
    for (const auto& e : fs::directory_iterator(Dir())) {
      if (e.path().filename().string().rfind("state.corrupt-", 0) != 0) continue;
      ++aside;
      EXPECT_EQ(ReadFileBytes(e.path()), content);
    }
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(ReadState()["devices"].size(), 3u) << "the default world took its place";
  }
}

}  // namespace
}  // namespace emutest

namespace emutest {
namespace {

TEST_F(EmuTest, AStateFolderThatCannotBeWrittenIsReportedOnceAndWorkGoesOn) {
  const fs::path blocker = Dir() / "file";
  { std::ofstream(blocker) << "x"; }
  ::setenv("VELMOR_STATE_DIR", (blocker / "sub").c_str(), 1);  // a folder below a file
  auto d = Com1();
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_NE(Narrow(d->ResultCodeDescription()).find("не записан"), std::string::npos)
      << Narrow(d->ResultCodeDescription());
  d->set_TableNumber(4);
  d->set_RowNumber(1);
  d->set_FieldNumber(1);
  d->set_ValueOfFieldString(u"в памяти");
  ASSERT_EQ(d->WriteTable(), 0);
  EXPECT_EQ(Narrow(d->ResultCodeDescription()), "Ошибок нет");
  d->set_ValueOfFieldString(u"");
  ASSERT_EQ(d->ReadTable(), 0);
  EXPECT_EQ(d->ValueOfFieldString(), u"в памяти");
}

}  // namespace
}  // namespace emutest

namespace emutest {
namespace {

// Runs the body in a child process; its exit code is the body's result.
int InChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int rc = 1;
    try {
      rc = body();
    } catch (...) {
    }
    ::_exit(rc);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST_F(EmuTest, TwoProcessesShareTheRegister) {
  auto d = Com1();
  d->set_TableNumber(4);
  d->set_RowNumber(2);
  d->set_FieldNumber(1);
  ASSERT_EQ(d->ReadTable(), 0);
  const int written = InChild([] {
    auto c = Com1();
    c->set_TableNumber(4);
    c->set_RowNumber(2);
    c->set_FieldNumber(1);
    c->set_ValueOfFieldString(u"из другой программы");
    return c->WriteTable();
  });
  ASSERT_EQ(written, 0);
  ASSERT_EQ(d->ReadTable(), 0);
  EXPECT_EQ(d->ValueOfFieldString(), u"из другой программы");

  d->set_ValueOfFieldString(u"ответ");
  ASSERT_EQ(d->WriteTable(), 0);
  const int seen = InChild([] {
    auto c = Com1();
    c->set_TableNumber(4);
    c->set_RowNumber(2);
    c->set_FieldNumber(1);
    return c->ReadTable() == 0 && c->ValueOfFieldString() == u"ответ" ? 0 : 1;
  });
  EXPECT_EQ(seen, 0);
}

}  // namespace
}  // namespace emutest
