// The page "Фискализация ФН" and the reason-code dialog: the registration
// and re-registration requests in their order, the INN and OSU questions,
// the time zone, the results report, and the dialog's bits and persistence.
#include "common/qt/Dialogs.h"
#include "common/qt/untUtilQt.h"
#include "testprogram/fiscalstorage/fmuFNFiscalization.h"
#include "testprogram/fiscalstorage/fmuReasonCodes.h"
#include "testprogram/fmuMain.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QScrollBar>
#include <QSettings>
#include <QTest>

namespace velmor::test {
namespace {

// Drives the fiscalization page and its reason-code dialog by clicks against a recording control,
// then compares the journal of property puts and calls, the memo and the collected errors with
// exact expectations. The fixture scripts the model parameters and answers ReadTable out of a map
// that a test may change at any moment before the click. Dialogs go to a fake that is installed
// after the base set-up and taken out before the base tear-down. Tests fill the edits and boxes
// first and clear the journal last, so that a comparison holds just what the click sent.
class Fiscalization : public ProbantTest {
 protected:
  void SetUp() override {
    ProbantTest::SetUp();
    qt::SetDialogs(&answering);
    // A model of the first kind whose FS table is 14; the FFD version field
    // (table 17, field 17) reads 4.
    SetModelParams({{32, OleVariant::FromInteger(152)},
                    {72, OleVariant::FromInteger(14)},
                    {75, OleVariant::FromInteger(24)}});
    // The map is searched at the time of the call, so entries a test adds after SetUp count as
    // well. The row number is not looked at.
    Ctl().OnCall("ReadTable", [this](RecordingControl& c, int) {
      const int table = c.Value("TableNumber").ToInteger(), field = c.Value("FieldNumber").ToInteger();
      auto it = tables.find({table, field});
      if (it == tables.end()) {
        // An absent entry answers with result 2 and leaves both value properties as they were, so
        // a caller that ignores the result would read stale values.
        c.SetInt("ResultCode", 2);
        return;
      }
      // Integer and string are both set whatever the field's type is; the page takes the one it
      // needs.
      c.SetValue("ValueOfFieldInteger", OleVariant::FromInteger(it->second.first));
      c.SetStr("ValueOfFieldString", it->second.second);
    });
    // 4 is above the limit of 2 at which the extended reason code is left out, so field 22 is
    // written by default.
    tables[{17, 17}] = {4, u""};
  }
  // The notifier and the dialog hook outlive a test. The callback may refer to locals of a
  // finished test and the fake is a member of this fixture, so both are detached before the base
  // class tears down.
  void TearDown() override {
    PageNotifier().SetOnChange(nullptr);
    qt::SetDialogs(&dialogs);
    ProbantTest::TearDown();
  }
  QString MemoText() const { return page.Memo->toPlainText(); }

