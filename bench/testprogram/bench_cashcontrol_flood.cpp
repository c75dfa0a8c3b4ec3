// The CashControl page under a flood, offscreen, all traffic on 127.0.0.1:
// the page open on TCP with "Отображать данные" and "Кодировка CP866"
// ticked takes 256 MiB over 4 connections (half text with a line break every
// 80 bytes, half binary without one); then, on UDP, 20,000 datagrams of
// 1,400 bytes; then 500 connections that connect and close. A second flood of
// the same size follows, and a plain reader that discards the same flood
// gives the throughput beside it. A precise 1 ms timer records the longest
// stall of the event loop; the peak resident memory (VmHWM) is read around
// the floods.
// Targets: the longest stall under 50 ms; the first flood raises the peak
// memory by at most 0.1 of the bytes received, the second by less than
// 2 MiB; the open sockets back to their number before the run. The program
// exits non-zero otherwise.
// VELMOR_BENCH_FLOOD_MIB sets the size of a flood (default 256).
#include "testprogram/receipts/fmuCashControl.h"

#include "bench/testprogram/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kConnections = 4;
constexpr int kDatagrams = 20000;
constexpr int kDatagramSize = 1400;
constexpr int kCycles = 500;
constexpr size_t kChunk = 64 * 1024;

uint64_t gFloodBytes = 256ull << 20;
std::unique_ptr<velmor::TfmCashControl> gPage;
std::unique_ptr<velmor::bench::StallMeter> gMeter;
double gFirstGrowthMiB = 0, gSecondGrowthMiB = 0;
int gDescriptorsBefore = 0, gDescriptorsAfter = 0;

sockaddr_in Loopback(quint16 Port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(Port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

int Connect(quint16 Port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in a = Loopback(Port);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

double PeakResidentMiB() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
  return 0;
}

// The process's open sockets (Qt's threads keep wake-up descriptors of
// their own, started when first needed).
int OpenDescriptors() {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(e.path(), error).string().starts_with("socket:")) ++n;
  }
  return n;
}

// 256 KiB of the text half (a line break every 80 bytes) or of the binary
// half (every byte but CR and LF).
std::string Pattern(bool Text) {
  std::string p(4 * kChunk, '\0');
  for (size_t i = 0; i < p.size(); ++i) {
    if (Text) {
      p[i] = i % 80 == 79 ? '\n' : static_cast<char>('A' + i % 26);
    } else {
      uint8_t b = static_cast<uint8_t>((i * 131 + 7) % 256);
      if (b == '\r' || b == '\n') b = 0x8E;
      p[i] = static_cast<char>(b);
    }
  }
  return p;
}

// Pushes Total bytes over kConnections connections, round robin in chunks;
// the first half of the connections text, the rest binary.
void SendFlood(quint16 Port, uint64_t Total) {
  const std::string text = Pattern(true), binary = Pattern(false);
  std::vector<int> fds;
  for (int i = 0; i < kConnections; ++i) fds.push_back(Connect(Port));
  const uint64_t each = Total / kConnections;
  std::vector<uint64_t> sent(kConnections, 0);
  bool more = true;
  while (more) {
    more = false;
    for (int i = 0; i < kConnections; ++i) {
      if (fds[i] < 0 || sent[i] >= each) continue;
      const std::string& p = i < kConnections / 2 ? text : binary;
      const size_t offset = sent[i] % p.size();
      const size_t n = std::min<uint64_t>({kChunk, each - sent[i], p.size() - offset});
      const ssize_t w = ::send(fds[i], p.data() + offset, n, MSG_NOSIGNAL);
      if (w <= 0) {
        ::close(fds[i]);
        fds[i] = -1;
        continue;
      }
      sent[i] += static_cast<uint64_t>(w);
      more = true;
    }
  }
  for (int fd : fds)
    if (fd >= 0) ::close(fd);
}

// Runs the event loop until Done holds.
void RunUntil(const std::function<bool()>& Done) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (Done()) loop.quit();
  });
  poll.start(5);
  loop.exec();
}

// Runs Work on a thread of its own while the event loop turns; returns when
// it is done and Then holds.
void WhileLoopTurns(std::function<void()> Work, const std::function<bool()>& Then) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    Work();
    done = true;
  });
  RunUntil([&] { return done && Then(); });
  worker.join();
}

quint16 FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

void OpenPage(bool Udp) {
  gPage->btnClosePortClick();
  (Udp ? gPage->rbUDP : gPage->rbTCP)->setChecked(true);
  gPage->edtPort->setText(QString::number(FreePort()));
  gPage->btnOpenPort->click();
}

// One flood of the page's TCP port; the clients are gone when all is read.
void PageFlood() {
  OpenPage(false);
  const quint16 port = gPage->Listener().Port();
  WhileLoopTurns([port] { SendFlood(port, gFloodBytes); }, [] { return gPage->Listener().ClientCount() == 0; });
}

