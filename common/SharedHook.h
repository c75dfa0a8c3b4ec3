// A replaceable function shared by every thread: the seams through which
// programs and tests put in their own translation, clock or writer.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace velmor {

template <typename Fn>
class TSharedHook {
 public:
  // The function in force; empty when none is set. It is called outside the
  // lock, so it may itself use the hook.
  std::shared_ptr<const Fn> Get() const {
    std::lock_guard<std::mutex> Guard(FLock);
    return FSlot;
  }

  // Puts in Next (an empty function removes the one in force); returns the
  // one it replaced.
  Fn Set(Fn Next) {
    std::shared_ptr<const Fn> Slot;
    if (Next) Slot = std::make_shared<const Fn>(std::move(Next));
    std::lock_guard<std::mutex> Guard(FLock);
    std::swap(Slot, FSlot);
    return Slot ? *Slot : Fn();
  }

 private:
  mutable std::mutex FLock;
  std::shared_ptr<const Fn> FSlot;
};

}  // namespace velmor
