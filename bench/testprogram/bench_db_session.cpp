// The sums walk of "Контрольная лента" (offscreen, against the emulated
// register) over one shift of receipts made through the register before the
// timing starts, against the same query and the same number of
// DBGetNextDocument calls in a bare loop, in one run. Prints both times,
// their ratio and the longest gap between two turns of the event loop during
// the page run. Targets: the page within 3 times the bare calls, the longest
// gap under 50 ms; the program exits non-zero otherwise.
// VELMOR_BENCH_RECEIPTS sets the receipts of the shift (default 1000).
#include "driver/untDriver.h"
#include "testprogram/fmuDBSession.h"

#include "bench/testprogram/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

int gReceipts = 1000;
double gLongestGapMs = 0;
int gPageBlocks = 0;

void BM_SumsWalkPage(benchmark::State& state) {
  velmor::TfmDBSession page;
  page.edtSessionNumber->setText("1");
  page.resize(745, 510);
  page.show();
  QCoreApplication::processEvents();
  velmor::bench::StallMeter meter;
  for (auto _ : state) {
    meter.Start();
    page.btn1->click();
    meter.Stop();
  }
  gLongestGapMs = std::max(gLongestGapMs, meter.LongestMs());
  gPageBlocks = static_cast<int>(page.Memo->toPlainText().count(QStringLiteral("ИТОГ =")));
}

void BM_BareCalls(benchmark::State& state) {
  const auto d = velmor::Driver();
  for (auto _ : state) {
    d->set_SessionNumber(1);
    d->set_DBFilePath(u"");
    d->set_SerialNumber(u"");
    d->DBQueryDocumentsInSession();
    while (d->DBGetNextDocument() == 0) {
    }
  }
}

BENCHMARK(BM_SumsWalkPage)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BareCalls)->Unit(benchmark::kMillisecond)->Iterations(1);

// A registered storage and one shift of receipts, through the register.
bool MakeShift() {
  if (!velmor::bench::RegisterAndOpenShift()) return false;
  for (int r = 0; r < gReceipts; ++r)
    if (!velmor::bench::CashReceipt()) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  velmor::bench::BenchApp app(argc, argv);
  if (const char* n = std::getenv("VELMOR_BENCH_RECEIPTS")) gReceipts = std::max(1, std::atoi(n));
  if (!MakeShift()) {
    std::fprintf(stderr, "the emulated shift could not be made\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  velmor::bench::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double page = reporter.times["BM_SumsWalkPage/iterations:1"];
  const double bare = reporter.times["BM_BareCalls/iterations:1"];
  velmor::FreeDriver();
  benchmark::Shutdown();
  if (page <= 0 || bare <= 0) return 1;
  if (gPageBlocks != gReceipts) {
    std::fprintf(stderr, "the page listed %d receipts of %d\n", gPageBlocks, gReceipts);
    return 1;
  }
  const double ratio = page / bare;
  std::printf("page %.1f ms, bare calls %.1f ms, ratio %.2f (target: 3 or less), longest stall %.1f ms "
              "(target: under 50)\n",
              page, bare, ratio, gLongestGapMs);
  return ratio <= 3.0 && gLongestGapMs < 50.0 ? 0 : 1;
}
