// A call of a registered function as the host makes it (two text parameters,
// a Boolean result, through the component's table in the loaded add-in)
// against a direct C++ call of the same handler in this process.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <map>

#include "addin1c/v8napi.h"
#include "tests/addin1c/ProbeAddin.h"
#include "tests/addin1c/TestHost.h"

namespace {

void HostRoundTrip(benchmark::State& state) {
  setenv("LINTARA_LOG_FILE", "off", 1);
  testhost::Library lib(LINTARA_PROBE_LIB);
  testhost::TrackingMemory memory;
  testhost::RecordingConnection connection;
  testhost::Component c(lib, u"LintaraProbe");
  c.Init(&connection);
  c.SetMemManager(&memory);
  const long n = c.FindMethod(u"Equal");
  testhost::Params params(memory, testhost::Ownership::RecordOwns);
  params.AddText(u"Касса номер один");
  params.AddText(u"Касса номер один");
  testhost::Variant ret;
  for (auto _ : state) {
    bool ok = c.CallAsFunc(n, &ret, params.data(), params.size());
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(ret);
  }
  if (!ret.Get<bool>(0)) state.SkipWithError("wrong result");
}

void DirectCall(benchmark::State& state) {
  probe::TProbeObject object;
  lintara::V8Variant params[2] = {};
  std::u16string a = u"Касса номер один", b = a;
  params[0].vt = params[1].vt = lintara::VTYPE_PWSTR;
  params[0].VarEnum.wstr = {a.data(), static_cast<uint32_t>(a.size())};
  params[1].VarEnum.wstr = {b.data(), static_cast<uint32_t>(b.size())};
  lintara::V8Variant ret{};
  for (auto _ : state) {
    bool ok = object.Equal(&ret, params, 2, nullptr);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(ret);
  }
  if (!ret.VarEnum.bVal) state.SkipWithError("wrong result");
}

BENCHMARK(HostRoundTrip);
BENCHMARK(DirectCall);

// Keeps the time per call of each run for the ratio.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0)
        ns[r.run_name.function_name] = r.GetAdjustedRealTime();  // default unit: ns
  }
  std::map<std::string, double> ns;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto host = reporter.ns.find("HostRoundTrip");
  const auto direct = reporter.ns.find("DirectCall");
  if (host != reporter.ns.end() && direct != reporter.ns.end() && direct->second > 0) {
    std::cout << "host round trip: " << host->second << " ns per call\n"
              << "direct call: " << direct->second << " ns per call\n"
              << "ratio: " << host->second / direct->second << "\n"
              << (host->second < 2000 ? "within" : "OVER") << " the 2 us budget\n";
  }
  return 0;
}
