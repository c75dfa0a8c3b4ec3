/*
 * Runs a handler on a worker thread and brings the end of the run back to the owner's thread
 * through Qt's event queue. Run stores any exception, sets FDone and queues Complete, which needs
 * an event loop on the owner's thread to execute. Stop requests travel through FStop, a source
 * separate from the thread's own, so one made before Start is still seen by the handler.
 */
#include "common/qt/NotifyThread.h"

#include <QMetaObject>
#include <QPointer>

#include "common/qt/HandlerGuard.h"

namespace velmor::qt {

TNotifyThread::TNotifyThread(THandler OnExecute, QObject* Parent) : QObject(Parent), FOnExecute(std::move(OnExecute)) {}

TNotifyThread::~TNotifyThread() {
  FStop.request_stop();
  // Joining here keeps the members alive until Run has finished using them.
  if (FThread.joinable()) FThread.join();
}

void TNotifyThread::Start() {
  std::lock_guard<std::mutex> Guard(FLock);
  // After WaitFor has joined, the thread is no longer joinable; FDone then still prevents a second
  // run.
  if (FThread.joinable() || FDone.load()) return;
  FThread = std::jthread([this](std::stop_token) { Run(FStop.get_token()); });
}

void TNotifyThread::Terminate() { FStop.request_stop(); }

bool TNotifyThread::Terminated() const { return FStop.stop_requested(); }

std::stop_token TNotifyThread::StopToken() const { return FStop.get_token(); }

std::exception_ptr TNotifyThread::FatalException() const {
  std::lock_guard<std::mutex> Guard(FLock);
  return FFatal;
}

QString TNotifyThread::FatalMessage() const {
  std::exception_ptr Fatal = FatalException();
  if (!Fatal) return {};
  try {
    std::rethrow_exception(Fatal);
  } catch (const std::exception& E) {
    return ExceptionMessage(E);
  } catch (...) {
    return QStringLiteral("Unknown exception");
  }
}

void TNotifyThread::WaitFor() {
  // A thread cannot join itself, so a call from the worker returns at once.
  if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) FThread.join();
}

void TNotifyThread::Queue(std::function<void()> Action) {
  QMetaObject::invokeMethod(this, [Action = std::move(Action)]() { RunGuarded(Action); }, Qt::QueuedConnection);
}

void TNotifyThread::Run(std::stop_token) {
  try {
    if (FOnExecute) FOnExecute(*this);
  } catch (...) {
    std::lock_guard<std::mutex> Guard(FLock);
    FFatal = std::current_exception();
  }
  // Set after FFatal is stored, so whoever sees Done() true also finds the exception.
  FDone.store(true);
  QMetaObject::invokeMethod(this, "Complete", Qt::QueuedConnection);
}

void TNotifyThread::Complete() {
  FFinished = true;
  // The owner may destroy the thread object in its handler: the handler runs
  // from a copy, and nothing of the object is touched once it is gone.
  QPointer<TNotifyThread> Self(this);
  if (std::function<void(TNotifyThread&)> OnTerminate = FOnTerminate) RunGuarded([&] { OnTerminate(*this); });
  if (Self) emit finished();
}

}  // namespace velmor::qt
