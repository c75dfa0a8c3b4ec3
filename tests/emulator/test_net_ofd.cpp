/*
 * Exercises the queue of fiscal documents that an emulated register sends to the OFD, and the
 * switches behind the OSU support answer. The queue is seeded in the state file before a control
 * connects. The tests then set the server and port in table 19, and each status request fills the
 * message count, document number and date that are read next. Reading the state file back shows
 * which documents got their ticket. The send interval comes from an environment variable, set here
 * before the control is created.
 */
#include <gtest/gtest.h>

#include "NetFixture.h"

namespace emutest {
namespace {

class OfdTest : public NetTest {
 protected:
  // com1 with four documents in its archive, the first acknowledged by the
  // OFD, the other three waiting.
  void QueueDocuments() {
    EditState([](nlohmann::json& j) {
      auto& docs = Device(j, "com1")["fiscal"]["docs"];
      docs = nlohmann::json::array();
      // Dates are 46000.25 + n, so document 2 carries 46002.25, the sum of date and time the first
      // test expects.
      for (int n = 1; n <= 4; ++n)
        docs.push_back({{"number", n}, {"type", n == 1 ? 1 : 2}, {"dateTime", 46000.25 + n}, {"ofdTicket", n == 1}});
    });
  }
  static void SetOfdAddress(velmor::TVelmor& d, const std::u16string& server, int port) {
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(WriteStr(d, 19, 1, server), 0);
    ASSERT_EQ(WriteInt(d, 19, 2, port), 0);
  }
  static int Count(velmor::TVelmor& d) {
    EXPECT_EQ(d.FNGetInfoExchangeStatus(), 0) << Narrow(d.ResultCodeDescription());
    return d.MessageCount();
  }
  std::vector<bool> Tickets() const {
    std::vector<bool> t;
    auto state = ReadState();
    for (const auto& doc : Device(state, "com1")["fiscal"]["docs"]) t.push_back(doc["ofdTicket"].get<bool>());
    return t;
  }
};

TEST_F(OfdTest, TheQueueDrainsOnlyForAnUnsuspendedControlWithTheOfdAddressSet) {
  ::setenv("VELMOR_EMU_OFD_SEND_MS", "0", 1);
  QueueDocuments();
  auto d = Com1();
  EXPECT_EQ(Count(*d), 3);
  EXPECT_EQ(d->DocumentNumber(), 2) << "the oldest unsent document";
  EXPECT_DOUBLE_EQ(d->Date() + d->Time(), 46002.25);

  SetOfdAddress(*d, u"", 7790);
  EXPECT_EQ(Count(*d), 3) << "no server";
  ASSERT_EQ(WriteInt(*d, 19, 2, 0), 0);
  ASSERT_EQ(WriteStr(*d, 19, 1, u"ofd.example.test"), 0);
  EXPECT_EQ(Count(*d), 3) << "no port";

  d->set_OFDExchangeSuspended(true);
  SetOfdAddress(*d, u"ofd.example.test", 7790);
  EXPECT_EQ(Count(*d), 3) << "suspended";
  EXPECT_EQ(Count(*d), 3);
  d->set_OFDExchangeSuspended(false);
  EXPECT_EQ(Count(*d), 0);
  EXPECT_EQ(d->DocumentNumber(), 0);
  EXPECT_EQ(d->InfoExchangeStatus() & 2, 0) << "no message waits";
  EXPECT_EQ(Tickets(), (std::vector<bool>{true, true, true, true})) << "the tickets reached the state file";
}

TEST_F(OfdTest, DocumentsGoOnePerIntervalAndTable20FollowsTheQueue) {
  ::setenv("VELMOR_EMU_OFD_SEND_MS", "400", 1);
  QueueDocuments();
  auto d = Com1();
  SetOfdAddress(*d, u"ofd.example.test", 7790);  // the exchange begins here
  EXPECT_EQ(Count(*d), 3);
  EXPECT_EQ(d->InfoExchangeStatus() & 3, 3) << "a message waits, the transport is up";
  EXPECT_EQ(ReadInt(*d, 20, 2), 3);
  EXPECT_EQ(ReadInt(*d, 20, 3), 2);

  // A suspended control neither sends nor stops the exchange.
  auto watcher = Com1();
  watcher->set_OFDExchangeSuspended(true);
  // 900 ms covers the intervals ending at 400 and 800 but not 1200, so documents 2 and 3 go and 4
  // still waits.
  Sleep(900);
  EXPECT_EQ(Count(*watcher), 3);
  EXPECT_EQ(Count(*d), 1) << "two intervals passed";
  EXPECT_EQ(d->DocumentNumber(), 4);
  EXPECT_EQ(ReadInt(*d, 20, 2), 1);
  EXPECT_EQ(ReadInt(*d, 20, 3), 4);
  EXPECT_EQ(Tickets(), (std::vector<bool>{true, true, true, false}));
  // About 1400 ms in all, past the third interval at 1200, so the last document goes too.
  Sleep(500);
  EXPECT_EQ(Count(*d), 0);
  EXPECT_EQ(d->InfoExchangeStatus(), 0);
  EXPECT_EQ(ReadInt(*d, 20, 1), 0);
}

TEST_F(OfdTest, OsuSupportFollowsItsSwitches) {
  struct Case {
    const char* code;
    const char* status;
    int result;
    int value;  // FNOSUSupportStatus when the result is 0
  };
  const Case cases[] = {{nullptr, nullptr, 0, 0}, {"55", nullptr, 55, 0}, {"51", "255", 51, 0},
                        {nullptr, "255", 0, 255}, {nullptr, "1", 0, 1},  {"0", nullptr, 0, 0}};
  auto d = Com1();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code ? c.code : "-") + " / " + (c.status ? c.status : "-"));
    // A null entry removes the variable, otherwise the value of the case before would still apply.
    c.code ? ::setenv("VELMOR_EMU_OSU_CODE", c.code, 1) : ::unsetenv("VELMOR_EMU_OSU_CODE");
    c.status ? ::setenv("VELMOR_EMU_OSU_STATUS", c.status, 1) : ::unsetenv("VELMOR_EMU_OSU_STATUS");
    ASSERT_EQ(d->FNGetOSUSupportStatus(), c.result);
    if (c.result == 0) {
      EXPECT_EQ(d->FNOSUSupportStatus(), c.value);
    }
  }
}

TEST_F(OfdTest, OsuSwitchesFromTheSwitchFile) {
  {
    // The inner block closes the stream, so the text is on disk before the control asks for it.
    std::ofstream out(Dir() / "switches.json");
    out << R"({"osuSupportCode": 55})";
  }
  auto d = Com1();
  EXPECT_EQ(d->FNGetOSUSupportStatus(), 55);
  {
    std::ofstream out(Dir() / "switches.json", std::ios::trunc);
    out << R"({"osuSupportStatus": 255})";
  }
  // The same control answers differently after the rewrite, so the switch file is read again while
  // it lives.
  EXPECT_EQ(d->FNGetOSUSupportStatus(), 0);
  EXPECT_EQ(d->FNOSUSupportStatus(), 255);
}

}  // namespace
}  // namespace emutest
