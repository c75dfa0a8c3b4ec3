/*
 * Checks a worker thread object that runs one handler and reports its end on the main thread. The
 * worker's exception is kept as data, and calls it queues wait until the main thread processes
 * events. For that reason the tests wait with WaitUntil wherever something has to arrive on the
 * main thread, and use WaitFor where it must not arrive yet.
 */
#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "common/qt/NotifyThread.h"
#include "tests/supportqt/QtWait.h"

namespace velmor::qt {
namespace {

using velmor::testing::WaitUntil;

TEST(NotifyThread, HandlerExceptionReachesTheMainThreadAsData) {
  QThread* Main = QThread::currentThread();
  QThread* RanOn = nullptr;
  QThread* EndedOn = nullptr;
  QString SeenAtEnd;
  TNotifyThread Thread([&](TNotifyThread&) {
    RanOn = QThread::currentThread();
    throw std::runtime_error("device lost");
  });
  Thread.SetOnTerminate([&](TNotifyThread& Sender) {
    EndedOn = QThread::currentThread();
    SeenAtEnd = Sender.FatalMessage();
  });
  EXPECT_EQ(RanOn, nullptr);  // created suspended
  Thread.Start();
  ASSERT_TRUE(WaitUntil([&] { return Thread.Finished(); }));
  EXPECT_NE(RanOn, Main);
  EXPECT_EQ(EndedOn, Main);
  EXPECT_EQ(SeenAtEnd, QStringLiteral("device lost"));
  ASSERT_TRUE(Thread.FatalException());
  // The exception itself is kept and not just its text, so rethrowing gives the original type.
  EXPECT_THROW(std::rethrow_exception(Thread.FatalException()), std::runtime_error);
}

TEST(NotifyThread, StopRequestEndsARunningHandler) {
  std::atomic<int> Rounds{0};
  TNotifyThread Thread([&](TNotifyThread& Sender) {
    while (!Sender.Terminated()) {
      ++Rounds;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  int Finished = 0;
  QObject::connect(&Thread, &TNotifyThread::finished, [&] { ++Finished; });
  Thread.Start();
  // Waits until the loop has really turned a few times, so that Terminate meets a running handler
  // and not one yet to start.
  ASSERT_TRUE(WaitUntil([&] { return Rounds.load() > 3; }));
  EXPECT_FALSE(Thread.Done());
  Thread.Terminate();
  ASSERT_TRUE(WaitUntil([&] { return Thread.Finished(); }));
  EXPECT_TRUE(Thread.Done());
  // Ending on request is a normal end and leaves no exception behind.
  EXPECT_FALSE(Thread.FatalException());
  EXPECT_EQ(Finished, 1);
  Thread.Start();  // runs once only
  QCoreApplication::processEvents();
  EXPECT_EQ(Finished, 1);
}

TEST(NotifyThread, DestroyingARunningThreadStopsItWithoutHanging) {
  // These flags live outside the block because the handler still writes to them while the thread
  // object is being destroyed.
  std::atomic<bool> Started{false}, Left{false};
  bool EndCalled = false;
  {
    TNotifyThread Thread([&](TNotifyThread& Sender) {
      Started = true;
      Sender.StopToken();
      while (!Sender.Terminated()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Left = true;
    });
    Thread.SetOnTerminate([&](TNotifyThread&) { EndCalled = true; });
    Thread.Start();
    ASSERT_TRUE(WaitUntil([&] { return Started.load(); }));
  }
  // Checked right after the block, without any waiting: the destructor must have asked the handler
  // to stop and waited until it left its loop.
  EXPECT_TRUE(Left);
  // The end of a destroyed thread is never delivered.
  QCoreApplication::processEvents();
  EXPECT_FALSE(EndCalled);
}

TEST(NotifyThread, QueuedCallsRunOnTheMainThreadWithoutBlockingTheWorker) {
  QThread* Main = QThread::currentThread();
  std::atomic<bool> WorkerDone{false};
  QThread* QueuedOn = nullptr;
  TNotifyThread Thread([&](TNotifyThread& Sender) {
    Sender.Queue([&] { QueuedOn = QThread::currentThread(); });
    WorkerDone = true;  // reached while the main thread has not run the call yet
  });
  Thread.Start();
  // Blocks the main thread without running queued calls, so QueuedOn is still null afterwards. If
  // Queue waited for its call to run, both threads would wait for each other here.
  Thread.WaitFor();  // the worker does not wait for the main thread
  EXPECT_TRUE(WorkerDone);
  EXPECT_EQ(QueuedOn, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return QueuedOn != nullptr && Thread.Finished(); }));
  EXPECT_EQ(QueuedOn, Main);
}

TEST(NotifyThread, OwnerMayFreeTheThreadWhenItEnds) {
  // The usual pattern: the end handler frees the thread object and starts the next.
  auto First = std::make_unique<TNotifyThread>([](TNotifyThread&) {});
  int Ended = 0;
  bool FinishedSignal = false;
  QObject::connect(First.get(), &TNotifyThread::finished, [&] { FinishedSignal = true; });
  First->SetOnTerminate([&](TNotifyThread&) {
    ++Ended;
    // Destroys the sender while its own end handler is still running, so the thread object must
    // not touch its members after the handler returns.
    First.reset();
  });
  First->Start();
  ASSERT_TRUE(WaitUntil([&] { return First == nullptr; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(Ended, 1);
  EXPECT_FALSE(FinishedSignal);  // nothing is emitted by a freed object
}

}  // namespace
}  // namespace velmor::qt
