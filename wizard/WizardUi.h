// Messages, questions and the handler guard of the wizard's pages.
#pragma once

#include <QString>
#include <exception>
#include <utility>

namespace wizard {

// Raises the user's message (the page stays where it is).
[[noreturn]] void RaiseError(const QString& Message);
// The silent abort: ends the action without a message.
[[noreturn]] void Abort();

// An information message.
void ShowMessage(const QString& Text);
// A warning question with OK and Cancel; true when the user answers OK.
bool AskOkCancel(const QString& Text, const QString& Caption, bool CancelIsDefault);
// What the application's error handler shows for an exception.
void ShowError(const QString& Text);
// The text of an exception as the user sees it.
QString ExceptionText(const std::exception& E);

// Runs a handler so that no exception leaves it: the silent abort ends it
// quietly, any other error is shown.
void HandleException(std::exception_ptr E);
template <typename F>
void RunGuarded(F&& Handler) {
  try {
    std::forward<F>(Handler)();
  } catch (...) {
    HandleException(std::current_exception());
  }
}

}  // namespace wizard

namespace wizard {

// Test seam: while installed, messages and questions go to the hook instead
// of modal boxes. Kind is "message", "error" or "question"; for a question
// the hook's answer is true for OK.
using DialogHook = bool (*)(const char* Kind, const QString& Text, const QString& Caption);
DialogHook SetDialogHook(DialogHook Hook);

}  // namespace wizard
