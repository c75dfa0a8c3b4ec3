// The device status page: its reports against a scripted driver.
#include "common/PrinterTypes.h"
#include "testprogram/PageSupport.h"
#include "testprogram/fmuDeviceStatus.h"
#include "tests/testprogram/ProbantTesting.h"

namespace velmor::test {
namespace {

#include "tests/testprogram/status_reports.inc"

// The page is a member, so it is built anew for each test, after the base fixture's constructor
// and before its SetUp.
class DeviceStatus : public ProbantTest {
 protected:
  QString MemoText() const { return page.Memo->toPlainText(); }
  // Splitting an empty memo gives one empty line, not an empty list, so an emptied memo is checked
  // through MemoText instead.
  QStringList MemoLines() const { return MemoText().split(u'\n'); }

  TfmDeviceStatus page;
};

// The whole report is compared with one expected text, so any change in wording, spacing or order
// of lines fails here and has to be carried over to kLongFN.
TEST_F(DeviceStatus, LongReportOfAnFNModel) {
  SetStatusState();
  SetFNModel();
  Click(&page, "btnEcrStatus");
  EXPECT_EQ(MemoText(), QString::fromUtf16(kLongFN));
  // The cursor is back at the start, so a long report opens at its top rather than at the last
  // line added.
  EXPECT_EQ(page.Memo->textCursor().position(), 0);
  EXPECT_EQ(errors, QStringList());
}

TEST_F(DeviceStatus, LongReportOfACashCoreModelWithSKNO) {
  SetStatusState();
  SetCashCoreModel();
  auto& c = Ctl();
  c.SetInt("LastFMRecordType", 1);
  // 0x0841 has bits 0, 6 and 11 set, so the expected text covers a mix of set and clear bits in
  // one run.
  c.SetInt("SKNOStatus", 0x0841);
  Click(&page, "btnEcrStatus");
  EXPECT_EQ(MemoText(), QString::fromUtf16(kLongCashCore));
  EXPECT_EQ(errors, QStringList());
}

// The first driver call of each button fails. The model parameters and the error list also begin
// with GetDeviceMetrics, so for those two the failure comes before any of their own reads.
TEST_F(DeviceStatus, FailingRequestLeavesTheMemoEmpty) {
  const struct {
    const char* button;
    const char* operation;
  } cases[] = {{"btnEcrStatus", "GetECRStatus"},
               {"btnShortEcrStatus", "GetShortECRStatus"},
               {"btnDeviceMetrics", "GetDeviceMetrics"},
               {"btnGetModelParams", "GetDeviceMetrics"},
               {"btnErrorList", "GetDeviceMetrics"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // Text from before the click makes the check meaningful: the memo must be cleared even though
    // no new report follows.
    page.Memo->setPlainText("earlier report");
    Ctl().ScriptResults(c.operation, {-2});
    Ctl().ClearJournal();
    Click(&page, c.button);
    EXPECT_EQ(MemoText(), "");
    // Exactly one call means that the page gave up after the failed request and didn't go on to
    // read the rest.
    EXPECT_EQ(Ctl().Calls(), std::vector<std::string>{c.operation}) << Ctl().describe();
    EXPECT_TRUE(page.btnEcrStatus->isEnabled());
  }
  EXPECT_EQ(errors, QStringList());
}

TEST_F(DeviceStatus, ShortReportWithMarkingKeyUpdateLines) {
  // The status carries two values. Its two lowest bits choose the text (1 is an ordinary request,
  // 2 and 3 are urgent, 0 prints nothing) and the bits above are the count. So 9 is 2 * 4 + 1: two
  // keys, update required. The shift must be unsigned: -4 is 0xFFFFFFFC, which gives 0x3FFFFFFF,
  // or 1073741823, and not -1. The result code picks its own text: 0, 254 and 255 have fixed ones,
  // and 2 takes the general description.
  const struct {
    int result, status;
    QString resultText, statusText;
    int count;
  } cases[] = {
      {0, 9, "ОБНОВЛЕНО КЛЮЧЕЙ: 2, ОШИБОК НЕТ", "Требуется обновление", 2},
      {254, 2, "Обновление не производилось, потому что не требуется", "Требуется срочное обновление", 0},
      {255, 0, "Нет связи с сервером АС ОКП", "", 0},
      {2, 7, QString::fromStdU16String(GetFNErrorDescription(2)), "Требуется срочное обновление", 1},
      {0, -4, "ОБНОВЛЕНО КЛЮЧЕЙ: 1073741823, ОШИБОК НЕТ", "", 1073741823},
  };
  // These three parameters make the page print the key lines. The end of the test runs the same
  // request with 152 and both flags off, and the lines must be gone.
  SetModelParams({{32, OleVariant::FromInteger(254)}, {50, OleVariant::FromBool(true)}, {71, OleVariant::FromBool(true)}});
  Ctl().SetInt("ECRMode", 2);
  Ctl().SetStr("ECRModeDescription", u"Открытая смена");
  Ctl().SetValue("BatteryVoltage", OleVariant::FromDouble(3.1));
  // Three decimals go in and two are shown, so this value checks the rounding as well: 24.456
  // becomes 24,46.
  Ctl().SetValue("PowerSourceVoltage", OleVariant::FromDouble(24.456));
  Ctl().SetInt("LastPrintResult", 3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    Ctl().SetInt("UpdateKeysResultCode", c.result);
    Ctl().SetInt("UpdateKeysStatus", c.status);
    Click(&page, "btnShortEcrStatus");
    const QStringList lines = MemoLines();
    ASSERT_GE(lines.size(), 20);
    EXPECT_EQ(lines.mid(0, 7), (QStringList{"", " " + QString(40, u'-'), " Краткий запрос состояния:",
                                            " " + QString(40, u'-'), " Режим: ", " 2, Открытая смена",
                                            " " + QString(40, u'-')}));
    EXPECT_TRUE(lines.contains(" Напряжение батареи, В     : 3,10"));
    EXPECT_TRUE(lines.contains(" Напряжение источника, В   : 24,46"));
    EXPECT_TRUE(lines.contains(QString(" Код ошибки при обновлении ключей: %1, %2").arg(c.result).arg(c.resultText)));
    EXPECT_TRUE(lines.contains(QString(" Статус обновления ключей  : %1, %2").arg(c.status).arg(c.statusText)));
    EXPECT_TRUE(lines.contains(QString(" Кол-во обновленных ключей : %1").arg(c.count)));
    EXPECT_TRUE(lines.contains(" Результат последней печати: 3"));
    // The same line is required for the other model at the end of the test, so its absence here
    // can't be due to a changed wording.
    EXPECT_FALSE(lines.contains(" ЭКЛЗ есть                        : [нет]")) << "an FN model";
    EXPECT_EQ(lines.last(), " " + QString(40, u'-'));
  }
  // Another model: no key lines.
  SetModelParams({{32, OleVariant::FromInteger(152)}, {50, OleVariant::FromBool(false)}, {71, OleVariant::FromBool(false)}});
  Click(&page, "btnShortEcrStatus");
  EXPECT_FALSE(MemoText().contains("ключей"));
  EXPECT_FALSE(MemoText().contains("Результат последней печати"));
  EXPECT_TRUE(MemoLines().contains(" ЭКЛЗ есть                        : [нет]"));
}

TEST_F(DeviceStatus, ErrorListHas256LinesOrStopsAtTheFirstFailure) {
  // The description is built from the ErrorCode found in the control, so each line proves that the
  // page set its code before that call.
  Ctl().OnCall("ReadErrorDescription", [](RecordingControl& c, int) {
    const int code = c.Value("ErrorCode").ToInteger();
    c.SetStr("ErrorDescription", u"Ошибка " + QString::number(code).toStdU16String());
  });
  Click(&page, "btnErrorList");
  QStringList lines = MemoLines();
  ASSERT_EQ(lines.size(), 4 + 256);
  EXPECT_EQ(lines[2], " Описания ошибок");
  EXPECT_EQ(lines[4], " 00: Ошибка 0");
  // Four heading lines come first, so code n stands at index 4 + n. The code is printed in hex and
  // the handler's text in decimal: 0x2A is 42.
  EXPECT_EQ(lines[4 + 0x2A], " 2A: Ошибка 42");
  EXPECT_EQ(lines.last(), " FF: Ошибка 255");

  // Sixteen zeros let codes 00 to 0F through, and the 1 that follows fails the read of code 10.
  // The list ends there without a line for the failed code.
  std::vector<int> codes(0x10, 0);
  codes.push_back(1);
  Ctl().ScriptResults("ReadErrorDescription", codes);
  Click(&page, "btnErrorList");
  lines = MemoLines();
  ASSERT_EQ(lines.size(), 4 + 0x10) << "the lines before the failure stay";
  EXPECT_EQ(lines.last(), " 0F: Ошибка 15");
}

TEST_F(DeviceStatus, ModelParameterListShowsBooleansAsMarks) {
  Ctl().SetInt("ModelParamCount", 4);
  Ctl().OnCall("ReadModelParam", [](RecordingControl& c, int) {
    const int i = c.Value("ModelParamIndex").ToInteger();
    const OleVariant values[] = {OleVariant::FromBool(true), OleVariant::FromInteger(254),
                                 OleVariant::FromString(u"ККТ"), OleVariant::FromBool(false)};
    // Indexes 0 to 2 get the numbers 1, 11 and 21, which differ from the index, so the list must
    // print the number and not the position. Index 3 gets 1071, but its read fails with 5 and it
    // never appears.
    c.SetInt("ModelParamNumber", i == 3 ? 1071 : i * 10 + 1);
    c.SetStr("ModelParamDescription", u"Параметр " + QString::number(i).toStdU16String());
    c.SetValue("ModelParamValue", values[i]);
  });
  Ctl().ScriptResults("ReadModelParam", {0, 0, 0, 5});
  Click(&page, "btnGetModelParams");
  const QStringList lines = MemoLines();
  ASSERT_EQ(lines.size(), 4 + 3);
  EXPECT_EQ(lines[2], " Параметры Модели:");
  // After a leading space, number and description share a field of 44 characters. "   1. Параметр
  // 0" takes 16 of them, which leaves 28 spaces before the colon.
  EXPECT_EQ(lines[4], "    1. Параметр 0" + QString(44 - 16, u' ') + ": [да]");
  EXPECT_EQ(lines[5], "   11. Параметр 1" + QString(44 - 16, u' ') + ": 254");
  EXPECT_EQ(lines[6], "   21. Параметр 2" + QString(44 - 16, u' ') + ": ККТ");
}

TEST_F(DeviceStatus, MetricsVersionAndSerialNumber) {
  auto& c = Ctl();
  c.SetInt("UCodePage", 1251);
  c.SetStr("UCodePageText", u"Русский");
  c.SetStr("UDescription", u"ККТ-Ф");
  c.SetInt("UMajorProtocolVersion", 1);
  c.SetInt("UMinorProtocolVersion", 2);
  c.SetInt("UMajorType", 0);
  c.SetInt("UMinorType", 4);
  c.SetInt("UModel", 152);
  Click(&page, "btnDeviceMetrics");
  // The first two lines of the heading, an empty one and a row of dashes, are skipped; the
  // comparison starts at the title.
  EXPECT_EQ(MemoLines().mid(2),
            (QStringList{" Параметры принтера:", " " + QString(40, u'-'), " Кодовая страница    : 1251, Русский",
                         " Описание устройства : ККТ-Ф", " Версия протокола    : 1", " Подверсия протокола : 2",
                         " Тип устройства      : 0", " Подтип устройства   : 4", " Модель устройства   : 152"}));

  c.SetInt("DriverMajorVersion", 4);
  c.SetInt("DriverMinorVersion", 13);
  c.SetInt("DriverRelease", 0);
  c.SetInt("DriverBuild", 594);
  c.SetStr("DriverVersion", u"4.13.0.594");
  c.ClearJournal();
  Click(&page, "btnDriverVersion");
  EXPECT_EQ(MemoLines().mid(2), (QStringList{" Версия драйвера:", " " + QString(40, u'-'), " Версия        : 4",
                                             " Подверсия     : 13", " Релиз         : 0", " Сборка        : 594",
                                             " Полная версия : 4.13.0.594"}));
  // The version comes from properties alone. The journal was emptied before the click, so a method
  // call made for it would be seen here.
  EXPECT_TRUE(c.Calls().empty());

  // Whatever ReadSerialNumber answers, the line shows the property.
  c.ScriptResults("ReadSerialNumber", {1});
  c.SetStr("SerialNumber", u"");
  Click(&page, "btnSerial");
  EXPECT_EQ(MemoText(), " Заводской номер           : не введен");
  // The number travels as text, so its leading zeros must reach the line.
  c.ScriptOutput("ReadSerialNumber", "SerialNumber", OleVariant::FromString(u"0012345678"));
  Click(&page, "btnSerial");
  EXPECT_EQ(MemoText(), " Заводской номер           : 0012345678");
}

// These two buttons produce no report, so unlike the others they must leave the memo alone.
TEST_F(DeviceStatus, ResetAndTablesKeepTheMemo) {
  page.Memo->setPlainText("report");
  Ctl().ClearJournal();
  Click(&page, "btnResetPrinter");
  Click(&page, "btnTables");
  EXPECT_EQ(MemoText(), "report");
  EXPECT_EQ(Ctl().Calls(), (std::vector<std::string>{"ResetECR", "ShowTablesDlg"}));
  // The dialog gets the handle of the page's top-level window as its parent. The handle is
  // narrowed to 32 bits here because the property is read as an integer.
  EXPECT_EQ(Ctl().Value("ParentWnd").ToInteger(), static_cast<int32_t>(page.window()->winId()));
}

}  // namespace
}  // namespace velmor::test
