/*
 * Turns the host's numbered calls into calls of C++ handlers and converts values between the
 * host's variant records and C++ types. The registration tables are filled first; GetClassObject
 * then finds a class by name, creates its object and links it to its table through ClassReg. Init
 * and setMemManager store the host's connection and memory manager, which error reports and texts
 * written for the host depend on. The host looks a method or property up by name, gets its index
 * in the table and passes that index to later calls. Handlers read parameters with the V8To
 * functions and write results with the V8Set methods, until DestroyObject deletes the object.
 */
#include "addin1c/v8napi.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "addin1c/AddinLog.h"
#include "common/Utf.h"
#include "driver/Exceptions.h"

namespace lintara {

// ---------------------------------------------------------------------------
// Registration

TDefParamValue& TDefParamList::Append(long Num) {
  // Each value has its own heap block, so growing the vector moves only the owning pointers.
  // References returned from here, and pointers into Text or Bytes, stay valid while the list
  // grows.
  auto value = std::make_unique<TDefParamValue>();
  // Callers count from 1, the host from 0: a default added with Num 2 is stored as 1 and found by
  // Find(1).
  value->Num = Num - 1;
  Values.push_back(std::move(value));
  return *Values.back();
}

V8Variant& TDefParamList::AddParam(long Num) { return Append(Num).Value; }

void TDefParamList::AddInt(int32_t V, long Num) {
  V8Variant& r = AddParam(Num);
  r.vt = VTYPE_I4;
  r.VarEnum.lVal = V;
}

void TDefParamList::AddDouble(double V, long Num) {
  V8Variant& r = AddParam(Num);
  r.vt = VTYPE_R8;
  r.VarEnum.dblVal = V;
}

void TDefParamList::AddBool(bool V, long Num) {
  V8Variant& r = AddParam(Num);
  r.vt = VTYPE_BOOL;
  r.VarEnum.bVal = V;
}

void TDefParamList::AddDate(double V, long Num) {
  V8Variant& r = AddParam(Num);
  r.vt = VTYPE_DATE;
  r.VarEnum.date = V;
}

void TDefParamList::AddWString(std::u16string_view V, long Num) {
  TDefParamValue& d = Append(Num);
  d.Text.assign(V);
  d.Value.vt = VTYPE_PWSTR;
  // The record points into the Text beside it rather than owning memory. Changing Text afterwards,
  // or copying the whole value elsewhere, would leave this pointer aimed at the old characters.
  d.Value.VarEnum.wstr.pwstrVal = d.Text.data();
  d.Value.VarEnum.wstr.wstrLen = static_cast<uint32_t>(d.Text.size());
}

void TDefParamList::AddAString(std::string_view V, long Num) {
  TDefParamValue& d = Append(Num);
  d.Bytes.assign(V);
  d.Value.vt = VTYPE_PSTR;
  d.Value.VarEnum.str.pstrVal = d.Bytes.data();
  d.Value.VarEnum.str.strLen = static_cast<uint32_t>(d.Bytes.size());
}

V8Variant* TDefParamList::TempParam() const {
  // The pointer stays usable after further additions, because the values themselves never move.
  return Values.empty() ? nullptr : &Values.back()->Value;
}

const TDefParamValue* TDefParamList::Find(long p) const {
  // The search runs to the end without stopping at a match, so a later default for the same
  // parameter replaces an earlier one.
  const TDefParamValue* found = nullptr;
  for (const auto& v : Values)
    if (v->Num == p) found = v.get();
  return found;
}

TMethReg& TClassReg::AddFunc(std::u16string_view MethName, std::u16string_view MethNameLoc,
                             TV8CallAsFunc Execute, long ParamCount) {
  // The position in MethList becomes the method's number for the host, so entries must not be
  // reordered or removed once numbers have been handed out.
  auto m = std::make_unique<TMethReg>();
  m->MethName.assign(MethName);
  m->MethNameLoc.assign(MethNameLoc);
  m->IsFunction = true;
  m->ParamCount = ParamCount;
  m->Execute = std::move(Execute);
  MethList.push_back(std::move(m));
  // The caller can use this reference to add default values or aliases; it stays valid when more
  // methods are added.
  return *MethList.back();
}

TMethReg& TClassReg::AddProc(std::u16string_view MethName, std::u16string_view MethNameLoc,
                             TV8CallAsProc Execute, long ParamCount) {
  auto m = std::make_unique<TMethReg>();
  m->MethName.assign(MethName);
  m->MethNameLoc.assign(MethNameLoc);
  // This flag decides which handler the call entries use. For a procedure they take ExecuteProc,
  // and Execute stays empty.
  m->IsFunction = false;
  m->ParamCount = ParamCount;
  m->ExecuteProc = std::move(Execute);
  MethList.push_back(std::move(m));
  return *MethList.back();
}

TPropReg& TClassReg::AddProp(std::u16string_view PropName, std::u16string_view PropNameLoc,
                             bool IsReadable, bool IsWritable, TV8PropertyGetSet PropGetSet) {
  auto p = std::make_unique<TPropReg>();
  p->PropName.assign(PropName);
  p->PropNameLoc.assign(PropNameLoc);
  p->IsReadable = IsReadable;
  p->IsWritable = IsWritable;
  p->PropGetSet = std::move(PropGetSet);
  PropList.push_back(std::move(p));
  return *PropList.back();
}

const TMethReg* TClassReg::Method(long n) const {
  // The range is checked while n is still signed. The -1 of a failed lookup ends here as null,
  // instead of becoming a huge index in the cast below.
  if (n < 0 || n >= MethCount()) return nullptr;
  return MethList[static_cast<size_t>(n)].get();
}

const TPropReg* TClassReg::Prop(long n) const {
  if (n < 0 || n >= PropCount()) return nullptr;
  return PropList[static_cast<size_t>(n)].get();
}

TClassReg& TClassRegList::RegisterClass(TV8ObjectFactory UserClass,
                                        std::u16string_view RegisterExtensionAs,
                                        std::u16string_view NatApiClassName) {
  auto c = std::make_unique<TClassReg>();
  c->UserClass = std::move(UserClass);
  c->RegisterExtensionAs.assign(RegisterExtensionAs);
  c->NatApiClassName.assign(NatApiClassName);
  // The separator goes in front of every name except the first: registering A and then B gives
  // "A|B".
  if (!FClassNamesList.empty()) FClassNamesList += u'|';
  FClassNamesList += NatApiClassName;
  ClassList.push_back(std::move(c));
  // Objects keep a pointer to this entry in ClassReg, so its address must stay the same when other
  // classes are registered.
  return *ClassList.back();
}

TClassRegList& RegisteredClasses() {
  // A local static is built on first use, so registration code that runs during static
  // initialization of another source finds a ready list whatever the initialization order.
  static TClassRegList list;
  return list;
}

// ---------------------------------------------------------------------------
// Calls into the host. The host's objects are of the host's own classes,
// which share only the layout with the declarations here: the sanitizer's
// check of the dynamic type does not apply across that boundary.

namespace {

#define V8_HOST_CALL __attribute__((no_sanitize("vptr")))

V8_HOST_CALL bool HostAlloc(TV8MemoryManager* mm, void** p, size_t bytes) {
  return mm->AllocMemory(p, static_cast<unsigned long>(bytes));
}

// FreeMemory takes the address of a pointer, and here that is the local parameter. The caller's
// own pointer is not reset, so the caller must clear it.
V8_HOST_CALL void HostFree(TV8MemoryManager* mm, void* p) { mm->FreeMemory(&p); }

V8_HOST_CALL void HostAddError(TV8AddInDefBase* v8, const char16_t* descr) {
  v8->AddError(ADDIN_E_FAIL, V8ErrorSource, descr, V8_E_FAIL);
}

#undef V8_HOST_CALL

}  // namespace

// ---------------------------------------------------------------------------
// Readers

namespace {

// Integer part of a floating value, toward zero; NaN gives 0 and values out
// of range the nearest end of the range.
int32_t TruncToInt(double d) {
  if (std::isnan(d)) return 0;
  // The limits are tested before the cast because converting an out-of-range double to an integer
  // is undefined. So 3e9 gives 2147483647, while -2.9 simply loses its fraction and gives -2.
  if (d >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (d <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(d);
}

// The ASCII form of a text made only of characters below 128; false otherwise.
bool AsciiOf(std::u16string_view s, std::string& out) {
  out.clear();
  out.reserve(s.size());
  for (char16_t c : s) {
    // An embedded zero character is refused too. On false, out may hold the part converted so far.
    if (c == 0 || c >= 128) return false;
    out.push_back(static_cast<char>(c));
  }
  return true;
}

bool ParseInt(std::u16string_view text, int32_t& value) {
  std::string s;
  if (!AsciiOf(text, s) || s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  if (*b == '+') ++b;  // from_chars takes "-" but not "+"
  // After a skipped "+" no second sign may follow: "+-5" and "++5" fail here. Plain "-5" passes,
  // because b has not moved from the start of the text.
  if (b == e || *b == '+' || (*b == '-' && b != s.data())) return false;
  auto [p, ec] = std::from_chars(b, e, value);
  // The whole text must be consumed and fit 32 bits, so "12a", "12.5" and "3000000000" all fail.
  return ec == std::errc() && p == e;
}

// A decimal number with "." or "," as its separator and an optional exponent.
bool ParseDouble(std::u16string_view text, double& value) {
  std::string s;
  if (!AsciiOf(text, s) || s.empty()) return false;
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  // At least one digit is needed on either side of the separator: "5." and ",5" are accepted, a
  // lone "." is not.
  bool digits = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, digits = true;
  if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
    // from_chars knows only the point, so "1,5" becomes "1.5" in the local copy.
    s[i] = '.';
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, digits = true;
  }
  if (!digits) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool exp = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, exp = true;
    if (!exp) return false;
  }
  // Anything left over refuses the text. A second separator, a trailing space and words such as
  // "inf", which from_chars would accept by itself, do not get through.
  if (i != s.size()) return false;
  const char* b = s.data();
  // from_chars does not take a leading "+". The scan above has already made sure that a digit or a
  // separator follows it.
  if (*b == '+') ++b;
  auto [p, ec] = std::from_chars(b, s.data() + s.size(), value);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(value);
}

}  // namespace

// Never fails towards the caller: a null record, an unsupported type and a text that is not a
// whole number all give 0, so 0 alone does not prove that a number was passed.
int32_t V8ToInt(const V8Variant* V) {
  if (!V) return 0;
  const TVarEnum& u = V->VarEnum;
  switch (V->Type()) {
    case VTYPE_I2: return u.shortVal;
    case VTYPE_I4: return u.lVal;
    case VTYPE_R4: return TruncToInt(u.fltVal);
    case VTYPE_R8: return TruncToInt(u.dblVal);
    case VTYPE_DATE: return TruncToInt(u.date);
    case VTYPE_ERROR: return u.errCode;
    case VTYPE_I1: return u.i8Val;
    case VTYPE_UI1: return u.ui8Val;
    case VTYPE_UI2: return u.ushortVal;
    // The 32 bits are kept and read as signed, so 3000000000 comes out as -1294967296.
    case VTYPE_UI4: return static_cast<int32_t>(u.ulVal);
    case VTYPE_PWSTR: {
      int32_t value = 0;
      // ParseInt takes whole numbers only: the text "12.5" gives 0 here, while V8ToDouble reads it
      // as 12.5.
      return ParseInt(V8ToWideString(V), value) ? value : 0;
    }
    default: return 0;
  }
}

double V8ToDouble(const V8Variant* V) {
  if (!V) return 0;
  const TVarEnum& u = V->VarEnum;
  switch (V->Type()) {
    case VTYPE_I2: return u.shortVal;
    case VTYPE_I4: return u.lVal;
    case VTYPE_R4: return u.fltVal;
    case VTYPE_R8: return u.dblVal;
    case VTYPE_DATE: return u.date;
    case VTYPE_ERROR: return u.errCode;
    case VTYPE_UI1: return u.ui8Val;
    case VTYPE_PWSTR: {
      double value = 0;
      return ParseDouble(V8ToWideString(V), value) ? value : 0;
    }
    default: return 0;
  }
}

bool V8ToBool(const V8Variant* V) {
  if (V && V->Type() == VTYPE_BOOL) {
    // The host's byte, read as a byte: any value but 0 is true.
    unsigned char b = 0;
    // Loading a bool whose byte is neither 0 nor 1 is undefined in C++, so the byte is copied out
    // before it is tested.
    std::memcpy(&b, &V->VarEnum.bVal, 1);
    return b != 0;
  }
  // Other types go through the integer reader, fraction cut off: the number 0.5 and the text "0"
  // are false, the text "1" is true.
  return V8ToInt(V) != 0;
}

std::u16string V8ToWideString(const V8Variant* V) {
  if (!V || V->Type() != VTYPE_PWSTR || !V->VarEnum.wstr.pwstrVal) return {};
  const char16_t* p = V->VarEnum.wstr.pwstrVal;
  // Counting stops at the stated length or at the first zero, whichever comes first. The length is
  // tested before the character, so nothing beyond it is read and the text need not be terminated.
  uint32_t n = 0;
  while (n < V->VarEnum.wstr.wstrLen && p[n] != 0) ++n;
  return std::u16string(p, n);
}

TV8Value V8ToVariant(const V8Variant* V) {
  // A null pointer is treated as an empty record. Like the types not listed here, it gives an
  // empty text, so the result always holds a value.
  switch (V ? V->Type() : uint16_t{VTYPE_EMPTY}) {
    case VTYPE_I4: return V8ToInt(V);
    case VTYPE_R8: return V8ToDouble(V);
    case VTYPE_BOOL: return V8ToBool(V);
    case VTYPE_PSTR:
    case VTYPE_PWSTR: return V8ToWideString(V);
    default: return std::u16string();
  }
}

bool V8CopyStringToHost(TV8MemoryManager* mm, std::u16string_view Text, char16_t** p) {
  if (!p) return false;
  *p = nullptr;
  if (!mm) return false;
  void* mem = nullptr;
  // One more character is reserved for the terminator: a text of 3 characters takes 8 bytes.
  const size_t bytes = (Text.size() + 1) * sizeof(char16_t);
  if (!HostAlloc(mm, &mem, bytes) || !mem) return false;
  auto* out = static_cast<char16_t*>(mem);
  // An empty view may carry a null data pointer, which memcpy must not receive even for zero
  // bytes.
  if (!Text.empty()) std::memcpy(out, Text.data(), Text.size() * sizeof(char16_t));
  out[Text.size()] = 0;
  *p = out;
  return true;
}

// ---------------------------------------------------------------------------
// The extension object

TV8UserObject::~TV8UserObject() = default;

// Call this only from inside a catch block: the bare throw below raises the current exception
// again to sort it by type, and with none active it would end the process.
void TV8UserObject::ReportCurrentException() noexcept {
  try {
    std::u16string text;
    try {
      throw;
    } catch (const velmor::Exception& e) {
      text = e.Message();
    } catch (const std::exception& e) {
      text = velmor::FromUtf8(e.what());
    } catch (...) {
      text = V8UnknownError;
    }
    // Before Init has stored the connection there is nobody to tell, and the message is dropped.
    // The outer catch also absorbs a failure while the text is being built.
    if (V8) HostAddError(V8, text.c_str());
  } catch (...) {
  }
}

// Every entry the host calls runs its body through this guard.
#define V8_GUARDED(failValue, ...)   \
  try {                              \
    AddinLogAtEntry();               \
    __VA_ARGS__                      \
  } catch (...) {                    \
    ReportCurrentException();        \
  }                                  \
  return failValue;

bool TV8UserObject::Init(void* disp) {
  // The connection is stored before OnInit runs, so an exception from OnInit can already reach the
  // host. In guarded entries the first macro argument is what the host gets after an exception;
  // otherwise the body returns its own value.
  V8_GUARDED(false, {
    V8 = static_cast<TV8AddInDefBase*>(disp);
    return OnInit();
  })
}

bool TV8UserObject::setMemManager(void* mem) {
  // Without this pointer V8CopyStringToHost and SetText return false, so names and text results
  // cannot be handed over.
  V8_GUARDED(false, {
    V8MM = static_cast<TV8MemoryManager*>(mem);
    return OnSetMemManager();
  })
}

long TV8UserObject::GetInfo() {
  V8_GUARDED(0, { return OnGetInfo(); })
}

void TV8UserObject::Done() {
  // The guard is written out in the void entries because V8_GUARDED ends by returning a value.
  try {
    AddinLogAtEntry();
    OnDone();
  } catch (...) {
    ReportCurrentException();
  }
}

void TV8UserObject::SetLocale(const char16_t* loc) {
  try {
    AddinLogAtEntry();
    // The text is copied, so the host's buffer is not needed after the call; null is kept as an
    // empty string.
    locale = loc ? std::u16string(loc) : std::u16string();
    OnSetLocale();
  } catch (...) {
    ReportCurrentException();
  }
}

void TV8UserObject::SetUserInterfaceLanguageCode(const char16_t* lang) {
  try {
    AddinLogAtEntry();
    UserInterfaceLanguage = lang ? std::u16string(lang) : std::u16string();
  } catch (...) {
    ReportCurrentException();
  }
}

bool TV8UserObject::RegisterExtensionAs(char16_t** wsExtensionName) {
  V8_GUARDED(false, {
    if (!ClassReg) return false;
    return V8CopyStringToHost(V8MM, ClassReg->RegisterExtensionAs, wsExtensionName);
  })
}

long TV8UserObject::GetNProps() {
  // ClassReg is null until GetClassObject sets it, and an object without it reports no properties.
  V8_GUARDED(0, { return ClassReg ? ClassReg->PropCount() : 0; })
}

namespace {

// Exact, case-sensitive: the localised name first, then the English one.
template <class List, class Loc, class Eng>
long FindByName(const List& list, const char16_t* name, Loc loc, Eng eng) {
  if (!name) return -1;
  const std::u16string_view wanted(name);
  // Both names of an entry are tried before the next entry, so an earlier entry's English name
  // wins over a later one's localised name. The index returned is the number the other entries
  // expect.
  for (size_t i = 0; i < list.size(); ++i)
    if (wanted == (*list[i]).*loc || wanted == (*list[i]).*eng) return static_cast<long>(i);
  return -1;
}

}  // namespace

long TV8UserObject::FindProp(const char16_t* wsPropName) {
  V8_GUARDED(-1, {
    if (!ClassReg) return -1;
    return FindByName(ClassReg->PropList, wsPropName, &TPropReg::PropNameLoc,
                      &TPropReg::PropName);
  })
}

const char16_t* TV8UserObject::GetPropName(long lPropNum, long lPropAlias) {
  // Alias 0 asks for the English name, any other value for the localised one. The result is a copy
  // in host memory that the host takes over; it stays null if the number is unknown or the copy
  // fails.
  V8_GUARDED(nullptr, {
    const TPropReg* p = ClassReg ? ClassReg->Prop(lPropNum) : nullptr;
    if (!p) return nullptr;
    char16_t* out = nullptr;
    V8CopyStringToHost(V8MM, lPropAlias == 0 ? p->PropName : p->PropNameLoc, &out);
    return out;
  })
}

bool TV8UserObject::GetPropVal(const long lPropNum, V8Variant* pvarPropVal) {
  // One handler serves both directions: the true passed here means read, and SetPropVal passes
  // false for write.
  V8_GUARDED(false, {
    const TPropReg* p = ClassReg ? ClassReg->Prop(lPropNum) : nullptr;
    if (!p || !p->PropGetSet) return false;
    return p->PropGetSet(*this, pvarPropVal, true, V8);
  })
}

bool TV8UserObject::SetPropVal(const long lPropNum, V8Variant* pvarPropVal) {
  V8_GUARDED(false, {
    const TPropReg* p = ClassReg ? ClassReg->Prop(lPropNum) : nullptr;
    if (!p || !p->PropGetSet) return false;
    return p->PropGetSet(*this, pvarPropVal, false, V8);
  })
}

bool TV8UserObject::IsPropReadable(const long lPropNum) {
  V8_GUARDED(false, {
    const TPropReg* p = ClassReg ? ClassReg->Prop(lPropNum) : nullptr;
    return p && p->IsReadable;
  })
}

bool TV8UserObject::IsPropWritable(const long lPropNum) {
  V8_GUARDED(false, {
    const TPropReg* p = ClassReg ? ClassReg->Prop(lPropNum) : nullptr;
    return p && p->IsWritable;
  })
}

long TV8UserObject::GetNMethods() {
  V8_GUARDED(0, { return ClassReg ? ClassReg->MethCount() : 0; })
}

long TV8UserObject::FindMethod(const char16_t* wsMethodName) {
  V8_GUARDED(-1, {
    long n = -1;
    if (ClassReg) {
      // Registered names take precedence over aliases across the whole table, because the alias
      // search starts only if this lookup gives -1.
      n = FindByName(ClassReg->MethList, wsMethodName, &TMethReg::MethNameLoc,
                     &TMethReg::MethName);
      // The n < 0 test ends the search after the first method with a matching alias, so on
      // duplicates the method registered earlier wins.
      for (long i = 0; n < 0 && wsMethodName && i < ClassReg->MethCount(); ++i)
        for (const std::u16string& alias : ClassReg->MethList[static_cast<size_t>(i)]->MethNameAliases)
          if (alias == wsMethodName) n = i;
    }
    AddinLogDebug(u"_FindMethod: " + velmor::FromUtf8(std::to_string(n)));
    return n;
  })
}

const char16_t* TV8UserObject::GetMethodName(const long lMethodNum, const long lMethodAlias) {
  V8_GUARDED(nullptr, {
    AddinLogOn();
    AddinLogDebug(u"_GetMethodName " + velmor::FromUtf8(std::to_string(lMethodNum)));
    const TMethReg* m = ClassReg ? ClassReg->Method(lMethodNum) : nullptr;
    if (!m) return nullptr;
    char16_t* out = nullptr;
    V8CopyStringToHost(V8MM, lMethodAlias == 0 ? m->MethName : m->MethNameLoc, &out);
    return out;
  })
}

long TV8UserObject::GetNParams(const long lMethodNum) {
  V8_GUARDED(0, {
    const TMethReg* m = ClassReg ? ClassReg->Method(lMethodNum) : nullptr;
    return m ? m->ParamCount : 0;
  })
}

bool TV8UserObject::GetParamDefValue(const long lMethodNum, const long lParamNum,
                                     V8Variant* pvarParamDefValue) {
  // Parameter numbers count from 0 here, as Find expects. False tells the host that there is no
  // default, or that its text could not be copied.
  V8_GUARDED(false, {
    const TMethReg* m = ClassReg ? ClassReg->Method(lMethodNum) : nullptr;
    if (!m || !pvarParamDefValue) return false;
    const TDefParamValue* d = m->DefParams.Find(lParamNum);
    if (!d) return false;
    // Texts go over as copies in host memory: the host frees what it gets.
    switch (d->Value.Type()) {
      case VTYPE_PWSTR: return V8SetWString(pvarParamDefValue, d->Text);
      // SetText does not release what the record held, so PrepareTarget has to run first. The
      // extra byte is the terminator and is not counted in the length.
      case VTYPE_PSTR:
        return PrepareTarget(pvarParamDefValue) &&
               SetText(pvarParamDefValue, VTYPE_PSTR, d->Bytes.data(), d->Bytes.size(), 1,
                       static_cast<uint32_t>(d->Bytes.size()));
      // A number, date or boolean owns no memory, so copying the record is enough.
      default: *pvarParamDefValue = d->Value; return true;
    }
  })
}

bool TV8UserObject::HasRetVal(const long lMethodNum) {
  V8_GUARDED(false, {
    const TMethReg* m = ClassReg ? ClassReg->Method(lMethodNum) : nullptr;
    return m && m->IsFunction;
  })
}

bool TV8UserObject::CallAsProc(const long lMethodNum, V8Variant* paParams,
                               const long lSizeArray) {
  // Calling a function as a statement: the handler gets a return record of
  // its own, which is cleared again, so nothing it put there stays allocated.
  V8Variant local{};
  // The local record is declared outside the try block so that the catch below can still release a
  // text the handler stored before it threw.
  try {
    AddinLogAtEntry();
    const TMethReg* m = ClassReg ? ClassReg->Method(lMethodNum) : nullptr;
    if (!m) return false;
    // An empty std::function throws when called, so the handler is tested first and a missing one
    // gives false.
    if (!m->IsFunction) return m->ExecuteProc && m->ExecuteProc(*this, paParams, lSizeArray, V8);
    if (!m->Execute) return false;
    const bool result = m->Execute(*this, &local, paParams, lSizeArray, V8);
    V8ClearVar(&local);
    return result;
  } catch (...) {
    V8ClearVar(&local);
    ReportCurrentException();
  }
  return false;
}

bool TV8UserObject::CallAsFunc(const long lMethodNum, V8Variant* pvarRetValue,
                               V8Variant* paParams, const long lSizeArray) {
  V8_GUARDED(false, {
    const TMethReg* m = ClassReg ? ClassReg->Method(lMethodNum) : nullptr;
    if (!m) return false;
    // A procedure called for a value runs as one; the return record stays as
    // the host gave it.
    if (!m->IsFunction) return m->ExecuteProc && m->ExecuteProc(*this, paParams, lSizeArray, V8);
    return m->Execute && m->Execute(*this, pvarRetValue, paParams, lSizeArray, V8);
  })
}

#undef V8_GUARDED

// ---------------------------------------------------------------------------
// Writers

void TV8UserObject::V8ClearVar(PV8Variant V) {
  // The record must have been initialised: its type code decides whether its pointer is freed, so
  // random bytes could send a wild pointer to the host.
  if (!V) return;
  switch (V->Type()) {
    case VTYPE_PSTR:
    case VTYPE_BLOB:
      // A blob uses the same str fields as a narrow text, which is how SetText stores it.
      if (V->VarEnum.str.pstrVal && V8MM) HostFree(V8MM, V->VarEnum.str.pstrVal);
      break;
    case VTYPE_PWSTR:
      if (V->VarEnum.wstr.pwstrVal && V8MM) HostFree(V8MM, V->VarEnum.wstr.pwstrVal);
      break;
    default:
      // An interface value is the host's own object; it is not released here.
      break;
  }
  // Zeroing also sets the type to VTYPE_EMPTY, so clearing the same record twice does not free its
  // memory twice.
  std::memset(static_cast<void*>(V), 0, sizeof(V8Variant));
}

bool TV8UserObject::PrepareTarget(PV8Variant V) {
  if (!V) return false;
  // Either branch leaves an all-zero record; they differ only in whether the old text is freed.
  // Each writer sets its type after this step, since it would be wiped otherwise.
  if constexpr (ClearsBeforeWrite) {
    V8ClearVar(V);
  } else {
    std::memset(static_cast<void*>(V), 0, sizeof(V8Variant));
  }
  return true;
}

bool TV8UserObject::V8SetBool(PV8Variant V, bool b) {
  if (!PrepareTarget(V)) return false;
  V->vt = VTYPE_BOOL;
  V->VarEnum.bVal = b;
  return true;
}

bool TV8UserObject::V8SetInt(PV8Variant V, int32_t i) {
  if (!PrepareTarget(V)) return false;
  V->vt = VTYPE_I4;
  V->VarEnum.lVal = i;
  return true;
}

bool TV8UserObject::V8SetDouble(PV8Variant V, double d) {
  if (!PrepareTarget(V)) return false;
  V->vt = VTYPE_R8;
  V->VarEnum.dblVal = d;
  return true;
}

bool TV8UserObject::V8SetDate(PV8Variant V, double d) {
  if (!PrepareTarget(V)) return false;
  V->vt = VTYPE_DATE;
  V->VarEnum.date = d;
  return true;
}

// A zeroed record already has the type VTYPE_EMPTY, so nothing more needs to be written.
bool TV8UserObject::V8SetEmpty(PV8Variant V) { return PrepareTarget(V); }

bool TV8UserObject::V8SetNULL(PV8Variant V) {
  if (!PrepareTarget(V)) return false;
  V->vt = VTYPE_NULL;
  return true;
}

bool TV8UserObject::V8SetInt64(PV8Variant V, int64_t i) {
  // A double holds whole numbers exactly only up to 2^53: 9007199254740993 would arrive as
  // 9007199254740992.
  return V8SetDouble(V, static_cast<double>(i));
}

bool TV8UserObject::V8SetUInt64(PV8Variant V, uint64_t u) {
  return V8SetDouble(V, static_cast<double>(u));
}

bool TV8UserObject::V8SetUInt(PV8Variant V, uint32_t u) {
  // Values with the top bit set go as doubles, so a reader that takes the 32 bits as signed cannot
  // turn them negative: 2147483647 stays an integer, 2147483648 is sent as 2147483648.0.
  if (u >= 0x80000000u) return V8SetDouble(V, static_cast<double>(u));
  if (!PrepareTarget(V)) return false;
  V->vt = VTYPE_UI4;
  V->VarEnum.ulVal = u;
  return true;
}

// Allocates Bytes + Extra zero bytes through the host, copies Data and types
// the record. On any failure the record stays empty.
bool TV8UserObject::SetText(PV8Variant V, uint16_t Type, const void* Data, size_t Bytes,
                            size_t Extra, uint32_t Length) {
  // Callers run PrepareTarget first, because the pointer in the record is overwritten without
  // being freed. For a wide text "abc" they pass 6 bytes, 2 extra and length 3, so 8 bytes are
  // allocated.
  if (!V8MM) return false;
  void* mem = nullptr;
  const size_t total = Bytes + Extra;
  // The record's length field has 32 bits, so larger totals are refused before any memory is
  // requested.
  if (total > std::numeric_limits<uint32_t>::max()) return false;
  if (!HostAlloc(V8MM, &mem, total) || !mem) return false;
  if (Bytes) std::memcpy(mem, Data, Bytes);
  if (Extra) std::memset(static_cast<char*>(mem) + Bytes, 0, Extra);
  // The record is touched only after allocation and copying have succeeded, so it never names a
  // text type without a valid pointer.
  V->vt = Type;
  if (Type == VTYPE_PWSTR) {
    V->VarEnum.wstr.pwstrVal = static_cast<char16_t*>(mem);
    V->VarEnum.wstr.wstrLen = Length;
  } else {
    V->VarEnum.str.pstrVal = static_cast<char*>(mem);
    V->VarEnum.str.strLen = Length;
  }
  return true;
}

bool TV8UserObject::V8SetWString(PV8Variant V, std::u16string_view Text) {
  // The old content is freed before Text is copied, so Text must not point into the text that V
  // currently holds.
  if (!PrepareTarget(V)) return false;
  return SetText(V, VTYPE_PWSTR, Text.data(), Text.size() * sizeof(char16_t), sizeof(char16_t),
                 static_cast<uint32_t>(Text.size()));
}

bool TV8UserObject::V8SetPWideChar(PV8Variant V, const char16_t* p) {
  // A null source counts as success and leaves the record exactly as it was, old value included;
  // use V8SetEmpty to clear it.
  if (!p) return true;
  return V8SetWString(V, std::u16string_view(p));
}

bool TV8UserObject::V8SetPChar(PV8Variant V, const char* p) {
  if (!p) return true;
  if (!PrepareTarget(V)) return false;
  const size_t n = std::strlen(p);
  return SetText(V, VTYPE_PSTR, p, n, 1, static_cast<uint32_t>(n));
}

bool TV8UserObject::V8SetString(PV8Variant V, const std::string& s) {
  // Passing a C string means that the text ends at the first zero byte in s.
  return V8SetPChar(V, s.c_str());
}

bool TV8UserObject::V8SetBlob(PV8Variant V, const void* p, uint32_t n) {
  if (!p) return true;
  if (!PrepareTarget(V)) return false;
  // A blob gets no terminator; its length alone marks the end, and zero bytes inside it are kept.
  return SetText(V, VTYPE_BLOB, p, n, 0, n);
}

}  // namespace lintara

// ---------------------------------------------------------------------------
// Exports

using lintara::IInitDoneBase;
using lintara::TV8UserObject;

extern "C" long GetClassObject(const char16_t* wsName, void** pIntf) {
  try {
    lintara::AddinLogAtEntry();
    if (!wsName || !pIntf) return 0;
    const std::u16string_view name(wsName);
    for (auto& reg : lintara::RegisteredClasses().ClassList) {
      // The comparison is exact and case-sensitive, and the first class registered under a name is
      // the one created.
      if (reg->NatApiClassName != name) continue;
      if (!reg->UserClass) return 0;
      std::unique_ptr<TV8UserObject> object = reg->UserClass();
      if (!object) return 0;
      // The link is set before the host sees the object, since its entries find methods and
      // properties through it. The host receives the address of the IInitDoneBase part, and
      // ownership passes to it with release().
      object->ClassReg = reg.get();
      *pIntf = static_cast<IInitDoneBase*>(object.release());
      return 1;
    }
  } catch (...) {
  }
  // Reached for an unknown name or after an exception. There is no connected object to report
  // through, so 0 is the only sign of failure, and the host's pointer has not been written.
  return 0;
}

extern "C" long DestroyObject(void** pIntf) {
  try {
    lintara::AddinLogAtEntry();
    if (pIntf && *pIntf) {
      // The void pointer holds the address of the IInitDoneBase part, so it must be cast back to
      // that type before the step down to the full object; with several bases a direct cast could
      // give a wrong address.
      auto* object = static_cast<TV8UserObject*>(static_cast<IInitDoneBase*>(*pIntf));
      *pIntf = nullptr;
      // The host's pointer is already null here, so a second call with the same variable does
      // nothing. The virtual destructor makes this delete the whole derived object.
      delete object;
    }
  } catch (...) {
  }
  return 0;
}

extern "C" const char16_t* GetClassNames() {
  try {
    lintara::AddinLogAtEntry();
    // Built once and kept for the library's lifetime: a pointer the host
    // holds never dangles. The registrations are complete before any export
    // can be called.
    static const std::u16string names = lintara::RegisteredClasses().ClassNamesList();
    return names.c_str();
  } catch (...) {
  }
  return nullptr;
}
