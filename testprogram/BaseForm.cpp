#include "testprogram/BaseForm.h"

#include "testprogram/LongRun.h"

#include <QVariant>

namespace velmor {

namespace {
// The mark a disabling leaves on the buttons it switched off.
constexpr const char* kBracketMark = "velmorBracketMark";
}  // namespace

TBaseForm::TBaseForm(QWidget* form) : FForm(form) {}

TBaseForm::~TBaseForm() = default;

void TBaseForm::ForEachButton(QWidget* root, const std::function<void(QPushButton*)>& fn) {
  if (!root) return;
  const QObjectList children = root->children();
  for (QObject* child : children) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w->isWindow()) continue;
    ForEachButton(w, fn);
    if (auto* b = qobject_cast<QPushButton*>(w)) fn(b);
  }
}

bool TBaseForm::CanFocus(QWidget* w) {
  return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

void TBaseForm::EnableButtons(bool Value) {
  QPushButton* toFocus = nullptr;
  ForEachButton(FForm, [&](QPushButton* b) {
    if (!Value) {
      if (b->hasFocus()) FActiveControl = b;
      if (b->isEnabled()) {
        b->setProperty(kBracketMark, 1);
        b->setEnabled(false);
      }
    } else if (b->property(kBracketMark).toInt() == 1) {
      b->setProperty(kBracketMark, 0);
      b->setEnabled(true);
      if (b == FActiveControl.data()) toFocus = b;
    }
  });
  if (toFocus && CanFocus(toFocus)) toFocus->setFocus();
}

TButtonBracket::TButtonBracket(TBaseForm& form) : FForm(form) {
  // While a run holds the driver, a request is refused before it starts:
  // the result panel keeps the run's result.
  TDriverLease::CheckFree();
  FForm.EnableButtons(false);
}

TButtonBracket::~TButtonBracket() {
  // Runs while an exception may be in flight: nothing may leave it. The
  // notification handler keeps its own failures to itself.
  try {
    FForm.EnableButtons(true);
  } catch (...) {
  }
}

}  // namespace velmor
