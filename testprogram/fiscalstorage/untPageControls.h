// Small control helpers of the fiscal storage and receipt pages.
#pragma once

class QComboBox;
class QWidget;

namespace velmor {

// The drop-down list of Combo as wide as its widest item text plus 10
// pixels (never narrower than the box itself).
void SetComboDropDownWidth(QComboBox* Combo);

// An edit enabled or disabled, its background the window colour (the
// application palette's Base) when enabled and the button face (Button)
// when disabled.
void EnableEdtControl(QWidget* Edit, bool Enabled);

}  // namespace velmor
