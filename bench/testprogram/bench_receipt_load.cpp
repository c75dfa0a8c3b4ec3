// The receipt load generator on its page (offscreen, against the emulated
// register with a registered storage, exact values, 10 items a receipt, 100
// receipts a shift, shifts closed, queries on) against the same driver calls
// in a plain loop, in one run. Prints receipts per second of both, their
// ratio and the longest gap between two turns of the event loop during the
// page run (a precise 1 ms timer records the longest gap between its
// timeouts). Then ten more page runs of as many receipts each: the time of
// the last against the first, and the resident memory each adds. Targets:
// the page at least half as fast as the plain loop, the longest gap under
// 50 ms, the last run at most 1.5 times as long as the first, and under
// 1 MiB of memory per 1,000 receipts; the program exits non-zero otherwise.
// VELMOR_BENCH_RECEIPTS sets the receipts of each run (default 1000).
#include "driver/untDriver.h"
#include "testprogram/receipts/fmuTestMultiReceipt.h"

#include "bench/testprogram/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 10;
constexpr int kReceiptsPerShift = 100;
int gReceipts = 1000;
double gLongestGapMs = 0;

constexpr int kGrowthRuns = 10;
std::vector<double> gRunMs;      // the growth runs, in order
std::vector<long> gResidentKiB;  // after each of them

// The page as every run uses it.
void SetUp(velmor::TfmTestMultiReceipt& page) {
  page.seOperationCount->setValue(kItems);
  page.seReceiptCount->setValue(kReceiptsPerShift);
  page.chbCloseDay->setChecked(true);
  page.seDayCount->setValue(std::max(1, gReceipts / kReceiptsPerShift));
  page.chbQueryDocStatus->setChecked(true);
  page.resize(745, 510);
  page.show();
  QCoreApplication::processEvents();
}

long ResidentKiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

void BM_ReceiptLoadPage(benchmark::State& state) {
  velmor::TfmTestMultiReceipt page;
  SetUp(page);
  velmor::bench::StallMeter meter;
  for (auto _ : state) {
    meter.Start();
    page.btnStart->click();
    meter.Stop();
  }
  gLongestGapMs = std::max(gLongestGapMs, meter.LongestMs());
}

// The page's calls for the same receipts, without letting events through.
void PlainLoop(velmor::TDriver& d) {
  d.LockPort();
  d.GetECRStatus();
  d.WaitForPrinting();
  d.FNGetStatus();
  int document = d.DocumentNumber();
  for (int shift = 0; shift < std::max(1, gReceipts / kReceiptsPerShift); ++shift) {
    for (int r = 1; r <= kReceiptsPerShift; ++r) {
      d.set_CheckType(0);
      d.OpenCheck();
      for (int k = 1; k <= kItems; ++k) {
        d.set_Price(velmor::Currency::FromUnits(1));
        d.set_Quantity(1);
        d.set_Department(0);
        d.set_Tax1(1);
        d.set_PaymentTypeSign(1);
        d.set_PaymentItemSign(1);
        d.set_Tax2(0);
        d.set_Tax3(0);
        d.set_Tax4(0);
        d.set_Summ1(velmor::Currency());
        d.set_Summ2(velmor::Currency());
        d.set_BarCode(u"123");
        d.set_Summ1Enabled(false);
        d.set_TaxValueEnabled(false);
        d.set_CheckType(1);
        d.set_StringForPrinting(u"1 Товар");
        d.FNOperation();
      }
      d.set_StringForPrinting(u"Чек #1 ");
      d.CheckSubTotal();
      const velmor::Currency total = d.Summ1();
      d.set_Summ1(total);
      d.set_Tax1(0);
      d.set_RoundingSumm(0);
      d.set_DiscountOnCheck(0);
      d.set_TaxType(1);
      d.FNCloseCheckEx();
      d.set_DocumentNumber(++document);
      d.FNFindDocument();
      d.FNGetInfoExchangeStatus();
      d.WaitForPrinting();
    }
    d.PrintReportWithCleaning();
    ++document;
    d.WaitForPrinting();
  }
  d.UnlockPort();
}

void BM_PlainLoop(benchmark::State& state) {
  const auto d = velmor::Driver();
  for (auto _ : state) PlainLoop(*d);
}

// Ten page runs one after the other, the archive growing by each.
void BM_ReceiptGrowth(benchmark::State& state) {
  velmor::TfmTestMultiReceipt page;
  SetUp(page);
  for (auto _ : state) {
    for (int run = 0; run < kGrowthRuns; ++run) {
      QElapsedTimer clock;
      clock.start();
      page.btnStart->click();
      gRunMs.push_back(clock.nsecsElapsed() / 1e6);
      gResidentKiB.push_back(ResidentKiB());
    }
  }
}

BENCHMARK(BM_ReceiptLoadPage)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReceiptGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

// The storage comes registered (the emulator's switch), so the runs need no
// registration first.
bool Registered() {
  const auto d = velmor::Driver();
  return d->FNGetStatus() == 0 && d->FNLifeState() == 3;
}

}  // namespace

int main(int argc, char** argv) {
  velmor::bench::BenchApp app(argc, argv);
  if (const char* n = std::getenv("VELMOR_BENCH_RECEIPTS")) gReceipts = std::max(kReceiptsPerShift, std::atoi(n));
  qputenv("VELMOR_EMU_REGISTERED_FN", "com1");
  if (!Registered()) {
    std::fprintf(stderr, "the emulated storage is not registered\n");
    return 1;
  }

  benchmark::Initialize(&argc, argv);
  velmor::bench::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double page = reporter.times["BM_ReceiptLoadPage/iterations:1"];
  const double plain = reporter.times["BM_PlainLoop/iterations:1"];
  velmor::FreeDriver();
  benchmark::Shutdown();
  if (page <= 0 || plain <= 0 || gRunMs.size() != kGrowthRuns) return 1;
  const int receipts = std::max(1, gReceipts / kReceiptsPerShift) * kReceiptsPerShift;
  const double pagePerSecond = receipts / (page / 1000);
  const double plainPerSecond = receipts / (plain / 1000);
  const double ratio = pagePerSecond / plainPerSecond;
  std::printf("page %.1f receipts/s, plain loop %.1f receipts/s, ratio %.2f (target: 0.5 or more), longest stall %.1f ms "
              "(target: under 50)\n",
              pagePerSecond, plainPerSecond, ratio, gLongestGapMs);
  // The first growth run stands after the two runs above.
  const double growth = gRunMs.back() / gRunMs.front();
  const double perThousandKiB =
      static_cast<double>(gResidentKiB.back() - gResidentKiB.front()) / (kGrowthRuns - 1) * 1000.0 / receipts;
  std::printf("%d more receipts: the last %d took %.0f ms, the first %.0f ms, ratio %.2f (target: at most 1.5); "
              "resident memory %+.0f KiB per 1,000 receipts (target: under 1024)\n",
              kGrowthRuns * receipts, receipts, gRunMs.back(), gRunMs.front(), growth, perThousandKiB);
  return ratio >= 0.5 && gLongestGapMs < 50.0 && growth <= 1.5 && perThousandKiB < 1024 ? 0 : 1;
}
