// The firmware page: the warnings before an update by connection, fiscal
// storage version and shift, the update's start, the status polling and the
// file dialog.
#include "testprogram/fmuFirmwareUpdate.h"
#include "tests/testprogram/ProbantTesting.h"

#include <algorithm>

namespace velmor::test {
namespace {

// These texts are compared whole with what the boxes show, line breaks included, so a change of
// the page's wording must be repeated here letter for letter.
const QString kPort0 =
    "Данный тип подключения не поддерживает прошивку по dfu.\r\nВыберите xmodem или подключите аппарат по USB.\r\n"
    "Все равно продолжить?";
const QString kWarnA =
    "Данный тип подключения не поддерживает прошивку по dfu.\r\nСледует подключиться к УМ напрямую по MicroUSB\r\n"
    "или установите карту памяти\r\nи прошейте через меню \"09. Сервис - SD-карта\".\r\nВсе равно продолжить?";
const QString kWarnB =
    "Данный тип подключения не поддерживает прошивку по dfu.\r\nПрошейте через меню \"09. Сервис - SD-карта\"\r\n"
    "или подключите напрямую к УМ кабель MicroUSB\r\nВсе равно продолжить?";
const QString kFFD =
    "Установленная в ККТ версия ФН скорее всего\r\nнесовместима c прошивкой для ФФД 1.2.\r\n"
    "Если вы пытаетесь установить прошивку \r\nдля ФФД 1.2, то это может привести к \r\nблокировке ККТ.\r\n"
    "Вы уверены, что хотите продолжить?";
const QString kShift = "Смена не закрыта. Продолжить?";

TEST(FirmwareVersion, FFD12IsNamedInLowerCaseOnly) {
  // The marker may stand anywhere in the version text, with other text before or after it, and
  // there are two spellings of it: "fn_v_1_2" and "fn 1.2".
  EXPECT_TRUE(isFNCompatibleToFFD12(u"EMU fn_v_1_2 07"));
  EXPECT_TRUE(isFNCompatibleToFFD12(u"fn 1.2"));
  EXPECT_TRUE(isFNCompatibleToFFD12(u"xfn 1.2.3"));
  EXPECT_FALSE(isFNCompatibleToFFD12(u"FN_V_1_2"));
  EXPECT_FALSE(isFNCompatibleToFFD12(u"FN 1.2"));
  EXPECT_FALSE(isFNCompatibleToFFD12(u"fn 1.1"));
  EXPECT_FALSE(isFNCompatibleToFFD12(u""));
}

class FirmwarePage : public ProbantTest {
 protected:
  // The rows below fill this by position, so the order of the fields matters: {0, 3, 0, 1} is a
  // first status of 0, port 3, a table read answering 0 and a field value of 1. The defaults
  // describe a device that raises no warning, so a row names only what it changes.
  struct Device {
    int first = 0, port = 2, table = 0, value = 0, fn = 0;
    std::u16string version = u"fn_v_1_2";
    int second = 0, mode = 4;
  };
  // GetECRStatus is scripted with two results because the page asks twice, first before the
  // connection check and again before the shift check. The other properties are set once and hold
  // for the whole click.
  void Answer(const Device& d) {
    Ctl().ScriptResults("GetECRStatus", {d.first, d.second});
    Ctl().SetInt("PortNumber", d.port);
    Ctl().ScriptResults("ReadTable", {d.table});
    Ctl().SetInt("ValueOfFieldInteger", d.value);
    Ctl().ScriptResults("FNGetVersion", {d.fn});
    Ctl().SetStr("FNSoftVersion", d.version);
    Ctl().SetInt("ECRMode", d.mode);
  }
  // Calls of the operation since the journal was cleared.
  long Count(const char* operation) {
    const std::vector<std::string> calls = Ctl().Calls();
    return std::count(calls.begin(), calls.end(), operation);
  }
  TfmFirmwareUpdate page;
};

TEST_F(FirmwarePage, TheWarningsFollowTheConnectionTheStorageAndTheShift) {
  struct Row {
    const char* label;
    Device device;
    QStringList boxes;
    bool updates;
  };
  // A first status of -1 stops everything, while a positive one only skips the connection check:
  // {5, 0} shows no box for port 0 and still updates. The version read and the second status
  // follow the same pattern, -1 ending the handler and a positive code skipping just their own
  // warning. A positive ReadTable code gives the same box as field value 1, even with the field at
  // 0.
  const Row rows[] = {
      {"status -1", {-1}, {}, false},
      {"status 5 skips the connection", {5, 0}, {}, true},
      {"port 0", {0, 0}, {kPort0}, true},
      {"port 3, field 1", {0, 3, 0, 1}, {kWarnA}, true},
      {"port 3, positive read", {0, 3, 2, 0}, {kWarnA}, true},
      {"port 3, field 0", {0, 3, 0, 0}, {kWarnB}, true},
      {"port 3, read -1", {0, 3, -1, 0}, {}, false},
      {"fn_v_1_2 inside", {0, 2, 0, 0, 0, u"EMU-FN fn_v_1_2.07"}, {}, true},
      {"capitals", {0, 2, 0, 0, 0, u"FN_V_1_2"}, {kFFD}, true},
      {"fn 1.2", {0, 2, 0, 0, 0, u"ver fn 1.2"}, {}, true},
      {"version -1", {0, 2, 0, 0, -1, u"old"}, {}, false},
      {"version positive", {0, 2, 0, 0, 3, u"old"}, {}, true},
      {"shift open", {0, 2, 0, 0, 0, u"fn 1.2", 0, 2}, {kShift}, true},
      {"second status positive", {0, 2, 0, 0, 0, u"fn 1.2", 7, 2}, {}, true},
      {"second status -1", {0, 2, 0, 0, 0, u"fn 1.2", -1, 2}, {}, false},
      {"all of them", {0, 0, 0, 0, 0, u"old", 0, 2}, {kPort0, kFFD, kShift}, true},
  };
  page.edtFileName->setText("/tmp/fw.bin");
  page.cbUpdateMethod->setCurrentIndex(1);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    Ctl().ClearJournal();
    dialogs.Clear();
    Answer(r.device);
    // Three answers cover the longest row, which shows three boxes. Rows with fewer boxes leave
    // some over, and ForgetAnswers drops them so they can't answer a box of the next row.
    for (int i = 0; i < 3; ++i) dialogs.AnswerMessage(QMessageBox::Ok);
    Click(&page, "btnUpdateFirmware");
    dialogs.ForgetAnswers();
    EXPECT_EQ(dialogs.Messages(), r.boxes);
    EXPECT_EQ(Count("UpdateFirmware"), r.updates ? 1 : 0);
    // The table is read only for port 3, and only when the first status was 0.
    EXPECT_EQ(Count("ReadTable"), r.device.first == 0 && r.device.port == 3 ? 1 : 0);
    EXPECT_EQ(page.Timer->isActive(), r.updates);
    // The timer is stopped by hand because a successful start leaves it running, and the next
    // row's check would then see this row's timer.
    page.Timer->stop();
    for (const testing::TShownDialog& box : dialogs.Boxes()) {
      EXPECT_EQ(box.Title, "Внимание!");
      EXPECT_EQ(box.Icon, QMessageBox::Warning);
      EXPECT_EQ(box.Buttons, QMessageBox::Ok | QMessageBox::Cancel);
      EXPECT_EQ(box.DefaultButton, QMessageBox::Cancel);
    }
  }
  // The last row did update, so the control still holds the method index and the file name put for
  // that start.
  EXPECT_EQ(Ctl().Value("UpdateFirmwareMethod").ToInteger(), 1);
  EXPECT_EQ(Ctl().Value("FileName").ToString(), u"/tmp/fw.bin");
  const std::vector<std::string> lines = PutsAndCalls();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 1], "call UpdateFirmware -> 0");
  EXPECT_EQ(errors, QStringList());
}

