// The correction receipt page: the calculation sign of each way, the tax
// system as one bit, the basis tags at midnight, the chain ending at the
// first refusal or bad sum, and the three result lines.
#include "driver/Types.h"
#include "testprogram/fiscalstorage/fmuFNOperation2.h"
#include "tests/testprogram/FNPageTesting.h"

#include <algorithm>

namespace velmor::test {
namespace {

// Drives one TfmFNOperation2 page by pressing its buttons, then checks what reached the recording
// control. Steps() gives the journal as text, "put X = value" for a property write and "call M ->
// code" for a method with its result. Clearing the journal before a click limits the lines to that
// click.
class FNCorrectionPage : public RussianPageTest {
 protected:
  // The calls among the steps.
  static std::vector<std::string> Calls(const std::vector<std::string>& lines) {
    // Matches the prefix only at position 0 and keeps the order, so comparing the whole vector
    // pins the sequence, each result code and the absence of further calls.
    std::vector<std::string> calls;
    for (const auto& l : lines)
      if (l.rfind("call ", 0) == 0) calls.push_back(l);
    return calls;
  }

  TfmFNOperation2 page;
};

TEST_F(FNCorrectionPage, EachWayWritesTheCalculationSignWhereItsCallTakesIt) {
  struct Row {
    const char* button;
    // The value sent is not the index plus one: index 0 goes as 1, but index 1 goes as 3.
    int signIndex;
    std::vector<std::string> present, absent;
  };
  // The absent lists matter as much as the present ones, since the two builds put the sign in
  // different properties. FNBuildCorrectionReceipt2 takes it in CalculationSign and must leave
  // CheckType alone; FNBuildCorrectionReceipt does the reverse, and sends Summ1 without Summ2 or
  // TaxType.
  const Row rows[] = {
      {"btnFNBuildCorrectionReceipt2", 1, {"put CalculationSign = 3", "put Summ12 = 0 (cy)", "put Summ20 = 0 (cy)"},
       {"put CheckType = 3", "put Summ13 = 0 (cy)", "put Summ16 = 0 (cy)"}},
      {"btnFNBuildCorrectionReceipt2", 0, {"put CalculationSign = 1", "put CorrectionType = 0"}, {}},
      {"btnFNBuildCorrectionReceipt", 1, {"put Summ1 = 0 (cy)", "put CheckType = 3"},
       {"put CalculationSign = 3", "put Summ2 = 0 (cy)", "put TaxType = 1"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    page.cbCalculationSign->setCurrentIndex(row.signIndex);
    Ctl().ClearJournal();
    Click(&page, row.button);
    const auto lines = Steps();
    for (const auto& p : row.present) EXPECT_TRUE(Has(lines, p)) << p << "\n" << Ctl().describe();
    for (const auto& a : row.absent) EXPECT_FALSE(Has(lines, a)) << a;
    EXPECT_EQ(errors, QStringList());
  }
}

TEST_F(FNCorrectionPage, TheTaxSystemGoesAsItsBit) {
  // Values are single bits but not consecutive: the fourth row is 16, not 8, so shifting by the
  // position in this table would be wrong for the last two.
  const std::pair<const char*, int> rows[] = {
      {"Общая", 1}, {"УСН доход", 2}, {"УСН доход - расход", 4}, {"ЕСН", 16}, {"ПСН", 32}};
  for (const auto& [text, bit] : rows) {
    SCOPED_TRACE(text);
    page.cbTaxSystem->setCurrentIndex(page.cbTaxSystem->findText(text));
    Ctl().ClearJournal();
    Click(&page, "btnFNBuildCorrectionReceipt2");
    EXPECT_TRUE(Has(Steps(), "put TaxType = " + std::to_string(bit))) << Ctl().describe();
  }
  // No system selected: a defined error before the build.
  page.cbTaxSystem->setCurrentIndex(-1);
  Ctl().ClearJournal();
  Click(&page, "btnFNBuildCorrectionReceipt2");
  EXPECT_FALSE(Has(Steps(), "call FNBuildCorrectionReceipt2 -> 0"));
  EXPECT_EQ(errors.size(), 1);
}

TEST_F(FNCorrectionPage, TheBasisGoesAtMidnightAndTheChainEndsAtTheFirstFailure) {
  page.edtDocNumber->setText("42");
  page.dtpDate->setDate(QDate(2015, 7, 9));
  Click(&page, "btnCorrectionReceiptWithTags");
  const auto lines = Steps();
  EXPECT_EQ(Calls(lines), (std::vector<std::string>{"call FNBeginCorrectionReceipt -> 0", "call FNSendTag -> 0",
                                                    "call FNSendTag -> 0", "call FNBuildCorrectionReceipt2 -> 0"}));
  EXPECT_TRUE(Has(lines, "put TagValueStr = \"42\""));
  // 42194 counts days from 30 December 1899 to 9 July 2015. The lack of a fraction is what shows
  // midnight.
  EXPECT_TRUE(Has(lines, "put TagValueDateTime = 42194 (date)")) << Ctl().describe();

  Ctl().ClearJournal();
  // The first tag gets code 1, so neither the second tag nor the build may follow. A driver code
  // is not reported as a page error.
  Ctl().ScriptResults("FNSendTag", {1});
  Click(&page, "btnCorrectionReceiptWithTags");
  EXPECT_EQ(Calls(Steps()), (std::vector<std::string>{"call FNBeginCorrectionReceipt -> 0", "call FNSendTag -> 1"}));
  EXPECT_EQ(errors, QStringList());

  Ctl().ClearJournal();
  // The sums are read after the tags have gone, so a bad one stops only the build, and the error
  // names its field.
  page.findChild<QLineEdit*>("edtSumm4")->setText("abc");
  Click(&page, "btnCorrectionReceiptWithTags");
  EXPECT_EQ(Calls(Steps()), (std::vector<std::string>{"call FNBeginCorrectionReceipt -> 0", "call FNSendTag -> 0",
                                                      "call FNSendTag -> 0"}));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("Summ4")) << errors[0].toStdString();
}

TEST_F(FNCorrectionPage, TheResultShowsTheThreeNumbersUnsigned) {
  Ctl().SetInt("ReceiptNumber", 7);
  Ctl().SetInt("DocumentNumber", 25);
  // The property holds a signed 32-bit number, so 3000000000 is stored as -1294967296 and the page
  // has to turn it back.
  Ctl().SetInt("FiscalSign", static_cast<int32_t>(3000000000u));
  Click(&page, "btnFNBuildCorrectionReceipt");
  EXPECT_EQ(page.Memo->toPlainText(),
            " Номер чека              : 7\n Номер ФД                : 25\n Фискальный признак      : 3000000000");
  // A failing build shows nothing.
  Ctl().ScriptResults("FNBuildCorrectionReceipt2", {2});
  // The memo still holds the three lines from the first click, so an empty text proves that the
  // failing build cleared it.
  Click(&page, "btnFNBuildCorrectionReceipt2");
  EXPECT_EQ(page.Memo->toPlainText(), "");
}

}  // namespace
}  // namespace velmor::test
