// The worker and long-transfer pages against bare loops of the same driver
// calls, in one run, offscreen against the emulated register (no dump block
// delay, no latency): the connection test's status loop (2 s of the short
// request), the download of the 8 MiB "09h" dump, opening the viewer on it
// against opening it on 16 bytes, the dump compare over 64 MiB against
// memcmp, and a 491521-byte firmware upload to the memory card. Prints each
// time, the ratios and the longest gap between two turns of the event loop
// during each page run, and exits non-zero when a target is missed:
// connection test at least 0.8 of the bare rate, dump within 1.5x, viewer
// within 3x, compare within 3x, upload within 2x, each gap under 50 ms.
#include "common/Cp1251.h"
#include "driver/untDriver.h"
#include "testprogram/DumpSupport.h"
#include "testprogram/fmuConnectionTest.h"
#include "testprogram/fmuDump.h"
#include "testprogram/fmuReadDump.h"
#include "testprogram/fmuSDCard.h"

#include "bench/testprogram/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kRunMs = 2000;
const char* const kAnnounced = "09h";
// Longest event-loop gap of each page run, stored by the connection, dump and upload benchmarks
// once their timing loop is over. The viewer and compare runs add none.
std::map<std::string, double> gGapMs;
double gPageRate = 0, gBareRate = 0;
QString gFirmware, gDumpFile;
// BM_DumpPage fills gBigDump and BM_ViewerBig opens it, so the two depend on their order. gOther
// holds in memory the same 64 MiB that main writes to gDumpFile.
std::string gBigDump, gOther;

// Turns the event loop in slices of about 5 ms and tests the condition between them. There is no
// time limit, so the condition has to come true through events or passing time.
void Pump(const std::function<bool()>& until) {
  while (!until()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_ConnectionTestPage(benchmark::State& state) {
  velmor::TfmConnectionTest page;
  page.chkUseShortStatus->setChecked(true);
  page.show();
  velmor::bench::StallMeter meter;
  for (auto _ : state) {
    meter.Start();
    QElapsedTimer clock;
    clock.start();
    page.btnStart->click();
    Pump([&] { return clock.elapsed() >= kRunMs; });
    page.btnStop->click();
    // The click on Stop may leave the run still winding down; the count is read only once
    // Running() is false, and the clock after the same wait, so late commands and their time both
    // count.
    Pump([&] { return !page.Running(); });
    // Divides by the measured time, not by kRunMs: 10,000 repetitions in 2,500 ms give 4,000 a
    // second.
    gPageRate = static_cast<double>(page.Figures().RepCount) * 1000.0 / static_cast<double>(clock.elapsed());
    meter.Stop();
  }
  gGapMs["connection"] = meter.LongestMs();
}

void BM_ConnectionBareLoop(benchmark::State& state) {
  const auto d = velmor::Driver();
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    uint64_t n = 0;
    // The clock is tested before each request, so the last one may end past kRunMs; the rate below
    // uses the real elapsed time.
    while (clock.elapsed() < kRunMs) {
      d->GetShortECRStatus();
      ++n;
    }
    gBareRate = static_cast<double>(n) * 1000.0 / static_cast<double>(clock.elapsed());
    // Comes after the rate is taken, so closing the connection is not part of it.
    d->Disconnect();
  }
}

void BM_DumpPage(benchmark::State& state) {
  velmor::TfmReadDump page;
  page.Initialize();
  page.cbDeviceCode->setCurrentIndex(9);
  page.show();
  velmor::bench::StallMeter meter;
  for (auto _ : state) {
    meter.Start();
    page.btnStart->click();
    Pump([&] { return !page.Running(); });
    meter.Stop();
  }
  // Copied after the timing loop, so the copy is not charged to the page; the viewer benchmark
  // needs it later.
  gBigDump = page.Dump();
  gGapMs["dump"] = meter.LongestMs();
}

void BM_DumpBareLoop(benchmark::State& state) {
  const auto d = velmor::Driver();
  for (auto _ : state) {
    d->set_DeviceCode(9);
    d->DampRequest();
    const int blocks = d->DataBlockNumber();
    std::string bytes;
    for (int i = 1; i <= blocks; ++i) {
      if (d->GetData() != 0) break;
      // The block arrives as text with one character per byte; the one-to-one code page turns it
      // back into the raw bytes.
      bytes += velmor::Cp1251::FromUnicode(d->DataBlock());
    }
    d->InterruptDataStream();
    benchmark::DoNotOptimize(bytes);
  }
}

// The single round of events after show() brings the viewer's first display work into the measured
// time. The viewer is destroyed on return, so each call pays for a whole open and close.
void OpenViewer(const std::string& dump) {
  velmor::TfmDump viewer(nullptr, dump, {9, "dump"});
  viewer.show();
  QCoreApplication::processEvents();
}

void BM_ViewerBig(benchmark::State& state) {
  for (auto _ : state) OpenViewer(gBigDump);
}
void BM_ViewerSmall(benchmark::State& state) {
  for (auto _ : state) OpenViewer(std::string(16, 'x'));
}

// Each pass compares twice: first equal contents, then contents that differ in the last byte only,
// which a front-to-back compare finds at the very end. Flipping the same bit again restores gOther
// for the next pass.
void BM_CompareFile(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(velmor::dumpEqualsFile(gOther, gDumpFile));
    gOther.back() = static_cast<char>(gOther.back() ^ 1);
    benchmark::DoNotOptimize(velmor::dumpEqualsFile(gOther, gDumpFile));
    gOther.back() = static_cast<char>(gOther.back() ^ 1);
  }
}
// Mirrors the two compares of BM_CompareFile, but flips the byte in a private copy made before
// timing starts, so gOther stays as it is.
void BM_CompareMemory(benchmark::State& state) {
  std::string copy = gOther;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::memcmp(copy.data(), gOther.data(), copy.size()));
    copy.back() = static_cast<char>(copy.back() ^ 1);
    benchmark::DoNotOptimize(std::memcmp(copy.data(), gOther.data(), copy.size()));
    copy.back() = static_cast<char>(copy.back() ^ 1);
  }
}

