/*
 * Creates driver controls and adapts the module's C function table to IDriverControl.
 * CreateComObject uses the installed factory if there is one; otherwise it loads the module, calls
 * its entry and wraps the control it fills in. Values pass through ToAbi on the way in and FromAbi
 * on the way out. Failed creation throws EOleSysError, while a failed call on a control returns
 * its status and an error text. The factory, the table of loaded entries and each control have
 * separate mutexes.
 */
#include "driver/ComObj.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "common/Utf.h"
#include "driver/Exceptions.h"
#include "driver/VelmorAbi.h"

namespace velmor {

namespace {

constexpr const char* kModuleName = "libvelmor.so";

// A text is lent, not copied: str points at the variant's characters, so the variant must stay
// unchanged until the control's call is over. len counts 16-bit units, not bytes.
VelmorValue ToAbi(const OleVariant& v) {
  VelmorValue r{};
  switch (v.kind()) {
    case OleVariant::Kind::Empty: r.type = VELMOR_VT_EMPTY; break;
    case OleVariant::Kind::Integer: r.type = VELMOR_VT_INTEGER; r.i = v.RawInt(); break;
    case OleVariant::Kind::Int64: r.type = VELMOR_VT_INT64; r.i = v.RawInt(); break;
    // True travels as -1, all bits set, which is the COM convention for a WordBool.
    case OleVariant::Kind::WordBool: r.type = VELMOR_VT_WORDBOOL; r.i = v.RawInt() != 0 ? -1 : 0; break;
    case OleVariant::Kind::Currency: r.type = VELMOR_VT_CURRENCY; r.i = v.RawInt(); break;
    case OleVariant::Kind::Double: r.type = VELMOR_VT_DOUBLE; r.d = v.RawDouble(); break;
    case OleVariant::Kind::DateTime: r.type = VELMOR_VT_DATETIME; r.d = v.RawDouble(); break;
    case OleVariant::Kind::WideString:
      r.type = VELMOR_VT_WIDESTRING;
      r.str = v.RawString().data();
      r.len = static_cast<uint32_t>(v.RawString().size());
      break;
  }
  return r;
}

// False for a value of a kind this side does not know.
bool FromAbi(const VelmorValue& v, OleVariant& out) {
  // When the result is false, out keeps its old value.
  switch (v.type) {
    case VELMOR_VT_EMPTY: out = OleVariant(); return true;
    case VELMOR_VT_INTEGER: out = OleVariant::FromInteger(static_cast<int32_t>(v.i)); return true;
    case VELMOR_VT_INT64: out = OleVariant::FromInt64(v.i); return true;
    case VELMOR_VT_WORDBOOL: out = OleVariant::FromBool(v.i != 0); return true;
    case VELMOR_VT_CURRENCY: out = OleVariant::FromCurrency(Currency::FromRaw(v.i)); return true;
    case VELMOR_VT_DOUBLE: out = OleVariant::FromDouble(v.d); return true;
    case VELMOR_VT_DATETIME: out = OleVariant::FromDateTime(v.d); return true;
    case VELMOR_VT_WIDESTRING:
      // A null pointer is accepted only with length 0, as the empty text.
      if (v.str == nullptr && v.len != 0) return false;
      out = OleVariant::FromString(std::u16string_view(v.str ? v.str : u"", v.len));
      return true;
    default: return false;
  }
}

// A control of the module, one mutex around every access: texts handed out
// by the control are valid only until its next call, so they are copied
// before the lock is released.
class ModuleControl final : public IDriverControl {
 public:
  // Takes over the control: the destructor releases it, so one VelmorControl must be wrapped only
  // once.
  explicit ModuleControl(const VelmorControl& control) : control_(control) {}
  ~ModuleControl() override {
    if (control_.vtbl && control_.vtbl->release) control_.vtbl->release(control_.self);
  }
  // A copy would release the same control a second time.
  ModuleControl(const ModuleControl&) = delete;
  ModuleControl& operator=(const ModuleControl&) = delete;

