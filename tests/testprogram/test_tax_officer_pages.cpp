// The tax inspector pages "НИ" and "НИ 2": the password warning, the
// fiscalization with its questions, the outputs of every button and the key
// filter of the three edits.
#include "common/qt/untUtilQt.h"
#include "driver/untDriver.h"
#include "testprogram/fmuTaxOfficer.h"
#include "testprogram/fmuTaxOfficer2.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <algorithm>

namespace velmor::test {
namespace {

// Both pages must show this text exactly, line breaks included, so one constant serves the tests
// of both.
constexpr char kPasswordQuestion[] =
    "Будет введен пароль налогового инспектора (30)\r\nВ случае ошибки принтер будет заблокирован до ввода "
    "правильного пароля.\r\nПродолжить?";

// The decimal separator is shared by the whole process, so the fixture saves it and puts it back;
// otherwise the comma would leak into tests that expect another one.
class TaxPages : public ProbantTest {
 protected:
  void SetUp() override {
    ProbantTest::SetUp();
    Ctl().SetInt("Password", 30);
    Ctl().SetBool("PointPosition", true);
    (void)Driver();
    // Driver() is called before this, so the comma is set last and holds even if creating the
    // driver changes the separator.
    previousSeparator = DecimalSeparator();
    SetDecimalSeparator(u',');  // the program gives the driver the user's
  }
  void TearDown() override {
    SetDecimalSeparator(previousSeparator);
    ProbantTest::TearDown();
  }
  // The range the operation reports.
  void ScriptRange(const char* operation, int first, int last, TDateTime firstDate, TDateTime lastDate) {
    Ctl().ScriptOutput(operation, "FirstSessionNumber", OleVariant::FromInteger(first));
    Ctl().ScriptOutput(operation, "LastSessionNumber", OleVariant::FromInteger(last));
    Ctl().ScriptOutput(operation, "FirstSessionDate", OleVariant::FromDateTime(firstDate));
    Ctl().ScriptOutput(operation, "LastSessionDate", OleVariant::FromDateTime(lastDate));
  }
  char16_t previousSeparator = u'.';
  // Model parameter 40 is the capability that page "НИ" reads before a click; when it is off, that
  // page does not ask for the password to be confirmed.
  void Lock(bool on) { SetModelParams({{40, OleVariant::FromBool(on)}}); }
  // Counts whole names since the last ClearJournal, so a test that wants the calls of a single
  // click has to clear the journal before it.
  int Count(const char* operation) {
    const auto calls = Ctl().Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), operation));
  }
};

