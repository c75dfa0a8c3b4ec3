// The wizard's frame and its pages, driven by object name on the recording
// control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "DriverFixture.h"
#include "QtPrint.h"
#include "tests/supportqt/FakeDialogs.h"
#include "wizard/PageUtils.h"
#include "wizard/SerialSearch.h"
#include "wizard/WizardUi.h"
#include "wizard/fmuCheckStatus.h"
#include "wizard/fmuMain.h"

namespace wizard::test {
namespace {

using velmor::testing::TFakeDialogs;
using Strings = std::vector<std::string>;

// Runs the real main window over the recording control. Tests find buttons and edits by object
// name and compare the current page with the page table, so renaming a control in a page breaks
// them.
class WizardTest : public DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    // Freed after the base has set up its factory, so that the window under test creates the
    // driver on that factory and meets the values scripted below.
    FreeWizardDriver();  // the connection page creates it
    Controller().Reset();
    // The folder of the program is replaced by an empty temporary one, so a marker file lying
    // beside the test program can't switch the mode.
    TfmMain::SetModFilePathForTest(dir.path() + "/");
    rec->SetInt("DriverMajorVersion", 4);
    rec->SetInt("DriverMinorVersion", 13);
    rec->SetInt("DriverRelease", 0);
    rec->SetInt("DriverBuild", 594);
    rec->SetInt("SysAdminPassword", 30);
    rec->SetInt("ECRMode", 4);
    rec->SetStr("SerialNumber", u"0000000001");
    rec->SetStr("ResultCodeDescription", u"Ошибка устройства");
    modelParams[73] = OleVariant::FromInteger(29);
  }
  // The window goes first, while the driver and the scripted control it uses still exist.
  void TearDown() override {
    main.reset();
    TfmMain::SetModFilePathForTest(QString());
    DriverFixture::TearDown();
  }

  // Assigning to main builds the new window before it destroys an old one. Tests that start
  // repeatedly therefore reset main first, so that two windows never share the controller.
  TfmMain& Start() {
    main = std::make_unique<TfmMain>();
    main->show();
    return *main;
  }
  template <typename T>
  T* Find(const char* name) const {
    // The current page is searched first because names such as "listBox" and "lblInfo" occur on
    // several pages, and a search from the window could return the control of a hidden one. A name
    // that isn't found fails the test and gives null.
    T* w = Controller().CurrentPage->findChild<T*>(QLatin1String(name));
    if (!w) w = main->findChild<T*>(QLatin1String(name));
    EXPECT_TRUE(w) << name;
    return w;
  }
  QPushButton* Button(const char* name) const { return main->findChild<QPushButton*>(QLatin1String(name)); }
  // The button of the current page, else of the main window.
  QAbstractButton* ButtonOf(const char* name) const {
    // Searches for the common base class, so push buttons and tool buttons are both found. The
    // result may be null, which Click checks before use.
    QAbstractButton* b = Controller().CurrentPage->findChild<QAbstractButton*>(QLatin1String(name));
    return b ? b : main->findChild<QAbstractButton*>(QLatin1String(name));
  }
  void Click(const char* name) {
    QAbstractButton* b = ButtonOf(name);
    ASSERT_TRUE(b) << name;
    // click() on a disabled button does nothing and reports nothing, so without this check a test
    // would fail later and in a less obvious place.
    ASSERT_TRUE(b->isEnabled()) << name << " is disabled";
    b->click();
  }
  bool Enabled(const char* name) const {
    return ButtonOf(name)->isEnabled();
  }
  TParamPageClass Current() const {
    // IsInstanceOf alone would also accept a page of a derived class, so the exact class name is
    // compared too. If no row fits, the empty class returned below equals none of the expected
    // pages.
    for (const TPageRow* row = PageTable(); row != PageTable() + PageTableCount(); ++row)
      if (IsInstanceOf(Controller().CurrentPage, row->Class) &&
          QByteArrayView(Controller().CurrentPage->metaObject()->className()) == QByteArrayView(row->Class.Name))
        return row->Class;
    return {};
  }
  // Counts over all pages in the list. Anything but 1 after a move means that an old page was left
  // showing or the new one was not shown.
  int VisiblePages() const {
    int n = 0;
    for (int i = 0; i < main->Pages().Count(); ++i) n += main->Pages().Items(i)->isVisible() ? 1 : 0;
    return n;
  }

  QTemporaryDir dir;
  TFakeDialogs dialogs;
  std::unique_ptr<TfmMain> main;
};

