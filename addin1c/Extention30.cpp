#include "addin1c/Extention30.h"

namespace lintara {

TClassReg& RegisterExtention30(TClassRegList& List, std::u16string_view Name) {
  return List.RegisterClass<TExtention30>(Name, Name);
}

}  // namespace lintara
