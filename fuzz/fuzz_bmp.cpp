// The driver's bitmap reader: any bytes as a file. A picture read is no
// larger than the limits given and holds one flag of 0 or 1 a pixel; a
// refusal leaves the picture empty.
#include "emulator/Bmp.h"
#include "fuzz/FuzzSupport.h"

using namespace velmor::emu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  bmp::Picture p;
  const bmp::Error e = bmp::Read(fuzz::Bytes(Data, Size), 576, 1200, p);
  if (e != bmp::Error::None) {
    fuzz::Check(p.width == 0 && p.height == 0 && p.dark.empty(), "a refused file leaves no picture");
    return 0;
  }
  fuzz::Check(p.width >= 1 && p.width <= 576 && p.height >= 1 && p.height <= 1200, "within the limits");
  fuzz::Check(p.dark.size() == static_cast<size_t>(p.width) * static_cast<size_t>(p.height), "one flag a pixel");
  for (uint8_t v : p.dark) fuzz::Check(v <= 1, "flags are 0 or 1");
  return 0;
}
