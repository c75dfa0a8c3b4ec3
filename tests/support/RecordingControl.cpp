/*
 * Simulates the driver control in memory: typed property values, scripted operations and a journal
 * of accesses. Names given by tests are resolved through the catalogue to dispatch ids, which key
 * the maps the three interface methods consult. A successful operation call passes through Invoke
 * in a fixed order: take the next code, store it in ResultCode, apply scripted outputs, journal
 * the call, run the hook. One recursive mutex covers this state, so helpers and hooks can re-enter
 * on the same thread. RecordingFactory installs itself as the creation function and restores the
 * previous one when destroyed.
 */
#include "tests/support/RecordingControl.h"

#include <cstdio>
#include <stdexcept>

#include "common/Utf.h"
#include "driver/Catalogue.h"
#include "driver/ClassIds.h"
#include "driver/Exceptions.h"
#include "driver/VelmorAbi.h"

namespace velmor::test {

namespace {

// Gives what a property reads as before anything is stored. The kind follows the catalogue type,
// so apart from Variant the reader gets a typed zero or empty text, not an empty variant.
OleVariant DefaultOf(PropType type) {
  switch (type) {
    case PropType::Integer:
    case PropType::Enum: return OleVariant::FromInteger(0);
    case PropType::WideString: return OleVariant::FromString(u"");
    case PropType::WordBool: return OleVariant::FromBool(false);
    case PropType::Currency: return OleVariant::FromCurrency(Currency());
    case PropType::Double: return OleVariant::FromDouble(0);
    case PropType::DateTime: return OleVariant::FromDateTime(0);
    case PropType::Variant: return OleVariant();
  }
  return OleVariant();
}

// The value as the control stores it for a property of the type.
OleVariant Coerce(PropType type, const OleVariant& v) {
  switch (type) {
    case PropType::Integer:
    // A conversion may throw EConvertError, which PutProperty turns into a type mismatch status,
    // while SetValue and ScriptOutput let it reach the test.
    case PropType::Enum: return OleVariant::FromInteger(v.ToInteger());
    case PropType::WideString: return OleVariant::FromString(v.ToString());
    case PropType::WordBool: return OleVariant::FromBool(v.ToBool());
    case PropType::Currency: return OleVariant::FromCurrency(v.ToCurrency());
    case PropType::Double: return OleVariant::FromDouble(v.ToDouble());
    case PropType::DateTime: return OleVariant::FromDateTime(v.ToDouble());
    case PropType::Variant: return v;
  }
  return v;
}

std::string NameOf(int32_t dispId) {
  std::string_view name = CatalogueName(dispId);
  if (!name.empty()) return std::string(name);
  return "#" + std::to_string(dispId);
}

}  // namespace

std::string ValueText(const OleVariant& v) {
  switch (v.kind()) {
    case OleVariant::Kind::Empty: return "(empty)";
    case OleVariant::Kind::WideString: return "\"" + ToUtf8(v.RawString()) + "\"";
    // The suffix keeps equal numbers apart: raw 5 is "5 (cy)" as Currency and "5 (i64)" as Int64.
    case OleVariant::Kind::Currency: return std::to_string(v.RawInt()) + " (cy)";
    case OleVariant::Kind::DateTime: return ToUtf8(v.ToString()) + " (date)";
    case OleVariant::Kind::Int64: return std::to_string(v.RawInt()) + " (i64)";
    case OleVariant::Kind::Double: {
      char buf[64];
      // 17 significant digits identify a double exactly: 0.1 shows as 0.10000000000000001.
      std::snprintf(buf, sizeof buf, "%.17g (dbl)", v.RawDouble());
      return buf;
    }
    default: return ToUtf8(v.ToString());
  }
}

std::string EntryText(const Entry& e) {
  switch (e.kind) {
    case Entry::Kind::Get: return "get " + e.name + " -> " + ValueText(e.value);
    case Entry::Kind::Put: return "put " + e.name + " = " + ValueText(e.value);
    case Entry::Kind::Call: return "call " + e.name + " -> " + ValueText(e.value);
  }
  return {};
}

RecordingControl::RecordingControl() = default;

// Searches properties, then operations, then methods. An unknown name throws, so a misspelt name
// in a test script is reported instead of being ignored.
int32_t RecordingControl::DispIdOf(std::string_view name) const {
  if (const auto* p = FindPropertyByName(name)) return p->dispId;
  if (const auto* o = FindOperationByName(name)) return o->dispId;
  if (const auto* m = FindMethodByName(name)) return m->dispId;
  throw std::invalid_argument("not in the catalogue: " + std::string(name));
}

// Fills error and status only when a failure is scripted. The script is not used up by a hit; it
// holds until ClearFailure.
bool RecordingControl::FailureFor(int32_t dispId, std::u16string& error, int32_t& status) const {
  auto it = failures_.find(dispId);
  if (it == failures_.end()) return false;
  error = it->second.error;
  status = it->second.status;
  return true;
}

// Appends without locking; the interface methods call it with mutex_ held.
void RecordingControl::Record(Entry::Kind kind, int32_t dispId, const OleVariant& value) {
  journal_.push_back(Entry{kind, dispId, NameOf(dispId), value});
}

int32_t RecordingControl::GetProperty(int32_t dispId, OleVariant& value, std::u16string& error) {
  std::lock_guard lock(mutex_);
  const PropertyInfo* info = FindProperty(dispId);
  int32_t status = 0;
  if (FailureFor(dispId, error, status) || !info) {
    // An operation's id can have a scripted failure and yet be no property; the unknown-property
    // answer then wins here.
    if (!info) {
      status = VELMOR_E_MEMBERNOTFOUND;
      error = u"Неизвестное свойство";
    }
    Record(Entry::Kind::Get, dispId, OleVariant());
    return status;
  }
  auto it = values_.find(dispId);
  value = it != values_.end() ? it->second : DefaultOf(info->type);
  Record(Entry::Kind::Get, dispId, value);
  return VELMOR_S_OK;
}

int32_t RecordingControl::PutProperty(int32_t dispId, const OleVariant& value, std::u16string& error) {
  std::lock_guard lock(mutex_);
  // Journaled before any check, with the value as passed, so a refused write still shows up and
  // the entry keeps the kind it had before coercion.
  Record(Entry::Kind::Put, dispId, value);
  const PropertyInfo* info = FindProperty(dispId);
  int32_t status = 0;
  if (FailureFor(dispId, error, status)) return status;
  if (!info) {
    error = u"Неизвестное свойство";
    return VELMOR_E_MEMBERNOTFOUND;
  }
  if (info->access == PropAccess::ro) {
    error = u"Свойство доступно только для чтения";
    return VELMOR_E_READONLY;
  }
  try {
    // The right side is evaluated first, so a failed conversion leaves the stored value as it was.
    values_[dispId] = Coerce(info->type, value);
  } catch (const EConvertError& e) {
    error = e.Message();
    return VELMOR_E_TYPEMISMATCH;
  }
  return VELMOR_S_OK;
}

int32_t RecordingControl::Invoke(int32_t dispId, std::span<OleVariant> args, OleVariant& result,
                                 std::u16string& error) {
  std::unique_lock lock(mutex_);
  int32_t status = 0;
  // Methods are answered apart from operations: they leave ResultCode, the call counts and the
  // hooks alone.
  if (const MethodInfo* m = FindMethod(dispId)) {
    if (FailureFor(dispId, error, status)) {
      Record(Entry::Kind::Call, dispId, OleVariant());
      return status;
    }
    if (args.size() != (m->hasArg ? 1u : 0u)) {
      Record(Entry::Kind::Call, dispId, OleVariant());
      error = u"Неверное число параметров";
      return VELMOR_E_BADPARAMCOUNT;
    }
    result = m->hasArg ? OleVariant() : OleVariant::FromString(u"");
    // For a method with an argument the journal keeps that argument, since its result is empty.
    Record(Entry::Kind::Call, dispId, m->hasArg ? args[0] : result);
    return VELMOR_S_OK;
  }
  if (!FindOperation(dispId)) {
    Record(Entry::Kind::Call, dispId, OleVariant());
    error = u"Неизвестный метод";
    return VELMOR_E_MEMBERNOTFOUND;
  }
  // A scripted failure returns before a result code is taken or the count raised, so queued codes
  // remain for later calls.
  if (FailureFor(dispId, error, status)) {
    Record(Entry::Kind::Call, dispId, OleVariant());
    return status;
  }
  if (!args.empty()) {
    Record(Entry::Kind::Call, dispId, OleVariant());
    error = u"Неверное число параметров";
    return VELMOR_E_BADPARAMCOUNT;
  }
  int32_t code = 0;
  // With codes {3, 7} scripted, the first call takes 3 and the second 7; the third finds the list
  // empty and keeps 0.
  if (auto it = results_.find(dispId); it != results_.end() && !it->second.empty()) {
    code = it->second.front();
    it->second.erase(it->second.begin());
  }
  int count = ++callCounts_[dispId];
  // Stored before the outputs, so an output scripted for ResultCode replaces the property while
  // the call still returns code.
  values_[dispid::ResultCode] = OleVariant::FromInteger(code);
  if (auto it = outputs_.find(dispId); it != outputs_.end())
    for (const auto& [id, v] : it->second) values_[id] = v;
  result = OleVariant::FromInteger(code);
  // Journaled ahead of the hook, so accesses the hook makes appear after the call that caused
  // them.
  Record(Entry::Kind::Call, dispId, result);
  if (auto it = hooks_.find(dispId); it != hooks_.end()) {
    // Runs a copy, because the hook may call OnCall for its own operation and replace the stored
    // function while it runs. The lock stays held, so other threads wait until the hook returns.
    auto hook = it->second;
    hook(*this, count);
  }
  return VELMOR_S_OK;
}

// Bypasses the read-only check and scripted failures, so a test can set what the driver code may
// only read. The name of an operation or method is refused.
void RecordingControl::SetValue(std::string_view property, const OleVariant& value) {
  std::lock_guard lock(mutex_);
  int32_t id = DispIdOf(property);
  const PropertyInfo* info = FindProperty(id);
  if (!info) throw std::invalid_argument("not a property: " + std::string(property));
  values_[id] = Coerce(info->type, value);
}

OleVariant RecordingControl::Value(std::string_view property) const {
  std::lock_guard lock(mutex_);
  int32_t id = DispIdOf(property);
  const PropertyInfo* info = FindProperty(id);
  if (!info) throw std::invalid_argument("not a property: " + std::string(property));
  auto it = values_.find(id);
  // An unset property gives the same default that GetProperty would report.
  return it != values_.end() ? it->second : DefaultOf(info->type);
}

void RecordingControl::ScriptResults(std::string_view operation, std::vector<int32_t> codes) {
  std::lock_guard lock(mutex_);
  // Replaces any codes left over from an earlier script.
  results_[DispIdOf(operation)] = std::move(codes);
}

void RecordingControl::ScriptOutput(std::string_view operation, std::string_view property,
                                    const OleVariant& value) {
  std::lock_guard lock(mutex_);
  int32_t id = DispIdOf(property);
  const PropertyInfo* info = FindProperty(id);
  if (!info) throw std::invalid_argument("not a property: " + std::string(property));
  // Appends, and Invoke applies the list in order, so for a property scripted twice the later
  // value stays. Converting here makes a bad value fail during setup, not in a later call.
  outputs_[DispIdOf(operation)].emplace_back(id, Coerce(info->type, value));
}

void RecordingControl::OnCall(std::string_view operation, std::function<void(RecordingControl&, int)> hook) {
  std::lock_guard lock(mutex_);
  hooks_[DispIdOf(operation)] = std::move(hook);
}

void RecordingControl::ScriptFailure(std::string_view name, int32_t status, std::u16string error) {
  std::lock_guard lock(mutex_);
  failures_[DispIdOf(name)] = Failure{status, std::move(error)};
}

void RecordingControl::ClearFailure(std::string_view name) {
  std::lock_guard lock(mutex_);
  failures_.erase(DispIdOf(name));
}

std::vector<Entry> RecordingControl::Journal() const {
  std::lock_guard lock(mutex_);
  return journal_;
}

std::vector<std::string> RecordingControl::Lines() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> lines;
  for (const auto& e : journal_) lines.push_back(EntryText(e));
  return lines;
}

