// Creating a driver control by class id.
//
// CreateComObject loads the driver module (the path in VELMOR_DRIVER when it
// is set, else libvelmor.so beside the program, else the loader's search
// path), resolves its creation entry and creates an object of the class.
// Every failure raises EOleSysError with the system's text for the status
// (for a module that cannot be found or loaded, or lacks the entry: "Класс не
// зарегистрирован", followed by the loader's message in parentheses).
//
// The created control serialises its own accesses (one mutex per control).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "driver/ControlIntf.h"
#include "driver/VelmorAbi.h"

namespace velmor {

DriverControlPtr CreateComObject(std::string_view classId);

// The module file CreateComObject loads now (see above); the bare name
// "libvelmor.so" when the loader's search path is to be used.
std::string DriverModulePath();

// Test seam: while a factory is installed, CreateComObject calls it instead
// of loading the module. A factory reports failure by raising. Returns the
// factory installed before; an empty function restores module loading.
using ControlFactory = std::function<DriverControlPtr(std::string_view classId)>;
ControlFactory SetControlFactory(ControlFactory factory);

// Wraps a control of the module ABI (takes its ownership; released with the
// last reference). For modules loaded by other means.
DriverControlPtr WrapModuleControl(const VelmorControl& control);

}  // namespace velmor