void BM_PageFlood(benchmark::State& state) {
  gDescriptorsBefore = OpenDescriptors();
  gMeter->Start();
  for (auto _ : state) {
    const double before = PeakResidentMiB();
    PageFlood();
    gFirstGrowthMiB = PeakResidentMiB() - before;
  }
  state.SetBytesProcessed(static_cast<int64_t>(gFloodBytes));
}

void BM_PageDatagramsAndCycles(benchmark::State& state) {
  for (auto _ : state) {
    OpenPage(true);
    const quint16 udp = gPage->Listener().Port();
    WhileLoopTurns(
        [udp] {
          const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
          const sockaddr_in a = Loopback(udp);
          const std::string datagram(kDatagramSize, 'u');
          for (int i = 0; i < kDatagrams; ++i)
            ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
          ::close(fd);
        },
        [] { return true; });
    OpenPage(false);
    const quint16 tcp = gPage->Listener().Port();
    WhileLoopTurns(
        [tcp] {
          for (int i = 0; i < kCycles; ++i) {
            const int fd = Connect(tcp);
            if (fd >= 0) ::close(fd);
          }
        },
        [] { return gPage->Listener().ClientCount() == 0; });
  }
}

void BM_PageSecondFlood(benchmark::State& state) {
  for (auto _ : state) {
    const double before = PeakResidentMiB();
    PageFlood();
    gSecondGrowthMiB = PeakResidentMiB() - before;
  }
  gMeter->Stop();
  gPage->btnClosePortClick();
  // The sockets closed are deleted by the event loop.
  RunUntil([n = 0]() mutable { return ++n > 4; });
  gDescriptorsAfter = OpenDescriptors();
  state.SetBytesProcessed(static_cast<int64_t>(gFloodBytes));
}

// The same flood read by a plain loop on its own thread and thrown away.
void BM_PlainReader(benchmark::State& state) {
  for (auto _ : state) {
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(0);
    ::bind(server, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    ::listen(server, kConnections);
    socklen_t len = sizeof a;
    ::getsockname(server, reinterpret_cast<sockaddr*>(&a), &len);
    const quint16 port = ntohs(a.sin_port);
    std::thread reader([server] {
      std::vector<pollfd> fds;
      for (int i = 0; i < kConnections; ++i) fds.push_back({::accept(server, nullptr, nullptr), POLLIN, 0});
      std::vector<char> buffer(kChunk);
      int open = kConnections;
      while (open > 0) {
        ::poll(fds.data(), fds.size(), 1000);
        for (pollfd& p : fds) {
          if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP))) continue;
          if (::recv(p.fd, buffer.data(), buffer.size(), 0) <= 0) {
            ::close(p.fd);
            p.fd = -1;
            --open;
          }
        }
      }
    });
    SendFlood(port, gFloodBytes);
    reader.join();
    ::close(server);
  }
  state.SetBytesProcessed(static_cast<int64_t>(gFloodBytes));
}

BENCHMARK(BM_PageFlood)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PageDatagramsAndCycles)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PageSecondFlood)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PlainReader)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  velmor::bench::BenchApp app(argc, argv);
  if (const char* n = std::getenv("VELMOR_BENCH_FLOOD_MIB")) gFloodBytes = std::max(4ull, std::strtoull(n, nullptr, 10)) << 20;
  gPage = std::make_unique<velmor::TfmCashControl>();
  gPage->chbShowData->setChecked(true);
  gPage->chbCP866->setChecked(true);
  gPage->resize(745, 510);
  gPage->show();
  QCoreApplication::processEvents();
  gMeter = std::make_unique<velmor::bench::StallMeter>();

  benchmark::Initialize(&argc, argv);
  velmor::bench::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double page = reporter.times["BM_PageFlood/iterations:1/real_time"];
  const double plain = reporter.times["BM_PlainReader/iterations:1/real_time"];
  const double stall = gMeter->LongestMs();
  const qint64 lines = gPage->LineCount();
  gMeter.reset();
  gPage.reset();
  benchmark::Shutdown();
  if (page <= 0 || plain <= 0) return 1;
  const double mib = static_cast<double>(gFloodBytes) / (1 << 20);
  const double allowedMiB = 0.1 * mib;
  std::printf("page %.0f MiB/s, plain reader %.0f MiB/s (%lld lines counted)\n", mib / (page / 1000),
              mib / (plain / 1000), static_cast<long long>(lines));
  std::printf("longest stall %.1f ms (target: under 50); peak memory +%.1f MiB for %.0f MiB (target: %.1f at most), "
              "second flood +%.1f MiB (target: under 2); sockets %d before, %d after (target: equal)\n",
              stall, gFirstGrowthMiB, mib, allowedMiB, gSecondGrowthMiB, gDescriptorsBefore, gDescriptorsAfter);
  const bool ok = stall < 50.0 && gFirstGrowthMiB <= allowedMiB && gSecondGrowthMiB < 2.0 &&
                  gDescriptorsAfter == gDescriptorsBefore;
  return ok ? 0 : 1;
}
