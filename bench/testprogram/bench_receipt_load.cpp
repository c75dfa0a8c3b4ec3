// The receipt load generator on its page (offscreen, against the emulated
// register with a registered storage, exact values, 10 items a receipt, 100
// receipts a shift, shifts closed, queries on) against the same driver calls
// in a plain loop, in one run. Prints receipts per second of both, their
// ratio and the longest gap between two turns of the event loop during the
// page run (a precise 1 ms timer records the longest gap between its
// timeouts). Targets: the page at least half as fast as the plain loop, the
// longest gap under 50 ms; the program exits non-zero otherwise.
// VELMOR_BENCH_RECEIPTS sets the receipts of each run (default 1000).
#include "common/RegNumber.h"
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

namespace {

constexpr int kItems = 10;
constexpr int kReceiptsPerShift = 100;
int gReceipts = 1000;
double gLongestGapMs = 0;

void BM_ReceiptLoadPage(benchmark::State& state) {
  velmor::TfmTestMultiReceipt page;
  page.seOperationCount->setValue(kItems);
  page.seReceiptCount->setValue(kReceiptsPerShift);
  page.chbCloseDay->setChecked(true);
  page.seDayCount->setValue(std::max(1, gReceipts / kReceiptsPerShift));
  page.chbQueryDocStatus->setChecked(true);
  page.resize(745, 510);
  page.show();
  QCoreApplication::processEvents();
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

BENCHMARK(BM_ReceiptLoadPage)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

bool Register() {
  const auto d = velmor::Driver();
  if (d->ReadSerialNumber() != 0) return false;
  d->set_INN(u"500100732259");
  d->set_KKTRegistrationNumber(
      velmor::GenerateRNM(u"0000000001", u"500100732259", d->SerialNumber(), velmor::RnmFill::KeepLonger));
  d->set_TaxType(1);
  d->set_WorkMode(0);
  return d->FNBuildRegistrationReport() == 0;
}

}  // namespace

int main(int argc, char** argv) {
  velmor::bench::BenchApp app(argc, argv);
  if (const char* n = std::getenv("VELMOR_BENCH_RECEIPTS")) gReceipts = std::max(kReceiptsPerShift, std::atoi(n));
  if (!Register()) {
    std::fprintf(stderr, "the emulated storage could not be registered\n");
    return 1;
  }

  benchmark::Initialize(&argc, argv);
  velmor::bench::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double page = reporter.times["BM_ReceiptLoadPage/iterations:1"];
  const double plain = reporter.times["BM_PlainLoop/iterations:1"];
  velmor::FreeDriver();
  benchmark::Shutdown();
  if (page <= 0 || plain <= 0) return 1;
  const int receipts = std::max(1, gReceipts / kReceiptsPerShift) * kReceiptsPerShift;
  const double pagePerSecond = receipts / (page / 1000);
  const double plainPerSecond = receipts / (plain / 1000);
  const double ratio = pagePerSecond / plainPerSecond;
  std::printf("page %.1f receipts/s, plain loop %.1f receipts/s, ratio %.2f (target: 0.5 or more), longest stall %.1f ms "
              "(target: under 50)\n",
              pagePerSecond, plainPerSecond, ratio, gLongestGapMs);
  return ratio >= 0.5 && gLongestGapMs < 50.0 ? 0 : 1;
}
