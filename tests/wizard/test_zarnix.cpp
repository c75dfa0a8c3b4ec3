// Retail-chain mode: the registration-parameter file, the three written
// files byte for byte, their proposed names and the chain pages.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <functional>

#include "PageFixture.h"
#include "common/TextFile.h"
#include "driver/Exceptions.h"
#include "wizard/ZarnixFiles.h"
#include "wizard/fmuCheckStatus.h"
#include "wizard/fmuSelectWorkType.h"
#include "wizard/fmuZarnix.h"

namespace wizard::test {
namespace {

using Strings = std::vector<std::string>;

// A full file in which each attribute the reader asks for has a value. The spellings mix upper and
// lower case on purpose, and "Адрес расчетов" stands before "адрес" so that matching by a bare
// prefix would pick up the wrong line. The cases below change this list with With and Without and
// don't write their own.
QStringList TypicalFile() {
  return {
      "Параметры регистрации",
      "наименование пользователя: ООО \"Ромашка\"",
      "Адрес расчетов: не тот адрес",
      "адрес: г. Тула, ул. Мира, 1",
      "ИНН пользователя: 7707083893",
      "рег. номер ККТ: 0000000001036921",
      "системы налогообложения: 2",
      "Признак банковского агента: 0",
      "Признак банковского субагента: 1",
      "признак платежного агента: 0",
      "Признак платежного субагента: 1",
      "автономный режим: 0",
      "признак АС БСО: 1",
      "признак шифрования: 1",
      "автоматический режим: 0",
      "признак услуги: 1",
      "признак расчетов в интернете: 0",
      "признак лотереи: 1",
      "признак развозной торговли: 0",
      "признак продажи подакцизных товаров: 1",
      "признак проведения игр: 0",
      "признак платежный терминал: 1",
      "признак установки принтера в автомате: 0",
      "место расчетов: Касса 2",
      "наименование ОФД: ОФД-Тест",
      "ИНН ОФД: 7704211201",
      "Сервер ОФД: ofd.example.org",
      "Порт: 7779",
  };
}

// Swaps whole lines, not values, so the caller also supplies the attribute name, the colon and the
// blanks. The colon in the comparison keeps "адрес" from matching "Адрес расчетов:". When nothing
// matches, the list comes back unchanged, so a misspelt attribute here would quietly test the
// typical file.
QStringList With(QStringList lines, const QString& attribute, const QString& line) {
  for (QString& l : lines)
    if (l.toUpper().startsWith(attribute.toUpper() + ":")) l = line;
  return lines;
}
// Matches like With, ignoring case and including the colon, so removing "адрес" leaves "Адрес
// расчетов" in place; the OnlyALongerName case depends on that.
QStringList Without(QStringList lines, const QString& attribute) {
  lines.removeIf([&](const QString& l) { return l.toUpper().startsWith(attribute.toUpper() + ":"); });
  return lines;
}

// Uses the program's own encoder, so a comparison against this result can't reveal a fault in the
// encoding itself. The registration report test adds checks on literal bytes for that reason.
QByteArray Cp1251(const QStringList& lines) {
  std::vector<std::u16string> v;
  for (const QString& l : lines) v.push_back(l.toStdU16String());
  return QByteArray::fromStdString(velmor::EncodeTextLines(v));
}
// The lines are joined, not terminated, so the last attribute, the port, has to be read from a
// line without an ending.
QByteArray Utf8Bom(const QStringList& lines) { return "\xEF\xBB\xBF" + lines.join("\r\n").toUtf8(); }
// Little-endian with bare LF between the lines, so this case covers the other line ending along
// with the other encoding.
QByteArray Utf16Bom(const QStringList& lines) {
  const QString text = lines.join("\n");
  QByteArray out("\xFF\xFE", 2);
  for (QChar ch : text) {
    // The low byte goes first, to agree with the FF FE mark. Writing both bytes by hand makes the
    // result independent of the byte order of the machine.
    out.append(static_cast<char>(ch.unicode() & 0xFF));
    out.append(static_cast<char>(ch.unicode() >> 8));
  }
  return out;
}

struct FileCase {
  // Becomes part of the test name, so it has to be unique in the suite and made of characters that
  // gtest accepts there.
  const char* name;
  // A function and not the bytes themselves, so the content is built when the case runs.
  std::function<QByteArray()> bytes;
  const char* message;  // empty: read
  // Null in the cases that expect a message. The test calls it just when the message is empty, so
  // a case that reads successfully must supply one.
  std::function<void(const TRegParams&)> check;
};

class ParamFileTest : public ::testing::TestWithParam<FileCase> {};

// Writes the bytes of the case to a real file, loads it and compares the error text. The text
// stays empty without an exception, so the one comparison catches both a missing error and an
// unexpected one.
TEST_P(ParamFileTest, ReadsOrNamesTheBadAttribute) {
  const FileCase& c = GetParam();
  QTemporaryDir dir;
  const QString file = dir.path() + "/params.txt";
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(c.bytes());
  // Closing flushes the buffered bytes; the loader opens the file by name and would otherwise find
  // it incomplete.
  f.close();

  TRegParams p;
  // A marker that shows whether the loader touched the record. In the BadPort case the user name
  // in the file is valid, so the marker survives only if no value is stored before the whole file
  // has been accepted.
  p.User = "before";
  p.FFD = 2;
  QString message;
  try {
    LoadZarnixRegParams(file, p);
  } catch (const velmor::Exception& e) {
    message = QString::fromStdU16String(e.Message());
  }
  EXPECT_EQ(message, QString::fromUtf8(c.message));
  if (*c.message) {
    // Nothing of a bad file is taken.
    EXPECT_EQ(p.User, "before");
    EXPECT_EQ(p.TaxSystem, kUnsetByte);
  } else {
    EXPECT_EQ(p.FFD, 2);  // not in the file
    c.check(p);
  }
}

// Shared by the three encodings of the typical file, so the encoding must make no difference to
// the values.
void CheckTypical(const TRegParams& p) {
  EXPECT_EQ(p.User, "ООО \"Ромашка\"");
  // The value of the exact attribute, not "не тот адрес" from the longer name that comes earlier
  // in the file.
  EXPECT_EQ(p.Address, "г. Тула, ул. Мира, 1");
  EXPECT_EQ(p.INN, "7707083893");
  EXPECT_EQ(p.RNM, "0000000001036921");
  // The file holds a bit number and the record a mask: 2 becomes 1 << 2 = 0x04.
  EXPECT_EQ(p.TaxSystem, 0x04);
  // Four lines of the file make one mask. Bank agent 0, bank subagent 1, payment agent 0 and
  // payment subagent 1 set bits 1 and 3, that is 0x02 + 0x08.
  EXPECT_EQ(p.Agent, 0x0A);
  EXPECT_EQ(p.WorkMode, 0x19);  // encryption, services, BSO
  EXPECT_TRUE(p.LotterySign);
  EXPECT_FALSE(p.DeliveryTradeSign);
  EXPECT_TRUE(p.ExciseSign);
  EXPECT_FALSE(p.GameSign);
  // Set here and yet absent from WorkModeEx below, so the payment terminal has no bit in that
  // mask.
  EXPECT_TRUE(p.PayTerminalSign);
  EXPECT_FALSE(p.PrinterInAutomat);
  EXPECT_EQ(p.WorkModeEx, 0x05);  // excise and lottery, never the unset 255
  EXPECT_EQ(p.PayPlace, "Касса 2");
  EXPECT_EQ(p.OFDName, "ОФД-Тест");
  EXPECT_EQ(p.OFDINN, "7704211201");
  EXPECT_EQ(p.OFDServer, "ofd.example.org");
  EXPECT_EQ(p.OFDPort, 7779);
}

// Far longer than an ordinary name, to show that the reader doesn't cut a value short.
const QString kLong = QString(300, QChar(u'Ж'));

// The failing cases also fix how the message spells an attribute: it uses the reader's own form,
// such as "Адрес", even where the file writes "адрес". A tax system that is a number outside the
// range gets a different text from one that isn't a number. With an empty file the user name is
// the attribute reported.
INSTANTIATE_TEST_SUITE_P(
    Files, ParamFileTest,
    ::testing::Values(
        FileCase{"Typical", [] { return Cp1251(TypicalFile()); }, "", CheckTypical},
        FileCase{"Utf8WithMark", [] { return Utf8Bom(TypicalFile()); }, "", CheckTypical},
        FileCase{"Utf16WithMark", [] { return Utf16Bom(TypicalFile()); }, "", CheckTypical},
        FileCase{"Edges",
                 [] {
                   // Three blanks follow the colon and one is dropped, so two remain in front of
                   // the name. The attribute in capitals must still be found.
                   QStringList l = With(TypicalFile(), "наименование пользователя",
                                        "НАИМЕНОВАНИЕ ПОЛЬЗОВАТЕЛЯ:   " + kLong + " ");
                   // The value itself contains a colon, so the line has to be split at the first
                   // one.
                   l = With(l, "место расчетов", "место расчетов:Касса: 3");
                   // Flags are read with the blanks around them ignored, unlike the text values.
                   l = With(l, "признак лотереи", "признак лотереи:  1 ");
                   // "10" begins with 1 but isn't 1, so the flag must come out false and not raise
                   // an error.
                   l = With(l, "признак продажи подакцизных товаров", "признак продажи подакцизных товаров: 10");
                   l = With(l, "признак установки принтера в автомате",
                            "признак установки принтера в автомате:\t1");
                   l = With(l, "Порт", "Порт:8080");
                   l = With(l, "системы налогообложения", "системы налогообложения:  5 ");
                   l << "Порт: 1";  // only the first line counts
                   return Cp1251(l);
                 },
                 "",
                 [](const TRegParams& p) {
                   EXPECT_EQ(p.User, "  " + kLong + " ");  // one blank removed, nothing trimmed
                   EXPECT_EQ(p.PayPlace, "Касса: 3");
                   EXPECT_TRUE(p.LotterySign);
                   EXPECT_FALSE(p.ExciseSign);
                   EXPECT_TRUE(p.PrinterInAutomat);
                   // Lottery gives 0x04 and the printer 0x08. Excise would add 0x01, but its "10"
                   // counts as off.
                   EXPECT_EQ(p.WorkModeEx, 0x0C);
                   EXPECT_EQ(p.OFDPort, 8080);
                   // The tax system 5, the highest number accepted, gives 1 << 5 = 0x20.
                   EXPECT_EQ(p.TaxSystem, 0x20);
                 }},
        FileCase{"MissingAttribute", [] { return Cp1251(Without(TypicalFile(), "ИНН ОФД")); },
                 "Не найден атрибут файла: ИНН ОФД", nullptr},
        FileCase{"OnlyALongerName",
                 [] { return Cp1251(Without(TypicalFile(), "адрес")); },
                 "Не найден атрибут файла: Адрес", nullptr},
        FileCase{"BadPort", [] { return Cp1251(With(TypicalFile(), "Порт", "Порт: 80a")); },
                 "Некорректное значение атрибута файла\"Порт\": 80a", nullptr},
        FileCase{"EmptyPort", [] { return Cp1251(With(TypicalFile(), "Порт", "Порт:")); },
                 "Некорректное значение атрибута файла\"Порт\": ", nullptr},
        FileCase{"TaxSystemOutOfRange",
                 [] { return Cp1251(With(TypicalFile(), "системы налогообложения", "системы налогообложения: 6")); },
                 "Некорректная система налогообложения: 6", nullptr},
        FileCase{"TaxSystemNotANumber",
                 [] { return Cp1251(With(TypicalFile(), "системы налогообложения", "системы налогообложения: УСН")); },
                 "Некорректное значение атрибута файла\"системы налогообложения\": УСН", nullptr},
        FileCase{"EmptyFile", [] { return QByteArray(); }, "Не найден атрибут файла: наименование пользователя",
                 nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The name is made of the date without the time, the file type in two digits, the factory code and
// the serial number, joined by underscores.
TEST(ZarnixFileName, DateTypeFactoryCodeAndSerial) {
  const QDateTime date(QDate(2024, 3, 1), QTime(23, 59));
  EXPECT_EQ(GetZarnixFileName(4, "0001", date, "F"), "20240301_04_F_0001.txt");
  // An empty factory code keeps its place, which leaves two underscores in a row.
  EXPECT_EQ(GetZarnixFileName(1, "0001", date, ""), "20240301_01__0001.txt");
  // Each character that can't stand in a file name turns into one underscore, the tab included.
  // The serial number is treated in the same way: "00/01" becomes "00_01".
  EXPECT_EQ(GetZarnixFileName(3, "00/01", date, "a\\b:c*d?e\"f<g>h|i\tj"), "20240301_03_a_b_c_d_e_f_g_h_i_j_00_01.txt");
}

// A record whose values show up formatting mistakes: leading zeros in the numbers, a one-digit
// hour and minute, several bits in the masks. WorkModeEx isn't set, so the lottery and printer
// lines of the report must come from their separate flags.
TRegParams GoldenRegistration() {
  TRegParams p;
  p.FirstTime = false;
  p.NewFN = false;
  p.User = "ООО «Ромашка»";  // the guillemets are in the code page
  p.Address = "г. Тула, ул. Мира, 1";
  p.INN = "7707083893";
  p.RNM = "0000000001036921";
  p.KKTSerial = "0012345678";
  p.TaxSystem = 0x06;  // bits 1 and 2: the lowest counts
  p.LotterySign = true;
  // Bits 0 and 2, which the report prints as 1 for the bank agent and the payment agent and 0 for
  // both subagents.
  p.Agent = 0x05;
  p.PayTerminalSign = true;
  p.DocType = 2;
  // Bit 2 is the one left out below bit 6, and the report shows it as "автоматический режим: 0".
  p.WorkMode = 0x3B;  // 0, 1, 3, 4, 5
  p.AutomatNumber = "A-7";
  p.OFDINN = "7704211201";
  p.ReasonCode = 3;
  p.PrinterInAutomat = true;
  p.PayPlace = "Касса 2";
  p.OFDName = "ОФД-Тест ✓";  // outside the code page
  p.VersionKKT = "001";
  p.FFD = 2;
  p.FNSerial = "9999078900001234";
  p.DateTime = QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7));
  p.DocNumber = 12;
  p.FiscalSign = "3162074211";
  p.Cashier = "Кассир Петров";
  return p;
}

TEST(ZarnixFiles, RegistrationReportByteForByte) {
  // The order of the lines is part of the format, as the comparison covers the file as a whole.
  // The check mark in the name of the OFD is expected as "?", and that name must not stop the file
  // from being written.
  const QStringList expected = {
      "Отчёт о регистрации",
      "====================================",
      "наименование пользователя: ООО «Ромашка»",
      "адрес: г. Тула, ул. Мира, 1",
      "ИНН пользователя: 7707083893",
      "рег. номер ККТ: 0000000001036921",
      "зав. номер ККТ: 0012345678",
      "системы налогообложения: 1",
      "признак лотереи: 1",
      "признак проведения игр: 0",
      "признак банковского агента: 1",
      "признак банковского субагента: 0",
      "признак платежного агента: 1",
      "признак платежного субагента: 0",
      "признак развозной торговли: 0",
      "признак платежный терминал: 1",
      "признак продажи подакцизных товаров: 0",
      "Тип документа: 2",
      "автономный режим: 1",
      "признак услуги: 1",
      "признак шифрования: 1",
      "признак расчетов в интернете: 1",
      "автоматический режим: 0",
      "номер автомата: A-7",
      "ИНН ОФД: 7704211201",
      "Код причины перерегистрации: 3",
      "признак установки принтера в автомате: 1",
      "признак АС БСО: 1",
      "место расчетов: Касса 2",
      "адрес сайта ФНС: www.nalog.gov.ru",
      "адрес электронной почты отправителя чека: kkt@example.com",
      "наименование ОФД: ОФД-Тест ?",
      "версия ККТ: 001",
      "версия ФФД ККТ: 2",
      "версия ФФД: 2",
      "зав. номер ФН: 9999078900001234",
      "дата, время: 01.03.2024 09:05:07",
      "порядковый номер ФД: 12",
      "ФП документа: 3162074211",
      "кассир: Кассир Петров",
  };
  QTemporaryDir dir;
  const QString file = dir.path() + "/reg.txt";
  SaveZarnixFile(file, ZarnixRegistrationLines(GoldenRegistration()));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_EQ(bytes, Cp1251(expected));
  // Spot checks of the encoding itself: "Отчёт" with its ё, the guillemets,
  // CR LF after every line, no byte-order mark.
  EXPECT_TRUE(bytes.startsWith("\xCE\xF2\xF7\xB8\xF2 "));
  // "ООО «Ромашка»" spelled out in code page 1251, with AB and BB for the guillemets,
  // independently of the encoder used above.
  EXPECT_TRUE(bytes.contains("\xCE\xCE\xCE \xAB\xD0\xEE\xEC\xE0\xF8\xEA\xE0\xBB\r\n"));
  EXPECT_EQ(bytes.count("\r\n"), 40);
  // The same count as for CR LF, so no line feed stands without its carriage return.
  EXPECT_EQ(bytes.count('\n'), 40);
  EXPECT_TRUE(bytes.endsWith("\r\n"));

  // A first registration has no reason line.
  TRegParams first = GoldenRegistration();
  first.FirstTime = true;
  // Bit 6 lies outside the tax systems, so no number is found. The line is still written with an
  // empty value, which keeps it at index 7.
  first.TaxSystem = 0x40;  // no bit 0..5
  const QStringList lines = ZarnixRegistrationLines(first);
  // The 40 lines of the full report less the one with the reason code.
  EXPECT_EQ(lines.size(), 39);
  EXPECT_FALSE(lines.join("|").contains("Код причины"));
  EXPECT_EQ(lines.at(7), "системы налогообложения: ");
  // A new FN counts as a re-registration.
  first.NewFN = true;
  // FirstTime is still true here, so NewFN alone brings the reason line back.
  EXPECT_EQ(ZarnixRegistrationLines(first).size(), 40);
}

TEST(ZarnixFiles, DeviceParameterAndClosingFiles) {
  // Filled by position with strings alone, so reordering the fields of the record would still
  // compile and put values under the wrong headings. The manufacturer in the last expected line
  // isn't among these values.
  TZarnixKKTParamsRec k{"F1", "0012345678", "ККТ-Тест", "9999078900001234", "ФН-1.1", "19", "A-7"};
  EXPECT_EQ(ZarnixKKTParamsLines(k),
            (QStringList{"Параметры ФР", "====================================", "Код завода: F1",
                         "зав. номер ККТ: 0012345678", "Модель ККТ: ККТ-Тест", "зав. номер ФН: 9999078900001234",
                         "Модель ФН: ФН-1.1", "Версия модели: 19", "Номер автомата: A-7",
                         "Производитель: Norvane"}));
  // The cashier's INN is left out, and its line must still appear with nothing after the colon.
  // The rule under this heading is one sign longer than in the other two files.
  TZarnixCloseFNRec c;
  c.UserName = "ООО";
  c.Address = "Тула";
  c.PayPlace = "Касса";
  c.INN = "7707083893";
  c.RNM = "0000000001036921";
  c.KKTSerial = "0012345678";
  c.FFD = 3;
  c.SessionNumber = 14;
  c.Cashier = "Петров";
  c.FNSerial = "9999078900001234";
  c.DateTime = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59));
  c.DocNumber = 57;
  c.FiscalSign = "3162074211";
  EXPECT_EQ(ZarnixCloseFNLines(c),
            (QStringList{"Отчёт о закрытии архива", "=====================================", "Тип документа: 3",
                         "наименование пользователя: ООО", "адрес: Тула", "место расчетов: Касса",
                         "ИНН пользователя: 7707083893", "рег. номер ККТ: 0000000001036921",
                         "зав. номер ККТ: 0012345678", "версия ФФД: 3", "номер смены: 14", "кассир: Петров",
                         "ИНН кассира: ", "зав. номер ФН: 9999078900001234", "дата, время: 31.12.2024 23:59:59",
                         "порядковый номер ФД: 57", "ФП документа: 3162074211"}));
}

// ---------------------------------------------------------------------------

class ZarnixPagesTest : public PageFixture {
 protected:
  // The base set-up runs first because the lines after it use what it prepares. Both device calls
  // answer through the same SerialNumber property, so each gets its own scripted output; one fixed
  // value couldn't serve as the number of the KKT and of the FN.
  void SetUp() override {
    PageFixture::SetUp();
    Controller().ZarnixMode = true;
    Controller().ClearRegParams();
    rec->ScriptOutput("ReadSerialNumber", "SerialNumber", OleVariant::FromString(u"0012345678"));
    rec->ScriptOutput("FNGetSerial", "SerialNumber", OleVariant::FromString(u"9999078900001234"));
    rec->SetStr("UDescription", u"ККТ-Тест");
    rec->SetInt("UModel", 19);
  }
  // Reuses one name, so each call replaces the previous file. The QFile closes when the function
  // returns, before a page reads it. The check is EXPECT because gtest's ASSERT macros can't be
  // used in a function that returns a value.
  QString WriteParams(const QStringList& lines) {
    const QString file = dir.path() + "/params.txt";
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Cp1251(lines));
    return file;
  }
  // A new directory for each test, which lets a test count the files in it to prove that nothing
  // was saved.
  QTemporaryDir dir;
};

