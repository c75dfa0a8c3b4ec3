// The project version as the build tree's configuration recorded it, read
// from the tree's CMakeCache.txt, so tests compare the programs' version with
// what was configured rather than with the macros the code itself uses.
#pragma once

#include <fstream>
#include <string>

namespace velmor::testing {

inline std::string BuiltProjectVersion() {
  std::ifstream Cache(std::string(VELMOR_BUILD_DIR) + "/CMakeCache.txt");
  const std::string Key = "CMAKE_PROJECT_VERSION:STATIC=";
  for (std::string Line; std::getline(Cache, Line);)
    if (Line.compare(0, Key.size(), Key) == 0) return Line.substr(Key.size());
  return {};
}

}  // namespace velmor::testing
