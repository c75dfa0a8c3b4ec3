// The page "ОФД": the exchange-status block, the error texts of the exchange
// log, the extended report from the device tables and the service state,
// the ticket, the count, the marking server's block and printing.
#include "testprogram/PageSupport.h"
#include "testprogram/fiscalstorage/fmuFNOFD.h"
#include "tests/testprogram/FNPageTesting.h"

#include <map>

namespace velmor::test {
namespace {

// Drives the page by its buttons against the recording control. SetUp fills a small set of device
// tables, the ReadTable handler answers from them, and the tests compare the memo line by line.
class FNOFDPage : public RussianPageTest {
 protected:
  void SetUp() override {
    RussianPageTest::SetUp();
    // The page's dialogs go to this fixture's own object from here on; TearDown has to undo it.
    qt::SetDialogs(&answering);
    // The FN table is 14 and the OFD table 15 on this model.
    SetModelParams({{28, OleVariant::FromBool(false)},
                    {72, OleVariant::FromInteger(14)},
                    {73, OleVariant::FromInteger(15)}});
    // Looks up the table and field the page has just written. An unknown pair answers code 2, so a
    // read the test did not foresee shows up as a failure. The map is consulted at call time,
    // which lets a test change a field between two clicks.
    Ctl().OnCall("ReadTable", [this](RecordingControl& c, int) {
      const int table = c.Value("TableNumber").ToInteger(), field = c.Value("FieldNumber").ToInteger();
      const auto it = tables.find({table, field});
      if (it == tables.end()) {
        c.SetInt("ResultCode", 2);
        return;
      }
      c.SetValue("ValueOfFieldInteger", OleVariant::FromInteger(it->second.first));
      c.SetStr("ValueOfFieldString", it->second.second);
    });
    // Fields 6 and 7 of table 20 are the error flag and the code: 1 and 3 become "3, Неверный
    // номер ФД" in the report.
    tables[{20, 6}] = {1, u""};
    tables[{20, 7}] = {3, u""};
    // The loop empties the ten log fields first and the next lines fill two of them, so the order
    // matters. The eight that stay empty must leave no lines in the report.
    for (int f = 8; f <= 17; ++f) tables[{20, f}] = {0, u""};
    tables[{20, 8}] = {0, u"12:00 ФД 5 отправлен"};
    tables[{20, 9}] = {0, u"12:01 ФД 6 отправлен"};
    tables[{14, 12}] = {0, u"7704358518"};
    tables[{15, 1}] = {0, u"ofd.example"};
    tables[{15, 2}] = {7779, u""};
    // Values of fields 1 to 6 in order. The 1 makes the address static, and the last four are its
    // parts, 192.168.0.10.
    const int net[] = {1, 0, 192, 168, 0, 10};
    for (int f = 1; f <= 6; ++f) tables[{16, f}] = {net[f - 1], u""};
    const int socks[] = {1, 10, 0, 0, 1, 1080};
    for (int f = 19; f <= 24; ++f) tables[{16, f}] = {socks[f - 19], u""};
    // Reads the member on each call, so a test selects the service state by assigning it and
    // clicking again.
    page.ServiceState = [this] { return service; };
  }
  void TearDown() override {
    // The member dialog object dies with the fixture, so the global pointer must leave it first.
    qt::SetDialogs(&dialogs);
    RussianPageTest::TearDown();
  }
  // An empty memo gives a list with one empty string, not an empty list; tests for an empty memo
  // compare the text itself.
  QStringList MemoLines() const { return page.Memo->toPlainText().split(u'\n'); }

