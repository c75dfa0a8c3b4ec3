#include <QApplication>

#include "wizard/fmuMain.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Regalis"));
  return wizard::RunWizard(app);
}
