// In-process fixture for the add-in's extension class: one object of a
// chosen build profile, registered into a list of its own and driven through
// the host's entries, with a memory manager that counts what it hands out,
// a connection that records errors, the two driver controls replaced by
// recording ones, and the log written to a file of the test's own.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "addin1c/BuildProfile.h"
#include "addin1c/Extention30.h"
#include "addin1c/v8napi.h"
#include "common/LogFile.h"
#include "common/Utf.h"
#include "tests/support/Recording1CControl.h"

namespace addintest {

using lintara::V8Variant;

class Memory final : public lintara::TV8MemoryManager {
 public:
  ~Memory() override {
    for (void* p : live) std::free(p);
  }
  bool AllocMemory(void** p, unsigned long bytes) override {
    if (failNext > 0) {
      --failNext;
      *p = nullptr;
      return false;
    }
    *p = std::calloc(1, bytes ? bytes : 1);
    live.insert(*p);
    return true;
  }
  void FreeMemory(void** p) override {
    if (!live.erase(*p)) ++badFrees;
    else std::free(*p);
    *p = nullptr;
  }
  std::set<void*> live;
  int badFrees = 0;
  int failNext = 0;
};

class Connection final : public lintara::TV8AddInDefBase {
 public:
  bool AddError(unsigned short, const char16_t*, const char16_t* descr, long) override {
    errors.push_back(velmor::ToUtf8(descr ? descr : u""));
    return true;
  }
  bool Read(char16_t*, V8Variant*, long*, char16_t**) override { return false; }
  bool Write(char16_t*, V8Variant*) override { return false; }
  bool RegisterProfileAs(char16_t*) override { return false; }
  bool SetEventBufferDepth(long) override { return false; }
  long GetEventBufferDepth() override { return 0; }
  bool ExternalEvent(char16_t*, char16_t*, char16_t*) override { return false; }
  void CleanEventBuffer() override {}
  bool SetStatusLine(char16_t*) override { return false; }
  void ResetStatusLine() override {}
  std::vector<std::string> errors;
};

// Host values from their short forms: "s:text", "i:5", "d:1.5", "b:true",
// "e:" (empty), "u4:7", "i2:3".
V8Variant HostValue(Memory& memory, const std::string& form);
// The short form of a host value, as HostValue reads it ("t<type>:" for
// others).
std::string Describe(const V8Variant& v);

class AddinTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(lintara::FindBuildProfile(4)); }

  void Start(const lintara::TBuildProfile& profile) {
    object.reset();
    registrations = std::make_unique<lintara::TClassRegList>();
    lintara::TClassReg& reg = lintara::RegisterExtention30(*registrations, profile);
    object = reg.UserClass();
    object->ClassReg = &reg;
    ASSERT_TRUE(object->Init(&connection));
    ASSERT_TRUE(object->setMemManager(&memory));
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    logFile = (std::filesystem::temp_directory_path() / ("lintara-" + std::to_string(::getpid()) + "-" + name + ".log"))
                  .string();
    std::filesystem::remove(logFile);
    velmor::GlobalLogger().SetFileName(logFile);
    velmor::GlobalLogger().SetEnabled(true);
  }

  void TearDown() override {
    object.reset();
    velmor::GlobalLogger().SetEnabled(false);
    std::filesystem::remove(logFile);
    for (V8Variant& v : params) Free(v);
    Free(ret);
    EXPECT_TRUE(memory.live.empty()) << memory.live.size() << " blocks never freed";
    EXPECT_EQ(memory.badFrees, 0);
  }

  // Frees what a host record holds, as the host does after a call.
  void Free(V8Variant& v) {
    if ((v.Type() == lintara::VTYPE_PWSTR || v.Type() == lintara::VTYPE_PSTR) && v.VarEnum.wstr.pwstrVal) {
      void* p = v.VarEnum.wstr.pwstrVal;
      memory.FreeMemory(&p);
    }
    std::memset(static_cast<void*>(&v), 0, sizeof v);
  }

  // Calls function `name` with parameters in their short forms; the
  // records stay in `params` and `ret` for inspection.
  bool Call(const std::u16string& name, const std::vector<std::string>& forms) {
    for (V8Variant& v : params) Free(v);
    Free(ret);
    params.clear();
    for (const std::string& f : forms) params.push_back(HostValue(memory, f));
    const long n = object->FindMethod(name.c_str());
    EXPECT_GE(n, 0) << velmor::ToUtf8(name);
    return object->CallAsFunc(n, &ret, params.empty() ? nullptr : params.data(), static_cast<long>(params.size()));
  }

  std::string Param(size_t i) const { return Describe(params.at(i)); }

  // The log so far, as UTF-8.
  std::string Log() const {
    std::ifstream in(logFile, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  velmor::test::DriverFactory drivers;
  Memory memory;
  Connection connection;
  std::unique_ptr<lintara::TClassRegList> registrations;
  std::unique_ptr<lintara::TV8UserObject> object;
  std::vector<V8Variant> params;
  V8Variant ret{};
  std::string logFile;
};

}  // namespace addintest
