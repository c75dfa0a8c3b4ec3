/*
 * Adjusts the look of page controls: the width of a combo box's list and the background of an
 * edit.
 */
#include "testprogram/fiscalstorage/untPageControls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>

#include <algorithm>

namespace velmor {

// Measures the items present at the time of the call, so it must be called again after the list is
// refilled. An empty list gives a minimum of 10.
void SetComboDropDownWidth(QComboBox* Combo) {
  const QFontMetrics metrics(Combo->font());
  int width = 0;
  for (int i = 0; i < Combo->count(); ++i) width = std::max(width, metrics.horizontalAdvance(Combo->itemText(i)));
  Combo->view()->setMinimumWidth(width + 10);
}

void EnableEdtControl(QWidget* Edit, bool Enabled) {
  Edit->setEnabled(Enabled);
  const QPalette Standard = QApplication::palette();
  QPalette P = Edit->palette();
  const QColor Background = Enabled ? Standard.color(QPalette::Base) : Standard.color(QPalette::Button);
  // All three groups are set, so the background doesn't depend on whether the window is active or
  // the edit disabled. The other colours of the edit's own palette stay.
  for (const QPalette::ColorGroup Group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    P.setColor(Group, QPalette::Base, Background);
  Edit->setPalette(P);
}

}  // namespace velmor
