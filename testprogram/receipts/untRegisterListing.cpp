/*
 * Runs a register listing as a long operation and writes its text to a read-only memo. RunListing
 * calls the listing function it is given, which can end early by throwing an EAbort that carries
 * the closing line; CheckListingStop and AbortOnDriverError both do so through AbortListing.
 */
#include "testprogram/receipts/untRegisterListing.h"

#include "driver/Exceptions.h"
#include "driver/untDriver.h"
#include "testprogram/LongRun.h"
#include "testprogram/PageSupport.h"

#include <QTextCursor>

namespace velmor {

QPlainTextEdit* CreateListingMemo(QWidget* Parent) {
  auto* memo = new QPlainTextEdit(Parent);
  memo->setObjectName("Memo");
  memo->setReadOnly(true);
  memo->setUndoRedoEnabled(false);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setFont(FixedPitchFont(10));
  return memo;
}

void AddCaption(QPlainTextEdit* Memo, const QString& Text) {
  // One append: a first empty line of its own would be lost in an empty memo.
  Memo->appendPlainText("\n" + Text + "\n " + QString(54, u'-'));
}

void AbortListing(const QString& Text) {
  EAbort e;
  e.SetMessage(U(Text));
  throw e;
}

void CheckListingStop(const LongRun& Run) {
  // A stop takes effect only where the listing calls this, so a long loop has to call it between
  // its steps.
  if (Run.Stopped()) AbortListing(Res(u"<Прервано пользователем>"));
}

void AbortOnDriverError() {
  const auto d = Driver();
  AbortListing(Res(u"<Прервано в результате ошибки: %1 %2>").arg(d->ResultCode()).arg(Q(d->ResultCodeDescription())));
}

void RunListing(TPage& Page, QPushButton* Stop, bool& StopFlag, QPlainTextEdit* Memo,
                const std::function<void(LongRun&)>& Listing) {
  TButtonBracket bracket(Page);
  LongRun run(&Page, StopFlag);
  // Has to follow the bracket, which switches off the page's buttons, Stop among them.
  Stop->setEnabled(true);
  try {
    Listing(run);
  } catch (const EAbort& e) {
    Memo->appendPlainText(Q(e.Message()));
    return;
  }
  QTextCursor cursor = Memo->textCursor();
  cursor.movePosition(QTextCursor::Start);
  Memo->setTextCursor(cursor);
}

}  // namespace velmor
