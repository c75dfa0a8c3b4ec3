// Messages, questions and the handler guard of the wizard's pages (over the
// programs' common dialog seams and handler guard).
#pragma once

#include <QString>
#include <exception>

#include "common/qt/HandlerGuard.h"

namespace wizard {

// Raises the user's message (the page stays where it is).
[[noreturn]] void RaiseError(const QString& Message);
// The silent abort: ends the action without a message.
[[noreturn]] void Abort();

// An information message.
void ShowMessage(const QString& Text);
// A warning question with OK and Cancel; true when the user answers OK.
bool AskOkCancel(const QString& Text, const QString& Caption, bool CancelIsDefault);
// The text of an exception as the user sees it.
QString ExceptionText(const std::exception& E);

using velmor::qt::RunGuarded;

}  // namespace wizard
