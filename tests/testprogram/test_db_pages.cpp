// The receipt database pages: "БД чеков" finds or prints one document,
// "Контрольная лента" walks a shift as a control tape or as receipt totals.
#include "driver/untDriver.h"
#include "testprogram/ReportLines.h"
#include "testprogram/fmuDB.h"
#include "testprogram/fmuDBSession.h"
#include "tests/testprogram/ProbantTesting.h"

#include <algorithm>

namespace velmor::test {
namespace {

// Compares whole names, so DBPrintDocument is not counted as DBPrintNextDocument. The entries are
// bare operation names without arguments or codes.
int Count(const std::vector<std::string>& calls, const char* operation) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), operation));
}

// The search is recursive, so buttons nested in panels count too. It is used after a run to see
// that the page was unlocked again.
bool AllEnabled(QWidget* page) {
  for (auto* b : page->findChildren<QPushButton*>())
    if (!b->isEnabled()) return false;
  return true;
}

class DBPage : public ProbantTest {
 protected:
  void SetUp() override {
    ProbantTest::SetUp();
    (void)Driver();
  }
  // Loads the driver with the properties a find or a fetch would leave behind. Currency counts in
  // ten-thousandths, so a raw 125000 is 12.5.
  void Document(int session, int number, TDateTime date, TDateTime time, Currency summ, int type) {
    auto& c = Ctl();
    c.SetInt("SessionNumber", session);
    c.SetInt("DocumentNumber", number);
    c.SetValue("Date", OleVariant::FromDateTime(date));
    c.SetValue("Time", OleVariant::FromDateTime(time));
    c.SetValue("Summ1", OleVariant::FromCurrency(summ));
    c.SetInt("DBDocType", type);
  }
  // The order is sign, date and time, session, sum, memo, and the expected lists must follow it.
  // The document number is left out because it is an input.
  QStringList Outputs(const TfmDB& page) const {
    return {page.edtFiscalSign->text(), page.edtDateTime->text(), page.edtSessionNumber->text(),
            page.edtSumm->text(), page.Memo->toPlainText()};
  }
};

TEST_F(DBPage, FindShowsTheDocumentAndPrintShowsItsSignAndDate) {
  TfmDB page;
  page.Address.edtSerialNumber->setText("9999078900000001");
  page.Address.edtDBFilePath->setText("/data/db");
  page.edtDocumentNumber->setText("17");
  Ctl().SetStr("FiscalSignAsString", u"3456789012");
  // The text mixes "\r\n", "\n" and a lone "\r"; the memo must show a single line break for each.
  Ctl().SetStr("StringForPrinting", u"Кассовый чек\r\nИтог: 12.50\nФПД: 3456789012\rконец");
  Document(3, 17, Day(2024, 3, 15), TimeOfDay(10, 20, 30), Currency::FromRaw(125000), 1);
  Ctl().ClearJournal();
  Click(&page, "btnDBFindDocument");
  EXPECT_EQ(PutsAndCalls(), (std::vector<std::string>{"put DocumentNumber = 17", "put DBFilePath = \"/data/db\"",
                                                      "put SerialNumber = \"9999078900000001\"",
                                                      "call DBFindDocument -> 0"}));
  EXPECT_EQ(Outputs(page), (QStringList{"3456789012", "15.03.2024 10:20:30", "3", "12,5",
                                        "Кассовый чек\nИтог: 12.50\nФПД: 3456789012\nконец"}));

  // A failing find after a successful one leaves nothing of the earlier document.
  Ctl().ScriptResults("DBFindDocument", {-42});
  // The driver still holds the first document's properties, so empty fields mean that the page
  // cleared them and did not read them again after the failure.
  Click(&page, "btnDBFindDocument");
  EXPECT_EQ(Outputs(page), QStringList({"", "", "", "", ""}));

  // Finding once more, with no failure scripted, fills the fields again so that the print has
  // something to clear.
  Click(&page, "btnDBFindDocument");
  Ctl().ClearJournal();
  Click(&page, "btnDBFindDocumentDBPrintDocument");
  EXPECT_EQ(Ctl().Calls(), std::vector<std::string>{"DBPrintDocument"});
  EXPECT_EQ(Outputs(page), (QStringList{"3456789012", "15.03.2024 10:20:30", "", "", ""}))
      << "print fills only the sign and the date, after clearing all";

  errors.clear();
  Ctl().ClearJournal();
  // A number that is not whole must be rejected before anything reaches the driver: one error, no
  // writes or calls, and the buttons usable again.
  page.edtDocumentNumber->setText("1.5");
  Click(&page, "btnDBFindDocument");
  EXPECT_EQ(errors.size(), 1);
  EXPECT_TRUE(PutsAndCalls().empty());
  EXPECT_TRUE(AllEnabled(&page));
}

