// What an operation of the emulated register costs as its archive grows.
// Receipts (open, two sales, close) through TVelmor on the real module, on a
// register with 0, 10,000 and 100,000 documents; one write transaction of
// SQLite with the module's settings; the 1C control's receipt of 1,000
// positions against one of one position; the status query after a million
// of them against the first ones. Targets, as ratios of this run:
//   receipt with 100,000 documents / receipt with none        <= 1.3
//   receipt / one SQLite transaction writing one row           <= 20
//   receipt of 1,000 positions / receipt of one position       <= 1000
//   status query after 1,000,000 of them / the first ones      <= 1.3
// and the resident memory those million calls add stays under 1 MiB.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "common/RegNumber.h"
#include "common/Utf.h"
#include "driver/Types.h"
#include "driver/Velmor1C30.h"
#include "driver/VelmorLib_TLB.h"

namespace velmor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path& Root() {
  static fs::path root;
  return root;
}

Currency Rub(int64_t kop) { return Currency::FromRaw(kop * 100); }

std::unique_ptr<TVelmor> Com1() {
  auto d = std::make_unique<TVelmor>();
  d->set_ConnectionType(0);
  d->set_ComNumber(1);
  d->set_BaudRate(6);
  return d;
}

int Receipt(TVelmor& d) {
  d.set_CheckType(0);
  int rc = d.OpenCheck();
  for (int i = 0; i < 2 && rc == 0; ++i) {
    d.set_Price(Rub(150));
    d.set_Quantity(1);
    d.set_Department(1);
    d.set_StringForPrinting(u"Товар");
    rc = d.Sale();
  }
  if (rc) return rc;
  d.set_Summ1(Rub(300));
  d.set_Summ2(Rub(0));
  d.set_Summ3(Rub(0));
  d.set_Summ4(Rub(0));
  d.set_DiscountOnCheck(0);
  return d.CloseCheck();
}

json ReadDevices(const fs::path& dir) {
  json devices = json::array();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((dir / "state.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT json FROM device_json ORDER BY position", -1, &q, nullptr);
    while (q && sqlite3_step(q) == SQLITE_ROW)
      devices.push_back(json::parse(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))));
    sqlite3_finalize(q);
  }
  sqlite3_close(db);
  return devices;
}

// A state folder whose com1 is registered, in an open shift, with `documents`
// fiscal documents in its archive (brought in as an old state file).
fs::path Folder(int documents) {
  const fs::path dir = Root() / ("docs-" + std::to_string(documents));
  if (fs::exists(dir)) return dir;
  fs::create_directories(dir);
  setenv("VELMOR_STATE_DIR", dir.c_str(), 1);
  {
    auto d = Com1();
    d->ReadSerialNumber();
    d->set_INN(u"7707083893");
    d->set_KKTRegistrationNumber(
        GenerateRNM(u"0000000001", u"7707083893", d->SerialNumber(), RnmFill::KeepLonger));
    d->set_TaxType(1);
    d->set_WorkMode(0);
    d->FNBuildRegistrationReport();
    d->OpenSession();
  }
  if (documents == 0) return dir;
  json devices = ReadDevices(dir);
  for (auto& dev : devices) {
    if (dev["name"] != "com1") continue;
    json& docs = dev["fiscal"]["docs"];
    int number = dev["documentNumber"].get<int>();
    const json sample = docs.back();
    while (static_cast<int>(docs.size()) < documents) {
      json doc = sample;
      doc["number"] = ++number;
      doc["type"] = 3;
      doc["total"] = 300;
      doc["operationType"] = 1;
      doc["receiptNumber"] = number;
      doc["ofdTicket"] = true;
      docs.push_back(std::move(doc));
    }
    dev["documentNumber"] = number;
  }
  for (const char* f : {"state.db", "state.db-wal", "state.db-shm", "registers.json"}) fs::remove(dir / f);
  std::ofstream(dir / "state.json") << json{{"version", 1}, {"devices", devices}}.dump();
  {
    auto d = Com1();
    d->GetECRStatus();  // imports the file
  }
  return dir;
}

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Kilobytes the last million status queries added, for the summary.
long& StatusGrowthKiB() {
  static long growth = -1;
  return growth;
}

// The status query on a fresh control, or after `range(0)` of them: a load
// test's hours of calls must neither slow down nor grow.
void BM_StatusQuery(benchmark::State& state) {
  const fs::path dir = Root() / "status";
  fs::create_directories(dir);
  setenv("VELMOR_STATE_DIR", dir.c_str(), 1);
  auto d = Com1();
  if (d->GetShortECRStatus() != 0) {
    state.SkipWithError("no status");
    return;
  }
  const long before = ResidentKiB();
  for (int64_t i = 0; i < state.range(0); ++i)
    if (d->GetShortECRStatus() != 0) {
      state.SkipWithError("a status query failed");
      return;
    }
  if (state.range(0) > 0) StatusGrowthKiB() = ResidentKiB() - before;
  for (auto _ : state) benchmark::DoNotOptimize(d->GetShortECRStatus());
}

void BM_Receipt(benchmark::State& state) {
  const fs::path dir = Folder(static_cast<int>(state.range(0)));
  setenv("VELMOR_STATE_DIR", dir.c_str(), 1);
  auto d = Com1();
  // The log of the database grows to its working size first.
  for (int i = 0; i < 200; ++i)
    if (Receipt(*d) != 0) state.SkipWithError("the receipt is refused");
  for (auto _ : state)
    if (Receipt(*d) != 0) state.SkipWithError("the receipt is refused");
}

