// Serial-port helpers.
#pragma once

namespace velmor::ComPort {

// The baud rate of a baud-rate index: 0 to 9 give 2400, 4800, 9600, 19200,
// 38400, 57600, 115200, 230400, 460800, 921600; any other index gives 4800.
int IntToBaudRate(int Index);

}  // namespace velmor::ComPort
