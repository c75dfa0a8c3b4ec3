// The deliverable builds, loaded as a host loads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/addin1c/TestHost.h"

namespace testhost {
namespace {

struct Build {
  const char* path;
  std::u16string className;
};

// An entry exists only when its macro is defined, so the list follows the targets that were
// configured. It can come out empty, which the test below rejects rather than passing without
// checking anything.
std::vector<Build> Builds() {
  return {
#ifdef LINTARA_LIB_Lintara3_x64
      {LINTARA_LIB_Lintara3_x64, u"QuorellVelmor1C3"},
#endif
#ifdef LINTARA_LIB_Lintara4_x64
      {LINTARA_LIB_Lintara4_x64, u"QuorellVelmor1C4"},
#endif
#ifdef LINTARA_LIB_Lintara4_x86
      {LINTARA_LIB_Lintara4_x86, u"QuorellVelmor1C4"},
#endif
  };
}

TEST(BuildsTest, EachBuildRegistersItsOneClassUnderItsProfileName) {
  setenv("LINTARA_LOG_FILE", "off", 1);
  const std::vector<Build> builds = Builds();
  ASSERT_FALSE(builds.empty());
  // All builds of the tree loaded side by side, as one host process may.
  std::vector<std::unique_ptr<Library>> libs;
  // Every library is loaded before the first one is examined and stays loaded to the end. A build
  // that picked up another one's symbols would then answer with the wrong class name or create the
  // other's class.
  for (const Build& b : builds) libs.push_back(std::make_unique<Library>(b.path));
  for (size_t i = 0; i < builds.size(); ++i) {
    SCOPED_TRACE(builds[i].path);
    Library& lib = *libs[i];
    EXPECT_EQ(lib.ClassNames(), builds[i].className);
    const std::u16string other =
        builds[i].className == u"QuorellVelmor1C3" ? u"QuorellVelmor1C4" : u"QuorellVelmor1C3";
    void* none = nullptr;
    EXPECT_EQ(lib.GetClassObject(other.c_str(), &none), 0);

    TrackingMemory memory;
    RecordingConnection connection;
    {
      Component c(lib, builds[i].className);
      ASSERT_TRUE(c.Created());
      EXPECT_TRUE(c.SetMemManager(&memory));
      EXPECT_TRUE(c.Init(&connection));
      EXPECT_EQ(c.GetInfo(), 2000);
      std::u16string extension;
      EXPECT_TRUE(c.RegisterExtensionAs(memory, extension));
      EXPECT_EQ(extension, builds[i].className);
      EXPECT_EQ(c.FindMethod(u"NoSuchMethod"), -1);
      // Done is deliberately absent from this sequence: destroying the object alone must also
      // return every block, as the live count below confirms.
      EXPECT_EQ(c.Destroy(), 0);
    }
    EXPECT_EQ(memory.Live(), 0);
    EXPECT_TRUE(connection.errors.empty());
    EXPECT_TRUE(connection.unexpected.empty());
  }
}

}  // namespace
}  // namespace testhost
