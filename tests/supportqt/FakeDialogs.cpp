/*
 * Answers the calls of the qt::IDialogs interface from scripts: each call is first recorded in
 * FShown and then takes the front of the answer queue for its kind. The three queues are
 * independent, so the order of answers matters only within a kind; open, save and folder dialogs
 * share one queue. When a queue is empty FUnanswered decides, though a modal dialog tries OnExec
 * first. Answers have to be queued before the code under test opens the dialog.
 */
#include "tests/supportqt/FakeDialogs.h"

#include <QDialog>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace velmor::testing {

// SetDialogs hands back the dialogs in force until now, so fakes can nest and the newest one
// answers. They must be destroyed in reverse order of creation, or FPrevious would reinstall a
// fake that is already gone.
TFakeDialogs::TFakeDialogs(TUnanswered Unanswered) : FUnanswered(Unanswered), FPrevious(qt::SetDialogs(this)) {}

TFakeDialogs::~TFakeDialogs() {
  qt::SetDialogs(FPrevious);
  EXPECT_TRUE(FMessageAnswers.empty()) << FMessageAnswers.size() << " message answer(s) were never asked for";
  EXPECT_TRUE(FFileAnswers.empty()) << FFileAnswers.size() << " file answer(s) were never asked for";
  EXPECT_TRUE(FDialogAnswers.empty()) << FDialogAnswers.size() << " dialog answer(s) were never asked for";
}

void TFakeDialogs::AnswerMessage(QMessageBox::StandardButton Button) { FMessageAnswers.push_back(Button); }

void TFakeDialogs::AnswerFileName(const QString& FileName) { FFileAnswers.push_back({FileName, {}}); }

void TFakeDialogs::AnswerFileName(const QString& FileName, const QString& Filter) {
  FFileAnswers.push_back({FileName, Filter});
}

void TFakeDialogs::AnswerDialog(std::function<int(QDialog&)> Answer) { FDialogAnswers.push_back(std::move(Answer)); }

// The record in FShown stays. With the queues empty, the destructor has no unused answers to
// report.
void TFakeDialogs::ForgetAnswers() {
  FMessageAnswers.clear();
  FFileAnswers.clear();
  FDialogAnswers.clear();
}

std::vector<TShownDialog> TFakeDialogs::Boxes() const {
  std::vector<TShownDialog> Boxes;
  for (const TShownDialog& Shown : FShown)
    if (Shown.Kind == TShownDialog::Message) Boxes.push_back(Shown);
  return Boxes;
}

QStringList TFakeDialogs::Messages() const {
  QStringList Texts;
  for (const TShownDialog& Shown : FShown)
    if (Shown.Kind == TShownDialog::Message) Texts.push_back(Shown.Text);
  return Texts;
}

QMessageBox::StandardButton TFakeDialogs::MessageBox(QWidget* Parent, QMessageBox::Icon Icon, const QString& Title,
                                                     const QString& Text, QMessageBox::StandardButtons Buttons,
                                                     QMessageBox::StandardButton DefaultButton) {
  // Recorded before an answer is sought, so a box that fails the test still appears in Boxes() and
  // Messages().
  FShown.push_back({TShownDialog::Message, Parent, Icon, Title, Text, Buttons, DefaultButton});
  // Only a set of exactly Ok, or no buttons, offers no choice; Ok with Cancel is a choice, and so
  // is Yes alone.
  const bool Choice = Buttons != QMessageBox::Ok && Buttons != QMessageBox::NoButton;
  if (!FMessageAnswers.empty()) {
    // A box with nothing to choose takes an answer scripted for it all the
    // same, and is closed with OK.
    QMessageBox::StandardButton Answer = FMessageAnswers.front();
    FMessageAnswers.pop_front();
    return Choice ? Answer : QMessageBox::Ok;
  }
  if (FUnanswered == TUnanswered::TakeDefault)
    return DefaultButton == QMessageBox::NoButton ? QMessageBox::Ok : DefaultButton;
  if (!Choice) return QMessageBox::Ok;
  ADD_FAILURE() << "Unanswered question: " << Text.toStdString();
  // ADD_FAILURE does not end the test, so the caller still needs a button: Cancel if offered, else
  // No, else NoButton. A Yes/No question therefore gets No.
  if (Buttons & QMessageBox::Cancel) return QMessageBox::Cancel;
  if (Buttons & QMessageBox::No) return QMessageBox::No;
  return QMessageBox::NoButton;
}

