// The page "Отчеты": every print button makes its one call, the shift opening
// with the key-update state of model 254, the settlement-state report, and the
// memo cleared before every call.
#include "testprogram/ReportLines.h"
#include "testprogram/receipts/fmuReports.h"
#include "tests/testprogram/ProbantTesting.h"

namespace velmor::test {
namespace {

// Clicks the buttons of the reports page and checks the driver calls they make and the text they
// leave in the memo. The memo is emptied before a call, so whatever it holds afterwards belongs to
// the last click; tests write "old" into it first to prove this. Opening a shift makes a second
// call and shows text only when the model parameter 32 is 254.
class ReportsPage : public ProbantTest {
 protected:
  QStringList MemoLines() const {
    const QString text = page.memResult->toPlainText();
    // Splitting an empty text would give a list with one empty line, which would not equal the
    // empty list expected for a silent button.
    return text.isEmpty() ? QStringList() : text.split('\n');
  }
  TfmReports page;
};

TEST_F(ReportsPage, EveryPrintButtonMakesItsOneCallAndClearsTheMemo) {
  const std::pair<const char*, const char*> rows[] = {
      {"btnPrintReportWithoutCleaning", "PrintReportWithoutCleaning"},
      {"btnPrintReportWithCleaning", "PrintReportWithCleaning"},
      {"btnPrintZReportInBuffer", "PrintZReportInBuffer"},
      {"btnPrintZReportFromBuffer", "PrintZReportFromBuffer"},
      {"btnPrintDepartmentReport", "PrintDepartmentReport"},
      {"btnPrintTaxReport", "PrintTaxReport"},
      {"btnPrintOperationReg", "PrintOperationReg"},
      {"btnPrintCashierReport", "PrintCashierReport"},
      {"btnPrintHourlyReport", "PrintHourlyReport"},
      {"btnPrintWareReport", "PrintWareReport"},
  };
  for (const auto& [button, operation] : rows) {
    SCOPED_TRACE(button);
    page.memResult->setPlainText("old");
    Ctl().ClearJournal();
    // With a failing result, the empty memo shows that clearing does not depend on success.
    Ctl().ScriptResults(operation, {-12});  // a failure does not stop the button early either
    Click(&page, button);
    EXPECT_EQ(Ctl().Calls(), std::vector<std::string>{operation});
    EXPECT_TRUE(page.memResult->toPlainText().isEmpty());
    EXPECT_TRUE(Button(&page, button)->isEnabled());
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  EXPECT_EQ(page.memResult->objectName(), "memResult");
  EXPECT_TRUE(page.memResult->isReadOnly());
}

// Result code and status are turned into text separately, one line each under the heading. On
// another model the memo stays empty and the status query is not made at all.
TEST_F(ReportsPage, OpeningTheShiftShowsTheKeyUpdateStateOnModel254Only) {
  struct Row {
    int model, result, status;
    QStringList lines;
  };
  const Row rows[] = {
      {254, 0, 9, {"Состояние обновления ключей:", "ОБНОВЛЕНО КЛЮЧЕЙ: 2, ОШИБОК НЕТ",
                   "Обновление ключей проверки не выполнено."}},
      {254, 254, 3, {"Состояние обновления ключей:", "Обновление не требуется",
                     "Обновление ключей проверки не выполнено. Обратитесь в службу технической поддержки"}},
      {16, 0, 9, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.model);
    SetModelParams({{32, OleVariant::FromInteger(row.model)}});
    Ctl().SetInt("UpdateKeysResultCode", row.result);
    Ctl().SetInt("UpdateKeysStatus", row.status);
    // The count runs on over the rows, so only the difference belongs to this click.
    const int before = Ctl().CallCount("GetShortECRStatus");
    Click(&page, "btnOpenSession");
    EXPECT_EQ(MemoLines(), row.lines);
    EXPECT_EQ(Ctl().CallCount("GetShortECRStatus") - before, row.model == 254 ? 1 : 0);
  }
}

// The fiscal sign comes from the driver as a signed number but is shown unsigned: -1 reads
// 4294967295. Date and time are two properties, joined into one text.
TEST_F(ReportsPage, SettlementStateReportPadsItsNamesAndShowsUnsignedNumbers) {
  auto& c = Ctl();
  c.SetInt("DocumentNumber", 17);
  c.SetInt("FiscalSign", -1);
  c.SetInt("DocumentCount", 3);
  c.SetValue("Date", OleVariant::FromDateTime(Day(2026, 12, 21)));
  c.SetValue("Time", OleVariant::FromDateTime(TimeOfDay(13, 45, 7)));
  Click(&page, "btnBuildCalculationStateReport");
  const QStringList expected = {
      " Номер ФД                : 17",
      " Фискальный признак      : 4294967295",
      " Кол-во неподтвержденных документов: 3",
      " Дата первого неподтвержденного документа: " + DateTimeText(Day(2026, 12, 21), TimeOfDay(13, 45, 7)),
  };
  EXPECT_EQ(MemoLines(), expected);
}

TEST_F(ReportsPage, AFailedCallLeavesTheMemoCleared) {
  // The shift opening appears twice because it can fail at either of its two calls; a failed
  // status query must leave no heading behind.
  const std::pair<const char*, const char*> rows[] = {
      {"btnOpenSession", "OpenSession"},
      {"btnOpenSession", "GetShortECRStatus"},
      {"btnBuildCalculationStateReport", "FNBuildCalculationStateReport"},
  };
  // Model 254 is needed for the second row, as the status query is made only there.
  SetModelParams({{32, OleVariant::FromInteger(254)}});
  for (const auto& [button, operation] : rows) {
    SCOPED_TRACE(operation);
    page.memResult->setPlainText("old");
    Ctl().ScriptResults(operation, {2});
    Click(&page, button);
    EXPECT_TRUE(page.memResult->toPlainText().isEmpty());
  }
  EXPECT_TRUE(errors.isEmpty());
}

}  // namespace
}  // namespace velmor::test
