// Dialogs that tests answer in advance.
//
// While a TFakeDialogs lives, every message box, question, file dialog and
// modal dialog of the programs goes to it: it records what was shown and
// answers with the next scripted answer of that kind. A box with nothing to
// choose (only OK) needs no answer. A question, file dialog or dialog without
// an answer fails the running test and is answered "cancel", so no test waits
// on a window; answers left unused when the fake is destroyed fail the test
// too. A fake made with TUnanswered::TakeDefault fails nothing instead: an
// unanswered question returns its default button (OK when it has none), a
// file dialog is cancelled and a dialog is rejected. OnExec, when set, runs
// every modal dialog that has no answer of its own.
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
  QWidget* Parent = nullptr;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QString Title;  // the box's title, the file dialog's caption, the dialog's window title
  QString Text;   // the box's text, the file dialog's folder, the dialog's object name
  QMessageBox::StandardButtons Buttons;
  QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;
  QString Filter = QString();         // a file dialog's filter
  QString DefaultSuffix = QString();  // a file dialog's default suffix
};

class TFakeDialogs : public qt::IDialogs {
 public:
  // What a question, file dialog or dialog nobody answered does.
  enum class TUnanswered { Fail, TakeDefault };

  explicit TFakeDialogs(TUnanswered Unanswered = TUnanswered::Fail);
  ~TFakeDialogs() override;
  TFakeDialogs(const TFakeDialogs&) = delete;
  TFakeDialogs& operator=(const TFakeDialogs&) = delete;

  // The button the next message box that offers a choice returns.
  void AnswerMessage(QMessageBox::StandardButton Button);
  // The name the next file or folder dialog returns ("" for cancel); a name
  // without a suffix gets the dialog's default suffix, as the real one does.
  void AnswerFileName(const QString& FileName);
  // The same for a save dialog whose filter entry Filter is chosen (one of
  // the dialog's entries as written; a save answered by AnswerFileName
  // chooses the first).
  void AnswerFileName(const QString& FileName, const QString& Filter);
  // Runs instead of the next modal dialog; may fill the dialog's fields and
  // returns its result.
  void AnswerDialog(std::function<int(QDialog&)> Answer);

  // Drops the answers not asked for yet.
  void ForgetAnswers();

  const std::vector<TShownDialog>& Shown() const { return FShown; }
  // The message boxes shown, in order.
  std::vector<TShownDialog> Boxes() const;
  // The texts of the message boxes shown, in order.
  QStringList Messages() const;
  void Clear() { FShown.clear(); }

  // Runs every modal dialog that has no answer of its own; returns its result.
  std::function<int(QDialog&)> OnExec;

  QMessageBox::StandardButton MessageBox(QWidget* Parent, QMessageBox::Icon Icon, const QString& Title,
                                         const QString& Text, QMessageBox::StandardButtons Buttons,
                                         QMessageBox::StandardButton DefaultButton) override;
  QString OpenFileName(QWidget* Parent, const QString& Caption, const QString& Dir, const QString& Filter,
                       const QString& DefaultSuffix) override;
  QString SaveFileName(QWidget* Parent, const QString& Caption, const QString& Dir, const QString& Filter,
                       const QString& DefaultSuffix, QString* SelectedFilter) override;
  QString ExistingDirectory(QWidget* Parent, const QString& Caption, const QString& Dir) override;
  int ExecDialog(QDialog& Dialog) override;

 private:
  struct TFileAnswer {
    QString FileName;
    QString Filter;  // empty: the dialog's first entry
  };
  QString NextFileName(TShownDialog::TKind Kind, QWidget* Parent, const QString& Caption, const QString& Dir,
                       const QString& Filter = {}, const QString& DefaultSuffix = {},
                       QString* SelectedFilter = nullptr);

  TUnanswered FUnanswered;
  qt::IDialogs* FPrevious;
  std::vector<TShownDialog> FShown;
  std::deque<QMessageBox::StandardButton> FMessageAnswers;
  std::deque<TFileAnswer> FFileAnswers;
  std::deque<std::function<int(QDialog&)>> FDialogAnswers;
};

}  // namespace velmor::testing
