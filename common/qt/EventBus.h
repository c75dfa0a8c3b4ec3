// A publish/subscribe bus of named channels.
//
// A subscriber is a QObject with a handler for one channel. post() may be
// called from any thread and never waits for a receiver: each message goes
// to the subscriber's thread through a queued call (QMetaObject::invokeMethod)
// and its handler runs there. The messages a thread receives run in posting
// order, also across subscribers; those still queued for a subscriber that
// is destroyed or unsubscribes are dropped. Messages posted while a thread
// has not yet taken the earlier ones, or within a moment after it took them,
// travel in the same queued call, so a fast sender wakes a receiver once per
// batch, not once per message.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

namespace velmor::qt {

class EventBus {
 public:
  using THandler = std::function<void(const QString& Text)>;

  EventBus() = default;
  // Call it on the thread that created the bus, when no thread posts any
  // more.
  ~EventBus();
  EventBus(const EventBus&) = delete;
  EventBus& operator=(const EventBus&) = delete;

  // The bus of the process, created on the first call.
  static EventBus& Global();

  // Handler runs on Subscriber's thread for every later message of Channel.
  // The subscription ends with the subscriber's destruction at the latest.
  void subscribe(const QString& Channel, QObject* Subscriber, THandler Handler);
  // Ends the subscriber's subscriptions of Channel, or of every channel;
  // messages of them still queued are dropped.
  void unsubscribe(const QString& Channel, QObject* Subscriber);
  void unsubscribe(QObject* Subscriber);
  void post(const QString& Channel, const QString& Text);
  // Delivers at once, on the calling thread, what is waiting for it (a
  // receiver that learns by other means that a sender has finished takes
  // the sender's last messages first).
  void deliver();

  // The number of subscriptions of Channel.
  int subscribers(const QString& Channel) const;

 private:
  // Cleared when the subscription ends; a queued message reads it on the
  // subscriber's thread before running the handler.
  using TActive = std::shared_ptr<std::atomic<bool>>;
  struct TSubscription {
    QString Channel;
    QObject* Subscriber;
    QThread* Thread;
    std::shared_ptr<const THandler> Handler;
    TActive Active;
    QMetaObject::Connection Destroyed;
  };
  struct TDelivery {
    std::shared_ptr<const THandler> Handler;
    TActive Active;
    QString Text;
  };
  // What one receiving thread has not taken yet, and the object living in
  // that thread through which the queued call reaches it.
  struct TInbox {
    QObject* Context = nullptr;
    std::vector<TDelivery> Pending;
    // Set after a delivery until the receiver next finds nothing waiting.
    bool Gathering = false;
  };

  template <class F>
  void RemoveLocked(F Match);
  void Drain(TInbox* Inbox);

  mutable std::mutex FLock;
  std::vector<TSubscription> FList;
  std::map<QThread*, std::unique_ptr<TInbox>> FInboxes;
};

}  // namespace velmor::qt
