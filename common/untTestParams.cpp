/*
 * Holds at most one TTestParams in a function-local slot; FreeTestParams empties it and reports
 * whether it was filled.
 */
#include "common/untTestParams.h"

#include <memory>

namespace velmor {

namespace {

struct TTestParams {};

std::unique_ptr<TTestParams>& TestParamsSlot() {
  static std::unique_ptr<TTestParams> Slot;
  return Slot;
}

}  // namespace

bool FreeTestParams() {
  const bool Existed = TestParamsSlot() != nullptr;
  TestParamsSlot().reset();
  return Existed;
}

}  // namespace velmor
