// The version of the programs, from the build's project version.
#pragma once

namespace velmor {

const char* ProgramVersion();

}  // namespace velmor
