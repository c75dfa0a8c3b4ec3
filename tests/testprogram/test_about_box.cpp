// The about box: versions, the link, and that it never creates the driver.
#include "common/VersionInfo.h"
#include "driver/untDriver.h"
#include "testprogram/fmuAbout.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QMouseEvent>
#include <QTest>

namespace velmor::test {
namespace {

class AboutBox : public ProbantTest {
 protected:
  void TearDown() override {
    // The opener a test installs holds its local list by reference. That list is gone once the
    // test body ends, so the opener is taken out here, before the base fixture cleans up.
    SetUrlOpener(nullptr);
    ProbantTest::TearDown();
  }
  // Shows the box and keeps what it showed.
  void Show() {
    // Runs while ShowAboutBox has the dialog open. The labels are copied into members so that the
    // test can compare them afterwards; a dialog of another type makes the reference cast throw.
    dialogs.OnExec = [this](QDialog& dialog) {
      auto& box = dynamic_cast<TfmAbout&>(dialog);
      shown = true;
      driverVersion = box.lblVersionDrv2->text();
      testVersion = box.lblVersionTest2->text();
      caption = box.windowTitle();
      QTest::mouseClick(box.lblURL, Qt::LeftButton);
      EXPECT_TRUE(box.btnOK->isDefault());
      return static_cast<int>(QDialog::Accepted);
    };
    ShowAboutBox(nullptr, "Тест Tarvik", {"Версия теста: 1.2.3 (64-bit)"});
  }
  bool shown = false;
  QString driverVersion, testVersion, caption;
};

TEST_F(AboutBox, ShowsTheDriversVersionOnlyWhenTheDriverExists) {
  QList<QUrl> opened;
  SetUrlOpener([&](const QUrl& url) { opened << url; });
  Show();
  ASSERT_TRUE(shown);
  EXPECT_EQ(driverVersion, "");
  EXPECT_EQ(factory.Creations(), 0) << "the box must not create the driver";
  EXPECT_EQ(testVersion, QString::fromStdString(GetModuleVersion()));
  EXPECT_EQ(caption, "О программе") << "its own caption, not the caller's";
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], QUrl(QString::fromLatin1(kProjectUrl)));

  Ctl().SetStr("DriverVersion", u"4.13.0.594");
  (void)Driver();
  // The driver exists by now, so a creation count of 1 after this second showing means the box
  // read the version without adding a creation.
  Show();
  EXPECT_EQ(driverVersion, "4.13.0.594");
  EXPECT_EQ(factory.Creations(), 1);
}

}  // namespace
}  // namespace velmor::test
