// What the test program's benchmarks share: the mean times of their runs and
// a quiet offscreen application with its folders in a temporary one.
#pragma once

#include <benchmark/benchmark.h>

#include "common/RegNumber.h"
#include "driver/untDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace velmor::bench {

// Keeps the mean real and CPU time per iteration of each run.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) {
        times[r.benchmark_name()] = r.GetAdjustedRealTime();
        cpu[r.benchmark_name()] = r.GetAdjustedCPUTime();
        auto [it, first] = best.emplace(r.benchmark_name(), r.GetAdjustedRealTime());
        if (!first) it->second = std::min(it->second, r.GetAdjustedRealTime());
      }
    ConsoleReporter::ReportRuns(runs);
  }
  // times and cpu: the last run of each name; best: its shortest real time.
  std::map<std::string, double> times, cpu, best;
};

// Before the application is created: the offscreen platform (unless another
// is asked for), its notes on size hints silenced, and the settings, data and
// emulator state in Home.
inline void PrepareOffscreen(const QTemporaryDir& Home) {
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg) std::fprintf(stderr, "%s\n", qPrintable(msg));
  });
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "VELMOR_STATE_DIR"})
    qputenv(name, QFile::encodeName(Home.path()));
}

// The application a benchmark runs in: offscreen and quiet, its settings,
// data and emulator state in a temporary folder of its own.
class BenchApp {
 public:
  BenchApp(int& Argc, char** Argv) : FApp(Prepared(FHome, Argc), Argv) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FHome.path());
  }
  const QTemporaryDir& Home() const { return FHome; }

 private:
  // The set-up that must come before the application is created.
  static int& Prepared(const QTemporaryDir& Home, int& Argc) {
    PrepareOffscreen(Home);
    return Argc;
  }

  QTemporaryDir FHome;
  QApplication FApp;
};

// The longest gap between two timeouts of a precise 1 ms timer while it
// runs: how long the event loop was kept from turning.
class StallMeter {
 public:
  StallMeter() {
    FTick.setTimerType(Qt::PreciseTimer);
    FTick.setInterval(1);
    QObject::connect(&FTick, &QTimer::timeout, [this] {
      const qint64 now = FClock.nsecsElapsed();
      FLongestMs = std::max(FLongestMs, (now - FLast) / 1e6);
      FLast = now;
    });
  }
  void Start() {
    FClock.start();
    FLast = 0;
    FTick.start();
  }
  void Stop() { FTick.stop(); }
  double LongestMs() const { return FLongestMs; }

 private:
  QElapsedTimer FClock;
  QTimer FTick;
  qint64 FLast = 0;
  double FLongestMs = 0;
};

// The emulated register's fiscal storage registered and a shift opened,
// through the driver; false when a call fails.
inline bool RegisterAndOpenShift() {
  const auto d = velmor::Driver();
  if (d->ReadSerialNumber() != 0) return false;
  d->set_INN(u"500100732259");
  d->set_KKTRegistrationNumber(
      velmor::GenerateRNM(u"0000000001", u"500100732259", d->SerialNumber(), velmor::RnmFill::KeepLonger));
  d->set_TaxType(1);
  d->set_WorkMode(0);
  return d->FNBuildRegistrationReport() == 0 && d->OpenSession() == 0;
}

// A receipt of one item of 10, paid in cash, through the driver; false when
// a call fails.
inline bool CashReceipt() {
  const auto d = velmor::Driver();
  d->set_CheckType(0);
  d->set_Price(velmor::Currency::FromUnits(10));
  d->set_Quantity(1);
  d->set_Department(1);
  d->set_StringForPrinting(u"Товар");
  if (d->Sale() != 0) return false;
  d->set_Summ1(velmor::Currency::FromUnits(10));
  d->set_Summ2(velmor::Currency());
  d->set_Summ3(velmor::Currency());
  d->set_Summ4(velmor::Currency());
  d->set_DiscountOnCheck(0);
  d->set_StringForPrinting(u"");
  return d->CloseCheck() == 0;
}

}  // namespace velmor::bench