// On "НИ" the question needs both the lock and a password not yet accepted: entered 0 asks,
// entered 30 does not, and without the lock even 0 passes. "НИ 2" goes by the entered password
// alone. Answering No means that the operation is never called.
TEST_F(TaxPages, ThePasswordQuestionComesWhenTheDeviceHasNotAcceptedThePassword) {
  const struct {
    bool second;  // "НИ 2"
    bool lock;
    int entered;
    std::optional<QMessageBox::StandardButton> answer;  // none: no question
    bool called;
  } cases[] = {
      {false, true, 0, QMessageBox::Yes, true}, {false, true, 0, QMessageBox::No, false},
      {false, true, 30, std::nullopt, true},   {false, false, 0, std::nullopt, true},
      {true, true, 0, QMessageBox::No, false}, {true, true, 30, std::nullopt, true},
  };
  // The pages live through all the cases, so whether a question comes must follow from the
  // driver's present values and not from an earlier answer.
  TfmTaxOfficer page;
  TfmTaxOfficer2 page2;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.second ? "НИ 2" : "НИ") + " lock " + std::to_string(c.lock) + " entered " +
                 std::to_string(c.entered));
    Lock(c.lock);
    Ctl().SetInt("EnteredTaxPassword", c.entered);
    dialogs.Clear();
    Ctl().ClearJournal();
    // The answer has to be queued before the click, because the question is asked and answered
    // while the click is still running.
    if (c.answer) dialogs.AnswerMessage(*c.answer);
    QWidget* target = c.second ? static_cast<QWidget*>(&page2) : &page;
    Click(target, c.second ? "btnGetShortReportInSessionRange" : "btnGetRangeDatesAndSessions");
    const auto boxes = dialogs.Boxes();
    // Has to stop the test on a mismatch, as the first box is read right below.
    ASSERT_EQ(boxes.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(boxes[0].Text, kPasswordQuestion);
      EXPECT_EQ(boxes[0].Title, "Внимание!");
      EXPECT_EQ(boxes[0].Buttons, QMessageBox::Yes | QMessageBox::No);
      EXPECT_EQ(boxes[0].Icon, QMessageBox::Warning);
      EXPECT_EQ(boxes[0].DefaultButton, QMessageBox::Yes);
      EXPECT_EQ(boxes[0].Parent, target);
    }
    EXPECT_EQ(Count(c.second ? "GetShortReportInSessionRange" : "GetRangeDatesAndSessions"), c.called ? 1 : 0);
    if (c.second) {
      EXPECT_EQ(Count("ReadModelParamValue"), 0) << "НИ 2 never asks for the lock";
    }
  }
  // A failing capability read ends the click with its code and no question.
  Ctl().SetInt("EnteredTaxPassword", 0);
  Ctl().ScriptResults("ReadModelParamValue", {-1});
  dialogs.Clear();
  Ctl().ClearJournal();
  Click(&page, "btnGetRangeDatesAndSessions");
  EXPECT_TRUE(dialogs.Boxes().empty());
  EXPECT_EQ(Count("GetRangeDatesAndSessions"), 0);
  EXPECT_EQ(Ctl().Value("ResultCode").ToInteger(), -1);
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(TaxPages, FiscalizationAsksItsTwoQuestionsAndSendsTheFields) {
  TfmTaxOfficer page;
  // With the lock on, a confirmed fiscalization goes on to the password question, which makes two
  // boxes in the second half of this test.
  Lock(true);
  page.edtNewPasswordTI->setText("777");
  page.edtRNM->setText("123");
  page.edtINN->setText("7700000000");
  Ctl().ClearJournal();
  Click(&page, "btnFiscalization");  // the first question takes its default, No
  auto boxes = dialogs.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // Because this step cannot be undone its default is No, unlike the password question, whose
  // default is Yes.
  EXPECT_EQ(boxes[0].Text, "Фискализацию аппарата нельзя отменить.\r\nВы хотите продолжить?");
  EXPECT_EQ(boxes[0].DefaultButton, QMessageBox::No);
  EXPECT_EQ(boxes[0].Icon, QMessageBox::Warning);
  EXPECT_EQ(Ctl().Calls(), std::vector<std::string>{"ReadModelParamValue"}) << "nothing after the capability";

  dialogs.Clear();
  Ctl().ClearJournal();
  // One answer for each question, in the order they are asked: first the warning that
  // fiscalization is final, then the password.
  dialogs.AnswerMessage(QMessageBox::Yes);
  dialogs.AnswerMessage(QMessageBox::Yes);
  Ctl().ScriptOutput("Fiscalization", "RegistrationNumber", OleVariant::FromInteger(2));
  Ctl().ScriptOutput("Fiscalization", "FreeRegistration", OleVariant::FromInteger(14));
  Ctl().ScriptOutput("Fiscalization", "SessionNumber", OleVariant::FromInteger(5));
  Ctl().ScriptOutput("Fiscalization", "Date", OleVariant::FromDateTime(Day(2024, 3, 15)));
  Click(&page, "btnFiscalization");
  ASSERT_EQ(dialogs.Boxes().size(), 2u);
  EXPECT_EQ(dialogs.Boxes()[1].Text, kPasswordQuestion);
  const auto sent = PutsAndCalls();
  // Only the end of the sequence is compared, since other puts and calls come before it. The new
  // password goes out as a number, the other two as text, which keeps leading zeros.
  const std::vector<std::string> tail = {"put NewPasswordTI = 777", "put RNM = \"123\"", "put INN = \"7700000000\"",
                                         "call Fiscalization -> 0"};
  // Needed before stepping back four entries from the end, which would be undefined on a shorter
  // list.
  ASSERT_GE(sent.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(sent.end() - 4, sent.end()), tail);
  EXPECT_EQ(page.seRegistrationNumber->value(), 2);
  EXPECT_EQ(page.edtFreeRegistration->text(), "14");
  EXPECT_EQ(page.edtSessionNumber->text(), "5");
  EXPECT_EQ(page.edtDate->text(), "15.03.2024");

  // Texts that are no password: nothing is sent, the buttons come back.
  Lock(false);
  // An empty message means that an error must appear but its wording is left open. The third text
  // has as many digits as the edit accepts, far more than an integer can hold.
  const std::pair<QString, QString> bad[] = {
      {"1.5", "\"1.5\" не является целым числом"}, {"", ""}, {QString(100, u'1'), ""}};
  for (const auto& [text, message] : bad) {
    errors.clear();
    dialogs.Clear();
    Ctl().ClearJournal();
    page.edtNewPasswordTI->setText(text);
    Click(&page, "btnFiscalization");
    ASSERT_EQ(errors.size(), 1) << text.size();
    if (!message.isEmpty()) {
      EXPECT_EQ(errors[0], message);
    }
    EXPECT_TRUE(dialogs.Boxes().empty()) << "no lock, no question";
    EXPECT_EQ(Count("Fiscalization"), 0);
    // The error leaves the click halfway, and the buttons must be usable again even then, or the
    // page would stay blocked.
    for (auto* b : page.findChildren<QPushButton*>()) EXPECT_TRUE(b->isEnabled());
  }
}

