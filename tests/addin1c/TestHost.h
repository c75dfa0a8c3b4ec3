// A stand-in for the 1C:Enterprise host on Linux, written from the host's
// published interface and not from the add-in's headers: it loads an add-in
// with dlopen, reaches the component's tables by literal slot numbers, lays
// out its variant records by literal offsets, and supplies a memory manager
// and a connection that record everything the add-in does with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace testhost {

// ---------------------------------------------------------------------------
// Binary facts of a g++-built Linux host.

#if defined(__x86_64__)
inline constexpr size_t kPointer = 8;
inline constexpr size_t kVariantSize = 64;
inline constexpr size_t kCbElementsAt = 56;
inline constexpr size_t kVtAt = 60;
inline constexpr size_t kLengthAt = 8;  // the length of a pointer-and-length pair
inline constexpr size_t kVariantAlign = 8;
inline constexpr size_t kLong = 8;
#elif defined(__i386__)
inline constexpr size_t kPointer = 4;
inline constexpr size_t kVariantSize = 52;
inline constexpr size_t kCbElementsAt = 44;
inline constexpr size_t kVtAt = 48;
inline constexpr size_t kLengthAt = 4;
inline constexpr size_t kVariantAlign = 4;
inline constexpr size_t kLong = 4;
#else
#error "x86-64 or x86 only"
#endif
static_assert(sizeof(void*) == kPointer && sizeof(long) == kLong);

// Slots of the component's tables (0 and 1 are the two destructors).
namespace slot {
inline constexpr int Init = 2, setMemManager = 3, GetInfo = 4, Done = 5;
inline constexpr int RegisterExtensionAs = 2, GetNProps = 3, FindProp = 4, GetPropName = 5,
                     GetPropVal = 6, SetPropVal = 7, IsPropReadable = 8, IsPropWritable = 9,
                     GetNMethods = 10, FindMethod = 11, GetMethodName = 12, GetNParams = 13,
                     GetParamDefValue = 14, HasRetVal = 15, CallAsProc = 16, CallAsFunc = 17;
inline constexpr int SetLocale = 2;
inline constexpr int SetUserInterfaceLanguageCode = 2;
}  // namespace slot

// Sub-objects of a component: interface k is word k of the object.
enum Iface { kInitDone = 0, kLanguageExtender = 1, kLocale = 2, kUserLanguage = 3 };

// Type codes.
enum : uint16_t {
  VT_EMPTY = 0, VT_NULL = 1, VT_I2 = 2, VT_I4 = 3, VT_R4 = 4, VT_R8 = 5, VT_DATE = 6, VT_TM = 7,
  VT_PSTR = 8, VT_INTERFACE = 9, VT_ERROR = 10, VT_BOOL = 11, VT_VARIANT = 12, VT_I1 = 13,
  VT_UI1 = 14, VT_UI2 = 15, VT_UI4 = 16, VT_I8 = 17, VT_UI8 = 18, VT_INT = 19, VT_UINT = 20,
  VT_HRESULT = 21, VT_PWSTR = 22, VT_BLOB = 23, VT_CLSID = 24
};

// One variant record, handled as bytes at the literal offsets above.
struct alignas(kVariantAlign) Variant {
  unsigned char bytes[kVariantSize] = {};

  template <class T>
  T Get(size_t at) const {
    T v;
    std::memcpy(&v, bytes + at, sizeof v);
    return v;
  }
  template <class T>
  void Put(size_t at, T v) {
    std::memcpy(bytes + at, &v, sizeof v);
  }

  uint16_t vt() const { return Get<uint16_t>(kVtAt); }
  uint16_t type() const { return vt() & 0xFFF; }
  void set_vt(uint16_t t) { Put<uint16_t>(kVtAt, t); }
  void* ptr() const { return Get<void*>(0); }
  uint32_t length() const { return Get<uint32_t>(kLengthAt); }
  void Clear() { std::memset(bytes, 0, sizeof bytes); }
  void SetPointer(uint16_t type, void* p, uint32_t len) {
    Clear();
    Put<void*>(0, p);
    Put<uint32_t>(kLengthAt, len);
    set_vt(type);
  }
  template <class T>
  void SetScalar(uint16_t type, T v) {
    Clear();
    Put<T>(0, v);
    set_vt(type);
  }
  // The text of a PWSTR record: length characters at the pointer.
  std::u16string Text() const;
  // The bytes of a PSTR or BLOB record.
  std::string Bytes() const;
};
static_assert(sizeof(Variant) == kVariantSize);

