// Dialogs that tests answer in advance.
//
// While a TFakeDialogs lives, every message box, question, file dialog and
// modal dialog of the programs goes to it: it records what was shown and
// answers with the next scripted answer of that kind. A box with nothing to
// choose (only OK) needs no answer. A question, file dialog or dialog without
// an answer fails the running test and is answered "cancel", so no test waits
// on a window; answers left unused when the fake is destroyed fail the test
// too.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

#include "common/qt/Dialogs.h"

namespace velmor::testing {

struct TShownDialog {
  enum TKind { Message, OpenFile, SaveFile, Directory, Dialog };
  TKind Kind = Message;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QString Title;  // the box's title, the file dialog's caption, the dialog's window title
  QString Text;   // the box's text, the file dialog's folder, the dialog's object name
  QMessageBox::StandardButtons Buttons;
};

class TFakeDialogs : public qt::IDialogs {
 public:
  TFakeDialogs();
  ~TFakeDialogs() override;
  TFakeDialogs(const TFakeDialogs&) = delete;
  TFakeDialogs& operator=(const TFakeDialogs&) = delete;

  // The button the next message box that offers a choice returns.
  void AnswerMessage(QMessageBox::StandardButton Button);
  // The name the next file or folder dialog returns ("" for cancel).
  void AnswerFileName(const QString& FileName);
  // Runs instead of the next modal dialog; may fill the dialog's fields and
  // returns its result.
  void AnswerDialog(std::function<int(QDialog&)> Answer);

  const std::vector<TShownDialog>& Shown() const { return FShown; }
  // The texts of the message boxes shown, in order.
  QStringList Messages() const;
  void Clear() { FShown.clear(); }

  QMessageBox::StandardButton MessageBox(QWidget* Parent, QMessageBox::Icon Icon, const QString& Title,
                                         const QString& Text, QMessageBox::StandardButtons Buttons,
                                         QMessageBox::StandardButton DefaultButton) override;
  QString OpenFileName(QWidget* Parent, const QString& Caption, const QString& Dir, const QString& Filter) override;
  QString SaveFileName(QWidget* Parent, const QString& Caption, const QString& Dir, const QString& Filter) override;
  QString ExistingDirectory(QWidget* Parent, const QString& Caption, const QString& Dir) override;
  int ExecDialog(QDialog& Dialog) override;

 private:
  QString NextFileName(TShownDialog::TKind Kind, const QString& Caption, const QString& Dir);

  qt::IDialogs* FPrevious;
  std::vector<TShownDialog> FShown;
  std::deque<QMessageBox::StandardButton> FMessageAnswers;
  std::deque<QString> FFileAnswers;
  std::deque<std::function<int(QDialog&)>> FDialogAnswers;
};

}  // namespace velmor::testing
