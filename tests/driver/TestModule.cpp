// A small driver module for tests and benchmarks: the main control's class
// only, a property store typed by the catalogue, operations that return the
// code held in ErrorCode (and leave it in ResultCode). It reports overlapping
// calls on one control, so tests can see that callers serialise them.
#include <atomic>
#include <cstring>
#include <map>
#include <string>

#include "driver/Catalogue.h"
#include "driver/ClassIds.h"
#include "driver/VelmorAbi.h"

namespace {

using namespace velmor;

// One property value in the module's own storage. The string is held here by value, so text handed
// to Put need not outlive the call.
struct Stored {
  int32_t type = VELMOR_VT_EMPTY;
  int64_t i = 0;
  double d = 0;
  std::u16string s;
};

// Gives the tag a value of this catalogue type carries across the ABI. Integer and Enum share one
// tag, so an Enum property is written as an integer. Variant maps to the empty tag, which is what
// an unwritten Variant property reads back as; Put skips its type test for that kind.
int32_t AbiTypeOf(PropType t) {
  switch (t) {
    case PropType::Integer:
    case PropType::Enum: return VELMOR_VT_INTEGER;
    case PropType::WideString: return VELMOR_VT_WIDESTRING;
    case PropType::WordBool: return VELMOR_VT_WORDBOOL;
    case PropType::Currency: return VELMOR_VT_CURRENCY;
    case PropType::Double: return VELMOR_VT_DOUBLE;
    case PropType::DateTime: return VELMOR_VT_DATETIME;
    case PropType::Variant: return VELMOR_VT_EMPTY;
  }
  return VELMOR_VT_EMPTY;
}

class Control {
 public:
  // A property that was never written gets a zero entry of its declared type on the first read, so
  // the read succeeds with 0, false or empty text. An unknown id is refused before the store is
  // touched.
  int32_t Get(int32_t id, VelmorValue* out) {
    Guard g(*this);
    if (g.overlap) return Fail(VELMOR_E_FAIL, u"overlapping calls");
    const PropertyInfo* p = FindProperty(id);
    if (!p) return Fail(VELMOR_E_MEMBERNOTFOUND, u"unknown property");
    auto it = values_.find(id);
    if (it == values_.end()) {
      Stored s;
      s.type = AbiTypeOf(p->type);
      it = values_.emplace(id, s).first;
    }
    Fill(it->second, out);
    return VELMOR_S_OK;
  }

  int32_t Put(int32_t id, const VelmorValue* v) {
    Guard g(*this);
    if (g.overlap) return Fail(VELMOR_E_FAIL, u"overlapping calls");
    const PropertyInfo* p = FindProperty(id);
    if (!p) return Fail(VELMOR_E_MEMBERNOTFOUND, u"unknown property");
    // Access is tested before type, so a write to a read-only property reports VELMOR_E_READONLY
    // whatever type the value has.
    if (p->access == PropAccess::ro) return Fail(VELMOR_E_READONLY, u"read-only property");
    if (p->type != PropType::Variant && v->type != AbiTypeOf(p->type))
      return Fail(VELMOR_E_TYPEMISMATCH, u"wrong type");
    Stored& s = values_[id];
    s.type = v->type;
    s.i = v->i;
    s.d = v->d;
    // A null pointer is stored as empty text and its length ignored. Otherwise exactly len units
    // are copied, with no terminator needed.
    s.s.assign(v->str ? v->str : u"", v->str ? v->len : 0);
    return VELMOR_S_OK;
  }

  int32_t Invoke(int32_t id, const VelmorValue* args, uint32_t nargs, VelmorValue* result) {
    Guard g(*this);
    if (g.overlap) return Fail(VELMOR_E_FAIL, u"overlapping calls");
    *result = VelmorValue{};
    if (const MethodInfo* m = FindMethod(id)) {
      if (nargs != (m->hasArg ? 1u : 0u)) return Fail(VELMOR_E_BADPARAMCOUNT, u"wrong argument count");
      if (m->hasArg) {
        last_arg_ = args[0].i;
        return VELMOR_S_OK;
      }
      scratch_ = u"COM1,COM2";
      result->type = VELMOR_VT_WIDESTRING;
      // The text stays owned by the control: the pointer holds until another argument-less method
      // call assigns scratch_ or the control is released.
      result->str = scratch_.data();
      result->len = static_cast<uint32_t>(scratch_.size());
      return VELMOR_S_OK;
    }
    if (!FindOperation(id)) return Fail(VELMOR_E_MEMBERNOTFOUND, u"unknown method");
    if (nargs != 0) return Fail(VELMOR_E_BADPARAMCOUNT, u"wrong argument count");
    // The count test keeps this read from creating an ErrorCode entry. With 88 stored, the call
    // returns 88 and ResultCode becomes 88; with nothing stored both are 0. The status is still
    // VELMOR_S_OK, because the code travels in the result.
    int64_t code = values_.count(dispid::ErrorCode) ? values_[dispid::ErrorCode].i : 0;
    Stored& rc = values_[dispid::ResultCode];
    rc.type = VELMOR_VT_INTEGER;
    rc.i = code;
    result->type = VELMOR_VT_INTEGER;
    result->i = code;
    return VELMOR_S_OK;
  }

  const char16_t* Error() const { return error_.c_str(); }

 private:
  struct Guard {
    explicit Guard(Control& c) : c(c) {
      // fetch_add returns the count before the increment: the first caller sees 0, one arriving
      // while it is inside sees 1 or more.
      overlap = c.inside_.fetch_add(1) != 0;
    }
    ~Guard() { c.inside_.fetch_sub(1); }
    Control& c;
    bool overlap;
  };

  int32_t Fail(int32_t status, const char16_t* text) {
    error_ = text;
    return status;
  }

  void Fill(const Stored& s, VelmorValue* out) {
    *out = VelmorValue{};
    out->type = s.type;
    out->i = s.i;
    out->d = s.d;
    if (s.type == VELMOR_VT_WIDESTRING) {
      // Points into the map's own string. Map nodes do not move when others are added, so the
      // pointer holds until this property is written again.
      out->str = s.s.data();
      out->len = static_cast<uint32_t>(s.s.size());
    }
  }

  std::atomic<int> inside_{0};
  std::map<int32_t, Stored> values_;
  std::u16string error_;
  std::u16string scratch_;
  int64_t last_arg_ = 0;
};

Control* Self(void* p) { return static_cast<Control*>(p); }

void Release(void* self) { delete Self(self); }
int32_t GetProperty(void* self, int32_t id, VelmorValue* out) { return Self(self)->Get(id, out); }
int32_t PutProperty(void* self, int32_t id, const VelmorValue* v) { return Self(self)->Put(id, v); }
int32_t Invoke(void* self, int32_t id, VelmorValue* args, uint32_t nargs, VelmorValue* result) {
  return Self(self)->Invoke(id, args, nargs, result);
}
const char16_t* ErrorDescription(void* self) { return Self(self)->Error(); }

const VelmorControlVtbl kVtbl = {Release, GetProperty, PutProperty, Invoke, ErrorDescription};

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t VelmorCreateObject(const char* class_id,
                                                                             VelmorControl* out) {
  *out = VelmorControl{};
  // The null test comes first because strcmp must not be given a null pointer.
  if (class_id == nullptr || std::strcmp(class_id, velmor::CLASS_Velmor) != 0) return VELMOR_E_CLASSNOTREG;
  try {
    out->vtbl = &kVtbl;
    out->self = new Control();
  } catch (...) {
    *out = VelmorControl{};
    return VELMOR_E_FAIL;
  }
  return VELMOR_S_OK;
}