TEST_F(FirmwarePage, ACancelAtAnyWarningStartsNothing) {
  // Each round answers Ok to the first cancelAt boxes and Cancel to the next. With cancelAt = 1
  // the port box is accepted and the storage box refused, so two boxes are shown and the shift box
  // never appears.
  for (int cancelAt = 0; cancelAt < 3; ++cancelAt) {
    SCOPED_TRACE(cancelAt);
    Ctl().ClearJournal();
    dialogs.Clear();
    Answer({0, 0, 0, 0, 0, u"old", 0, 2});
    for (int i = 0; i < cancelAt; ++i) dialogs.AnswerMessage(QMessageBox::Ok);
    dialogs.AnswerMessage(QMessageBox::Cancel);
    Click(&page, "btnUpdateFirmware");
    dialogs.ForgetAnswers();
    EXPECT_EQ(dialogs.Messages().size(), cancelAt + 1);
    EXPECT_EQ(Count("UpdateFirmware"), 0);
    EXPECT_FALSE(page.Timer->isActive());
  }
  // Unanswered, the default button is Cancel.
  dialogs.Clear();
  Answer({0, 0});
  Click(&page, "btnUpdateFirmware");
  EXPECT_EQ(dialogs.Messages(), QStringList{kPort0});
  EXPECT_EQ(Count("UpdateFirmware"), 0);
}