TEST_F(TaxPages, OutputsOnSuccessAndWhatAFailureClears) {
  Lock(false);
  TfmTaxOfficer page;
  auto& c = Ctl();
  c.SetInt("EnteredTaxPassword", 30);
  for (const char* op : {"GetRangeDatesAndSessions", "FiscalReportForDatesRange", "FiscalReportForSessionRange"})
    ScriptRange(op, 1, 5, Day(2024, 3, 2), Day(2024, 3, 6) + 0.5);
  for (const char* button : {"btnGetRangeDatesAndSessions", "btnFiscalReportforDatesRange",
                             "btnFiscalReportforSessionRange"}) {
    // Reset before each click, so that the 1 expected below can come only from the button under
    // test and not from the one before.
    page.seFirstSessionNumber->setValue(0);
    Click(&page, button);
    EXPECT_EQ(page.seFirstSessionNumber->value(), 1) << button;
    EXPECT_EQ(page.seLastSessionNumber->value(), 5) << button;
    EXPECT_EQ(page.dtpFirstSessionDate->date(), QDate(2024, 3, 2)) << button;
    EXPECT_EQ(page.dtpLastSessionDate->date(), QDate(2024, 3, 6)) << button;
  }
  c.SetInt("NewPasswordTI", 4321);
  // An empty number is not shown as an empty field but as the words "не задан", while INN, which
  // has a value, is shown as it is.
  c.SetStr("RNM", u"");
  c.SetStr("INN", u"7701234567");
  c.SetInt("SessionNumber", 0);
  c.SetValue("Date", OleVariant::FromDateTime(Day(2024, 3, 1)));
  // The spin edit is an input here: its value is sent as RegistrationNumber to select which
  // registration is read.
  page.seRegistrationNumber->setValue(1);
  Click(&page, "btnGetFiscalizationParameters");
  EXPECT_EQ(c.Value("RegistrationNumber").ToInteger(), 1);
  EXPECT_EQ(page.edtNewPasswordTI->text(), "4321");
  EXPECT_EQ(page.edtRNM->text(), "не задан");
  EXPECT_EQ(page.edtINN->text(), "7701234567");
  EXPECT_EQ(page.edtDate->text(), "01.03.2024");

  // A failure clears what the Part lists, nothing else.
  page.edtFreeRegistration->setText("14");
  c.ScriptResults("GetFiscalizationParameters", {1});
  Click(&page, "btnGetFiscalizationParameters");
  EXPECT_EQ(page.edtDate->text(), "");
  EXPECT_EQ(page.edtSessionNumber->text(), "");
  EXPECT_EQ(page.edtFreeRegistration->text(), "14");
  EXPECT_EQ(page.edtNewPasswordTI->text(), "4321");
  c.ScriptResults("GetRangeDatesAndSessions", {1});
  page.seFirstSessionNumber->setValue(9);
  Click(&page, "btnGetRangeDatesAndSessions");
  EXPECT_EQ(page.seFirstSessionNumber->value(), 9) << "a failed range request leaves the fields";

  // The report type and the pickers' whole days.
  page.dtpFirstSessionDate->setDate(QDate(2024, 3, 15));
  // The index of the combo box becomes a boolean: 0, the short report, is sent as False and 1, the
  // long one, as True, by both report buttons.
  for (int type = 0; type < 2; ++type) {
    page.cbReportType->setCurrentIndex(type);
    c.ClearJournal();
    Click(&page, "btnFiscalReportforDatesRange");
    EXPECT_EQ(c.Value("ReportType").ToBool(), type == 1);
    c.ClearJournal();
    Click(&page, "btnFiscalReportforSessionRange");
    EXPECT_EQ(c.Value("ReportType").ToBool(), type == 1);
  }
  // Set again because a successful report writes the range it covered back into the pickers,
  // replacing the date chosen before the loop.
  page.dtpFirstSessionDate->setDate(QDate(2024, 3, 15));
  c.ClearJournal();
  Click(&page, "btnFiscalReportforDatesRange");
  double sent = 0;
  // The value is taken from the journal, since after the call the property can already hold the
  // date that the operation reported. Dates count days from 30 December 1899, so 15 March 2024 is
  // 45366, with no fraction for the time.
  for (const Entry& e : c.Journal())
    if (e.kind == Entry::Kind::Put && e.name == "FirstSessionDate") sent = e.value.ToDouble();
  EXPECT_EQ(sent, 45366.0) << "whole days";
  EXPECT_EQ(page.cbReportType->itemText(0), "короткий");
  EXPECT_EQ(page.cbReportType->itemText(1), "длинный");
}

