/*
 * Turns a caught exception into a message and hands it to a replaceable, process-wide handler, or
 * to the default error box when none is set. The handler sits in a shared slot behind a mutex, so
 * it can be replaced on one thread while another reports an error.
 */
#include "common/qt/HandlerGuard.h"

#include <memory>
#include <mutex>

#include "common/qt/Dialogs.h"
#include "common/qt/QtText.h"

namespace velmor::qt {

namespace {

std::mutex& HandlerLock() {
  static std::mutex Lock;
  return Lock;
}

std::shared_ptr<const TErrorHandler>& HandlerSlot() {
  static std::shared_ptr<const TErrorHandler> Slot;
  return Slot;
}

void ShowDefault(const QString& Message) { ShowError(ErrorBoxText(Message)); }

}  // namespace

QString ExceptionMessage(const std::exception& E) {
  if (const auto* Own = dynamic_cast<const Exception*>(&E)) return ToQString(Own->Message());
  return QString::fromUtf8(E.what());
}

QString ErrorBoxText(const QString& Message) {
  // Compares character codes: "Failed" becomes "Failed.", while "Failed)" stays, since ')' comes
  // before '.'. Empty text stays empty.
  if (!Message.isEmpty() && Message.back() > QLatin1Char('.')) return Message + QLatin1Char('.');
  return Message;
}

void SetErrorHandler(TErrorHandler Handler) {
  std::shared_ptr<const TErrorHandler> Next;
  if (Handler) Next = std::make_shared<const TErrorHandler>(std::move(Handler));
  std::lock_guard<std::mutex> Guard(HandlerLock());
  HandlerSlot() = std::move(Next);
}

void HandleException(std::exception_ptr Error) noexcept {
  if (!Error) return;
  try {
    QString Message;
    try {
      std::rethrow_exception(Error);
    } catch (const EAbort&) {
      return;
    } catch (const std::exception& E) {
      Message = ExceptionMessage(E);
    } catch (...) {
      Message = QStringLiteral("Unknown exception");
    }
    std::shared_ptr<const TErrorHandler> Handler;
    {
      std::lock_guard<std::mutex> Guard(HandlerLock());
      // The copy keeps the handler alive and lets it run outside the lock, so it may call
      // SetErrorHandler itself without a deadlock.
      Handler = HandlerSlot();
    }
    if (Handler) (*Handler)(Message);
    else ShowDefault(Message);
  } catch (...) {
    // The error handler failed itself; nothing is left to report it with.
  }
}

}  // namespace velmor::qt
