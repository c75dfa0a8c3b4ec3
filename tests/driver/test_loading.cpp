// Creation through the real loading path: the test module of this folder
// stands in for the driver module.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "common/Utf.h"
#include "driver/ClassIds.h"
#include "driver/ComObj.h"
#include "driver/Exceptions.h"
#include "driver/VelmorAbi.h"
#include "driver/VelmorLib_TLB.h"

namespace velmor {
namespace {

// Sets or clears VELMOR_DRIVER for a scope and puts the former state back at its end. The variable
// belongs to the whole process, so nested objects must end in reverse order, as block scope
// ensures.
class ModuleEnv {
 public:
  explicit ModuleEnv(const char* path) {
    // The value is copied before setenv runs, since that call may invalidate the pointer from
    // getenv. had_ tells a variable that was unset from one that was set but empty.
    if (const char* old = std::getenv("VELMOR_DRIVER")) saved_ = old, had_ = true;
    if (path)
      setenv("VELMOR_DRIVER", path, 1);
    else
      unsetenv("VELMOR_DRIVER");
  }
  ~ModuleEnv() {
    if (had_)
      setenv("VELMOR_DRIVER", saved_.c_str(), 1);
    else
      unsetenv("VELMOR_DRIVER");
  }

 private:
  std::string saved_;
  bool had_ = false;
};

// Returns the message of a creation that is expected to fail, after checking its code. If creation
// succeeds, it records a failure and returns empty text.
std::u16string CreationError(const char* modulePath, const char* classId) {
  ModuleEnv env(modulePath);
  try {
    CreateComObject(classId);
  } catch (const EOleSysError& e) {
    EXPECT_EQ(e.ErrorCode(), VELMOR_E_CLASSNOTREG);
    return e.Message();
  }
  ADD_FAILURE() << "created";
  return {};
}

TEST(ModuleLoading, PropertiesAndOperationsReachTheModule) {
  ModuleEnv env(VELMOR_TEST_MODULE);
  TVelmor drv;
  drv.set_StringForPrinting(u"Строка печати");
  // Four decimals are all that Currency keeps, so 12.3456 must arrive as raw 123456 with nothing
  // lost on the way through the module.
  drv.set_Summ1(Currency::FromDouble(12.3456));
  drv.set_CutType(true);
  drv.set_Date(45000.75);
  EXPECT_EQ(drv.StringForPrinting(), u"Строка печати");
  EXPECT_EQ(drv.Summ1().Raw(), 123456);
  EXPECT_TRUE(drv.CutType());
  // Exact comparison works because 45000.75 has an exact binary form.
  EXPECT_EQ(drv.Date(), 45000.75);

  drv.set_ErrorCode(88);  // the test module returns this code
  EXPECT_EQ(drv.Beep(), 88);
  EXPECT_EQ(drv.ResultCode(), 88);
  drv.SetFieldMaxValue(5);
  EXPECT_EQ(drv.GetPortNames(), u"COM1,COM2");
}

TEST(ModuleLoading, ControlFailuresCarryTheModulesText) {
  ModuleEnv env(VELMOR_TEST_MODULE);
  TVelmor drv;
  try {
    // Goes through the generic SetProperty by id. The refusal, with its text, comes from the
    // module's Put.
    drv.SetProperty(dispid::ResultCode, OleVariant::FromInteger(1));
    FAIL() << "written";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.ErrorCode(), VELMOR_E_READONLY);
    EXPECT_EQ(e.Message(), u"read-only property");
  }
  // 4242 lies below the range of operation ids, so the module answers that the method is unknown
  // and the binding turns that status into an exception.
  EXPECT_THROW(drv.CallOperation(4242), EOleException);
  EXPECT_EQ(drv.ResultCode(), 0);  // the control still works
}

// Three causes share one error code and differ in the text: a module that cannot be loaded and one
// without the entry add a detail in brackets, while a class the module itself refuses gives the
// bare message.
TEST(ModuleLoading, MissingModuleUnknownClassAndNoEntry) {
  std::u16string missing = CreationError("/nonexistent/libvelmor.so", CLASS_Velmor);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(missing.rfind(u"Класс не зарегистрирован (", 0), 0u) << ToUtf8(missing);
  EXPECT_NE(missing.find(u"/nonexistent/libvelmor.so"), std::u16string::npos) << ToUtf8(missing);

  EXPECT_EQ(CreationError(VELMOR_TEST_MODULE, "{00000000-0000-0000-0000-000000000000}"),
            u"Класс не зарегистрирован");

  std::u16string noEntry = CreationError(VELMOR_TEST_NOENTRY, CLASS_Velmor);
  EXPECT_EQ(noEntry.rfind(u"Класс не зарегистрирован (", 0), 0u) << ToUtf8(noEntry);
  EXPECT_NE(noEntry.find(u"VelmorCreateObject"), std::u16string::npos) << ToUtf8(noEntry);

  // A failure is not remembered: the next creation loads the module.
  ModuleEnv env(VELMOR_TEST_MODULE);
  EXPECT_NE(CreateComObject(CLASS_Velmor), nullptr);
}

TEST(ModuleLoading, ModuleBesideTheProgramElseTheSearchPath) {
  ModuleEnv env(nullptr);
  char buf[4096];
  // readlink writes no terminator, so the string is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  ASSERT_GT(n, 0);
  std::string exe(buf, static_cast<size_t>(n));
  std::string beside = exe.substr(0, exe.rfind('/') + 1) + "libvelmor.so";
  // The expectation follows what is on disk, so the test holds whether or not a module lies beside
  // the program.
  std::string expected = access(beside.c_str(), F_OK) == 0 ? beside : "libvelmor.so";
  EXPECT_EQ(DriverModulePath(), expected);
  // The variable wins over both other places. This object ends before env, so the variable is
  // unset again first and then restored.
  ModuleEnv set(VELMOR_TEST_MODULE);
  EXPECT_EQ(DriverModulePath(), VELMOR_TEST_MODULE);
}

// The module reports overlapping calls on one control: the binding must
// serialise the threads that share it.
TEST(ModuleLoading, ThreadsSharingOneControlAreSerialised) {
  ModuleEnv env(VELMOR_TEST_MODULE);
  TVelmor drv;
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  // t is captured by value because the loop goes on changing it while the threads run.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20000; ++i) {
        // An overlap reported by the module reaches this thread as an exception. It must be caught
        // here, since one leaving a thread function ends the program. The values read are not
        // compared, because another thread may have written in between.
        try {
          drv.set_Password(t * 10000 + i);
          (void)drv.Password();
          (void)drv.Beep();
          (void)drv.ECRInput();
        } catch (const Exception&) {
          ++failures;
        }
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace velmor