// Trailing zeros are dropped and a comma is the separator: raw -32500 becomes -3,25, a whole 100
// has no comma, and raw 1 keeps all four decimals.
TEST_F(DBPage, TheSumIsTheExactAmountInItsShortestForm) {
  TfmDB page;
  const std::pair<Currency, QString> sums[] = {{Currency::FromRaw(125000), "12,5"},
                                               {Currency::FromUnits(100), "100"},
                                               {Currency::FromRaw(1), "0,0001"},
                                               {Currency::FromRaw(-32500), "-3,25"}};
  for (const auto& [summ, text] : sums) {
    Ctl().SetValue("Summ1", OleVariant::FromCurrency(summ));
    Click(&page, "btnDBFindDocument");
    EXPECT_EQ(page.edtSumm->text(), text);
    EXPECT_EQ(CurrencyText(summ), text);
  }
}

TEST(DBDocTypeToStr, NamesTheFourReceiptTypes) {
  // Types 1 to 4 have names. The entries for 0 and 5 check that values just outside give an empty
  // text.
  const QString names[] = {"", "ПРИХОД", "РАСХОД", "ВОЗВРАТ ПРИХОДА", "ВОЗВРАТ РАСХОДА", ""};
  for (int t = 0; t <= 5; ++t) EXPECT_EQ(DBDocTypeToStr(t), names[t]) << t;
}

// One row describes a walk and how it must end. A 0 fetch delivers a document, -41 ends the walk
// normally, and another code breaks it off.
struct Walk {
  const char* label;
  bool tape;                 // the control tape, else the sums
  int queryCode;
  std::vector<int> fetches;  // codes of the fetches
  // May be shorter than the list of fetches; a call beyond its end gets type 1.
  std::vector<int> types;    // DBDocType of the fetched documents
  bool stopAfterFirst;
  int prints;                // documents fetched
  // Expected once when the query succeeded but nothing was fetched, even if the first fetch failed
  // with -5. A failing query gives no such message.
  int messages;              // "Нет найденных документов"
  // True in the rows that end with -41, where the end code is cleared; false after a stop, another
  // failure or a failing query.
  bool clearResult;
  // True for a tape that printed at least one document, including one that was stopped or failed
  // later.
  bool finish;
  int blocks;                // receipt blocks in the memo
};

class WalkTest : public DBPage, public ::testing::WithParamInterface<Walk> {};

