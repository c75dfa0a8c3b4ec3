// The driver's per-user data folder.
//
// On this platform it is $XDG_DATA_HOME/velmor (without XDG_DATA_HOME, or when
// it is not an absolute path, ~/.local/share/velmor): the same folder in which
// the driver keeps its state by default.
#pragma once

#include <string>

namespace velmor {

// Full path of the folder, without a trailing "/"; creates the missing
// folders. A folder that cannot be created is ignored: the path is returned
// all the same.
std::string GetUserNorvanePath();

}  // namespace velmor
