// The page "Расширенное": the print layout presets, the service table writes
// under the service password, the raw service commands and the two queries.
#include "common/ServiceCommands.h"
#include "common/qt/untUtilQt.h"
#include "driver/untDriver.h"
#include "testprogram/fmuExtendedService.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <tuple>

namespace velmor::test {
namespace {

using Triple = std::tuple<int, int, int>;

// Turns each {table, field, value} into the six journal lines of one successful write, always on
// row 1. {1, 29, 4} gives table 1, field 29, value 4, then the structure query and the write, both
// with result 0.
std::vector<std::string> TableWrites(const std::vector<Triple>& writes) {
  std::vector<std::string> out;
  for (const auto& [table, field, value] : writes) {
    out.push_back("put TableNumber = " + std::to_string(table));
    out.push_back("put RowNumber = 1");
    out.push_back("put FieldNumber = " + std::to_string(field));
    out.push_back("put ValueOfFieldInteger = " + std::to_string(value));
    out.push_back("call GetFieldStruct -> 0");
    out.push_back("call WriteTable -> 0");
  }
  return out;
}

// Table 8 fields 1 to 24 with their values.
std::vector<Triple> Fonts(std::initializer_list<std::pair<int, int>> ranges) {
  // Each pair is a run length and a value: {17, 1}, {1, 2}, {5, 1}, {1, 5} sets fields 1 to 17 to
  // 1, field 18 to 2, fields 19 to 23 to 1 and field 24 to 5. The counts must add up to 24;
  // nothing here checks that.
  std::vector<Triple> out;
  // Runs on across the pairs, so that each run starts where the one before ended.
  int field = 1;
  for (const auto& [count, value] : ranges)
    for (int i = 0; i < count; ++i) out.emplace_back(8, field++, value);
  return out;
}

// Shares one page per test, which is constructed before SetUp runs. The operator's password is 30
// throughout.
class ExtendedServicePage : public ProbantTest {
 protected:
  void SetUp() override {
    ProbantTest::SetUp();
    Ctl().SetInt("Password", 30);
    (void)Driver();
    // Comes last, after the password is set and the driver is fetched, so that tests comparing the
    // whole journal see only what their clicks cause.
    Ctl().ClearJournal();
  }
  // Calls of the operation since the journal was last cleared.
  int Count(const char* operation) {
    const auto calls = Ctl().Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), operation));
  }
  // Searches the page's children at all depths. The tests use it to see that an action, failed or
  // not, leaves no button disabled.
  bool AllButtonsEnabled() const {
    for (auto* b : page.findChildren<QPushButton*>())
      if (!b->isEnabled()) return false;
    return true;
  }
  TfmExtendedService page;
};

TEST_F(ExtendedServicePage, PresetsWriteTheirTwentyEightFieldsInOrder) {
  // Four single settings come first and the 24 font fields follow, 28 writes in all.
  std::vector<Triple> classic = {{1, 16, 1}, {1, 29, 4}, {17, 18, 0}, {17, 56, 0}};
  for (const auto& t : Fonts({{17, 1}, {1, 2}, {5, 1}, {1, 5}})) classic.push_back(t);
  std::vector<Triple> compact = {{1, 16, 3}, {1, 29, 2}, {17, 18, 6}, {17, 56, 6}};
  // The runs set field 1 to 1, fields 2 to 17 to 5, field 18 to 4 and fields 19 to 24 to 5.
  for (const auto& t : Fonts({{1, 1}, {16, 5}, {1, 4}, {6, 5}})) compact.push_back(t);
  const std::pair<const char*, const std::vector<Triple>*> presets[] = {{"bntEnableClassicPrint", &classic},
                                                                        {"bntEnableCompactPrint", &compact}};
  for (const auto& [button, writes] : presets) {
    SCOPED_TRACE(button);
    // Guards the expected data itself: a miscounted run in the lists above would show here and not
    // as a puzzling journal difference.
    ASSERT_EQ(writes->size(), 28u);
    Ctl().ClearJournal();
    Click(&page, button);
    // Compares the full sequence, so a swapped, missing or extra write fails.
    EXPECT_EQ(PutsAndCalls(), TableWrites(*writes));
  }
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ExtendedServicePage, APresetEndsAtItsFirstFailureWithoutRollback) {
  // Four writes succeed and the fifth returns 3. As each write has its structure query before it,
  // both counts must stop at 5; more writes would mean that the preset went on or put old values
  // back.
  Ctl().ScriptResults("WriteTable", {0, 0, 0, 0, 3});
  Click(&page, "bntEnableCompactPrint");
  EXPECT_EQ(Count("WriteTable"), 5);
  EXPECT_EQ(Count("GetFieldStruct"), 5) << "no sixth structure query";
  EXPECT_TRUE(AllButtonsEnabled());

  Ctl().ClearJournal();
  // Here the query fails, so not even the first write may be sent.
  Ctl().ScriptResults("GetFieldStruct", {2});
  Click(&page, "bntEnableClassicPrint");
  EXPECT_EQ(Count("GetFieldStruct"), 1);
  EXPECT_EQ(Count("WriteTable"), 0);
  EXPECT_TRUE(errors.isEmpty()) << "a failing step ends silently";
}

