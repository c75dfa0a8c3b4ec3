#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "NetFixture.h"

namespace emutest {
namespace {

// A UDP socket on a free loopback port that collects what arrives.
class Listener {
 public:
  Listener() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~Listener() { ::close(fd_); }
  int Port() const { return port_; }
  // The datagrams arriving within ms.
  std::vector<std::string> Collect(int ms) {
    std::vector<std::string> got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
      if (left <= 0) break;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buf[2048];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n >= 0) got.emplace_back(buf, static_cast<size_t>(n));
    }
    return got;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

int Threads() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/task")) ++n;
  return n;
}

class AnnounceTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    // A sanitizer's runtime starts a helper thread of its own with the first
    // thread of the process: let that happen before counting.
    std::thread([] {}).join();
    baseline_ = Threads();
    ::setenv("VELMOR_EMU_ANNOUNCE_PORT", std::to_string(listener_.Port()).c_str(), 1);
    ::setenv("VELMOR_EMU_ANNOUNCE_MS", "40", 1);
  }
  Listener listener_;
  int baseline_ = 0;
};

TEST_F(AnnounceTest, SilentAndThreadlessUnlessSwitchedOn) {
  auto d = Com1();
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(Threads(), baseline_);
  EXPECT_TRUE(listener_.Collect(300).empty());
  ::setenv("VELMOR_EMU_ANNOUNCE", "0", 1);
  auto e = Com1();
  ASSERT_EQ(e->GetECRStatus(), 0);
  EXPECT_EQ(Threads(), baseline_);
}

TEST_F(AnnounceTest, AnnouncesEachNetworkRegisterAndStopsWithTheWorld) {
  ::setenv("VELMOR_EMU_ANNOUNCE", "1", 1);
  EditState([](nlohmann::json& j) {
    nlohmann::json second = Device(j, "net1");
    second["name"] = "net2";
    second["host"] = "127.0.0.1";
    second["tcpPort"] = 7790;
    second["serialNumber"] = "0467100000099999";
    j["devices"].push_back(second);
  });
  {
    auto d = NewDriver();
    const auto got = listener_.Collect(400);
    const std::set<std::string> kinds(got.begin(), got.end());
    EXPECT_EQ(kinds, (std::set<std::string>{"SN 0467100000054321; IP 127.0.0.1; port 7778",
                                            "SN 0467100000099999; IP 127.0.0.1; port 7790"}));
    EXPECT_GE(got.size(), 4u) << "it repeats";
    EXPECT_EQ(Threads(), baseline_ + 1);
  }
  // The last control is gone: the world and its announcer with it.
  EXPECT_EQ(Threads(), baseline_);
  listener_.Collect(60);  // what was in flight
  EXPECT_TRUE(listener_.Collect(300).empty());
}

TEST_F(AnnounceTest, TheSwitchFileTurnsItOnAndOff) {
  ::unsetenv("VELMOR_EMU_ANNOUNCE_PORT");
  ::unsetenv("VELMOR_EMU_ANNOUNCE_MS");
  {
    std::ofstream out(Dir() / "switches.json");
    out << nlohmann::json{{"announce", {{"port", listener_.Port()}, {"intervalMs", 40}}}}.dump();
  }
  auto d = Com1();
  EXPECT_FALSE(listener_.Collect(300).empty());
  {
    std::ofstream out(Dir() / "switches.json", std::ios::trunc);
    out << R"({"announce": false})";
  }
  // The announcer sees the switch itself and ends, with the control alive.
  for (int i = 0; i < 100 && Threads() != baseline_; ++i) Sleep(20);
  EXPECT_EQ(Threads(), baseline_);
  listener_.Collect(60);
  EXPECT_TRUE(listener_.Collect(200).empty());
  // On again: the next operation starts it.
  {
    std::ofstream out(Dir() / "switches.json", std::ios::trunc);
    out << nlohmann::json{{"announce", {{"port", listener_.Port()}, {"intervalMs", 40}}}}.dump();
  }
  ASSERT_EQ(d->GetShortECRStatus(), 0);
  EXPECT_FALSE(listener_.Collect(300).empty());
}

TEST_F(AnnounceTest, SettingsOfTheWrongTypeKeepTheirDefaults) {
  {
    std::ofstream out(Dir() / "switches.json");
    out << R"({"announce": {"port": "16327", "intervalMs": "22"}})";
  }
  auto d = Com1();  // the port and interval of the environment hold
  EXPECT_FALSE(listener_.Collect(300).empty());
}

TEST_F(AnnounceTest, WorldsComeAndGoQuickly) {
  ::setenv("VELMOR_EMU_ANNOUNCE", "1", 1);
  ::setenv("VELMOR_EMU_ANNOUNCE_MS", "3600000", 1);  // the stop must not wait for the interval
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) {
    auto d = Com1();
    EXPECT_EQ(d->GetShortECRStatus(), 0);
  }
  // A stop that waited for the interval would take an hour per world; the
  // bound only has to tell that apart from a busy machine's slowness.
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(60));
  EXPECT_EQ(Threads(), baseline_);
  EXPECT_FALSE(listener_.Collect(100).empty()) << "each world announced at its start";
}

}  // namespace
}  // namespace emutest
