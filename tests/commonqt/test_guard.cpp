/*
 * Checks how errors thrown in event handlers reach the user, and the dialog functions that tests
 * can answer by script. A guarded handler lets no exception out: an abort stays silent, and other
 * errors go to the installed error handler or, without one, to an error box. TFakeDialogs stands
 * in for the real boxes; it hands out prepared answers in order and records what was shown.
 */
#include <QMessageBox>
#include <QObject>
#include <QPushButton>

#include <gtest/gtest.h>

#include <stdexcept>

#include "common/qt/Dialogs.h"
#include "common/qt/HandlerGuard.h"
#include "tests/supportqt/FakeDialogs.h"

namespace velmor::qt {
namespace {

using velmor::testing::TFakeDialogs;
using velmor::testing::TShownDialog;

// Each handler leaves by a different kind of throw, down to a plain int that has no message. Calls
// is raised first, so it proves that a handler ran even when nothing is shown.
class TPage : public QObject {
 public:
  int Calls = 0;
  void btnAbortClick() {
    ++Calls;
    Abort();
  }
  void btnFailClick() {
    ++Calls;
    throw Exception(u"Нет связи");
  }
  void btnStdClick() {
    ++Calls;
    throw std::runtime_error("bad things happened.");
  }
  void btnIntClick() {
    ++Calls;
    throw 42;
  }
};

TEST(HandlerGuard, AbortIsSilentOtherErrorsReachTheErrorBox) {
  TFakeDialogs Fake;
  TPage Page;
  QPushButton Abort, Fail, Std, Int;
  QObject::connect(&Abort, &QPushButton::clicked, &Page, Guarded(&Page, &TPage::btnAbortClick));
  QObject::connect(&Fail, &QPushButton::clicked, &Page, Guarded(&Page, &TPage::btnFailClick));
  QObject::connect(&Std, &QPushButton::clicked, &Page, Guarded(&Page, &TPage::btnStdClick));
  QObject::connect(&Int, &QPushButton::clicked, &Page, Guarded(&Page, &TPage::btnIntClick));
  Abort.click();
  EXPECT_TRUE(Fake.Shown().empty());
  Fail.click();
  Std.click();
  Int.click();
  // Four handlers ran but only three messages follow, since the abort shows none.
  EXPECT_EQ(Page.Calls, 4);
  // The error box adds a period after a letter, not after a period.
  EXPECT_EQ(Fake.Messages(),
            (QStringList{QStringLiteral("Нет связи."), QStringLiteral("bad things happened."),
                         QStringLiteral("Unknown exception.")}));
  ASSERT_EQ(Fake.Shown().size(), 3u);
  EXPECT_EQ(Fake.Shown()[0].Icon, QMessageBox::Critical);
  EXPECT_EQ(Fake.Shown()[0].Buttons, QMessageBox::Ok);
}

// An installed handler takes the place of the error box and gets the raw message: CR LF is kept
// and no period is added. Neither EAbort nor a call that succeeds reaches it.
TEST(HandlerGuard, InstalledErrorHandlerGetsTheMessage) {
  TFakeDialogs Fake;
  QStringList Seen;
  SetErrorHandler([&](const QString& Message) { Seen.push_back(Message); });
  RunGuarded([] { throw Exception(u"Некорректное значение в поле\r\n\"Сумма\""); });
  RunGuarded([] { throw EAbort(); });
  RunGuarded([] {});
  // The handler refers to the local list Seen, so it is taken off before the test ends.
  SetErrorHandler({});
  EXPECT_EQ(Seen, QStringList{QStringLiteral("Некорректное значение в поле\r\n\"Сумма\"")});
  EXPECT_TRUE(Fake.Shown().empty());
  // A failing error handler is contained too.
  SetErrorHandler([](const QString&) { throw std::runtime_error("handler broke"); });
  // Nothing is compared here: the test passes if no exception gets out, neither "x" nor the one
  // thrown by the handler itself.
  RunGuarded([] { throw std::runtime_error("x"); });
  SetErrorHandler({});
}

// A digit counts as a word character, so "code 5" becomes "code 5.". A text ending in a period or
// a quote is left alone, and an empty one stays empty.
TEST(HandlerGuard, ErrorBoxTextAddsAPeriodOnlyAfterAWordCharacter) {
  EXPECT_EQ(ErrorBoxText(QStringLiteral("Ошибка")), QStringLiteral("Ошибка."));
  EXPECT_EQ(ErrorBoxText(QStringLiteral("Done.")), QStringLiteral("Done."));
  EXPECT_EQ(ErrorBoxText(QStringLiteral("\"Сумма\"")), QStringLiteral("\"Сумма\""));
  EXPECT_EQ(ErrorBoxText(QStringLiteral("code 5")), QStringLiteral("code 5."));
  EXPECT_EQ(ErrorBoxText(QString()), QString());
}

TEST(DialogSeams, QuestionsAndFileDialogsTakeTheScriptedAnswers) {
  TFakeDialogs Fake;
  Fake.AnswerMessage(QMessageBox::Yes);
  Fake.AnswerMessage(QMessageBox::No);
  Fake.AnswerFileName(QStringLiteral("/tmp/a.bin"));
  // An empty name stands for a cancelled file dialog.
  Fake.AnswerFileName(QString());
  EXPECT_TRUE(AskYesNo(QStringLiteral("Продолжить?")));
  EXPECT_FALSE(AskYesNo(QStringLiteral("Ещё раз?")));
  ShowMessage(QStringLiteral("Готово"));  // nothing to choose, needs no answer
  EXPECT_EQ(GetOpenFileName(nullptr, QStringLiteral("Открыть")), QStringLiteral("/tmp/a.bin"));
  EXPECT_EQ(GetSaveFileName(nullptr, QStringLiteral("Сохранить")), QString());
  // Dialogs are recorded in the order of the calls, whatever their kind: two questions, the
  // message, then open and save at indexes 3 and 4. Messages() lists the texts of the three
  // message boxes alone.
  ASSERT_EQ(Fake.Shown().size(), 5u);
  EXPECT_EQ(Fake.Shown()[0].Icon, QMessageBox::Question);
  EXPECT_EQ(Fake.Shown()[0].Buttons, QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(Fake.Shown()[2].Icon, QMessageBox::Information);
  EXPECT_EQ(Fake.Shown()[3].Kind, TShownDialog::OpenFile);
  EXPECT_EQ(Fake.Shown()[4].Title, QStringLiteral("Сохранить"));
  EXPECT_EQ(Fake.Messages(), (QStringList{QStringLiteral("Продолжить?"), QStringLiteral("Ещё раз?"),
                                          QStringLiteral("Готово")}));
}

// The suffix is added only to a name that has none: "/tmp/report" becomes "/tmp/report.txt",
// "/tmp/report.log" keeps its own. A cancelled dialog must stay empty and not turn into ".txt".
TEST(DialogSeams, FileDialogsCompleteANameWithTheirDefaultSuffix) {
  TFakeDialogs Fake;
  const QString Filter = QStringLiteral("Текстовые файлы (*.txt);;Все файлы (*)");
  for (const char* Answer : {"/tmp/report", "/tmp/report.log", ""}) Fake.AnswerFileName(QString::fromLatin1(Answer));
  EXPECT_EQ(GetSaveFileName(nullptr, {}, {}, Filter, QStringLiteral("txt")), QStringLiteral("/tmp/report.txt"));
  EXPECT_EQ(GetOpenFileName(nullptr, {}, {}, Filter, QStringLiteral("txt")), QStringLiteral("/tmp/report.log"));
  EXPECT_EQ(GetSaveFileName(nullptr, {}, {}, Filter, QStringLiteral("txt")), QString()) << "cancelled";
  ASSERT_EQ(Fake.Shown().size(), 3u);
  for (const TShownDialog& Shown : Fake.Shown()) {
    EXPECT_EQ(Shown.Filter, Filter);
    EXPECT_EQ(Shown.DefaultSuffix, QStringLiteral("txt"));
  }
}

// The script gives a name with the second filter, a name without a filter, and a cancelled dialog
// that still names a filter.
TEST(DialogSeams, ASaveDialogAnswersTheChosenFilter) {
  TFakeDialogs Fake;
  const QString Filter = QStringLiteral("Отчет (*.crpt);;Отчет (*.txt)");
  Fake.AnswerFileName(QStringLiteral("/tmp/a"), QStringLiteral("Отчет (*.txt)"));
  Fake.AnswerFileName(QStringLiteral("/tmp/b"));
  Fake.AnswerFileName(QString(), QStringLiteral("Отчет (*.txt)"));
  QString Chosen = QStringLiteral("untouched");
  EXPECT_EQ(GetSaveFileName(nullptr, {}, {}, Filter, {}, &Chosen), QStringLiteral("/tmp/a"));
  EXPECT_EQ(Chosen, QStringLiteral("Отчет (*.txt)"));
  // Entries are counted from 1, so the second one gives 2. That leaves 0 for a filter that is not
  // in the list, as the last check shows.
  EXPECT_EQ(FilterIndex(Filter, Chosen), 2);
  EXPECT_EQ(GetSaveFileName(nullptr, {}, {}, Filter, {}, &Chosen), QStringLiteral("/tmp/b"));
  EXPECT_EQ(Chosen, QStringLiteral("Отчет (*.crpt)")) << "the first entry unless another is chosen";
  EXPECT_EQ(FilterIndex(Filter, Chosen), 1);
  // Set back to a marker, so that a write to Chosen by the cancelled dialog would be noticed.
  Chosen = QStringLiteral("untouched");
  EXPECT_EQ(GetSaveFileName(nullptr, {}, {}, Filter, {}, &Chosen), QString()) << "cancelled";
  EXPECT_EQ(Chosen, QStringLiteral("untouched"));
  EXPECT_EQ(FilterIndex(Filter, QStringLiteral("Все файлы (*)")), 0);
}

}  // namespace
}  // namespace velmor::qt