// One button of the page with the field and the value it must write; the table, 10, and the row,
// 1, are the same for all.
struct ServiceButton {
  const char* name;
  int field;
  int value;
  int logItem;  // the logging item selected, -1 for the other buttons
};

// The logging button appears twice because its value is taken from the selected item: item 0
// writes 0 and item 3 writes 3.
const ServiceButton kServiceButtons[] = {
    {"btnDecreaseReceiptSensorSensitive", 11, 50, -1},
    {"btnResetReceiptSensorSensitive", 11, 130, -1},
    {"btnEnableWorkaroundBugFN", 14, 1, -1},
    {"DisableWorkaroundBugFN", 14, 0, -1},
    {"btnSetFNTimeout2sec", 10, 2, -1},
    {"btnSetFNTimeout30sec", 10, 30, -1},
    {"btnSetLogging", 15, 0, 0},
    {"btnSetLogging", 15, 3, 3},
    {"btnSetNarrowTape", 7, 1, -1},
    {"btnSetWideTape", 7, 0, -1},
};

TEST_F(ExtendedServicePage, ServiceWritesRunUnderTheServicePasswordAndPutTheOperatorsBack) {
  // Differs from the operator's 30, so that the journal shows which of the two is in force at each
  // step.
  page.edtServicePassword->setText("7");
  int passwordAtQuery = -1;
  // Records the password in force while the structure is queried: that must still be the
  // operator's, as the service password is put only for the write.
  Ctl().OnCall("GetFieldStruct", [&](RecordingControl& c, int) { passwordAtQuery = c.Value("Password").ToInteger(); });
  for (const ServiceButton& b : kServiceButtons) {
    // The operator's password is read before anything else, since it has to be put back at the
    // end.
    const std::vector<std::string> head = {"get Password -> 30",
                                           "put TableNumber = 10",
                                           "put RowNumber = 1",
                                           "put FieldNumber = " + std::to_string(b.field),
                                           "put ValueOfFieldInteger = " + std::to_string(b.value)};
    // Success, a failing structure query, a failing write.
    for (int failing = 0; failing < 3; ++failing) {
      SCOPED_TRACE(std::string(b.name) + " case " + std::to_string(failing));
      if (b.logItem >= 0) page.cbLogSettings->setCurrentIndex(b.logItem);
      Ctl().ClearJournal();
      // Reset for each case; otherwise a click that sent no query would pass on the 30 left by the
      // case before.
      passwordAtQuery = -1;
      // Scripted after the journal is cleared and before the click, so that the failure hits this
      // button's own call.
      if (failing == 1) Ctl().ScriptResults("GetFieldStruct", {1});
      if (failing == 2) Ctl().ScriptResults("WriteTable", {1});
      Click(&page, b.name);
      std::vector<std::string> expected = head;
      expected.push_back(failing == 1 ? "call GetFieldStruct -> 1" : "call GetFieldStruct -> 0");
      // After a failed query the service password is never put and no write is tried.
      if (failing != 1) {
        expected.push_back("put Password = 7");
        expected.push_back(failing == 2 ? "call WriteTable -> 1" : "call WriteTable -> 0");
      }
      // Expected in all three cases: whatever step fails, the operator's password has to be back
      // in the driver afterwards. After a failed query it is put again even though it had not
      // changed.
      expected.push_back("put Password = 30");
      EXPECT_EQ(Ctl().Lines(), expected);
      EXPECT_EQ(passwordAtQuery, 30);
      EXPECT_EQ(Ctl().Value("Password").ToInteger(), 30);
      EXPECT_TRUE(AllButtonsEnabled());
    }
  }
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ExtendedServicePage, AnEmptyServicePasswordSendsNothingAndIsNeverStored) {
  // A lone point holds no digit and is to be refused like an empty field: one error, and an empty
  // journal, so not even the operator's password is read.
  for (const char* text : {"", "."}) {
    errors.clear();
    Ctl().ClearJournal();
    page.edtServicePassword->setText(text);
    Click(&page, "btnSetNarrowTape");
    EXPECT_EQ(errors.size(), 1) << text;
    EXPECT_TRUE(Ctl().Journal().empty()) << Ctl().describe();
    EXPECT_TRUE(AllButtonsEnabled());
  }
  QTest::keyClicks(page.edtServicePassword, "");
  page.edtServicePassword->clear();
  // The letter is refused, 4 is taken, and 5 no longer fits.
  QTest::keyClicks(page.edtServicePassword, "a45");
  EXPECT_EQ(page.edtServicePassword->text(), "4") << "one digit";
  auto reg = qt::OpenRegistryKey();
  // Saves the page's controls in the way that keeps their state between runs. The password field
  // must leave no key, and the filter also finds its name inside longer keys.
  qt::SaveControlParams("fmMain", &page, *reg);
  const QStringList keys = reg->allKeys();
  EXPECT_TRUE(keys.filter("edtServicePassword").isEmpty()) << keys.join(", ").toStdString();
}

