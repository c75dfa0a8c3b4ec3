// The archive reading of "Архив ФН" (offscreen, against the emulated
// register, the events let through after every document) over 2,000 stored
// documents made before the timing starts, against the same driver work in a
// bare loop: ResetECR, FNBeginReadArchive, the 2,000 DocumentNumber /
// FNReadArchiveItem pairs and FNSaveArchive of the same file, each run five
// times after one untimed reading. Prints both mean times, their ratio and the longest gap between two turns of the event loop
// during the page run. Targets: the page within 1.5 times the bare loop, the
// longest gap under 50 ms; the program exits non-zero otherwise.
#include "driver/untDriver.h"
#include "testprogram/fiscalstorage/fmuFNArchive.h"
#include "tests/supportqt/FakeDialogs.h"

#include "bench/testprogram/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kDocuments = 2000;
// Readings of each side; the mean is compared.
constexpr int kRuns = 5;
int gFirst = 1;
int gLast = 0;
QString gFolder;
double gLongestGapMs = 0;
QString gPagePercent;

void BM_ArchivePage(benchmark::State& state) {
  velmor::TfmFNArchive page;
  page.resize(745, 510);
  page.show();
  page.seFirstDocumentNumber->setValue(gFirst);
  page.seLastDocumentNumber->setValue(gLast);
  QCoreApplication::processEvents();
  velmor::testing::TFakeDialogs dialogs(velmor::testing::TFakeDialogs::TUnanswered::TakeDefault);
  velmor::bench::StallMeter meter;
  for (auto _ : state) {
    dialogs.AnswerFileName(QDir(gFolder).filePath("page"));
    meter.Start();
    page.btnReadFNArchive->click();
    meter.Stop();
    if (dialogs.Messages() != QStringList(QStringLiteral("Файл успешно сохранен")))
      state.SkipWithError("the page saved no archive");
    dialogs.Clear();
  }
  gLongestGapMs = std::max(gLongestGapMs, meter.LongestMs());
  gPagePercent = page.lblPercent->text();
}

// The driver work of one reading, without the page; false when a call fails.
bool BareReading() {
  const auto d = velmor::Driver();
  bool ok = d->ResetECR() == 0 && d->FNBeginReadArchive() == 0;
  for (int n = gFirst; n <= gLast && ok; ++n) {
    d->set_DocumentNumber(n);
    ok = d->FNReadArchiveItem() == 0;
  }
  d->set_FileName(QDir(gFolder).filePath("bare.crpt").toStdU16String());
  d->set_FNArchiveType(0);
  d->set_MarkingOnly(false);
  return ok && d->FNSaveArchive() == 0;
}

void BM_BareLoop(benchmark::State& state) {
  for (auto _ : state)
    if (!BareReading()) state.SkipWithError("the bare loop failed");
}

BENCHMARK(BM_ArchivePage)->Unit(benchmark::kMillisecond)->Iterations(kRuns);
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond)->Iterations(kRuns);

// A registered storage and receipts through the register until the storage
// holds kDocuments documents.
bool MakeDocuments() {
  if (!velmor::bench::RegisterAndOpenShift()) return false;
  for (;;) {
    const auto d = velmor::Driver();
    if (d->FNGetStatus() != 0) return false;
    gLast = d->DocumentNumber();
    if (gLast >= kDocuments) break;
    if (!velmor::bench::CashReceipt()) return false;
  }
  gFirst = gLast - kDocuments + 1;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  velmor::bench::BenchApp app(argc, argv);
  gFolder = app.Home().path();
  if (!MakeDocuments()) {
    std::fprintf(stderr, "the emulated documents could not be made\n");
    return 1;
  }
  // One reading before the timing, so that neither side pays for the
  // emulator's first look at the documents.
  if (!BareReading()) {
    std::fprintf(stderr, "the emulated archive could not be read\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  velmor::bench::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double page = reporter.times["BM_ArchivePage/iterations:5"];
  const double bare = reporter.times["BM_BareLoop/iterations:5"];
  velmor::FreeDriver();
  benchmark::Shutdown();
  if (page <= 0 || bare <= 0) return 1;
  if (gPagePercent != QStringLiteral("100%")) {
    std::fprintf(stderr, "the page ended at %s\n", qPrintable(gPagePercent));
    return 1;
  }
  const double ratio = page / bare;
  std::printf("page %.1f ms, bare loop %.1f ms over documents %d..%d, ratio %.2f (target: 1.5 or less), "
              "longest stall %.1f ms (target: under 50)\n",
              page, bare, gFirst, gLast, ratio, gLongestGapMs);
  return ratio <= 1.5 && gLongestGapMs < 50.0 ? 0 : 1;
}
