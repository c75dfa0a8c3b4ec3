// The page "Отчеты": the register's X and Z reports, the Z report kept in the
// device's buffer, the summary reports of departments, taxes, operation
// registers, cashiers, hours and wares, the shift opening and the fiscal
// storage's report on the state of settlements.
#pragma once

#include "testprogram/fiscalstorage/untFNReport.h"
#include "driver/VelmorLib_TLB.h"
#include "testprogram/untPages.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace velmor {

class TfmReports : public TPage {
  Q_OBJECT

 public:
  explicit TfmReports(QWidget* parent = nullptr);

  QPlainTextEdit* memResult;
  QPushButton* btnPrintReportWithoutCleaning;
  QPushButton* btnPrintReportWithCleaning;
  QPushButton* btnPrintZReportInBuffer;
  QPushButton* btnPrintZReportFromBuffer;
  QPushButton* btnPrintDepartmentReport;
  QPushButton* btnPrintTaxReport;
  QPushButton* btnPrintOperationReg;
  QPushButton* btnPrintCashierReport;
  QPushButton* btnPrintHourlyReport;
  QPushButton* btnPrintWareReport;
  QPushButton* btnOpenSession;
  QPushButton* btnBuildCalculationStateReport;

  void btnPrintReportWithoutCleaningClick();
  void btnPrintReportWithCleaningClick();
  void btnPrintZReportInBufferClick();
  void btnPrintZReportFromBufferClick();
  void btnPrintDepartmentReportClick();
  void btnPrintTaxReportClick();
  void btnPrintOperationRegClick();
  void btnPrintCashierReportClick();
  void btnPrintHourlyReportClick();
  void btnPrintWareReportClick();
  void btnOpenSessionClick();
  void btnBuildCalculationStateReportClick();

 private:
  // A print button: clears the memo and makes its one call; the main window
  // shows the result.
  void Print(int32_t (TVelmor::*Operation)());

  TFNReport FReport;
};

}  // namespace velmor
