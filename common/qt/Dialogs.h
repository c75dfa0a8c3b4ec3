// Message boxes, questions, file dialogs and modal dialogs of the programs go
// through one replaceable set of dialogs, so that tests answer them in
// advance and no test ever waits on a modal window.
#pragma once

#include <QMessageBox>
#include <QString>

class QDialog;
class QWidget;

namespace velmor::qt {

class IDialogs {
 public:
  virtual ~IDialogs() = default;
  // A message box; returns the button pressed.
  virtual QMessageBox::StandardButton MessageBox(QWidget* Parent, QMessageBox::Icon Icon, const QString& Title,
                                                 const QString& Text, QMessageBox::StandardButtons Buttons,
                                                 QMessageBox::StandardButton DefaultButton) = 0;
  // The chosen file or folder, empty when the user cancels. A file dialog
  // completes a typed name without a suffix with DefaultSuffix (when not
  // empty) before it answers, so the save dialog's question whether to
  // replace a file sees the completed name.
  virtual QString OpenFileName(QWidget* Parent, const QString& Caption, const QString& Dir, const QString& Filter,
                               const QString& DefaultSuffix) = 0;
  // A save dialog also answers the filter entry chosen (one of Filter's
  // entries as written, the first when nothing else was chosen) in
  // SelectedFilter, when that is not null.
  virtual QString SaveFileName(QWidget* Parent, const QString& Caption, const QString& Dir, const QString& Filter,
                               const QString& DefaultSuffix, QString* SelectedFilter) = 0;
  virtual QString ExistingDirectory(QWidget* Parent, const QString& Caption, const QString& Dir) = 0;
  // Runs a modal dialog; returns its result (QDialog::Accepted or Rejected).
  virtual int ExecDialog(QDialog& Dialog) = 0;
};

// The dialogs in use: the real ones unless others are installed.
IDialogs& Dialogs();

// Installs Replacement (not owned; nullptr restores the real dialogs) and
// returns the one it replaces.
IDialogs* SetDialogs(IDialogs* Replacement);

// The text a real message box shows: CR LF as one line break, a lone CR
// dropped. Callers pass their texts as they stand; the boxes shown apply this.
QString MessageBoxText(const QString& Text);

// The application's title, used as the caption of its message boxes.
QString ApplicationTitle();

// An information box with an OK button.
void ShowMessage(const QString& Text);
// An error box with an OK button.
void ShowError(const QString& Text);
// A question with the buttons Yes and No; true for Yes.
bool AskYesNo(const QString& Text, QMessageBox::StandardButton DefaultButton = QMessageBox::No);
// A message box of the application's title.
QMessageBox::StandardButton MessageBox(const QString& Text, QMessageBox::Icon Icon, QMessageBox::StandardButtons Buttons,
                                       QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton);

// Filter entries name their patterns as "*.txt" or "*" (never "*.*", which
// misses names without a dot).
QString GetOpenFileName(QWidget* Parent, const QString& Caption, const QString& Dir = {}, const QString& Filter = {},
                        const QString& DefaultSuffix = {});
QString GetSaveFileName(QWidget* Parent, const QString& Caption, const QString& Dir = {}, const QString& Filter = {},
                        const QString& DefaultSuffix = {}, QString* SelectedFilter = nullptr);
// The 1-based position of Entry among the entries of Filter (";;" between
// them), 0 when it is none of them.
int FilterIndex(const QString& Filter, const QString& Entry);
QString GetExistingDirectory(QWidget* Parent, const QString& Caption, const QString& Dir = {});
int ExecDialog(QDialog& Dialog);

}  // namespace velmor::qt
