/*
 * Forwards the path lookup to GetModFileName and keeps nothing itself.
 */
#include "common/untVInfo.h"

#include "common/VersionInfo.h"

namespace velmor::untVInfo {

std::string GetModuleFileName() { return GetModFileName(); }

}  // namespace velmor::untVInfo
