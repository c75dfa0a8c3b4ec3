// The print server page against the emulated register: a port taken in one
// program is refused to a second program on the same state folder until
// that program's administrator frees it; and the printer status page reads
// the register's own state.
#include "E2EFixture.h"
#include "driver/untDriver.h"
#include "testprogram/fmuMain.h"
#include "testprogram/receipts/fmuIBMPrinter.h"
#include "testprogram/receipts/fmuPrintServer.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>

namespace velmor::e2e {
namespace {

// Set for the second program: the state folder of the first.
constexpr char kSharedState[] = "VELMOR_E2E_SHARED_STATE";

class PrintServerPages : public EndToEnd {
 protected:
  void TearDown() override {
    FreeDriver();
    EndToEnd::TearDown();
  }
  static TfmPrintServer* ServerPage(TfmMain& w) {
    auto* page = w.findChild<TfmPrintServer*>();
    EXPECT_NE(page, nullptr);
    return page;
  }
  // The result panel's code, "(0)" for success.
  static QString ResultCode(const TfmMain& w) { return w.edtResult->text().section(u' ', 0, 0); }
};

TEST_F(PrintServerPages, APortOfAnotherProgramIsFreedByTheAdministrator) {
  if (qEnvironmentVariableIsSet(kSharedState)) GTEST_SKIP() << "the second program's own run";
  TfmMain w;
  TfmPrintServer* page = ServerPage(w);
  ASSERT_NE(page, nullptr);
  page->cbCOMNumber->setCurrentIndex(0);
  Click(page, "btnLockPort");
  ASSERT_EQ(ResultCode(w), "(0)") << w.edtResult->text().toStdString();

  QProcess second;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kSharedState, stateDir.path());
  second.setProcessEnvironment(env);
  second.setProcessChannelMode(QProcess::MergedChannels);
  second.start(QCoreApplication::applicationFilePath(),
               {"--gtest_filter=PrintServerPages.TheSecondProgram"});
  ASSERT_TRUE(second.waitForFinished(60000));
  const QString output = QString::fromLocal8Bit(second.readAll());
  EXPECT_EQ(second.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.") && !output.contains("SKIPPED")) << output.toStdString();

  // The second program took the port and is gone: its lock went with it.
  Click(page, "btnLockPort");
  EXPECT_EQ(ResultCode(w), "(0)") << w.edtResult->text().toStdString();
  EXPECT_EQ(errors, QStringList());
}

TEST_F(PrintServerPages, TheSecondProgram) {
  if (!qEnvironmentVariableIsSet(kSharedState)) GTEST_SKIP() << "run by APortOfAnotherProgramIsFreedByTheAdministrator";
  setenv("VELMOR_STATE_DIR", qgetenv(kSharedState).constData(), 1);
  TfmMain w;
  TfmPrintServer* page = ServerPage(w);
  ASSERT_NE(page, nullptr);
  page->cbCOMNumber->setCurrentIndex(0);
  Click(page, "btnLockPort");
  EXPECT_EQ(ResultCode(w), "(-3)") << "the first program holds the port: " << w.edtResult->text().toStdString();
  Click(page, "btnAdminUnlockPort");
  EXPECT_EQ(ResultCode(w), "(0)") << w.edtResult->text().toStdString();
  Click(page, "btnLockPort");
  EXPECT_EQ(ResultCode(w), "(0)") << w.edtResult->text().toStdString();
  EXPECT_EQ(errors, QStringList());
}

// Through the print server of this computer, the status page reads the
// register at the port: a fresh register, serialised and ready, no shift.
TEST_F(PrintServerPages, TheStatusReadThroughTheServerOfThisComputer) {
  if (qEnvironmentVariableIsSet(kSharedState)) GTEST_SKIP() << "the second program's own run";
  TfmMain w;
  TfmPrintServer* page = ServerPage(w);
  ASSERT_NE(page, nullptr);
  page->edtComputerName->setText("far.example.test");
  Click(page, "btnServerConnect");
  EXPECT_EQ(ResultCode(w), "(-1)");
  page->edtComputerName->setText("localhost");
  Click(page, "btnServerConnect");
  ASSERT_EQ(ResultCode(w), "(0)") << w.edtResult->text().toStdString();
  EXPECT_TRUE(w.windowTitle().contains("[DCOM:localhost COM1 Baudrate 115200]")) << w.windowTitle().toStdString();

  auto* status = w.findChild<TfmIBMPrinter*>();
  ASSERT_NE(status, nullptr);
  Click(status, "btnGetIBMStatus");
  ASSERT_EQ(ResultCode(w), "(0)") << w.edtResult->text().toStdString();
  const QString text = status->Memo->toPlainText();
  EXPECT_TRUE(text.contains("Байт состояния 1: 1 = 0x1h\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("Флаги: 5\n[x] Сериализована\n[ ] Фискализирована\n[x] Активизирована\n[ ] Смена открыта"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("00.00.00   Дата начала открытой смены")) << text.toStdString();

  Click(page, "btnServerDisconnect");
  EXPECT_TRUE(w.windowTitle().contains("[Serial: COM1 Baudrate 115200]")) << w.windowTitle().toStdString();
  EXPECT_EQ(errors, QStringList());
}

}  // namespace
}  // namespace velmor::e2e