  // Key: table and field. Value: the integer and the string that ReadTable hands out.
  std::map<std::pair<int, int>, std::pair<int, std::u16string>> tables;
  FakeDialogs answering;
  // Built together with the fixture, before SetUp gives the model parameters, and tests change
  // those parameters again later; what a click sends therefore has to depend on the values at the
  // click.
  TfmFNFiscalization page;
};

// Pins the whole conversation, order included: the time zone goes first, then the request's own
// properties, then the extended fields in their tables, and the report last.
TEST_F(Fiscalization, RegistrationWritesTheTablesThenBuildsTheReport) {
  page.edtINN->setText("7701234567");
  // Index 1 is the ten-digit kind of INN; with index 0 these ten digits would be refused before
  // anything is sent.
  page.cbINNType->setCurrentIndex(1);
  // The blanks around the number must be gone in the put below.
  page.edtKKTRegistrationNumber->setText(" 0000000001008723 ");
  // Box n stands for bit n: boxes 0 and 4 give 1 + 16 = 17 as TaxType.
  page.chbTax0->setChecked(true);
  page.chbTax4->setChecked(true);
  page.chbWorkMode[2]->setChecked(true);
  // Boxes 0 and 3 give 1 + 8 = 9, the value expected in field 21.
  page.chkWorkModeEx[0]->setChecked(true);
  page.chkWorkModeEx[3]->setChecked(true);
  page.edtAutomatNumber->setText("A-17");
  // The largest 32-bit value: all bits are set, so the signed integer property carries it as -1 in
  // field 22.
  page.edtReasonCodeEx->setText("4294967295");
  page.cbTimeZone->setCurrentIndex(2);  // chosen last: the boxes clear it
  // Already above the 10000 the report needs, so no raising put appears and the journal ends with
  // the one that restores 30000.
  Ctl().SetInt("Timeout", 30000);
  Ctl().SetInt("DocumentNumber", 1);
  // The sign does not fit a positive int32 and is stored as -1412623820; the memo has to print it
  // as unsigned again.
  Ctl().SetInt("FiscalSign", static_cast<int32_t>(2882343476u));
  Ctl().ClearJournal();
  Click(&page, "btnFNFiscalization");
  EXPECT_EQ(errors, QStringList());
  // List index 2 goes out as zone 3. Parameter 75 names the table for the automat number (24) and
  // parameter 72 the FS table (14). Field 17 of table 17 is read between the writes of fields 21
  // and 22, because its value decides whether field 22 is written at all.
  EXPECT_EQ(PutsAndCalls(), (std::vector<std::string>{
                                "put TableNumber = 17", "put RowNumber = 1", "put FieldNumber = 66",
                                "put ValueOfFieldInteger = 3", "call WriteTable -> 0",
                                "put INN = \"7701234567\"", "put KKTRegistrationNumber = \"0000000001008723\"",
                                "put TaxType = 17", "put WorkMode = 4",
                                "put ModelParamNumber = 75", "call ReadModelParamValue -> 0",
                                "put TableNumber = 24", "put RowNumber = 1", "put FieldNumber = 1",
                                "put ValueOfFieldString = \"A-17\"", "call WriteTable -> 0",
                                "put ModelParamNumber = 32", "call ReadModelParamValue -> 0",
                                "put ModelParamNumber = 72", "call ReadModelParamValue -> 0",
                                "put TableNumber = 14", "put RowNumber = 1", "put FieldNumber = 21",
                                "put ValueOfFieldInteger = 9", "call WriteTable -> 0",
                                "put RowNumber = 1", "put TableNumber = 17", "put FieldNumber = 17",
                                "call ReadTable -> 0",
                                "put TableNumber = 14", "put RowNumber = 1", "put FieldNumber = 22",
                                "put ValueOfFieldInteger = -1", "call WriteTable -> 0",
                                "call FNBuildRegistrationReport -> 0", "put Timeout = 30000"}))
      << Ctl().describe();
  EXPECT_EQ(MemoText(),
            " Сформировать отчет о регистрации ККТ\n " + QString(40, u'-') +
                "\n Номер ФД                : 1\n Фискальный признак      : 2882343476");
}

// An unchosen zone is stored as -1 on closing. If the restart turned that into a list row, the
// next registration would write a zone to the device that nobody picked.
TEST_F(Fiscalization, RestartOnThePageWritesNoTimeZoneNobodyChose) {
  // Looks through the sections and their tabs for the page and makes both current, so that the
  // window closes with this page in front and the next one opens on it.
  auto showFiscalization = [](TfmMain& w) {
    auto* fisc = w.Pages()->PageByClass<TfmFNFiscalization>();
    for (int s = 0; s < w.ListBox->count(); ++s) {
      TfmTabbedPage* section = w.SectionPage(s);
      for (int t = 0; t < section->PageControl->count(); ++t)
        if (section->SubPage(t) == fisc) {
          w.ListBox->setCurrentRow(s);
          section->PageControl->setCurrentIndex(t);
        }
    }
    return fisc;
  };
  {
    // The inner scope ends this window's life before the settings are read; the stored state is
    // that of a finished run.
    TfmMain w;
    EXPECT_EQ(showFiscalization(w)->cbTimeZone->currentIndex(), -1);
  }
  auto stored = qt::OpenRegistryKey();
  bool found = false;
  // Just the end of the key is compared, so the names of the enclosing pages do not matter. The
  // value must be -1: a text that is no number would convert to 0.
  for (const QString& key : stored->allKeys())
    if (key.endsWith("fmFNFiscalization.cbTimeZone")) found = stored->value(key).toInt() == -1;
  // Without a stored -1 the second half would prove nothing about restoring it.
  ASSERT_TRUE(found) << "the run left no zone chosen";

  TfmMain w;
  auto* fisc = w.Pages()->PageByClass<TfmFNFiscalization>();
  ASSERT_TRUE(fisc->isVisibleTo(&w)) << "the restart is on the page";
  EXPECT_EQ(fisc->cbTimeZone->currentIndex(), -1);
  Ctl().ClearJournal();
  Click(fisc, "btnFNFiscalization");
  EXPECT_EQ(errors, QStringList());
  // The loop below would also pass on an empty journal, so first make sure that the click reached
  // the control.
  ASSERT_FALSE(Ctl().Calls().empty());
  // Field 66 of table 17 is where the registration test sees the time zone written.
  for (const Entry& e : Ctl().Journal()) EXPECT_NE(EntryText(e), "put FieldNumber = 66") << Ctl().describe();
}

TEST_F(Fiscalization, ReRegistrationUsesTheModelsFSTableAndTheReasonCode) {
  // Sent as index + 1, hence reason 4 in the first put.
  page.cbReasonCode->setCurrentIndex(3);
  page.cbTimeZone->setCurrentIndex(0);  // not written on this path
  page.chkWorkModeEx[1]->setChecked(true);
  page.edtReasonCodeEx->setText("6");
  Ctl().SetInt("Timeout", 30000);
  Ctl().ClearJournal();
  Click(&page, "btnFNBuildReregistrationReport");
  const auto lines = PutsAndCalls();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "put RegistrationReasonCode = 4");
  EXPECT_EQ(lines[1], "put INN = \"123456789012\"");
  // A table write is five lines: table, row, field, value and call. With the field at i + 2, the
  // table is at i, and the bound i + 4 keeps the whole group inside the list.
  for (size_t i = 0; i + 4 < lines.size(); ++i)
    if (lines[i + 2] == "put FieldNumber = 21" || lines[i + 2] == "put FieldNumber = 22") {
      EXPECT_EQ(lines[i], "put TableNumber = 14") << "the FS table of the model, not table 18";
    }
  // The extended reason code still goes to its field here, as the fixture's FFD value is 4.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "put ValueOfFieldInteger = 6"), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "put FieldNumber = 66"), lines.end());
  // The report has to be the last call, though a property put such as the restored timeout may
  // follow it.
  EXPECT_EQ(Ctl().Calls().back(), "FNBuildReregistrationReport");
  EXPECT_TRUE(MemoText().startsWith(" Сформировать отчет о перерегистрации\n"));
}

TEST_F(Fiscalization, ExtendedFieldsFollowTheModelAndTheFFDVersion) {
  // A model of the second kind writes no extended fields; an FFD version of 2
  // or less leaves out the extended reason code.
  page.edtReasonCodeEx->setText("5");
  // Parameter 72 still names table 14, so the missing writes come from the changed parameter 32
  // and not from an unknown table. No zone is chosen either, which would be a write of its own.
  SetModelParams({{32, OleVariant::FromInteger(16)}, {72, OleVariant::FromInteger(14)}});
  Ctl().ClearJournal();
  Click(&page, "btnFNFiscalization");
  EXPECT_EQ(Ctl().CallCount("WriteTable"), 0);
  EXPECT_EQ(Ctl().Calls().back(), "FNBuildRegistrationReport");

  SetModelParams({{32, OleVariant::FromInteger(152)}, {72, OleVariant::FromInteger(14)}});
  tables[{17, 17}] = {2, u""};
  Ctl().ClearJournal();
  Click(&page, "btnFNFiscalization");
  const auto lines = PutsAndCalls();
  // The first click made no write, so this single one belongs to the second click.
  EXPECT_EQ(Ctl().CallCount("WriteTable"), 1);  // field 21 only
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "put FieldNumber = 22"), lines.end());
}

