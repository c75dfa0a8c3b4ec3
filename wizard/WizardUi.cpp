#include "wizard/WizardUi.h"

#include "driver/Exceptions.h"

namespace wizard {

void RaiseError(const QString& Message) { throw velmor::Exception(Message.toStdU16String()); }

void Abort() { throw velmor::EAbort(); }

QString ExceptionText(const std::exception& E) {
  if (auto* e = dynamic_cast<const velmor::Exception*>(&E)) return QString::fromStdU16String(e->Message());
  return QString::fromUtf8(E.what());
}

void HandleException(std::exception_ptr E) {
  try {
    std::rethrow_exception(E);
  } catch (const velmor::EAbort&) {
  } catch (const std::exception& e) {
    ShowError(ExceptionText(e));
  } catch (...) {
    ShowError(QStringLiteral("Unknown error"));
  }
}

}  // namespace wizard

#include <QApplication>
#include <QMessageBox>

namespace wizard {
namespace {
DialogHook g_hook = nullptr;
}

DialogHook SetDialogHook(DialogHook Hook) { return std::exchange(g_hook, Hook); }

void ShowMessage(const QString& Text) {
  if (g_hook) {
    g_hook("message", Text, QString());
    return;
  }
  QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(), Text);
}

void ShowError(const QString& Text) {
  if (g_hook) {
    g_hook("error", Text, QString());
    return;
  }
  QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), Text);
}

bool AskOkCancel(const QString& Text, const QString& Caption, bool CancelIsDefault) {
  if (g_hook) return g_hook("question", Text, Caption);
  QMessageBox box(QMessageBox::Warning, Caption, Text, QMessageBox::Ok | QMessageBox::Cancel,
                  QApplication::activeWindow());
  box.setDefaultButton(CancelIsDefault ? QMessageBox::Cancel : QMessageBox::Ok);
  return box.exec() == QMessageBox::Ok;
}

}  // namespace wizard
