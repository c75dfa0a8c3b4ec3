// A worker thread that runs one handler.
//
// The owner creates it with the handler (nothing runs yet), may set the
// handler for the end of the run, and starts it. The handler runs once on the
// new thread with the thread object as sender and decides itself how long it
// runs, usually until Terminated() turns true. An exception of the handler is
// caught and kept; it never ends the process. When the handler has returned,
// the end of the run reaches the thread that owns the object (the main
// thread) through a queued call: Finished() turns true, FatalException()
// holds what the handler threw, OnTerminate is called and finished() is
// emitted. Nothing here makes one thread wait for the other except the
// destructor and WaitFor, which ask the handler to stop and join it.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace velmor::qt {

class TNotifyThread : public QObject {
  Q_OBJECT

 public:
  using THandler = std::function<void(TNotifyThread& Sender)>;

  explicit TNotifyThread(THandler OnExecute, QObject* Parent = nullptr);
  // Asks the handler to stop and waits for it.
  ~TNotifyThread() override;

  TNotifyThread(const TNotifyThread&) = delete;
  TNotifyThread& operator=(const TNotifyThread&) = delete;

  // Called on the owner's thread when the run has ended; it may destroy the
  // thread object.
  void SetOnTerminate(std::function<void(TNotifyThread& Sender)> Handler) { FOnTerminate = std::move(Handler); }

  // Starts the run; a second call does nothing.
  void Start();
  // Asks the handler to stop; it reads the request through Terminated().
  void Terminate();
  bool Terminated() const;
  std::stop_token StopToken() const;

  // True once the handler has returned (read on any thread).
  bool Done() const { return FDone.load(); }
  // True once the end of the run has reached the owner's thread.
  bool Finished() const { return FFinished; }
  // What the handler threw, or null.
  std::exception_ptr FatalException() const;
  // The message of FatalException, empty when there is none.
  QString FatalMessage() const;

  // Asks nothing; waits until the handler has returned. Must not be called
  // from the handler.
  void WaitFor();

  // Runs Action on the owner's thread later, without waiting for it. Dropped
  // when the thread object is destroyed first.
  void Queue(std::function<void()> Action);

 signals:
  void finished();

 private:
  void Run(std::stop_token Token);
  // Queued by name from the worker: the event that carries the call is made
  // inside Qt, and the worker's results reach the owner through FLock and
  // FDone only.
  Q_INVOKABLE void Complete();

  THandler FOnExecute;
  std::function<void(TNotifyThread&)> FOnTerminate;
  mutable std::mutex FLock;
  std::exception_ptr FFatal;
  std::atomic<bool> FDone{false};
  bool FFinished = false;
  std::stop_source FStop;
  std::jthread FThread;
};

}  // namespace velmor::qt
