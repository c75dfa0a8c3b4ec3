/*
 * Looks the mark up on each call, so it follows the current language.
 */
#include "common/untTypes.h"

#include "common/ResText.h"

namespace velmor {

std::u16string BoolToYesNo(bool Value) { return Value ? GetRes(u"[да]") : GetRes(u"[нет]"); }

}  // namespace velmor
