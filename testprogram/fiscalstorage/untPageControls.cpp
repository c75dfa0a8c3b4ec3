#include "testprogram/fiscalstorage/untPageControls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace velmor {

void TNumberKeyFilter::Watch(QLineEdit* Edit) { Edit->installEventFilter(this); }

bool TNumberKeyFilter::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(Event);
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
    const QString text = key->text();
    if (text.isEmpty()) return false;
    for (QChar c : text)
      if (!((c >= u'0' && c <= u'9') || c == u'.')) return true;
  }
  return QObject::eventFilter(Watched, Event);
}

void SetComboDropDownWidth(QComboBox* Combo) {
  const QFontMetrics metrics(Combo->font());
  int width = 0;
  for (int i = 0; i < Combo->count(); ++i) width = std::max(width, metrics.horizontalAdvance(Combo->itemText(i)));
  Combo->view()->setMinimumWidth(width + 10);
}

}  // namespace velmor
