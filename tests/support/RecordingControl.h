// The recording control: a stand-in for the driver control in tests.
//
// It implements the control interface, keeps property values between calls
// as a control does (typed by the catalogue; writing a read-only property
// fails as it would), and records every read, write and call in order. Per
// operation a test scripts the result codes of successive calls (0 once the
// list is used up), property values the call sets, and a failing status; a
// property access can fail too. Every call also leaves its code in
// ResultCode. RecordingFactory installs it for CreateComObject, and can make
// creation fail.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "driver/ComObj.h"
#include "driver/ControlIntf.h"
#include "driver/Types.h"

namespace velmor::test {

struct Entry {
  enum class Kind { Get, Put, Call };
  Kind kind;
  int32_t dispId;
  std::string name;  // catalogue name, or "#<id>" for an unknown id
  OleVariant value;  // Get: value read; Put: value written; Call: result code
};

// One entry as text: "put Password = 30", "get ResultCode -> 0",
// "call ReadTable -> 0"; texts are quoted, Currency shows its raw value as
// "15000 (cy)".
std::string EntryText(const Entry& entry);
std::string ValueText(const OleVariant& value);

class RecordingControl : public IDriverControl {
 public:
  RecordingControl();

  int32_t GetProperty(int32_t dispId, OleVariant& value, std::u16string& error) override;
  int32_t PutProperty(int32_t dispId, const OleVariant& value, std::u16string& error) override;
  int32_t Invoke(int32_t dispId, std::span<OleVariant> args, OleVariant& result,
                 std::u16string& error) override;

  // Property values as the control holds them (not recorded).
  void SetValue(std::string_view property, const OleVariant& value);
  void SetInt(std::string_view property, int32_t value) { SetValue(property, OleVariant::FromInteger(value)); }
  void SetStr(std::string_view property, std::u16string_view value) { SetValue(property, OleVariant::FromString(value)); }
  void SetBool(std::string_view property, bool value) { SetValue(property, OleVariant::FromBool(value)); }
  OleVariant Value(std::string_view property) const;

  // Result codes of the next calls of an operation, in order; after the list
  // the operation returns 0.
  void ScriptResults(std::string_view operation, std::vector<int32_t> codes);
  // A property value set by every call of the operation.
  void ScriptOutput(std::string_view operation, std::string_view property, const OleVariant& value);
  // Runs after every call of the operation (with its 1-based call count).
  void OnCall(std::string_view operation, std::function<void(RecordingControl&, int)> hook);
  // Every access to this property or call of this operation fails with the
  // status and text (the access is still recorded, its value empty).
  void ScriptFailure(std::string_view name, int32_t status, std::u16string error);
  void ClearFailure(std::string_view name);

  std::vector<Entry> Journal() const;
  // The journal as EntryText lines; only entries of one kind when given.
  std::vector<std::string> Lines() const;
  std::vector<std::string> Lines(Entry::Kind kind) const;
  // Names of the operations called, in order.
  std::vector<std::string> Calls() const;
  int CallCount(std::string_view operation) const;
  void ClearJournal();
  // The journal, one entry a line, for test messages.
  std::string describe() const;

 private:
  struct Failure {
    int32_t status;
    std::u16string error;
  };
  int32_t DispIdOf(std::string_view name) const;
  bool FailureFor(int32_t dispId, std::u16string& error, int32_t& status) const;
  void Record(Entry::Kind kind, int32_t dispId, const OleVariant& value);

  mutable std::recursive_mutex mutex_;
  std::map<int32_t, OleVariant> values_;
  std::map<int32_t, std::vector<int32_t>> results_;
  std::map<int32_t, std::vector<std::pair<int32_t, OleVariant>>> outputs_;
  std::map<int32_t, std::function<void(RecordingControl&, int)>> hooks_;
  std::map<int32_t, Failure> failures_;
  std::map<int32_t, int> callCounts_;
  std::vector<Entry> journal_;
};

// Installs a factory for CreateComObject while it lives: every creation of
// the main control's class returns `control` (one shared recording control),
// other classes fail as not registered. Restores the previous factory.
class RecordingFactory {
 public:
  RecordingFactory();
  ~RecordingFactory();
  RecordingFactory(const RecordingFactory&) = delete;
  RecordingFactory& operator=(const RecordingFactory&) = delete;

  // Makes the next `count` creations fail (-1: all) with the status.
  void FailCreation(int count = -1, int32_t status = static_cast<int32_t>(0x80040154));
  // A fresh recording control for later creations.
  void Renew();
  int Creations() const;

  std::shared_ptr<RecordingControl> control;

 private:
  ControlFactory previous_;
  mutable std::mutex mutex_;
  int failCount_ = 0;
  int32_t failStatus_ = 0;
  int creations_ = 0;
};

}  // namespace velmor::test