// The report gets at least 10000 while it runs, and the caller's own value returns whether the
// call succeeds (0) or fails (1).
TEST_F(Fiscalization, TimeoutIsRaisedForTheReportAndPutBack) {
  for (int failing : {0, 1}) {
    SCOPED_TRACE(failing);
    Ctl().SetInt("Timeout", 5000);
    Ctl().ScriptResults("FNBuildRegistrationReport", {failing});
    int during = 0;
    // The value is caught from inside the call, since it is already restored when the click
    // returns. The handler is set anew in each pass because it refers to that pass's local
    // variable.
    Ctl().OnCall("FNBuildRegistrationReport",
                 [&](RecordingControl& c, int) { during = c.Value("Timeout").ToInteger(); });
    Click(&page, "btnFNFiscalization");
    EXPECT_EQ(during, 10000);
    EXPECT_EQ(Ctl().Value("Timeout").ToInteger(), 5000);
  }
  // The failing pass adds nothing here: a result code from the report does not end up among the
  // errors.
  EXPECT_EQ(errors, QStringList());
}

// Both buttons make the same check, and it comes first: a wrong length must not leave even one
// property put behind. An empty INN counts as a wrong length too.
TEST_F(Fiscalization, INNLengthIsCheckedBeforeAnythingIsSent) {
  const struct {
    int type;
    const char* inn;
    const char* error;
  } cases[] = {{1, "123456789012", "Длина ИНН должна быть 10 символов"},
               {0, "7701234567", "Длина ИНН должна быть 12 символов"},
               {0, "", "Длина ИНН должна быть 12 символов"}};
  for (const auto& c : cases) {
    for (const char* button : {"btnFNFiscalization", "btnFNBuildReregistrationReport"}) {
      SCOPED_TRACE(std::string(button) + " " + c.inn);
      page.cbINNType->setCurrentIndex(c.type);
      // Text set by code must not be cut at the limit. If it were, the twelve digits of the first
      // case would shrink to ten and pass the check.
      page.edtINN->setText(c.inn);
      errors.clear();
      Ctl().ClearJournal();
      Click(&page, button);
      EXPECT_TRUE(Ctl().Journal().empty()) << Ctl().describe();
      ASSERT_EQ(errors.size(), 1);
      // Only the beginning is compared; the message may go on after it.
      EXPECT_TRUE(errors[0].startsWith(c.error)) << errors[0].toStdString();
    }
  }
  // The limit holds for typing; a longer text already there stays whole.
  page.edtINN->setText("123456789012");
  // Lowers the limit from 12 to 10 under a text of 12 characters.
  page.cbINNType->setCurrentIndex(1);
  EXPECT_EQ(page.INNMaxLength(), 10);
  EXPECT_EQ(page.edtINN->text(), "123456789012");
  // The page is shown so that the edit can take the focus and the keys that follow.
  page.show();
  page.edtINN->clear();
  page.edtINN->setFocus();
  QTest::keyClicks(page.edtINN, "7701234567890");
  // Thirteen digits were typed and the last three were dropped.
  EXPECT_EQ(page.edtINN->text(), "7701234567");
  page.cbINNType->setCurrentIndex(0);
  QTest::keyClicks(page.edtINN, "123");
  // Back at a limit of 12 there is room for two of the three keys.
  EXPECT_EQ(page.edtINN->text(), "770123456712");
}