TEST_F(TaxPages, TheSecondPageShowsTheSumsAndClearsItsOutputsOnAFailure) {
  TfmTaxOfficer2 page;
  auto& c = Ctl();
  c.SetInt("EnteredTaxPassword", 30);
  // The raw value has four decimals, so 12345000 is 1234.5, shown with two decimals and the comma
  // set in SetUp as "1234,50".
  c.SetValue("Summ1", OleVariant::FromCurrency(Currency::FromRaw(12345000)));
  c.SetValue("Summ2", OleVariant::FromCurrency(Currency::FromUnits(2)));
  c.SetValue("Summ3", OleVariant::FromCurrency(Currency::FromUnits(3)));
  c.SetValue("Summ4", OleVariant::FromCurrency(Currency::FromUnits(4)));
  for (const char* op : {"GetShortReportInSessionRange", "GetShortReportInDatesRange"})
    ScriptRange(op, 2, 4, Day(2024, 3, 3), Day(2024, 3, 5));
  EXPECT_EQ(page.seFirstSessionNumber->value(), 1);
  for (const char* button : {"btnGetShortReportInSessionRange", "btnGetShortReportInDatesRange"}) {
    Click(&page, button);
    EXPECT_EQ(page.edtSumm1->text(), "1234,50") << button;
    EXPECT_EQ(page.edtSumm4->text(), "4,00") << button;
    EXPECT_EQ(page.seFirstSessionNumber->value(), 2);
  }
  // With PointPosition off the sums are shown in whole units: the fraction of 1234.50 is dropped
  // and not rounded up.
  c.SetBool("PointPosition", false);
  Click(&page, "btnGetShortReportInSessionRange");
  EXPECT_EQ(page.edtSumm1->text(), "1234");

  c.SetValue("Date", OleVariant::FromDateTime(Day(2024, 3, 15)));
  c.SetInt("SessionNumber", 0);
  c.SetStr("EKLZNumber", u"1234567890");
  page.seRegistrationNumber->setValue(1);
  Click(&page, "btnReadEKLZActivizationParams");
  EXPECT_EQ(page.edtECRDate->text(), "15.03.2024");
  EXPECT_EQ(page.edtEKLZNumber->text(), "1234567890");
  EXPECT_EQ(page.edtSumm1->text(), "1234") << "the other outputs stay";

  for (const char* button :
       {"btnGetShortReportInSessionRange", "btnGetShortReportInDatesRange", "btnReadEKLZActivizationParams"}) {
    // Both clicks are needed to fill all seven outputs, and they come before the failure is
    // scripted, as they would otherwise use it up themselves.
    Click(&page, "btnGetShortReportInSessionRange");
    Click(&page, "btnReadEKLZActivizationParams");
    // Skipping the three letters "btn" leaves the name of the driver operation, so this works only
    // while button and operation are named alike.
    c.ScriptResults(button + 3, {1});
    // Set after the filling clicks, because a successful range report would overwrite it with 2.
    page.seFirstSessionNumber->setValue(7);
    Click(&page, button);
    for (QLineEdit* e : {page.edtECRDate, page.edtSessionNumber, page.edtSumm1, page.edtSumm2, page.edtSumm3,
                         page.edtSumm4, page.edtEKLZNumber})
      EXPECT_EQ(e->text(), "") << button << " " << e->objectName().toStdString();
    EXPECT_EQ(page.seFirstSessionNumber->value(), 7) << "spin edits keep their values";
  }
}

