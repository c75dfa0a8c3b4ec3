// The test main of the test program's tests: one application for the run,
// Russian formats, the offscreen platform, and per-user folders of the run's
// own so that nothing reaches the user's real settings or driver state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "VELMOR_STATE_DIR"}) {
    if (!qEnvironmentVariableIsEmpty(name)) continue;
    const QString dir = home.path() + "/" + QString::fromLatin1(name).toLower();
    QDir().mkpath(dir);
    qputenv(name, QFile::encodeName(dir));
  }
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
