// The library's start code: the registrations, made once when the host loads
// the library, before it can call any export.
#include "addin1c/BuildProfile.h"
#include "addin1c/Extention30.h"

namespace {

struct TRegistration {
  TRegistration() noexcept {
    try {
      lintara::RegisterExtention30(lintara::RegisteredClasses(), lintara::BuildProfile);
    } catch (...) {
      // No class registered: GetClassNames lists none, GetClassObject finds none.
    }
  }
};

const TRegistration Registration;

}  // namespace
