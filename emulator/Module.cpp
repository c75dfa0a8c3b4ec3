// The module's one export: creating the driver's controls by class id.
#include <cstring>
#include <new>
#include <string>

#include "driver/ClassIds.h"
#include "driver/VelmorAbi.h"
#include "emulator/Control.h"
#include "emulator/World.h"

namespace {

using velmor::emu::Control;

// Each table function gets back the pointer VelmorCreateObject stored as self, so the cast holds
// just for a Control made there.
Control* Self(void* self) { return static_cast<Control*>(self); }

// Ends the object's life: self must not be used after this call. As in the functions below, the
// catch keeps exceptions from crossing the C interface.
void Release(void* self) {
  try {
    delete Self(self);
  } catch (...) {
  }
}

int32_t GetProperty(void* self, int32_t dispid, VelmorValue* out) {
  try {
    return Self(self)->GetProperty(dispid, out);
  } catch (...) {
    return VELMOR_E_FAIL;
  }
}

int32_t PutProperty(void* self, int32_t dispid, const VelmorValue* value) {
  try {
    return Self(self)->PutProperty(dispid, value);
  } catch (...) {
    return VELMOR_E_FAIL;
  }
}

int32_t Invoke(void* self, int32_t dispid, VelmorValue* args, uint32_t nargs, VelmorValue* result) {
  try {
    return Self(self)->Invoke(dispid, args, nargs, result);
  } catch (...) {
    return VELMOR_E_FAIL;
  }
}

const char16_t* ErrorDescription(void* self) {
  try {
    return Self(self)->ErrorDescription();
  } catch (...) {
    return u"";
  }
}

// Positional initialisers: their order has to follow the fields of VelmorControlVtbl, or a caller
// reaches the wrong function.
const VelmorControlVtbl kVtbl = {Release, GetProperty, PutProperty, Invoke, ErrorDescription};

}  // namespace

// Both fields of out are nulled before class_id is examined, so every later error return leaves a
// control with neither table nor object.
extern "C" __attribute__((visibility("default"))) int32_t VelmorCreateObject(const char* class_id, VelmorControl* out) {
  if (!out) return VELMOR_E_INVALIDARG;
  out->vtbl = nullptr;
  out->self = nullptr;
  if (!class_id) return VELMOR_E_INVALIDARG;
  try {
    Control::Kind kind;
    std::string name;
    if (std::strcmp(class_id, velmor::CLASS_Velmor) == 0) {
      kind = Control::Kind::Main;
      name = "Velmor";
    } else if (std::strcmp(class_id, velmor::CLASS_Velmor1C30) == 0) {
      kind = Control::Kind::OneC;
      name = "Velmor1C30";
    } else {
      return VELMOR_E_CLASSNOTREG;
    }
    if (velmor::emu::World::CreationFails(name)) return VELMOR_E_FAIL;
    // self is assigned before vtbl; if the constructor throws, both are still null when the catch
    // returns the failure code.
    out->self = new Control(kind);
    out->vtbl = &kVtbl;
    return VELMOR_S_OK;
  } catch (const std::bad_alloc&) {
    return VELMOR_E_FAIL;
  } catch (...) {
    return VELMOR_E_FAIL;
  }
}
