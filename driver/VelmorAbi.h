// The binary boundary between a program and the driver module (libvelmor.so).
//
// The module and its users may be built with different copies of the C++
// runtime (the add-in links its own statically), so nothing of C++ crosses
// this line: plain C structures, function pointers and UTF-16 buffers only.
// No exception may leave any of these functions.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Status of one access, HRESULT-like: 0 is success, negative is a failure of
// the access itself (never a device result code, which is a plain value).
enum {
  VELMOR_S_OK = 0,
  VELMOR_E_FAIL = (int32_t)0x80004005,
  VELMOR_E_NOTIMPL = (int32_t)0x80004001,
  VELMOR_E_INVALIDARG = (int32_t)0x80070057,
  VELMOR_E_MEMBERNOTFOUND = (int32_t)0x80020003,  // unknown dispatch id
  VELMOR_E_TYPEMISMATCH = (int32_t)0x80020005,
  VELMOR_E_BADPARAMCOUNT = (int32_t)0x8002000E,
  VELMOR_E_READONLY = (int32_t)0x80020008,        // put on a read-only property
  VELMOR_E_CLASSNOTREG = (int32_t)0x80040154
};

// Kinds of value. Integer also carries enumerations.
enum {
  VELMOR_VT_EMPTY = 0,
  VELMOR_VT_INTEGER = 1,     // i, 32-bit signed
  VELMOR_VT_WIDESTRING = 2,  // str, len UTF-16 code units, not necessarily terminated
  VELMOR_VT_WORDBOOL = 3,    // i: 0 false, -1 true (any non-zero reads as true)
  VELMOR_VT_CURRENCY = 4,    // i: 64-bit, four implied decimals
  VELMOR_VT_DOUBLE = 5,      // d
  VELMOR_VT_DATETIME = 6,    // d: days since 1899-12-30, fraction is the time of day
  VELMOR_VT_INT64 = 7        // i (inside variants only)
};

typedef struct VelmorValue {
  int32_t type;
  uint32_t len;
  int64_t i;
  double d;
  const char16_t* str;
} VelmorValue;

// A created control. Strings handed out in a VelmorValue or by
// error_description belong to the control and stay valid until the next call
// on the same control. A control may be used from several threads; callers
// serialise their own calls on one control.
typedef struct VelmorControlVtbl {
  void (*release)(void* self);
  int32_t (*get_property)(void* self, int32_t dispid, VelmorValue* out);
  int32_t (*put_property)(void* self, int32_t dispid, const VelmorValue* value);
  // Calls an operation. args may be null when nargs is 0. The result is the
  // operation's return value (the result code for the main control). An
  // argument the method fills (an out-argument of the 1C-interface control)
  // is overwritten in place; its text then belongs to the control like any
  // other text it hands out. The caller reads every argument back.
  int32_t (*invoke)(void* self, int32_t dispid, VelmorValue* args, uint32_t nargs,
                    VelmorValue* result);
  // Text of the last failed access on this control (empty when none).
  const char16_t* (*error_description)(void* self);
} VelmorControlVtbl;

typedef struct VelmorControl {
  const VelmorControlVtbl* vtbl;
  void* self;
} VelmorControl;

// The one export of a driver module: creates an object of the class with the
// given identifier (text, see driver/ClassIds.h). Returns VELMOR_S_OK and
// fills *out, or a failure status (VELMOR_E_CLASSNOTREG for an unknown class)
// and leaves *out cleared.
#define VELMOR_CREATE_ENTRY "VelmorCreateObject"
typedef int32_t (*VelmorCreateObjectFn)(const char* class_id, VelmorControl* out);

#ifdef __cplusplus
}
#endif