TEST_F(WizardTest, StartsOnTheConnectionPage) {
  TfmMain& w = Start();
  EXPECT_TRUE(w.windowTitle().startsWith("Regalis ")) << w.windowTitle().toStdString();
  EXPECT_TRUE(w.windowTitle().endsWith(" (64-bit)"));
  EXPECT_EQ(w.PageIndex(), 0);
  EXPECT_EQ(w.HeaderCaption(), QStringLiteral("Подключите устройство"));
  EXPECT_FALSE(Enabled("btnPrev"));
  EXPECT_TRUE(Enabled("btnNext"));
  EXPECT_FALSE(Find<QLabel>("lblInfo")->isVisible());
  // The window suspends the exchange when it starts. The registration test sees it resumed by the
  // time the status page is shown.
  EXPECT_TRUE(rec->Value("OFDExchangeSuspended").ToBool());
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmSelectWorkType);
}

TEST_F(WizardTest, ChainModeByMarkerFile) {
  QFile marker(dir.path() + "/Zarnix.ini");
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  // The file stays empty, as its presence is all that counts. It has to exist before Start,
  // because the mode is chosen while the window is set up.
  marker.close();
  EXPECT_TRUE(Start().windowTitle().endsWith(" (64-bit) [Zarnix]"));
  EXPECT_TRUE(Controller().ZarnixMode);
}

TEST_F(WizardTest, MissingDriverKeepsTheUserOnPageZeroEvenAfterHome) {
  factory.FailCreation();
  Start();
  // The text is copied, since the test goes on to press buttons that may change the label.
  const QString warning = Find<QLabel>("lblInfo")->text();
  EXPECT_TRUE(Find<QLabel>("lblInfo")->isVisible());
  EXPECT_TRUE(warning.endsWith("4.13.0.594 и перезапустите приложение")) << warning.toStdString();
  EXPECT_FALSE(Enabled("btnNext"));
  EXPECT_FALSE(Enabled("btnMenu"));
  // Home enables the buttons again; neither may then reach a missing control.
  Click("btnHome");
  // Next is enabled again although the driver is still missing, so the page itself has to refuse
  // to go on.
  ASSERT_TRUE(Enabled("btnNext"));
  Click("btnNext");
  EXPECT_EQ(main->PageIndex(), 0);
  ASSERT_EQ(dialogs.Messages().size(), 1);
  EXPECT_TRUE(dialogs.Messages().at(0).startsWith("Внимание! Не установлен драйвер ФР"));
  Click("btnMenu");
  // Still one message: the menu button must do nothing here, neither fail nor add a second
  // warning.
  EXPECT_EQ(dialogs.Messages().size(), 1);
  EXPECT_EQ(WizardDriver(), nullptr);
}

TEST_F(WizardTest, DriverVersionCheck) {
  const struct {
    int major, minor, release, build;
    bool accepted;
  } cases[] = {{4, 13, 0, 593, false}, {4, 13, 0, 594, true}, {4, 14, 0, 0, true}, {5, 0, 0, 0, true},
               {4, 12, 9, 999, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.major << "." << c.minor << "." << c.release << "." << c.build);
    rec->SetInt("DriverMajorVersion", c.major);
    rec->SetInt("DriverMinorVersion", c.minor);
    rec->SetInt("DriverRelease", c.release);
    rec->SetInt("DriverBuild", c.build);
    Start();
    EXPECT_EQ(Enabled("btnNext"), c.accepted);
    EXPECT_EQ(Find<QLabel>("lblInfo")->isVisible(), !c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(Find<QLabel>("lblInfo")->text(),
                QStringLiteral("Внимание! Установленная версия драйвера ФР меньше минимальной\r\n"
                               "Для корректной работы необходима версия не ниже 4.13.0.594"));
      // With an old driver the menu stays usable, unlike the case where there is none at all. Only
      // going on is refused, and again after Home has enabled the button.
      EXPECT_TRUE(Enabled("btnMenu"));
      Click("btnHome");
      Click("btnNext");
      EXPECT_EQ(main->PageIndex(), 0);
      EXPECT_EQ(dialogs.Messages().size(), 1u);
      dialogs.Clear();
    }
    // The window is taken down before the driver. Freeing the driver makes the next Start create
    // it again, and with it the version of the next row is read.
    main.reset();
    FreeWizardDriver();
  }
}

