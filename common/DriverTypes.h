// The per-user data folder, and the driver's folder in it.
//
// On this platform the data folder is $XDG_DATA_HOME when it is an absolute
// path, else ~/.local/share (the home folder from $HOME when it is absolute,
// else from the user database). It is never the temporary folder: without a
// home folder there is none. The driver's folder is "velmor" in it, where the
// driver keeps its state by default.
#pragma once

#include <string>

namespace velmor {

// The per-user data folder, without a trailing "/"; empty when the user has no
// home folder.
std::string GetUserDataHome();

// GetUserDataHome() + "/velmor", without creating it; empty when the user has
// no home folder.
std::string GetVelmorDataFolder();

// GetVelmorDataFolder(), creating the missing folders. A folder that cannot be
// created is ignored: the path is returned all the same.
std::string GetUserNorvanePath();

}  // namespace velmor
