#include "testprogram/WorkerRun.h"

#include "testprogram/LongRun.h"

#include <atomic>
#include <stdexcept>

namespace velmor {

namespace {

std::atomic<bool>& StartFailure() {
  static std::atomic<bool> fail{false};
  return fail;
}

}  // namespace

void WorkerRun::SetStartFailure(bool Fail) { StartFailure() = Fail; }

WorkerRun::~WorkerRun() {
  // The thread's destructor asks the body to stop and joins it; its queued
  // completion goes with it.
  delete FThread.data();
  Release();
}

void WorkerRun::Release() {
  FRunning = false;
  FLease.reset();
}

bool WorkerRun::stopRequested() const { return FRunning && FThread && FThread->Terminated(); }

void WorkerRun::ShowRunState(QPushButton* Start, QPushButton* Stop) const {
  Start->setEnabled(!FRunning);
  Stop->setEnabled(FRunning && !stopRequested());
}

void WorkerRun::stop() {
  if (FRunning && FThread) FThread->Terminate();
}

bool WorkerRun::start(QWidget* Page, const QString& Caption, TBody Body, TCompletion Completion,
                      TPrepare Prepare) {
  if (FRunning) return false;
  TDriverLease::CheckFree();
  auto lease = std::make_unique<TDriverLease>(Page);
  std::shared_ptr<TDriver> driver = Driver();
  if (Prepare && !Prepare(*driver)) return false;
  // The previous run has completed: its thread has ended and joins at once.
  delete FThread.data();
  if (StartFailure()) throw std::runtime_error("Cannot create the worker thread");
  auto* thread = new qt::TNotifyThread(
      [Body = std::move(Body), driver](qt::TNotifyThread& Sender) { Body(Sender, *driver); }, Page);
  thread->setObjectName(Caption);
  thread->SetOnTerminate([this, Completion = std::move(Completion)](qt::TNotifyThread& Sender) {
    FRunning = false;
    const std::exception_ptr fatal = Sender.FatalException();
    // The lease goes whatever the completion does.
    std::unique_ptr<TDriverLease> held = std::move(FLease);
    if (Completion) Completion(fatal);
  });
  FThread = thread;
  FLease = std::move(lease);
  FRunning = true;
  thread->Start();
  return true;
}

}  // namespace velmor