TEST_F(WizardTest, PortTypeHandsThePasswordToTheDriver) {
  Start();
  Click("btnNext");
  ASSERT_TRUE(Current() == pc::TfmSelectPortType);
  EXPECT_TRUE(Enabled("btnPrev"));
  auto* password = Find<QLineEdit>("edtSysAdminPassword");
  EXPECT_EQ(password->text(), "30");
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);

  // An empty password must be refused before it reaches the driver. The count of messages below
  // stays at 1, so the later moves add none.
  password->setText("");
  Click("btnNext");
  ASSERT_EQ(dialogs.Messages().size(), 1);
  EXPECT_TRUE(dialogs.Messages().at(0).contains("Пароль системного администратора"));
  EXPECT_TRUE(Current() == pc::TfmSelectPortType);

  password->setText("31");
  // No serial ports: the search page has nothing to search.
  const TPortEnumerator ports = SetPortEnumerator([] { return std::vector<TRawPort>{}; });
  Click("btnNext");
  // The password has to reach both properties.
  EXPECT_EQ(rec->Value("SysAdminPassword").ToInteger(), 31);
  EXPECT_EQ(rec->Value("Password").ToInteger(), 31);
  EXPECT_TRUE(Controller().IsComConnection);
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmSearchDevice);
  EXPECT_EQ(dialogs.Messages().size(), 1);
  EXPECT_TRUE(Current() == pc::TfmSearchDevice);
  Click("btnPrev");
  // The enumerator is shared by the whole process, so the saved one is put back as soon as the
  // search page has been left.
  SetPortEnumerator(ports);
  ASSERT_TRUE(Current() == pc::TfmSelectPortType);

  auto* list = Find<QListWidget>("listBox");
  list->setCurrentRow(1);
  // The signal is raised directly, as a real double click would need the item's place on the
  // screen. It must act as choosing the row and pressing Next in one go.
  emit list->itemDoubleClicked(list->item(1));
  EXPECT_FALSE(Controller().IsComConnection);
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmTCPParams);
  EXPECT_TRUE(Current() == pc::TfmTCPParams);

  Click("btnPrev");
  ASSERT_TRUE(Current() == pc::TfmSelectPortType);
  Click("btnPrev");
  EXPECT_EQ(main->PageIndex(), 0);
  EXPECT_FALSE(Enabled("btnPrev"));
}

TEST_F(WizardTest, RegistrationPagesForwardAndBack) {
  Start();
  main->MoveTo(pc::TfmSelectWorkType);  // as the search page's Next does
  ASSERT_TRUE(Current() == pc::TfmSelectWorkType);
  auto* work = Find<QListWidget>("listBox");
  ASSERT_EQ(work->count(), 6);
  EXPECT_EQ(work->item(0)->text(), QStringLiteral("Регистрация новой ККТ"));
  EXPECT_EQ(work->item(5)->text(), QStringLiteral("Настройка связи с ОФД"));
  EXPECT_TRUE(Controller().RegParams.OFDEnabled);

  Click("btnNext");  // status check before registration: closed, all sent
  ASSERT_TRUE(Current() == pc::TFmCheckStatusBeforeRegistration);
  // Set by the choice of the first row of the list. Later pages depend on it, such as the one
  // where the INN can be edited.
  EXPECT_TRUE(Controller().RegParams.FirstTime);
  EXPECT_TRUE(Enabled("btnNext"));
  EXPECT_FALSE(rec->Value("OFDExchangeSuspended").ToBool());
  EXPECT_TRUE(Find<QLabel>("lblOFDStatus")->text().startsWith("Смена закрыта."));

  Click("btnNext");  // serial number already entered
  ASSERT_TRUE(Current() == pc::TfmEnterSerial);
  // The device already has a serial number other than zeros, so the edit is locked and this step
  // writes nothing.
  EXPECT_FALSE(Find<QLineEdit>("edtSerial")->isEnabled());
  EXPECT_TRUE(Find<QLabel>("lblSerialEntered")->isVisible());

  Click("btnNext");
  ASSERT_TRUE(Current() == pc::TfmSelectClientType);
  Find<QListWidget>("listBox")->setCurrentRow(1);
  Click("btnNext");
  ASSERT_TRUE(Current() == pc::TfmFFD);
  // The second row stands for a client who is not a legal entity. The INN page takes its limit of
  // digits from this flag.
  EXPECT_FALSE(Controller().Yur);

  // Old layout and a firmware that may not know FFD 1.2: the user cancels.
  rec->SetStr("ECRSoftVersion", u"A.1");
  Find<QComboBox>("cbbFFD")->setCurrentIndex(1);
  // The answer is queued before the click that opens the question, as the click doesn't return
  // until the question is answered.
  dialogs.AnswerMessage(QMessageBox::Cancel);
  Click("btnNext");
  EXPECT_TRUE(Current() == pc::TfmFFD);
  // The choice in the box must not be stored when the user cancels, so the parameter is still 255.
  EXPECT_EQ(Controller().RegParams.FFD, 255);
  EXPECT_TRUE(dialogs.Shown().back().Text.startsWith("Установленная в ККТ версия прошивки"));
  EXPECT_EQ(dialogs.Shown().back().Title, QStringLiteral("Внимание!"));

  // "< Назад" walks the way back, whatever lies between in list order.
  for (TParamPageClass expected : {pc::TfmSelectClientType, pc::TfmEnterSerial, pc::TFmCheckStatusBeforeRegistration,
                                   pc::TfmSelectWorkType}) {
    // The way back follows the pages that were visited. One visible page after each step shows
    // that the page being left was hidden.
    Click("btnPrev");
    EXPECT_TRUE(Current() == expected) << expected.Name;
    EXPECT_EQ(VisiblePages(), 1);
  }
  Click("btnPrev");
  EXPECT_EQ(main->PageIndex(), 0);
}

