#include "common/qt/EventBus.h"

#include "common/qt/HandlerGuard.h"

#include <QMetaObject>

#include <algorithm>

namespace velmor::qt {

EventBus::~EventBus() {
  std::lock_guard<std::mutex> Guard(FLock);
  RemoveLocked([](const TSubscription&) { return true; });
}

EventBus& EventBus::Global() {
  static EventBus bus;
  return bus;
}

template <class F>
void EventBus::RemoveLocked(F Match) {
  for (TSubscription& s : FList)
    if (Match(s)) {
      s.Active->store(false);
      QObject::disconnect(s.Destroyed);
    }
  std::erase_if(FList, [&](const TSubscription& s) { return !s.Active->load(); });
}

void EventBus::subscribe(const QString& Channel, QObject* Subscriber, THandler Handler) {
  if (!Subscriber || !Handler) return;
  TSubscription s{Channel, Subscriber, std::make_shared<const THandler>(std::move(Handler)),
                  std::make_shared<std::atomic<bool>>(true), {}};
  // Direct: it runs inside the subscriber's destructor, before Qt drops the
  // events posted to it, and waits for a post that is enqueueing right now.
  s.Destroyed = QObject::connect(Subscriber, &QObject::destroyed, [this, Subscriber]() { unsubscribe(Subscriber); });
  std::lock_guard<std::mutex> Guard(FLock);
  FList.push_back(std::move(s));
}

void EventBus::unsubscribe(const QString& Channel, QObject* Subscriber) {
  std::lock_guard<std::mutex> Guard(FLock);
  RemoveLocked([&](const TSubscription& s) { return s.Subscriber == Subscriber && s.Channel == Channel; });
}

void EventBus::unsubscribe(QObject* Subscriber) {
  std::lock_guard<std::mutex> Guard(FLock);
  RemoveLocked([&](const TSubscription& s) { return s.Subscriber == Subscriber; });
}

void EventBus::post(const QString& Channel, const QString& Text) {
  // Enqueueing under the lock keeps a subscriber from being destroyed in
  // the middle of it; the receiver runs nothing meanwhile, so the lock is
  // held only as long as Qt's own posting takes.
  std::lock_guard<std::mutex> Guard(FLock);
  for (const TSubscription& s : FList) {
    if (s.Channel != Channel) continue;
    QMetaObject::invokeMethod(
        s.Subscriber,
        [Handler = s.Handler, Active = s.Active, Text]() {
          if (Active->load()) RunGuarded([&] { (*Handler)(Text); });
        },
        Qt::QueuedConnection);
  }
}

int EventBus::subscribers(const QString& Channel) const {
  std::lock_guard<std::mutex> Guard(FLock);
  return static_cast<int>(std::count_if(FList.begin(), FList.end(),
                                        [&](const TSubscription& s) { return s.Channel == Channel; }));
}

}  // namespace velmor::qt