// A refused zone write ends the registration at once, yet the stop notification still follows the
// start, so whoever listens is not left waiting.
TEST_F(Fiscalization, AFailingTimeZoneWriteIsReportedInTheResultPanel) {
  std::vector<std::string> events;
  // The callback holds a reference to the local list; TearDown detaches it.
  PageNotifier().SetOnChange([&](TPageNotifier*, TChangeType t) {
    events.push_back(t == ctStart ? "start" : "stop");
  });
  // Calls go into the same list as the notifications, which makes their relative order comparable.
  Ctl().OnCall("WriteTable", [&](RecordingControl&, int) { events.push_back("WriteTable"); });
  Ctl().ScriptResults("WriteTable", {3});
  // A chosen zone makes the zone write the first one, so the scripted result 3 hits exactly that
  // write.
  page.cbTimeZone->setCurrentIndex(4);
  Click(&page, "btnFNFiscalization");
  EXPECT_EQ(events, (std::vector<std::string>{"start", "WriteTable", "stop"}));
  EXPECT_EQ(Ctl().CallCount("FNBuildRegistrationReport"), 0);
  EXPECT_EQ(errors, QStringList());
}

// The result code is judged before the status: 51 with status 255 still brings the firmware text.
// The storage text needs a successful call with status 255, and success with status 1 asks
// nothing.
TEST_F(Fiscalization, OSUQuestionBeforeRegistrationSteps) {
  const QString firmware =
      "Текущая прошивка ККТ \r\nне поддерживает следующие параметры: \r\n ККТ в обществ. питании,\r\n Опт. "
      "торговля с организациями и ИП,\r\n ККТ с торговым автоматом.\r\nПродолжить в любом случае?";
  const QString storage =
      "ФН не поддерживает ОСУ.\r\nСледующие параметры не поддерживаются:\r\n ККТ в обществ. питании,\r\n Опт. "
      "торговля с организациями и ИП,\r\n ККТ с торговым автоматом.\r\nПродолжить в любом случае?";
  const struct {
    int code, status;
    QString question;  // empty: none asked
  } cases[] = {{55, 0, firmware}, {51, 255, firmware}, {0, 255, storage}, {0, 1, ""}};
  // One of the three options is enough to start the inquiry, and the question names all three
  // regardless of which is ticked.
  page.chbWorkMode[6]->setChecked(true);
  for (const auto& c : cases) {
    for (auto answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
      // Folds both numbers into one trace value: code 51 with status 255 reads 51255.
      SCOPED_TRACE(c.code * 1000 + c.status);
      answering.Clear();
      answering.AnswerMessage(answer);
      Ctl().ScriptResults("FNGetOSUSupportStatus", {c.code});
      Ctl().ScriptOutput("FNGetOSUSupportStatus", "FNOSUSupportStatus", OleVariant::FromInteger(c.status));
      Ctl().ClearJournal();
      // Compared as a difference, so the count does not depend on earlier passes.
      const int before = Ctl().CallCount("FNBeginRegistrationReport");
      Click(&page, "btnFNBeginFiscalization");
      if (c.question.isEmpty()) {
        EXPECT_TRUE(answering.Boxes().empty());
        // No box took the answer queued above; it is dropped so that it cannot serve a later
        // question.
        answering.ForgetAnswers();
      } else {
        ASSERT_EQ(answering.Boxes().size(), 1u);
        EXPECT_EQ(answering.Boxes()[0].Title, "Внимание");
        EXPECT_EQ(answering.Boxes()[0].Text, c.question);
        EXPECT_EQ(answering.Boxes()[0].Icon, QMessageBox::Warning);
        // Cancel is the default button, so a careless Enter does not continue.
        EXPECT_EQ(answering.Boxes()[0].DefaultButton, QMessageBox::Cancel);
      }
      const bool goesOn = c.question.isEmpty() || answer == QMessageBox::Ok;
      EXPECT_EQ(Ctl().CallCount("FNBeginRegistrationReport") - before, goesOn ? 1 : 0) << Ctl().describe();
    }
  }
  // Without the three options nothing is asked or sent first.
  page.chbWorkMode[6]->setChecked(false);
  Ctl().ClearJournal();
  page.cbReportTypeInt->setCurrentIndex(2);
  Click(&page, "btnFNBeginFiscalization");
  // The complete journal: with the option off, not even the support status is requested.
  EXPECT_EQ(PutsAndCalls(), (std::vector<std::string>{"put ReportTypeInt = 2", "call FNBeginRegistrationReport -> 0"}));
}

