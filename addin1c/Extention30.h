// The add-in's extension class, registered under the build's class name.
#pragma once

#include <string_view>

#include "addin1c/v8napi.h"

namespace lintara {

class TExtention30 : public TV8UserObject {};

// Registers the class under Name (extension and class name alike).
TClassReg& RegisterExtention30(TClassRegList& List, std::u16string_view Name);

}  // namespace lintara
