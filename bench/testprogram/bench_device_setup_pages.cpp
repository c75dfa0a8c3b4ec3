// "Печать реквизитов" on its page against the same 256 triples
// (AttributeNumber, AttributeValue, PrintAttribute) in a bare loop, and
// ExportTables then ImportTables of every table against a bare loop that
// reads every field once and writes it back once; offscreen, against the
// emulator's default world, in one run. Prints the times, their ratios and the
// longest gap between two turns of the event loop during the page run.
// Targets: the page within 1.5x of its bare loop with the longest gap under
// 50 ms, export and import within 2x of the bare read-and-write loop; the
// program exits non-zero above any of them.
#include "driver/untDriver.h"
#include "testprogram/fmuPrintAttribute.h"

#include "bench/testprogram/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <vector>

namespace {

velmor::bench::StallMeter* gStalls = nullptr;

void BM_AttributesPage(benchmark::State& state) {
  velmor::TfmPrintAttribute page;
  page.resize(745, 420);
  page.show();
  QCoreApplication::processEvents();
  for (auto _ : state) {
    gStalls->Start();
    page.btnPrintAttributes->click();
    gStalls->Stop();
  }
}

void BM_AttributesBare(benchmark::State& state) {
  const auto d = velmor::Driver();
  for (auto _ : state)
    for (int n = 0; n < 256; ++n) {
      d->set_AttributeNumber(n);
      d->set_AttributeValue(u" ");
      benchmark::DoNotOptimize(d->PrintAttribute());
    }
}

void BM_TablesFile(benchmark::State& state) {
  const auto d = velmor::Driver();
  const std::u16string file = QDir::temp().filePath("velmor-bench-tables.csv").toStdU16String();
  for (auto _ : state) {
    d->set_FileName(file);
    if (d->ExportTables() != 0 || d->ImportTables() != 0) state.SkipWithError("export or import failed");
  }
  QFile::remove(QString::fromStdU16String(file));
}

void BM_TablesBare(benchmark::State& state) {
  const auto d = velmor::Driver();
  struct Field {
    int table, rows, fields;
  };
  std::vector<Field> tables;
  for (int t = 1; t < 256; ++t) {
    d->set_TableNumber(t);
    if (d->GetTableStruct() == 0) tables.push_back({t, d->RowNumber(), d->FieldNumber()});
  }
  for (auto _ : state)
    for (const Field& t : tables)
      for (int r = 1; r <= t.rows; ++r)
        for (int f = 1; f <= t.fields; ++f) {
          d->set_TableNumber(t.table);
          d->set_RowNumber(r);
          d->set_FieldNumber(f);
          benchmark::DoNotOptimize(d->ReadTable());
          d->set_ValueOfFieldString(d->ValueOfFieldString());
          benchmark::DoNotOptimize(d->WriteTable());
        }
}

BENCHMARK(BM_AttributesPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttributesBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TablesFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TablesBare)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  velmor::bench::BenchApp app(argc, argv);
  velmor::bench::StallMeter stalls;
  gStalls = &stalls;

  benchmark::Initialize(&argc, argv);
  velmor::bench::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double page = reporter.times["BM_AttributesPage"], pageBare = reporter.times["BM_AttributesBare"];
  const double file = reporter.times["BM_TablesFile"], fileBare = reporter.times["BM_TablesBare"];
  velmor::FreeDriver();
  benchmark::Shutdown();
  if (pageBare <= 0 || fileBare <= 0) return 1;
  const double pageRatio = page / pageBare, fileRatio = file / fileBare;
  std::printf("attributes: page %.3f ms, bare %.3f ms, ratio %.2f (target: 1.5 or less); longest gap %.1f ms "
              "(target: under 50); tables: export and import %.3f ms, bare read and write %.3f ms, ratio %.2f "
              "(target: 2 or less)\n",
              page, pageBare, pageRatio, stalls.LongestMs(), file, fileBare, fileRatio);
  return pageRatio <= 1.5 && stalls.LongestMs() < 50.0 && fileRatio <= 2.0 ? 0 : 1;
}
