// Constructing and showing the main window (all pages built so far, against
// the recording control) against a plain QMainWindow with the same number of
// empty tabs, under the offscreen platform. Prints both times and the ratio.
// Destroying the windows is left out of both measures (the main window writes
// its settings to disk then).
#include "driver/untDriver.h"
#include "testprogram/fmuMain.h"
#include "tests/support/RecordingControl.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMainWindow>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

int TabCount() {
  // The section pages and the pages on their tabs.
  velmor::TfmMain w;
  return w.Pages()->Count();
}

int gTabs = 0;

void BM_MainWindow(benchmark::State& state) {
  for (auto _ : state) {
    auto w = std::make_unique<velmor::TfmMain>();
    w->show();
    QCoreApplication::processEvents();
    // Closing (which also writes the settings) is not part of the measure.
    state.PauseTiming();
    w.reset();
    velmor::FreeDriver();
    state.ResumeTiming();
  }
}

void BM_PlainWindow(benchmark::State& state) {
  for (auto _ : state) {
    auto w = std::make_unique<QMainWindow>();
    auto* tabs = new QTabWidget(w.get());
    for (int i = 0; i < gTabs; ++i) tabs->addTab(new QWidget, QString("Tab %1").arg(i + 1));
    w->setCentralWidget(tabs);
    w->resize(745, 510);
    w->show();
    QCoreApplication::processEvents();
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_MainWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWindow)->Unit(benchmark::kMillisecond);

// Keeps the mean time per iteration of each run.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) {
        times[r.benchmark_name()] = r.GetAdjustedRealTime();
        cpu[r.benchmark_name()] = r.GetAdjustedCPUTime();
      }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times, cpu;
};

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform's notes on size hints are of no interest here.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg) std::fprintf(stderr, "%s\n", qPrintable(msg));
  });
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "VELMOR_STATE_DIR"})
    qputenv(name, QFile::encodeName(home.path()));
  QApplication app(argc, argv);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
  velmor::test::RecordingFactory factory;

  gTabs = TabCount();
  velmor::FreeDriver();
  benchmark::Initialize(&argc, argv);
  Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double main = reporter.times["BM_MainWindow"];
  const double plain = reporter.times["BM_PlainWindow"];
  const double mainCpu = reporter.cpu["BM_MainWindow"];
  const double plainCpu = reporter.cpu["BM_PlainWindow"];
  if (plain > 0 && plainCpu > 0)
    std::printf(
        "main window %.3f ms (cpu %.3f ms), plain window with %d tabs %.3f ms (cpu %.3f ms), "
        "ratio %.2f (cpu %.2f; target: 3 or less)\n",
        main, mainCpu, gTabs, plain, plainCpu, main / plain, mainCpu / plainCpu);
  benchmark::Shutdown();
  return 0;
}
