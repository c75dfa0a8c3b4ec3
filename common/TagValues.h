// The values of a field that takes several (phone numbers of the agent and
// supplier data): a comma-separated list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// Items are separated by commas only; a part in double quotes may hold
// commas and blanks (a doubled quote inside stands for one); each item is
// trimmed of the blanks and control characters around it (not of quoted
// ones), and an item left empty is dropped. "1, 2" gives "1" and "2"; "+7 999 123 45 67" stays one
// item; "a,,b" gives "a" and "b".
std::vector<std::u16string> SplitTagValues(std::u16string_view Text);

}  // namespace velmor