TEST_F(ZarnixPagesTest, ReRegistrationPassesTheStatusCheckFirst) {
  TfmSelectWorkType workType;
  rec->SetInt("ModelParamValue", 0);
  workType.FormShow();
  for (int row : {1, 2}) {
    workType.listBox->setCurrentRow(row);
    workType.Next();
    EXPECT_TRUE(Controller().NextPageClass == pc::TFmCheckStatusBeforeReRegistration) << row;
  }
  TFmCheckStatusBeforeReRegistration check;
  check.Next();
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmKKTParamsZarnix);
  // The same page object is asked again, so the mode has to be looked up at each Next and not
  // remembered from when the page was made.
  Controller().ZarnixMode = false;
  check.Next();
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmSelectClientType);
}

TEST_F(ZarnixPagesTest, DeviceParametersAreSavedBeforeGoingOn) {
  TfmKKTParamsZarnix page;
  // The colon isn't allowed in a file name. The proposed name must show "F_1", while the saved
  // text and the registration parameters keep "F:1".
  page.edtFactoryCode->setText("F:1");
  page.edtAutomatNumber->setText("A-7");
  page.cbbModelFN->setCurrentIndex(1);
  // Cancelled: nothing written, the page stays.
  dialogs.AnswerFileName("");
  // Set to the page itself beforehand, so that any move to another page would show.
  Controller().NextPageClass = pc::TfmKKTParamsZarnix;
  EXPECT_EQ(Guarded([&] { page.Next(); }), "");
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmKKTParamsZarnix);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
  // The name offered in the dialog must equal the one from the naming function, with type 4 and
  // the serial number read from the device.
  EXPECT_EQ(dialogs.Shown().back().Text,
            GetZarnixFileName(4, "0012345678", QDateTime::currentDateTime(), "F_1"));
  EXPECT_TRUE(dialogs.Shown().back().Text.endsWith("_04_F_1_0012345678.txt"));

  const QString file = dir.path() + "/kkt.txt";
  dialogs.AnswerFileName(file);
  // Called without Guarded, so an error here fails the test. It also shows that the page can be
  // used again after a cancelled dialog.
  page.Next();
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmOpenRegParamsZarnix);
  EXPECT_EQ(Controller().RegParams.AutomatNumber, "A-7");
  EXPECT_EQ(Controller().RegParams.ZarnixFactoryCode, "F:1");
  QStringList lines;
  for (const std::u16string& l : velmor::LoadLinesFromFile(file.toStdString())) lines << QString::fromStdU16String(l);
  EXPECT_EQ(lines, (QStringList{"Параметры ФР", "====================================", "Код завода: F:1",
                                "зав. номер ККТ: 0012345678", "Модель ККТ: ККТ-Тест",
                                "зав. номер ФН: 9999078900001234",
                                "Модель ФН: ФН Шифровальное (криптографическое) средство защиты фискальных данных "
                                "фискальный накопитель ФН-1.05",
                                "Версия модели: 19", "Номер автомата: A-7", "Производитель: Norvane"}));
}

