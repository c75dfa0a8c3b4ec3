// The document list reader of "Данные" (offscreen, against the emulated
// register) over the storage's documents, made through the register before
// the timing starts, from the press of "Обновить список" to the end of the
// reading, against the same number of ReadDocument calls in a plain loop on
// one thread, in one run (the best of five runs of each). Prints both times
// and their ratio. Target: the
// page within 1.5 times the plain loop (the worker and the bus add little to
// the driver calls); the program exits non-zero otherwise.
// VELMOR_BENCH_DOCUMENTS sets the number of documents (default 1000).
#include "common/qt/Dialogs.h"
#include "driver/untDriver.h"
#include "testprogram/fiscalstorage/fmuFNData.h"

#include "bench/testprogram/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QDialog>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

int gDocuments = 1000;
int gPageRows = 0;

// The range dialog confirmed as it opens: all documents.
class AcceptingDialogs : public velmor::qt::IDialogs {
 public:
  QMessageBox::StandardButton MessageBox(QWidget*, QMessageBox::Icon, const QString&, const QString& Text,
                                         QMessageBox::StandardButtons, QMessageBox::StandardButton) override {
    std::fprintf(stderr, "message: %s\n", qPrintable(Text));
    return QMessageBox::Ok;
  }
  QString OpenFileName(QWidget*, const QString&, const QString&, const QString&, const QString&) override { return {}; }
  QString SaveFileName(QWidget*, const QString&, const QString&, const QString&, const QString&, QString*) override {
    return {};
  }
  QString ExistingDirectory(QWidget*, const QString&, const QString&) override { return {}; }
  int ExecDialog(QDialog&) override { return QDialog::Accepted; }
};

void BM_ReaderPage(benchmark::State& state) {
  velmor::TfmFNData page;
  page.resize(745, 510);
  page.show();
  QCoreApplication::processEvents();
  for (auto _ : state) {
    page.btnUpdateDocuments->click();
    while (page.InReadingState()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  gPageRows = page.lvDocuments->topLevelItemCount();
}

void BM_PlainReadDocument(benchmark::State& state) {
  const auto d = velmor::Driver();
  for (auto _ : state)
    for (int i = 1; i <= gDocuments; ++i) benchmark::DoNotOptimize(velmor::TfmFNData::ReadDocument(*d, i));
}

// Five runs of each; the best of them stands, as other programs share the
// processor.
BENCHMARK(BM_ReaderPage)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_PlainReadDocument)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// A registered storage, a session and receipts up to the number of
// documents, through the register.
bool MakeDocuments() {
  const auto d = velmor::Driver();
  if (!velmor::bench::RegisterAndOpenShift()) return false;
  for (;;) {
    if (d->FNGetStatus() != 0) return false;
    if (d->DocumentNumber() >= gDocuments) break;
    if (!velmor::bench::CashReceipt()) return false;
  }
  // Both runs meet the register warmed up alike.
  for (int i = 1; i <= gDocuments; ++i) velmor::TfmFNData::ReadDocument(*d, i);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  velmor::bench::BenchApp app(argc, argv);
  if (const char* n = std::getenv("VELMOR_BENCH_DOCUMENTS")) gDocuments = std::max(2, std::atoi(n));
  if (!MakeDocuments()) {
    std::fprintf(stderr, "the emulated documents could not be made\n");
    return 1;
  }
  AcceptingDialogs dialogs;
  velmor::qt::SetDialogs(&dialogs);
  benchmark::Initialize(&argc, argv);
  velmor::bench::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double page = reporter.best["BM_ReaderPage/iterations:1/repeats:5"];
  const double plain = reporter.best["BM_PlainReadDocument/iterations:1/repeats:5"];
  velmor::qt::SetDialogs(nullptr);
  velmor::FreeDriver();
  benchmark::Shutdown();
  if (page <= 0 || plain <= 0) return 1;
  if (gPageRows != gDocuments) {
    std::fprintf(stderr, "the page listed %d documents of %d\n", gPageRows, gDocuments);
    return 1;
  }
  const double ratio = page / plain;
  std::printf("reader page %.1f ms, plain ReadDocument loop %.1f ms, ratio %.2f (target: 1.5 or less)\n", page, plain,
              ratio);
  return ratio <= 1.5 ? 0 : 1;
}
