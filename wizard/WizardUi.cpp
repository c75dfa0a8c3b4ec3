/*
 * Raises the wizard's exceptions and passes its messages and questions on to the common dialog
 * routines.
 */
#include "wizard/WizardUi.h"

#include <QApplication>

#include "common/qt/Dialogs.h"
#include "driver/Exceptions.h"

namespace wizard {

void RaiseError(const QString& Message) { throw velmor::Exception(Message.toStdU16String()); }

void Abort() { throw velmor::EAbort(); }

QString ExceptionText(const std::exception& E) { return velmor::qt::ExceptionMessage(E); }

void ShowMessage(const QString& Text) { velmor::qt::ShowMessage(Text); }

bool AskOkCancel(const QString& Text, const QString& Caption, bool CancelIsDefault) {
  // Any answer but Ok gives false; CancelIsDefault only chooses the preselected button, which
  // keeps a stray Enter from confirming.
  return velmor::qt::Dialogs().MessageBox(QApplication::activeWindow(), QMessageBox::Warning, Caption, Text,
                                          QMessageBox::Ok | QMessageBox::Cancel,
                                          CancelIsDefault ? QMessageBox::Cancel : QMessageBox::Ok) ==
         QMessageBox::Ok;
}

}  // namespace wizard