// Follows the page through its checks in order: the content of the file, the check digits of the
// INN, then the registration number against the device. The first two must fail without a device
// call, and the parameters of the controller stay empty until the last one is passed or
// overridden.
TEST_F(ZarnixPagesTest, ParameterFileIsCheckedBeforeItIsTaken) {
  TfmOpenRegParamsZarnix page;
  Controller().NextPageClass = pc::TfmOpenRegParamsZarnix;
  // Drops the calls recorded so far, so that an empty journal below speaks for Next alone.
  rec->ClearJournal();
  // Cancelled dialog: nothing happens.
  dialogs.AnswerFileName("");
  EXPECT_EQ(Guarded([&] { page.Next(); }), "");
  EXPECT_TRUE(rec->Journal().empty());

  // A malformed file: its message, nothing taken, the device untouched.
  dialogs.AnswerFileName(WriteParams(With(TypicalFile(), "Порт", "Порт: 80a")));
  EXPECT_EQ(Guarded([&] { page.Next(); }), "Некорректное значение атрибута файла\"Порт\": 80a");
  EXPECT_TRUE(rec->Journal().empty());
  EXPECT_TRUE(Controller().RegParams.User.isEmpty());

  // An INN that fails its check digits.
  dialogs.AnswerFileName(WriteParams(With(TypicalFile(), "ИНН пользователя", "ИНН пользователя: 7707083894")));
  // The first nine digits require 3 as the check digit, so the final 4 is rejected.
  EXPECT_EQ(Guarded([&] { page.Next(); }), "Введен некорректный ИНН!");
  EXPECT_TRUE(rec->Journal().empty());

  // A registration number that does not fit this device: the question;
  // Cancel stops quietly.
  dialogs.AnswerFileName(WriteParams(TypicalFile()));
  dialogs.AnswerMessage(QMessageBox::Cancel);
  // Cancel ends the step without an error text, like a cancelled file dialog.
  EXPECT_EQ(Guarded([&] { page.Next(); }), "");
  EXPECT_EQ(dialogs.Messages().back(), "Введен некорректный РНМ для данной ККТ\r\nВсе равно продолжить?");
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmOpenRegParamsZarnix);
  EXPECT_TRUE(Controller().RegParams.User.isEmpty());

  // OK goes on with the file's values and the device's serial numbers.
  dialogs.AnswerFileName(WriteParams(TypicalFile()));
  dialogs.AnswerMessage(QMessageBox::Ok);
  page.Next();
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmRegParamsZarnix);
  EXPECT_EQ(Controller().RegParams.User, "ООО \"Ромашка\"");
  EXPECT_EQ(Controller().RegParams.WorkModeEx, 0x05);
  // The parameter file has no line for either serial number, so these values can only come from
  // the device.
  EXPECT_EQ(Controller().RegParams.KKTSerial, "0012345678");
  EXPECT_EQ(Controller().RegParams.FNSerial, "9999078900001234");

  // A number that fits asks nothing.
  const QString rnm = BuildRNM("0000000001", "7707083893", "0012345678");
  // Earlier steps left messages behind; without this the check for an empty list would fail.
  dialogs.Clear();
  dialogs.AnswerFileName(WriteParams(With(TypicalFile(), "рег. номер ККТ", "рег. номер ККТ: " + rnm)));
  page.Next();
  EXPECT_TRUE(dialogs.Messages().isEmpty());
  EXPECT_EQ(Controller().RegParams.RNM, rnm);
  // The page must not leave the device connected when it is done.
  EXPECT_EQ(rec->Calls().back(), "Disconnect");

  // Blanks after the numbers: checked and registered without them.
  QStringList blanks = With(TypicalFile(), "рег. номер ККТ", "рег. номер ККТ: " + rnm + "  ");
  blanks = With(blanks, "ИНН пользователя", "ИНН пользователя: 7707083893 ");
  dialogs.AnswerFileName(WriteParams(blanks));
  // The previous step stored the same INN and registration number. Without clearing them, the
  // comparisons below would pass even if this file were never taken.
  Controller().ClearRegParams();
  EXPECT_EQ(Guarded([&] { page.Next(); }), "");
  EXPECT_TRUE(dialogs.Messages().isEmpty()) << dialogs.Messages().join("|").toStdString();
  EXPECT_EQ(Controller().RegParams.INN, "7707083893");
  EXPECT_EQ(Controller().RegParams.RNM, rnm);
}

