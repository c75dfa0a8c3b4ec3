// The program file's path, under the name the wizard uses.
#pragma once

#include <string>

namespace velmor::untVInfo {

// Full path of the program file (the same as GetModFileName).
std::string GetModuleFileName();

}  // namespace velmor::untVInfo
