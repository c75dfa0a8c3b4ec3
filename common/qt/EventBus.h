// A publish/subscribe bus of named channels.
//
// A subscriber is a QObject with a handler for one channel. post() may be
// called from any thread and never waits for a receiver: each message goes
// to the subscriber's own thread as a queued call with the subscriber as its
// context, so the handler runs there, in posting order, and a message still
// queued when the subscriber is destroyed (or unsubscribes) is dropped.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace velmor::qt {

class EventBus {
 public:
  using THandler = std::function<void(const QString& Text)>;

  EventBus() = default;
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

  // The number of subscriptions of Channel.
  int subscribers(const QString& Channel) const;

 private:
  struct TSubscription {
    QString Channel;
    QObject* Subscriber;
    std::shared_ptr<const THandler> Handler;
    // Cleared when the subscription ends; a queued message reads it before
    // running the handler.
    std::shared_ptr<std::atomic<bool>> Active;
    QMetaObject::Connection Destroyed;
  };
  // Removes what Match selects; the caller holds FLock.
  template <class F>
  void RemoveLocked(F Match);

  mutable std::mutex FLock;
  std::vector<TSubscription> FList;
};

}  // namespace velmor::qt
