// Work that must run when a scope ends, however it ends.
#pragma once

#include <utility>

namespace wizard {

// Runs its function when it goes out of scope. An exception from the
// function is dropped: the scope's own error, if any, is the one that
// matters, and a destructor must not throw.
template <typename F>
class [[nodiscard]] TScopeExit {
 public:
  explicit TScopeExit(F Function) : FFunction(std::move(Function)) {}
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;
  ~TScopeExit() {
    if (!FActive) return;
    try {
      FFunction();
    } catch (...) {
    }
  }
  void Dismiss() { FActive = false; }

 private:
  F FFunction;
  bool FActive = true;
};

}  // namespace wizard