TEST_F(Fiscalization, BoxesDriveTheEditsAndForgetTheTimeZone) {
  page.chbTax1->setChecked(true);
  page.chbTax5->setChecked(true);
  // Boxes 1 and 5 give 2 + 32 = 34.
  EXPECT_EQ(page.edtTaxType->text(), "34");
  page.cbTimeZone->setCurrentIndex(10);
  EXPECT_EQ(page.cbTimeZone->toolTip(),
            "11-я часовая зона (МСК+9, московское время плюс 9 часов, UTC+12): Камчатский край и Чукотский "
            "автономный округ");
  EXPECT_FALSE(page.edtAutomatNumber->isEnabled());
  page.chbWorkMode[2]->setChecked(true);
  // Box 7 gives 128 in the extended edit, while box 2 of the first group gives 4 in the other.
  page.chkWorkModeEx[7]->setChecked(true);
  EXPECT_EQ(page.edtWorkMode->text(), "4");
  EXPECT_EQ(page.edtWorkModeEx->text(), "128");
  EXPECT_TRUE(page.edtAutomatNumber->isEnabled());
  // Ticking the boxes dropped zone 10; the tool tip turns back into the hint along with it.
  EXPECT_EQ(page.cbTimeZone->currentIndex(), -1);
  EXPECT_EQ(page.cbTimeZone->toolTip(), "Выберите часовой пояс, если необходимо");
  page.cbTimeZone->setCurrentIndex(1);
  page.UpdatePage();  // showing the page forgets it too
  EXPECT_EQ(page.cbTimeZone->currentIndex(), -1);
  // The list holds eleven zones and no row for "none"; that state is index -1.
  EXPECT_EQ(page.cbTimeZone->count(), 11);
}

