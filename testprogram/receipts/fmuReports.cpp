#include "testprogram/receipts/fmuReports.h"

#include "common/qt/HandlerGuard.h"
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

TfmReports::TfmReports(QWidget* parent) : TPage(parent), memResult(CreateReportMemo(this)), FReport(memResult) {
  setObjectName("fmReports");
  setWindowTitle(Res(u"Отчеты"));
  memResult->setObjectName("memResult");

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(memResult, 1);
  auto* buttons = new QVBoxLayout;
  layout->addLayout(buttons);
  auto add = [&](const char* name, std::u16string_view caption, std::function<void()> handler) {
    auto* b = new QPushButton(Res(caption), this);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, [handler] { qt::RunGuarded(handler); });
    buttons->addWidget(b);
    return b;
  };
  auto print = [&](const char* name, std::u16string_view caption, int32_t (TVelmor::*operation)()) {
    return add(name, caption, [this, operation] { Print(operation); });
  };
  btnPrintReportWithoutCleaning = print("btnPrintReportWithoutCleaning", u"Снять отчёт без гашения",
                                        &TVelmor::PrintReportWithoutCleaning);
  btnPrintReportWithCleaning = print("btnPrintReportWithCleaning", u"Закрыть смену", &TVelmor::PrintReportWithCleaning);
  btnPrintZReportInBuffer =
      print("btnPrintZReportInBuffer", u"Снять отчёт с гашением в буфер", &TVelmor::PrintZReportInBuffer);
  btnPrintZReportFromBuffer = print("btnPrintZReportFromBuffer", u"Распечатать отчёт с гашением из буфера",
                                    &TVelmor::PrintZReportFromBuffer);
  btnPrintDepartmentReport =
      print("btnPrintDepartmentReport", u"Снять отчёт по отделам", &TVelmor::PrintDepartmentReport);
  btnPrintTaxReport = print("btnPrintTaxReport", u"Снять отчет по налогам", &TVelmor::PrintTaxReport);
  btnPrintOperationReg = print("btnPrintOperationReg", u"Печать операционных регистров", &TVelmor::PrintOperationReg);
  btnPrintCashierReport = print("btnPrintCashierReport", u"Снять отчёт по кассирам", &TVelmor::PrintCashierReport);
  btnPrintHourlyReport = print("btnPrintHourlyReport", u"Снять отчёт почасовой", &TVelmor::PrintHourlyReport);
  btnPrintWareReport = print("btnPrintWareReport", u"Снять отчёт по товарам", &TVelmor::PrintWareReport);
  btnOpenSession = add("btnOpenSession", u"Открыть смену", [this] { btnOpenSessionClick(); });
  btnBuildCalculationStateReport = add("btnBuildCalculationStateReport", u"Отчет о состоянии расчетов",
                                       [this] { btnBuildCalculationStateReportClick(); });
  buttons->addStretch(1);
}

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
  if (d->GetModelID() != kKeyUpdateModel) return;
  Check(d->GetShortECRStatus());
  TfmFN::AddUpdateKeysState(FReport, *d);
}

void TfmReports::btnBuildCalculationStateReportClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  Check(d->FNBuildCalculationStateReport());
  AddCalculationState(FReport, *d);
}

}  // namespace velmor
