// A driver module with the 1C-interface class only, for sessions of the real
// add-in libraries through the module boundary: the recording 1C-interface
// control behind the module's C interface, with canned answers (device id
// "1", check number 1). The main control's class is not offered.
#include <cstring>
#include <string>
#include <vector>

#include "driver/ClassIds.h"
#include "driver/Types.h"
#include "driver/VelmorAbi.h"
#include "tests/support/Recording1CControl.h"

namespace {

using velmor::OleVariant;

// Converts a record of the C interface to the control's own value type. A type without a case
// becomes a default-constructed OleVariant.
OleVariant FromAbi(const VelmorValue& v) {
  switch (v.type) {
    case VELMOR_VT_INTEGER: return OleVariant::FromInteger(static_cast<int32_t>(v.i));
    case VELMOR_VT_INT64: return OleVariant::FromInt64(v.i);
    case VELMOR_VT_WORDBOOL: return OleVariant::FromBool(v.i != 0);
    case VELMOR_VT_DOUBLE: return OleVariant::FromDouble(v.d);
    // The length comes from len, not from a terminator, so zeros inside the text survive. A null
    // pointer with length 0 gives an empty text.
    case VELMOR_VT_WIDESTRING: return OleVariant::FromString(std::u16string_view(v.str ? v.str : u"", v.len));
    default: return OleVariant();
  }
}

// Texts handed out stay in `texts` until the control's next call.
VelmorValue ToAbi(const OleVariant& v, std::vector<std::u16string>& texts) {
  // Value-initialised, so a kind without a case below goes out as an all-zero record.
  VelmorValue r{};
  switch (v.kind()) {
    case OleVariant::Kind::Integer: r.type = VELMOR_VT_INTEGER; r.i = v.RawInt(); break;
    case OleVariant::Kind::Int64: r.type = VELMOR_VT_INT64; r.i = v.RawInt(); break;
    // True is passed as -1, all bits set, as is usual for this kind of Boolean; FromAbi accepts
    // any value other than zero.
    case OleVariant::Kind::WordBool: r.type = VELMOR_VT_WORDBOOL; r.i = v.RawInt() ? -1 : 0; break;
    case OleVariant::Kind::Double: r.type = VELMOR_VT_DOUBLE; r.d = v.RawDouble(); break;
    case OleVariant::Kind::WideString:
      texts.push_back(v.RawString());
      r.type = VELMOR_VT_WIDESTRING;
      // The record points into the vector's element. A short string keeps its characters inside
      // the object, so growth of the vector would leave this pointer dangling; callers that add
      // several texts must reserve first.
      r.str = texts.back().c_str();
      r.len = static_cast<uint32_t>(texts.back().size());
      break;
    default: break;
  }
  return r;
}

// The object behind the opaque self pointer. It owns the texts and the error message, so pointers
// handed across the interface outlive the call that returned them.
struct Control {
  Control() {
    const OleVariant id = OleVariant::FromString(u"1");
    control.ScriptOutput("Open", 0, id);
    control.ScriptOutput("ConnectEquipment", 0, id);
    control.ScriptOutput("OpenShift", 2,
                         OleVariant::FromString(u"<OutputParameters><Parameters ShiftNumber=\"1\" ShiftState=\"2\"/>"
                                                u"</OutputParameters>"));
    control.ScriptOutput("ProcessCheck", 3,
                         OleVariant::FromString(u"<DocumentOutputParameters><Parameters ShiftNumber=\"1\" "
                                                u"CheckNumber=\"1\"/></DocumentOutputParameters>"));
    control.ScriptOutput("GetLastError", 0, OleVariant::FromString(u""));
  }
  velmor::test::Recording1CControl control;
  std::vector<std::u16string> texts;
  std::u16string error;
};

Control* Self(void* p) { return static_cast<Control*>(p); }

// Ends the life of the object made by VelmorCreateObject, and with it the texts it handed out.
void Release(void* self) { delete Self(self); }

// Clearing ends the life of texts from the previous call. On a negative status out is left as it
// was.
int32_t GetProperty(void* self, int32_t dispid, VelmorValue* out) {
  Control& c = *Self(self);
  c.texts.clear();
  OleVariant v;
  const int32_t status = c.control.GetProperty(dispid, v, c.error);
  if (status >= 0) *out = ToAbi(v, c.texts);
  return status;
}

// Hands out no text, so those of the previous call stay valid.
int32_t PutProperty(void* self, int32_t dispid, const VelmorValue* value) {
  Control& c = *Self(self);
  return c.control.PutProperty(dispid, FromAbi(*value), c.error);
}

// Arguments are converted to OleVariant, passed to the control, and converted back so that its
// outputs reach the caller. They must not point at texts returned by the previous call, which are
// cleared before being read.
int32_t Invoke(void* self, int32_t dispid, VelmorValue* args, uint32_t nargs, VelmorValue* result) {
  Control& c = *Self(self);
  c.texts.clear();
  // One slot for each argument and one for the result: three arguments reserve four. ToAbi then
  // never makes the vector grow while records point into it.
  c.texts.reserve(nargs + 1);
  std::vector<OleVariant> values;
  for (uint32_t i = 0; i < nargs; ++i) values.push_back(FromAbi(args[i]));
  OleVariant r;
  const int32_t status = c.control.Invoke(dispid, values, r, c.error);
  // A failed call changes neither the arguments nor the result.
  if (status < 0) return status;
  for (uint32_t i = 0; i < nargs; ++i) args[i] = ToAbi(values[i], c.texts);
  *result = ToAbi(r, c.texts);
  return status;
}

const char16_t* ErrorDescription(void* self) { return Self(self)->error.c_str(); }

// The entries are matched by position, so their order must be that of the fields of
// VelmorControlVtbl.
const VelmorControlVtbl kVtbl = {Release, GetProperty, PutProperty, Invoke, ErrorDescription};

}  // namespace

// The caller gets an emptied record with every failure. Exceptions are turned into a status
// because they must not cross the C interface.
extern "C" __attribute__((visibility("default"))) int32_t VelmorCreateObject(const char* class_id,
                                                                              VelmorControl* out) {
  *out = VelmorControl{};
  if (!class_id || std::strcmp(class_id, velmor::CLASS_Velmor1C30) != 0) return VELMOR_E_CLASSNOTREG;
  try {
    out->vtbl = &kVtbl;
    // The table is already set when this allocation can throw, which is why the handler empties
    // the record again.
    out->self = new Control();
    return VELMOR_S_OK;
  } catch (...) {
    *out = VelmorControl{};
    return VELMOR_E_FAIL;
  }
}
