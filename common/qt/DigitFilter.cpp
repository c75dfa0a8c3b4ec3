/*
 * An event filter sees each event of a watched line edit first and either consumes it by returning
 * true or passes it on to the edit. Typed keys, drops and committed input-method text are judged
 * where they arrive, while the paste shortcut, the context menu's paste item and the middle button
 * all lead to Paste, which reads the clipboard itself. Accepts is the one character rule behind
 * every path. In keys-only mode the filter looks at key presses alone.
 */
#include "common/qt/DigitFilter.h"

#include "common/qt/HandlerGuard.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace velmor::qt {

namespace {

// Whether the key types its text into a line edit (as the edit itself
// decides it): Ctrl and Ctrl+Shift combinations are commands, and a text
// beginning with a control character types nothing.
bool TypesText(const QKeyEvent* Key) {
  const QString text = Key->text();
  if (text.isEmpty()) return false;
  // The keypad flag is masked out so that Ctrl with a keypad key still compares equal to plain
  // Ctrl. The comparison is exact: Ctrl+Alt, which AltGr reports on Windows, still counts as
  // typing.
  const Qt::KeyboardModifiers mods = Key->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier)) return false;
  return text.at(0).category() != QChar::Other_Control;
}

}  // namespace

TDigitFilter::TDigitFilter(QString Extra, QObject* Parent) : QObject(Parent), FExtra(std::move(Extra)) {}

bool TDigitFilter::Accepts(QStringView Text) const {
  // Compares with the ASCII range, so digits of other scripts pass only if FExtra holds them.
  // Empty text passes.
  for (QChar c : Text)
    if (!(c >= u'0' && c <= u'9') && !FExtra.contains(c)) return false;
  return true;
}

void TDigitFilter::Watch(QLineEdit* Edit) { Edit->installEventFilter(this); }

void TDigitFilter::Paste(QLineEdit* Edit, QClipboard::Mode Mode) {
  if (Edit->isReadOnly()) return;
  RunGuarded([&] {
    const QString text = QGuiApplication::clipboard()->text(Mode);
    // Runs before the digit rule; if it throws, RunGuarded reports the error and insert is never
    // reached.
    if (FPasteCheck) FPasteCheck(text);
    if (Accepts(text)) Edit->insert(text);
  });
}

void TDigitFilter::ShowContextMenu(QLineEdit* Edit, const QPoint& GlobalPos) {
  QMenu* menu = Edit->createStandardContextMenu();
  // The edit's own paste item, known by its caption in the edit's language
  // (newer Qt versions also name it).
  const QString pasteCaption = QCoreApplication::translate("QLineEdit", "&Paste");
  for (QAction* action : menu->actions()) {
    // A caption may carry its shortcut after a tab: "&Paste\tCtrl+V" is compared as "&Paste".
    if (action->objectName() != QLatin1String("edit-paste") && action->text().section(u'\t', 0, 0) != pasteCaption)
      continue;
    // Without this the edit's own paste would run as well and bypass the rule.
    disconnect(action, &QAction::triggered, nullptr, nullptr);
    QLineEdit* edit = Edit;
    connect(action, &QAction::triggered, this, [this, edit] { Paste(edit); });
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(GlobalPos);
}

bool TDigitFilter::eventFilter(QObject* Watched, QEvent* Event) {
  auto* edit = qobject_cast<QLineEdit*>(Watched);
  if (!edit) return QObject::eventFilter(Watched, Event);
  if (FKeysOnly) {
    if (Event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(Event);
      if (TypesText(key) && !Accepts(key->text())) return true;
    }
    return QObject::eventFilter(Watched, Event);
  }
  switch (Event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(Event);
      // Tested before TypesText, which takes Ctrl+V for a command and would let the edit paste
      // unfiltered.
      if (key->matches(QKeySequence::Paste) && !edit->isReadOnly()) {
        Paste(edit);
        return true;
      }
      if (TypesText(key) && !Accepts(key->text())) return true;
      break;
    }
    case QEvent::ContextMenu:
      ShowContextMenu(edit, static_cast<QContextMenuEvent*>(Event)->globalPos());
      return true;
    case QEvent::MouseButtonRelease: {
      // The middle button pastes the selection where the system has one.
      auto* mouse = static_cast<QMouseEvent*>(Event);
      if (mouse->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        Paste(edit, QClipboard::Selection);
        return true;
      }
      break;
    }
    case QEvent::InputMethod: {
      auto* input = static_cast<QInputMethodEvent*>(Event);
      // Only the committed text is emptied; the event still reaches the edit, so its composition
      // state stays current.
      if (!Accepts(input->commitString()))
        input->setCommitString(QString(), input->replacementStart(), input->replacementLength());
      break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(Event);
      const QMimeData* data = drop->mimeData();
      if (data && data->hasText() && !Accepts(data->text())) {
        drop->ignore();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(Watched, Event);
}

// Edit is the filter's parent, so other edits added through Watch lose their filtering when Edit
// is destroyed.
TDigitFilter* SetDigitsOnly(QLineEdit* Edit, const QString& Extra) {
  auto* filter = new TDigitFilter(Extra, Edit);
  filter->Watch(Edit);
  return filter;
}

}  // namespace velmor::qt
