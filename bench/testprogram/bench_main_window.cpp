// Start-up of the test program's main window against the same widgets built
// by a plain loop, under the offscreen platform, in one run.
//
// The main window is built with every page of the catalogue built so far,
// against the recording control, and shown. The plain window holds a list of
// the 12 sections and 12 tab widgets whose tabs carry the same classes in the
// same numbers (with the same texts and the same items of combo boxes and
// lists) as the main window's tab sheets, plus the widgets of the main window
// outside its pages, each tab's widgets in one grid of a scroll area; no
// framework, no settings, no driver. BM_StartUp builds the two in turn and
// times each by this thread's CPU time, so that the load of a busy machine
// falls on both alike; the ratio of the two is the framework's cost, and
// above the target the run fails.
//
// Where the time goes is printed too: each window built only and shown,
// building the pages alone, reading the stored fields (LoadParams) and
// writing them (SaveParams). Destroying the windows is left out of the
// measures.
#include "bench/testprogram/BenchSupport.h"
#include "driver/untDriver.h"
#include "testprogram/PageCatalogue.h"
#include "testprogram/fmuMain.h"
#include "tests/support/RecordingControl.h"

#include <benchmark/benchmark.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kTarget = 1.5;

// One widget of the recorded tree: its class and what it holds.
struct TRecipe {
  std::string Kind;
  QString Text;
  QStringList Items;  // of a combo box or a list
};

using TRecipes = std::vector<TRecipe>;

// The nearest class a plain loop builds.
std::string KindOf(const QWidget* w) {
  static const char* const kKinds[] = {
      "QPushButton", "QCheckBox",     "QRadioButton", "QLabel",      "QLineEdit",    "QComboBox",
      "QSpinBox",    "QDoubleSpinBox", "QDateTimeEdit", "QPlainTextEdit", "QTextEdit", "QGroupBox",
      "QScrollArea", "QListWidget",   "QTabWidget",   "QProgressBar", "QSplitter",   "QFrame"};
  for (const QMetaObject* m = w->metaObject(); m; m = m->superClass())
    for (const char* kind : kKinds)
      if (std::string(m->className()) == kind) return kind;
  return "QWidget";
}

// Widgets whose children are parts of their own.
bool IsCompound(const QWidget* w) {
  return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
         qobject_cast<const QTextEdit*>(w) || qobject_cast<const QListWidget*>(w) ||
         qobject_cast<const QTabWidget*>(w);
}

void Record(const QWidget* root, TRecipes& out, const QWidget* stop = nullptr) {
  for (QObject* child : root->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w->isWindow() || w == stop || qobject_cast<QScrollBar*>(w)) continue;
    if (w->objectName().startsWith(QLatin1String("qt_"))) {
      Record(w, out, stop);
      continue;
    }
    TRecipe r{KindOf(w), w->property("text").toString(), {}};
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) r.Items << c->itemText(i);
    if (auto* l = qobject_cast<QListWidget*>(w))
      for (int i = 0; i < l->count(); ++i) r.Items << l->item(i)->text();
    out.push_back(r);
    if (!IsCompound(w)) Record(w, out, stop);
  }
}

QWidget* Make(const TRecipe& r, QWidget* parent) {
  const std::string& k = r.Kind;
  if (k == "QPushButton") return new QPushButton(r.Text, parent);
  if (k == "QCheckBox") return new QCheckBox(r.Text, parent);
  if (k == "QRadioButton") return new QRadioButton(r.Text, parent);
  if (k == "QLabel") return new QLabel(r.Text, parent);
  if (k == "QLineEdit") return new QLineEdit(r.Text, parent);
  if (k == "QComboBox") {
    auto* c = new QComboBox(parent);
    c->addItems(r.Items);
    return c;
  }
  if (k == "QSpinBox") return new QSpinBox(parent);
  if (k == "QDoubleSpinBox") return new QDoubleSpinBox(parent);
  if (k == "QDateTimeEdit") return new QDateTimeEdit(parent);
  if (k == "QPlainTextEdit") return new QPlainTextEdit(parent);
  if (k == "QTextEdit") return new QTextEdit(parent);
  if (k == "QGroupBox") return new QGroupBox(parent);
  if (k == "QScrollArea") return new QScrollArea(parent);
  if (k == "QListWidget") {
    auto* l = new QListWidget(parent);
    l->addItems(r.Items);
    return l;
  }
  if (k == "QTabWidget") return new QTabWidget(parent);
  if (k == "QProgressBar") return new QProgressBar(parent);
  if (k == "QSplitter") return new QSplitter(parent);
  if (k == "QFrame") return new QFrame(parent);
  return new QWidget(parent);
}

void Fill(QWidget* page, const TRecipes& recipes) {
  auto* grid = new QGridLayout(page);
  for (size_t i = 0; i < recipes.size(); ++i)
    grid->addWidget(Make(recipes[i], page), static_cast<int>(i / 2), static_cast<int>(i % 2));
}

// The main window's widgets: those outside the pages, and per section the
// tabs' widgets.
struct TTree {
  TRecipes Frame;
  std::vector<std::vector<std::pair<QString, TRecipes>>> Sections;
  int Widgets = 0;
};

TTree gTree;

