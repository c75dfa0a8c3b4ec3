/*
 * Returns the version text that the build defines as VELMOR_VERSION_STRING.
 */
#include "common/Version.h"

namespace velmor {

const char* ProgramVersion() { return VELMOR_VERSION_STRING; }

}  // namespace velmor
