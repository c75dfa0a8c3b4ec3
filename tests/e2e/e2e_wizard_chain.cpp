// The wizard in retail-chain mode against the emulated register, driven by
// the names of its controls: "Zarnix.ini" beside the program, the chain's
// pages from the device-parameter file through the registration-parameter
// file to the registration, its chain report, and the archive closing with
// the chain's closing report. The written files are checked byte by byte
// for their code page and line ends, and against the emulator's state.
#include "e2e_wizard_fixture.h"

#include "common/Cp1251.h"
#include "common/RegNumber.h"
#include "common/TextFile.h"

#include <QDate>

namespace velmor::e2e {
namespace {

const QString kInn = QStringLiteral("7707083893");
// The registration number is generated from this serial and kInn, so the constant has to match the
// emulated device. The report lines and the proposed file names are compared with it too.
const QString kSerial = QStringLiteral("0467100000012345");  // the emulated com1

// The chain office's registration-parameter file.
QStringList ParamFile(const QString& rnm) {
  // A title, then one "name: value" line per attribute. The flags set to 1 are encryption,
  // services and excise goods, so the test can tell their bits apart from the zeros around them.
  // The tax system is given as a bit number: 2 is stored in the register as 1 << 2 = 4 and printed
  // as 2 again in the report.
  return {
      "Параметры регистрации",
      "наименование пользователя: ООО \"Ромашка\"",
      "адрес: г. Тула, ул. Мира, 1",
      // A blank after the INN, as office tools write it: the number is taken without it.
      "ИНН пользователя: " + kInn + " ",
      "рег. номер ККТ: " + rnm,
      "системы налогообложения: 2",
      "Признак банковского агента: 0",
      "Признак банковского субагента: 0",
      "признак платежного агента: 0",
      "Признак платежного субагента: 0",
      "автономный режим: 0",
      "признак АС БСО: 0",
      "признак шифрования: 1",
      "автоматический режим: 0",
      "признак услуги: 1",
      "признак расчетов в интернете: 0",
      "признак лотереи: 0",
      "признак развозной торговли: 0",
      "признак продажи подакцизных товаров: 1",
      "признак проведения игр: 0",
      "признак платежный терминал: 0",
      "признак установки принтера в автомате: 0",
      "место расчетов: Касса 2",
      "наименование ОФД: ОФД-Тест",
      "ИНН ОФД: 7704211201",
      "Сервер ОФД: 127.0.0.1",
      "Порт: 7779",
  };
}

// Runs the wizard with a temporary folder standing in for the program's own. The file dialogs are
// answered in advance, and results are read back from the written files and the emulator's saved
// state.
class WizardChain : public WizardRun {
 protected:
  void SetUp() override {
    WizardRun::SetUp();
    // A skip in the base SetUp leaves just that function, so it is checked again before the folder
    // is prepared.
    if (IsSkipped()) return;
    // The program's folder is a folder of the test's own, with the marker.
    ASSERT_TRUE(programDir.isValid());
    // The marker is created empty: its presence switches the chain mode on, not its content.
    QFile marker(programDir.path() + "/Zarnix.ini");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    // The path is passed with its trailing slash and is set before the tests call Start(), so the
    // window comes up in chain mode.
    wizard::TfmMain::SetModFilePathForTest(programDir.path() + "/");
    rnm = QString::fromStdU16String(
        GenerateRNM(u"0000000001", kInn.toStdU16String(), kSerial.toStdU16String(), RnmFill::KeepLonger));
  }
  // The path override is static and would outlast the fixture. It is emptied after the base has
  // finished the run, and the folder itself goes later with programDir.
  void TearDown() override {
    WizardRun::TearDown();
    wizard::TfmMain::SetModFilePathForTest(QString());
  }

  // The file object is destroyed on return, which flushes and closes the file before the wizard
  // opens it. A second call would replace the earlier content.
  QString WriteParamFile(const QStringList& lines) {
    const QString name = programDir.path() + "/params.txt";
    std::vector<std::u16string> v;
    for (const QString& l : lines) v.push_back(l.toStdU16String());
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(EncodeTextLines(v)));
    return name;
  }