// An empty INN of the OFD and a zero WorkModeEx count as missing and are taken from table 14,
// fields 12 and 21. The answer also fills the page's edits and boxes.
TEST_F(Fiscalization, ResultsReportReadsMissingFieldsFromTheFSTable) {
  auto& c = Ctl();
  // The trailing blanks follow the value into the memo and the INN edit, whereas the registration
  // number loses them in its edit.
  c.SetStr("INN", u"7701234567  ");
  c.SetStr("INNOFD", u"");
  c.SetStr("KKTRegistrationNumber", u"0000000001008723  ");
  c.SetInt("TaxType", 0x09);  // bit 3 has no box
  // 0x41 is 65, bits 0 and 6, so the first and seventh rows of the work mode say yes.
  c.SetInt("WorkMode", 0x41);
  c.SetInt("WorkModeEx", 0);
  c.SetValue("Date", OleVariant::FromDateTime(Day(2026, 12, 21)));
  c.SetValue("Time", OleVariant::FromDateTime(TimeOfDay(8, 30, 0)));
  c.SetInt("RegistrationReasonCode", 0);
  // Bit 21 is 2097152 and belongs to the 22nd reason. Reasons that are not set get no row, unlike
  // the tax and work mode boxes, which print yes or no for every one.
  c.SetInt("RegistrationReasonCodeEx", 1 << 21);
  c.SetInt("DocumentNumber", 3);
  c.SetInt("FiscalSign", 42);
  tables[{14, 12}] = {0, u"7704211201"};
  // 0x11 is 17, bits 0 and 4; this replaces the zero in WorkModeEx.
  tables[{14, 21}] = {0x11, u""};
  page.cbTimeZone->setCurrentIndex(3);
  // Kept low so that the long report does not fit and the scroll position checked below means
  // something.
  page.resize(600, 300);
  page.show();
  Click(&page, "btnFNGetFiscalizationResult");
  EXPECT_EQ(errors, QStringList());
  EXPECT_EQ(page.Memo->textCursor().position(), 0) << "the report is read from its start";
  EXPECT_EQ(page.Memo->verticalScrollBar()->value(), 0);
  const QString sep = " " + QString(40, u'-');
  // The indented name is padded to 40 characters. leftJustified does not cut longer names, so the
  // row about marked goods pushes its colon to the right.
  auto row = [](const QString& name, bool v) { return " " + ("  " + name).leftJustified(40) + ": " + (v ? "[да]" : "[нет]"); };
  QStringList expected = {" Запрос итогов фискализации ФН",
                          sep,
                          " ИНН                     : 7701234567  ",
                          " ИНН ОФД                 : 7704211201",
                          " Рег. номер ККТ          : 0000000001008723  ",
                          " Код сист. налогообложения: 9",
                          row("ОСН", 1), row("УСН доход", 0), row("УСН доход минус расход", 0), row("ЕНВД", 1),
                          row("ЕСХН", 0), row("Патент", 0),
                          " Режим работы            : 65",
                          row("Шифрование", 1), row("Автономный режим", 0), row("Автоматический режим", 0),
                          row("Применение в сфере услуг", 0), row("Режим БСО", 0), row("Применение в Интернет", 0),
                          row("ККТ в общественном питании", 1), row("Оптовая торговля с организациями и ИП", 0),
                          " Расширенные признаки работы ККТ: 17",
                          row("Продажа подакцизного товара", 1), row("Признак проведения азартных игр", 0),
                          row("Признак проведения лотереи", 0), row("Признак установки принтера в автомате", 0),
                          row("Признак торговли маркиров. товарами (1.2)", 1),
                          row("Признак ломбардной деятельности (1.2)", 0),
                          row("Признак страховой деятельности (1.2)", 0), row("ККТ с торговым автоматом (1.2)", 0),
                          " Дата                    : 21.12.2026",
                          " Время                   : 08:30:00",
                          " Код причины перерегистрации: 0, ",
                          " Код причины изменения сведений о ККТ: 2097152",
                          row("Изменение версии ФФД", 1),
                          " Номер ФД                : 3",
                          " Фискальный признак      : 42"};
  // Compared line by line with the trailing blanks, so any change in padding shows up.
  EXPECT_EQ(MemoText().split(u'\n'), expected);
  EXPECT_EQ(page.edtINN->text(), "7701234567  ");
  EXPECT_EQ(page.edtKKTRegistrationNumber->text(), "0000000001008723");
  EXPECT_EQ(page.edtTaxType->text(), "1");  // the boxes, which have no bit 3, wrote the edit last
  EXPECT_TRUE(page.chbWorkMode[6]->isChecked());
  EXPECT_TRUE(page.chkWorkModeEx[4]->isChecked());
  EXPECT_EQ(page.edtWorkModeEx->text(), "17");
  // Filling the page from the answer forgets the zone chosen above.
  EXPECT_EQ(page.cbTimeZone->currentIndex(), -1);

  // By number: the fields are taken as they are, the INN trimmed.
  Ctl().ClearJournal();
  page.edtRegistrationNumber->setText("2");
  c.SetInt("RegistrationReasonCode", 3);
  // The OFD's INN is still empty and WorkModeEx still 0, the very values that led to table reads
  // before; by number they must not.
  const int reads = Ctl().CallCount("ReadTable");
  Click(&page, "btnFNGetFiscalizationResultByNumber");
  EXPECT_EQ(Ctl().CallCount("ReadTable"), reads);
  EXPECT_EQ(Ctl().Calls().front(), "FNGetFiscalizationResultByNumber");
  const QStringList lines = MemoText().split(u'\n');
  EXPECT_EQ(lines[0], " Запрос итогов фискализации ФН по номеру");
  EXPECT_EQ(lines[3], " ИНН ОФД                 : ");
  EXPECT_TRUE(lines.contains(" Код причины перерегистрации: 3, Изменение реквизитов"));
  EXPECT_EQ(page.edtINN->text(), "7701234567");
}