TEST_F(WizardTest, SerialNumberIsWrittenWhenTheDeviceHasOnlyZeros) {
  // A number of zeros counts as not entered, which unlocks the edit. The fixture's 0000000001
  // would lock it.
  rec->SetStr("SerialNumber", u"0000000000");
  Start();
  main->MoveTo(pc::TfmEnterSerial);
  auto* edit = Find<QLineEdit>("edtSerial");
  ASSERT_TRUE(edit->isEnabled());
  edit->setFocus();
  // The text has the form of a scanned code with fields between semicolons. It stays as typed
  // until Enter, which then keeps the third field, 1234567.
  QTest::keyClicks(edit, "a;b;1234567;x");
  // The event is built by hand because keyClicks types plain ASCII text. 0x0416 is the code of the
  // letter given as its text.
  QKeyEvent cyrillic(QEvent::KeyPress, 0x0416, Qt::NoModifier, QStringLiteral("Ж"));
  QApplication::sendEvent(edit, &cyrillic);
  EXPECT_EQ(edit->text(), "a;b;1234567;x");  // Cyrillic letters are swallowed
  // Enter is used up by the edit to pick out the number. It must not act as Next as well, or the
  // number would be written before the user has seen it.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(edit->text(), "1234567");
  EXPECT_TRUE(Current() == pc::TfmEnterSerial) << "Enter in the serial edit is the edit's own";
  Click("btnNext");
  EXPECT_EQ(rec->CallCount("SetSerialNumber"), 1);
  // Looks at the value the property had when SetSerialNumber was called, since the number is
  // handed over as a property and not as an argument.
  EXPECT_EQ(PutBefore("SerialNumber", "SetSerialNumber").ToString(), u"1234567");
  EXPECT_EQ(dialogs.Messages().last(), QStringLiteral("Заводской номер успешно введен!\r\nПерезагрузите устройство"));
  EXPECT_TRUE(Current() == pc::TfmSelectClientType);
}

TEST_F(WizardTest, StatusCheckRefusesAnOpenShiftAndUnsentMessages) {
  // Mode 2 stands for an open shift, which blocks the way on and offers to close it.
  rec->SetInt("ECRMode", 2);
  Start();
  main->MoveTo(pc::TFmCheckStatusBeforeCloseFN);
  // The first of the two instances of the class in the list.
  EXPECT_EQ(main->Pages().IndexOf(Controller().CurrentPage), main->Pages().IndexByClass(pc::TFmCheckStatusBeforeCloseFN));
  EXPECT_FALSE(Enabled("btnNext"));
  EXPECT_TRUE(Enabled("btnCloseSession"));
  EXPECT_EQ(Find<QLabel>("lblOFDStatus")->text(), QStringLiteral("Внимание! Смена не закрыта.\r\nПродолжение невозможно"));

  // Closing the shift cancels an open receipt first.
  rec->OnCall("GetECRStatus", [](RecordingControl& c, int n) { c.SetInt("ECRMode", n == 2 ? 8 : 4); });
  rec->ScriptOutput("FNGetInfoExchangeStatus", "MessageCount", OleVariant::FromInteger(3));
  rec->ClearJournal();
  Click("btnCloseSession");
  // The show of the page made the first status query, so the click makes the second and gets mode
  // 8, the open receipt, which has to be cancelled before the report. The third query answers 4,
  // and then the unsent messages are counted.
  const Strings expected = {"GetECRStatus", "SysAdminCancelCheck", "WaitForPrinting", "PrintReportWithCleaning",
                            "WaitForPrinting", "Disconnect", "GetECRStatus", "FNGetInfoExchangeStatus"};
  EXPECT_EQ(MainCalls(), expected) << rec->describe();
  EXPECT_EQ(rec->Value("ECRMode").ToInteger(), 4) << rec->describe() << dialogs.Messages().join("|").toStdString();
  EXPECT_EQ(Find<QLabel>("lblOFDStatus")->text(),
            QStringLiteral("Внимание! Есть неотправленные сообщения для ОФД (3 шт.)\r\nПродолжение невозможно"));
  EXPECT_FALSE(Enabled("btnNext"));
  EXPECT_TRUE(Find<QPushButton>("btnSkip")->isVisible());
  // Skipping the check moves on.
  Click("btnSkip");
  EXPECT_TRUE(dialogs.Messages().isEmpty()) << dialogs.Messages().join("|").toStdString();
  // Skip goes on although Next is still disabled and three messages are unsent, and it asks
  // nothing.
  EXPECT_TRUE(Current() == pc::TfmBeforeCloseFN);
}