  // A written chain file: Windows-1251 with CR LF after every line (no other
  // line break, no byte-order mark); its lines.
  QStringList ReadChainFile(const QString& name, const QString& firstLine) {
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    const QByteArray bytes = f.readAll();
    // The first line is compared as encoded bytes from offset 0, so a byte-order mark or another
    // code page fails here, before the text is decoded.
    const std::string first = Cp1251::FromUnicode(firstLine.toStdU16String()) + "\r\n";
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromStdString(first))) << name.toStdString();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // A correct pair is stepped over as a whole by the extra increment, so a line feed the loop
    // meets by itself is a bare one. In "a\r\nb\n" the pair at 1 and 2 passes and the line feed at
    // 4 is reported.
    for (qsizetype i = 0; i < bytes.size(); ++i)
      if (bytes.at(i) == '\n' || bytes.at(i) == '\r') {
        EXPECT_TRUE(bytes.at(i) == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            << "a bare line break at byte " << i << " of " << name.toStdString();
        ++i;
      }
    QString text = QString::fromStdU16String(
        Cp1251::ToUnicode(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
    // Without the chop the final line end would give split() an empty last element, and the line
    // counts in the tests would be one too high.
    if (text.endsWith("\r\n")) text.chop(2);
    return text.split("\r\n");
  }

  // From the connection page of a chain run to the page that opens the
  // registration-parameter file; the device-parameter file is saved on the
  // way and checked.
  void ToParameterFilePage() {
    // The suffix in the title shows that the marker file was found; the chain pages below depend
    // on it.
    EXPECT_TRUE(Start().windowTitle().endsWith(" [Zarnix]")) << main->windowTitle().toStdString();
    ConnectOverCom();
    ChooseWork(0, "Введите заводской номер");
    Next();
    ASSERT_EQ(Header(), "Сохранить параметры ФР (Zarnix)") << Messages();
    // The slash cannot stand in a file name, so the proposed name must carry F_7 while the file's
    // own line keeps F/7.
    Type("edtFactoryCode", "F/7");
    // An empty automat number must not drop its line: the file still holds the name with nothing
    // after it.
    Type("edtAutomatNumber", "");
    Find<QComboBox>("cbbModelFN")->setCurrentIndex(2);
    // Earlier dialogs are forgotten so that back() below is the save dialog of this step. The
    // answer has to be in place before Next, which raises that dialog.
    dialogs.Clear();
    // The answer has no extension; the wizard is expected to add .txt, and the file is read back
    // under that name.
    const QString file = programDir.path() + "/device";
    dialogs.AnswerFileName(file);
    Next();
    ASSERT_EQ(Header(), "Открыть файл с парметрами (Zarnix)") << Messages();
    ASSERT_FALSE(dialogs.Shown().empty());
    EXPECT_EQ(dialogs.Shown().back().Kind, testing::TShownDialog::SaveFile);
    // This name takes today's date, while the two later reports take theirs from the fiscal
    // document they describe.
    EXPECT_EQ(dialogs.Shown().back().Text,
              QDate::currentDate().toString("yyyyMMdd") + "_04_F_7_" + kSerial + ".txt");
    dialogs.Clear();
    const QStringList lines = ReadChainFile(file + ".txt", "Параметры ФР");
    // The storage's serial comes from the emulator's state. It must not be empty, or the
    // comparison below would accept a line without a number.
    const QString fnSerial = Device("com1").value("fnSerialNumber").toString();
    ASSERT_FALSE(fnSerial.isEmpty());
    ASSERT_EQ(lines.size(), 10) << lines.join(" | ").toStdString();
    EXPECT_EQ(lines.at(1), QString(36, '='));
    EXPECT_EQ(lines.at(2), "Код завода: F/7");
    EXPECT_EQ(lines.at(3), "зав. номер ККТ: " + kSerial);
    // The label is 12 characters long with its blank, so a size above 12 means that some model
    // name follows it.
    EXPECT_TRUE(lines.at(4).startsWith("Модель ККТ: ") && lines.at(4).size() > 12) << lines.at(4).toStdString();
    EXPECT_EQ(lines.at(5), "зав. номер ФН: " + fnSerial);
    EXPECT_TRUE(lines.at(6).startsWith("Модель ФН: ") && lines.at(6).endsWith("ФН-1.1")) << lines.at(6).toStdString();
    EXPECT_TRUE(lines.at(7).startsWith("Версия модели: "));
    EXPECT_EQ(lines.at(8), "Номер автомата: ");
    EXPECT_EQ(lines.at(9), "Производитель: Norvane");
  }

  // Missing keys give an empty array here, so the list can be read before the first registration
  // as well.
  QJsonArray Registrations() { return Device("com1").value("fiscal").toObject().value("registrations").toArray(); }
  // The last document of the storage's archive of that type.
  QJsonObject LastDocOfType(int type) {
    // The whole archive is scanned and later matches replace earlier ones. With no match the
    // object stays empty, which the callers check before they use its fields.
    QJsonObject found;
    for (const QJsonValue d : Device("com1").value("fiscal").toObject().value("docs").toArray())
      if (d.toObject().value("type").toInt() == type) found = d.toObject();
    return found;
  }
  QString TableText(int table, int field) {
    // Reads the first row of the table. Fields are counted from 1, so field 7 is element 6;
    // trimming keeps padding out of the comparison.
    const QJsonArray rows = Device("com1").value("tables").toObject().value(QString::number(table)).toArray();
    return rows.at(0).toArray().at(field - 1).toString().trimmed();
  }
  static QDateTime FromDays(double days) {
    // The emulator keeps times as days since 30 December 1899 with the time of day as the
    // fraction: 2.25 is 194400000 ms, two days and six hours later. The added 0.5 rounds to the
    // nearest millisecond, since the cast alone would cut off.
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(static_cast<qint64>(days * 86400000.0 + 0.5));
  }

  QTemporaryDir programDir;
  QString rnm;
};

// One test covers both reports because the closing needs the register this run has registered, and
// its report repeats values from that registration.
TEST_F(WizardChain, RegistrationFromTheParameterFileAndClosingWithTheChainReports) {
  ToParameterFilePage();
  // A failed ASSERT in the helper leaves only the helper, so the test has to stop here itself.
  if (HasFatalFailure()) return;
  dialogs.AnswerFileName(WriteParamFile(ParamFile(rnm)));
  Next();
  ASSERT_EQ(Header(), "Параметры регистрации (Zarnix)") << Messages();
  EXPECT_FALSE(Find<QComboBox>("cbbReasonCode")->isVisible());  // a first registration
  // Name and position are typed separately and joined with the position first, as table 18 and
  // both reports show.
  Type("edtCashierName", "Сидоров");
  Type("edtCashierPosition", "Кассир");
  auto* ffd = Find<QComboBox>("cbbFFD");
  // The version is chosen by its text; the reports print this choice as 2.
  ffd->setCurrentIndex(ffd->findText("1.05"));
  Next();
  ASSERT_EQ(Header(), "Регистрация ККТ") << Messages();
  const std::string planned = Memo();
  EXPECT_NE(planned.find(rnm.toStdString()), std::string::npos) << planned;
  // The page has so far only shown the plan: the storage is still in state 1 with no registration,
  // and the next step changes that.
  EXPECT_EQ(Device("com1").value("fnLifeState").toInt(), 1);
  EXPECT_TRUE(Registrations().isEmpty());

  Next();
  ASSERT_EQ(Header(), "Печать чека о фискализации") << Messages();
  // The register is in fiscal mode with the file's values.
  EXPECT_EQ(Device("com1").value("fnLifeState").toInt(), 3);
  const QJsonArray regs = Registrations();
  ASSERT_EQ(regs.size(), 1);
  const QJsonObject reg = regs.at(0).toObject();
  EXPECT_EQ(reg.value("inn").toString().trimmed(), kInn);
  EXPECT_EQ(reg.value("rnm").toString().trimmed(), rnm);
  EXPECT_EQ(reg.value("innOfd").toString().trimmed(), "7704211201");
  EXPECT_EQ(reg.value("taxType").toInt(), 1 << 2);
  // Encryption is bit 0 and services bit 3, so the expected value is 1 + 8 = 9.
  EXPECT_EQ(reg.value("workMode").toInt(), (1 << 0) | (1 << 3));  // encryption, services
  EXPECT_EQ(reg.value("workModeEx").toInt(), 1);                  // excise only, never 255
  EXPECT_EQ(TableText(18, 7), "ООО \"Ромашка\"");
  EXPECT_EQ(TableText(18, 8), "Кассир Сидоров");
  EXPECT_EQ(TableText(18, 9), "г. Тула, ул. Мира, 1");
  EXPECT_EQ(TableText(18, 14), "Касса 2");
  EXPECT_EQ(TableText(19, 1), "127.0.0.1");  // the file's OFD server and port
  // The port is stored as a number, for which TableText would return an empty string, so it is
  // read with toInt. Element 1 is field 2.
  EXPECT_EQ(Device("com1").value("tables").toObject().value("19").toArray().at(0).toArray().at(1).toInt(), 7779);
  // The archived document supplies the time, number and fiscal sign that the report has to repeat.
  const QJsonObject regDoc = LastDocOfType(1);
  ASSERT_FALSE(regDoc.isEmpty());
  const QString fnSerial = Device("com1").value("fnSerialNumber").toString();

  // "Сохранить в формате Zarnix..." writes the chain's registration report.
  auto* saveChain = Find<QAbstractButton>("btnSaveZarnix");
  ASSERT_NE(saveChain, nullptr);
  EXPECT_TRUE(saveChain->isVisible());
  dialogs.Clear();
  const QString regFile = programDir.path() + "/registration";
  dialogs.AnswerFileName(regFile);
  Press("btnSaveZarnix");
  const QDateTime regTime = FromDays(regDoc.value("dateTime").toDouble());
  ASSERT_FALSE(dialogs.Shown().empty());
  EXPECT_EQ(dialogs.Shown().back().Text, regTime.toString("yyyyMMdd") + "_01_F_7_" + kSerial + ".txt");
  EXPECT_EQ(Messages(), "");
  // The list is compared whole, so a missing, extra or moved line fails. The INN has lost the
  // blank it had in the parameter file. The fiscal sign passes through qint64 because a value
  // above 2147483647 would not fit toInt().
  const QStringList lines = ReadChainFile(regFile + ".txt", "Отчёт о регистрации");
  // Every line in its place: the file's values, what the register reports
  // of the registration, and no reason line for a first registration.
  EXPECT_EQ(lines, (QStringList{
                       "Отчёт о регистрации", QString(36, '='), "наименование пользователя: ООО \"Ромашка\"",
                       "адрес: г. Тула, ул. Мира, 1", "ИНН пользователя: " + kInn, "рег. номер ККТ: " + rnm,
                       "зав. номер ККТ: " + kSerial, "системы налогообложения: 2", "признак лотереи: 0",
                       "признак проведения игр: 0", "признак банковского агента: 0",
                       "признак банковского субагента: 0", "признак платежного агента: 0",
                       "признак платежного субагента: 0", "признак развозной торговли: 0",
                       "признак платежный терминал: 0", "признак продажи подакцизных товаров: 1",
                       "Тип документа: 1", "автономный режим: 0", "признак услуги: 1", "признак шифрования: 1",
                       "признак расчетов в интернете: 0", "автоматический режим: 0", "номер автомата: ",
                       "ИНН ОФД: 7704211201", "признак установки принтера в автомате: 0", "признак АС БСО: 0",
                       "место расчетов: Касса 2", "адрес сайта ФНС: www.nalog.gov.ru",
                       "адрес электронной почты отправителя чека: kkt@example.com", "наименование ОФД: ОФД-Тест",
                       "версия ККТ: 001", "версия ФФД ККТ: 2", "версия ФФД: 2", "зав. номер ФН: " + fnSerial,
                       "дата, время: " + regTime.toString("dd.MM.yyyy hh:mm:ss"),
                       "порядковый номер ФД: " + QString::number(regDoc.value("number").toInt()),
                       "ФП документа: " + QString::number(static_cast<qint64>(regDoc.value("fiscalSign").toDouble())),
                       "кассир: Кассир Сидоров"}))
      << lines.join("\n").toStdString();

  Next();
  ASSERT_EQ(Header(), "Завершение") << Messages();
  // The step after the last page leads back to the connection page, so the closing runs in the
  // same window as the registration.
  Next();
  ASSERT_EQ(Header(), "Подключите устройство") << Messages();

  // The archive closing of the chain register and its closing report.
  ConnectOverCom();
  Choose("listBox", 4);
  Next();
  ASSERT_EQ(Header(), "Проверка состояния") << Messages();
  // The status page may offer a skip button. Whichever way is taken, the next page must be the
  // archive closing.
  if (Find<QAbstractButton>("btnSkip")->isVisible())
    Press("btnSkip");
  else
    Next();
  ASSERT_EQ(Header(), "Закрытие архива ФН") << Messages();
  // The closing report below is expected to name the cashier of the registration, not the one
  // typed here.
  Type("edtCashier", "Старший кассир Петров");
  Next();
  // The closing runs on the same page, so the header is the same before and after it; the status
  // label and the storage state are what prove it.
  ASSERT_EQ(Header(), "Закрытие архива ФН") << Messages();
  EXPECT_EQ(Find<QLabel>("lblStatus")->text(), "Архив ФН успешно закрыт ");
  // The mask keeps the three lowest bits, all of which must now be set; after the registration the
  // state was 3.
  EXPECT_EQ(Device("com1").value("fnLifeState").toInt() & 7, 7);
  // The archive files the closing under type 6, while the chain's report calls the same document
  // type 3.
  const QJsonObject closing = LastDocOfType(6);
  ASSERT_FALSE(closing.isEmpty());
  ASSERT_TRUE(Find<QAbstractButton>("btnSaveZarnix")->isVisible());
  // A colon is replaced in the proposed name just as the slash was. The closing report has no
  // factory line, so the name is the one place where this value shows.
  Type("edtZarnixFactoryCode", "F:7");
  dialogs.Clear();
  const QString closeFile = programDir.path() + "/closing";
  dialogs.AnswerFileName(closeFile);
  Press("btnSaveZarnix");
  const QDateTime closeTime = FromDays(closing.value("dateTime").toDouble());
  ASSERT_FALSE(dialogs.Shown().empty());
  EXPECT_EQ(dialogs.Shown().back().Text, closeTime.toString("yyyyMMdd") + "_03_F_7_" + kSerial + ".txt");
  EXPECT_EQ(Messages(), "");
  // The ruler here has 37 signs, one more than in the other two files. The cashier's INN was not
  // entered, and its line stays with an empty value.
  const QStringList closed = ReadChainFile(closeFile + ".txt", "Отчёт о закрытии архива");
  EXPECT_EQ(closed, (QStringList{"Отчёт о закрытии архива", QString(37, '='), "Тип документа: 3",
                                 "наименование пользователя: ООО \"Ромашка\"", "адрес: г. Тула, ул. Мира, 1",
                                 "место расчетов: Касса 2", "ИНН пользователя: " + kInn, "рег. номер ККТ: " + rnm,
                                 "зав. номер ККТ: " + kSerial, "версия ФФД: 2",
                                 "номер смены: " + QString::number(closing.value("sessionNumber").toInt()),
                                 "кассир: Кассир Сидоров", "ИНН кассира: ", "зав. номер ФН: " + fnSerial,
                                 "дата, время: " + closeTime.toString("dd.MM.yyyy hh:mm:ss"),
                                 "порядковый номер ФД: " + QString::number(closing.value("number").toInt()),
                                 "ФП документа: " +
                                     QString::number(static_cast<qint64>(closing.value("fiscalSign").toDouble()))}))
      << closed.join("\n").toStdString();
}

TEST_F(WizardChain, ParameterFileWithoutAnAttributeIsNamedAndRegistersNothing) {
  ToParameterFilePage();
  if (HasFatalFailure()) return;
  QStringList lines = ParamFile(rnm);
  // The prefix matches a single line of the file; the other lines about the OFD begin with
  // different words.
  lines.removeIf([](const QString& l) { return l.startsWith("Сервер ОФД:"); });
  // Taken after the earlier pages have run, so that only changes made by opening the faulty file
  // would count.
  const QJsonObject before = Device("com1");
  dialogs.AnswerFileName(WriteParamFile(lines));
  Next();
  EXPECT_EQ(Messages(), "Не найден атрибут файла: Сервер ОФД");
  // The wizard stays on the page that opens the file.
  EXPECT_EQ(Header(), "Открыть файл с парметрами (Zarnix)");
  const QJsonObject after = Device("com1");
  EXPECT_EQ(after.value("fnLifeState").toInt(), 1);
  EXPECT_TRUE(after.value("fiscal").toObject().value("registrations").toArray().isEmpty());
  // The tables are compared as a whole, so a single value written from the incomplete file would
  // show.
  EXPECT_EQ(after.value("tables"), before.value("tables"));
}

}  // namespace
}  // namespace velmor::e2e
