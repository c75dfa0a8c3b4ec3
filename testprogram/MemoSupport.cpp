#include "testprogram/MemoSupport.h"

#include "common/qt/HandlerGuard.h"

#include <QObject>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace velmor {

QStringList memoLines(const QPlainTextEdit& Memo) {
  // The blocks' own texts: toPlainText() would make a no-break space a blank.
  QStringList lines;
  const QTextDocument* doc = Memo.document();
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) lines << b.text();
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QString memoText(const QPlainTextEdit& Memo) {
  QStringList lines;
  const QTextDocument* doc = Memo.document();
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) lines << b.text();
  // A line break typed inside a paragraph (Shift+Enter) is a line break too.
  return lines.join(QStringLiteral("\r\n")).replace(QChar::LineSeparator, QStringLiteral("\r\n"));
}

namespace {

// Watches one memo: remembers the last insertion and, once the memo has
// taken it, cuts what goes beyond the limit from its end.
class TMemoLimit : public QObject {
 public:
  TMemoLimit(QPlainTextEdit* Memo, int MaxLength) : QObject(Memo), FMemo(Memo), FMax(std::max(0, MaxLength)) {
    connect(Memo->document(), &QTextDocument::contentsChange, this, &TMemoLimit::Changed);
    connect(Memo, &QPlainTextEdit::textChanged, this, &TMemoLimit::Cut);
  }

 private:
  void Changed(int Position, int, int Added) {
    // setPlainText switches the undo steps off while it replaces the text:
    // the program's own text is kept whole.
    if (FCutting || Added <= 0 || !FMemo->document()->isUndoRedoEnabled()) {
      FAdded = 0;
      return;
    }
    FPosition = Position;
    FAdded = Added;
  }

  void Cut() {
    QTextDocument* doc = FMemo->document();
    // An undo goes back to a text the memo had (the step count falls):
    // nothing is cut, or undo could never pass a cut paste.
    const int steps = doc->availableUndoSteps();
    const bool undone = steps < FSteps;
    FSteps = steps;
    const int added = std::exchange(FAdded, 0);
    if (added <= 0 || FCutting || undone) return;
    const int length = doc->characterCount() - 1;  // without the final paragraph mark
    const int over = length - FMax;
    if (over <= 0) return;
    const int end = FPosition + added;
    int start = end - std::min(over, added);
    // Never keep half of a surrogate pair.
    if (start > FPosition && QChar(doc->characterAt(start)).isLowSurrogate()) --start;
    FCutting = true;
    QTextCursor cursor(doc);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    FCutting = false;
    FSteps = doc->availableUndoSteps();
  }

  QPlainTextEdit* FMemo;
  int FMax;
  int FPosition = 0;
  int FAdded = 0;
  int FSteps = 0;  // the undo steps after the last change seen
  bool FCutting = false;
};

}  // namespace

void limitMemoInput(QPlainTextEdit* Memo, int MaxLength) {
  // Keep the undo steps on: they tell typed text from the program's.
  Memo->setUndoRedoEnabled(true);
  new TMemoLimit(Memo, MaxLength);
}

TMemoFeed::TMemoFeed(QPlainTextEdit* Memo, int IntervalMs) : FMemo(Memo), FInterval(std::max(0, IntervalMs)) {
  FTimer.setSingleShot(true);
  QObject::connect(&FTimer, &QTimer::timeout, [this] { qt::RunGuarded([this] { Tick(); }); });
  FStarted.start();
  if (FMemo && FMemo->updatesEnabled() && FInterval > 0) {
    FMemo->setUpdatesEnabled(false);
    FHeld = true;
  }
  Schedule();
}

TMemoFeed::~TMemoFeed() {
  Flush();
  Release();
}

void TMemoFeed::Append(const QString& Text) {
  FPending << Text;
  Tick();
}

void TMemoFeed::Tick() {
  if (FHeld && FStarted.elapsed() >= FInterval) Release();
  if (!FPending.isEmpty() && (!FFlushed.isValid() || FFlushed.elapsed() >= FInterval)) Flush();
  Schedule();
}

void TMemoFeed::Schedule() {
  // What falls due first: the painting let through, or the pending texts put
  // in. Neither moves earlier once set, so a running timer stays.
  if (FTimer.isActive()) return;
  qint64 wait = -1;
  if (FHeld) wait = FInterval - FStarted.elapsed();
  if (!FPending.isEmpty()) {
    const qint64 flush = FFlushed.isValid() ? FInterval - FFlushed.elapsed() : 0;
    wait = wait < 0 ? flush : std::min(wait, flush);
  }
  if (!FHeld && FPending.isEmpty()) return;
  FTimer.start(static_cast<int>(std::max<qint64>(0, wait)));
}

void TMemoFeed::Release() {
  if (!FHeld) return;
  FHeld = false;
  if (FMemo) FMemo->setUpdatesEnabled(true);
}

void TMemoFeed::Flush() {
  if (FPending.isEmpty()) return;
  const QString text = FPending.join(u'\n');
  FPending.clear();
  FFlushed.start();
  if (!FMemo) return;
  QTextDocument* doc = FMemo->document();
  QTextCursor end(doc);
  end.movePosition(QTextCursor::End);
  end.insertText(doc->isEmpty() ? text : u'\n' + text);
}

}  // namespace velmor
