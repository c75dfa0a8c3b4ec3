// The serial search: port list parsing and filter, baud rates, and the
// search page with one recording control per port answering like devices
// on their ports at their rates.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "QtPrint.h"
#include "common/Utf.h"
#include "tests/support/RecordingControl.h"
#include "tests/supportqt/FakeDialogs.h"
#include "tests/supportqt/QtWait.h"
#include "wizard/Controller.h"
#include "wizard/PageUtils.h"
#include "wizard/WizardDriver.h"
#include "wizard/WizardUi.h"
#include "wizard/fmuSearchDevice.h"

namespace wizard::test {
namespace {

using velmor::OleVariant;
using velmor::test::RecordingControl;
using velmor::testing::WaitUntil;
namespace dispid = velmor::dispid;

// Tests the search from the bottom up: parsing, filter, enumeration and baud codes run as plain
// calls, then SearchTest drives the real search page over fake ports. The fixture swaps in its own
// port enumerator and control factory, so a search started by the page gets PortControl objects
// that answer from the shared world map. A separate recording control takes the place of the
// wizard's own connection, which Next sets up for the chosen device. Ports and devices must be
// filled in before Show, since showing the page starts the search. The control list is locked and
// the delay is atomic, so both can be used from several threads.
TEST(SerialPorts, FriendlyNamesAndSystemNames) {
  // The first bracketed group decides: "(COM2) (COM5)" gives 2, while "(LPT1) (COM3)" gives -1
  // although a COM port follows. A missing bracket or missing digits also give -1.
  const struct {
    const char* name;
    int com;
  } names[] = {{"USB Serial Port (COM7)", 7},   {"Port (COM12) extra", 12}, {"Printer port (LPT1)", -1},
               {"Port (LPT1) (COM3)", -1},      {"No number here", -1},      {"Broken (COM", -1},
               {"Letters (COMx)", -1},          {"Empty (COM)", -1},         {"Two (COM2) (COM5)", 2}};
  for (const auto& n : names) EXPECT_EQ(ComNumberOfFriendlyName(QString::fromUtf8(n.name)), n.com) << n.name;

  // Each family gets its own range so that small indexes do not collide: ttyS counts from 1,
  // ttyUSB from 101 and ttyACM from 201. ttyUSB2 is therefore 101 + 2 = 103. A missing index or
  // trailing letters give -1.
  const struct {
    const char* port;
    int com;
  } system[] = {{"ttyS0", 1}, {"ttyS3", 4}, {"ttyUSB0", 101}, {"ttyUSB2", 103}, {"ttyACM0", 201},
                {"ttyAMA0", -1}, {"ttyS", -1}, {"rfcomm0", -1}, {"ttyUSB1x", -1}};
  for (const auto& s : system) EXPECT_EQ(ComNumberOfSystemPort(QString::fromUtf8(s.port)), s.com) << s.port;
}

TEST(SerialPorts, HardwareIdsAndFilter) {
  // The ids are hexadecimal and matched without regard to case. An unreadable vendor counts as 0
  // but does not stop the product from being read, so "VID_XYZW&PID_2012" is still filtered out by
  // its product.
  const struct {
    const char* hw;
    int vid, pid;
    bool searched;
  } cases[] = {
      {"USB\\VID_0403&PID_6001", 0x0403, 0x6001, true},
      {"usb\\vid_0e8d&pid_0003", 0x0E8D, 0x0003, false},  // vendor 0E8D, any product
      {"USB\\VID_1234&PID_2012", 0x1234, 0x2012, false},  // product 2012, any vendor
      {"USB\\VID_XYZW&PID_2012", 0, 0x2012, false},
      {"ACPI\\PNP0501", 0, 0, true},
      {"PID_2012 without a vendor", 0, 0, true},          // no "vid_": pid is not looked for
      {"", 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hw);
    TSerialPortRec rec;
    rec.HWStr = QString::fromUtf8(c.hw);
    // The same valid number for all cases, so only the hardware id can change the filter's answer.
    rec.ComNumber = 4;
    EXPECT_EQ(rec.vid(), c.vid);
    EXPECT_EQ(rec.pid(), c.pid);
    EXPECT_EQ(PortPassesFilter(rec), c.searched);
  }
}

TEST(SerialPorts, EnumPortsKeepsNumberedPortsInOrder) {
  // The setter returns the enumerator it replaces, which has to be put back because it is shared
  // with the other tests.
  const TPortEnumerator old = SetPortEnumerator([] {
    return std::vector<TRawPort>{{"A (COM3)  ", "HW1  "}, {"Printer (LPT1)", ""}, {"B (COM1)", ""}, {"C", ""}};
  });
  TSerialPorts ports;
  ports.EnumPorts();
  // Restored before the first ASSERT, which leaves the test on failure and would otherwise keep
  // the fake list installed.
  SetPortEnumerator(old);
  // Of four raw ports the LPT1 one and "C" have no COM number and are dropped. The trailing blanks
  // of the name and the hardware id are trimmed.
  ASSERT_EQ(ports.Count(), 2);
  EXPECT_EQ(ports.Items(0).Name, "COM3");
  EXPECT_EQ(ports.Items(0).FriendlyName, "A (COM3)");
  EXPECT_EQ(ports.Items(0).HWStr, "HW1");
  // The result is a position, not a port number: COM1 was enumerated after COM3 and stays second,
  // at index 1.
  EXPECT_EQ(ports.IndexOfComNumber(1), 1);
  EXPECT_EQ(ports.IndexOfComNumber(2), -1);
}

TEST(SerialPorts, VirtualPortsFromTheEnvironment) {
  const QByteArray saved = qgetenv("VELMOR_VIRTUAL_PORTS");
  // qgetenv returns an empty array both for an unset and for an empty variable, so the difference
  // is kept separately for the restore at the end.
  const bool had = qEnvironmentVariableIsSet("VELMOR_VIRTUAL_PORTS");
  qunsetenv("VELMOR_VIRTUAL_PORTS");
  std::vector<TRawPort> ports = VirtualPorts();
  // Without the variable the list defaults to COM1 through COM8.
  ASSERT_EQ(ports.size(), 8u);
  EXPECT_EQ(ComNumberOfFriendlyName(ports.front().FriendlyName), 1);
  EXPECT_EQ(ComNumberOfFriendlyName(ports.back().FriendlyName), 8);
  qputenv("VELMOR_VIRTUAL_PORTS", "3, 5=USB\\VID_0E8D&PID_0003,x,0");
  ports = VirtualPorts();
  // Of the four entries "x" and "0" are no port numbers and are skipped. The blank before 5 is
  // ignored, and the text after "=" becomes the hardware id.
  ASSERT_EQ(ports.size(), 2u);
  EXPECT_EQ(ComNumberOfFriendlyName(ports[0].FriendlyName), 3);
  EXPECT_EQ(ports[1].HWStr, "USB\\VID_0E8D&PID_0003");
  // The emulator's ports are always there, whatever the machine has.
  qputenv("VELMOR_VIRTUAL_PORTS", "9");
  bool nine = false;
  // Looks for COM9 anywhere in the list, because the machine running the test may add ports of its
  // own.
  for (const TRawPort& p : SystemPorts()) nine = nine || ComNumberOfFriendlyName(p.FriendlyName) == 9;
  EXPECT_TRUE(nine);
  if (had)
    qputenv("VELMOR_VIRTUAL_PORTS", saved);
  else
    qunsetenv("VELMOR_VIRTUAL_PORTS");
}

TEST(TVelmorBaudrate, CodesBothWays) {
  // The index in this array is the driver's code for the rate.
  const int rates[10] = {2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
  for (int code = 0; code < 10; ++code) {
    EXPECT_EQ(TVelmorBaudrate::BaudrateToCode(rates[code]), code);
    EXPECT_EQ(TVelmorBaudrate::CodeToBaudrate(code), rates[code]);
  }
  // Unknown values fall back to 115200 in both directions: as code 6 here, as the rate itself
  // below.
  EXPECT_EQ(TVelmorBaudrate::BaudrateToCode(1200), 6);
  EXPECT_EQ(TVelmorBaudrate::CodeToBaudrate(10), 115200);
  EXPECT_EQ(TVelmorBaudrate::CodeToBaudrate(-1), 115200);
  // The order is the order of the search, and the page tests count on it: 4800 comes second and
  // 460800 fourth. 2400 has a code but is not among the nine rates searched.
  EXPECT_EQ(TVelmorSearchDevice::DefaultBaudrates(),
            (std::vector<int>{115200, 4800, 230400, 460800, 921600, 57600, 19200, 9600, 38400}));
}

// A device on a port: it answers only at its baud-rate code.
struct FakeDevice {
  int baudCode;
  std::u16string name;
  std::u16string serial;
  int metrics = 0;     // GetDeviceMetrics result
  int serialCode = 0;  // ReadSerialNumber result
};

// A control that answers like the devices of the fixture's world.
class PortControl : public RecordingControl {
 public:
  // Only references are kept, so the map and the delay must outlive the control. A change a test
  // makes to them is seen by the next call.
  PortControl(const std::map<int, FakeDevice>& World, const std::atomic<int>& DelayMs)
      : FWorld(World), FDelayMs(DelayMs) {}
  // Prepares the properties and the scripted result for the two calls the search depends on, then
  // lets the base class carry out the call. Port and rate are read from the properties set
  // beforehand, as a driver call has no arguments for them.
  int32_t Invoke(int32_t dispId, std::span<OleVariant> args, OleVariant& result, std::u16string& error) override {
    const int com = Value("ComNumber").ToInteger();
    const int baud = Value("BaudRate").ToInteger();
    auto it = FWorld.find(com);
    // A device at another rate is treated exactly like an empty port.
    const bool there = it != FWorld.end() && it->second.baudCode == baud;
    if (dispId == dispid::GetDeviceMetrics) {
      // The delay applies whether or not a device answers, so a test can stretch the silent
      // attempts too.
      if (FDelayMs) std::this_thread::sleep_for(std::chrono::milliseconds(FDelayMs.load()));
      if (there) {
        // The surrounding blanks must not reach the list: the expected rows show the bare name.
        SetStr("UDescription", u" " + it->second.name + u" ");
        SetInt("UModel", 16);
        SetStr("ResultCodeDescription", u"Описание " + velmor::FromUtf8(std::to_string(it->second.metrics)));
        ScriptResults("GetDeviceMetrics", {it->second.metrics});
      } else {
        SetStr("ResultCodeDescription", u"Нет связи");
        ScriptResults("GetDeviceMetrics", {-1});
      }
    }
    // With no device present the call goes to the base class without a scripted answer.
    if (dispId == dispid::ReadSerialNumber && there) {
      SetStr("SerialNumber", it->second.serial);
      // Replaces the description left by GetDeviceMetrics, since the row shows this text in place
      // of the serial number.
      if (it->second.serialCode) SetStr("ResultCodeDescription", u"Команда не поддерживается");
      ScriptResults("ReadSerialNumber", {it->second.serialCode});
    }
    return RecordingControl::Invoke(dispId, args, result, error);
  }

 private:
  const std::map<int, FakeDevice>& FWorld;
  const std::atomic<int>& FDelayMs;
};

// Records what the page asks of the frame.
class FakeFrame : public IWizardFrame {
 public:
  void Next() override { ++nexts; }
  void Home() override {}
  void EnableNext(bool AEnable) override { nextEnabled = AEnable; }
  void EnablePrev(bool) override {}
  void EnableHome(bool) override {}
  void EnableSettings(bool) override {}
  TParamPage* FindPageByClass(TParamPageClass) const override { return nullptr; }
  // Starts as true, so a false seen after Show can only come from the page.
  bool nextEnabled = true;
  int nexts = 0;
};

class SearchTest : public ::testing::Test {
 protected:
  // Installs the hooks before a page exists, because the page enumerates ports and creates
  // controls as soon as it is shown.
  void SetUp() override {
    Controller().Reset();
    Controller().SetFrame(&frame);
    wizardControl = std::make_shared<RecordingControl>();
    // A date well past the firmware limit, so Next passes that check unless a test sets another
    // one.
    wizardControl->SetValue("ECRSoftDate", OleVariant::FromDateTime(ToTDateTime(QDateTime(QDate(2020, 1, 1), QTime()))));
    SetWizardDriverForTest(std::make_unique<velmor::TVelmor>(wizardControl));
    previousFactory = velmor::SetControlFactory([this](std::string_view) -> velmor::DriverControlPtr {
      auto control = std::make_shared<PortControl>(world, delayMs);
      std::lock_guard lock(mutex);
      // Keeping a shared pointer lets a test read a control's journal after the search has let go
      // of it.
      controls.push_back(control);
      return control;
    });
    // The lambda reads the member when called, so a test can fill in ports after SetUp.
    previousPorts = SetPortEnumerator([this] { return ports; });
  }
  void TearDown() override {
    // The page goes first, while the hooks, the world and the frame that its searches may use are
    // still in place.
    page.reset();
    SetPortEnumerator(previousPorts);
    velmor::SetControlFactory(previousFactory);
    FreeWizardDriver();
    // The frame is a member of the fixture, so the controller must drop its pointer before the
    // fixture is destroyed.
    Controller().SetFrame(nullptr);
  }

  // The widget is really shown, otherwise the later check that the progress picture is not visible
  // would hold for any page. FormShow then starts the search.
  void Show() {
    page = std::make_unique<TfmSearchDevice>();
    page->show();
    RunGuarded([this] { page->FormShow(); });
  }
  // The status text is the only sign of completion used here, and a stopped search ends with the
  // same text.
  bool WaitFinished() {
    return WaitUntil([this] { return page->lblStatus->text() == QStringLiteral("Поиск завершен"); }, 10000);
  }
  QStringList Rows() const {
    QStringList rows;
    for (int i = 0; i < page->lvDevices->topLevelItemCount(); ++i) rows << page->lvDevices->topLevelItem(i)->text(0);
    return rows;
  }
  // Returns the first control made for the port, or null. After a repeated search that is still
  // the one from the first search.
  std::shared_ptr<PortControl> ControlOf(int com) {
    std::lock_guard lock(mutex);
    for (auto& c : controls)
      if (c->Value("PortNumber").ToInteger() == com) return c;
    return nullptr;
  }
  // The baud-rate codes a control tried, in order.
  static std::vector<int> BaudsTried(const RecordingControl& c) {
    // Collects writes of the property, not driver calls: a device found at the second default rate
    // leaves {6, 1}.
    std::vector<int> bauds;
    for (const auto& e : c.Journal())
      if (e.kind == velmor::test::Entry::Kind::Put && e.name == "BaudRate") bauds.push_back(e.value.ToInteger());
    return bauds;
  }
  // Runs the page's Next as the frame does; the message shown, if any.
  QString NextMessage() {
    // Old messages are dropped first, so the text returned belongs to this Next. An empty string
    // means that nothing was shown.
    dialogs.Clear();
    RunGuarded([this] { page->Next(); });
    return dialogs.Messages().isEmpty() ? QString() : dialogs.Messages().first();
  }

  std::map<int, FakeDevice> world;
  std::atomic<int> delayMs{0};
  std::vector<TRawPort> ports;
  std::mutex mutex;
  // Controls of all searches in the test, in order of creation. They refer to world and delayMs,
  // which are declared earlier and so destroyed later.
  std::vector<std::shared_ptr<PortControl>> controls;
  std::shared_ptr<RecordingControl> wizardControl;
  velmor::ControlFactory previousFactory;
  TPortEnumerator previousPorts;
  FakeFrame frame;
  velmor::testing::TFakeDialogs dialogs;
  std::unique_ptr<TfmSearchDevice> page;
};

TEST_F(SearchTest, FindsEveryDeviceAtItsRateAndConnectsToTheChosenOne) {
  world[7] = {1, u"ККТ-Ф", u"0012345678"};                          // 4800: the second rate tried
  // A positive result still counts as a found device: the code and its description are appended to
  // the row as ": 5, Описание 5".
  world[3] = {6, u"ККТ-М", u"99", 5, 0};                            // answers with a positive code
  world[4] = {7, u"ККТ-Н", u"", 0, 55};                             // its serial cannot be read
  world[9] = {6, u"Скрытый", u"1"};                                 // on a filtered port
  ports = {{"A (COM7)", ""}, {"B (COM3)", ""}, {"C (COM4)", ""}, {"D (COM8)", ""},
           {"E (COM9)", "USB\\VID_0E8D&PID_0003"}, {"F (LPT1)", ""}};
  Show();
  EXPECT_FALSE(frame.nextEnabled);
  EXPECT_FALSE(page->btnStart->isEnabled());
  EXPECT_TRUE(page->btnStop->isEnabled());
  ASSERT_TRUE(WaitFinished());
  EXPECT_EQ(controls.size(), 4u);  // the filtered port and the printer port get none
  QStringList rows = Rows();
  // Sorted because the order in which ports deliver their devices is not part of the check.
  rows.sort();
  EXPECT_EQ(rows, QStringList({"ККТ-М, COM3, 115200, ЗН: 99: 5, Описание 5",
                               "ККТ-Н, COM4, 230400, ЗН: Команда не поддерживается",
                               "ККТ-Ф, COM7, 4800, ЗН: 0012345678"}));
  EXPECT_TRUE(page->btnStart->isEnabled());
  EXPECT_FALSE(page->btnStop->isEnabled());
  EXPECT_FALSE(page->gifProgress->isVisible());

  const auto com7 = ControlOf(7);
  ASSERT_TRUE(com7);
  // 115200 (code 6) stays silent, 4800 (code 1) answers, and the remaining rates are not tried.
  EXPECT_EQ(BaudsTried(*com7), (std::vector<int>{6, 1}));
  // Two rates tried, two locks, and each lock has its unlock.
  EXPECT_EQ(com7->CallCount("LockPort"), 2);
  EXPECT_EQ(com7->CallCount("UnlockPort"), 2);
  EXPECT_TRUE(com7->Value("OFDExchangeSuspended").ToBool());
  EXPECT_EQ(com7->Value("SearchTimeout").ToInteger(), 600);
  EXPECT_EQ(com7->Value("MaxCommandSendCount").ToInteger(), 1);
  const auto com8 = ControlOf(8);
  ASSERT_TRUE(com8);
  // Nothing answers on COM8, so the whole default list of nine rates is used up.
  EXPECT_EQ(BaudsTried(*com8).size(), 9u);
  for (const ISearchDevicePtr& d : page->SearchDevices())
    if (d->GetParams().PortNumber == 8) {
      EXPECT_EQ(d->GetState().Text, QStringLiteral("Не найдено"));
    }

  // Choosing the device at 4800 connects the wizard's control with code 1.
  QTreeWidgetItem* row = page->lvDevices->findItems(QStringLiteral("ККТ-Ф"), Qt::MatchStartsWith).value(0);
  ASSERT_TRUE(row);
  page->lvDevices->setCurrentItem(row);
  EXPECT_TRUE(frame.nextEnabled);
  EXPECT_EQ(NextMessage(), QString());
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmSelectWorkType);
  EXPECT_EQ(Controller().KKTName, QStringLiteral("ККТ-Ф"));
  EXPECT_EQ(Controller().KKTSN, QStringLiteral("0012345678"));
  EXPECT_EQ(wizardControl->Value("ComNumber").ToInteger(), 7);
  EXPECT_EQ(wizardControl->Value("BaudRate").ToInteger(), 1);
  // The wizard's connection gets a timeout of its own, not the 600 of the search.
  EXPECT_EQ(wizardControl->Value("Timeout").ToInteger(), 1000);
  // The full list of calls: the old connection is closed before the status of the new one is
  // asked.
  EXPECT_EQ(wizardControl->Calls(), (std::vector<std::string>{"Disconnect", "Disconnect", "GetECRStatus"}));
}

TEST_F(SearchTest, FirmwareDateIsComparedByDay) {
  world[2] = {6, u"ККТ", u"1"};
  ports = {{"A (COM2)", ""}};
  Show();
  ASSERT_TRUE(WaitFinished());
  ASSERT_EQ(Rows().size(), 1);
  page->lvDevices->setCurrentItem(page->lvDevices->topLevelItem(0));
  // The limit is the start of 24 October 2018. One millisecond earlier must still be refused, so
  // the conversion to TDateTime may not round it up into the next day.
  const struct {
    QDateTime soft;
    bool accepted;
  } cases[] = {{QDateTime(QDate(2018, 10, 23), QTime(23, 59, 59)), false},
               {QDateTime(QDate(2018, 10, 24), QTime(0, 0)), true},
               {QDateTime(QDate(2018, 10, 24), QTime(0, 0)).addMSecs(-1), false},
               {QDateTime(QDate(2017, 1, 1), QTime(0, 0)), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.soft.toString().toStdString());
    wizardControl->SetValue("ECRSoftDate", OleVariant::FromDateTime(ToTDateTime(c.soft)));
    const QString message = NextMessage();
    if (c.accepted) {
      EXPECT_EQ(message, QString());
    } else {
      // The expected date takes the same trip through TDateTime as the page's value, so both texts
      // carry the same rounding.
      EXPECT_EQ(message, QStringLiteral("Прошивка ККТ устарела (%1).\r\n Требуется обновить прошивку.")
                             .arg(FirmwareDateText(FromTDateTime(ToTDateTime(c.soft)))));
    }
  }
  // A failing status keeps the user here with the driver's text.
  wizardControl->ScriptResults("GetECRStatus", {-1});
  wizardControl->SetStr("ResultCodeDescription", u"Нет связи");
  EXPECT_EQ(NextMessage(), QStringLiteral("Ошибка -1, Нет связи."));
}

TEST_F(SearchTest, StopCancelsEveryPortAndRepeatSearchesAgain) {
  world[5] = {8, u"ККТ", u"42"};  // 460800: the fourth rate
  ports = {{"A (COM5)", ""}, {"B (COM6)", ""}, {"C (COM10)", ""}};
  // The fourth rate can be reached only after three delayed attempts, at least 120 ms, which
  // leaves time for Stop.
  delayMs = 40;
  Show();
  // Stopped during the first attempts: nobody reaches the device's rate.
  page->btnStop->click();
  ASSERT_TRUE(WaitFinished());
  EXPECT_TRUE(Rows().isEmpty());
  ASSERT_EQ(page->SearchDevices().size(), 3u);
  for (const ISearchDevicePtr& d : page->SearchDevices()) {
    // A cancelled port is told apart from one searched to the end, which says "Не найдено".
    EXPECT_EQ(d->GetState().Text, QStringLiteral("Поиск отменен"));
    EXPECT_FALSE(d->GetState().Succeded);
  }
  // Fewer than four attempts proves that the fourth rate was not asked.
  for (const auto& c : controls) EXPECT_LT(c->CallCount("GetDeviceMetrics"), 4);

  // No device chosen: "Далее >" refuses and leaves the wizard's control alone.
  wizardControl->ClearJournal();
  EXPECT_EQ(NextMessage(), QStringLiteral("Выберите устройство в списке."));
  EXPECT_EQ(wizardControl->CallCount("GetECRStatus"), 0);

  // "Повторить поиск": new search objects, the device is found this time.
  delayMs = 0;
  // Controls of the stopped search stay in the list, so the new ones are counted from here.
  const size_t before = controls.size();
  ASSERT_TRUE(page->btnStart->isEnabled());
  page->btnStart->click();
  EXPECT_TRUE(Rows().isEmpty());
  // Waits for a row first, since the finished status could still be the one left by the stopped
  // search.
  ASSERT_TRUE(WaitUntil([this] { return !Rows().isEmpty(); }));
  ASSERT_TRUE(WaitFinished());
  EXPECT_EQ(controls.size(), before + 3);
  EXPECT_EQ(Rows(), QStringList({"ККТ, COM5, 460800, ЗН: 42"}));
  // The row is listed once, however many ticks pass.
  WaitUntil([] { return false; }, 300);
  EXPECT_EQ(Rows().size(), 1);
}

TEST_F(SearchTest, NoPortsFinishesAtOnce) {
  Show();
  ASSERT_TRUE(WaitUntil([this] { return page->lblStatus->text() == QStringLiteral("Поиск завершен"); }, 1000));
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_TRUE(page->btnStart->isEnabled());
  // Controls are made per port, so an empty port list creates none.
  EXPECT_TRUE(controls.empty());
  // Leaving backwards or home enables "Далее >" again for the other pages.
  page->Prev();
  EXPECT_TRUE(frame.nextEnabled);
}

}  // namespace
}  // namespace wizard::test