// The filter works on keys and not on the text: "12a.b3" typed gives "12.3", yet a pasted "abc" is
// accepted. The edits can thus hold texts that are no number, and the fiscalization has to check
// the password itself.
TEST_F(TaxPages, TheKeyFilterDropsOtherTypedCharactersButNotPastes) {
  TfmTaxOfficer page;
  for (QLineEdit* e : {page.edtNewPasswordTI, page.edtRNM, page.edtINN}) {
    SCOPED_TRACE(e->objectName().toStdString());
    e->clear();
    QTest::keyClicks(e, "12a.b3");
    EXPECT_EQ(e->text(), "12.3");
    QGuiApplication::clipboard()->setText("abc");
    QTest::keySequence(e, QKeySequence::Paste);
    EXPECT_EQ(e->text(), "12.3abc");
    EXPECT_EQ(e->maxLength(), 100);
  }
  // Leading zeros would be lost if the number were stored as an integer, so this value shows that
  // it is saved as text.
  page.edtRNM->setText("0000012345");
  page.edtINN->setText("7701234567");
  page.edtNewPasswordTI->setText("4321");
  auto reg = qt::OpenRegistryKey();
  qt::SaveControlParams("fmMain", &page, *reg);
  // A new page, so whatever it shows after loading comes from the registry. Saving and loading
  // must use the same form name to meet at the same keys.
  TfmTaxOfficer restored;
  qt::LoadControlParams("fmMain", &restored, *reg);
  EXPECT_EQ(restored.edtRNM->text(), "0000012345");
  EXPECT_EQ(restored.edtINN->text(), "7701234567");
  EXPECT_EQ(restored.edtNewPasswordTI->text(), "");
  // Looks at the stored keys themselves: the password is not merely skipped on loading, it is
  // never written.
  EXPECT_TRUE(reg->allKeys().filter("edtNewPasswordTI").isEmpty());
}

}  // namespace
}  // namespace velmor::test