TEST_P(WalkTest, EndsAsTheFetchesSay) {
  const Walk& w = GetParam();
  TfmDBSession page;
  TfmDB other;
  page.Memo->setPlainText("old");
  Ctl().ScriptResults("DBQueryDocumentsInSession", {w.queryCode});
  Ctl().ScriptResults(w.tape ? "DBPrintNextDocument" : "DBGetNextDocument", w.fetches);
  bool onlyStopEnabled = true;
  QStringList busy;
  // Runs inside the fetch, the moment at which the page is locked and the driver held. It sets up
  // the document being fetched and, on the first call, probes the buttons and the other page.
  Ctl().OnCall(w.tape ? "DBPrintNextDocument" : "DBGetNextDocument", [&](RecordingControl& c, int call) {
    c.SetInt("DBDocType", call <= static_cast<int>(w.types.size()) ? w.types[call - 1] : 1);
    c.SetInt("DocumentNumber", call);
    c.SetValue("Summ1", OleVariant::FromCurrency(Currency::FromUnits(call)));
    // The probes run once per walk, so the busy list can be expected to hold exactly one message.
    if (call != 1) return;
    // A button has to be enabled exactly if it is the stop button, so the flag drops both when
    // another stays enabled and when the stop is locked.
    for (auto* b : page.findChildren<QPushButton*>())
      if (b->isEnabled() != (b == page.btnStopPrintKL)) onlyStopEnabled = false;
    // Cleared first, so that what is copied into busy is the answer to the other page's click
    // alone.
    dialogs.Clear();
    Click(&other, "btnDBFindDocument");
    busy = dialogs.Messages();
    // The stop comes in the middle of a successful fetch. That document is still printed, and no
    // second fetch follows.
    if (w.stopAfterFirst) Click(&page, "btnStopPrintKL");
  });
  Ctl().ClearJournal();
  Click(&page, w.tape ? "btnDBPrintKL" : "btn1");
  const auto calls = Ctl().Calls();
  // All scripted codes must be used up and none asked for beyond them: {0, 0, -41} means three
  // fetches. After a failed query there is no fetch.
  EXPECT_EQ(Count(calls, w.tape ? "DBPrintNextDocument" : "DBGetNextDocument"),
            w.queryCode == 0 ? static_cast<int>(w.fetches.size()) : 0);
  EXPECT_EQ(Count(calls, "FeedDocument"), w.tape ? w.prints : 0);
  EXPECT_EQ(Count(calls, "ClearResult"), w.clearResult ? 1 : 0);
  EXPECT_EQ(Count(calls, "FinishDocument"), w.finish ? 1 : 0);
  EXPECT_EQ(Count(calls, "DBFindDocument"), 0) << "the other page sent nothing during the walk";
  EXPECT_EQ(dialogs.Messages().count("Нет найденных документов"), w.messages);
  // Without a fetch the callback never ran, so its findings say nothing about the walk.
  if (!w.fetches.empty() && w.queryCode == 0) {
    EXPECT_TRUE(onlyStopEnabled);
    // An ASSERT, because the next line indexes the first message.
    ASSERT_EQ(busy.size(), 1);
    EXPECT_TRUE(busy[0].startsWith("Драйвер занят")) << busy[0].toStdString();
  }
  if (!w.tape) {
    const QString memo = page.Memo->toPlainText();
    EXPECT_EQ(memo.count("ИТОГ ="), w.blocks) << memo.toStdString();
    EXPECT_FALSE(memo.contains("old")) << "the sums walk starts with an empty memo";
  }
  EXPECT_TRUE(AllEnabled(&page));
  EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

// In "SumsWithoutReceipts" the types 0 and 7 lie outside the four receipt types: both documents
// are fetched, so there is no message, but neither makes a block. The labels become test names, so
// they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Walks, WalkTest,
    ::testing::Values(Walk{"SumsOfTwoReceipts", false, 0, {0, 0, -41}, {1, 3}, false, 2, 0, true, false, 2},
                      Walk{"TapeOfTwo", true, 0, {0, 0, -41}, {}, false, 2, 0, true, true, 0},
                      Walk{"SumsOfNone", false, 0, {-41}, {}, false, 0, 1, true, false, 0},
                      Walk{"TapeOfNone", true, 0, {-41}, {}, false, 0, 1, true, false, 0},
                      Walk{"SumsWithoutReceipts", false, 0, {0, 0, -41}, {0, 7}, false, 2, 0, true, false, 0},
                      Walk{"TapeStopped", true, 0, {0}, {}, true, 1, 0, false, true, 0},
                      Walk{"TapeFailing", true, 0, {0, -5}, {}, false, 1, 0, false, true, 0},
                      Walk{"FirstFetchFailing", false, 0, {-5}, {}, false, 0, 1, false, false, 0},
                      Walk{"QueryFailing", false, 3, {}, {}, false, 0, 0, false, false, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DBPage, TheWalkWritesItsQueryAndListsEachReceiptInFourLines) {
  TfmDBSession page;
  page.edtSessionNumber->setText("3");
  page.Address.edtDBFilePath->setText("/db");
  page.Address.edtSerialNumber->setText("1234");
  Ctl().ScriptResults("DBGetNextDocument", {0, 0, -41});
  // The properties change with the fetch itself, so the walk has to read them after each call;
  // reading early would list the wrong document.
  Ctl().OnCall("DBGetNextDocument", [&](RecordingControl&, int call) {
    if (call == 1) Document(3, 17, Day(2024, 3, 15), TimeOfDay(10, 20, 30), Currency::FromRaw(125000), 3);
    if (call == 2) Document(3, 18, Day(2024, 3, 15), TimeOfDay(0, 0, 0), Currency::FromUnits(200), 1);
  });
  Ctl().ClearJournal();
  Click(&page, "btn1");
  const auto sent = PutsAndCalls();
  // Guards the iterator arithmetic below, which would run past the end of a shorter list.
  ASSERT_GE(sent.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 4),
            (std::vector<std::string>{"put SessionNumber = 3", "put DBFilePath = \"/db\"",
                                      "put SerialNumber = \"1234\"", "call DBQueryDocumentsInSession -> 0"}));
  // The fourth line of a receipt is blank. A time of midnight is left out, so the second receipt
  // shows the bare date. Sums have two decimals here, 12,50, where the other page shows 12,5.
  EXPECT_EQ(page.Memo->toPlainText().split('\n'),
            (QStringList{"СМЕНА 3/ФД 17", "15.03.2024 10:20:30  КАССОВЫЙ ЧЕК/ВОЗВРАТ ПРИХОДА", "ИТОГ =12,50", "",
                         "СМЕНА 3/ФД 18", "15.03.2024  КАССОВЫЙ ЧЕК/ПРИХОД", "ИТОГ =200,00", ""}));

  // Both walks must reject the session number before sending anything and leave the buttons
  // usable.
  for (const char* button : {"btn1", "btnDBPrintKL"}) {
    errors.clear();
    Ctl().ClearJournal();
    page.edtSessionNumber->setText("abc");
    Click(&page, button);
    EXPECT_EQ(errors.size(), 1) << button;
    EXPECT_TRUE(PutsAndCalls().empty()) << button;
    EXPECT_TRUE(AllEnabled(&page)) << button;
  }
  // With no walk running, the click must not even read a property, hence the check of the whole
  // journal.
  Ctl().ClearJournal();
  Click(&page, "btnStopPrintKL");
  EXPECT_TRUE(Ctl().Journal().empty()) << "the stop only sets the flag";
}

}  // namespace
}  // namespace velmor::test