std::vector<std::string> RecordingControl::Lines(Entry::Kind kind) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> lines;
  for (const auto& e : journal_)
    if (e.kind == kind) lines.push_back(EntryText(e));
  return lines;
}

// Takes in failed and refused calls as well as catalogue methods, none of which CallCount
// includes.
std::vector<std::string> RecordingControl::Calls() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const auto& e : journal_)
    if (e.kind == Entry::Kind::Call) names.push_back(e.name);
  return names;
}

// Reads a counter kept apart from the journal, so ClearJournal does not reset it.
int RecordingControl::CallCount(std::string_view operation) const {
  std::lock_guard lock(mutex_);
  auto it = callCounts_.find(DispIdOf(operation));
  return it == callCounts_.end() ? 0 : it->second;
}

void RecordingControl::ClearJournal() {
  std::lock_guard lock(mutex_);
  // Only the log goes; property values and scripts stay in force.
  journal_.clear();
}

std::string RecordingControl::describe() const {
  std::string text;
  for (const auto& line : Lines()) text += "  " + line + "\n";
  return text.empty() ? "  (no driver access)\n" : text;
}

RecordingFactory::RecordingFactory() : control(std::make_shared<RecordingControl>()) {
  previous_ = SetControlFactory([this](std::string_view classId) -> DriverControlPtr {
    std::lock_guard lock(mutex_);
    // Counts requests, including those that fail below.
    ++creations_;
    if (failCount_ != 0) {
      // After FailCreation(2) two requests throw and the third goes through; a negative count is
      // not lowered, so requests fail until it is changed. Requests for other classes use up the
      // count too, since the class is checked later.
      if (failCount_ > 0) --failCount_;
      throw EOleSysError(SysErrorMessage(failStatus_), failStatus_);
    }
    if (classId != CLASS_Velmor)
      throw EOleSysError(SysErrorMessage(VELMOR_E_CLASSNOTREG), VELMOR_E_CLASSNOTREG);
    return control;
  });
}

RecordingFactory::~RecordingFactory() { SetControlFactory(std::move(previous_)); }

// A count of 0 ends a failure set earlier.
void RecordingFactory::FailCreation(int count, int32_t status) {
  std::lock_guard lock(mutex_);
  failCount_ = count;
  failStatus_ = status;
}

void RecordingFactory::Renew() {
  std::lock_guard lock(mutex_);
  // Controls already handed out stay with their holders and keep their own journal; only later
  // creations get the new one.
  control = std::make_shared<RecordingControl>();
}

int RecordingFactory::Creations() const {
  std::lock_guard lock(mutex_);
  return creations_;
}

}  // namespace velmor::test
