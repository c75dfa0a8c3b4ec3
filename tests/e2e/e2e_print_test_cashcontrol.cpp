// The print test page and the CashControl page through the main window:
// two programs run the lock test on one emulated register and their blocks
// reach the tape whole, and what the listener received is shown, counted
// and never stored with the page's fields.
#include "E2EFixture.h"
#include "common/qt/untUtilQt.h"
#include "driver/untDriver.h"
#include "testprogram/fmuMain.h"
#include "testprogram/receipts/fmuCashControl.h"
#include "testprogram/receipts/fmuPrintTest.h"
#include "tests/supportqt/QtWait.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdlib>
#include <map>
#include <vector>

namespace velmor::e2e {
namespace {

// Set in the second program: the state folder it shares with the first.
constexpr const char* kSharedStateVariable = "E2E_LOCK_TEST_STATE";
constexpr int kRunMs = 5000;

class PrintAndListenerPages : public EndToEnd {
 protected:
  void TearDown() override {
    FreeDriver();
    EndToEnd::TearDown();
  }

  // Runs the lock test for kRunMs, then "Прервать"; returns the page's
  // pass and error counts.
  static std::pair<int, int> RunLockTest(TfmMain& w) {
    auto* page = w.findChild<TfmPrintTest*>();
    EXPECT_NE(page, nullptr);
    if (!page) return {0, 0};
    QTimer::singleShot(kRunMs, page, [page] { page->btnStopPrintWithLock->click(); });
    page->btnStartPrintWithLock->click();
    EXPECT_TRUE(page->btnStartPrintWithLock->isEnabled()) << "the buttons are back";
    EXPECT_FALSE(page->btnStopPrintWithLock->isEnabled());
    return {page->lblRepCount->text().toInt(), page->lblErrCount->text().toInt()};
  }
};

// The second program's part, run as a child case of this executable.
TEST_F(PrintAndListenerPages, SecondProgramOfTheLockTest) {
  const char* shared = std::getenv(kSharedStateVariable);
  if (!shared) GTEST_SKIP() << "run by TwoProgramsRunTheLockTestOnOneRegister";
  setenv("VELMOR_STATE_DIR", shared, 1);
  TfmMain w;
  const auto [passes, errorCount] = RunLockTest(w);
  std::printf("passes %d errors %d\n", passes, errorCount);
  EXPECT_GT(passes, 0);
  EXPECT_EQ(errorCount, 0);
  EXPECT_EQ(errors, QStringList());
}

TEST_F(PrintAndListenerPages, TwoProgramsRunTheLockTestOnOneRegister) {
  if (std::getenv(kSharedStateVariable)) GTEST_SKIP();
  QProcess second;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kSharedStateVariable, stateDir.path());
  second.setProcessEnvironment(env);
  second.setProcessChannelMode(QProcess::MergedChannels);
  second.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=PrintAndListenerPages.SecondProgramOfTheLockTest")});
  ASSERT_TRUE(second.waitForStarted());
  const qint64 secondPid = second.processId();

  TfmMain w;
  const auto [passes, errorCount] = RunLockTest(w);
  EXPECT_GT(passes, 0);
  EXPECT_EQ(errorCount, 0);
  // The second program may have ended while this one's run let the events
  // through; waitForFinished then answers false at once.
  ASSERT_TRUE(second.state() == QProcess::NotRunning || second.waitForFinished(60000));
  ASSERT_EQ(second.exitStatus(), QProcess::NormalExit);
  const QString output = QString::fromLocal8Bit(second.readAll());
  EXPECT_EQ(second.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QRegularExpression("passes [1-9][0-9]* errors 0"))) << output.toStdString();

  // Every tagged line belongs to a whole block of ten of one program.
  const QRegularExpression tagged(QString::fromUtf8("^(\\d+): Строка для печати\\(ID:(\\d+)\\)$"));
  std::map<qint64, int> blocks;
  int expected = 1;
  qint64 owner = 0;
  for (const QString& line : QString::fromStdString(Tape()).split("\r\n")) {
    const QRegularExpressionMatch m = tagged.match(line);
    if (!m.hasMatch()) continue;
    const int number = m.captured(1).toInt();
    const qint64 pid = m.captured(2).toLongLong();
    ASSERT_EQ(number, expected) << line.toStdString();
    if (number == 1) owner = pid;
    ASSERT_EQ(pid, owner) << "a block of one program only: " << line.toStdString();
    if (number == 10) ++blocks[pid];
    expected = number == 10 ? 1 : number + 1;
  }
  EXPECT_EQ(expected, 1) << "the last block is whole";
  EXPECT_GT(blocks[QCoreApplication::applicationPid()], 0);
  EXPECT_GT(blocks[secondPid], 0);
  EXPECT_EQ(errors, QStringList());
}

TEST_F(PrintAndListenerPages, TheListenerShowsAndCountsWhatArrivesAndStoresNoneOfIt) {
  if (std::getenv(kSharedStateVariable)) GTEST_SKIP();
  quint16 port = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::Any, 0));
    port = probe.serverPort();
  }
  {
    TfmMain w;
    auto* page = w.findChild<TfmCashControl*>();
    ASSERT_NE(page, nullptr);
    page->edtPort->setText(QString::number(port));
    page->chbCP866->setChecked(false);
    Click(page, "btnOpenPort");
    ASSERT_EQ(errors, QStringList());
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(client.waitForConnected(5000));
    client.write("A\r\nB");
    ASSERT_TRUE(client.waitForBytesWritten(5000));
    EXPECT_TRUE(testing::WaitUntil([&] { return page->lblLineCount->text() == "2"; }));
    EXPECT_EQ(page->Memo->toPlainText(), "A\nB");
    client.close();
  }
  // The main window is gone: its page's fields are stored, the text is not.
  auto stored = qt::OpenRegistryKey();
  bool portStored = false;
  for (const QString& key : stored->allKeys()) {
    const QString value = stored->value(key).toString();
    if (key.contains("CashControl") && key.endsWith("edtPort")) portStored = value == QString::number(port);
    EXPECT_FALSE(value.contains("A\r\nB") || value.contains("A\nB")) << key.toStdString();
  }
  EXPECT_TRUE(portStored);
  QStringList keys;
  for (const QString& key : stored->allKeys())
    if (key.contains("CashControl")) keys << key.section('.', -1);
  keys.sort();
  EXPECT_EQ(keys.join(" ").toStdString(), "chbCP866 chbShowData edtPort rbTCP rbUDP");
}

}  // namespace
}  // namespace velmor::e2e
