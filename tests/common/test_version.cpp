/*
 * Checks that the version compiled into the program is the one in the build directory's CMake
 * cache, both as text and as numbers.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/Version.h"
#include "common/VersionInfo.h"
#include "tests/common/BuiltVersion.h"

namespace velmor {
namespace {

TEST(Version, IsTheConfiguredProjectVersion) {
  const std::string Built = testing::BuiltProjectVersion();
  ASSERT_FALSE(Built.empty()) << "no project version in " << VELMOR_BUILD_DIR << "/CMakeCache.txt";
  EXPECT_EQ(ProgramVersion(), Built);
  // The four numbers, and the text without the release number.
  unsigned Major = 0, Minor = 0, Release = 0, Build = 0;
  // All four numbers must be read, or the comparisons below would run on zeros.
  ASSERT_EQ(std::sscanf(Built.c_str(), "%u.%u.%u.%u", &Major, &Minor, &Release, &Build), 4) << Built;
  EXPECT_EQ(GetFileVersionInfo(), (TFileVersion{static_cast<uint16_t>(Major), static_cast<uint16_t>(Minor),
                                                static_cast<uint16_t>(Release), static_cast<uint16_t>(Build)}));
  const std::string Shown = std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Build);
  EXPECT_EQ(GetFileVersionInfoStr(), Shown);
  EXPECT_EQ(GetModuleVersion(), Shown);
}

}  // namespace
}  // namespace velmor
