/*
 * Looks the rate up in a fixed table, checking the index against the table's own size first.
 */
#include "common/ComPort.h"

namespace velmor::ComPort {

int IntToBaudRate(int Index) {
  static constexpr int kRates[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
  if (Index < 0 || Index >= static_cast<int>(sizeof kRates / sizeof kRates[0])) return 4800;
  return kRates[Index];
}

}  // namespace velmor::ComPort
