#include "common/qt/EventBus.h"

#include "common/qt/HandlerGuard.h"

#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace velmor::qt {

// The object in a receiving thread through which the bus reaches it. The
// queued call is made by name, so the event that carries it is Qt's own and
// the messages themselves travel under the bus's lock.
// After a delivery it gathers what follows for a moment before the next
// one, so a fast sender wakes a receiver that keeps up only a few hundred
// times a second.
class TBusInbox : public QObject {
  Q_OBJECT

 public:
  static constexpr int kGatherMs = 2;

  explicit TBusInbox(std::function<void()> OnDrain) : FOnDrain(std::move(OnDrain)), FGather(this) {
    FGather.setSingleShot(true);
    FGather.setInterval(kGatherMs);
    connect(&FGather, &QTimer::timeout, this, &TBusInbox::Drain);
  }
  Q_INVOKABLE void Drain() { FOnDrain(); }
  void Gather() { FGather.start(); }

 private:
  std::function<void()> FOnDrain;
  QTimer FGather;
};

EventBus::~EventBus() {
  std::map<QThread*, std::unique_ptr<TInbox>> inboxes;
  {
    std::lock_guard<std::mutex> Guard(FLock);
    RemoveLocked([](const TSubscription&) { return true; });
    inboxes.swap(FInboxes);
  }
  // A context of this thread goes with the calls queued to it; another
  // thread's goes on that thread, and its queued call finds no bus.
  for (auto& [thread, inbox] : inboxes) {
    if (thread == QThread::currentThread())
      delete inbox->Context;
    else
      inbox->Context->deleteLater();
  }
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
  QThread* thread = Subscriber->thread();
  TSubscription s{Channel, Subscriber, thread, std::make_shared<const THandler>(std::move(Handler)),
                  std::make_shared<std::atomic<bool>>(true), {}};
  // Direct: it runs inside the subscriber's destructor, on its thread, so a
  // message queued earlier finds the subscription ended.
  s.Destroyed = QObject::connect(Subscriber, &QObject::destroyed, [this, Subscriber]() { unsubscribe(Subscriber); });
  std::lock_guard<std::mutex> Guard(FLock);
  std::unique_ptr<TInbox>& inbox = FInboxes[thread];
  if (!inbox) {
    inbox = std::make_unique<TInbox>();
    inbox->Context = new TBusInbox([this, box = inbox.get()] { Drain(box); });
    if (inbox->Context->thread() != thread) inbox->Context->moveToThread(thread);
  }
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
  std::lock_guard<std::mutex> Guard(FLock);
  for (const TSubscription& s : FList) {
    if (s.Channel != Channel) continue;
    TInbox* inbox = FInboxes.at(s.Thread).get();
    const bool wake = inbox->Pending.empty() && !inbox->Gathering;
    inbox->Pending.push_back({s.Handler, s.Active, Text});
    // Only the first message of a batch queues a call, and none while the
    // receiver gathers; it takes the whole batch at once.
    if (wake) QMetaObject::invokeMethod(inbox->Context, "Drain", Qt::QueuedConnection);
  }
}

void EventBus::Drain(TInbox* Inbox) {
  std::vector<TDelivery> batch;
  {
    std::lock_guard<std::mutex> Guard(FLock);
    batch.swap(Inbox->Pending);
    // A delivery opens a gathering window; an empty one closes it, and the
    // next message wakes the receiver again.
    Inbox->Gathering = !batch.empty();
  }
  if (!batch.empty()) static_cast<TBusInbox*>(Inbox->Context)->Gather();
  for (const TDelivery& d : batch)
    if (d.Active->load()) RunGuarded([&] { (*d.Handler)(d.Text); });
}

void EventBus::deliver() {
  TInbox* inbox = nullptr;
  {
    std::lock_guard<std::mutex> Guard(FLock);
    const auto it = FInboxes.find(QThread::currentThread());
    if (it == FInboxes.end()) return;
    inbox = it->second.get();
  }
  Drain(inbox);
}

int EventBus::subscribers(const QString& Channel) const {
  std::lock_guard<std::mutex> Guard(FLock);
  return static_cast<int>(std::count_if(FList.begin(), FList.end(),
                                        [&](const TSubscription& s) { return s.Channel == Channel; }));
}

}  // namespace velmor::qt

#include "EventBus.moc"
