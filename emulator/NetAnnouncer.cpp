// What runs beside the operations: the announcer of the network registers
// and the extra registers for the serial search.
//
// The announcer runs only while its switch is on ("announce": true, or an
// object with "port" and "intervalMs"; VELMOR_EMU_ANNOUNCE=1 with
// VELMOR_EMU_ANNOUNCE_PORT and VELMOR_EMU_ANNOUNCE_MS). Every interval
// (1000 ms by default) it sends, for each register on a network address, one
// UDP datagram
//   SN <serial>; IP <dotted address>; port <decimal port>
// to 127.0.0.1, port 16327 by default. It belongs to its world: it stops,
// and its thread is joined, before the world goes away, and when the module
// is unloaded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "common/Cp1251.h"
#include "emulator/NetSupport.h"

namespace velmor::emu::net {

namespace {

inline constexpr int kDefaultAnnouncePort = 16327;
inline constexpr int64_t kDefaultAnnounceMs = 1000;

struct AnnounceSettings {
  bool on = false;
  int port = kDefaultAnnouncePort;
  int64_t intervalMs = kDefaultAnnounceMs;
};

AnnounceSettings ReadAnnounceSettings(const World& w) {
  AnnounceSettings s;
  auto v = Switch(w, "announce", "VELMOR_EMU_ANNOUNCE");
  if (!v) return s;
  s.on = SwitchOn(w, "announce", "VELMOR_EMU_ANNOUNCE");
  if (v->is_object()) {
    // A value that is no whole number keeps the default.
    auto number = [&](const char* key, int64_t fallback) {
      const auto it = v->find(key);
      return it != v->end() && it->is_number_integer() ? it->get<int64_t>() : fallback;
    };
    s.port = static_cast<int>(std::clamp<int64_t>(number("port", kDefaultAnnouncePort), 0, 65536));
    s.intervalMs = number("intervalMs", kDefaultAnnounceMs);
  }
  s.port = static_cast<int>(SwitchInt(w, "", "VELMOR_EMU_ANNOUNCE_PORT", s.port));
  s.intervalMs = SwitchInt(w, "", "VELMOR_EMU_ANNOUNCE_MS", s.intervalMs);
  if (s.port < 1 || s.port > 65535) s.port = kDefaultAnnouncePort;
  s.intervalMs = std::clamp<int64_t>(s.intervalMs, 10, 3600 * 1000);
  return s;
}

std::string Announcement(const Device& d) {
  const std::string ip = d.host == "localhost" || d.host.empty() ? "127.0.0.1" : d.host;
  return "SN " + velmor::Cp1251::FromUnicode(d.serial) + "; IP " + ip + "; port " + std::to_string(d.tcpPort);
}

class Announcer;

// The running announcers, so that unloading the module stops them. Never
// freed: it must outlive every world.
struct Registry {
  std::mutex mu;
  std::set<Announcer*> live;
};
Registry& Announcers() {
  static Registry* r = new Registry;
  return *r;
}

class Announcer {
 public:
  explicit Announcer(World& w) : w_(w) {
    {
      std::lock_guard<std::mutex> g(Announcers().mu);
      Announcers().live.insert(this);
    }
    thread_ = std::thread([this] { Run(); });
  }
  ~Announcer() {
    Stop();
    std::lock_guard<std::mutex> g(Announcers().mu);
    Announcers().live.erase(this);
  }
  Announcer(const Announcer&) = delete;
  Announcer& operator=(const Announcer&) = delete;

  // Asks the thread to end and waits for it. Must not be called while
  // holding the world's session: the thread may be waiting for it.
  void Stop() {
    {
      std::lock_guard<std::mutex> g(mu_);
      stop_ = true;
    }
    cv_.notify_all();
    std::lock_guard<std::mutex> g(joinMu_);
    if (thread_.joinable()) thread_.join();
  }
  // True once the thread has left the world for good (switched off).
  bool Finished() const { return finished_; }

 private:
  void Run() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    for (;;) {
      AnnounceSettings s;
      std::vector<std::string> datagrams;
      try {
        World::Session session(w_);
        s = ReadAnnounceSettings(w_);
        if (s.on)
          for (const Device& d : w_.Devices())
            if (d.connectionType == 6) datagrams.push_back(Announcement(d));
      } catch (...) {
        // Nothing this round (no memory, say); the thread lives on.
        s = AnnounceSettings{};
        s.on = true;
        datagrams.clear();
      }
      if (!s.on) break;
      if (fd >= 0) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(s.port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (const std::string& g : datagrams)
          ::sendto(fd, g.data(), g.size(), MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to),
                   sizeof to);
      }
      std::unique_lock<std::mutex> l(mu_);
      if (cv_.wait_for(l, std::chrono::milliseconds(s.intervalMs), [this] { return stop_; })) break;
    }
    if (fd >= 0) ::close(fd);
    finished_ = true;
  }

  World& w_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool stop_ = false;
  std::atomic<bool> finished_{false};
  std::mutex joinMu_;
  std::thread thread_;
};

// Stops every announcer when the module goes away with worlds still alive.
struct UnloadGuard {
  ~UnloadGuard() {
    std::vector<Announcer*> live;
    {
      std::lock_guard<std::mutex> g(Announcers().mu);
      live.assign(Announcers().live.begin(), Announcers().live.end());
    }
    for (Announcer* a : live) a->Stop();
  }
} g_unloadGuard;

// The services of one world, kept in World::NetServices().
struct Services {
  std::unique_ptr<Announcer> announcer;
};

void AddExtraDevices(World& w) {
  struct Extra {
    const char* name;
    int com;
    int baud;
    const char16_t* serial;
    const char* hardwareId;
  };
  // COM5 answers at 4800 only; COM7 stands behind a port whose hardware id
  // the serial search filters out.
  const Extra extras[] = {{"com5", 5, 1, u"0467100000056789", ""},
                          {"com7", 7, 6, u"0467100000078901", "USB\\VID_0E8D&PID_0003"}};
  for (const Extra& e : extras) {
    auto& devices = w.Devices();
    const bool known = std::any_of(devices.begin(), devices.end(), [&](const Device& d) {
      return d.name == e.name || (d.connectionType == 0 && d.comNumber == e.com);
    });
    if (known) continue;
    Device& d = w.AddDevice(e.name, "current", e.serial);
    d.connectionType = 0;
    d.comNumber = e.com;
    d.baudCode = e.baud;
    d.hardwareId = e.hardwareId;
    w.MarkDirty();
  }
}

}  // namespace

void StartServices(World& w, bool worldStarts) {
  if (worldStarts && SwitchOn(w, "extraDevices", "VELMOR_EMU_EXTRA_DEVICES")) AddExtraDevices(w);
  const bool on = SwitchOn(w, "announce", "VELMOR_EMU_ANNOUNCE");
  auto& slot = w.NetServices();
  Services* s = static_cast<Services*>(slot.get());
  if (!on) return;  // a running announcer sees the switch itself and ends
  if (!s) {
    slot = std::shared_ptr<void>(new Services, [](void* p) { delete static_cast<Services*>(p); });
    s = static_cast<Services*>(slot.get());
  }
  // A finished thread has left the session for good, so joining it here,
  // inside one, cannot wait for us.
  if (s->announcer && s->announcer->Finished()) s->announcer.reset();
  if (!s->announcer) s->announcer = std::make_unique<Announcer>(w);
}

}  // namespace velmor::emu::net