TTree RecordTree() {
  TTree tree;
  velmor::TfmMain w;
  Record(w.centralWidget(), tree.Frame, w.pnlSite);
  tree.Widgets = static_cast<int>(tree.Frame.size());
  for (int s = 0; s < w.ListBox->count(); ++s) {
    velmor::TfmTabbedPage* section = w.SectionPage(s);
    auto& tabs = tree.Sections.emplace_back();
    for (int t = 0; t < section->PageControl->count(); ++t) {
      TRecipes recipes;
      // The sheet's own class is the tab's page of the plain build.
      Record(section->PageControl->widget(t), recipes);
      tree.Widgets += 1;
      tree.Widgets += static_cast<int>(recipes.size());
      tabs.emplace_back(section->PageControl->tabText(t), std::move(recipes));
    }
  }
  return tree;
}

std::unique_ptr<QWidget> MainWindow(bool show) {
  auto w = std::make_unique<velmor::TfmMain>();
  if (show) w->show();
  QCoreApplication::processEvents();
  return w;
}

std::unique_ptr<QWidget> PlainWindow(bool show) {
  auto w = std::make_unique<QMainWindow>();
  auto* central = new QWidget(w.get());
  auto* layout = new QHBoxLayout(central);
  auto* frame = new QWidget(central);
  Fill(frame, gTree.Frame);
  layout->addWidget(frame);
  auto* stack = new QStackedWidget(central);
  layout->addWidget(stack, 1);
  for (const auto& tabs : gTree.Sections) {
    auto* section = new QTabWidget(stack);
    for (const auto& [caption, recipes] : tabs) {
      auto* sheet = new QScrollArea;
      sheet->setWidgetResizable(true);
      auto* page = new QWidget(sheet->viewport());
      Fill(page, recipes);
      sheet->setWidget(page);
      section->addTab(sheet, caption);
    }
    stack->addWidget(section);
  }
  w->setCentralWidget(central);
  w->resize(745, 510);
  if (show) w->show();
  QCoreApplication::processEvents();
  return w;
}

// Closing (which also writes the settings) is not part of the measure.
void Close(std::unique_ptr<QWidget> w) {
  w.reset();
  velmor::FreeDriver();
}

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The measure the target is about: both windows built and shown in turn in
// every iteration, each timed by the CPU time of this thread, so that the
// load of a busy machine falls on both alike.
double gMainMs = 0, gPlainMs = 0;

void BM_StartUp(benchmark::State& state) {
  double main = 0, plain = 0;
  int64_t rounds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    double t = ThreadCpuMs();
    auto m = MainWindow(true);
    main += ThreadCpuMs() - t;
    Close(std::move(m));
    t = ThreadCpuMs();
    auto p = PlainWindow(true);
    plain += ThreadCpuMs() - t;
    Close(std::move(p));
    ++rounds;
    state.ResumeTiming();
  }
  gMainMs = main / static_cast<double>(rounds);
  gPlainMs = plain / static_cast<double>(rounds);
  state.counters["main_ms"] = gMainMs;
  state.counters["plain_ms"] = gPlainMs;
  state.counters["ratio"] = gMainMs / gPlainMs;
}

// Each window alone, shown (argument 1) or built only (0).
void BM_MainWindow(benchmark::State& state) {
  for (auto _ : state) {
    auto w = MainWindow(state.range(0) != 0);
    state.PauseTiming();
    Close(std::move(w));
    state.ResumeTiming();
  }
}

void BM_PlainWindow(benchmark::State& state) {
  for (auto _ : state) {
    auto w = PlainWindow(state.range(0) != 0);
    state.PauseTiming();
    Close(std::move(w));
    state.ResumeTiming();
  }
}

// The parts of the main window's start-up.
void BM_PagesOnly(benchmark::State& state) {
  for (auto _ : state) {
    auto owner = std::make_unique<QWidget>();
    for (const velmor::TCataloguePage& p : velmor::CataloguePages())
      if (p.Factory) p.Factory(owner.get());
    state.PauseTiming();
    owner.reset();
    state.ResumeTiming();
  }
}

void BM_LoadParams(benchmark::State& state) {
  velmor::TfmMain w;
  for (auto _ : state) w.LoadParams();
}

void BM_SaveParams(benchmark::State& state) {
  velmor::TfmMain w;
  for (auto _ : state) w.SaveParams();
}

// Argument 1: built and shown (the measure); 0: built only.
BENCHMARK(BM_StartUp)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainWindow)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWindow)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadParams)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveParams)->Unit(benchmark::kMillisecond);

// Keeps the CPU time per iteration of each benchmark.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      std::string name = r.run_name.function_name;
      if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
      const double t = r.GetAdjustedCPUTime();
      auto it = times.find(name);
      if (it == times.end() || t < it->second) times[name] = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  velmor::bench::BenchApp app(argc, argv);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, app.Home().path());
  velmor::test::RecordingFactory factory;

  gTree = RecordTree();
  velmor::FreeDriver();
  benchmark::Initialize(&argc, argv);
  Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double main = gMainMs;
  const double plain = gPlainMs;
  if (main <= 0 || plain <= 0) return 0;  // filtered out
  const double ratio = main / plain;
  std::printf(
      "main window %.3f ms, plain window with the same %d widgets %.3f ms: ratio %.2f (target: %.1f or less)\n"
      "built without showing: main window %.3f ms, plain %.3f ms; of the main window: pages alone %.3f ms, "
      "LoadParams %.3f ms (SaveParams at exit %.3f ms)\n",
      main, gTree.Widgets, plain, ratio, kTarget, reporter.times["BM_MainWindow/0"], reporter.times["BM_PlainWindow/0"],
      reporter.times["BM_PagesOnly"], reporter.times["BM_LoadParams"], reporter.times["BM_SaveParams"]);
  if (ratio > kTarget) {
    std::printf("FAILED: the main window takes %.2f times the plain build\n", ratio);
    return 1;
  }
  return 0;
}
