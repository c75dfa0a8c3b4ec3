/*
 * Creates the Qt application, installs translations before any window exists, then runs the
 * wizard.
 */
#include <QApplication>

#include "common/qt/Translation.h"
#include "wizard/fmuMain.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Regalis"));
  velmor::qt::InstallTranslations();
  return wizard::RunWizard(app);
}
