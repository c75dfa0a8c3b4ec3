/*
 * Builds a page with a result memo on the left and a scrollable column of report buttons on the
 * right. Most buttons go through Print, which clears the memo and runs one driver method. Opening
 * a session and the calculation state report have handlers of their own, because they also write
 * data from the driver into the memo through FReport.
 */
#include "testprogram/receipts/fmuReports.h"

#include "driver/untDriver.h"
#include "testprogram/PageSupport.h"
#include "testprogram/fiscalstorage/fmuFN.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmor {

namespace {

// The model whose short status carries the key-update state.
constexpr int32_t kKeyUpdateModel = 254;

}  // namespace

// FReport is built from memResult, and members are initialised in the order of their declaration
// in the class, whatever the order here. memResult must therefore stay declared before FReport.
TfmReports::TfmReports(QWidget* parent) : TPage(parent), memResult(CreateReportMemo(this)), FReport(memResult) {
  setObjectName("fmReports");
  setWindowTitle(Res(u"Отчеты"));
  memResult->setObjectName("memResult");

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(memResult, 1);
  // The buttons sit on a widget of their own because the scroller takes a single widget; the memo
  // beside it has stretch 1 and gets the spare width.
  auto* column = new QWidget(this);
  auto* buttons = new QVBoxLayout(column);
  buttons->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(VerticalScroller(column));
  auto add = [&](const char* name, std::u16string_view caption, void (TfmReports::*handler)()) {
    QPushButton* b = NewButton(this, name, Res(caption), handler);
    buttons->addWidget(b);
    return b;
  };
  btnPrintReportWithoutCleaning = add("btnPrintReportWithoutCleaning", u"Снять отчёт без гашения", &TfmReports::btnPrintReportWithoutCleaningClick);
  btnPrintReportWithCleaning = add("btnPrintReportWithCleaning", u"Закрыть смену", &TfmReports::btnPrintReportWithCleaningClick);
  btnPrintZReportInBuffer = add("btnPrintZReportInBuffer", u"Снять отчёт с гашением в буфер", &TfmReports::btnPrintZReportInBufferClick);
  btnPrintZReportFromBuffer = add("btnPrintZReportFromBuffer", u"Распечатать отчёт с гашением из буфера", &TfmReports::btnPrintZReportFromBufferClick);
  btnPrintDepartmentReport = add("btnPrintDepartmentReport", u"Снять отчёт по отделам", &TfmReports::btnPrintDepartmentReportClick);
  btnPrintTaxReport = add("btnPrintTaxReport", u"Снять отчет по налогам", &TfmReports::btnPrintTaxReportClick);
  btnPrintOperationReg = add("btnPrintOperationReg", u"Печать операционных регистров", &TfmReports::btnPrintOperationRegClick);
  btnPrintCashierReport = add("btnPrintCashierReport", u"Снять отчёт по кассирам", &TfmReports::btnPrintCashierReportClick);
  btnPrintHourlyReport = add("btnPrintHourlyReport", u"Снять отчёт почасовой", &TfmReports::btnPrintHourlyReportClick);
  btnPrintWareReport = add("btnPrintWareReport", u"Снять отчёт по товарам", &TfmReports::btnPrintWareReportClick);
  btnOpenSession = add("btnOpenSession", u"Открыть смену", &TfmReports::btnOpenSessionClick);
  btnBuildCalculationStateReport = add("btnBuildCalculationStateReport", u"Отчет о состоянии расчетов", &TfmReports::btnBuildCalculationStateReportClick);
  // The stretch comes after the last button and keeps the column packed at the top when the page
  // is taller than the buttons.
  buttons->addStretch(1);
}

// Ten reports that differ only in the driver method passed on.
void TfmReports::btnPrintReportWithoutCleaningClick() { Print(&TVelmor::PrintReportWithoutCleaning); }
void TfmReports::btnPrintReportWithCleaningClick() { Print(&TVelmor::PrintReportWithCleaning); }
void TfmReports::btnPrintZReportInBufferClick() { Print(&TVelmor::PrintZReportInBuffer); }
void TfmReports::btnPrintZReportFromBufferClick() { Print(&TVelmor::PrintZReportFromBuffer); }
void TfmReports::btnPrintDepartmentReportClick() { Print(&TVelmor::PrintDepartmentReport); }
void TfmReports::btnPrintTaxReportClick() { Print(&TVelmor::PrintTaxReport); }
void TfmReports::btnPrintOperationRegClick() { Print(&TVelmor::PrintOperationReg); }
void TfmReports::btnPrintCashierReportClick() { Print(&TVelmor::PrintCashierReport); }
void TfmReports::btnPrintHourlyReportClick() { Print(&TVelmor::PrintHourlyReport); }
void TfmReports::btnPrintWareReportClick() { Print(&TVelmor::PrintWareReport); }

// Clears the memo first, so text from an earlier session opening or state report does not remain
// beside a new command. Nothing is written to the memo afterwards.
void TfmReports::Print(int32_t (TVelmor::*Operation)()) {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  ((*d).*Operation)();
}

void TfmReports::btnOpenSessionClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  Check(d->OpenSession());
  // For any other model the work ends here, with the session opened and the memo left empty.
  if (d->GetModelID() != kKeyUpdateModel) return;
  // The short status is requested after the session is opened, so the key state shown is the one
  // that follows the opening. AddUpdateKeysState is a static member of TfmFN and takes the driver
  // itself, so no page of that type is needed.
  Check(d->GetShortECRStatus());
  TfmFN::AddUpdateKeysState(FReport, *d);
}

void TfmReports::btnBuildCalculationStateReportClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  // The report has to be built before AddCalculationState, which gets the driver object and not a
  // separate result.
  Check(d->FNBuildCalculationStateReport());
  AddCalculationState(FReport, *d);
}

}  // namespace velmor
