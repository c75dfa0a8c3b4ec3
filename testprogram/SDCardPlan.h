// How a file goes onto the register's memory card: its 128-byte blocks, the
// size of the last one, whether an empty end marker follows, and the
// percentage shown after each block.
#pragma once

#include <cstdint>

namespace velmor {

constexpr int kSDBlockSize = 128;
constexpr int64_t kSDLoaderMinSize = 0x7000;
constexpr int64_t kSDFirmwareMinSize = 0x78000;

struct TSDBlockPlan {
  int64_t Blocks = 0;
  int LastBlock = 0;
  bool EndMarker = false;
};

// Type 0 a boot loader, 1 firmware; IsD3: the device's software version
// begins with "D.3". A file below its type's minimum size raises
// Exception("Invalid file size").
TSDBlockPlan sdBlockPlan(int Type, int64_t Size, bool IsD3);
// The integer part of NextOffsetFrom1 * 100 / Length (0 for an empty length).
int64_t sdPercent(int64_t NextOffsetFrom1, int64_t Length);

}  // namespace velmor
