// The digit filter: typed keys, the keyboard's and the context menu's paste,
// drops and input-method text all follow one rule.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

#include "common/qt/DigitFilter.h"
#include "common/qt/HandlerGuard.h"

namespace velmor::qt {
namespace {

// Each test starts with an edit holding "12" whose filter passes "." besides the digits. What
// reaches the error handler is gathered in errors, so a test can check that a refused text is
// dropped without a report.
class DigitFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    SetErrorHandler([this](const QString& m) { errors << m; });
    filter = SetDigitsOnly(&edit, QStringLiteral("."));
    edit.setText(QStringLiteral("12"));
  }
  // The handler captures this fixture, so it has to go before the fixture does; left installed, a
  // later error would be written into a destroyed list.
  void TearDown() override { SetErrorHandler(nullptr); }

  // Opens the edit's menu with a real context menu event and triggers the paste item, so the paste
  // takes the user's path. An ASSERT in here ends only this helper; the calling test goes on.
  void ContextMenuPaste() {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit.mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(&edit, &event);
    auto* menu = edit.findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    // The item the user picks: the one captioned as the edit's paste.
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
      if (a->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste"))) paste = a;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    // Deleted at once rather than left to the event loop, so that findChild in the next call
    // cannot come upon this old menu.
    delete menu;
  }

  // Sends the drag's entry and then the drop even if the entry was refused, so the drop itself is
  // tested against the rule as well. The result tells only whether the entry was accepted; what
  // was inserted is for the caller to check.
  bool Drop(const QString& text) {
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &enter);
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &drop);
    return enter.isAccepted();
  }

  QLineEdit edit;
  TDigitFilter* filter = nullptr;
  QStringList errors;
};

TEST_F(DigitFilter, TypedKeysPassOnlyDigitsTheExtrasAndWhatTypesNothing) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QString text;
    QString expected;
  } cases[] = {
      {Qt::Key_5, Qt::NoModifier, "5", "125"},
      {Qt::Key_5, Qt::KeypadModifier, "5", "125"},
      {Qt::Key_Period, Qt::NoModifier, ".", "12."},
      {Qt::Key_A, Qt::NoModifier, "a", "12"},
      {Qt::Key_A, Qt::ShiftModifier, "A", "12"},
      {Qt::Key_Q, Qt::NoModifier, QString::fromUtf16(u"й"), "12"},
      {Qt::Key_Space, Qt::NoModifier, " ", "12"},
      {Qt::Key_Minus, Qt::NoModifier, "-", "12"},
      {Qt::Key_Backspace, Qt::NoModifier, "\b", "1"},
      {Qt::Key_Home, Qt::NoModifier, "", "12"},
      // A command whatever the text the platform gives it.
      {Qt::Key_A, Qt::ControlModifier, "\x01", "12"},
      {Qt::Key_A, Qt::ControlModifier, "a", "12"},
  };
  // setText leaves the cursor at the end, so a key that passes appends: "12" and "5" give "125".
  // Backspace takes the last digit and leaves "1".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    edit.setText("12");
    QTest::keyClick(&edit, c.key, c.mods);  // QTest's own text first
    edit.setText("12");
    // Only this second press is checked. It carries the text of the row, so a Cyrillic letter on
    // Key_Q, or Ctrl+A with either "\x01" or "a", is tested whatever QTest would have sent.
    QKeyEvent press(QEvent::KeyPress, c.key, c.mods, c.text);
    QCoreApplication::sendEvent(&edit, &press);
    EXPECT_EQ(edit.text(), c.expected);
  }
  // Ctrl+A selects, Ctrl+C copies, Ctrl+V pastes: all reach the edit.
  for (const QString& text : {QStringLiteral("\x01"), QStringLiteral("a")}) {
    edit.setText("12");
    edit.deselect();
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, text);
    QCoreApplication::sendEvent(&edit, &selectAll);
    EXPECT_EQ(edit.selectedText(), "12");
  }
  // Emptied first, so the "12" found afterwards can only come from Ctrl+C. What is copied is the
  // selection that the last pass of the loop above left.
  QGuiApplication::clipboard()->clear();
  QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, "\x03");
  QCoreApplication::sendEvent(&edit, &copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "12");
  // Drops the selection and goes to the end. With "12" still selected the paste would replace it
  // and give "12" instead of "1212".
  edit.end(false);
  QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, "\x16");
  QCoreApplication::sendEvent(&edit, &paste);
  EXPECT_EQ(edit.text(), "1212");
  EXPECT_EQ(errors, QStringList());
}

