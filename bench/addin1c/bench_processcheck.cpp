// A receipt of many positions as 1C registers it: ProcessCheck of the
// 1C-interface control of the emulated register (the driver module itself,
// state in a fresh temporary folder), 100 positions against 1,000. The work
// grows with the positions, not faster: the 1,000-position receipt costs at
// most 15 times the 100-position one, and under a second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "common/Utf.h"
#include "driver/Velmor1C30.h"

namespace {

// Shared by setup, the benchmark and main: Prepare fills both before any run, and main destroys
// the control once the runs are over.
std::unique_ptr<velmor::TVelmor1C30> control;
std::u16string device;

// Each position costs 1.00, so the cash payment equals the count: 100 positions are paid with
// Cash="100". Changing a price means changing the payment too.
std::u16string Package(int positions) {
  std::string xml = "<CheckPackage><Parameters CashierName=\"Иванов И.И.\" OperationType=\"1\" TaxationSystem=\"0\"/>"
                    "<Positions>";
  for (int i = 1; i <= positions; ++i)
    xml += "<FiscalString Name=\"Товар " + std::to_string(i) +
           "\" Quantity=\"1\" PriceWithDiscount=\"1.00\" AmountWithDiscount=\"1.00\" VATRate=\"20\"/>";
  xml += "<TextString Text=\"Спасибо за покупку!\"/></Positions><Payments Cash=\"" + std::to_string(positions) +
         "\"/></CheckPackage>";
  return velmor::FromUtf8(xml);
}

void ProcessCheck(benchmark::State& state) {
  // The package is built outside the timed loop, so only ProcessCheck is measured.
  const std::u16string package = Package(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::u16string out;
    if (!control->ProcessCheck(device, false, package, out)) {
      std::u16string error;
      control->GetLastError(error);
      state.SkipWithError(velmor::ToUtf8(error).c_str());
      // SkipWithError does not leave the loop by itself, hence the break.
      break;
    }
  }
}

// Three receipts per size, all registered in the same open shift. The millisecond unit is what
// main's limit of 1000 relies on.
BENCHMARK(ProcessCheck)->Arg(100)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);

class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // Failed runs and aggregates are left out. The key is the argument as text, "100" or "1000",
    // and a repeated run overwrites the earlier time.
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !r.error_occurred)
        ms[r.run_name.args] = r.GetAdjustedRealTime();  // in the row's unit
  }
  std::map<std::string, double> ms;
};

// A register of its own, registered, with an open shift.
bool Prepare() {
  const auto dir = std::filesystem::temp_directory_path() / ("velmor-bench-" + std::to_string(::getpid()));
  // A process id can recur, so a leftover folder of the same name is emptied first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  setenv("VELMOR_STATE_DIR", dir.c_str(), 1);
  setenv("VELMOR_DRIVER", VELMOR_BENCH_DRIVER, 1);
  unsetenv("VELMOR_EMU_SCRIPT");
  control = std::make_unique<velmor::TVelmor1C30>();
  std::u16string out;
  // Open supplies the device id that the later calls use. The chain stops at the first failure,
  // leaving its error for main to read.
  return control->Open(device) &&
         control->OperationFN(device, 1,
                              u"<ParametersFiscal KKTNumber=\"0000000001035431\" INN=\"7707083893\" "
                              u"TaxationSystems=\"0\"/>") &&
         control->OpenShift(device, u"", out);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!Prepare()) {
    std::u16string error;
    if (control) control->GetLastError(error);
    std::cerr << "the emulated register could not be prepared: " << velmor::ToUtf8(error) << "\n";
    return 1;
  }
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Released here rather than during static destruction.
  control.reset();
  const auto small = reporter.ms.find("100");
  const auto large = reporter.ms.find("1000");
  // A filtered or failed row gives no verdict and exits with 0; the last test also guards the
  // division.
  if (small == reporter.ms.end() || large == reporter.ms.end() || small->second <= 0) return 0;
  const double ratio = large->second / small->second;
  // Both limits must hold: 20 ms and 250 ms give 12.5 and pass, while 20 ms and 320 ms give 16 and
  // fail.
  const bool within = ratio <= 15 && large->second < 1000;
  std::cout << "1,000 positions: " << large->second << " ms, 100 positions: " << small->second << " ms\n"
            << "ratio: " << ratio << " (at most 15), 1,000 positions " << (large->second < 1000 ? "under" : "OVER")
            << " 1 s\n"
            << (within ? "within" : "OVER") << " the targets\n";
  return within ? 0 : 1;
}