// ---------------------------------------------------------------------------
// The host's objects handed to the add-in. Their tables are the host's own
// compiler's: two destructors, then the methods in the published order.

class MemoryManagerBase {
 public:
  virtual ~MemoryManagerBase() = default;
  virtual bool AllocMemory(void** pMemory, unsigned long ulCountByte) = 0;
  virtual void FreeMemory(void** pMemory) = 0;
};

class ConnectionBase {
 public:
  virtual ~ConnectionBase() = default;
  virtual bool AddError(unsigned short wcode, const char16_t* source, const char16_t* descr,
                        long scode) = 0;
  virtual bool Read(char16_t* prop, Variant* val, long* err, char16_t** errDescr) = 0;
  virtual bool Write(char16_t* prop, Variant* val) = 0;
  virtual bool RegisterProfileAs(char16_t* name) = 0;
  virtual bool SetEventBufferDepth(long depth) = 0;
  virtual long GetEventBufferDepth() = 0;
  virtual bool ExternalEvent(char16_t* source, char16_t* message, char16_t* data) = 0;
  virtual void CleanEventBuffer() = 0;
  virtual bool SetStatusLine(char16_t* line) = 0;
  virtual void ResetStatusLine() = 0;
};

// Tracks every block: canaries on both sides, frees of unknown pointers,
// second frees and blocks never freed are counted, never passed to free().
class TrackingMemory final : public MemoryManagerBase {
 public:
  ~TrackingMemory() override;
  bool AllocMemory(void** pMemory, unsigned long ulCountByte) override;
  void FreeMemory(void** pMemory) override;

  // The next n allocations fail (the pointer is set to null, false returned).
  void FailNext(int n) { failNext_ = n; }
  bool Owns(const void* p) const { return live_.count(p) != 0; }
  size_t SizeOf(const void* p) const;

  long allocations = 0, frees = 0, failedAllocations = 0;
  long foreignFrees = 0, doubleFrees = 0, nullFrees = 0, brokenCanaries = 0;
  long Live() const { return static_cast<long>(live_.size()); }
  // Checks the canaries of every live block; counts broken ones.
  void CheckCanaries();

 private:
  std::map<const void*, size_t> live_;
  std::set<const void*> freed_;
  int failNext_ = 0;
};

struct ErrorReport {
  unsigned short wcode;
  std::u16string source;
  std::u16string descr;
  long scode;
};

// Records AddError; any other entry is flagged as unexpected.
class RecordingConnection final : public ConnectionBase {
 public:
  bool AddError(unsigned short wcode, const char16_t* source, const char16_t* descr,
                long scode) override;
  bool Read(char16_t*, Variant*, long*, char16_t**) override { return Unexpected("Read"); }
  bool Write(char16_t*, Variant*) override { return Unexpected("Write"); }
  bool RegisterProfileAs(char16_t*) override { return Unexpected("RegisterProfileAs"); }
  bool SetEventBufferDepth(long) override { return Unexpected("SetEventBufferDepth"); }
  long GetEventBufferDepth() override { return Unexpected("GetEventBufferDepth"); }
  bool ExternalEvent(char16_t*, char16_t*, char16_t*) override {
    return Unexpected("ExternalEvent");
  }
  void CleanEventBuffer() override { Unexpected("CleanEventBuffer"); }
  bool SetStatusLine(char16_t*) override { return Unexpected("SetStatusLine"); }
  void ResetStatusLine() override { Unexpected("ResetStatusLine"); }

  std::vector<ErrorReport> errors;
  std::vector<std::string> unexpected;

 private:
  bool Unexpected(const char* what) {
    unexpected.emplace_back(what);
    return false;
  }
};

// ---------------------------------------------------------------------------
// Calls through a table by slot number: a g++ member function is a plain
// function taking `this` first (x86-64 SysV: in RDI; x86: on the stack,
// cdecl, the caller pops).
template <class R, class... A>
R CallSlot(void* iface, int slotNumber, A... args) {
  using Fn = R (*)(void*, A...);
  void** table = *static_cast<void***>(iface);
  return reinterpret_cast<Fn>(table[slotNumber])(iface, args...);
}

// A loaded add-in library.
class Library {
 public:
  explicit Library(const std::string& path);  // throws std::runtime_error
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  std::u16string ClassNames() const;
  const char16_t* ClassNamesPointer() const { return getClassNames_(); }
  long GetClassObject(const char16_t* name, void** component) const {
    return getClassObject_(name, component);
  }
  long DestroyObject(void** component) const { return destroyObject_(component); }
  void* Symbol(const char* name) const;

