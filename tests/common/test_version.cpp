#include <gtest/gtest.h>

#include <string>

#include "common/Version.h"

TEST(Version, ComesFromTheBuild) {
  EXPECT_EQ(std::string(velmor::ProgramVersion()), VELMOR_VERSION_STRING);
  EXPECT_EQ(std::string(velmor::ProgramVersion()).substr(0, 1), std::to_string(VELMOR_VERSION_MAJOR));
}
