// Probant: the driver test program.
#include "common/qt/Translation.h"
#include "driver/untDriver.h"
#include "testprogram/PageSupport.h"
#include "testprogram/fmuMain.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  velmor::qt::InstallTranslations();
  velmor::SetDecimalSeparator(QLocale().decimalPoint().at(0).unicode());
  velmor::SetApplicationTitle(QStringLiteral("Quorell: Driver test"));

  velmor::TfmMain fmMain;
  // The global dialogs of the receipt pages (reason codes, extra payments)
  // are created here once they are built.
  fmMain.show();
  return app.exec();
}