TEST_F(ExtendedServicePage, TheLoggingSettingIsTheItemOfTheShownText) {
  page.edtServicePassword->setText("7");
  // Spaces around the text are ignored, but the rest must match an item exactly: "4" names none,
  // and "3 - на sd" differs in case. The number at the front is not enough by itself.
  const struct {
    const char* typed;  // nullptr: item 2 chosen from the list
    int value;          // -1: refused
  } cases[] = {{nullptr, 2}, {"1 - COM порт", 1}, {"3 - На SD", 3}, {"  2 - По сети  ", 2}, {"4", -1}, {"", -1},
               {"3 - на sd", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : "item 2");
    errors.clear();
    Ctl().ClearJournal();
    if (c.typed) {
      page.cbLogSettings->setEditText(QString::fromUtf8(c.typed));
    } else {
      page.cbLogSettings->setCurrentIndex(2);
    }
    Click(&page, "btnSetLogging");
    if (c.value < 0) {
      // ASSERT, because errors[0] on the next line needs an entry.
      ASSERT_EQ(errors.size(), 1);
      EXPECT_EQ(errors[0], "Некорректное значение в поле\r\n\"Записать настроойку логирования\"");
      // A refused text must stop the action before the driver is touched.
      EXPECT_TRUE(Ctl().Journal().empty()) << Ctl().describe();
    } else {
      EXPECT_TRUE(errors.isEmpty());
      EXPECT_EQ(Ctl().Value("ValueOfFieldInteger").ToInteger(), c.value);
    }
  }
  page.cbLogSettings->lineEdit()->setText("1 - COM порт");
  // By default an editable combo box adds the typed text to its list on Return. The count of 4
  // shows that this is switched off here.
  QTest::keyClick(page.cbLogSettings->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(page.cbLogSettings->count(), 4) << "a typed text never becomes an item";
  EXPECT_EQ(page.cbLogSettings->itemText(0), "0 - Выключено ");
  EXPECT_EQ(page.cbLogSettings->itemText(3), "3 - На SD");
}

TEST_F(ExtendedServicePage, RawCommandsSendTheirSixBytes) {
  QString confirm;
  // Each byte becomes a space and two upper-case hex digits, so 0x0a gives " 0A". The leading
  // space lets the result follow "FE E2" directly.
  for (uint8_t b : kLastFDDateConfirm) confirm += QString(" %1").arg(b, 2, 16, QChar('0')).toUpper();
  const std::pair<const char*, QString> commands[] = {
      {"btnSetDFU", "FE ED 00 00 00 00"},         {"btnFormatSD", "FE 04 00 00 00 00"},
      {"SetLastFDDate", "FE E2" + confirm},       {"btnEnable100Mbit", "FE 0E 01 01 00 00"},
      {"btnDisable100Mbit", "FE 0E 01 00 00 00"}, {"btnGetFwVersion", "FE EB 00 00 00 00"},
  };
  for (const auto& [button, bytes] : commands) {
    SCOPED_TRACE(button);
    Ctl().ClearJournal();
    Click(&page, button);
    const std::vector<std::string> expected = {"put BinaryConversion = 1",
                                               "put TransferBytes = \"" + bytes.toStdString() + "\"",
                                               "call ExchangeBytes -> 0"};
    std::vector<std::string> sent = PutsAndCalls();
    // The range taken below needs at least three entries, hence ASSERT. The exact size is checked
    // apart, so that the first three are still compared when something extra was sent.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 3), expected);
    EXPECT_EQ(sent.size(), 3u) << "nothing after the command";

    Ctl().ScriptResults("ExchangeBytes", {55});
    // Drops any box the successful click has shown, so that the checks below concern the failed
    // exchange alone. That one must end without a message.
    dialogs.Clear();
    Click(&page, button);
    EXPECT_TRUE(dialogs.Boxes().empty());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(AllButtonsEnabled());
  }
}

TEST(FwVersionFromAnswer, TakesTheTextAfterTheTwoBytesTrimmed) {
  // The first two bytes are skipped and the rest is read as Windows-1251: 20 31 2E 32 20 is " 1.2
  // ", trimmed to "1.2". Tabs, CR and LF are trimmed too, but the no-break space A0 is kept.
  // Reading ends at the first pair that is not hex, so 39 after ZZ is lost, and two bytes or fewer
  // give an empty text.
  const std::pair<const char*, QString> cases[] = {
      {"FE 00 20 31 2E 32 20", "1.2"},
      {"FE 00 20 20 20", ""},
      {"FE 00", ""},
      {"", ""},
      {"FE 00 09 31 2E 30 0D 0A", "1.0"},
      {"FE 00 A0 31 2E 30", QString(QChar(0xA0)) + "1.0"},
      {"FE 00 C2 E5 F0 20 32", "Вер 2"},
      {"FE 00 31 2E 30 ZZ 39", "1.0"},
  };
  for (const auto& [answer, version] : cases) EXPECT_EQ(FwVersionFromAnswer(answer), version) << answer;
}

TEST_F(ExtendedServicePage, TheFirmwareVersionFieldIsClearedFirst) {
  // Sets what TransferBytes holds after the exchange: the device's answer comes back in the same
  // property that carried the command.
  Ctl().ScriptOutput("ExchangeBytes", "TransferBytes", OleVariant::FromString(u"FE 00 20 31 2E 30 2E 33 20"));
  Click(&page, "btnGetFwVersion");
  EXPECT_EQ(page.edtFwVersion->text(), "1.0.3");
  // The field still shows 1.0.3 here. A failed query has to leave it empty, so that an old version
  // is not taken for the current answer.
  Ctl().ScriptResults("ExchangeBytes", {55});
  Click(&page, "btnGetFwVersion");
  EXPECT_EQ(page.edtFwVersion->text(), "");
}

TEST_F(ExtendedServicePage, OsuSupportTextsAndTheQueryWithoutCheck) {
  // Only 0, 1 and 255 are known and shown in hex. Other values, negative ones included, are shown
  // in decimal as unknown.
  const std::pair<int, QString> texts[] = {{0, "0x00, ФН поддерживает ОСУ, режим ОСУ не активен"},
                                           {1, "0x01, ФН поддерживает ОСУ и ОСУ активна"},
                                           {255, "0xFF, ФН не поддерживает ОСУ"},
                                           {2, "2, Неизвестное значение"},
                                           {-1, "-1, Неизвестное значение"}};
  for (const auto& [value, text] : texts) EXPECT_EQ(OsuSupportValueToString(value), text) << value;

  Ctl().SetInt("FNOSUSupportStatus", 255);
  Click(&page, "btnFNOSUSupport");
  EXPECT_EQ(page.edtOSUSupport->text(), "0xFF, ФН не поддерживает ОСУ");
  // The status is read from a property after this single call; no other operation may be sent.
  EXPECT_EQ(Ctl().Calls(), std::vector<std::string>{"FNGetOSUSupportStatus"});
  // The status property is still 255 and the field still shows its text, so an empty field proves
  // that the result code is heeded and the old text removed.
  Ctl().ScriptResults("FNGetOSUSupportStatus", {55});
  Click(&page, "btnFNOSUSupport");
  EXPECT_EQ(page.edtOSUSupport->text(), "") << "a failed query leaves the field empty";
  EXPECT_TRUE(errors.isEmpty());
}

}  // namespace
}  // namespace velmor::test
