// The silent abort.
//
// EAbort ends the current action without a message: the driver object's Check
// raises it on a non-zero result code (the code is already shown in the result
// panel) and the Qt handler guard swallows it. It is an Exception of the
// driver binding, declared with the binding's other exceptions; include this
// header where only the abort is needed.
#pragma once

#include "driver/Exceptions.h"

namespace velmor {

// Raises the silent abort.
[[noreturn]] inline void Abort() { throw EAbort(); }

}  // namespace velmor