// The document is shown as text with its line ends reduced to a plain newline, the tag as the
// hexadecimal bytes of its data.
TEST_F(Fiscalization, RegistrationDocumentAndTag) {
  page.edtRegistrationNumber->setText("2");
  Ctl().SetStr("StringForPrinting", u"ОТЧЕТ О РЕГ.\r\n[1018] ИНН: 7701234567");
  Click(&page, "btnReadRegistrationDoc");
  EXPECT_EQ(MemoText(), "ОТЧЕТ О РЕГ.\n[1018] ИНН: 7701234567");
  page.edtTagNumber->setText("1018");
  Ctl().SetStr("TLVData", u"ъ\u0003\u0001Я");  // Windows-1251: FA 03 01 DF
  Ctl().ScriptResults("FNRequestRegistrationTLV", {2});  // not checked
  Ctl().ClearJournal();
  Click(&page, "btnReadRegistrationTag");
  // The bytes come from TLVData even though the request returned 2.
  EXPECT_EQ(MemoText(), "FA 03 01 DF");
  EXPECT_EQ(PutsAndCalls(), (std::vector<std::string>{"put TagNumber = 1018", "put RegistrationNumber = 2",
                                                      "call FNRequestRegistrationTLV -> 2"}));
}

// The same fixture under a second suite name; the last test below needs its page and its fake
// dialogs.
class ReasonCodes : public Fiscalization {};