 private:
  void* handle_ = nullptr;
  long (*getClassObject_)(const char16_t*, void**) = nullptr;
  long (*destroyObject_)(void**) = nullptr;
  const char16_t* (*getClassNames_)() = nullptr;
};

// Who owns the texts the host passes in.
enum class Ownership {
  // The host allocates its input texts through its memory manager and, after
  // the call, frees whatever each record then holds.
  RecordOwns,
  // The host keeps its own input texts and frees them itself; through the
  // memory manager it frees only texts the add-in put in the records.
  HostKeepsOriginals,
};

// Parameters of one call.
class Params {
 public:
  Params(TrackingMemory& memory, Ownership ownership) : memory_(memory), ownership_(ownership) {}
  ~Params() { Release(); }
  Params(const Params&) = delete;
  Params& operator=(const Params&) = delete;

  Variant& Add() {
    records_.emplace_back();
    return records_.back();
  }
  void AddText(std::u16string_view text);
  void AddInt(int32_t v) { Add().SetScalar<int32_t>(VT_I4, v); }
  void AddDouble(double v) { Add().SetScalar<double>(VT_R8, v); }
  void AddBool(bool v) { Add().SetScalar<bool>(VT_BOOL, v); }
  void AddEmpty() { Add(); }

  Variant* data() { return records_.empty() ? nullptr : records_.data(); }
  long size() const { return static_cast<long>(records_.size()); }
  Variant& operator[](size_t i) { return records_[i]; }
  // Frees what the records hold, by the ownership rule. Runs once.
  void Release();

 private:
  TrackingMemory& memory_;
  Ownership ownership_;
  std::vector<Variant> records_;
  std::vector<std::unique_ptr<char16_t[]>> originals_;
  bool released_ = false;
};

// One component created by the add-in, driven as the host drives it.
class Component {
 public:
  // Creates an object of class `name`; Created() tells whether it worked.
  Component(const Library& lib, std::u16string_view name);
  ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  bool Created() const { return object_ != nullptr; }
  void* Interface(Iface k) const {
    return static_cast<char*>(object_) + static_cast<size_t>(k) * kPointer;
  }
  void* Object() const { return object_; }
  long Destroy();

  // IInitDoneBase
  bool Init(ConnectionBase* connection);
  bool SetMemManager(MemoryManagerBase* memory);
  long GetInfo();
  void Done();
  // LocaleBase and the user-interface language
  void SetLocale(const char16_t* locale);
  void SetUserInterfaceLanguageCode(const char16_t* code);
  // ILanguageExtenderBase. Texts the add-in hands over are copied and freed
  // through `memory`, as a host does; `ok` tells whether any came.
  bool RegisterExtensionAs(TrackingMemory& memory, std::u16string& name);
  long GetNProps();
  long FindProp(const char16_t* name);
  std::u16string GetPropName(TrackingMemory& memory, long n, long alias, bool* ok = nullptr);
  bool GetPropVal(long n, Variant* value);
  bool SetPropVal(long n, Variant* value);
  bool IsPropReadable(long n);
  bool IsPropWritable(long n);
  long GetNMethods();
  long FindMethod(const char16_t* name);
  std::u16string GetMethodName(TrackingMemory& memory, long n, long alias, bool* ok = nullptr);
  long GetNParams(long n);
  bool GetParamDefValue(long n, long p, Variant* value);
  bool HasRetVal(long n);
  bool CallAsProc(long n, Variant* params, long count);
  bool CallAsFunc(long n, Variant* ret, Variant* params, long count);

 private:
  std::u16string TakeText(TrackingMemory& memory, const char16_t* p, bool* ok);

  const Library& lib_;
  void* object_ = nullptr;
};

// Frees, through memory, the text a record holds and empties it.
void FreeRecord(TrackingMemory& memory, Variant& v);

// Text forms of values, as the command-line tool prints and reads them:
// s:text, i:123, d:1.5, b:true, e: (empty), n: (null), u4:7, r4:1.5, t17: (other).
std::string Describe(const Variant& v);
// Fills v from such a form; texts go through params' ownership rule.
bool ParseArgument(std::string_view form, Params& params);

std::string Utf8(std::u16string_view text);
std::u16string Utf16(std::string_view text);

}  // namespace testhost
