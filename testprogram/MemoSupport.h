// The plain-text memos of the pages: their lines as a user counts them, and
// a limit on what a user may type or paste into one.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

namespace velmor {

// The memo's lines: no line for a final line break, none for an empty memo.
QStringList memoLines(const QPlainTextEdit& Memo);
// The memo's whole text as the driver gets it: CR LF between the lines, a
// final line break kept, no-break spaces kept.
QString memoText(const QPlainTextEdit& Memo);

// Lets the user type or paste at most MaxLength characters into Memo (a
// paste is cut to what fits, as an edit with a maximum length does). Text the
// program sets with setPlainText is kept whole, however long.
void limitMemoInput(QPlainTextEdit* Memo, int MaxLength);

}  // namespace velmor
