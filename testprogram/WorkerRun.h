// A page's run on a worker thread.
//
// The run holds the driver-busy lease (LongRun.h) in the page's name from its
// start to its completion, so no other request is mixed into it. The body
// runs on the worker with the driver handle taken on the main thread; the
// completion runs later on the main thread, with what the body threw, and
// then the lease is released. The main thread never waits for a running
// worker: only the destructor asks it to stop and joins it, and the worker
// never waits for the main thread, so that join cannot deadlock.
#pragma once

#include "common/qt/NotifyThread.h"
#include "driver/untDriver.h"
#include "testprogram/LongRun.h"

#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace velmor {

class WorkerRun {
 public:
  // The body: the thread (for Terminated) and the driver taken at the start.
  using TBody = std::function<void(qt::TNotifyThread& Thread, TDriver& Driver)>;
  // The completion: what the body threw, or null.
  using TCompletion = std::function<void(std::exception_ptr Fatal)>;

  WorkerRun() = default;
  // Asks a running body to stop and joins it; a completion not yet run is
  // dropped and the lease released.
  ~WorkerRun();
  WorkerRun(const WorkerRun&) = delete;
  WorkerRun& operator=(const WorkerRun&) = delete;

  // The first step on the main thread, once the lease is held: false, or an
  // exception, ends the start with the lease released and nothing started.
  using TPrepare = std::function<bool(TDriver& Driver)>;

  // Starts Body for Page. A run of its own still on: false, nothing started.
  // The driver held by another run: its busy message and the silent abort,
  // nothing started, nothing sent. Caption names the thread.
  bool start(QWidget* Page, const QString& Caption, TBody Body, TCompletion Completion, TPrepare Prepare = {});
  // Asks the body to stop (it reads Terminated between its steps).
  void stop();
  // From the start until the completion has begun.
  bool running() const { return FRunning; }
  // Whether a stop was asked of the run that is on.
  bool stopRequested() const;
  // A page's start button on while idle, its stop button while the run is
  // on and no stop was asked.
  void ShowRunState(QPushButton* Start, QPushButton* Stop) const;

  // Makes the next starts fail while creating the thread (tests).
  static void SetStartFailure(bool Fail);

 private:
  void Release();

  QPointer<qt::TNotifyThread> FThread;
  std::unique_ptr<TDriverLease> FLease;
  bool FRunning = false;
};

// Figures a worker publishes after each step and a timer copies whole, so no
// value is ever read half written.
template <class T>
class TSnapshot {
 public:
  void Set(const T& Value) {
    std::lock_guard<std::mutex> guard(FLock);
    FValue = Value;
  }
  T Get() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FValue;
  }

 private:
  mutable std::mutex FLock;
  T FValue{};
};

}  // namespace velmor
