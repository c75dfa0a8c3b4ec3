// The test program against the real driver module (the emulated register):
// the main window starts, the long state query runs, and the memo and the
// result panel show what the emulated device answered.
#include "common/qt/Dialogs.h"
#include "common/qt/HandlerGuard.h"
#include "driver/ComObj.h"
#include "driver/untDriver.h"
#include "testprogram/fmuDeviceStatus.h"
#include "testprogram/fmuMain.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>

namespace velmor::test {
namespace {

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(settingsDir.isValid());
    ASSERT_TRUE(stateDir.isValid());
    // A world of its own for this test.
    setenv("VELMOR_STATE_DIR", QDir::toNativeSeparators(stateDir.path()).toLocal8Bit().constData(), 1);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    qt::SetErrorHandler([this](const QString& m) { errors << m; });
    previous = qt::SetDialogs(&dialogs);
    // The module the binding loads: VELMOR_DRIVER, else the one beside us.
    if (!QFile::exists(QString::fromStdString(DriverModulePath())))
      GTEST_SKIP() << "the driver module is not built: " << DriverModulePath();
  }
  void TearDown() override {
    FreeDriver();
    qt::SetErrorHandler(nullptr);
    qt::SetDialogs(previous);
  }

  QTemporaryDir settingsDir, stateDir;
  FakeDialogs dialogs;
  qt::IDialogs* previous = nullptr;
  QStringList errors;
};

TEST_F(EndToEnd, LongStatusShowsTheEmulatedDevice) {
  TfmMain w;
  ASSERT_EQ(errors, QStringList());
  auto* page = w.findChild<TfmDeviceStatus*>();
  ASSERT_NE(page, nullptr);

  Click(page, "btnEcrStatus");
  ASSERT_EQ(errors, QStringList());
  EXPECT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  EXPECT_FALSE(w.edtTime->text().isEmpty());

  const auto d = Driver();
  const QStringList lines = page->Memo->toPlainText().split(u'\n');
  ASSERT_GT(lines.size(), 10) << page->Memo->toPlainText().toStdString();
  const int mode = lines.indexOf(" Режим: ");
  ASSERT_GE(mode, 0);
  EXPECT_EQ(lines[mode + 1], QString("  %1, %2").arg(d->ECRMode()).arg(QString::fromStdU16String(d->ECRModeDescription())));
  const QString serial = QString::fromStdU16String(d->SerialNumber());
  EXPECT_FALSE(serial.isEmpty());
  EXPECT_TRUE(lines.contains(" Заводской номер           : " + serial)) << page->Memo->toPlainText().toStdString();

  // The other reports answer too.
  for (const char* button : {"btnShortEcrStatus", "btnDeviceMetrics", "btnGetModelParams", "btnErrorList", "btnSerial"}) {
    SCOPED_TRACE(button);
    Click(page, button);
    EXPECT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
    EXPECT_FALSE(page->Memo->toPlainText().isEmpty());
  }
  EXPECT_EQ(errors, QStringList());

  // The register on COM3 at 9600 is of model 254: the short report has the
  // marking-key update lines; the caption names the new connection.
  d->set_ComNumber(3);
  d->set_BaudRate(2);
  Click(page, "btnShortEcrStatus");
  EXPECT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  EXPECT_TRUE(page->Memo->toPlainText().contains(" Код ошибки при обновлении ключей: "))
      << page->Memo->toPlainText().toStdString();
  EXPECT_TRUE(w.windowTitle().endsWith(" [Serial: COM3 Baudrate 9600]")) << w.windowTitle().toStdString();

  // Nothing answers on COM9: a negative code, and the memo stays empty.
  d->set_ComNumber(9);
  Click(page, "btnEcrStatus");
  EXPECT_TRUE(w.edtResult->text().startsWith("(-")) << w.edtResult->text().toStdString();
  EXPECT_EQ(page->Memo->toPlainText(), "");
  EXPECT_EQ(errors, QStringList());
}

}  // namespace
}  // namespace velmor::test