TEST_F(ReasonCodes, BitsOfTheBoxes) {
  TfmReasonCodes dlg;
  // Boxes 0 to 21 stand for bits 0 to 21, and the last one, box 22, for bit 31. Index and bit
  // therefore differ just there.
  ASSERT_EQ(dlg.Boxes.size(), 23u);
  EXPECT_EQ(dlg.Boxes[0]->text(), "1. Замена фискального накопителя");
  EXPECT_EQ(dlg.Boxes[21]->text(), "22. Изменение версии ФФД");
  EXPECT_EQ(dlg.Boxes[22]->text(), "32. Иные причины");
  EXPECT_EQ(dlg.Boxes[22]->objectName(), "chk22");
  dlg.SetCode(0xFFC00001u);  // bits 22 to 30 have no box
  EXPECT_TRUE(dlg.Boxes[0]->isChecked());
  EXPECT_TRUE(dlg.Boxes[22]->isChecked());
  EXPECT_FALSE(dlg.Boxes[21]->isChecked());
  // Of bits 0 and 22 to 31 only 0 and 31 survive, since the code is rebuilt from the ticks.
  EXPECT_EQ(dlg.GetCode(), 0x80000001u);
  dlg.SetCode(0x00200000u);
  // Setting a code also removes earlier ticks; otherwise bits 0 and 31 would still be in the
  // result.
  EXPECT_EQ(dlg.GetCode(), 0x00200000u);
}

// The first dialog is gone at the end of the inner scope, and the second one must come up with the
// same ticks without a call to SetCode.
TEST_F(ReasonCodes, TicksAreKeptUnderTheFormsName) {
  {
    TfmReasonCodes dlg;
    // Bits 1, 2 and 31, that is boxes 1, 2 and 22.
    dlg.SetCode(0x80000006u);
  }
  auto reg = qt::OpenRegistryKey();
  EXPECT_EQ(reg->value("fmReasonCodes.scrlbx.chk1").toInt(), 1);
  EXPECT_EQ(reg->value("fmReasonCodes.scrlbx.chk0").toInt(), 0);
  EXPECT_EQ(reg->value("fmReasonCodes.scrlbx.chk22").toInt(), 1);
  TfmReasonCodes again;
  EXPECT_EQ(again.GetCode(), 0x80000006u);
}

TEST_F(ReasonCodes, ThePagesButtonEditsTheExtendedCode) {
  TfmReasonCodes dlg;
  // The page's button works on this global pointer. It refers to a local dialog here, so it is
  // reset before the test ends.
  fmReasonCodes = &dlg;
  page.edtReasonCodeEx->setText("4294967298");  // read as 64 bits, used as 32: 2
  uint32_t shown = 0;
  // Runs in place of the modal loop: it first notes the code the page loaded into the dialog, then
  // acts as the user.
  answering.OnExec = [&](QDialog&) {
    shown = dlg.GetCode();
    dlg.Boxes[22]->setChecked(true);
    return int(QDialog::Accepted);
  };
  Click(&page, "btn1");
  EXPECT_EQ(shown, 2u);
  // Box 22 adds bit 31: 2147483648 + 2.
  EXPECT_EQ(page.edtReasonCodeEx->text(), "2147483650");
  // Had the rejected tick on box 0 been taken over, the edit would read 2147483651.
  answering.OnExec = [&](QDialog&) {
    dlg.Boxes[0]->setChecked(true);
    return int(QDialog::Rejected);
  };
  Click(&page, "btn1");
  EXPECT_EQ(page.edtReasonCodeEx->text(), "2147483650");
  // The journal was not cleared in this test, so neither of the two clicks sent anything to the
  // control.
  EXPECT_TRUE(Ctl().Journal().empty());
  fmReasonCodes = nullptr;
}

}  // namespace
}  // namespace velmor::test
