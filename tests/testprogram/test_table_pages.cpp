// The tables page, the logical devices page and the two table 17 flag pages
// against the recording control.
#include "common/qt/CompName.h"
#include "driver/untDriver.h"
#include "testprogram/fmuLogicDevice.h"
#include "testprogram/fmuMinimizeEF.h"
#include "testprogram/fmuPrintCheckAttributeParams.h"
#include "testprogram/fmuTable.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QSignalSpy>

namespace velmor::test {
namespace {

// Each test here gets its own page. The base set-up has to run before Driver() is called, and that
// call is made here so that each test starts with the driver in place.
class TablePage : public ProbantTest {
 protected:
  void SetUp() override {
    ProbantTest::SetUp();
    (void)Driver();
  }
  // A numeric field of four bytes holding the largest unsigned value.
  void AnswerNumber(const char* operation) {
    Ctl().ScriptOutput(operation, "FieldName", OleVariant::FromString(u"Поле"));
    // False makes the field a number and true makes it a string; the reports below show this as
    // "число" and "строка".
    Ctl().ScriptOutput(operation, "FieldType", OleVariant::FromBool(false));
    Ctl().ScriptOutput(operation, "FieldSize", OleVariant::FromInteger(4));
    Ctl().ScriptOutput(operation, "MINValueOfField", OleVariant::FromInteger(0));
    // The control holds signed 32-bit integers, so the largest unsigned value, 4294967295, is
    // given as -1. The page has to read it as unsigned in both the memo and the value box.
    Ctl().ScriptOutput(operation, "MAXValueOfField", OleVariant::FromInteger(-1));
    Ctl().ScriptOutput(operation, "ValueOfFieldInteger", OleVariant::FromInteger(-1));
  }
  TfmTable page;
};

// Compares the whole list of puts and calls for each button. The table number comes before the
// field number, and the row number comes last where it is needed.
TEST_F(TablePage, EachButtonWritesItsPropertiesInItsOrder) {
  page.seTableNumber->setValue(17);
  page.seRowNumber->setValue(2);
  page.seFieldNumber->setValue(28);
  // The spaces show that the value is sent just as typed, without trimming.
  page.edtValue->setText(" 12 ");
  page.edtFileName->setText("/tmp/t.csv");
  const struct {
    const char* button;
    std::vector<std::string> sent;
  } cases[] = {
      {"btnGetTableStruct", {"put TableNumber = 17", "call GetTableStruct -> 0"}},
      {"btnGetFieldStruct", {"put TableNumber = 17", "put FieldNumber = 28", "call GetFieldStruct -> 0"}},
      {"btnReadTable", {"put TableNumber = 17", "put FieldNumber = 28", "put RowNumber = 2", "call ReadTable -> 0"}},
      {"btnWriteTable",
       {"put TableNumber = 17", "put FieldNumber = 28", "put RowNumber = 2", "put ValueOfFieldString = \" 12 \"",
        "call WriteTable -> 0"}},
      {"btnExportTables", {"put FileName = \"/tmp/t.csv\"", "call ExportTables -> 0"}},
      {"btnImportTables", {"put FileName = \"/tmp/t.csv\"", "call ImportTables -> 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // Set again for each row, because reading a table puts the field's value into this box, and
    // the write that follows would then send something else.
    page.edtValue->setText(" 12 ");
    Ctl().ClearJournal();
    Click(&page, c.button);
    EXPECT_EQ(PutsAndCalls(), c.sent);
  }
  // The id of the top-level window goes to the driver.
  QWidget window;
  // The window owns the page and deletes it, so the test does not.
  auto* inner = new TfmTable(&window);
  Ctl().ClearJournal();
  Click(inner, "btnShowTablesDlg");
  const auto sent = PutsAndCalls();
  ASSERT_EQ(sent.size(), 2u);
  // A window id is as wide as a pointer, while the property is a signed 32-bit integer. The id is
  // therefore cut to its low 32 bits and taken as signed, and the expected text repeats the same
  // two casts.
  EXPECT_EQ(sent[0], "put ParentWnd = " + std::to_string(static_cast<int32_t>(static_cast<quint32>(window.winId()))));
  EXPECT_EQ(sent[1], "call ShowTablesDlg -> 0");
  EXPECT_FALSE(inner->testAttribute(Qt::WA_NativeWindow)) << "the page stays a plain widget";
}

TEST_F(TablePage, TheReportsAndTheValueShown) {
  // A string field has no limits to show, so its report ends after the size; the two zeros passed
  // for them do not appear.
  EXPECT_EQ(FieldReport({"Строка", true, 10, 0, 0}),
            (QStringList{"Название поля: Строка", "Тип поля: строка", "Размер поля: 10"}));
  EXPECT_EQ(TableReport({"Региональные настройки", 1, 66}),
            (QStringList{"Название таблицы: Региональные настройки", "Количество рядов: 1", "Количество полей: 66"}));

  AnswerNumber("ReadTable");
  Click(&page, "btnReadTable");
  EXPECT_EQ(page.Memo->toPlainText().split('\n').last(), "Макс. значение: 4294967295");
  // The box shows the same unsigned reading as the memo: -1 in the control becomes 4294967295
  // here.
  EXPECT_EQ(page.edtValue->text(), "4294967295");

  AnswerNumber("WriteTable");
  Click(&page, "btnWriteTable");
  // A successful write also fills the memo with the structure of the field. The list is compared
  // whole, since the indents differ from line to line.
  EXPECT_EQ(page.Memo->toPlainText().split('\n'),
            (QStringList{"Структура поля:", "    Название поля: Поле", "Тип поля: число", "    Размер поля: 4",
                         "Мин. значение: 0", "Макс. значение: 4294967295"}));

  // The integer scripted earlier is still there. With the type switched to string, the page has to
  // take ValueOfFieldString and leave that number alone.
  Ctl().ScriptOutput("ReadTable", "FieldType", OleVariant::FromBool(true));
  Ctl().ScriptOutput("ReadTable", "ValueOfFieldString", OleVariant::FromString(u"НДС 20%"));
  Click(&page, "btnReadTable");
  EXPECT_EQ(page.edtValue->text(), "НДС 20%");
}

TEST_F(TablePage, AFailureLeavesTheMemoEmptyAndTheValueAsTyped) {
  const std::pair<const char*, const char*> cases[] = {{"GetTableStruct", "btnGetTableStruct"},
                                                       {"GetFieldStruct", "btnGetFieldStruct"},
                                                       {"ReadTable", "btnReadTable"},
                                                       {"WriteTable", "btnWriteTable"}};
  for (const auto& [op, button] : cases) {
    SCOPED_TRACE(op);
    // Old text in both boxes shows what a failure does to each: the report of an earlier call must
    // go, or it would look like the result of this one, while the typed value must stay.
    page.Memo->setPlainText("old report");
    page.edtValue->setText("typed");
    // The control fills in all the properties even though the call fails, so a page that did not
    // look at the code would show them.
    AnswerNumber(op);
    Ctl().ScriptResults(op, {93});
    Click(&page, button);
    EXPECT_EQ(page.Memo->toPlainText(), "");
    EXPECT_EQ(page.edtValue->text(), "typed");
  }
}

// Sees whether the page's button is on while a box is asked, and lets the
// fixture's dialogs answer.
class ButtonWatch : public qt::IDialogs {
 public:
  // Keeps references to the fixture's dialogs and to the button and owns neither, so both have to
  // outlive the watch.
  ButtonWatch(qt::IDialogs& Inner, QPushButton* Button) : FInner(Inner), FButton(Button) {}
  QMessageBox::StandardButton MessageBox(QWidget* Parent, QMessageBox::Icon Icon, const QString& Title,
                                         const QString& Text, QMessageBox::StandardButtons Buttons,
                                         QMessageBox::StandardButton DefaultButton) override {
    // Must be noted before the call is passed on, while the box is being asked; by the time the
    // click returns, the button is on again.
    EnabledWhileAsked = FButton->isEnabled();
    return FInner.MessageBox(Parent, Icon, Title, Text, Buttons, DefaultButton);
  }
  // The other dialogs are passed straight through, so the fixture's queued answers go on working
  // with the watch in between.
  QString OpenFileName(QWidget* P, const QString& C, const QString& D, const QString& F, const QString& S) override {
    return FInner.OpenFileName(P, C, D, F, S);
  }
  QString SaveFileName(QWidget* P, const QString& C, const QString& D, const QString& F, const QString& S,
                       QString* Chosen) override {
    return FInner.SaveFileName(P, C, D, F, S, Chosen);
  }
  QString ExistingDirectory(QWidget* P, const QString& C, const QString& D) override {
    return FInner.ExistingDirectory(P, C, D);
  }
  int ExecDialog(QDialog& D) override { return FInner.ExecDialog(D); }
  // Starts as true, so the check for false also fails if no box was asked at all.
  bool EnabledWhileAsked = true;

 private:
  qt::IDialogs& FInner;
  QPushButton* FButton;
};

// Clicks twice, answering No and then Yes. Because clearing the tables is asked about first, and
// the default button is No, a stray Enter must not start it.
TEST_F(TablePage, InitialisingAsksFirstWithNoAsTheDefault) {
  ButtonWatch watch(dialogs, page.btnInitTable);
  // The dialogs are set for the whole process and the watch is a local object, so the previous
  // ones are kept and put back at the end.
  qt::IDialogs* previous = qt::SetDialogs(&watch);
  Ctl().ClearJournal();
  dialogs.AnswerMessage(QMessageBox::No);
  Click(&page, "btnInitTable");
  EXPECT_EQ(Ctl().CallCount("InitTable"), 0);
  EXPECT_FALSE(watch.EnabledWhileAsked) << "the box is asked inside the bracket";
  EXPECT_TRUE(page.btnInitTable->isEnabled());
  ASSERT_EQ(dialogs.Boxes().size(), 1u);
  const auto box = dialogs.Boxes().front();
  EXPECT_EQ(box.Text, "Вы уверены?");
  EXPECT_EQ(box.Title, "Инициализировать таблицы");
  EXPECT_EQ(box.Icon, QMessageBox::Warning);
  EXPECT_EQ(box.Buttons, QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(box.DefaultButton, QMessageBox::No);

  dialogs.AnswerMessage(QMessageBox::Yes);
  Click(&page, "btnInitTable");
  // The journal was not emptied between the two clicks, so this single call also proves that No
  // sent nothing.
  EXPECT_EQ(Ctl().Calls(), std::vector<std::string>{"InitTable"});
  qt::SetDialogs(previous);
}

TEST_F(TablePage, TheFileChooserFillsTheNameOnlyWhenConfirmed) {
  std::vector<TChangeType> changes;
  PageNotifier().SetOnChange([&](TPageNotifier*, TChangeType t) { changes.push_back(t); });
  page.edtFileName->setText("/data/old.csv");
  // The chosen name has no extension, and the box must show it with .csv added.
  dialogs.AnswerFileName("/data/tables");
  Click(&page, "btnOpenFile");
  EXPECT_EQ(page.edtFileName->text(), "/data/tables.csv");
  const auto shown = dialogs.Shown().back();
  EXPECT_EQ(shown.Kind, testing::TShownDialog::SaveFile);
  // The dialog starts from the name already in the box.
  EXPECT_EQ(shown.Text, "/data/old.csv");
  EXPECT_EQ(shown.Filter, "CSV (*.csv);;ALL (*)");
  EXPECT_EQ(shown.DefaultSuffix, "csv");
  // An empty answer is a cancelled dialog, which must not wipe the name chosen before.
  dialogs.AnswerFileName("");
  Click(&page, "btnOpenFile");
  EXPECT_EQ(page.edtFileName->text(), "/data/tables.csv");
  // The handler refers to the local vector, so it is removed before the test ends.
  PageNotifier().SetOnChange(nullptr);
  EXPECT_TRUE(changes.empty()) << "no bracket";
}

class LogicDevicePage : public ProbantTest {
 protected:
  void SetUp() override {
    ProbantTest::SetUp();
    // The page's lists and boxes are prepared by this call, which the constructor alone does not
    // stand in for, so it comes before any test touches them.
    page.Initialize();
    (void)Driver();
  }
  TfmLogicDevice page;
};

const std::vector<std::string> kReadBack = {"LDName", "LDNumber", "LDComNumber", "LDBaudrate",
                                            "LDCount", "LDIndex",  "LDComputerName", "LDTimeout"};

// Collects just the property reads, in order. PutsAndCalls leaves these out, so the two together
// describe the whole exchange with the control.
std::vector<std::string> Reads(RecordingControl& c) {
  std::vector<std::string> names;
  for (const Entry& e : c.Journal())
    if (e.kind == Entry::Kind::Get) names.push_back(e.name);
  return names;
}

// Adds a device once with success and once with code 4. Both times the page must read back all
// eight properties, in the order of kReadBack.
TEST_F(LogicDevicePage, AddingSendsTheProfileAndReadsEverythingBackEvenAfterAFailure) {
  page.edtLDName->setText("Касса 1");
  // The speed is sent as its list index, 2. The port list starts at COM1, so index 1 in the next
  // line goes out as port 2.
  page.cbBaudRate->setCurrentIndex(2);
  page.cbComNumber->setCurrentIndex(1);
  page.edtComputerName->setText("kassa");
  page.seTimeout->setValue(5);
  for (int code : {0, 4}) {
    SCOPED_TRACE(code);
    Ctl().ClearJournal();
    Ctl().ScriptResults("AddLD", {code});
    // The control reports number 7, which was never typed, so finding it on the page proves that
    // the read-back reached the box, after the failure too.
    Ctl().ScriptOutput("AddLD", "LDNumber", OleVariant::FromInteger(7));
    Click(&page, "btnAddLD");
    EXPECT_EQ(PutsAndCalls(),
              (std::vector<std::string>{"put LDName = \"Касса 1\"", "put LDBaudrate = 2", "put LDComNumber = 2",
                                        "put LDComputerName = \"kassa\"", "put LDTimeout = 5",
                                        "call AddLD -> " + std::to_string(code)}));
    EXPECT_EQ(Reads(Ctl()), kReadBack);
    EXPECT_EQ(page.seLDNumber->value(), 7);
  }
}

// Covers the remaining buttons. All but btnSetParamLD read the properties back; that one sends its
// values and leaves the page as it is.
TEST_F(LogicDevicePage, TheOtherButtonsSendTheirNumberOrIndex) {
  page.seLDNumber->setValue(3);
  page.seLDIndex->setValue(1);
  const struct {
    const char* button;
    std::vector<std::string> sent;
    bool readBack;
  } cases[] = {
      {"btnDeleteLD", {"put LDNumber = 3", "call DeleteLD -> 0"}, true},
      {"btnGetCountLD", {"call GetCountLD -> 0"}, true},
      {"btnEnumLD", {"put LDIndex = 1", "call EnumLD -> 0"}, true},
      {"btnGetParamLD", {"put LDNumber = 3", "call GetParamLD -> 0"}, true},
      {"btnSetActiveLD", {"put LDNumber = 3", "call SetActiveLD -> 0"}, true},
      {"btnGetActiveLD", {"call GetActiveLD -> 0"}, true},
      {"btnSetParamLD",
       {"put LDNumber = 3", "put LDName = \"\"", "put LDBaudrate = 0", "put LDComNumber = 1",
        "put LDComputerName = \"\"", "put LDTimeout = 1", "call SetParamLD -> 0"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // Reading back overwrites the page, so both sides are set again for each row: first the page's
    // fields, then the control's properties that would be copied into them. Otherwise a row would
    // depend on the rows before it.
    page.seLDNumber->setValue(3);
    page.seLDIndex->setValue(1);
    page.edtLDName->clear();
    page.edtComputerName->clear();
    page.cbBaudRate->setCurrentIndex(0);
    page.cbComNumber->setCurrentIndex(0);
    page.seTimeout->setValue(1);
    Ctl().SetInt("LDNumber", 3);
    Ctl().SetInt("LDIndex", 1);
    Ctl().SetInt("LDComNumber", 1);
    Ctl().SetInt("LDTimeout", 1);
    Ctl().ClearJournal();
    Click(&page, c.button);
    EXPECT_EQ(PutsAndCalls(), c.sent);
    // The expected list is empty for the button without a read-back, so a single stray read would
    // fail it.
    EXPECT_EQ(Reads(Ctl()), c.readBack ? kReadBack : std::vector<std::string>{});
  }
}

// The device may report a port or a speed that the lists do not contain. The page then shows no
// selection, without a message or an error, rather than a wrong entry.
TEST_F(LogicDevicePage, ValuesOutsideTheListsLeaveNoSelection) {
  const struct {
    int com, baud;
    int comIndex, baudIndex;
  } cases[] = {{0, 12, -1, -1}, {300, -1, -1, -1}, {256, 9, 255, 9}, {2, 2, 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.com);
    Ctl().SetInt("LDComNumber", c.com);
    Ctl().SetInt("LDBaudrate", c.baud);
    // This button sends no property of its own, so the values just set are read back unchanged.
    Click(&page, "btnGetCountLD");
    EXPECT_EQ(page.cbComNumber->currentIndex(), c.comIndex);
    EXPECT_EQ(page.cbBaudRate->currentIndex(), c.baudIndex);
  }
  EXPECT_EQ(page.cbComNumber->itemText(255), "COM256");
  const QLabel* portLabel = nullptr;
  // The label has no name to look it up by, so it is found through the box it belongs to.
  for (const QLabel* l : page.findChildren<QLabel*>())
    if (l->buddy() == page.cbComNumber) portLabel = l;
  ASSERT_NE(portLabel, nullptr);
  EXPECT_EQ(portLabel->text(), QString::fromUtf8("\xD0\xA1OM порт:")) << "a Cyrillic С, then the Latin OM";
  EXPECT_TRUE(dialogs.Messages().isEmpty());
  EXPECT_EQ(errors, QStringList());

  // No selection sends what the arithmetic gives.
  Ctl().ClearJournal();
  // With nothing selected the index is -1. The speed is sent as it is, -1, and the port as index
  // plus one, which is 0.
  page.cbComNumber->setCurrentIndex(-1);
  page.cbBaudRate->setCurrentIndex(-1);
  Click(&page, "btnAddLD");
  const auto sent = PutsAndCalls();
  EXPECT_EQ(sent[1], "put LDBaudrate = -1");
  EXPECT_EQ(sent[2], "put LDComNumber = 0");
}

TEST_F(LogicDevicePage, TheComputerBrowserSetsTheNameOnlyOnOk) {
  page.edtComputerName->setText("old");
  bool hadHelp = false;
  QString title;
  // Changes the name in the dialog but closes it with Cancel, so the page must ignore the text.
  // The cast to a reference throws if some other dialog is opened.
  dialogs.AnswerDialog([](QDialog& d) {
    dynamic_cast<qt::TBrowseComputerDlg&>(d).NameBox()->setCurrentText("other");
    return int(QDialog::Rejected);
  });
  Click(&page, "btnComputerName");
  EXPECT_EQ(page.edtComputerName->text(), "old");
  dialogs.AnswerDialog([&](QDialog& d) {
    auto& browse = dynamic_cast<qt::TBrowseComputerDlg&>(d);
    // The dialog opens with the page's present name, which is still "old" after the cancelled
    // round.
    EXPECT_EQ(browse.ComputerName(), "old");
    hadHelp = d.findChild<QPushButton*>("btnHelp") != nullptr;
    title = d.windowTitle();
    browse.NameBox()->setCurrentText("kassa-2");
    return int(QDialog::Accepted);
  });
  Click(&page, "btnComputerName");
  EXPECT_EQ(page.edtComputerName->text(), "kassa-2");
  EXPECT_TRUE(hadHelp);
  EXPECT_EQ(title, "Укажите имя компьютера");
  // Choosing a computer fills the box only; the name goes to the driver later, with the buttons
  // that send the profile.
  EXPECT_TRUE(Ctl().Journal().empty());
}

class BitFieldPages : public ProbantTest {
 protected:
  void SetUp() override {
    ProbantTest::SetUp();
    (void)Driver();
  }
  // Looks a box up by its object name. The result is null when the page has no such box, so the
  // names in the tests must match exactly.
  static QCheckBox* Box(TBitFieldPage& page, const QString& name) { return page.findChild<QCheckBox*>(name); }
  // Goes the way a user does: the value is scripted as the answer of ReadTable, then the page's
  // read button is clicked. If ReadTable is scripted to fail, the value is still in the control
  // but must not reach the page.
  void Read(TBitFieldPage& page, int32_t value) {
    Ctl().ScriptOutput("ReadTable", "ValueOfFieldInteger", OleVariant::FromInteger(value));
    Click(&page, "btnReadValue");
  }
};

TEST_F(BitFieldPages, SettingAValueTicksItsBoxesWithoutAClick) {
  TfmMinimizeEF page;
  std::vector<std::unique_ptr<QSignalSpy>> spies;
  // The spies are attached before the value is set, so that no signal can be missed.
  for (QCheckBox* b : page.CheckBoxes) spies.push_back(std::make_unique<QSignalSpy>(b, &QCheckBox::clicked));
  // 1029 is 1024 + 4 + 1, which means bits 10, 2 and 0 and no others.
  page.SetValue(1029);
  EXPECT_EQ(page.edtValue->text(), "1029");
  for (QCheckBox* b : page.CheckBoxes)
    EXPECT_EQ(b->isChecked(), b->objectName() == "chkBit0" || b->objectName() == "chkBit2" ||
                                  b->objectName() == "chkBit10")
        << b->objectName().toStdString();
  // Qt does not emit clicked when a box is ticked from code. A handler hooked to that signal
  // therefore reacts to the user alone and does not recompute the value while SetValue is still
  // ticking boxes.
  for (const auto& spy : spies) EXPECT_EQ(spy->count(), 0);
}

// A page shows just some bits of the field. The others are remembered from the last read and must
// be part of the value again, or writing would clear settings the user never saw.
TEST_F(BitFieldPages, TheValueKeepsTheBitsThePageDoesNotShow) {
  TfmMinimizeEF ef;
  TfmPrintCheckAttributeParams attributes;
  const struct {
    TBitFieldPage* page;
    std::optional<int32_t> read;
    std::vector<std::pair<const char*, bool>> set;
    uint32_t value;
  } cases[] = {
      {&ef, std::nullopt, {{"chkBit0", true}, {"chkBit11", true}}, 2049},
      {&ef, 1093, {}, 1093},
      {&ef, 1093, {{"chkBit0", false}}, 1092},
      {&attributes, 524288, {{"chkAttribute14", true}}, 540672},
      {&ef, -1, {}, 4294967295u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // The read comes before the ticks, since it sets all boxes anew. The rows share the two pages,
    // so a row without a tick relies on its own read to replace what the previous row left.
    if (c.read) Read(*c.page, *c.read);
    for (const auto& [name, on] : c.set) Box(*c.page, name)->setChecked(on);
    EXPECT_EQ(c.page->GetValue(), c.value);
  }
  // The last read was -1, so all hidden bits are set. Taking off bits 0-5, worth 63, and bits
  // 10-12, worth 7168, leaves 4294967295 - 7231 = 4294960064.
  for (QCheckBox* b : ef.CheckBoxes) b->setChecked(false);
  EXPECT_EQ(ef.GetValue(), 4294960064u) << "every box off keeps bits 6-9 and 13 up";
}

TEST_F(BitFieldPages, AClickShowsTheValueAndTheWriteSendsIt) {
  TfmMinimizeEF page;
  Read(page, 1093);
  Ctl().ClearJournal();
  // Bit 11 adds 2048 to 1093, which gives 3141. The second click further down takes it off again,
  // so the write must send 1093 with the hidden bit 6 still in it.
  Box(page, "chkBit11")->click();
  EXPECT_EQ(page.edtValue->text(), "3141");
  EXPECT_TRUE(Ctl().Journal().empty()) << "a click sends nothing";
  Box(page, "chkBit11")->click();
  Click(&page, "btnWriteValue");
  const auto sent = PutsAndCalls();
  // The puts are looked for one by one, so their order is left open; just the call has to come
  // last.
  EXPECT_NE(std::find(sent.begin(), sent.end(), "put TableNumber = 17"), sent.end());
  EXPECT_NE(std::find(sent.begin(), sent.end(), "put RowNumber = 1"), sent.end());
  EXPECT_NE(std::find(sent.begin(), sent.end(), "put FieldNumber = 28"), sent.end());
  EXPECT_NE(std::find(sent.begin(), sent.end(), "put ValueOfFieldInteger = 1093"), sent.end());
  EXPECT_EQ(sent.back(), "call WriteTable -> 0");

  // A failed read changes nothing, the remembered hidden bits included.
  Ctl().ScriptResults("ReadTable", {2});
  // The scripted value 0 would untick everything if the page took it despite the failing code.
  Read(page, 0);
  EXPECT_EQ(page.edtValue->text(), "1093");
  EXPECT_TRUE(Box(page, "chkBit0")->isChecked());
  EXPECT_EQ(page.GetValue(), 1093u);
}

TEST_F(BitFieldPages, EveryCaptionAsWritten) {
  TfmMinimizeEF ef;
  TfmPrintCheckAttributeParams attributes;
  // Finds a caption by the box's name with "lbl" in front, the naming that links each text to its
  // box. A missing label would be a null pointer here.
  auto caption = [](TBitFieldPage& page, const char* name) {
    return page.findChild<QLabel*>(QString("lbl") + name)->text();
  };
  EXPECT_EQ(ef.CheckBoxes.size(), 9u);
  EXPECT_EQ(attributes.CheckBoxes.size(), 19u);
  // The texts are compared exactly, down to the two spaces before the quoted name.
  EXPECT_EQ(caption(ef, "chkBit0"), "Не формировать тег 1048  \"Наименование пользователя\"");
  EXPECT_EQ(caption(ef, "chkBit5"),
            "Не формировать автоматически тег 1212 \"Признак предмета расчета\" (только для ФФД 1.05)");
  EXPECT_EQ(caption(ef, "chkBit12"), "Формировать тег 1200 \"Сумма НДС за предмет расчета\"");
  EXPECT_EQ(caption(attributes, "chkAttribute10"),
            "(1222, 1223, 1005, 1016, 1026, 1044, 1073, 1074, 1075) Не печатать признак и данные агента по "
            "предмету расчета");
  EXPECT_EQ(caption(attributes, "chkAttribute18"), "(1228) (ФФД 1.2) Печатать ИНН покупателя");
  // The hint gives the bit by number and by weight: bit 10 is 1024.
  EXPECT_EQ(Box(ef, "chkBit10")->toolTip(), "Таблица 17, поле 28, бит 10 (1024)");
  // The caption is a separate label, so it has to be tied to its box as its buddy.
  EXPECT_EQ(ef.findChild<QLabel*>("lblchkBit0")->buddy(), Box(ef, "chkBit0"));
}

}  // namespace
}  // namespace velmor::test
