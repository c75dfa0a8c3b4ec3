// The notification archive's SaveToFile, in one run: 1,000 notifications of
// 300 bytes each built into the file in memory, its CRC-32 computed and the
// file written through the atomic writer (a temporary file in the same
// folder, flushed to disk, renamed over the name), against zlib's crc32()
// over the same bytes plus one plain write of them that is flushed to disk
// as well (without the flush both sides would be measured against the
// disk's cache, and the comparison is of the work around the write). Prints
// both times and their ratio, and the unflushed plain write beside them;
// target: SaveToFile within 3 times the plain work, else the program exits
// non-zero.
#include "common/RegNumber.h"
#include "testprogram/fiscalstorage/untFNNotificationArchive.h"

#include "bench/testprogram/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

constexpr int kCount = 1000;
constexpr std::size_t kSize = 300;

std::string gFolder;

velmor::TFNNotificationArchive& Archive() {
  static velmor::TFNNotificationArchive archive = [] {
    velmor::TFNNotificationArchive a(u"Quorell: Lintara 1.0.0", "0000000001008723", "9999078900001234", 4);
    for (int n = 1; n <= kCount; ++n) {
      std::string data(kSize, '\0');
      for (std::size_t i = 0; i < kSize; ++i) data[i] = static_cast<char>((n * 31 + static_cast<int>(i) * 7) & 0xFF);
      const uint16_t crc = velmor::NotificationCRC(data);
      data[2] = static_cast<char>(crc & 0xFF);
      data[3] = static_cast<char>(crc >> 8);
      a.Add(n, data);
    }
    return a;
  }();
  return archive;
}

const std::string& Bytes() {
  static const std::string bytes = Archive().FileData();
  return bytes;
}

bool PlainWrite(const std::string& name, const std::string& bytes, bool flush) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  if (flush) ok = ::fsync(fd) == 0 && ok;
  return ::close(fd) == 0 && ok;
}

void BM_SaveToFile(benchmark::State& state) {
  const std::string name = gFolder + "/archive.crpt2";
  for (auto _ : state) Archive().SaveToFile(name);
}

void Plain(benchmark::State& state, bool flush) {
  const std::string name = gFolder + "/plain.crpt2";
  const std::string& bytes = Bytes();
  for (auto _ : state) {
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    benchmark::DoNotOptimize(crc);
    if (!PlainWrite(name, bytes, flush)) state.SkipWithError("plain write failed");
  }
}

void BM_PlainCrcAndWrite(benchmark::State& state) { Plain(state, true); }
void BM_PlainCrcAndUnflushedWrite(benchmark::State& state) { Plain(state, false); }

BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PlainCrcAndWrite)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PlainCrcAndUnflushedWrite)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir dir;
  if (!dir.isValid()) return 1;
  gFolder = QFile::encodeName(dir.path()).toStdString();
  Bytes();
  benchmark::Initialize(&argc, argv);
  velmor::bench::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto ms = [&](const char* name) { return reporter.times[name]; };
  const double save = ms("BM_SaveToFile/min_time:1.000");
  const double plain = ms("BM_PlainCrcAndWrite/min_time:1.000");
  const double unflushed = ms("BM_PlainCrcAndUnflushedWrite/min_time:1.000");
  if (save <= 0 || plain <= 0) return 1;
  const double ratio = save / plain;
  std::printf("SaveToFile of %d notifications (%zu bytes): %.3f ms; zlib crc32 and a flushed write: %.3f ms; "
              "ratio %.2f (target: 3 or less)\n",
              kCount, Bytes().size(), save, plain, ratio);
  std::printf("zlib crc32 and an unflushed write: %.3f ms\n", unflushed);
  return ratio <= 3.0 ? 0 : 1;
}
