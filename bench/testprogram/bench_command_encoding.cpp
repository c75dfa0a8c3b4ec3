// The raw command page's scan of the one-byte commands against the same 255
// ExchangeBytes calls in a bare loop, and the encodings page printing the 32
// lines of the device code-page table against 32 bare PrintStringWithFont
// calls; offscreen, against the emulator's default world, in one run. Prints
// the times, their ratios and the longest gap between two turns of the event
// loop during the page runs (a 1 ms timer records the longest gap between its
// timeouts). Targets: each page run within 2x of its bare calls, the longest
// gap under 50 ms; the program exits non-zero above either.
#include "driver/untDriver.h"
#include "testprogram/fmuCommand.h"
#include "testprogram/fmuTestEncoding.h"

#include "bench/testprogram/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

double gLongestGapMs = 0;

// Runs Click with the 1 ms timer watching the event loop.
void Watched(const std::function<void()>& Click) {
  QElapsedTimer clock;
  qint64 last = 0;
  QTimer tick;
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    gLongestGapMs = std::max(gLongestGapMs, (now - last) / 1e6);
    last = now;
  });
  clock.start();
  tick.start();
  Click();
  tick.stop();
}

void BM_CommandScanPage(benchmark::State& state) {
  velmor::TfmCommand page;
  page.resize(745, 420);
  page.show();
  QCoreApplication::processEvents();
  for (auto _ : state) Watched([&] { page.btnSupportedCommands->click(); });
}

void BM_CommandScanBare(benchmark::State& state) {
  const auto d = velmor::Driver();
  for (auto _ : state)
    for (int c = 0; c <= 0xFF; ++c) {
      if (c == 0x16) continue;
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", c);
      d->set_BinaryConversion(1);
      d->set_TransferBytes(std::u16string(hex, hex + 2));
      benchmark::DoNotOptimize(d->ExchangeBytes());
    }
}

void BM_PrintTablePage(benchmark::State& state) {
  velmor::TfmTestEncoding page;
  page.resize(745, 420);
  page.show();
  page.edtEcrCodePage->click();
  QCoreApplication::processEvents();
  for (auto _ : state) Watched([&] { page.btnPrint->click(); });
}

void BM_PrintTableBare(benchmark::State& state) {
  const auto d = velmor::Driver();
  const QStringList lines = velmor::DeviceCodePageLines();
  for (auto _ : state) {
    d->set_FontType(1);
    d->set_UseReceiptRibbon(true);
    d->set_UseJournalRibbon(true);
    d->set_UseSlipDocument(true);
    d->set_UseSlipCheck(false);
    for (const QString& line : lines) {
      d->set_StringForPrinting(line.toStdU16String());
      benchmark::DoNotOptimize(d->PrintStringWithFont());
    }
  }
}

BENCHMARK(BM_CommandScanPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommandScanBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintTablePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintTableBare)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  velmor::bench::BenchApp app(argc, argv);

  benchmark::Initialize(&argc, argv);
  velmor::bench::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double scanPage = reporter.times["BM_CommandScanPage"], scanBare = reporter.times["BM_CommandScanBare"];
  const double printPage = reporter.times["BM_PrintTablePage"], printBare = reporter.times["BM_PrintTableBare"];
  velmor::FreeDriver();
  benchmark::Shutdown();
  if (scanBare <= 0 || printBare <= 0) return 1;
  const double scanRatio = scanPage / scanBare, printRatio = printPage / printBare;
  std::printf("scan: page %.3f ms, bare %.3f ms, ratio %.2f; print: page %.3f ms, bare %.3f ms, ratio %.2f "
              "(targets: 2 or less); longest gap %.1f ms (target: under 50)\n",
              scanPage, scanBare, scanRatio, printPage, printBare, printRatio, gLongestGapMs);
  return scanRatio <= 2.0 && printRatio <= 2.0 && gLongestGapMs < 50.0 ? 0 : 1;
}