TEST_F(ZarnixPagesTest, RegistrationPageChecksTheCashierAndNamesTheFFDRight) {
  TfmRegParamsZarnix page;
  // A reference into the controller, so what the page stores can be read here directly.
  TRegParams& p = Controller().RegParams;
  p.FirstTime = false;
  p.NewFN = false;
  // Qt reports a child widget as visible only when its window is shown, so the isVisible checks
  // need this call.
  page.show();
  page.FormShow();
  EXPECT_TRUE(page.cbbReasonCode->isVisible());
  EXPECT_TRUE(page.lblReasonCode->isVisible());
  EXPECT_EQ(page.edtFNSSite->text(), "www.nalog.gov.ru");
  EXPECT_EQ(page.edtSenderEmail->text(), "kkt@example.com");
  EXPECT_EQ(page.edtCashierINN->maxLength(), 12);

  // Each row breaks one rule. The first INN has a wrong last digit, and the second has the right
  // length but contains a letter, so length alone can't be the test.
  const struct {
    const char* name;
    const char* position;
    const char* inn;
    const char* message;
  } bad[] = {{"", "Кассир", "", "Введите ФИО кассира!"},
             {"Петров", "", "", "Введите должность кассира!"},
             {"Петров", "Кассир", "500100732258", "Некорректный ИНН кассира!"},
             {"Петров", "Кассир", "5001007322x9", "Некорректный ИНН кассира!"}};
  for (const auto& b : bad) {
    page.edtCashierName->setText(b.name);
    page.edtCashierPosition->setText(b.position);
    page.edtCashierINN->setText(b.inn);
    EXPECT_EQ(Guarded([&] { page.Next(); }), QString::fromUtf8(b.message));
  }
  page.edtCashierName->setText("Петров П.П.");
  page.edtCashierPosition->setText("Кассир");
  page.edtCashierINN->setText("500100732259");
  // The codes don't follow the text order: "1.0" stands first in the list and has code 1, while
  // "1.0 beta" has code 0. Using the row as the code would swap them.
  const struct {
    const char* item;
    int ffd;
  } ffd[] = {{"1.0", 1}, {"1.0 beta", 0}, {"1.05", 2}, {"1.1", 3}};
  for (const auto& f : ffd) {
    // findText looks for the whole text by default, so "1.0" doesn't stop at "1.0 beta".
    page.cbbFFD->setCurrentIndex(page.cbbFFD->findText(f.item));
    page.cbbReasonCode->setCurrentIndex(2);
    page.Next();
    EXPECT_EQ(p.FFD, f.ffd) << f.item;
    // Code 1 is named "1.0 new" elsewhere, while the list shows plain "1.0". The std::string makes
    // this a comparison of text and not of pointers.
    EXPECT_EQ(GetFFDName(p.FFD), "ФФД " + QString(f.item == std::string("1.0") ? "1.0 new" : f.item)) << f.item;
  }
  // Position and name are joined into one value, with the position first.
  EXPECT_EQ(p.Cashier, "Кассир Петров П.П.");
  EXPECT_EQ(p.CashierINN, "500100732259");
  // Row 2 gives code 4, so the reason code isn't the row number.
  EXPECT_EQ(p.ReasonCode, 4);
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmFiscalizationBefore);
  EXPECT_EQ(page.cbbFFD->itemText(0), "1.0");  // the first item stays the default

  p.NewFN = true;
  page.FormShow();
  EXPECT_FALSE(page.cbbReasonCode->isVisible());
  page.Next();
  // With a new FN the list is hidden and the code is set to 1, replacing the 4 left from the loop.
  EXPECT_EQ(p.ReasonCode, 1);
}

}  // namespace
}  // namespace wizard::test