  // Builds the expected block; flags must hold six texts, in the order of the status bits from bit
  // 0. The last three lines repeat the values of SetExchange, so the two have to be changed
  // together.
  static QStringList StatusBlock(const QString& status, const QStringList& flags) {
    const QString sep = " " + QString(40, u'-');
    QStringList lines = {sep, " Статус инф. обмена      : " + status, sep};
    const char* names[] = {"Транспортное соединение установлено", "Есть сообщение для передачи в ОФД",
                           "Ожидание ответного сообщения от ОФД", "Есть команда от ОФД",
                           "Изменились настройки соединения с ОФД", "Ожидание ответа на команду от ОФД"};
    // Labels are padded to 40 characters to keep the colons in one column.
    for (int i = 0; i < 6; ++i) lines << QString(" %1: %2").arg(QString(names[i]).leftJustified(40), flags[i]);
    lines << sep << " " + QString("Состояние чтения сообщения").leftJustified(40) + ": [нет]"
          << " Количество сообщений для ОФД: 2"
          << " Номер документа для ОФД первого в очереди: 5"
          << " Дата и время документа для ОФД первого в очереди: 05.03.2024 13:45:07";
    return lines;
  }
  void SetExchange(int status) {
    Ctl().SetInt("InfoExchangeStatus", status);
    Ctl().SetInt("MessageState", 0);
    Ctl().SetInt("MessageCount", 2);
    Ctl().SetInt("DocumentNumber", 5);
    // Date and time are separate properties, and the page joins them in one line.
    Ctl().SetValue("Date", OleVariant::FromDateTime(Day(2024, 3, 5)));
    Ctl().SetValue("Time", OleVariant::FromDateTime(TimeOfDay(13, 45, 7)));
  }