void BM_UploadPage(benchmark::State& state) {
  velmor::TfmSDCard page;
  page.show();
  velmor::bench::StallMeter meter;
  for (auto _ : state) {
    meter.Start();
    // Nothing pumps events here: the meter stops as soon as WriteFile returns, so the gap covers
    // just that call.
    page.WriteFile(gFirmware, 1);
    meter.Stop();
  }
  gGapMs["upload"] = meter.LongestMs();
}

void BM_UploadBareLoop(benchmark::State& state) {
  const auto d = velmor::Driver();
  std::string data;
  {
    QFile f(gFirmware);
    f.open(QIODevice::ReadOnly);
    data = f.readAll().toStdString();
  }
  for (auto _ : state) {
    d->set_FileType(1);
    d->set_BlockNumber(0);
    // 491,521 bytes are 3,840 full blocks of 128 and one block of a single byte, so this loop
    // sends 3,841 blocks.
    for (size_t offset = 0; offset < data.size(); offset += 128) {
      d->set_BlockData(velmor::Cp1251::ToUnicode(std::string_view(data).substr(offset, 128)));
      d->LoadBlockOnSDCard();
      d->set_BlockNumber(d->BlockNumber() + 1);
    }
    // One more call with empty data follows the last block, under the next block number.
    d->set_BlockData(u"");
    d->LoadBlockOnSDCard();
  }
}

// The order matters: BM_DumpPage must run before BM_ViewerBig. The iteration counts become part of
// the reported names, so a change here must be repeated in main's lookups.
BENCHMARK(BM_ConnectionTestPage)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ConnectionBareLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DumpPage)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DumpBareLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ViewerBig)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ViewerSmall)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CompareFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CompareMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UploadPage)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UploadBareLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

// Prints one ratio against its target and returns whether it holds; reaching the target exactly
// passes in both directions. With below set, 1.62 against 1.50 prints MISSED and gives false.
bool Check(const char* what, double ratio, double target, bool below) {
  const bool ok = below ? ratio <= target : ratio >= target;
  std::printf("%-16s ratio %.2f (target: %s %.2f)%s\n", what, ratio, below ? "at most" : "at least", target,
              ok ? "" : "  MISSED");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Both switches are set before the application object and the first driver are created.
  qputenv("VELMOR_EMU_DUMP_DELAY_MS", "0");
  qputenv("VELMOR_EMU_LATENCY_MS", "0");
  velmor::bench::BenchApp app(argc, argv);
  gFirmware = app.Home().filePath("firmware.bin");
  gDumpFile = app.Home().filePath("dump.bin");
  {
    std::string firmware(491521, '\0');
    // Since 31 is odd, every run of 256 bytes holds each byte value once, so the upload carries
    // all of them through the text conversion.
    for (size_t i = 0; i < firmware.size(); ++i) firmware[i] = static_cast<char>(i * 31);
    velmor::writeBinaryFile(gFirmware, firmware);
    gOther.assign(64u << 20, '\0');
    // The shifted term moves the pattern on by one every 4,096 bytes: byte 0 is 0 and byte 4096 is
    // 1, so neighbouring 4 KiB pieces differ.
    for (size_t i = 0; i < gOther.size(); ++i) gOther[i] = static_cast<char>(i * 7 + (i >> 12));
    velmor::writeBinaryFile(gDumpFile, gOther);
    // Another size answers without reading the file.
    if (velmor::dumpEqualsFile(gOther.substr(1), gDumpFile)) return 1;
  }
  benchmark::Initialize(&argc, argv);
  velmor::bench::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Builds the name a run with a fixed count is reported under: "BM_DumpPage" with 1 looks up
  // "BM_DumpPage/iterations:1".
  auto t = [&](const char* name, int iterations) {
    return reporter.times[std::string(name) + "/iterations:" + std::to_string(iterations)];
  };
  velmor::FreeDriver();
  benchmark::Shutdown();
  std::printf("connection test %.0f commands/s on the page, %.0f in a bare loop\n", gPageRate, gBareRate);
  // A bare rate of 0 fails at once and keeps the division from being made.
  bool ok = gBareRate > 0 && Check("connection test", gPageRate / gBareRate, 0.8, false);
  // Check stands left of && here and below, so later ratios are still measured and printed after a
  // miss.
  ok = Check("dump download", t("BM_DumpPage", 1) / t("BM_DumpBareLoop", 1), 1.5, true) && ok;
  ok = Check("viewer 8 MiB", t("BM_ViewerBig", 5) / t("BM_ViewerSmall", 5), 3.0, true) && ok;
  ok = Check("dump compare", t("BM_CompareFile", 3) / t("BM_CompareMemory", 3), 3.0, true) && ok;
  ok = Check("sd upload", t("BM_UploadPage", 1) / t("BM_UploadBareLoop", 1), 2.0, true) && ok;
  for (const auto& [what, gap] : gGapMs) {
    std::printf("%-16s longest stall %.1f ms (target: under 50)\n", what.c_str(), gap);
    ok = ok && gap < 50.0;
  }
  return ok ? 0 : 1;
}
