// A call of a registered function as the host makes it (two text parameters,
// a Boolean result, through the component's table in the loaded add-in)
// against a direct C++ call of the same handler in this process, and the
// same call of a handler that does nothing: the binding's own cost beside
// the handler's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <map>

#include "addin1c/v8napi.h"
#include "tests/addin1c/ProbeAddin.h"
#include "tests/addin1c/TestHost.h"

namespace {

// The host's call of function `name` with two texts; `equal`: the result
// must be true.
void HostCall(benchmark::State& state, const char16_t* name, bool equal) {
  setenv("LINTARA_LOG_FILE", "off", 1);
  testhost::Library lib(LINTARA_PROBE_LIB);
  testhost::TrackingMemory memory;
  testhost::RecordingConnection connection;
  testhost::Component c(lib, u"LintaraProbe");
  c.Init(&connection);
  c.SetMemManager(&memory);
  const long n = c.FindMethod(name);
  testhost::Params params(memory, testhost::Ownership::RecordOwns);
  params.AddText(u"Касса номер один");
  params.AddText(u"Касса номер один");
  testhost::Variant ret;
  bool ok = false;
  for (auto _ : state) {
    ok = c.CallAsFunc(n, &ret, params.data(), params.size());
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(ret);
  }
  if (!ok || (equal && !ret.Get<bool>(0))) state.SkipWithError("wrong result");
}

void HostRoundTrip(benchmark::State& state) { HostCall(state, u"Equal", true); }

// The same call of a handler that does nothing.
void HostRoundTripNoOp(benchmark::State& state) { HostCall(state, u"NoOp", false); }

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
BENCHMARK(HostRoundTripNoOp);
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
  const auto noop = reporter.ns.find("HostRoundTripNoOp");
  const auto direct = reporter.ns.find("DirectCall");
  if (host == reporter.ns.end() || noop == reporter.ns.end() || direct == reporter.ns.end() || direct->second <= 0)
    return 0;  // a filter left rows out
  const bool within = host->second < 2000;
  std::cout << "host round trip: " << host->second << " ns per call\n"
            << "of which the binding (no-op handler): " << noop->second << " ns\n"
            << "direct call: " << direct->second << " ns per call\n"
            << "ratio: " << host->second / direct->second << "\n"
            << (within ? "within" : "OVER") << " the 2 us budget\n";
  return within ? 0 : 1;
}