TEST_F(WizardTest, FailingShowHandlerLeavesOneVisiblePage) {
  Start();
  rec->ScriptResults("ReadModelParamValue", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  rec->ScriptResults("ReadModelParamValue", {4});
  main->MoveTo(pc::TfmConnectDevice);
  Click("btnNext");
  ASSERT_TRUE(Current() == pc::TfmSelectPortType);
  Controller().NextPageClass = pc::TfmSelectWorkType;
  // The guard turns an error from the show handler into a message, so the test can look at the
  // window afterwards.
  RunGuarded([&] { main->MoveTo(pc::TfmSelectWorkType); });
  ASSERT_EQ(dialogs.Messages().size(), 1);
  EXPECT_TRUE(dialogs.Messages().at(0).startsWith("Ошибка 4, Ошибка устройства"));
  // The move counts although the show handler failed. Page, caption and index must agree, or the
  // next press of a button would act on another page than the one shown.
  EXPECT_TRUE(Current() == pc::TfmSelectWorkType);
  EXPECT_EQ(main->HeaderCaption(), QStringLiteral("Выберите тип работы"));
  EXPECT_EQ(VisiblePages(), 1);
  EXPECT_EQ(main->Pages().Items(main->PageIndex()), Controller().CurrentPage);
  Click("btnPrev");
  EXPECT_EQ(main->PageIndex(), 0);
  EXPECT_EQ(VisiblePages(), 1);
}

// One row of the table of user data: what goes into the edits, how the question is answered, and
// the message that must stop the page. The message is given without the full stop that is added on
// display.
struct UserCase {
  const char* name;
  int ffd;
  const char *user, *op, *address, *place, *email, *cashierInn;
  int answer;  // to the empty-place question; 0 when none is expected
  const char* message;  // empty: accepted
};

TEST_F(WizardTest, UserParamsChecks) {
  // The rows differ in what the format demands. With FFD 4 the address and place are asked for,
  // with 2 both may be empty if there is an e-mail address, and with 1 that may be missing too.
  const UserCase cases[] = {
      {"all fine", 4, "U", "O", "A", "P", "a@b", "", 0, ""},
      {"no user", 4, "", "O", "A", "P", "a@b", "", 0, "Введите значение \"Наименование организации\"!"},
      {"no operator", 4, "U", "", "A", "P", "a@b", "", 0, "Введите значение \"Имя оператора\"!"},
      {"place without address", 4, "U", "O", "", "P", "a@b", "", 0, "Введите значение \"Адрес организации\"!"},
      {"both empty, FFD 1.05", 2, "U", "O", "", "", "a@b", "", 0, ""},
      {"both empty needs e-mail", 2, "U", "O", "", "", "", "", 0, "Введите значение \"E-mail отправителя\"!"},
      {"both empty, FFD 1.0", 1, "U", "O", "", "", "", "", 0, ""},
      {"place refused", 4, "U", "O", "A", "", "a@b", "", QMessageBox::Cancel, "Введите значение \"Место расчетов\"!"},
      {"place skipped", 4, "U", "O", "A", "", "a@b", "", QMessageBox::Ok, ""},
      {"bad e-mail", 4, "U", "O", "A", "P", "@b", "", 0, "Введен некорректный E-mail отправителя"},
      {"bad cashier INN", 4, "U", "O", "A", "P", "a@b", "1234567890", 0, "Введен невалидный \"ИНН кассира\" !"},
      {"letters in cashier INN", 4, "U", "O", "A", "P", "a@b", "12345678x4", 0, "Введен невалидный \"ИНН кассира\" !"},
      {"cashier INN", 4, "U", "O", "A", "P", "a@b", "500100732259", 0, ""},
  };
  Start();
  for (const UserCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the page is shown, so that both the show and the checks on Next see the format of
    // this row.
    Controller().RegParams.FFD = c.ffd;
    main->MoveTo(pc::TfmUserParams);
    ASSERT_TRUE(Current() == pc::TfmUserParams);
    Find<QLineEdit>("edtUser")->setText(QString::fromUtf8(c.user));
    Find<QLineEdit>("edtOperator")->setText(QString::fromUtf8(c.op));
    Find<QLineEdit>("edtAddress")->setText(QString::fromUtf8(c.address));
    Find<QLineEdit>("edtPaymentPlace")->setText(QString::fromUtf8(c.place));
    Find<QLineEdit>("edtSenderEmail")->setText(QString::fromUtf8(c.email));
    Find<QLineEdit>("edtCashierINN")->setText(QString::fromUtf8(c.cashierInn));
    if (c.answer) dialogs.AnswerMessage(static_cast<QMessageBox::StandardButton>(c.answer));
    // Clears the dialogs shown for the row before, so that the count below is about this row. It
    // follows the queued answer, so it may drop only the record and not the answer.
    dialogs.Clear();
    Click("btnNext");
    QStringList errors;
    // The question about the empty place has the warning icon and is an expected step, so it is
    // left out. What remains are the messages that refuse the input.
    for (const auto& shown : dialogs.Shown())
      if (shown.Icon != QMessageBox::Warning) errors << shown.Text;
    if (*c.message) {
      ASSERT_EQ(errors.size(), 1);
      // A text that doesn't end in an exclamation mark is shown with a full stop added, as in the
      // row with the bad e-mail.
      EXPECT_EQ(errors.at(0), QString::fromUtf8(c.message) + (QString::fromUtf8(c.message).endsWith('!') ? "" : "."));
      EXPECT_TRUE(Current() == pc::TfmUserParams);
    } else {
      EXPECT_TRUE(Current() == pc::TfmINN) << errors.join("|").toStdString();
      EXPECT_EQ(Controller().RegParams.CashierINN, QString::fromUtf8(c.cashierInn));
      EXPECT_EQ(Controller().RegParams.User, QString::fromUtf8(c.user));
    }
    // Without this, values stored by an accepted row could fill in for what the next row leaves
    // out.
    Controller().RegParams.Clear();
  }
}

TEST_F(WizardTest, INNPageChecksTheNumbers) {
  rec->SetStr("SerialNumber", u"1");
  Start();
  Controller().RegParams.FirstTime = true;
  Controller().Yur = true;
  main->MoveTo(pc::TfmINN);
  auto* inn = Find<QLineEdit>("edtINN");
  auto* rnm = Find<QLineEdit>("edtRNM");
  EXPECT_TRUE(inn->isEnabled());
  EXPECT_FALSE(Find<QLabel>("lblInfo")->isVisible());
  // Typed characters go through the edit's own key handling, which holds the limit. setText, used
  // further down, goes past it.
  inn->setFocus();
  QTest::keyClicks(inn, "77070838931");  // a legal entity cannot type an 11th digit
  EXPECT_EQ(inn->text(), "7707083893");

  // Only the last digit is wrong. The weights 2, 4, 10, 3, 5, 9, 4, 6, 8 over the first nine
  // digits give 267, and 267 modulo 11 is 3, so the number has to end in 3 and not in 0.
  inn->setText("7707083890");
  Click("btnNext");
  EXPECT_EQ(dialogs.Messages().last(), QStringLiteral("Введен некорректный ИНН!"));
  inn->setText("0000000001");
  // rebuild: number 1, INN 1, serial 1 gives 0000000001008723
  inn->setText("7707083893");
  Click("btnNext");
  EXPECT_EQ(dialogs.Messages().last(), QStringLiteral("Введите РНМ!"));

  // The number is built from the same serial and INN that the page sees. Its check digits fit this
  // device and no constant has to be kept up to date.
  const QString good = BuildRNM("1", "7707083893", "1");
  // Changes the last of the 16 digits and nothing else: a 0 becomes 1 and any other digit becomes
  // 0, so the result differs from the good number in all cases.
  rnm->setText(good.left(15) + (good.endsWith('0') ? "1" : "0"));
  // A number that doesn't fit is a question and not a refusal, so the answer decides. Cancel keeps
  // the user on the page.
  dialogs.AnswerMessage(QMessageBox::Cancel);
  Click("btnNext");
  EXPECT_TRUE(Current() == pc::TfmINN);
  EXPECT_EQ(dialogs.Shown().back().Text, QStringLiteral("Введен некорректный РНМ для данной ККТ\r\nВсе равно продолжить?"));

  dialogs.Clear();
  rnm->setText(good);
  Click("btnNext");
  EXPECT_TRUE(dialogs.Messages().isEmpty());
  EXPECT_TRUE(Current() == pc::TfmWorkMode);
  EXPECT_EQ(Controller().RegParams.INN, QStringLiteral("7707083893"));
  EXPECT_EQ(Controller().RegParams.RNM, good);
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmWorkMode);
}

