// Waiting in tests while the main thread's events are processed.
#pragma once

#include <functional>

namespace velmor::testing {

// Processes events until Condition holds or TimeoutMs have passed; returns
// whether it holds.
bool WaitUntil(const std::function<bool()>& Condition, int TimeoutMs = 5000);

}  // namespace velmor::testing