// A text is taken or refused as a whole: "3.5" gives "123.5", while "3a" leaves "12" and not
// "123". Even a single line feed at the end refuses "34\n".
TEST_F(DigitFilter, PastesAndDropsFollowTheSameRuleWhole) {
  const struct {
    QString clip;
    bool accepted;
  } cases[] = {
      {"345", true},       {"3.5", true},     {"", true},   {"3a", false},
      {QString::fromUtf16(u"абв"), false},    {"3 4", false}, {"34\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip.toStdString());
    const QString after = c.accepted ? "12" + c.clip : QString("12");
    QGuiApplication::clipboard()->setText(c.clip);

    edit.setText("12");
    QTest::keySequence(&edit, QKeySequence::Paste);
    EXPECT_EQ(edit.text(), after) << "keyboard";

    edit.setText("12");
    ContextMenuPaste();
    EXPECT_EQ(edit.text(), after) << "context menu";

    if (!c.clip.isEmpty()) {
      edit.setText("12");
      edit.end(false);
      const bool entered = Drop(c.clip);
      EXPECT_EQ(entered, c.accepted);
      // Only the length is compared, because a drop lands at the mouse position and not
      // necessarily at the cursor. "345" must give 2 + 3 = 5 characters, "3a" must leave 2.
      EXPECT_EQ(edit.text().size(), c.accepted ? 2 + c.clip.size() : 2) << "drop";
    }

    edit.setText("12");
    edit.end(false);
    // An input method commits its text through an event of its own, with no key press, so
    // filtering keys alone would let it by.
    QInputMethodEvent input;
    input.setCommitString(c.clip);
    QCoreApplication::sendEvent(&edit, &input);
    EXPECT_EQ(edit.text(), after) << "input method";
  }
  EXPECT_EQ(errors, QStringList());
}

// With keys only, typing is still filtered, so "12a.b3" comes out as "12.3", but text that arrives
// as a whole goes in unchecked.
TEST_F(DigitFilter, KeysOnlyFiltersTypingAndLetsEveryPasteIn) {
  filter->SetKeysOnly(true);
  edit.clear();
  QTest::keyClicks(&edit, "12a.b3");
  EXPECT_EQ(edit.text(), "12.3");
  // Backspace takes the "3"; Left and Tab type nothing and must leave "12." as it is.
  QTest::keyClick(&edit, Qt::Key_Backspace);
  QTest::keyClick(&edit, Qt::Key_Left);
  QTest::keyClick(&edit, Qt::Key_Tab);
  EXPECT_EQ(edit.text(), "12.");
  QGuiApplication::clipboard()->setText("abc");
  edit.setText("12");
  edit.end(false);
  // Ctrl+V is a key press too, yet it counts as a paste here: "abc" goes in although none of its
  // letters could be typed.
  QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, "\x16");
  QCoreApplication::sendEvent(&edit, &paste);
  EXPECT_EQ(edit.text(), "12abc") << "Ctrl+V";
  edit.setText("12");
  edit.end(false);
  ContextMenuPaste();
  EXPECT_EQ(edit.text(), "12abc") << "context menu";
  EXPECT_TRUE(Drop("x1"));
  EXPECT_EQ(errors, QStringList());
}

TEST_F(DigitFilter, ExtrasAreTheFiltersOwnAndAPasteCheckRunsFirst) {
  QLineEdit plain;
  // Set up without extras, so "." is dropped here although the fixture's own filter passes it.
  SetDigitsOnly(&plain);
  QTest::keyClicks(&plain, "1.2");
  EXPECT_EQ(plain.text(), "12");

  // The paste check's error is reported and nothing is pasted; a text it
  // lets through still meets the digit rule.
  filter->SetPasteCheck([](const QString& text) {
    if (text.size() > 3) throw std::runtime_error("too long");
  });
  // The edit is not reset between the three pastes. "34567" has 5 characters and fails the check,
  // "3a" passes it with 2 but breaks the digit rule without a report, and "34" is appended to
  // "12", giving "1234".
  for (const QString& clip : {QStringLiteral("34567"), QStringLiteral("3a"), QStringLiteral("34")})
    QGuiApplication::clipboard()->setText(clip), edit.end(false), filter->Paste(&edit);
  EXPECT_EQ(edit.text(), "1234");
  EXPECT_EQ(errors, QStringList{"too long"});

  // A read-only edit takes no paste at all.
  edit.setReadOnly(true);
  // The clipboard still holds "34", so a paste that got through would show as "123434".
  filter->Paste(&edit);
  EXPECT_EQ(edit.text(), "1234");
}

}  // namespace
}  // namespace velmor::qt