void BM_SqliteTransaction(benchmark::State& state) {
  const fs::path file = Root() / "bare.db";
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE t(k PRIMARY KEY, v);"
                   "INSERT INTO t VALUES(1, 0);",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* update = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
  sqlite3_prepare_v2(db, "UPDATE t SET v = v + 1 WHERE k = 1", -1, &update, nullptr);
  sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
  for (auto _ : state) {
    for (sqlite3_stmt* s : {begin, update, commit}) {
      sqlite3_step(s);
      sqlite3_reset(s);
    }
  }
  for (sqlite3_stmt* s : {begin, update, commit}) sqlite3_finalize(s);
  sqlite3_close(db);
}

std::u16string Package(int positions) {
  std::string xml =
      "<CheckPackage><Parameters CashierName=\"Иванов\" OperationType=\"1\" TaxationSystem=\"0\"/><Positions>";
  for (int i = 0; i < positions; ++i)
    xml += "<FiscalString Name=\"Товар " + std::to_string(i + 1) +
           "\" Quantity=\"1\" PriceWithDiscount=\"1.50\" AmountWithDiscount=\"1.50\" DiscountAmount=\"0\" "
           "Department=\"1\" VATRate=\"none\" PaymentMethod=\"4\" CalculationSubject=\"1\"/>";
  const int kop = positions * 150;
  xml += "</Positions><Payments Cash=\"" + std::to_string(kop / 100) + "." + std::to_string(kop % 100 / 10) +
         std::to_string(kop % 10) + "\"/></CheckPackage>";
  return FromUtf8(xml);
}

void BM_OneCReceipt(benchmark::State& state) {
  const fs::path dir = Root() / "onec";
  fs::create_directories(dir);
  setenv("VELMOR_STATE_DIR", dir.c_str(), 1);
  TVelmor1C30 d;
  std::u16string id, out;
  d.Open(id);
  static bool registered = false;
  if (!registered) {
    const std::u16string rnm = GenerateRNM(u"0000000001", u"7707083893", u"0467100000012345", RnmFill::KeepLonger);
    d.OperationFN(id, 1,
                  u"<ParametersFiscal CashierName=\"Иванов\" KKTNumber=\"" + rnm +
                      u"\" INN=\"7707083893\" CompanyName=\"ООО Ромашка\" SaleAddress=\"Москва\" "
                      u"TaxationSystems=\"0\" IsOffline=\"true\"/>");
    d.OpenShift(id, u"", out);
    registered = true;
  }
  const std::u16string package = Package(static_cast<int>(state.range(0)));
  for (auto _ : state)
    if (!d.ProcessCheck(id, false, package, out)) state.SkipWithError("the receipt is refused");
}

// Three repetitions of each; the ratios take the medians, so one burst of
// another program's load does not decide them.
BENCHMARK(BM_Receipt)->Arg(0)->Arg(10000)->Arg(100000)->Iterations(800)->Repetitions(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatusQuery)->Arg(0)->Arg(1000000)->Iterations(20000)->Repetitions(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteTransaction)->Iterations(20000)->Repetitions(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneCReceipt)->Arg(1)->Iterations(300)->Repetitions(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneCReceipt)->Arg(1000)->Iterations(4)->Repetitions(3)->Unit(benchmark::kMicrosecond);

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
        us[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
            run.GetAdjustedRealTime();
  }
  std::map<std::string, double> us;
};

}  // namespace
}  // namespace velmor

int main(int argc, char** argv) {
  setenv("VELMOR_DRIVER", VELMOR_BENCH_MODULE, 0);
  std::string tmpl = (std::filesystem::temp_directory_path() / "velmor-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 1;
  velmor::Root() = tmpl;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  velmor::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(velmor::Root(), ec);
  auto& us = reporter.us;
  auto get = [&](const char* name) {
    auto it = us.find(name);
    return it == us.end() ? -1.0 : it->second;
  };
  struct Target {
    const char* what;
    const char* a;
    const char* b;
    double limit;
  };
  const Target targets[] = {
      {"receipt, 100,000 documents / none", "BM_Receipt/100000", "BM_Receipt/0", 1.3},
      {"receipt / one SQLite transaction", "BM_Receipt/0", "BM_SqliteTransaction", 20},
      {"1C receipt, 1,000 positions / 1 position", "BM_OneCReceipt/1000", "BM_OneCReceipt/1", 1000},
      {"status query after 1,000,000 / the first ones", "BM_StatusQuery/1000000", "BM_StatusQuery/0", 1.3},
  };
  bool ok = true;
  std::printf("\n");
  for (const Target& t : targets) {
    const double a = get(t.a), b = get(t.b);
    if (a < 0 || b <= 0) {
      std::printf("%-44s not measured\n", t.what);
      ok = false;
      continue;
    }
    const double ratio = a / b;
    std::printf("%-44s %9.1f us / %8.1f us = %7.2f (at most %g)%s\n", t.what, a, b, ratio, t.limit,
                ratio <= t.limit ? "" : "  ABOVE");
    ok = ok && ratio <= t.limit;
  }
  const long growth = velmor::StatusGrowthKiB();
  std::printf("%-44s %9ld KiB (under 1024)%s\n", "memory added by 1,000,000 status queries", growth,
              growth >= 0 && growth < 1024 ? "" : "  ABOVE");
  ok = ok && growth >= 0 && growth < 1024;
  return ok ? 0 : 2;
}
