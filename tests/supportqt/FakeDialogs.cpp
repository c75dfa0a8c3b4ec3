#include "tests/supportqt/FakeDialogs.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace velmor::testing {

TFakeDialogs::TFakeDialogs() : FPrevious(qt::SetDialogs(this)) {}

TFakeDialogs::~TFakeDialogs() {
  qt::SetDialogs(FPrevious);
  EXPECT_TRUE(FMessageAnswers.empty()) << FMessageAnswers.size() << " message answer(s) were never asked for";
  EXPECT_TRUE(FFileAnswers.empty()) << FFileAnswers.size() << " file answer(s) were never asked for";
  EXPECT_TRUE(FDialogAnswers.empty()) << FDialogAnswers.size() << " dialog answer(s) were never asked for";
}

void TFakeDialogs::AnswerMessage(QMessageBox::StandardButton Button) { FMessageAnswers.push_back(Button); }

void TFakeDialogs::AnswerFileName(const QString& FileName) { FFileAnswers.push_back(FileName); }

void TFakeDialogs::AnswerDialog(std::function<int(QDialog&)> Answer) { FDialogAnswers.push_back(std::move(Answer)); }

QStringList TFakeDialogs::Messages() const {
  QStringList Texts;
  for (const TShownDialog& Shown : FShown)
    if (Shown.Kind == TShownDialog::Message) Texts.push_back(Shown.Text);
  return Texts;
}

QMessageBox::StandardButton TFakeDialogs::MessageBox(QWidget*, QMessageBox::Icon Icon, const QString& Title,
                                                     const QString& Text, QMessageBox::StandardButtons Buttons,
                                                     QMessageBox::StandardButton) {
  FShown.push_back({TShownDialog::Message, Icon, Title, Text, Buttons});
  const bool Choice = Buttons != QMessageBox::Ok && Buttons != QMessageBox::NoButton;
  if (!Choice) {
    // Nothing to choose; an answer scripted for it is taken all the same.
    if (!FMessageAnswers.empty()) FMessageAnswers.pop_front();
    return QMessageBox::Ok;
  }
  if (FMessageAnswers.empty()) {
    ADD_FAILURE() << "Unanswered question: " << Text.toStdString();
    if (Buttons & QMessageBox::Cancel) return QMessageBox::Cancel;
    if (Buttons & QMessageBox::No) return QMessageBox::No;
    return QMessageBox::NoButton;
  }
  QMessageBox::StandardButton Answer = FMessageAnswers.front();
  FMessageAnswers.pop_front();
  return Answer;
}

QString TFakeDialogs::NextFileName(TShownDialog::TKind Kind, const QString& Caption, const QString& Dir) {
  FShown.push_back({Kind, QMessageBox::NoIcon, Caption, Dir, {}});
  if (FFileAnswers.empty()) {
    ADD_FAILURE() << "Unanswered file dialog: " << Caption.toStdString();
    return {};
  }
  QString Answer = FFileAnswers.front();
  FFileAnswers.pop_front();
  return Answer;
}

QString TFakeDialogs::OpenFileName(QWidget*, const QString& Caption, const QString& Dir, const QString&) {
  return NextFileName(TShownDialog::OpenFile, Caption, Dir);
}

QString TFakeDialogs::SaveFileName(QWidget*, const QString& Caption, const QString& Dir, const QString&) {
  return NextFileName(TShownDialog::SaveFile, Caption, Dir);
}

QString TFakeDialogs::ExistingDirectory(QWidget*, const QString& Caption, const QString& Dir) {
  return NextFileName(TShownDialog::Directory, Caption, Dir);
}

int TFakeDialogs::ExecDialog(QDialog& Dialog) {
  FShown.push_back({TShownDialog::Dialog, QMessageBox::NoIcon, Dialog.windowTitle(), Dialog.objectName(), {}});
  if (FDialogAnswers.empty()) {
    ADD_FAILURE() << "Unanswered dialog: " << Dialog.objectName().toStdString();
    return QDialog::Rejected;
  }
  std::function<int(QDialog&)> Answer = std::move(FDialogAnswers.front());
  FDialogAnswers.pop_front();
  return Answer(Dialog);
}

}  // namespace velmor::testing