TEST_F(WizardTest, ReRegistrationShowsTheDeviceNumbersLocked) {
  Start();
  Controller().RegParams.FirstTime = false;
  Controller().RegParams.NewFN = false;
  // Field 2 gives the INN and any other field the RNM, both with blanks around them. The edits
  // must show them trimmed.
  rec->OnCall("ReadTable", [](RecordingControl& c, int) {
    const int field = c.Value("FieldNumber").ToInteger();
    c.SetStr("ValueOfFieldString", field == 2 ? u" 7707083893 " : u"0000000001008723  ");
  });
  main->MoveTo(pc::TfmINN);
  EXPECT_FALSE(Find<QLineEdit>("edtINN")->isEnabled());
  EXPECT_TRUE(Find<QLabel>("lblInfo")->isVisible());
  EXPECT_EQ(Find<QLineEdit>("edtINN")->text(), "7707083893");
  EXPECT_EQ(Find<QLineEdit>("edtRNM")->text(), "0000000001008723");
}

TEST_F(WizardTest, DeviceINNIsShownWholeWhateverTheClientType) {
  // A register owned by an individual, re-registered as a legal entity.
  rec->SetStr("SerialNumber", u"1");
  const QString inn = QStringLiteral("500100732259");
  const QString rnm = BuildRNM("1", inn, "1");
  rec->OnCall("ReadTable", [&](RecordingControl& c, int) {
    c.SetStr("ValueOfFieldString", c.Value("FieldNumber").ToInteger() == 2 ? inn.toStdU16String() : rnm.toStdU16String());
  });
  // Without a new FN the INN is only shown, with one it can be edited. Both ways must carry the
  // full number on to the next page.
  for (const bool newFN : {false, true}) {
    SCOPED_TRACE(newFN ? "with a new FN" : "without a new FN");
    Start();
    Controller().RegParams.FirstTime = false;
    Controller().RegParams.NewFN = newFN;
    // A legal entity's INN has 10 digits, while the one in the device has 12. Text set by the page
    // must not be cut to the limit that holds for typing.
    Controller().Yur = true;
    main->MoveTo(pc::TfmINN);
    auto* edit = Find<QLineEdit>("edtINN");
    EXPECT_EQ(edit->text(), inn);
    EXPECT_EQ(edit->isEnabled(), newFN);
    if (newFN) {
      // The limit is the typist's: no 13th digit, but shortening works.
      edit->setFocus();
      // Puts the cursor behind the last digit and clears any selection. With the text selected,
      // the key would replace the number instead of adding to it.
      edit->end(false);
      QTest::keyClick(edit, Qt::Key_1);
      EXPECT_EQ(edit->text(), inn);
      QTest::keyClick(edit, Qt::Key_Backspace);
      EXPECT_EQ(edit->text(), inn.left(11));
      QTest::keyClick(edit, Qt::Key_9);
      EXPECT_EQ(edit->text(), inn.left(11)) << "typing beyond 10 digits after shortening";
      // Puts the twelve digits back, so that Next is tried with the number the device gave. The
      // page must accept this length although a legal entity could not type it.
      edit->setText(inn);
    }
    Click("btnNext");
    EXPECT_TRUE(dialogs.Messages().isEmpty()) << dialogs.Messages().join("|").toStdString();
    EXPECT_TRUE(Current() == pc::TfmWorkMode);
    EXPECT_EQ(Controller().RegParams.INN, inn);
    // The window of this round has to be gone before the next Start builds another on the same
    // controller.
    main.reset();
  }
}

