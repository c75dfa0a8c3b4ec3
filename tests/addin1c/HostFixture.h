// A probe component created, connected and checked for a clean memory
// account after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "tests/addin1c/TestHost.h"

namespace testhost {

inline Library& ProbeLibrary() {
  static Library lib(LINTARA_PROBE_LIB);
  return lib;
}

class ProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LINTARA_LOG_FILE", "off", 1);
    component = std::make_unique<Component>(ProbeLibrary(), u"LintaraProbe");
    ASSERT_TRUE(component->Created());
    ASSERT_TRUE(component->Init(&connection));
    ASSERT_TRUE(component->SetMemManager(&memory));
  }

  void TearDown() override {
    component.reset();
    memory.CheckCanaries();
    EXPECT_EQ(memory.Live(), 0) << "blocks never freed";
    if (checkFrees) {
      EXPECT_EQ(memory.foreignFrees, 0);
    }
    EXPECT_EQ(memory.doubleFrees, 0);
    EXPECT_EQ(memory.brokenCanaries, 0);
    EXPECT_TRUE(connection.unexpected.empty());
  }

  long Method(const char16_t* name) {
    const long n = component->FindMethod(name);
    EXPECT_GE(n, 0) << Utf8(name);
    return n;
  }

  // Calls a function; the return record is handed back for inspection and
  // freed by the caller with FreeRecord.
  bool Call(const char16_t* name, Params& params, Variant& ret) {
    return component->CallAsFunc(Method(name), &ret, params.data(), params.size());
  }

  TrackingMemory memory;
  RecordingConnection connection;
  std::unique_ptr<Component> component;
  bool checkFrees = true;
};

}  // namespace testhost
