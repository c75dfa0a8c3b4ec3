#include "testprogram/fiscalstorage/untPageControls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>

#include <algorithm>

namespace velmor {

void SetComboDropDownWidth(QComboBox* Combo) {
  const QFontMetrics metrics(Combo->font());
  int width = 0;
  for (int i = 0; i < Combo->count(); ++i) width = std::max(width, metrics.horizontalAdvance(Combo->itemText(i)));
  Combo->view()->setMinimumWidth(width + 10);
}

}  // namespace velmor
