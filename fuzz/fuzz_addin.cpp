// The add-in's readers of the values a 1C host hands over: a method of the
// extension object picked by the input, called as the host calls it with
// variant records built from the input (any type code, scalars of fuzzed
// bytes, texts and binary data as a pointer to a block of fuzzed bytes and
// a length within it). Whatever the records hold, the add-in frees only the
// host's blocks it replaces, once, writes within its blocks, leaves every
// text it hands back in a block of the host's memory, and never calls the
// host outside AddError.
#include <unistd.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <string>
#include <vector>

#include "fuzz/EmulatorWorld.h"
#include "fuzz/FuzzSupport.h"
#include "tests/addin1c/TestHost.h"

using namespace testhost;

namespace {

fuzz::EmulatorWorld World;
std::unique_ptr<Library> Lib;
std::unique_ptr<TrackingMemory> Memory;
std::unique_ptr<RecordingConnection> Connection;
std::unique_ptr<Component> Object;
std::vector<long> Methods;  // the methods the input may call
int Calls = 0;

std::string BinDir() {
  std::vector<char> buf(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  fuzz::Check(n > 0, "the target finds itself");
  std::string exe(buf.data(), static_cast<size_t>(n));
  return exe.substr(0, exe.rfind('/') + 1);
}

// A component of the add-in's first class, initialised as a host does, on
// an empty state folder.
void Start() {
  Object.reset();
  Connection.reset();
  if (Memory) fuzz::Check(Memory->Live() == 0, "every block the add-in took is given back");
  Memory.reset();
  World.Clear();
  Memory = std::make_unique<TrackingMemory>();
  Connection = std::make_unique<RecordingConnection>();
  std::u16string names = Lib->ClassNames();
  names = names.substr(0, names.find(u'|'));
  Object = std::make_unique<Component>(*Lib, names);
  fuzz::Check(Object->Created(), "the add-in creates its object");
  fuzz::Check(Object->Init(Connection.get()), "Init");
  Object->SetMemManager(Memory.get());
  if (Methods.empty()) {
    const long n = Object->GetNMethods();
    for (long i = 0; i < n; ++i) {
      bool ok = false;
      const std::u16string name = Object->GetMethodName(*Memory, i, 0, &ok);
      // The automatic set-up searches the ports and waits by design.
      if (name != u"EquipmentAutoSetup") Methods.push_back(i);
    }
  }
  Calls = 0;
}

constexpr uint16_t kTypes[] = {VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_R4, VT_R8, VT_DATE, VT_TM, VT_PSTR,
                               VT_ERROR, VT_BOOL, VT_I1, VT_UI1, VT_UI2, VT_UI4, VT_I8, VT_UI8, VT_INT,
                               VT_UINT, VT_HRESULT, VT_PWSTR, VT_BLOB, VT_CLSID};

bool IsPointer(uint16_t t) { return t == VT_PWSTR || t == VT_PSTR || t == VT_BLOB; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string bin = BinDir();
  ::setenv("VELMOR_DRIVER", (bin + "libvelmor.so").c_str(), 1);
  ::setenv("LINTARA_LOG_FILE", "off", 1);
  Lib = std::make_unique<Library>(bin + "libLintara4_x64.so");
  Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzedDataProvider In(Data, Size);
  const long Method = Methods[In.ConsumeIntegralInRange<size_t>(0, Methods.size() - 1)];
  const long Count = Object->GetNParams(Method);
  fuzz::Check(Count >= 0 && Count < 16, "a method has a few parameters");

  // The records. A text or binary value is a block of the host's memory
  // holding the input's bytes and a terminating zero, its length anything
  // up to the block's size; the host owns the records' blocks and frees
  // whatever the records hold after the call.
  std::vector<Variant> Records(static_cast<size_t>(Count));
  for (Variant& v : Records) {
    uint16_t type = In.PickValueInArray(kTypes);
    if (In.ConsumeBool() && In.ConsumeBool()) type = In.ConsumeIntegral<uint16_t>();  // any code at all
    if (IsPointer(type & 0xFFF)) {
      const std::string bytes = In.ConsumeRandomLengthString(256);
      const bool wide = (type & 0xFFF) == VT_PWSTR;
      const size_t units = wide ? (bytes.size() + 1) / 2 : bytes.size();
      const size_t unit = wide ? 2 : 1;
      void* block = nullptr;
      fuzz::Check(Memory->AllocMemory(&block, static_cast<unsigned long>((units + 1) * unit)), "the host allocates");
      std::memset(block, 0, (units + 1) * unit);
      std::memcpy(block, bytes.data(), bytes.size());
      const size_t length = In.ConsumeIntegralInRange<size_t>(0, units);
      static_cast<char*>(block)[length * unit] = 0;
      if (wide) static_cast<char*>(block)[length * unit + 1] = 0;
      v.SetPointer(type, block, static_cast<uint32_t>(length));
    } else {
      const std::vector<uint8_t> value = In.ConsumeBytes<uint8_t>(sizeof(double) * 2);
      if (!value.empty()) std::memcpy(v.bytes, value.data(), value.size());
      v.set_vt(type);
    }
  }
  const long Before = Memory->Live();

  Variant Ret;
  if (Object->HasRetVal(Method))
    Object->CallAsFunc(Method, &Ret, Records.empty() ? nullptr : Records.data(), Count);
  else
    Object->CallAsProc(Method, Records.empty() ? nullptr : Records.data(), Count);

  Memory->CheckCanaries();
  for (Variant* v = &Ret; v; v = v == &Ret ? (Records.empty() ? nullptr : Records.data())
                                            : (v + 1 < Records.data() + Records.size() ? v + 1 : nullptr))
    if (IsPointer(v->type()) && v->ptr())
      fuzz::Check(Memory->Owns(v->ptr()), "every text in a record is a block of the host's memory");
  fuzz::Check(Memory->Live() >= Before - Count, "the add-in frees at most the records' own blocks");
  FreeRecord(*Memory, Ret);
  for (Variant& v : Records) FreeRecord(*Memory, v);
  fuzz::Check(Memory->Live() == 0, "no block stays taken after the call");
  fuzz::Check(Memory->brokenCanaries == 0, "the add-in writes within its blocks");
  fuzz::Check(Memory->foreignFrees == 0 && Memory->doubleFrees == 0, "the add-in frees only its own blocks, once");
  fuzz::Check(Connection->unexpected.empty(), "the add-in calls the host only to report errors");
  Connection->errors.clear();
  if (++Calls >= 2000) Start();
  return 0;
}
