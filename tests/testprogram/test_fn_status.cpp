// The page "Состояние ФН": its reports against a scripted driver, the checked
// and unchecked requests, the key update command and the confirmation of the
// fiscal mode closing.
#include "common/OKPKeyUpdate.h"
#include "common/PrinterTypes.h"
#include "common/TextFile.h"
#include "testprogram/PageSupport.h"
#include "testprogram/fiscalstorage/fmuFN.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace velmor::test {
namespace {

class FNStatusPage : public ProbantTest {
 protected:
  void SetUp() override {
    ProbantTest::SetUp();
    // Installed after the base setup so that the page's questions and file prompts reach the
    // answers a test queued here.
    qt::SetDialogs(&answering);
  }
  void TearDown() override {
    // The pointer must leave `answering` before the fixture is destroyed, or later dialogs would
    // go through a dead object. The base object goes back in before the base teardown runs.
    qt::SetDialogs(&dialogs);
    ProbantTest::TearDown();
  }
  QString MemoText() const { return page.Memo->toPlainText(); }

  FakeDialogs answering;
  // Built together with the fixture, so before SetUp runs. Being declared after `answering`, it is
  // also destroyed first.
  TfmFN page;
};

TEST_F(FNStatusPage, StatusReportDecodesTheLifePhaseAndNamesTheState) {
  auto& c = Ctl();
  // 3 is binary 0011, so the first two phase lines read [да] and the last two [нет].
  c.SetInt("FNLifeState", 3);
  c.SetInt("FNCurrentDocument", 0x01);
  c.SetInt("FNDocumentData", 1);
  // No name exists for 7, so the report has to keep the code and add the unknown value text
  // instead of failing.
  c.SetInt("FNSessionState", 7);
  c.SetInt("FNWarningFlags", 0x0B);
  c.SetValue("Date", OleVariant::FromDateTime(Day(2026, 12, 21)));
  c.SetValue("Time", OleVariant::FromDateTime(TimeOfDay(13, 45, 7)));
  c.SetStr("SerialNumber", u"9999078900001234");
  c.SetInt("DocumentNumber", -2);  // 4294967294 as the device counts
  Click(&page, "btnFNGetStatus");
  const QString sep = " " + QString(40, u'-');
  const QStringList expected = {
      sep,
      " Состояние фазы жизни    : 03h, 3",
      sep,
      "   Проведена настройка ФН: [да]",
      "   Открыт фискальный режим: [да]",
      "   Закрыт фискальный режим: [нет]",
      "   Закончена передача фискальных данных в ОФД: [нет]",
      sep,
      " Текущий документ        : 01h, " + QString::fromStdU16String(FNStatusDocumentTypeToStr(1)),
      " Данные документа        : 01h, Получены данные документа",
      " Состояние смены         : 07h, Неизвестное значение",
      " Флаги предупреждения    : 0Bh, 11",
      " Дата и время ФН         : 21.12.2026 13:45:07",
      " Номер ФН                : 9999078900001234",
      " Номер последнего ФД     : 4294967294",
  };
  // Comparing the split lines fixes their order and number. A trailing line break would add an
  // empty last element and fail the test.
  EXPECT_EQ(MemoText().split(u'\n'), expected);
  EXPECT_EQ(errors, QStringList());
}

// For a checked request a non-zero driver result must clear the earlier report, still close the
// start and stop notification pair, and leave the button usable. The table pairs each button with
// the driver operation it ends in, whose name can differ from the button's: btnFNCloseSession ends
// in PrintReportWithCleaning.
TEST_F(FNStatusPage, CheckedRequestsEndWithAnEmptyMemoOnAFailure) {
  const struct {
    const char* button;
    const char* operation;
  } cases[] = {
      {"btnFNGetStatus", "FNGetStatus"},
      {"btnFNGetSerial", "FNGetSerial"},
      {"btnFNGetExpirationTime", "FNGetExpirationTime"},
      {"btnFNGetVersion", "FNGetVersion"},
      {"btnFNBeginOpenSessioin", "FNBeginOpenSession"},
      {"btnFNOpenSession", "OpenSession"},
      {"btnFNBeginCloseSession", "FNBeginCloseSession"},
      {"btnFNCloseSession", "PrintReportWithCleaning"},
      {"btnBeginCalculationStateReport", "FNBeginCalculationStateReport"},
      {"btnBuildCalculationStateReport", "FNBuildCalculationStateReport"},
      {"btnFNCancelDocument", "FNCancelDocument"},
      {"btnFNGetCurrentSessionParams", "FNGetCurrentSessionParams"},
      {"btnFNBeginCloseFiscalMode", "FNBeginCloseFiscalMode"},
      {"btnFNFindDocument", "FNFindDocument"},
      {"btnFNReadFiscalBarcode", "FNReadFiscalBarcode"},
  };
  std::vector<TChangeType> changes;
  // The handler holds `changes` by reference, so it has to be removed at the end of the test,
  // before the vector goes out of scope.
  PageNotifier().SetOnChange([&](TPageNotifier*, TChangeType t) { changes.push_back(t); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // Old text is put in first; without it an empty memo would not prove that the click cleared
    // anything.
    page.Memo->setPlainText("earlier report");
    changes.clear();
    Ctl().ScriptResults(c.operation, {1});
    Ctl().ClearJournal();
    Click(&page, c.button);
    EXPECT_EQ(MemoText(), "");
    const auto calls = Ctl().Calls();
    ASSERT_FALSE(calls.empty());
    // Only the last call is compared, which lets a button make preparatory calls but none after
    // the failed operation.
    EXPECT_EQ(calls.back(), c.operation) << Ctl().describe();
    EXPECT_EQ(changes, (std::vector<TChangeType>{ctStart, ctStop}));
    EXPECT_TRUE(Button(&page, c.button)->isEnabled());
  }
  PageNotifier().SetOnChange(nullptr);
  // A driver failure code does not arrive in `errors`; that list stays empty through all the
  // failing requests.
  EXPECT_EQ(errors, QStringList());
}

// OpenSession itself succeeds here and the follow-up GetShortECRStatus returns 2. The page must
// treat the pair as one checked request and leave the memo empty.
TEST_F(FNStatusPage, SessionOpeningFailsAlsoWhenOnlyTheStateQueryFails) {
  Ctl().ScriptResults("GetShortECRStatus", {2});
  Click(&page, "btnFNOpenSession");
  EXPECT_EQ(Ctl().Calls(), (std::vector<std::string>{"OpenSession", "GetShortECRStatus"}));
  EXPECT_EQ(MemoText(), "");
}

// The text depends on both values. Result 0 with status 8 reports two keys and no advice, while
// result 0 with status 3 reports none and adds the advice to call support. Result 2 has no text of
// its own here and falls back to the general FN error description.
TEST_F(FNStatusPage, SessionOpeningShowsTheKeyUpdateState) {
  const struct {
    int result, status;
    QString text;
  } cases[] = {
      {0, 8, "ОБНОВЛЕНО КЛЮЧЕЙ: 2, ОШИБОК НЕТ"},
      {254, 0, "Обновление не требуется"},
      {255, 1, "НЕТ СВЯЗИ\nОбновление ключей проверки не выполнено."},
      {0, 3,
       "ОБНОВЛЕНО КЛЮЧЕЙ: 0, ОШИБОК НЕТ\nОбновление ключей проверки не выполнено. Обратитесь в службу технической "
       "поддержки"},
      {2, 0, QString::fromStdU16String(GetFNErrorDescription(2))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    Ctl().SetInt("UpdateKeysResultCode", c.result);
    Ctl().SetInt("UpdateKeysStatus", c.status);
    Click(&page, "btnFNOpenSession");
    // Full equality also shows that every click replaces the text of the previous case instead of
    // adding to it.
    EXPECT_EQ(MemoText(), "Состояние обновления ключей:\n" + c.text);
  }
}

TEST_F(FNStatusPage, UncheckedQueriesWriteOnlyWhenTheResultIsZero) {
  auto& c = Ctl();
  c.SetStr("FNImplementation", u"исп. 15-1");
  c.SetInt("DocumentSize", 310);
  c.SetInt("NotificationSize", 0);
  c.SetInt("FNOSUSupportStatus", 255);
  // As an unsigned 32-bit count, -1 is 4294967295, and the resource line must print it that way.
  c.SetInt("FN5YearResource", -1);
  c.SetInt("FN30DayResource", 4096);
  c.SetInt("FNMarkingFillPercentage", 12);
  const struct {
    const char* button;
    const char* operation;
    QString lines;
  } cases[] = {
      {"btnFNGetImplementation", "FNGetImplementation", " Исполнение ФН:          : исп. 15-1"},
      {"btnFNGetDocumentSize", "FNGetDocumentSize",
       " Размер текущего документа для ОФД, байт: 310\n"
       " Размер текущего уведомления о реализации маркированных товаров для ОИСМ, байт: 0"},
      {"btnFNGetOSUSupportStatus", "FNGetOSUSupportStatus",
       " Статус поддержки ОСУ:   : 255, ФН не поддерживает ОСУ"},
      {"btnFNGetFreeMemoryResource", "FNGetFreeMemoryResource",
       " Ресурс данных 5 летнего хранения: 4294967295 документов\n"
       " Ресурс данных 30 дневного хранения: 4096 Кб\n"
       " Процент заполнения оласти хранения увед. о реализации маркир. товара: 12 %"},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.button);
    Click(&page, t.button);
    EXPECT_EQ(MemoText(), t.lines);
    // The properties keep their good values, so the empty memo after the second click comes from
    // the result code alone.
    c.ScriptResults(t.operation, {3});
    Click(&page, t.button);
    EXPECT_EQ(MemoText(), "");
  }
  // Unlike the five-year resource, a fill percentage of -1 is not printed as a large unsigned
  // number: its line is left out.
  c.SetInt("FNMarkingFillPercentage", -1);
  Click(&page, "btnFNGetFreeMemoryResource");
  EXPECT_FALSE(MemoText().contains("Процент"));
  EXPECT_EQ(errors, QStringList());
}

// Complements the 255 case of the unchecked queries. A code without a text, such as 2, keeps its
// number and gets the unknown answer wording.
TEST_F(FNStatusPage, OSUStatusTexts) {
  const struct {
    int status;
    const char* text;
  } cases[] = {{0, "0, ФН поддерживает ОСУ, функция не активна"},
               {1, "1, ФН поддерживает ОСУ, функция активна"},
               {2, "2, Неизвестный код ответа"}};
  for (const auto& c : cases) {
    Ctl().SetInt("FNOSUSupportStatus", c.status);
    Click(&page, "btnFNGetOSUSupportStatus");
    EXPECT_EQ(MemoText(), QString(" Статус поддержки ОСУ:   : ") + c.text);
  }
}

// Differs from the other unchecked queries: the memo is not even cleared, and result 5 leaves no
// trace on the page.
TEST_F(FNStatusPage, CountersSyncKeepsTheMemoAndIgnoresTheResult) {
  page.Memo->setPlainText("kept");
  Ctl().ScriptResults("FNCountersSync", {5});
  Click(&page, "btnFNCountersSync");
  EXPECT_EQ(MemoText(), "kept");
  EXPECT_EQ(Ctl().Calls(), std::vector<std::string>{"FNCountersSync"});
}

TEST_F(FNStatusPage, EditsFeedTheirRequests) {
  page.edtRequestType->setText("4");
  Click(&page, "btnFNResetState");
  page.edtDocumentNumber->setText("17");
  Ctl().SetStr("BarCode", u"t=20261221T1345&s=200.00");
  Click(&page, "btnFNReadFiscalBarcode");
  // The journal is not cleared between the two clicks, so this list proves that each button writes
  // just its own property, and writes it before the call. The missing quotes show that the edits'
  // text goes out as numbers.
  EXPECT_EQ(PutsAndCalls(), (std::vector<std::string>{"put RequestType = 4", "call FNResetState -> 0",
                                                      "put DocumentNumber = 17", "call FNReadFiscalBarcode -> 0"}));
  EXPECT_EQ(MemoText(), "t=20261221T1345&s=200.00");
}

TEST_F(FNStatusPage, DigitsOnlyInTheEditsAndNoNumberIsAConversionError) {
  page.show();
  page.edtDocumentNumber->clear();
  page.edtDocumentNumber->setFocus();
  // Typing key by key runs the edit's input filter: "a" and "-" are dropped, while 1, 2, the dot
  // and 3 remain.
  QTest::keyClicks(page.edtDocumentNumber, "1a2-.3");
  EXPECT_EQ(page.edtDocumentNumber->text(), "12.3");
  Click(&page, "btnFNFindDocument");
  // "12.3" passes the filter but is no whole number, so the conversion fails before the driver is
  // called. The error must name the text, and the button must be enabled again afterwards.
  EXPECT_TRUE(Ctl().Calls().empty());
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("12.3")) << errors[0].toStdString();
  EXPECT_TRUE(page.btnFNFindDocument->isEnabled());
}

TEST_F(FNStatusPage, FoundDocumentsShowTheLinesOfTheirType) {
  auto& c = Ctl();
  c.SetValue("Date", OleVariant::FromDateTime(Day(2026, 3, 1)));
  // A zero time leaves midnight, and the date line then shows no time part. The re-registration
  // test below uses 10:00 and expects the time in that line.
  c.SetValue("Time", OleVariant::FromDateTime(0));
  c.SetInt("DocumentNumber", 12);
  // 3000000000 does not fit a signed 32-bit property and is stored as -1294967296; the page has to
  // print it unsigned again.
  c.SetInt("FiscalSign", static_cast<int32_t>(3000000000u));
  c.SetBool("OFDTicketReceived", true);
  c.SetInt("SessionNumber", 4);
  c.SetInt("OperationType", 1);
  // Raw currency counts ten-thousandths, so 2000000 is 200,00.
  c.SetValue("Summ1", OleVariant::FromCurrency(Currency::FromRaw(2000000)));
  c.SetInt("DocumentCount", 3);
  c.SetValue("Date2", OleVariant::FromDateTime(Day(2026, 2, 27)));
  c.SetValue("Time2", OleVariant::FromDateTime(TimeOfDay(9, 5, 0)));
  const QString head =
      " Дата                    : 01.03.2026\n"
      " Номер ФД                : 12\n"
      " Фискальный признак      : 3000000000\n";
  // All properties stay set for every case and DocumentType alone picks the lines. Types 7 and 41
  // therefore show just the type and the receipt line, although a date, number and sign are
  // available.
  const struct {
    int type;
    QString data;
  } cases[] = {
      {2, head + " Номер смены             : 4"},
      {3, head + " Тип операции            : 1\n Сумма операции          : 200,00"},
      {21, head +
               " Кол-во неподтвержд. документов: 3\n"
               " Дата 1-го неподтвержд. документа: 27.02.2026 09:05:00"},
      {7, ""},
      {41, ""},
  };
  page.edtDocumentNumber->setText("12");
  for (const auto& t : cases) {
    SCOPED_TRACE(t.type);
    c.SetInt("DocumentType", t.type);
    Click(&page, "btnFNFindDocument");
    QString expected = QString(" Тип фиск. документа     : %1, ").arg(t.type) +
                       QString::fromStdU16String(FNFindDocumentTypeToStr(t.type)) +
                       "\n Получена ли квитанция из ОФД: [да]";
    // The line break belongs to the data block, so a type without data must not end in an empty
    // line.
    if (!t.data.isEmpty()) expected += "\n" + t.data;
    EXPECT_EQ(MemoText(), expected);
  }
}

TEST_F(FNStatusPage, ReRegistrationDocumentListsTheSetReasons) {
  auto& c = Ctl();
  c.SetInt("DocumentType", 11);
  c.SetValue("Date", OleVariant::FromDateTime(Day(2026, 3, 1) + TimeOfDay(10, 0, 0)));
  c.SetStr("INN", u"7701234567");
  c.SetStr("INNOFD", u"7704211201");
  c.SetStr("KKTRegistrationNumber", u"0000000001008723");
  // 0x11 sets bits 0 and 4, two of the six tax lines.
  c.SetInt("TaxType", 0x11);
  c.SetInt("WorkMode", 0x04);
  c.SetInt("WorkModeEx", 0x09);
  c.SetInt("RegistrationReasonCode", 4);
  // 0x80000005 has bits 0, 2 and 31 set, giving three reason lines. Bit 31 makes the stored value
  // negative, yet the number must read 2147483653.
  c.SetInt("RegistrationReasonCodeEx", static_cast<int32_t>(0x80000005u));
  Click(&page, "btnFNFindDocument");
  const QStringList lines = MemoText().split(u'\n');
  // Takes everything from the reason code to the end of the memo, so an extra line after the
  // reasons would fail too.
  const QStringList tail = lines.mid(lines.indexOf(" Код причины перерегистрации: 4"));
  EXPECT_EQ(tail, (QStringList{
                      " Код причины перерегистрации: 4",
                      " Код причины изменения сведений о ККТ: 2147483653",
                      "   Замена фискального накопителя         : [да]",
                      "   Изменение наименования пользователя контрольно-кассовой техники: [да]",
                      "   Иные причины                          : [да]",
                  }));
  EXPECT_TRUE(lines.contains(" Дата                    : 01.03.2026 10:00:00"));
  EXPECT_TRUE(lines.contains("   ЕСХН                                  : [да]"));
  EXPECT_TRUE(lines.contains("   Автоматический режим                  : [да]"));
  EXPECT_TRUE(lines.contains("   Признак установки принтера в автомате : [да]"));
  EXPECT_TRUE(lines.contains("   Продажа подакцизного товара           : [да]"));
  EXPECT_TRUE(lines.contains(" ИНН ОФД                 : 7704211201"));
  // Six tax bits, six work-mode bits, four extended bits.
  EXPECT_EQ(lines.filter(QRegularExpression("^   .*: \\[(да|нет)\\]$")).size(), 6 + 6 + 4 + 3);
}

TEST_F(FNStatusPage, KeyUpdateSendsTheGuardedCommandAndNamesTheAnswer) {
  const struct {
    const char16_t* answer;
    QString text;
  } cases[] = {
      {u"00", "Успешно. 0 ключей обновлено"},
      {u"01 FF", "Успешно. 1 ключ обновлен"},
      {u"02", "Успешно. 2 ключа обновлено"},
      {u"03", "Неизвестный ответ"},
      {u"FE", "Ошибка. См. напечатанное.\n Либо не поддерживается данной прошивкой,\n либо ключи уже обновлены"},
      {u"FF", "Нет связи с сервером ОКП"},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.text.toStdString());
    // TransferBytes carries the command out and the answer back, so the answer is scripted as an
    // output of ExchangeBytes that replaces what the page wrote.
    Ctl().ScriptOutput("ExchangeBytes", "TransferBytes", OleVariant::FromString(t.answer));
    Ctl().ClearJournal();
    Click(&page, "btnFNUpdateOKPKeys");
    EXPECT_EQ(MemoText(), "Результат обновления ключей ОКП: \n" + t.text);
  }
  // Holds the steps of the last round, since the journal is cleared before each click.
  // BinaryConversion has to be set before the bytes, which are written as hex text.
  EXPECT_EQ(PutsAndCalls(), (std::vector<std::string>{"put BinaryConversion = 1",
                                                      "put TransferBytes = \"FE E1 5A A5 3C C3\"",
                                                      "call ExchangeBytes -> 0"}));
  EXPECT_EQ(kOKPKeyUpdateCommand[0], 0xFE);
  EXPECT_EQ(kOKPKeyUpdateCommand[1], 0xE1);

