// What the register listing pages share: the listing memo, the caption
// block, the error line and the frame that runs a listing as a long run.
#pragma once

#include "testprogram/untPages.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>

#include <functional>

namespace velmor {

class LongRun;

// The listing memo "Memo": read-only, fixed pitch, no wrapping, a vertical
// scroll bar.
QPlainTextEdit* CreateListingMemo(QWidget* Parent);

// Three lines: an empty one, the text, and a blank followed by 54 hyphens.
void AddCaption(QPlainTextEdit* Memo, const QString& Text);

// Ends the listing with the text as its last memo line.
[[noreturn]] void AbortListing(const QString& Text);
// Ends the listing with "<Прервано пользователем>" when a stop was asked.
void CheckListingStop(const LongRun& Run);
// Ends the listing with "<Прервано в результате ошибки: %d %s>" of the
// driver's last result.
[[noreturn]] void AbortOnDriverError();

// A listing page's run: the page's buttons off but Stop, the driver held
// for the run; the abort that ends the listing becomes its last memo line
// and anything else goes on to the error handler. On a normal finish the
// caret goes to the start. The page switches Stop off again in its
// AfterEnableButtons.
void RunListing(TPage& Page, QPushButton* Stop, bool& StopFlag, QPlainTextEdit* Memo,
                const std::function<void(LongRun&)>& Listing);

}  // namespace velmor
