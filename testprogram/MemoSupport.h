// The plain-text memos of the pages: their lines as a user counts them, a
// limit on what a user may type or paste into one, and the feed a long run
// appends its lines through.
#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <QTimer>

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

// Appends the lines of a long run to a memo: the first text at once, the
// later ones together at most every IntervalMs (a timer brings the last ones
// in while the run lets the events through), and whatever is left when the
// feed is flushed or ends. Each text becomes the memo's next paragraph, as
// with appendPlainText, and the memo's view stays where it is. The memo is
// painted once IntervalMs have passed since the feed began, and from then on
// as its texts come in.
// One insertion of many lines lays out only the lines in view, where one
// insertion per line lays out every line: the layout and the painting, not
// the driver, would set a long run's pace.
class TMemoFeed {
 public:
  static constexpr int kDefaultIntervalMs = 40;
  explicit TMemoFeed(QPlainTextEdit* Memo, int IntervalMs = kDefaultIntervalMs);
  ~TMemoFeed();
  TMemoFeed(const TMemoFeed&) = delete;
  TMemoFeed& operator=(const TMemoFeed&) = delete;

  // Text may hold several lines (LF between them).
  void Append(const QString& Text);
  // Puts every pending text into the memo now.
  void Flush();

 private:
  void Tick();
  void Schedule();
  void Release();

  QPointer<QPlainTextEdit> FMemo;
  int FInterval;
  QStringList FPending;
  QElapsedTimer FStarted, FFlushed;
  QTimer FTimer;
  bool FHeld = false;  // the memo's painting is held
};

}  // namespace velmor
