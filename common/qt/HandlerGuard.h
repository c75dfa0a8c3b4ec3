// The guard every handler of the programs runs in: no exception leaves a Qt
// slot. The silent abort (EAbort) ends the handler quietly; any other
// exception goes to the application's error handler, which shows its message
// in an error box.
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <utility>

#include "common/Abort.h"

namespace velmor::qt {

// The text an exception shows: the message of the system's exceptions, what()
// of others.
QString ExceptionMessage(const std::exception& E);

// The message as the error box shows it: a period is added after a last
// character that is neither a period nor a sign before it in the character
// table (blanks, quotes, brackets).
QString ErrorBoxText(const QString& Message);

using TErrorHandler = std::function<void(const QString& Message)>;

// Replaces the application's error handler; an empty function restores the
// default, which shows ErrorBoxText(Message) through ShowError.
void SetErrorHandler(TErrorHandler Handler);

// Reports the exception through the error handler; the silent abort is
// dropped.
void HandleException(std::exception_ptr Error) noexcept;

// Runs Action inside the guard.
template <class F>
void RunGuarded(F&& Action) noexcept {
  try {
    std::forward<F>(Action)();
  } catch (const EAbort&) {
  } catch (...) {
    HandleException(std::current_exception());
  }
}

// A slot that runs the member handler inside the guard:
//   connect(btnOpen, &QPushButton::clicked, this, Guarded(this, &TfmX::btnOpenClick));
template <class T>
auto Guarded(T* Object, void (T::*Handler)()) {
  return [Object, Handler]() { RunGuarded([&] { (Object->*Handler)(); }); };
}

}  // namespace velmor::qt