// Serves all three kinds of file dialog. An empty result means cancel, whether scripted or for
// want of an answer, and *SelectedFilter then keeps the caller's value.
QString TFakeDialogs::NextFileName(TShownDialog::TKind Kind, QWidget* Parent, const QString& Caption,
                                   const QString& Dir, const QString& Filter, const QString& DefaultSuffix,
                                   QString* SelectedFilter) {
  TShownDialog Shown{Kind, Parent, QMessageBox::NoIcon, Caption, Dir, {}};
  Shown.Filter = Filter;
  Shown.DefaultSuffix = DefaultSuffix;
  FShown.push_back(Shown);
  if (FFileAnswers.empty()) {
    if (FUnanswered == TUnanswered::Fail) ADD_FAILURE() << "Unanswered file dialog: " << Caption.toStdString();
    return {};
  }
  const TFileAnswer Next = FFileAnswers.front();
  FFileAnswers.pop_front();
  QString Answer = Next.FileName;
  // Only SaveFileName can pass SelectedFilter, so a filter scripted for an open or folder dialog
  // is ignored. For "Text (*.txt);;All (*)" the script has to name a whole entry, such as "All
  // (*)"; without one, "Text (*.txt)" is reported as chosen.
  if (SelectedFilter && !Answer.isEmpty()) {
    const QStringList Entries = Filter.split(QStringLiteral(";;"));
    if (!Next.Filter.isEmpty() && !Entries.contains(Next.Filter))
      ADD_FAILURE() << "The file dialog offers no filter " << Next.Filter.toStdString();
    *SelectedFilter = Next.Filter.isEmpty() ? Entries.front() : Next.Filter;
  }
  // As the real dialog does: a chosen name without a suffix gets the default.
  if (!Answer.isEmpty() && !DefaultSuffix.isEmpty() && QFileInfo(Answer).suffix().isEmpty())
    Answer += u'.' + DefaultSuffix;
  // With the default suffix "txt", "report" comes back as "report.txt", while "report.csv" is left
  // alone.
  return Answer;
}

QString TFakeDialogs::OpenFileName(QWidget* Parent, const QString& Caption, const QString& Dir, const QString& Filter,
                                   const QString& DefaultSuffix) {
  return NextFileName(TShownDialog::OpenFile, Parent, Caption, Dir, Filter, DefaultSuffix);
}

QString TFakeDialogs::SaveFileName(QWidget* Parent, const QString& Caption, const QString& Dir, const QString& Filter,
                                   const QString& DefaultSuffix, QString* SelectedFilter) {
  return NextFileName(TShownDialog::SaveFile, Parent, Caption, Dir, Filter, DefaultSuffix, SelectedFilter);
}

QString TFakeDialogs::ExistingDirectory(QWidget* Parent, const QString& Caption, const QString& Dir) {
  return NextFileName(TShownDialog::Directory, Parent, Caption, Dir);
}

int TFakeDialogs::ExecDialog(QDialog& Dialog) {
  FShown.push_back({TShownDialog::Dialog, Dialog.parentWidget(), QMessageBox::NoIcon, Dialog.windowTitle(),
                    Dialog.objectName(), {}});
  if (FDialogAnswers.empty()) {
    // Tried before the failure is raised, so while OnExec is set no modal dialog counts as
    // unanswered.
    if (OnExec) return OnExec(Dialog);
    if (FUnanswered == TUnanswered::Fail) ADD_FAILURE() << "Unanswered dialog: " << Dialog.objectName().toStdString();
    return QDialog::Rejected;
  }
  // The answer leaves the queue before it runs, so if it opens another modal dialog, that one
  // takes the next answer and not this one again.
  std::function<int(QDialog&)> Answer = std::move(FDialogAnswers.front());
  FDialogAnswers.pop_front();
  return Answer(Dialog);
}

}  // namespace velmor::testing