TEST_F(FirmwarePage, TheTimerPollsUntilTheStatusLeavesOne) {
  Answer({});
  // The start itself answers code 3 here, and the timer must run all the same, because the result
  // is learned from the status polling.
  Ctl().ScriptResults("UpdateFirmware", {3});
  Click(&page, "btnUpdateFirmware");
  ASSERT_TRUE(page.Timer->isActive()) << "also after a failing start";
  struct Step {
    int status;
    const char16_t* message;
    bool polling;
  };
  // Status 1 keeps the polling alive, and the first other value stops it, after its message has
  // still been shown.
  const Step steps[] = {{1, u"Идет обновление прошивки: 10%", true},
                        {1, u"Идет обновление прошивки: 60%", true},
                        {2, u"Обновление прошивки завершено", false}};
  for (const Step& s : steps) {
    Ctl().SetInt("UpdateFirmwareStatus", s.status);
    Ctl().SetStr("UpdateFirmwareStatusMessage", s.message);
    // The handler is called directly, so the test doesn't wait for the timer's interval.
    page.TimerTimer();
    EXPECT_EQ(page.edtFWUpdateStatus->text(), QString::number(s.status) + ", " + QString::fromStdU16String(s.message));
    EXPECT_EQ(page.Timer->isActive(), s.polling);
  }
  Ctl().ClearJournal();
  Click(&page, "btnCancelFirmwareUpdate");
  EXPECT_EQ(Ctl().Calls(), std::vector<std::string>{"CancelFirmwareUpdate"});
}

TEST_F(FirmwarePage, TheFileDialogOpensAtTheNameAndSetsIt) {
  page.edtFileName->setText("/opt/fw/old.bin");
  dialogs.AnswerFileName("/opt/fw/new.bin");
  Click(&page, "btnOpenFile");
  EXPECT_EQ(page.edtFileName->text(), "/opt/fw/new.bin");
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0].Text, "/opt/fw/old.bin");
  EXPECT_EQ(dialogs.Shown()[0].Filter, "*.bin (*.bin);;* (*)");
  EXPECT_EQ(dialogs.Shown()[0].DefaultSuffix, "bin");
  // An empty name stands for a cancelled dialog, and the name chosen before must stay in the edit.
  dialogs.AnswerFileName("");
  Click(&page, "btnOpenFile");
  EXPECT_EQ(page.edtFileName->text(), "/opt/fw/new.bin");
  EXPECT_EQ(page.edtFileName->maxLength(), 100);
  EXPECT_TRUE(Ctl().Calls().empty());
}

}  // namespace
}  // namespace velmor::test
