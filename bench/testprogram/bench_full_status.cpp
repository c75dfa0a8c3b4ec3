// A full status run on its page (offscreen, against the emulator's default
// world) against the same driver calls in a bare loop, in one run. Prints both
// times, their ratio and the longest gap between two turns of the event loop
// during the page run (a 1 ms timer records the longest gap between its
// timeouts). Targets: the page within 2x of the bare calls, the longest gap
// under 50 ms; the program exits non-zero above either.
#include "driver/untDriver.h"
#include "testprogram/fmuFullStatus.h"

#include "bench/testprogram/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace {

double gLongestGapMs = 0;

void BM_FullStatusPage(benchmark::State& state) {
  velmor::TfmFullStatus page;
  page.resize(745, 420);
  page.show();
  QCoreApplication::processEvents();
  velmor::bench::StallMeter meter;
  for (auto _ : state) {
    meter.Start();
    page.btnFullEcrStatus->click();
    meter.Stop();
  }
  gLongestGapMs = std::max(gLongestGapMs, meter.LongestMs());
}

// The calls of one run, with the values the report reads.
void BareRun(velmor::TDriver& d) {
  d.GetDeviceMetrics();
  d.GetECRStatus();
  d.set_ModelParamNumber(28);
  d.ReadModelParamValue();
  benchmark::DoNotOptimize(d.ModelParamValue());
  benchmark::DoNotOptimize(d.ECRModeDescription());
  d.GetDeviceMetrics();
  d.GetShortECRStatus();
  benchmark::DoNotOptimize(d.ECRModeDescription());
  d.GetDeviceMetrics();
  benchmark::DoNotOptimize(d.UDescription());
  for (int t = 1; t <= 255; ++t) {
    d.set_TableNumber(t);
    if (d.GetTableStruct() != 0) break;
    benchmark::DoNotOptimize(d.TableName());
    d.set_TableNumber(t);
    d.GetTableStruct();
    const int rows = d.RowNumber(), fields = d.FieldNumber();
    for (int r = 1; r <= rows; ++r) {
      d.set_RowNumber(r);
      for (int f = 1; f <= fields; ++f) {
        d.set_FieldNumber(f);
        d.GetFieldStruct();
        benchmark::DoNotOptimize(d.FieldName());
        d.ReadTable();
        benchmark::DoNotOptimize(d.ValueOfFieldString());
      }
    }
  }
  for (int i = 0; i <= 255; ++i) {
    d.set_RegisterNumber(i);
    d.GetCashReg();
    benchmark::DoNotOptimize(d.NameCashReg());
    benchmark::DoNotOptimize(d.AmountToStr(d.ContentsOfCashRegister()));
  }
  for (int i = 0; i <= 255; ++i) {
    d.set_RegisterNumber(i);
    d.GetOperationReg();
    benchmark::DoNotOptimize(d.NameOperationReg());
    benchmark::DoNotOptimize(d.ContentsOfOperationRegister());
  }
}

void BM_BareCalls(benchmark::State& state) {
  const auto d = velmor::Driver();
  for (auto _ : state) BareRun(*d);
}

BENCHMARK(BM_FullStatusPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCalls)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  velmor::bench::BenchApp app(argc, argv);
  velmor::SetDecimalSeparator(u',');

  benchmark::Initialize(&argc, argv);
  velmor::bench::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double page = reporter.times["BM_FullStatusPage"];
  const double bare = reporter.times["BM_BareCalls"];
  velmor::FreeDriver();
  benchmark::Shutdown();
  if (bare <= 0) return 1;
  const double ratio = page / bare;
  std::printf("page run %.3f ms, bare calls %.3f ms, ratio %.2f (target: 2 or less), longest gap %.1f ms (target: under 50)\n",
              page, bare, ratio, gLongestGapMs);
  return ratio <= 2.0 && gLongestGapMs < 50.0 ? 0 : 1;
}
