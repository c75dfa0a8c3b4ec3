// Cost of one property write, one property read and one operation call
// through TVelmor into a module loaded by CreateComObject, against a direct
// virtual call into a control of this program. Prints ns per call and the
// ratio; a device exchange takes about a millisecond, so the binding should
// stay well below 200 ns per call.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "bench/driver/DirectControl.h"
#include "driver/Catalogue.h"
#include "driver/VelmorLib_TLB.h"

namespace velmor {
namespace {

TVelmor& ModuleDriver() {
  static TVelmor drv;  // loads the module named by VELMOR_DRIVER
  return drv;
}

void BM_Module_Put(benchmark::State& state) {
  TVelmor& drv = ModuleDriver();
  int32_t v = 0;
  for (auto _ : state) drv.set_Password(++v);
}

void BM_Module_Get(benchmark::State& state) {
  TVelmor& drv = ModuleDriver();
  for (auto _ : state) benchmark::DoNotOptimize(drv.Password());
}

void BM_Module_Call(benchmark::State& state) {
  TVelmor& drv = ModuleDriver();
  for (auto _ : state) benchmark::DoNotOptimize(drv.Beep());
}

void BM_Direct_Put(benchmark::State& state) {
  DriverControlPtr c = bench::MakeDirectControl();
  std::u16string error;
  int32_t v = 0;
  for (auto _ : state) benchmark::DoNotOptimize(c->PutProperty(dispid::Password, OleVariant::FromInteger(++v), error));
}

void BM_Direct_Get(benchmark::State& state) {
  DriverControlPtr c = bench::MakeDirectControl();
  std::u16string error;
  OleVariant value;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c->GetProperty(dispid::Password, value, error));
    benchmark::DoNotOptimize(value);
  }
}

void BM_Direct_Call(benchmark::State& state) {
  DriverControlPtr c = bench::MakeDirectControl();
  std::u16string error;
  OleVariant result;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c->Invoke(dispid::Beep, {}, result, error));
    benchmark::DoNotOptimize(result);
  }
}

BENCHMARK(BM_Module_Put);
BENCHMARK(BM_Module_Get);
BENCHMARK(BM_Module_Call);
BENCHMARK(BM_Direct_Put);
BENCHMARK(BM_Direct_Get);
BENCHMARK(BM_Direct_Call);

// Keeps the time per iteration of every run for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        ns[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  std::map<std::string, double> ns;
};

}  // namespace
}  // namespace velmor

int main(int argc, char** argv) {
#ifdef VELMOR_BENCH_MODULE
  setenv("VELMOR_DRIVER", VELMOR_BENCH_MODULE, 0);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  velmor::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\nmodule %s\n", std::getenv("VELMOR_DRIVER"));
  bool ok = true;
  for (const char* what : {"Put", "Get", "Call"}) {
    auto m = reporter.ns.find(std::string("BM_Module_") + what);
    auto d = reporter.ns.find(std::string("BM_Direct_") + what);
    if (m == reporter.ns.end() || d == reporter.ns.end()) continue;
    std::printf("%-5s through the module %8.1f ns/call, direct %6.1f ns/call, ratio %5.1f%s\n", what, m->second,
                d->second, d->second > 0 ? m->second / d->second : 0.0, m->second < 200 ? "" : "  (above 200 ns)");
    ok = ok && m->second < 200;
  }
  return ok ? 0 : 2;
}
