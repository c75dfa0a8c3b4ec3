// Line edits that take digits only, with one rule for every way text gets
// in: typed keys, pastes (the keyboard's, the context menu's, the middle
// button's), text from an input method and drops.
//
// A typed key whose text holds a character other than '0'..'9' and the
// extra characters given is dropped; keys that type nothing pass untouched:
// control characters and editing keys (backspace, tab, Ctrl+C, Ctrl+A, the
// cursor keys). A pasted or dropped text holding any other character is
// refused whole, so nothing of it reaches the edit.
#pragma once

#include <QClipboard>
#include <QObject>
#include <QString>
#include <QStringView>

#include <functional>

class QLineEdit;

namespace velmor::qt {

class TDigitFilter : public QObject {
  Q_OBJECT

 public:
  // Extra: the characters allowed besides the digits.
  explicit TDigitFilter(QString Extra, QObject* Parent = nullptr);

  // Whether Text may get into an edit: digits and extra characters only.
  bool Accepts(QStringView Text) const;
  // Filters Edit (any number of edits may share one filter).
  void Watch(QLineEdit* Edit);

  // A test every pasted text passes before the digit rule; it raises for a
  // text that may not be pasted, and the error goes to the error handler.
  using TPasteCheck = std::function<void(const QString& Text)>;
  void SetPasteCheck(TPasteCheck Check) { FPasteCheck = std::move(Check); }

  // Inserts the clipboard's text at the cursor when the rule lets it in.
  void Paste(QLineEdit* Edit, QClipboard::Mode Mode = QClipboard::Clipboard);

  // Filters typed keys only: pasted, dropped and input-method text goes in
  // as it is (for fields whose program checks the whole text later).
  void SetKeysOnly(bool Value) { FKeysOnly = Value; }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void ShowContextMenu(QLineEdit* Edit, const QPoint& GlobalPos);

  QString FExtra;
  TPasteCheck FPasteCheck;
  bool FKeysOnly = false;
};

// Makes Edit take digits and the extra characters only, with a filter that
// Edit owns. Returns the filter.
TDigitFilter* SetDigitsOnly(QLineEdit* Edit, const QString& Extra = QString());

}  // namespace velmor::qt
