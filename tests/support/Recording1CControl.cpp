/*
 * Plays the 1C-interface control from scripts, so that tests can check which calls the driver code
 * made. An access is first checked, then looked up in the scripted failures, and only then takes
 * effect; unless its id is unknown, the outcome goes into journal_, from which the text and filter
 * methods build their answers. Scripts are keyed by name while calls arrive by dispatch id, so
 * Invoke resolves the id first. One recursive mutex guards scripts, property and journal.
 * DriverFactory hands out its two shared controls until its destructor puts the previous factory
 * back.
 */
#include "tests/support/Recording1CControl.h"

#include "common/Utf.h"
#include "driver/Catalogue.h"
#include "driver/ClassIds.h"
#include "driver/Exceptions.h"
#include "driver/Velmor1C30.h"
#include "driver/VelmorAbi.h"

namespace velmor::test {

namespace {

// Serves as both journal name and failure key, so ScriptFailure with this name hits reads and
// writes alike.
constexpr std::string_view kFormatVersion = "norvane_FormatVersion";

// Whether an argument fits the signature letter; out-arguments must arrive
// cleared.
bool Fits(char letter, const OleVariant& v) {
  using K = OleVariant::Kind;
  switch (letter) {
    case 'S': return v.kind() == K::WideString;
    // Lower-case letters are out-arguments: the right kind alone is not enough, so an "s" that
    // arrives holding text is refused.
    case 's': return v.kind() == K::WideString && v.RawString().empty();
    case 'I': return v.kind() == K::Integer;
    case 'i': return v.kind() == K::Integer && v.RawInt() == 0;
    case 'B': return v.kind() == K::WordBool;
    case 'D': return v.kind() == K::Double;
    case 'L': return v.kind() == K::Int64;
    case 'V': return true;
  }
  return false;
}

}  // namespace

std::string Call1CText(const Call1C& c) {
  switch (c.kind) {
    case Call1C::Kind::Get:
      // A negative status means failure, as with an HRESULT; a failed read shows no value because
      // none was produced.
      return "get " + c.name + (c.status < 0 ? " failed" : " -> " + ValueText(c.value));
    case Call1C::Kind::Put: return "put " + c.name + " = " + ValueText(c.value) + (c.status < 0 ? " failed" : "");
    case Call1C::Kind::Call: {
      std::string s = "call " + c.name + "(";
      for (size_t i = 0; i < c.args.size(); ++i) s += (i ? ", " : "") + ValueText(c.args[i]);
      return s + (c.status < 0 ? ") failed" : ") -> " + ValueText(c.value));
    }
  }
  return {};
}

// Leaves status and error untouched when nothing is scripted, so callers can pass in the success
// status they start from. Callers hold mutex_.
bool Recording1CControl::Failing(const std::string& name, int32_t& status, std::u16string& error) const {
  auto it = failures_.find(name);
  if (it == failures_.end()) return false;
  status = it->second.status;
  error = it->second.error;
  return true;
}

int32_t Recording1CControl::GetProperty(int32_t dispId, OleVariant& value, std::u16string& error) {
  std::lock_guard lock(mutex_);
  // An unknown id returns before the journal is touched, so such an access leaves no entry.
  if (dispId != dispid1c::norvane_FormatVersion) {
    error = u"unknown property";
    return VELMOR_E_MEMBERNOTFOUND;
  }
  Call1C c{Call1C::Kind::Get, std::string(kFormatVersion), {}, {}, 0};
  if (Failing(c.name, c.status, error)) {
    journal_.push_back(c);
    return c.status;
  }
  value = c.value = OleVariant::FromInteger(formatVersion_);
  journal_.push_back(c);
  return VELMOR_S_OK;
}

int32_t Recording1CControl::PutProperty(int32_t dispId, const OleVariant& value, std::u16string& error) {
  std::lock_guard lock(mutex_);
  if (dispId != dispid1c::norvane_FormatVersion) {
    error = u"unknown property";
    return VELMOR_E_MEMBERNOTFOUND;
  }
  Call1C c{Call1C::Kind::Put, std::string(kFormatVersion), {}, value, 0};
  // The kind check comes first, so a write of the wrong kind reports a type mismatch even when a
  // failure is scripted. Either way the write is journaled with its status and formatVersion_
  // keeps its old value.
  if (value.kind() != OleVariant::Kind::Integer) {
    error = u"norvane_FormatVersion takes an Integer";
    c.status = VELMOR_E_TYPEMISMATCH;
  } else if (!Failing(c.name, c.status, error)) {
    formatVersion_ = static_cast<int32_t>(value.RawInt());
  }
  journal_.push_back(c);
  return c.status;
}

int32_t Recording1CControl::Invoke(int32_t dispId, std::span<OleVariant> args, OleVariant& result,
                                   std::u16string& error) {
  std::lock_guard lock(mutex_);
  const Method1CInfo* m = Find1CMethod(dispId);
  if (!m) {
    error = u"unknown method #" + FromUtf8(std::to_string(dispId));
    return VELMOR_E_MEMBERNOTFOUND;
  }
  // Copies the arguments now, before scripted outputs overwrite them below, so the journal shows
  // what the caller passed.
  Call1C c{Call1C::Kind::Call, std::string(m->name), {args.begin(), args.end()}, {}, 0};
  if (args.size() != m->signature.size()) {
    error = u"wrong argument count";
    c.status = VELMOR_E_BADPARAMCOUNT;
  } else {
    for (size_t i = 0; i < args.size(); ++i) {
      // Letter i of the signature describes argument i; the first misfit ends the check, and its
      // zero-based index goes into the text.
      if (!Fits(m->signature[i], args[i])) {
        error = u"argument " + FromUtf8(std::to_string(i)) + u" of the wrong kind or not cleared";
        c.status = VELMOR_E_TYPEMISMATCH;
        break;
      }
    }
  }
  // The status is still 0 only when the checks above passed. A refused or failed call changes
  // neither args nor result.
  if (c.status == 0 && !Failing(c.name, c.status, error)) {
    // An output scripted past the argument count is skipped: index 2 on a two-argument call writes
    // nothing.
    if (auto it = outputs_.find(c.name); it != outputs_.end())
      for (const auto& [index, value] : it->second)
        if (index < args.size()) args[index] = value;
    auto r = results_.find(c.name);
    c.value = r != results_.end() ? r->second
                                  : (m->integerResult ? OleVariant::FromInteger(0) : OleVariant::FromBool(true));
    result = c.value;
  }
  journal_.push_back(c);
  return c.status;
}

void Recording1CControl::ScriptResult(std::string_view method, const OleVariant& result) {
  std::lock_guard lock(mutex_);
  results_[std::string(method)] = result;
}

void Recording1CControl::ScriptOutput(std::string_view method, size_t index, const OleVariant& value) {
  std::lock_guard lock(mutex_);
  // Scripting the same index again replaces its value; other indexes of the method stay.
  outputs_[std::string(method)][index] = value;
}

void Recording1CControl::ScriptFailure(std::string_view name, int32_t status, std::u16string error) {
  std::lock_guard lock(mutex_);
  failures_[std::string(name)] = Failure{status, std::move(error)};
}

void Recording1CControl::ClearFailure(std::string_view name) {
  std::lock_guard lock(mutex_);
  // The transparent find takes the string_view as it is, and the entry is then erased by iterator.
  // A name with no failure is ignored.
  if (auto it = failures_.find(name); it != failures_.end()) failures_.erase(it);
}

int32_t Recording1CControl::FormatVersion() const {
  std::lock_guard lock(mutex_);
  return formatVersion_;
}

std::vector<Call1C> Recording1CControl::Journal() const {
  std::lock_guard lock(mutex_);
  return journal_;
}

std::vector<std::string> Recording1CControl::Lines() const {
  std::vector<std::string> lines;
  // Journal() returns a copy taken under the lock, so the formatting works on a snapshot.
  for (const Call1C& c : Journal()) lines.push_back(Call1CText(c));
  return lines;
}

std::vector<std::string> Recording1CControl::Calls() const {
  std::vector<std::string> names;
  for (const Call1C& c : Journal())
    if (c.kind == Call1C::Kind::Call) names.push_back(c.name);
  return names;
}

std::vector<Call1C> Recording1CControl::CallsOf(std::string_view method) const {
  std::vector<Call1C> calls;
  for (const Call1C& c : Journal())
    if (c.kind == Call1C::Kind::Call && c.name == method) calls.push_back(c);
  return calls;
}

std::vector<int32_t> Recording1CControl::FormatVersionWrites() const {
  std::vector<int32_t> writes;
  // Refused and failed writes are left out, so RawInt is read only from Integer values.
  for (const Call1C& c : Journal())
    if (c.kind == Call1C::Kind::Put && c.status == 0) writes.push_back(static_cast<int32_t>(c.value.RawInt()));
  return writes;
}

void Recording1CControl::ClearJournal() {
  std::lock_guard lock(mutex_);
  journal_.clear();
}

std::string Recording1CControl::describe() const {
  std::string s;
  for (const std::string& line : Lines()) s += line + "\n";
  return s;
}

DriverFactory::DriverFactory() {
  // The lambda holds this, so the object must live as long as the factory is installed.
  previous_ = SetControlFactory([this](std::string_view classId) -> DriverControlPtr {
    std::lock_guard lock(mutex_);
    const bool isMain = classId == CLASS_Velmor;
    const bool is1C = classId == CLASS_Velmor1C30;
    // Attempts are counted before the failure check: after Fail1C(true), one request gives
    // OneCAttempts() 1 and OneCCreations() 0.
    if (isMain) ++mainAttempts_;
    if (is1C) ++oneCAttempts_;
    if ((!isMain && !is1C) || (isMain && failMain_) || (is1C && fail1C_))
      throw EOleSysError(SysErrorMessage(VELMOR_E_CLASSNOTREG), VELMOR_E_CLASSNOTREG);
    if (isMain) {
      ++mainCreations_;
      return main;
    }
    ++oneCCreations_;
    return oneC;
  });
}

// Factories nest like a stack: the one installed last has to be destroyed first for the right one
// to come back.
DriverFactory::~DriverFactory() { SetControlFactory(std::move(previous_)); }

void DriverFactory::FailMain(bool fail) {
  std::lock_guard lock(mutex_);
  failMain_ = fail;
}

void DriverFactory::Fail1C(bool fail) {
  std::lock_guard lock(mutex_);
  fail1C_ = fail;
}

int DriverFactory::MainCreations() const {
  std::lock_guard lock(mutex_);
  return mainCreations_;
}

int DriverFactory::OneCCreations() const {
  std::lock_guard lock(mutex_);
  return oneCCreations_;
}

int DriverFactory::MainAttempts() const {
  std::lock_guard lock(mutex_);
  return mainAttempts_;
}

int DriverFactory::OneCAttempts() const {
  std::lock_guard lock(mutex_);
  return oneCAttempts_;
}

}  // namespace velmor::test
