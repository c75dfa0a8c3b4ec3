// Shared pieces of the test program's tests: a fixture with the recording
// control, its own settings folder, the error handler and the message boxes
// answered in advance, and small helpers to reach widgets by name.
#pragma once

#include "common/qt/Dialogs.h"
#include "driver/Types.h"
#include "tests/support/RecordingControl.h"
#include "tests/supportqt/FakeDialogs.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << "{";
  for (const QString& s : l) *os << '"' << s.toStdString() << "\" ";
  *os << "}";
}
QT_END_NAMESPACE

namespace velmor::test {

// Message boxes and dialogs answered at once: a question takes its default
// button, a file dialog is cancelled, a dialog is rejected unless OnExec or an
// answer of its own runs it; every box is kept.
class FakeDialogs : public testing::TFakeDialogs {
 public:
  FakeDialogs() : TFakeDialogs(TUnanswered::TakeDefault) {}
};

class ProbantTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  RecordingControl& Ctl() { return *factory.control; }
  // The writes and calls of the journal as EntryText lines, without the reads.
  std::vector<std::string> PutsAndCalls();
  // Answers ReadModelParamValue by ModelParamNumber (unknown numbers fail
  // with code 1).
  void SetModelParams(std::map<int, OleVariant> params);
  // The state of a register that the status reports share: mode, software,
  // numbers, date and time, some device flags.
  void SetStatusState();
  // A CashCore model without a fiscal storage, with its fiscal memory's
  // state and counters and some of its flags set.
  void SetCashCoreModel();
  // The capabilities the status page asks for, of a current FN model.
  void SetFNModel();

  QTemporaryDir settingsDir;
  RecordingFactory factory;
  FakeDialogs dialogs;
  QStringList errors;  // messages that reached the error handler
  qt::IDialogs* previousDialogs = nullptr;
};

QPushButton* Button(QWidget* root, const char* name);
void Click(QWidget* root, const char* name);
TDateTime Day(int y, int m, int d);
TDateTime TimeOfDay(int h, int m, int s);

}  // namespace velmor::test