namespace wizard::test {
namespace {

// What the chain file sets reaches the device: the extended work modes from
// the file's four flags (never the unset 255) and the FFD code of the item.
TEST_F(ZarnixPagesTest, ChainRegistrationWritesTheFileFlags) {
  TRegParams& p = Controller().RegParams;
  p.FirstTime = true;
  // Feeds the lines straight to the reader, without a file or the page that opens one. The printer
  // flag is switched on so that three bits are set in the mask.
  ReadZarnixRegParams(With(TypicalFile(), "признак установки принтера в автомате",
                           "признак установки принтера в автомате: 1"),
                      p);
  TfmRegParamsZarnix page;
  page.edtCashierName->setText("Петров");
  page.edtCashierPosition->setText("Кассир");
  // The item with code 0, which must be written to the device like any other code and not be taken
  // for a missing value.
  page.cbbFFD->setCurrentIndex(page.cbbFFD->findText("1.0 beta"));
  // No INN was entered for the cashier, and the page accepts that; just a filled-in one is
  // checked.
  page.Next();
  // Leaves in the journal just what RegisterKKT does.
  rec->ClearJournal();
  RegisterKKT(p);
  const Strings writes = TableWrites();
  // 13 is excise 1 + lottery 4 + printer 8.
  EXPECT_NE(std::find(writes.begin(), writes.end(), "28/1/21=13"), writes.end()) << rec->describe();
  EXPECT_NE(std::find(writes.begin(), writes.end(), "17/1/17=0"), writes.end());
  EXPECT_NE(std::find(writes.begin(), writes.end(), "28/1/8=\"Кассир Петров\""), writes.end());
  // The masks read from the file arrive at the device unchanged, with the same values as in
  // CheckTypical.
  EXPECT_EQ(PutBefore("TaxType").ToInteger(), 0x04);
  EXPECT_EQ(PutBefore("WorkMode").ToInteger(), 0x19);
}

}  // namespace
}  // namespace wizard::test
