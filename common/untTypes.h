// Yes/no marks of the report pages.
#pragma once

#include <string>

namespace velmor {

// The resource text "[да]" for true, "[нет]" for false.
std::u16string BoolToYesNo(bool Value);

}  // namespace velmor
