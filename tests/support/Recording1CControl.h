// The recording 1C-interface control: a stand-in for the driver's
// 1C-interface control (class CLASS_Velmor1C30) in tests.
//
// It checks every call against the method's signature (argument count and
// kinds, out-arguments arriving cleared), records the call with its
// arguments, fills out-arguments and the result as scripted (WordBool true
// and Integer 0 by default; out-arguments left as they came), and fails
// calls or property accesses with a scripted status and text. It keeps the
// property norvane_FormatVersion.
//
// DriverFactory installs creation of both controls for CreateComObject: the
// main control's class gives one shared RecordingControl, the 1C-interface
// class one shared Recording1CControl; either creation can be made to fail.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "driver/ComObj.h"
#include "driver/ControlIntf.h"
#include "driver/Types.h"
#include "tests/support/RecordingControl.h"

namespace velmor::test {

struct Call1C {
  enum class Kind { Get, Put, Call };
  Kind kind;
  std::string name;               // method name, or the property's name
  std::vector<OleVariant> args;   // Call: the arguments as they came in
  OleVariant value;               // Get: value read; Put: value written; Call: result
  int32_t status = 0;             // the status the access returned
};

// "call Open(\"\") -> True", "put norvane_FormatVersion = 30",
// "call Close(\"7\") failed"; values as ValueText writes them.
std::string Call1CText(const Call1C& call);

class Recording1CControl : public IDriverControl {
 public:
  int32_t GetProperty(int32_t dispId, OleVariant& value, std::u16string& error) override;
  int32_t PutProperty(int32_t dispId, const OleVariant& value, std::u16string& error) override;
  int32_t Invoke(int32_t dispId, std::span<OleVariant> args, OleVariant& result,
                 std::u16string& error) override;

  // The result of every later call of the method.
  void ScriptResult(std::string_view method, const OleVariant& result);
  // The value written into argument `index` by every later call.
  void ScriptOutput(std::string_view method, size_t index, const OleVariant& value);
  // Every later call of the method (or access of the property) fails.
  void ScriptFailure(std::string_view name, int32_t status, std::u16string error);
  void ClearFailure(std::string_view name);

  int32_t FormatVersion() const;

  std::vector<Call1C> Journal() const;
  std::vector<std::string> Lines() const;
  // Names of the methods called, in order (property accesses left out).
  std::vector<std::string> Calls() const;
  // The calls of one method.
  std::vector<Call1C> CallsOf(std::string_view method) const;
  // Property writes of norvane_FormatVersion, in order.
  std::vector<int32_t> FormatVersionWrites() const;
  void ClearJournal();
  std::string describe() const;

 private:
  struct Failure {
    int32_t status;
    std::u16string error;
  };
  bool Failing(const std::string& name, int32_t& status, std::u16string& error) const;

  mutable std::recursive_mutex mutex_;
  int32_t formatVersion_ = 0;
  std::map<std::string, OleVariant, std::less<>> results_;
  std::map<std::string, std::map<size_t, OleVariant>, std::less<>> outputs_;
  std::map<std::string, Failure, std::less<>> failures_;
  std::vector<Call1C> journal_;
};

class DriverFactory {
 public:
  DriverFactory();
  ~DriverFactory();
  DriverFactory(const DriverFactory&) = delete;
  DriverFactory& operator=(const DriverFactory&) = delete;

  // Creations of the class fail (as not registered) while set.
  void FailMain(bool fail);
  void Fail1C(bool fail);
  int MainCreations() const;
  int OneCCreations() const;
  int MainAttempts() const;
  int OneCAttempts() const;

  std::shared_ptr<RecordingControl> main = std::make_shared<RecordingControl>();
  std::shared_ptr<Recording1CControl> oneC = std::make_shared<Recording1CControl>();

 private:
  ControlFactory previous_;
  mutable std::mutex mutex_;
  bool failMain_ = false, fail1C_ = false;
  int mainCreations_ = 0, oneCCreations_ = 0, mainAttempts_ = 0, oneCAttempts_ = 0;
};

}  // namespace velmor::test
