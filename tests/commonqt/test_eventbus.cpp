/*
 * Checks a bus that carries texts by channel name from any posting thread to handlers on the
 * subscriber's thread. A posted text waits until the receiving thread runs its events or asks for
 * delivery. The tests use that gap: they post, then unsubscribe or destroy the receiver, and only
 * then process events to see what still arrives.
 */
#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "common/qt/EventBus.h"
#include "tests/supportqt/QtWait.h"

namespace velmor::qt {
namespace {

using velmor::testing::WaitUntil;

struct Received {
  QStringList texts;
  std::vector<QThread*> threads;
};

// The handler keeps a reference to Into, so Into must outlive the subscription. The thread is
// recorded with each text to show where the handler ran.
void Collect(EventBus& Bus, const QString& Channel, QObject* Subscriber, Received& Into) {
  Bus.subscribe(Channel, Subscriber, [&Into](const QString& Text) {
    Into.texts << Text;
    Into.threads.push_back(QThread::currentThread());
  });
}

TEST(EventBus, MessagesFromAWorkerArriveInOrderOnTheSubscribersThread) {
  EventBus bus;
  QObject subscriber;
  QObject other;
  Received got;
  Received otherGot;
  Collect(bus, "ReadEvent", &subscriber, got);
  Collect(bus, "Other", &other, otherGot);
  std::thread worker([&] {
    for (int i = 1; i <= 200; ++i) bus.post("ReadEvent", QString::number(i));
    bus.post("Nobody", "x");
  });
  worker.join();  // posting never waited for the receiver
  ASSERT_TRUE(WaitUntil([&] { return got.texts.size() == 200; }));
  QStringList expected;
  for (int i = 1; i <= 200; ++i) expected << QString::number(i);
  EXPECT_EQ(got.texts, expected);
  for (QThread* t : got.threads) EXPECT_EQ(t, QThread::currentThread());
  // One more pass over the events, so a text sent to the wrong channel would have had its chance
  // to show up.
  QCoreApplication::processEvents();
  EXPECT_TRUE(otherGot.texts.isEmpty());

  // What waits is delivered at once on request, before any event runs.
  std::thread late([&] { bus.post("ReadEvent", "last"); });
  late.join();
  // No events have run since the post, so the 201st text can only come from this call.
  bus.deliver();
  EXPECT_EQ(got.texts.size(), 201);
  EXPECT_EQ(got.texts.back(), "last");
}

// "queued" is posted while the subscription still stands and is dropped all the same, because
// unsubscribing comes before delivery. "still" shows that the same subscriber's other channel is
// not affected.
TEST(EventBus, NothingArrivesAfterUnsubscribingNotEvenWhatWasQueued) {
  EventBus bus;
  QObject subscriber;
  Received got;
  Collect(bus, "ReadEvent", &subscriber, got);
  Collect(bus, "Other", &subscriber, got);
  bus.post("ReadEvent", "queued");
  bus.unsubscribe("ReadEvent", &subscriber);
  bus.post("ReadEvent", "after");
  bus.post("Other", "still");
  EXPECT_EQ(bus.subscribers("ReadEvent"), 0);
  ASSERT_TRUE(WaitUntil([&] { return !got.texts.isEmpty(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(got.texts, QStringList{"still"});

  // Without a channel name the subscriber's remaining subscription goes as well, and the count for
  // "Other" falls to 0.
  bus.unsubscribe(&subscriber);
  bus.post("Other", "gone");
  QCoreApplication::processEvents();
  EXPECT_EQ(got.texts, QStringList{"still"});
  EXPECT_EQ(bus.subscribers("Other"), 0);
}

TEST(EventBus, ADestroyedSubscriberReceivesNothingQueuedAndLeavesTheBus) {
  EventBus bus;
  int calls = 0;
  auto subscriber = std::make_unique<QObject>();
  bus.subscribe("ReadEvent", subscriber.get(), [&calls](const QString&) { ++calls; });
  std::thread worker([&] {
    for (int i = 0; i < 50; ++i) bus.post("ReadEvent", "m");
  });
  worker.join();
  // All 50 texts are still waiting at this point, since this thread has processed no events.
  // Destroying the object is enough to end the subscription; nobody calls unsubscribe.
  subscriber.reset();
  EXPECT_EQ(bus.subscribers("ReadEvent"), 0);
  bus.post("ReadEvent", "late");
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 0);
}

TEST(EventBus, ASubscriberDestroyedWhileAWorkerPostsIsNeverReached) {
  EventBus bus;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    while (!done) bus.post("ReadEvent", "m");
  });
  for (int round = 0; round < 200; ++round) {
    auto subscriber = std::make_unique<QObject>();
    int calls = 0;
    bus.subscribe("ReadEvent", subscriber.get(), [&calls](const QString&) { ++calls; });
    QCoreApplication::processEvents();
    subscriber.reset();
    // How many texts arrive in a round depends on timing, so no number is expected. The count just
    // must not grow once the subscriber is gone.
    const int seen = calls;
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, seen);
  }
  // The worker uses the bus and the flag, so it has to be stopped and joined before either goes
  // out of scope.
  done = true;
  worker.join();
  QCoreApplication::processEvents();
}

}  // namespace
}  // namespace velmor::qt
