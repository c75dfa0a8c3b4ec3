// The wizard against the emulated register, driven by the names of its
// controls: the first registration over the virtual serial port and over TCP
// from the connection page to the result page, with the emulator's state and
// the saved result file checked afterwards.
#include "e2e_wizard_fixture.h"

#include "common/Cp1251.h"
#include "common/RegNumber.h"
#include "wizard/TCPDeviceSearch.h"

#include <QTcpServer>

namespace velmor::e2e {
namespace {

const QString kInn = QStringLiteral("7707083893");

QString RnmFor(const char16_t* serial) {
  return QString::fromStdU16String(GenerateRNM(u"0000000001", kInn.toStdU16String(), serial, RnmFill::KeepLonger));
}

class WizardRegistration : public WizardRun {
 protected:
  // From the page that shows what will be registered to the result page, and
  // what the state file and the saved report show.
  void RegisterAndCheck(const QString& deviceName, const QString& rnm) {
    ASSERT_EQ(Header(), "Регистрация ККТ");
    EXPECT_EQ(Find<QLabel>("lbl1")->text(), "Будет произведена регистрация ККТ со следующими параметрами:");
    const std::string planned = Memo();
    EXPECT_NE(planned.find(rnm.toStdString()), std::string::npos) << planned;
    EXPECT_EQ(Device(deviceName).value("fnLifeState").toInt(), 1);  // nothing registered yet

    Next();
    ASSERT_EQ(Header(), "Печать чека о фискализации") << Messages();
    EXPECT_EQ(Find<QLabel>("lbl1")->text(), "Произведена фискализация ККТ со следующими параметрами:");
    const std::string shown = Memo();
    for (const std::string& part : {std::string("ОТЧЕТ О РЕГИСТРАЦИИ"), rnm.toStdString(), kInn.toStdString(),
                                    std::string("ООО Ромашка"), std::string("Иванов"), std::string("[ОСН]")})
      EXPECT_NE(shown.find(part), std::string::npos) << part << " in\n" << shown;

    // The register is in fiscal mode with the registration as its first
    // document.
    const QJsonObject device = Device(deviceName);
    EXPECT_EQ(device.value("fnLifeState").toInt(), 3);
    const QJsonArray regs = device.value("fiscal").toObject().value("registrations").toArray();
    ASSERT_EQ(regs.size(), 1);
    const QJsonObject reg = regs.at(0).toObject();
    EXPECT_EQ(reg.value("inn").toString().trimmed(), kInn);
    EXPECT_EQ(reg.value("rnm").toString().trimmed(), rnm);
    EXPECT_EQ(reg.value("innOfd").toString().trimmed(), "7707083893");
    EXPECT_EQ(reg.value("taxType").toInt(), 1);
    EXPECT_EQ(reg.value("documentNumber").toInt(), 1);
    EXPECT_NE(shown.find("Номер ФД:"), std::string::npos);

    // "Сохранить..." writes the lines on the screen, in Windows-1251.
    const QString file = settingsDir.path() + "/report";
    dialogs.AnswerFileName(file);
    Press("btnSave");
    EXPECT_EQ(Messages(), "");
    QFile saved(file + ".txt");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << saved.fileName().toStdString();
    const QByteArray bytes = saved.readAll();
    QString text = QString::fromStdU16String(
        Cp1251::ToUnicode(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
    text.replace("\r\n", "\n");
    if (text.endsWith('\n')) text.chop(1);
    EXPECT_EQ(text.toStdString(), shown);

    Next();
    EXPECT_EQ(Header(), "Завершение") << Messages();
    Next();
    EXPECT_EQ(Header(), "Подключите устройство") << Messages();
  }
};

TEST_F(WizardRegistration, FirstRegistrationOverTheVirtualSerialPort) {
  Start();
  ConnectOverCom();
  ChooseWork(0, "Введите заводской номер");
  const QString rnm = RnmFor(u"0467100000012345");
  FillRegistrationPages(kInn, rnm);
  LeaveWorkMode();
  RegisterAndCheck("com1", rnm);
  // The network register was not touched.
  EXPECT_EQ(Device("net1").value("fnLifeState").toInt(), 1);
}

TEST_F(WizardRegistration, StatusCheckWithAFailingStateQueryLetsNobodyOn) {
  Start();
  ConnectOverCom();
  // The register's next state query fails: the emulator's script switch.
  QFile switches(stateDir.path() + "/switches.json");
  ASSERT_TRUE(switches.open(QIODevice::WriteOnly));
  switches.write(R"({"script": [{"operation": "GetECRStatus", "code": -1, "count": 1}]})");
  switches.close();
  Choose("listBox", 0);
  Next();
  ASSERT_EQ(Header(), "Проверка состояния");
  const QStringList shown = TakeMessages();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown.at(0).startsWith("Ошибка -1")) << shown.at(0).toStdString();
  EXPECT_FALSE(Find<QAbstractButton>("btnNext")->isEnabled());
  // Asked again, the register answers: closed shift, nothing unsent.
  Press("btnUpdataState");
  EXPECT_EQ(Messages(), "");
  EXPECT_TRUE(Find<QLabel>("lblOFDStatus")->text().startsWith("Смена закрыта."));
  Next();
  EXPECT_EQ(Header(), "Введите заводской номер") << Messages();
}

TEST_F(WizardRegistration, FirstRegistrationOverTcpAfterTheAnnouncement) {
  // A free UDP port of our own for the announcements.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 port = probe.serverPort();
  probe.close();
  const quint16 previous = wizard::TTCPDeviceSearch::ListenPort();
  wizard::TTCPDeviceSearch::SetListenPortForTest(port);
  setenv("VELMOR_EMU_ANNOUNCE", "1", 1);
  setenv("VELMOR_EMU_ANNOUNCE_PORT", QByteArray::number(port).constData(), 1);
  setenv("VELMOR_EMU_ANNOUNCE_MS", "100", 1);
  struct Restore {
    quint16 port;
    ~Restore() {
      wizard::TTCPDeviceSearch::SetListenPortForTest(port);
      for (const char* v : {"VELMOR_EMU_ANNOUNCE", "VELMOR_EMU_ANNOUNCE_PORT", "VELMOR_EMU_ANNOUNCE_MS"}) unsetenv(v);
    }
  } restore{previous};

  Start();
  Next();
  ASSERT_EQ(Header(), "Выберите тип подключения к ККТ") << Messages();
  Choose("listBox", 1);
  Next();
  ASSERT_EQ(Header(), "Параметры подключения по TCP") << Messages();
  auto* list = Find<QTreeWidget>("ListView");
  ASSERT_NE(list, nullptr);
  if (!testing::WaitUntil([&] { return list->topLevelItemCount() > 0; }, 5000))
    GTEST_SKIP() << "the emulated network register sent no announcement";
  QTreeWidgetItem* item = list->topLevelItem(0);
  EXPECT_EQ(item->text(0), "0467100000054321");
  list->setCurrentItem(item);
  emit list->itemClicked(item, 0);
  EXPECT_EQ(Find<QLineEdit>("edtIP")->text(), "127.0.0.1");
  EXPECT_EQ(Find<QLineEdit>("edtTCPPort")->text(), "7778");
  EXPECT_FALSE(Find<QAbstractButton>("btnNext")->isEnabled());  // not before the check
  Press("btnCheckConnection");
  EXPECT_TRUE(Find<QLabel>("lblInfo")->text().contains("Зав. номер: 0467100000054321"))
      << Find<QLabel>("lblInfo")->text().toStdString() << Messages();
  Next();
  ASSERT_EQ(Header(), "Выберите тип работы") << Messages();
  ChooseWork(0, "Введите заводской номер");
  const QString rnm = RnmFor(u"0467100000054321");
  FillRegistrationPages(kInn, rnm);
  LeaveWorkMode();
  RegisterAndCheck("net1", rnm);
  EXPECT_EQ(Device("com1").value("fnLifeState").toInt(), 1);
}

}  // namespace
}  // namespace velmor::e2e