TEST_F(WizardTest, EnterPressesNextWhereNoControlTakesIt) {
  rec->SetStr("SerialNumber", u"1");
  Start();
  // The password page: Enter in the password edit goes on.
  Click("btnNext");
  ASSERT_TRUE(Current() == pc::TfmSelectPortType);
  const TPortEnumerator ports = SetPortEnumerator([] { return std::vector<TRawPort>{}; });
  auto* password = Find<QLineEdit>("edtSysAdminPassword");
  password->setFocus();
  QTest::keyClick(password, Qt::Key_Return);
  EXPECT_TRUE(Current() == pc::TfmSearchDevice);
  // Disabled "Далее >": Enter does nothing (the search found no device).
  ASSERT_FALSE(Enabled("btnNext"));
  // The Enter of the keypad is a different key to Qt than Return, so both are tried in this test.
  QTest::keyClick(Find<QWidget>("lvDevices"), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(Current() == pc::TfmSearchDevice);
  Click("btnPrev");
  SetPortEnumerator(ports);

  // The INN page: Enter in either edit checks and goes on.
  Controller().RegParams.FirstTime = true;
  main->MoveTo(pc::TfmINN);
  auto* inn = Find<QLineEdit>("edtINN");
  QTest::keyClicks(inn, "7707083893");
  QTest::keyClick(inn, Qt::Key_Return);
  // Enter did press Next, as the message below shows. The page stays because the RNM is still
  // missing.
  EXPECT_TRUE(Current() == pc::TfmINN);
  EXPECT_EQ(dialogs.Messages().last(), QStringLiteral("Введите РНМ!"));
  auto* rnm = Find<QLineEdit>("edtRNM");
  rnm->setText(BuildRNM("1", "7707083893", "1"));
  // A push button with the focus is the one Enter presses.
  QPushButton* prev = Button("btnPrev");
  prev->setFocus();
  QTest::keyClick(prev, Qt::Key_Return);
  // The INN page was complete at this point, so Next would have gone on. Ending on the earlier
  // page proves that the focused button took the key.
  EXPECT_TRUE(Current() == pc::TfmSelectPortType) << "Enter on the focused \"< Назад\"";
  main->MoveTo(pc::TfmINN);
  // Both edits are filled again, because the page was left and shown anew in between.
  inn->setText("7707083893");
  rnm->setText(BuildRNM("1", "7707083893", "1"));
  QTest::keyClick(rnm, Qt::Key_Enter);
  EXPECT_TRUE(Current() == pc::TfmWorkMode);
  // The message about the missing RNM is still the only one, so none of the other presses of Enter
  // was refused aloud.
  EXPECT_EQ(dialogs.Messages().size(), 1);
}

TEST_F(WizardTest, StatusCheckKeepsNextDisabledWhileTheStateIsUnknown) {
  Start();
  // Each of the two queries failing on show, then on "Обновить состояние".
  for (const char* failing : {"GetECRStatus", "FNGetInfoExchangeStatus"}) {
    SCOPED_TRACE(failing);
    // The first failure is for the show of the page, the second for the update button. The third
    // query succeeds, which the end of the round needs.
    rec->ScriptResults(failing, {-1, -1});
    rec->SetStr("ResultCodeDescription", u"Нет связи");
    dialogs.Clear();
    RunGuarded([&] { main->MoveTo(pc::TFmCheckStatusBeforeRegistration); });
    // A failed query must not leave the button as it was. Only an answer that says the shift is
    // closed and all is sent may enable it.
    EXPECT_FALSE(Enabled("btnNext"));
    ASSERT_EQ(dialogs.Messages().size(), 1);
    EXPECT_TRUE(dialogs.Messages().at(0).startsWith("Ошибка -1, Нет связи")) << dialogs.Messages().at(0).toStdString();
    Click("btnUpdataState");
    EXPECT_FALSE(Enabled("btnNext"));
    EXPECT_EQ(dialogs.Messages().size(), 2);
    // Once both answer, a closed shift with nothing unsent lets the user on.
    Click("btnUpdataState");
    EXPECT_TRUE(Enabled("btnNext"));
    EXPECT_EQ(dialogs.Messages().size(), 2);
    // Leaves the page, so that the next round's move shows it afresh and runs the queries again.
    Click("btnPrev");
  }
}

TEST_F(WizardTest, ClosingTheWindowFreesPagesThenTheDriver) {
  Start();
  EXPECT_NE(WizardDriver(), nullptr);
  // Closing is done first, as a user would, and the window object is destroyed after it. By then
  // neither the driver nor the controller's pointer to a page may be left.
  main->close();
  main.reset();
  EXPECT_EQ(WizardDriver(), nullptr);
  EXPECT_EQ(Controller().CurrentPage, nullptr);
}

TEST(TDateTimeConversion, RoundTrip) {
  const QDateTime t(QDate(2026, 3, 4), QTime(5, 6, 7));
  // The count of days begins on 30 December 1899, so noon of that day is half a day.
  EXPECT_DOUBLE_EQ(ToTDateTime(QDateTime(QDate(1899, 12, 30), QTime(12, 0))), 0.5);
  // A time such as 05:06:07 has no exact value as a fraction of a day. The way back has to round
  // for the two to be equal.
  EXPECT_EQ(FromTDateTime(ToTDateTime(t)), t);
  // The whole part -1 gives 29 December and the fraction adds a quarter of a day to it. Rounding
  // down to -2 would give the 28th.
  EXPECT_EQ(FromTDateTime(-1.25).date(), QDate(1899, 12, 29));  // negative days: the fraction still adds time
}

}  // namespace
}  // namespace wizard::test
