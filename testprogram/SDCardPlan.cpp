#include "testprogram/SDCardPlan.h"

#include "driver/Exceptions.h"

namespace velmor {

TSDBlockPlan sdBlockPlan(int Type, int64_t Size, bool IsD3) {
  const int64_t minimum = Type == 0 ? kSDLoaderMinSize : kSDFirmwareMinSize;
  if (Size < minimum) throw Exception(u"Invalid file size");
  TSDBlockPlan plan;
  plan.Blocks = (Size + kSDBlockSize - 1) / kSDBlockSize;
  plan.LastBlock = static_cast<int>(Size - (plan.Blocks - 1) * kSDBlockSize);
  // A file of exactly the minimum size gets no end marker; a longer loader
  // gets none on a device of version D.3.
  plan.EndMarker = Size > minimum && (Type != 0 || !IsD3);
  return plan;
}

int64_t sdPercent(int64_t NextOffsetFrom1, int64_t Length) {
  return Length <= 0 ? 0 : NextOffsetFrom1 * 100 / Length;
}

}  // namespace velmor
