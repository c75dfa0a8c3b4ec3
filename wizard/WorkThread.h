// The wizard's small background-task framework: a text shared between
// threads, the state of a running task, and the task that runs its work on a
// worker thread and reports its end on the main thread.
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace velmor::qt {
class TNotifyThread;
}

namespace wizard {

// A text that one thread writes and another reads.
class TThreadString {
 public:
  QString Value() const;
  void SetValue(const QString& AValue);

 private:
  QString FValue;
  mutable std::mutex FLock;
};

// Milliseconds of a monotonic clock, 32 bits wide (it wraps as a tick count
// does). Tests may replace it.
using TTickFunction = std::function<uint32_t()>;
uint32_t GetTickCount();
TTickFunction SetTickFunction(TTickFunction Function);

// The state of a task. The worker writes it, the page's timer reads it:
// every field is atomic or behind a lock.
class TTaskState {
 public:
  void Start(int AItemCount);
  void Stop(const QString& AText, bool ASucceeded);
  void Success();
  void Fail(const QString& AErrorText);
  void UserCancel();
  // Raises the silent abort "Операция отменена" when the stop flag is set.
  void CheckStopFlag() const;
  void StepProgress(int N);
  void UpdateItemNumber(int N) { FItemNumber = N; }
  void UpdateErrorCount(int N) { FErrorCount = N; }
  void UpdateTickCount(uint32_t N) { FTickCount = N; }
  void IncErrorCount() { ++FErrorCount; }
  void Reset() { FStopFlag = false; }
  void UpdateDataSize(int N);
  // Sets the stop flag only; the worker notices it at its next check.
  void RequestStop() { FStopFlag = true; }

  int PercentDone() const;
  uint32_t TimeElapsed() const;
  uint32_t TimeRemaining() const;

  QString Text() const { return FText.Value(); }
  void SetText(const QString& AText) { FText.SetValue(AText); }
  int DataSize() const { return FDataSize; }
  bool StopFlag() const { return FStopFlag; }
  bool Completed() const { return FCompleted; }
  int ItemNumber() const { return FItemNumber; }
  int ItemCount() const { return FItemCount; }
  double StartTime() const { return FStartTime; }
  bool Succeeded() const { return FSucceeded; }
  int DataSpeed() const { return FDataSpeed; }
  uint32_t TickCount() const { return FTickCount; }
  bool IsRunning() const { return FIsRunning; }
  int ErrorCount() const { return FErrorCount; }
  QString FailedInfo() const { return FFailedInfo.Value(); }
  bool UserCancelled() const { return FUserCancelled; }
  QString SuccessText() const { return FSuccessText.Value(); }
  void SetSuccessText(const QString& AText) { FSuccessText.SetValue(AText); }

 private:
  TThreadString FText;
  std::atomic<int> FDataSize{0};
  std::atomic<bool> FStopFlag{false};
  std::atomic<bool> FCompleted{false};
  std::atomic<int> FItemNumber{0};
  std::atomic<int> FItemCount{0};
  std::atomic<double> FStartTime{0};
  std::atomic<bool> FSucceeded{false};
  std::atomic<int> FDataSpeed{0};
  std::atomic<uint32_t> FTickCount{0};
  std::atomic<bool> FIsRunning{false};
  std::atomic<int> FErrorCount{0};
  TThreadString FFailedInfo;
  std::atomic<bool> FUserCancelled{false};
  TThreadString FSuccessText;
};

// A task whose work (DoExecute) runs on a worker thread. Everything but
// DoExecute is called on the main thread; the completion handler runs there
// too.
class TWorkThread {
 public:
  TWorkThread();
  virtual ~TWorkThread();
  TWorkThread(const TWorkThread&) = delete;
  TWorkThread& operator=(const TWorkThread&) = delete;

  // Starts the work on a new thread (the previous thread object is freed
  // first; it must have ended).
  virtual void Execute();
  // Stops a started task and waits for its thread.
  void Stop();
  // Asks a started task to stop without waiting: its completion arrives
  // later as usual.
  virtual void StopAsync();

  bool Started() const { return FStarted; }
  TTaskState& State() { return *FState; }
  const TTaskState& State() const { return *FState; }
  void SetOnCompleted(std::function<void(TWorkThread& Sender)> Handler) { FOnCompleted = std::move(Handler); }
  QString Name() const { return FName; }
  void SetName(const QString& AName) { FName = AName; }

 protected:
  // The work, on the worker thread.
  virtual void DoExecute() {}
  // Marks the state as being cancelled and waits for the thread.
  virtual void Cancel();
  // Waits until the worker has returned (it may still have to report).
  void WaitForThread();

 private:
  std::atomic<bool> FStarted{false};
  std::unique_ptr<velmor::qt::TNotifyThread> FThread;
  std::function<void(TWorkThread&)> FOnCompleted;
  std::unique_ptr<TTaskState> FState;
  QString FName;
};

}  // namespace wizard