  // Key is table and field, value is the integer and the string; each read answers both and the
  // page picks the one it needs.
  std::map<std::pair<int, int>, std::pair<int, std::u16string>> tables;
  TServiceState service = TServiceState::NotInstalled;
  FakeDialogs answering;
  // Constructed with the fixture, before SetUp runs, so the hooks set there reach a page that
  // already exists.
  TfmFNOFD page;
};

TEST(FNOFDTexts, OFDErrorTexts) {
  // The flag decides first. With 0 the code is ignored, so 9 still reads as "0, no errors"; with 1
  // the code is looked up; with 2 even code 0 is unknown.
  const struct {
    int flag, code;
    const char* text;
  } cases[] = {
      {0, 0, "0, Нет ошибок"},
      {0, 9, "0, Нет ошибок"},
      {1, 1, "1, Неверный фискальный признак"},
      {1, 2, "2, Неверный формат квитанции"},
      {1, 3, "3, Неверный номер ФД"},
      {1, 4, "4, Неверный номер ФН"},
      {1, 5, "5, Неверный CRC"},
      {1, 6, "6, Неверный ИНН ОФД"},
      {1, 9, "9, Неизвестный код ошибки"},
      {2, 0, "0, Неизвестный код ошибки"},
  };
  // This test has no fixture, so it sets the locale itself.
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  for (const auto& c : cases) EXPECT_EQ(OFDErrorToStr(c.flag, c.code), QString(c.text)) << c.flag << "/" << c.code;
}

TEST_F(FNOFDPage, ExchangeStatusShowsTheHexAndEveryFlag) {
  const QString no = "[нет]", yes = "[да]";
  SetExchange(0);
  Click(&page, "btnFNGetInfoExchangeStatus");
  EXPECT_EQ(MemoLines(), StatusBlock("0h", {no, no, no, no, no, no}));
  // 0x2A is 101010 in binary: bits 1, 3 and 5 are set, so the second, fourth and sixth flags read
  // "yes". The number itself is shown in upper-case hex with an h.
  SetExchange(0x2A);
  Click(&page, "btnFNGetInfoExchangeStatus");
  EXPECT_EQ(MemoLines(), StatusBlock("2Ah", {no, yes, no, yes, no, yes}));
  // A failed status request must not leave the previous block on screen, where it would look like
  // a current answer.
  Ctl().ScriptResults("FNGetInfoExchangeStatus", {1});
  Click(&page, "btnFNGetInfoExchangeStatus");
  EXPECT_EQ(page.Memo->toPlainText(), "");
}

TEST_F(FNOFDPage, ExtendedReportAddsTheLogTheSettingsAndTheService) {
  SetExchange(0);
  const QString no = "[нет]";
  const QString sep = " " + QString(40, u'-');
  const QStringList tail = {
      sep,
      " Лог обмена с ОФД",
      sep,
      " Код ответа ОФД: 3, Неверный номер ФД",
      " 12:00 ФД 5 отправлен",
      " 12:01 ФД 6 отправлен",
      sep,
      " Параметры обмена с ОФД",
      sep,
      " ИНН ОФД    : 7704358518",
      " Сервер ОФД : ofd.example",
      " Порт ОФД   : 7779",
      "",
      " IP KKT     : Статический",
      " IP ККТ     : 192.168.0.10",
      "",
      " Socks5 клиент: Включен",
      " IP Socks5  : 10.0.0.1",
      " Порт Socks5: 1080",
      "",
  };
  const struct {
    TServiceState state;
    const char* line;
  } states[] = {
      {TServiceState::NotInstalled, " Sarvent    : Служба не установлена"},
      {TServiceState::Running, " Sarvent    : Служба запущена"},
      {TServiceState::Stopped, " Sarvent    : Служба остановлена"},
  };
  for (const auto& s : states) {
    service = s.state;
    Click(&page, "btnFNGetInfoExchangeStatusEx");
    // The whole memo is compared, so each click has to start from an empty one; a report appended
    // to the last would fail on the second state.
    EXPECT_EQ(MemoLines(), StatusBlock("0h", {no, no, no, no, no, no}) + tail + QStringList{s.line});
  }
  // The Latin "KKT" of the mode line, the Cyrillic one of the address.
  EXPECT_TRUE(page.Memo->toPlainText().contains(u" IP KKT     : Статический"));
  // Written as escapes because the Cyrillic letters look the same as the Latin ones in the line
  // above.
  EXPECT_TRUE(page.Memo->toPlainText().contains(u" IP \u041A\u041A\u0422     : 192"));
  // Dynamic address, no Socks5 client.
  tables[{16, 1}].first = 0;
  // Only the integer is changed; the address fields keep their values, and the mode alone decides
  // the texts.
  tables[{16, 19}].first = 0;
  Click(&page, "btnFNGetInfoExchangeStatusEx");
  EXPECT_TRUE(MemoLines().contains(" IP KKT     : Динамический"));
  EXPECT_TRUE(MemoLines().contains(" Socks5 клиент: Выключен"));
  EXPECT_TRUE(page.Memo->updatesEnabled());
  EXPECT_EQ(errors, QStringList());
}

TEST_F(FNOFDPage, AFailingTableReadEndsTheReportWithWhatCameBefore) {
  SetExchange(0);
  // The log's twelve reads and the OFD's INN answer, the OFD server fails.
  std::vector<int32_t> codes(13, 0);
  // Fields 6 to 17 of table 20 take twelve reads and the INN the thirteenth, so the 2 meets the
  // fourteenth read, the server name. An added or moved read in the report shifts this point.
  codes.push_back(2);
  Ctl().ScriptResults("ReadTable", codes);
  Click(&page, "btnFNGetInfoExchangeStatusEx");
  const QStringList lines = MemoLines();
  ASSERT_FALSE(lines.isEmpty());
  // What was read before the failure stays in the memo, with no line for the failed field and no
  // error raised.
  EXPECT_EQ(lines.back(), " ИНН ОФД    : 7704358518");
  EXPECT_TRUE(page.Memo->updatesEnabled());
  // The buttons and the memo's repainting must be back on after the early end as well, or the page
  // would remain blocked.
  for (QPushButton* b : page.findChildren<QPushButton*>()) EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
  EXPECT_EQ(errors, QStringList());
}

TEST_F(FNOFDPage, OnACashCoreModelTheExtendedReportIsThePlainOne) {
  // Parameter 28 is the switch: when it is true the extended button adds nothing and reads no
  // table.
  SetModelParams({{28, OleVariant::FromBool(true)}});
  SetExchange(0x01);
  Click(&page, "btnFNGetInfoExchangeStatus");
  const QString plain = page.Memo->toPlainText();
  Click(&page, "btnFNGetInfoExchangeStatusEx");
  EXPECT_EQ(page.Memo->toPlainText(), plain);
  EXPECT_EQ(Ctl().CallCount("ReadTable"), 0);
}

TEST_F(FNOFDPage, TicketCountAndPrintedConfirmation) {
  page.edtDocumentNumber->setText("7");
  Ctl().SetValue("Date", OleVariant::FromDateTime(Day(2024, 3, 5)));
  Ctl().SetValue("Time", OleVariant::FromDateTime(TimeOfDay(10, 0, 1)));
  Ctl().SetStr("FiscalSignOFD", u"\x01\xAB\u0401");  // 01 AB A8 in Windows-1251
  // The property is both input and output. The page writes 7 into it before the call, so the
  // answer has to be set by the call itself. -2 is shown unsigned: 4294967296 - 2 = 4294967294.
  Ctl().ScriptOutput("FNGetOFDTicketByDocNumber", "DocumentNumber", OleVariant::FromInteger(-2));
  Click(&page, "btnFNGetOFDTicketByDocNumber");
  const QString sep = " " + QString(40, u'-');
  EXPECT_EQ(MemoLines(), (QStringList{sep, "Квитанция", sep, " Дата и время            : 05.03.2024 10:00:01",
                                      " Фискальный признак ОФД  : 01 AB A8", " Номер ФД                : 4294967294"}));
  EXPECT_TRUE(Has(Steps(), "put DocumentNumber = 7"));

  Ctl().SetInt("DocumentCount", 3);
  Click(&page, "btnFNGetUnconfirmedDocCount");
  EXPECT_EQ(page.Memo->toPlainText(), " Кол-во неподтвержденных документов: 3");

  // The confirmation is printed unchecked and leaves the memo alone.
  page.edtDocumentNumber->setText("9");
  // Even with a failing result the count from the previous click stays in the memo, which shows
  // that this button neither clears nor fills it.
  Ctl().ScriptResults("FNPrintOperatorConfirm", {2});
  Click(&page, "btnFNPrintOperatorConfirm");
  EXPECT_EQ(page.Memo->toPlainText(), " Кол-во неподтвержденных документов: 3");
  EXPECT_EQ(Ctl().Value("DocumentNumber").ToInteger(), 9);
  EXPECT_EQ(errors, QStringList());
}

TEST_F(FNOFDPage, MarkingServerBlockForAZeroDate) {
  Ctl().SetInt("MessageState", 2);
  Ctl().SetInt("MessageCount", 0);
  Ctl().SetInt("MessageNumber", 0);
  Ctl().SetInt("FreeMemorySize", 12);
  // A zero date and time is no moment to print: the page replaces it with the text that all
  // notifications have been acknowledged.
  Ctl().SetValue("Date", OleVariant::FromDateTime(0));
  Ctl().SetValue("Time", OleVariant::FromDateTime(0));
  Click(&page, "btnFNGetKMServerExchangeStatus");
  EXPECT_EQ(MemoLines(), (QStringList{"Состояние передачи уведомлений   : 2, ожидание квитанции на уведомление",
                                      "Количество уведомлений в очереди : 0", "Номер текущего уведомления       : 0",
                                      "Дата и время текущего уведомления: на все уведомления получена квитанция",
                                      "Заполн. обл. хранения уведомлений  : 12%"}));
}

TEST_F(FNOFDPage, PrintSendsTheMemoInFontFiveAndEndsTheDocument) {
  SetModelParams({{28, OleVariant::FromBool(false)}});
  Ctl().SetInt("CharWidth", 0);
  page.Memo->setPlainText("строка 1\nстрока 2");
  Click(&page, "btnPrint");
  std::vector<std::string> printed;
  // Keeps the text, the font, the print call and the closing call, and drops the journal's other
  // steps, so the check does not depend on them.
  for (const std::string& l : Steps())
    if (l.rfind("put StringForPrinting", 0) == 0 || l.rfind("put FontType", 0) == 0 ||
        l.rfind("call PrintStringWithFont", 0) == 0 || l.rfind("call FinishDocument", 0) == 0)
      printed.push_back(l);
  ASSERT_FALSE(printed.empty());
  // The document is ended once the lines are out; a print call after it would be the last entry
  // instead.
  EXPECT_EQ(printed.back(), "call FinishDocument -> 0");
  EXPECT_TRUE(Has(printed, "put FontType = 5"));
  EXPECT_TRUE(Has(printed, "put StringForPrinting = \"строка 2\""));
}

}  // namespace
}  // namespace velmor::test