  // value is replaced only on success and error is written only on failure, so callers must go by
  // the status.
  int32_t GetProperty(int32_t dispId, OleVariant& value, std::u16string& error) override {
    std::lock_guard lock(mutex_);
    VelmorValue out{};
    int32_t status = control_.vtbl->get_property(control_.self, dispId, &out);
    if (!Succeeded(status)) return Failed(status, error);
    if (!FromAbi(out, value)) return Failed(VELMOR_E_TYPEMISMATCH, error, true);
    return status;
  }

  int32_t PutProperty(int32_t dispId, const OleVariant& value, std::u16string& error) override {
    std::lock_guard lock(mutex_);
    VelmorValue in = ToAbi(value);
    int32_t status = control_.vtbl->put_property(control_.self, dispId, &in);
    if (!Succeeded(status)) return Failed(status, error);
    return status;
  }

  int32_t Invoke(int32_t dispId, std::span<OleVariant> args, OleVariant& result,
                 std::u16string& error) override {
    // Up to four arguments are converted on the stack; a fifth moves all of them to the vector.
    VelmorValue small[4];
    std::vector<VelmorValue> large;
    VelmorValue* in = small;
    if (args.size() > std::size(small)) {
      large.resize(args.size());
      in = large.data();
    }
    for (size_t i = 0; i < args.size(); ++i) in[i] = ToAbi(args[i]);
    std::lock_guard lock(mutex_);
    VelmorValue out{};
    // With no arguments the control gets null, not the unfilled array.
    int32_t status = control_.vtbl->invoke(control_.self, dispId, args.empty() ? nullptr : in,
                                           static_cast<uint32_t>(args.size()), &out);
    if (!Succeeded(status)) return Failed(status, error);
    if (!FromAbi(out, result)) return Failed(VELMOR_E_TYPEMISMATCH, error, true);
    // Out-arguments come back in place; copy them while the lock still holds
    // the control's texts.
    for (size_t i = 0; i < args.size(); ++i) {
      // An argument the control left alone still points at the text of args[i]; FromAbi builds the
      // new variant before assigning over the old one. If a later argument cannot be converted,
      // result and the earlier arguments have already been replaced.
      if (!FromAbi(in[i], args[i])) return Failed(VELMOR_E_TYPEMISMATCH, error, true);
    }
    return status;
  }

 private:
  // Call with mutex_ held, straight after the failing call, since the description is asked of the
  // control itself. With ours set the control reported no failure, so the text is left empty.
  int32_t Failed(int32_t status, std::u16string& error, bool ours = false) {
    const char16_t* text = ours || !control_.vtbl->error_description
                               ? nullptr
                               : control_.vtbl->error_description(control_.self);
    error.assign(text ? text : u"");
    return status;
  }

