/*
 * Gives benchmarks an in-process control to compare module calls against.
 */
#pragma once

#include "driver/ControlIntf.h"

namespace velmor::bench {

DriverControlPtr MakeDirectControl();

}  // namespace velmor::bench
