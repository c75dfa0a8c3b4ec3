// Small control helpers of the fiscal storage and receipt pages.
#pragma once

class QComboBox;

namespace velmor {

// The drop-down list of Combo as wide as its widest item text plus 10
// pixels (never narrower than the box itself).
void SetComboDropDownWidth(QComboBox* Combo);

}  // namespace velmor
