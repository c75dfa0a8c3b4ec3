// Probant: the driver test program.
#include "common/qt/Translation.h"
#include "driver/untDriver.h"
#include "testprogram/PageSupport.h"
#include "testprogram/fiscalstorage/fmuReasonCodes.h"
#include "testprogram/fmuMain.h"
#include "testprogram/receipts/fmuExPayments.h"
#include "testprogram/receipts/fmuExPayments2.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  velmor::qt::InstallTranslations();
  velmor::SetDecimalSeparator(QLocale().decimalPoint().at(0).unicode());
  velmor::SetApplicationTitle(QStringLiteral("Quorell: Driver test"));

  velmor::TfmMain fmMain;
  // The global dialogs of the fiscalization and receipt pages; each keeps
  // its fields in the settings and clears its global pointer when it goes.
  velmor::TfmReasonCodes reasonCodes;
  velmor::fmReasonCodes = &reasonCodes;
  velmor::TfmExPayments2 exPayments2;
  velmor::fmExPayments2 = &exPayments2;
  velmor::TfmExPayments exPayments;
  velmor::fmExPayments = &exPayments;
  fmMain.show();
  return app.exec();
}
