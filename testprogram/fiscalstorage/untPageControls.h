// Small control helpers of the fiscal storage and receipt pages.
#pragma once

#include <QObject>

class QComboBox;
class QLineEdit;

namespace velmor {

// Lets only the keys '0' to '9', '.', backspace and tab (and the cursor and
// editing keys, which type nothing) through to the edits it watches; every
// other key is swallowed.
class TNumberKeyFilter : public QObject {
 public:
  explicit TNumberKeyFilter(QObject* parent) : QObject(parent) {}
  void Watch(QLineEdit* Edit);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// The drop-down list of Combo as wide as its widest item text plus 10
// pixels (never narrower than the box itself).
void SetComboDropDownWidth(QComboBox* Combo);

}  // namespace velmor