  Ctl().ScriptOutput("ExchangeBytes", "TransferBytes", OleVariant::FromString(u""));
  Click(&page, "btnFNUpdateOKPKeys");
  EXPECT_EQ(MemoText(), "");  // an empty answer adds nothing
  Ctl().ScriptResults("ExchangeBytes", {-1});
  // The answer alone would read as one updated key, so an empty memo proves that the result -1 is
  // looked at first.
  Ctl().ScriptOutput("ExchangeBytes", "TransferBytes", OleVariant::FromString(u"01"));
  Click(&page, "btnFNUpdateOKPKeys");
  EXPECT_EQ(MemoText(), "");  // a failed exchange is checked
}

TEST_F(FNStatusPage, FiscalModeClosingAsksFirst) {
  page.Memo->setPlainText("kept");
  answering.AnswerMessage(QMessageBox::Cancel);
  Click(&page, "btnFNCloseFiscalMode");
  // An empty journal means that after Cancel not even a property was written. The kept memo shows
  // that the question comes before the memo is cleared.
  EXPECT_TRUE(Ctl().Journal().empty()) << Ctl().describe();
  EXPECT_EQ(MemoText(), "kept");
  ASSERT_EQ(answering.Boxes().size(), 1u);
  EXPECT_EQ(answering.Boxes()[0].Icon, QMessageBox::Warning);
  EXPECT_EQ(answering.Boxes()[0].DefaultButton, QMessageBox::Cancel) << "the step cannot be undone";
  EXPECT_EQ(answering.Boxes()[0].Title, "Закрытие фискального режима?");
  EXPECT_EQ(answering.Boxes()[0].Text,
            "Вы уверены, что хотите произвести закрытие фискального режима?\r\nДанное действие необратимо.");

  Ctl().SetInt("DocumentNumber", 77);
  // Read as unsigned, -1 becomes 4294967295 in the fiscal sign line.
  Ctl().SetInt("FiscalSign", -1);
  answering.AnswerMessage(QMessageBox::Ok);
  Click(&page, "btnFNCloseFiscalMode");
  EXPECT_EQ(Ctl().Calls(), std::vector<std::string>{"FNCloseFiscalMode"});
  EXPECT_EQ(MemoText(), " Номер ФД                : 77\n Фискальный признак      : 4294967295");
}

