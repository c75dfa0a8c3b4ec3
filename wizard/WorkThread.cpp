/*
 * Runs a task on a worker thread while the page follows it through a shared TTaskState. Execute
 * starts the thread, the work reports progress and its outcome into the state, and the terminate
 * handler closes a state still running before it calls FOnCompleted. Stopping is cooperative: the
 * stop calls raise a flag, which the work notices when it calls CheckStopFlag.
 */
#include "wizard/WorkThread.h"

#include <QDateTime>

#include <chrono>

#include "common/qt/NotifyThread.h"
#include "common/qt/Translation.h"
#include "driver/Exceptions.h"
#include "wizard/PageUtils.h"

namespace wizard {
namespace {

uint32_t SteadyTicks() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::mutex& TickLock() {
  static std::mutex lock;
  return lock;
}

TTickFunction& TickSlot() {
  static TTickFunction slot;
  return slot;
}

}  // namespace

QString TThreadString::Value() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FValue;
}

void TThreadString::SetValue(const QString& AValue) {
  std::lock_guard<std::mutex> guard(FLock);
  FValue = AValue;
}

uint32_t GetTickCount() {
  TTickFunction function;
  {
    // The function is copied under the lock and called outside it, so it may itself call
    // SetTickFunction without a deadlock.
    std::lock_guard<std::mutex> guard(TickLock());
    function = TickSlot();
  }
  return function ? function() : SteadyTicks();
}

TTickFunction SetTickFunction(TTickFunction Function) {
  std::lock_guard<std::mutex> guard(TickLock());
  TTickFunction old = std::move(TickSlot());
  TickSlot() = std::move(Function);
  return old;
}

void TTaskState::Start(int AItemCount) {
  FDataSize = 0;
  FDataSpeed = 0;
  FItemNumber = 0;
  FErrorCount = 0;
  FStartTime = velmor::qt::ToTDateTime(QDateTime::currentDateTime());
  FTickCount = GetTickCount();
  FCompleted = false;
  FSucceeded = false;
  FStopFlag = false;
  FUserCancelled = false;
  FItemCount = AItemCount;
  FFailedInfo.SetValue(QString());
  // Set last, so a reader that sees the task running also sees the counters reset.
  FIsRunning = true;
}

void TTaskState::Stop(const QString& AText, bool ASucceeded) {
  FText.SetValue(AText);
  FStopFlag = true;
  FCompleted = true;
  FSucceeded = ASucceeded;
  if (!ASucceeded) FFailedInfo.SetValue(AText);
  // Cleared last, so a reader that sees the task ended finds its text and result in place.
  FIsRunning = false;
}

void TTaskState::Success() { Stop(FSuccessText.Value(), true); }

void TTaskState::Fail(const QString& AErrorText) {
  Stop(velmor::qt::GetRes(u"Ошибка"), false);
  // Must follow Stop, which puts the general text into FFailedInfo; this replaces it with the
  // detail.
  FFailedInfo.SetValue(AErrorText);
}

void TTaskState::UserCancel() {
  Stop(velmor::qt::GetRes(u"Операция отменена"), false);
  FUserCancelled = true;
  FFailedInfo.SetValue(velmor::qt::GetRes(u"Операция отменена пользователем"));
}

void TTaskState::CheckStopFlag() const {
  if (!FStopFlag) return;
  velmor::EAbort abort;
  abort.SetMessage(velmor::qt::GetRes(u"Операция отменена").toStdU16String());
  throw abort;
}

void TTaskState::StepProgress(int N) { FItemNumber += N; }

void TTaskState::UpdateDataSize(int N) {
  FDataSize += N;
  // Unsigned subtraction stays right when the tick count wraps. Whole seconds are used: a size of
  // 4500 after 2600 ms gives 4500 / 2 = 2250, and no speed is set during the first second.
  const uint32_t s = (GetTickCount() - FTickCount) / 1000;
  if (s != 0) FDataSpeed = FDataSize / static_cast<int>(s);
}

int TTaskState::PercentDone() const {
  // Read once, so the zero check and the division use the same count even if another thread
  // changes it.
  const int count = FItemCount;
  if (count <= 0) return 0;
  // The product is 64 bits wide, as 30000000 items times 100 would overflow an int. The result is
  // cut down: 2 of 3 gives 66.
  return static_cast<int>(static_cast<int64_t>(FItemNumber) * 100 / count);
}

uint32_t TTaskState::TimeElapsed() const { return GetTickCount() - FTickCount; }

uint32_t TTaskState::TimeRemaining() const {
  const int count = FItemCount;
  if (!FIsRunning || count <= 0) return 0;
  const double p = static_cast<double>(FItemNumber) * 100.0 / count;
  if (p <= 0) return 0;
  const uint32_t elapsed = TimeElapsed();
  // Assumes an even pace: 25 of 100 items in 10000 ms give 40000 in total, so 30000 remain.
  return static_cast<uint32_t>(static_cast<double>(elapsed) * 100.0 / p) - elapsed;
}

TWorkThread::TWorkThread() : FState(std::make_unique<TTaskState>()) {}

TWorkThread::~TWorkThread() {
  // The thread object joins its worker when it goes; the work reads the
  // state, so the thread goes first.
  FThread.reset();
}

void TWorkThread::Execute() {
  FThread.reset();
  // Started from now on, so a stop right after this call reaches the work
  // even before the worker has begun.
  FStarted = true;
  FThread = std::make_unique<velmor::qt::TNotifyThread>([this](velmor::qt::TNotifyThread&) {
    FStarted = true;
    DoExecute();
  });
  FThread->SetOnTerminate([this](velmor::qt::TNotifyThread& Sender) {
    // Cleared before the completion handler runs, so a Stop called from there returns at once.
    FStarted = false;
    // Work that ended by an exception of another kind must not leave the
    // state running for ever.
    if (FState->IsRunning()) {
      const QString message = Sender.FatalMessage();
      FState->Stop(message.isEmpty() ? velmor::qt::GetRes(u"Ошибка") : message, false);
    }
    if (FOnCompleted) FOnCompleted(*this);
  });
  FThread->Start();
}

void TWorkThread::Stop() {
  if (!FStarted) return;
  // The flag must be up before Cancel waits, or the wait would last until the work ended by
  // itself.
  FState->Stop(velmor::qt::GetRes(u"Операция прервана"), false);
  Cancel();
  if (FThread) FThread->Terminate();
  WaitForThread();
}

void TWorkThread::StopAsync() {
  if (!FStarted) return;
  FState->SetText(velmor::qt::GetRes(u"Операция отменяется..."));
  // The state stays running until the work or the terminate handler closes it.
  FState->RequestStop();
  if (FThread) FThread->Terminate();
}

void TWorkThread::Cancel() {
  FState->SetText(velmor::qt::GetRes(u"Операция отменяется..."));
  WaitForThread();
}

void TWorkThread::WaitForThread() {
  if (FThread) FThread->WaitFor();
}

}  // namespace wizard
