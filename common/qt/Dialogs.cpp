/*
 * Sends message boxes, file dialogs and modal dialogs through one IDialogs object, either the
 * installed one or the Qt-based TRealDialogs. The free functions fill in what callers leave out,
 * such as the active window and the title, and pass the call to whatever Dialogs() returns at that
 * moment. The installed pointer is shared by the whole process and never deleted here, so a
 * replacement must stay alive until another one, or nullptr, is installed.
 */
#include "common/qt/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QWidget>

#include <atomic>

namespace velmor::qt {

namespace {

// Has no fields, so a single instance can serve all callers.
class TRealDialogs final : public IDialogs {
 public:
  QMessageBox::StandardButton MessageBox(QWidget* Parent, QMessageBox::Icon Icon, const QString& Title,
                                         const QString& Text, QMessageBox::StandardButtons Buttons,
                                         QMessageBox::StandardButton DefaultButton) override {
    // Line breaks are adjusted only here, so an installed replacement receives the text exactly as
    // the caller passed it.
    QMessageBox Box(Icon, Title, MessageBoxText(Text), Buttons, Parent);
    // With NoButton the choice of the default button is left to Qt.
    if (DefaultButton != QMessageBox::NoButton) Box.setDefaultButton(DefaultButton);
    return static_cast<QMessageBox::StandardButton>(Box.exec());
  }
  QString OpenFileName(QWidget* Parent, const QString& Caption, const QString& Dir, const QString& Filter,
                       const QString& DefaultSuffix) override {
    return FileName(Parent, Caption, Dir, Filter, DefaultSuffix, QFileDialog::AcceptOpen, nullptr);
  }
  QString SaveFileName(QWidget* Parent, const QString& Caption, const QString& Dir, const QString& Filter,
                       const QString& DefaultSuffix, QString* SelectedFilter) override {
    return FileName(Parent, Caption, Dir, Filter, DefaultSuffix, QFileDialog::AcceptSave, SelectedFilter);
  }
  QString ExistingDirectory(QWidget* Parent, const QString& Caption, const QString& Dir) override {
    return QFileDialog::getExistingDirectory(Parent, Caption, Dir);
  }
  int ExecDialog(QDialog& Dialog) override { return Dialog.exec(); }

 private:
  // The static helpers of QFileDialog take no default suffix; the dialog
  // asks before it replaces a file (the save mode's default).
  static QString FileName(QWidget* Parent, const QString& Caption, const QString& Dir, const QString& Filter,
                          const QString& DefaultSuffix, QFileDialog::AcceptMode Mode, QString* SelectedFilter) {
    QFileDialog Dialog(Parent, Caption, Dir, Filter);
    Dialog.setAcceptMode(Mode);
    // AnyFile lets the user name a file that does not exist yet, which saving needs; ExistingFile
    // accepts only one that is there.
    Dialog.setFileMode(Mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!DefaultSuffix.isEmpty()) Dialog.setDefaultSuffix(DefaultSuffix);
    // Cancelling returns before SelectedFilter is written, so the caller's value stays as it was.
    if (Dialog.exec() != QDialog::Accepted) return {};
    if (SelectedFilter) *SelectedFilter = Dialog.selectedNameFilter();
    const QStringList Files = Dialog.selectedFiles();
    // front() must not be called on an empty list.
    return Files.isEmpty() ? QString() : Files.front();
  }
};

// Built on first use, so nothing is constructed while a replacement answers every call.
TRealDialogs& RealDialogs() {
  static TRealDialogs Real;
  return Real;
}

// Being a local static, the pointer is ready even when SetDialogs is called during the start-up of
// another source file.
std::atomic<IDialogs*>& Current() {
  static std::atomic<IDialogs*> Installed{nullptr};
  return Installed;
}

// Null when no window of the application is active; the message box then has no parent.
QWidget* ActiveWindow() { return QApplication::activeWindow(); }

}  // namespace

IDialogs& Dialogs() {
  // The pointer is loaded once, so the null test and the use see the same object even if
  // SetDialogs runs in between.
  IDialogs* Installed = Current().load();
  return Installed ? *Installed : RealDialogs();
}

// Keep the result and pass it back to undo the installation. It may be null, which brings back the
// real dialogs.
IDialogs* SetDialogs(IDialogs* Replacement) { return Current().exchange(Replacement); }

QString ApplicationTitle() {
  const QString Title = QGuiApplication::applicationDisplayName();
  return Title.isEmpty() ? QCoreApplication::applicationName() : Title;
}

// "A", CR LF, "B", CR, "C" comes out as "A", a line break and "BC".
QString MessageBoxText(const QString& Text) {
  QString shown = Text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.remove(u'\r');
  return shown;
}

QMessageBox::StandardButton MessageBox(const QString& Text, QMessageBox::Icon Icon, QMessageBox::StandardButtons Buttons,
                                       QMessageBox::StandardButton DefaultButton) {
  return Dialogs().MessageBox(ActiveWindow(), Icon, ApplicationTitle(), Text, Buttons, DefaultButton);
}

void ShowMessage(const QString& Text) { MessageBox(Text, QMessageBox::Information, QMessageBox::Ok); }

void ShowError(const QString& Text) { MessageBox(Text, QMessageBox::Critical, QMessageBox::Ok); }

bool AskYesNo(const QString& Text, QMessageBox::StandardButton DefaultButton) {
  // Any answer other than Yes counts as no.
  return MessageBox(Text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, DefaultButton) == QMessageBox::Yes;
}

QString GetOpenFileName(QWidget* Parent, const QString& Caption, const QString& Dir, const QString& Filter,
                        const QString& DefaultSuffix) {
  return Dialogs().OpenFileName(Parent, Caption, Dir, Filter, DefaultSuffix);
}

QString GetSaveFileName(QWidget* Parent, const QString& Caption, const QString& Dir, const QString& Filter,
                        const QString& DefaultSuffix, QString* SelectedFilter) {
  return Dialogs().SaveFileName(Parent, Caption, Dir, Filter, DefaultSuffix, SelectedFilter);
}

int FilterIndex(const QString& Filter, const QString& Entry) {
  // Entry must match a whole entry exactly, case included. In "Text (*.txt);;All (*)" the entry
  // "All (*)" is at index 1 and gives 2; a missing one has index -1 and gives 0.
  return static_cast<int>(Filter.split(QStringLiteral(";;")).indexOf(Entry)) + 1;
}

QString GetExistingDirectory(QWidget* Parent, const QString& Caption, const QString& Dir) {
  return Dialogs().ExistingDirectory(Parent, Caption, Dir);
}

// The dialog stays the caller's, who can still read its fields afterwards, as BrowseComputer does.
int ExecDialog(QDialog& Dialog) { return Dialogs().ExecDialog(Dialog); }

}  // namespace velmor::qt