TEST_F(FNStatusPage, ExpirationVersionAndSessionParameters) {
  auto& c = Ctl();
  c.SetValue("Date", OleVariant::FromDateTime(Day(2027, 6, 30)));
  c.SetValue("Time", OleVariant::FromDateTime(TimeOfDay(12, 0, 0)));  // not shown with the validity
  c.SetInt("FreeRegistration", 11);
  c.SetInt("RegistrationNumber", 1);
  Click(&page, "btnFNGetExpirationTime");
  EXPECT_EQ(MemoText(),
            " Срок действия ФН        : 30.06.2027\n"
            " Кол-во оставшихся отчетов о перерегистрации: 11\n"
            " Выполнено отчетов о перерегистрации: 1");
  c.SetStr("FNSoftVersion", u"fn_v_1_1");
  // The type is printed as two hex digits with an h, so 0x1A becomes 1Ah, and a value without a
  // name keeps its code.
  for (auto [type, text] : {std::pair{0, "00h, Отладочная версия"}, std::pair{1, "01h, Серийная версия"},
                            std::pair{0x1A, "1Ah, Неизвестное значение"}}) {
    c.SetInt("FNSoftType", type);
    Click(&page, "btnFNGetVersion");
    EXPECT_EQ(MemoText(), QString(" Версия ПО ФН            : fn_v_1_1\n Тип ПО ФН               : ") + text);
  }
  c.SetInt("SessionNumber", 9);
  c.SetInt("FNSessionState", 1);
  c.SetInt("ReceiptNumber", 3);
  Click(&page, "btnFNGetCurrentSessionParams");
  // The session state is a bare number here, while the status report adds the hex code and a name.
  EXPECT_EQ(MemoText(),
            " Номер смены             : 9\n Состояние смены         : 1\n Номер чека              : 3");
}

TEST_F(FNStatusPage, SavesTheMemoAsWindowsText) {
  QTemporaryDir dir;
  page.Memo->setPlainText(" Номер ФН                : 1\n line");
  // No extension is given; the page must add .txt, which is the name opened below.
  answering.AnswerFileName(dir.filePath("report"));
  Click(&page, "btnSaveAs");
  QFile f(dir.filePath("report.txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The expected bytes come from the shared encoder, so the check covers the encoding and line
  // ends as well as the text.
  EXPECT_EQ(f.readAll(), QByteArray(EncodeTextLines({u" Номер ФН                : 1", u" line"}).c_str()));
  EXPECT_TRUE(Ctl().Journal().empty());

  // The folder does not exist, so the file cannot be created and the failure has to reach the
  // user.
  answering.AnswerFileName(dir.filePath("missing/folder/x.txt"));
  Click(&page, "btnSaveAs");
  EXPECT_EQ(errors.size(), 1);  // the file error is shown
}

}  // namespace
}  // namespace velmor::test
