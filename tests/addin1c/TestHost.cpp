/*
 * Plays the host's side of an add-in: it loads the library, creates an object, calls it by
 * interface and slot, and accounts for the memory that passes between them. Texts going in are
 * built by Params, and texts coming out are copied and given back to the tracking manager, so a
 * block left live at the end points to a leak. Destroy components before the Library, since their
 * code lives in it. The last part converts between UTF-8 and UTF-16 and between values and their
 * command-line form.
 */
#include "tests/addin1c/TestHost.h"

#include <dlfcn.h>

#include <charconv>
#include <cstdlib>
#include <stdexcept>

namespace testhost {

namespace {

// Guards the front of a block: a write before its start changes this value or the size next to it.
constexpr uint64_t kHeadCanary = 0xC0FFEE11DEADBEEFull;
constexpr uint64_t kTailCanary = 0xFEEDFACE0BADF00Dull;
constexpr size_t kHead = 16;  // canary + size, keeps the block 16-aligned

// Lies directly in front of the address given to the component. The assertion below ties its size
// to kHead, which the pointer arithmetic uses.
struct BlockHead {
  uint64_t canary;
  uint64_t size;
};
static_assert(sizeof(BlockHead) == kHead);

// Valid only for addresses that AllocMemory returned; for another pointer the result is
// meaningless, so look it up in live_ first.
BlockHead* HeadOf(const void* p) {
  return reinterpret_cast<BlockHead*>(static_cast<char*>(const_cast<void*>(p)) - kHead);
}

bool CanariesIntact(const void* p) {
  const BlockHead* h = HeadOf(p);
  uint64_t tail;
  // Copied with memcpy because the tail may be unaligned: a block of 5 bytes has it at p + 5.
  std::memcpy(&tail, static_cast<const char*>(p) + h->size, sizeof tail);
  return h->canary == kHeadCanary && tail == kTailCanary;
}

}  // namespace

// ---------------------------------------------------------------------------

std::u16string Variant::Text() const {
  // Takes exactly length() units and looks for no terminator. A null pointer gives an empty text.
  auto* p = static_cast<const char16_t*>(ptr());
  return p ? std::u16string(p, length()) : std::u16string();
}

std::string Variant::Bytes() const {
  auto* p = static_cast<const char*>(ptr());
  return p ? std::string(p, length()) : std::string();
}

// ---------------------------------------------------------------------------

TrackingMemory::~TrackingMemory() {
  // Returns leaked blocks to the system. Live() must be read before this, as nothing is reported
  // here.
  for (auto& [p, size] : live_) std::free(HeadOf(p));
}

// A request for 10 bytes takes 16 + 10 + 8 = 34: head, data and tail canary. The component gets
// the address after the head.
bool TrackingMemory::AllocMemory(void** pMemory, unsigned long ulCountByte) {
  if (!pMemory) return false;
  // A forced failure uses up one count and happens before malloc, so it leaves nothing to free and
  // does not add to allocations.
  if (failNext_ > 0) {
    --failNext_;
    ++failedAllocations;
    *pMemory = nullptr;
    return false;
  }
  auto* raw = static_cast<char*>(std::malloc(kHead + ulCountByte + sizeof kTailCanary));
  if (!raw) return false;
  auto* head = reinterpret_cast<BlockHead*>(raw);
  head->canary = kHeadCanary;
  head->size = ulCountByte;
  std::memcpy(raw + kHead + ulCountByte, &kTailCanary, sizeof kTailCanary);
  // Fresh memory is not zeroed by a host: fill it so a missing terminator shows.
  std::memset(raw + kHead, 0xA5, ulCountByte);
  void* p = raw + kHead;
  live_[p] = ulCountByte;
  // malloc can hand out an address that was freed earlier. Removing it here keeps an address from
  // being in both sets.
  freed_.erase(p);
  ++allocations;
  *pMemory = p;
  return true;
}

void TrackingMemory::FreeMemory(void** pMemory) {
  if (!pMemory || !*pMemory) {
    ++nullFrees;
    return;
  }
  // The address is looked up before its memory is touched, so a pointer this manager does not know
  // is only counted, never read or freed. The caller's pointer is then left unchanged.
  void* p = *pMemory;
  auto it = live_.find(p);
  if (it == live_.end()) {
    // Known from an earlier free and not handed out again since, so this is a second free;
    // otherwise the block never came from here.
    if (freed_.count(p))
      ++doubleFrees;
    else
      ++foreignFrees;
    return;
  }
  // Must come before the free, while the canaries can still be read. A damaged block is counted
  // and still freed.
  if (!CanariesIntact(p)) ++brokenCanaries;
  live_.erase(it);
  freed_.insert(p);
  std::free(HeadOf(p));
  ++frees;
  *pMemory = nullptr;
}

// Returns 0 for an unknown address as well as for a live block of no bytes.
size_t TrackingMemory::SizeOf(const void* p) const {
  auto it = live_.find(p);
  return it == live_.end() ? 0 : it->second;
}

// Looks at live blocks only. Each call counts a damaged block again, and so does freeing it later,
// so call this once at the end.
void TrackingMemory::CheckCanaries() {
  for (auto& [p, size] : live_)
    if (!CanariesIntact(p)) ++brokenCanaries;
}

// Null texts are recorded as empty ones.
bool RecordingConnection::AddError(unsigned short wcode, const char16_t* source,
                                   const char16_t* descr, long scode) {
  errors.push_back({wcode, source ? source : u"", descr ? descr : u"", scode});
  return true;
}

// ---------------------------------------------------------------------------

Library::Library(const std::string& path) {
  // RTLD_NOW resolves functions at load time, so a missing one fails here and not in the middle of
  // a call. RTLD_LOCAL keeps the add-in's symbols away from libraries loaded later.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) throw std::runtime_error(std::string("cannot load: ") + dlerror());
  getClassObject_ = reinterpret_cast<decltype(getClassObject_)>(Symbol("GetClassObject"));
  destroyObject_ = reinterpret_cast<decltype(destroyObject_)>(Symbol("DestroyObject"));
  getClassNames_ = reinterpret_cast<decltype(getClassNames_)>(Symbol("GetClassNames"));
  if (!getClassObject_ || !destroyObject_ || !getClassNames_) {
    // A destructor does not run for an object whose constructor throws, so the handle has to be
    // closed here.
    dlclose(handle_);
    throw std::runtime_error("an entry point is missing: " + path);
  }
}

Library::~Library() {
  if (handle_) dlclose(handle_);
}

void* Library::Symbol(const char* name) const { return dlsym(handle_, name); }

std::u16string Library::ClassNames() const {
  const char16_t* p = getClassNames_();
  return p ? std::u16string(p) : std::u16string();
}

// ---------------------------------------------------------------------------

void Params::AddText(std::u16string_view text) {
  // Depending on the ownership, the text lies in a block of the tracking manager or in a buffer
  // held by originals_. The manager does not know the second kind, so a component that frees one
  // shows up as a foreign free.
  char16_t* p = nullptr;
  if (ownership_ == Ownership::RecordOwns) {
    void* mem = nullptr;
    // The size is in bytes and includes the terminator: "abc" needs (3 + 1) * 2 = 8.
    memory_.AllocMemory(&mem, static_cast<unsigned long>((text.size() + 1) * 2));
    p = static_cast<char16_t*>(mem);
  } else {
    originals_.emplace_back(new char16_t[text.size() + 1]);
    p = originals_.back().get();
  }
  std::memcpy(p, text.data(), text.size() * 2);
  p[text.size()] = 0;
  // The length leaves out the terminator.
  Add().SetPointer(VT_PWSTR, p, static_cast<uint32_t>(text.size()));
}

// Runs once; further calls return at the flag.
void Params::Release() {
  if (released_) return;
  released_ = true;
  for (Variant& v : records_) {
    const uint16_t t = v.type();
    if (t != VT_PWSTR && t != VT_PSTR && t != VT_BLOB) continue;
    // A record still pointing at one of the host's own buffers is left to originals_. If the
    // component put another pointer there, that block goes back through the manager.
    bool original = false;
    for (auto& o : originals_) original = original || v.ptr() == o.get();
    if (!original) FreeRecord(memory_, v);
  }
  originals_.clear();
}

// A null pointer is skipped so that it does not count as a null free. Clearing the record makes a
// second call harmless.
void FreeRecord(TrackingMemory& memory, Variant& v) {
  const uint16_t t = v.type();
  if ((t == VT_PWSTR || t == VT_PSTR || t == VT_BLOB) && v.ptr()) {
    void* p = v.ptr();
    memory.FreeMemory(&p);
  }
  v.Clear();
}

// ---------------------------------------------------------------------------

Component::Component(const Library& lib, std::u16string_view name) : lib_(lib) {
  // A view need not end in a zero, so the name is copied to get a terminated string.
  const std::u16string n(name);
  void* object = nullptr;
  // Only a return of exactly 1 counts as success; otherwise object_ is not assigned.
  if (lib_.GetClassObject(n.c_str(), &object) == 1) object_ = object;
}

Component::~Component() { Destroy(); }

// Passes the address of object_, so the library can change the pointer. Without an object it
// returns 0 and does not enter the library.
long Component::Destroy() {
  if (!object_) return 0;
  return lib_.DestroyObject(&object_);
}

// This and the wrappers below pick an interface of the object and a slot in it, then pass their
// arguments on. The interface and slot must belong together, because the slot is only a position
// within that interface.
bool Component::Init(ConnectionBase* connection) {
  return CallSlot<bool>(Interface(kInitDone), slot::Init, static_cast<void*>(connection));
}
bool Component::SetMemManager(MemoryManagerBase* memory) {
  return CallSlot<bool>(Interface(kInitDone), slot::setMemManager, static_cast<void*>(memory));
}
long Component::GetInfo() { return CallSlot<long>(Interface(kInitDone), slot::GetInfo); }
void Component::Done() { CallSlot<void>(Interface(kInitDone), slot::Done); }
void Component::SetLocale(const char16_t* locale) {
  CallSlot<void>(Interface(kLocale), slot::SetLocale, locale);
}
void Component::SetUserInterfaceLanguageCode(const char16_t* code) {
  CallSlot<void>(Interface(kUserLanguage), slot::SetUserInterfaceLanguageCode, code);
}

// Copies a text the component returned and frees the original through the manager, so the
// component must have allocated it there. ok tells a null pointer from an empty text, which the
// returned string alone cannot.
std::u16string Component::TakeText(TrackingMemory& memory, const char16_t* p, bool* ok) {
  if (ok) *ok = p != nullptr;
  if (!p) return {};
  std::u16string text(p);
  void* mem = const_cast<char16_t*>(p);
  memory.FreeMemory(&mem);
  return text;
}

bool Component::RegisterExtensionAs(TrackingMemory& memory, std::u16string& name) {
  char16_t* p = nullptr;
  const bool r = CallSlot<bool>(Interface(kLanguageExtender), slot::RegisterExtensionAs, &p);
  // Whatever pointer the component wrote is taken and freed even when the call returned false;
  // with none, name becomes empty.
  name = TakeText(memory, p, nullptr);
  return r;
}
long Component::GetNProps() { return CallSlot<long>(Interface(kLanguageExtender), slot::GetNProps); }
long Component::FindProp(const char16_t* name) {
  return CallSlot<long>(Interface(kLanguageExtender), slot::FindProp, name);
}
std::u16string Component::GetPropName(TrackingMemory& memory, long n, long alias, bool* ok) {
  auto* p = CallSlot<const char16_t*>(Interface(kLanguageExtender), slot::GetPropName, n, alias);
  return TakeText(memory, p, ok);
}
bool Component::GetPropVal(long n, Variant* value) {
  return CallSlot<bool>(Interface(kLanguageExtender), slot::GetPropVal, n, value);
}
bool Component::SetPropVal(long n, Variant* value) {
  return CallSlot<bool>(Interface(kLanguageExtender), slot::SetPropVal, n, value);
}
bool Component::IsPropReadable(long n) {
  return CallSlot<bool>(Interface(kLanguageExtender), slot::IsPropReadable, n);
}
bool Component::IsPropWritable(long n) {
  return CallSlot<bool>(Interface(kLanguageExtender), slot::IsPropWritable, n);
}
long Component::GetNMethods() {
  return CallSlot<long>(Interface(kLanguageExtender), slot::GetNMethods);
}
long Component::FindMethod(const char16_t* name) {
  return CallSlot<long>(Interface(kLanguageExtender), slot::FindMethod, name);
}
std::u16string Component::GetMethodName(TrackingMemory& memory, long n, long alias, bool* ok) {
  auto* p =
      CallSlot<const char16_t*>(Interface(kLanguageExtender), slot::GetMethodName, n, alias);
  return TakeText(memory, p, ok);
}
long Component::GetNParams(long n) {
  return CallSlot<long>(Interface(kLanguageExtender), slot::GetNParams, n);
}
// A text placed in value is not freed here; that is left to the caller, for instance with
// FreeRecord.
bool Component::GetParamDefValue(long n, long p, Variant* value) {
  return CallSlot<bool>(Interface(kLanguageExtender), slot::GetParamDefValue, n, p, value);
}
bool Component::HasRetVal(long n) {
  return CallSlot<bool>(Interface(kLanguageExtender), slot::HasRetVal, n);
}
bool Component::CallAsProc(long n, Variant* params, long count) {
  return CallSlot<bool>(Interface(kLanguageExtender), slot::CallAsProc, n, params, count);
}
// Neither the return record nor the parameters are freed here, so the caller can inspect both
// first.
bool Component::CallAsFunc(long n, Variant* ret, Variant* params, long count) {
  return CallSlot<bool>(Interface(kLanguageExtender), slot::CallAsFunc, n, ret, params, count);
}

// ---------------------------------------------------------------------------

std::string Utf8(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    // A high surrogate followed by a low one forms a single code point: D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its partner falls through and is written
    // as three bytes.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // For 0x43F the two bytes are C0 | 10 = D0 and 80 | 3F = BF.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The lead byte decides the length of a sequence and following bytes are not checked. A stray byte
// from 80 to BF becomes a code unit of the same value.
std::u16string Utf16(std::string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    uint32_t c = b;
    size_t n = 1;
    if (b >= 0xF0) c = b & 0x07, n = 4;
    else if (b >= 0xE0) c = b & 0x0F, n = 3;
    else if (b >= 0xC0) c = b & 0x1F, n = 2;
    // Each following byte adds six bits: D0 BF starts with 0x10 and gives 0x43F. The bound keeps a
    // sequence cut off at the end from reading past the text.
    for (size_t k = 1; k < n && i + k < text.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += n;
    if (c >= 0x10000) {
      // Splits into a surrogate pair: 0x1F600 leaves 0xF600, whose upper part 0x3D gives D83D and
      // whose lower part 0x200 gives DE00.
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

// The prefixes e, n, b, i, d and s are those ParseArgument accepts; the others are for display
// only. A blob shows its length, not its bytes.
std::string Describe(const Variant& v) {
  char buf[64];
  switch (v.type()) {
    case VT_EMPTY: return "e:";
    case VT_NULL: return "n:";
    case VT_BOOL: return v.Get<bool>(0) ? "b:true" : "b:false";
    case VT_I4: return "i:" + std::to_string(v.Get<int32_t>(0));
    case VT_UI4: return "u4:" + std::to_string(v.Get<uint32_t>(0));
    case VT_R8: {
      // Without a precision, to_chars writes the shortest text that reads back as the same double,
      // whatever the locale: 1.5 gives "d:1.5".
      auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v.Get<double>(0));
      return "d:" + std::string(buf, ec == std::errc() ? p : buf);
    }
    case VT_PWSTR: return "s:" + Utf8(v.Text());
    case VT_PSTR: return "a:" + v.Bytes();
    case VT_BLOB: return "x:" + std::to_string(v.length());
    default: return "t" + std::to_string(v.type()) + ":";
  }
}

// Splits at the first colon, so "s:a:b" is the text "a:b". When it returns false, no parameter has
// been added.
bool ParseArgument(std::string_view form, Params& params) {
  const size_t colon = form.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view kind = form.substr(0, colon);
  const std::string_view value = form.substr(colon + 1);
  const char* b = value.data();
  const char* e = b + value.size();
  if (kind == "s") {
    params.AddText(Utf16(value));
  } else if (kind == "i") {
    int32_t i = 0;
    auto [p, ec] = std::from_chars(b, e, i);
    // Rejects trailing characters and values out of range: "i:12x" stops before the end, and
    // "i:3000000000" does not fit int32_t.
    if (ec != std::errc() || p != e) return false;
    params.AddInt(i);
  } else if (kind == "d") {
    double d = 0;
    auto [p, ec] = std::from_chars(b, e, d);
    if (ec != std::errc() || p != e) return false;
    params.AddDouble(d);
  } else if (kind == "b") {
    if (value != "true" && value != "false") return false;
    params.AddBool(value == "true");
  } else if (kind == "e") {
    // Anything after the colon is ignored here, and likewise for "n".
    params.AddEmpty();
  } else if (kind == "n") {
    params.Add().set_vt(VT_NULL);
  } else {
    return false;
  }
  return true;
}

}  // namespace testhost