  VelmorControl control_;
  std::mutex mutex_;
};

std::mutex& FactoryMutex() {
  static std::mutex m;
  return m;
}

ControlFactory& Factory() {
  static ControlFactory f;
  return f;
}

// Entries of modules loaded so far, by path. Modules stay loaded: their
// controls may outlive any one creation.
std::mutex& ModuleMutex() {
  static std::mutex m;
  return m;
}

// Guarded by ModuleMutex. Only successful loads are entered, so a failed path is tried again next
// time.
std::map<std::string, VelmorCreateObjectFn>& Entries() {
  static std::map<std::string, VelmorCreateObjectFn> m;
  return m;
}

// The loader's message, when there is one, follows the system text in parentheses.
[[noreturn]] void NotRegistered(const char* loaderMessage) {
  std::u16string text = SysErrorMessage(VELMOR_E_CLASSNOTREG);
  if (loaderMessage && *loaderMessage) {
    text += u" (";
    text += FromUtf8(loaderMessage);
    text += u")";
  }
  throw EOleSysError(std::move(text), VELMOR_E_CLASSNOTREG);
}

VelmorCreateObjectFn LoadEntry(const std::string& path) {
  // Held through the whole load, so two threads asking for the same path do not both load it.
  std::lock_guard lock(ModuleMutex());
  auto& entries = Entries();
  if (auto it = entries.find(path); it != entries.end()) return it->second;
  // RTLD_NOW makes unresolved functions fail here and not in the middle of a later call;
  // RTLD_LOCAL keeps the module's symbols from serving other libraries.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) NotRegistered(dlerror());
  // Drops any older message, so the one read after dlsym belongs to dlsym.
  dlerror();
  void* sym = dlsym(handle, VELMOR_CREATE_ENTRY);
  if (!sym) {
    const char* msg = dlerror();
    // Copied before dlclose, which may overwrite the loader's message.
    std::string text = msg ? msg : path + ": " + VELMOR_CREATE_ENTRY;
    dlclose(handle);
    NotRegistered(text.c_str());
  }
  auto entry = reinterpret_cast<VelmorCreateObjectFn>(sym);
  entries.emplace(path, entry);
  return entry;
}

DriverControlPtr CreateFromModule(std::string_view classId) {
  VelmorCreateObjectFn entry = LoadEntry(DriverModulePath());
  VelmorControl control{};
  // The entry takes a terminated string, which a string_view does not promise.
  std::string id(classId);
  int32_t status = entry(id.c_str(), &control);
  if (!Succeeded(status) || control.vtbl == nullptr) {
    // Success without a function table counts as an unregistered class.
    if (Succeeded(status)) status = VELMOR_E_CLASSNOTREG;
    throw EOleSysError(SysErrorMessage(status), status);
  }
  return WrapModuleControl(control);
}

}  // namespace

std::string DriverModulePath() {
  // A non-empty variable wins and is not checked for existence; a wrong path shows up when it is
  // loaded.
  if (const char* env = std::getenv("VELMOR_DRIVER"); env && *env) return env;
  std::vector<char> buf(4096);
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n > 0) {
    // readlink adds no terminator, so the length comes from n.
    std::string exe(buf.data(), static_cast<size_t>(n));
    auto slash = exe.rfind('/');
    if (slash != std::string::npos) {
      // For /opt/app/wizard this gives /opt/app/libvelmor.so.
      std::string beside = exe.substr(0, slash + 1) + kModuleName;
      if (access(beside.c_str(), F_OK) == 0) return beside;
    }
  }
  // A name without a slash leaves the search to the dynamic loader.
  return kModuleName;
}

DriverControlPtr WrapModuleControl(const VelmorControl& control) {
  // Refused here because the control's methods use vtbl unchecked.
  if (control.vtbl == nullptr) throw EOleSysError(SysErrorMessage(VELMOR_E_FAIL), VELMOR_E_FAIL);
  return std::make_shared<ModuleControl>(control);
}

// Returns the previous factory so that the caller can put it back; an empty one restores loading
// from the module.
ControlFactory SetControlFactory(ControlFactory factory) {
  std::lock_guard lock(FactoryMutex());
  ControlFactory previous = std::move(Factory());
  Factory() = std::move(factory);
  return previous;
}

DriverControlPtr CreateComObject(std::string_view classId) {
  ControlFactory factory;
  {
    std::lock_guard lock(FactoryMutex());
    // Copied so that the factory runs outside the lock; one that itself calls SetControlFactory or
    // CreateComObject would otherwise block on this mutex.
    factory = Factory();
  }
  if (factory) {
    DriverControlPtr control = factory(classId);
    if (!control) throw EOleSysError(SysErrorMessage(VELMOR_E_CLASSNOTREG), VELMOR_E_CLASSNOTREG);
    return control;
  }
  return CreateFromModule(classId);
}

}  // namespace velmor
