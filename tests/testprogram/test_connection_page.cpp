// The connection page and the device search page against a scripted driver.
#include "common/qt/untUtilQt.h"
#include "driver/untDriver.h"
#include "testprogram/fmuConnection.h"
#include "testprogram/fmuFindDevice.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QSettings>

#include <functional>
#include <string>
#include <vector>

namespace velmor::test {
namespace {

// What the page sent: the writes and the calls, without the reads.
std::vector<std::string> Sent(const RecordingControl& c) {
  // The prefix is matched at position 0, so a line such as "call GetExchangeParam -> 0" stays in.
  // The order of the remaining lines is kept, which the button test depends on.
  std::vector<std::string> out;
  for (const std::string& line : c.Lines())
    if (line.rfind("get ", 0) != 0) out.push_back(line);
  return out;
}

class ConnectionPage : public ProbantTest {
 protected:
  // The page is a member and so exists before the base SetUp runs; its Initialize waits until that
  // is done.
  void SetUp() override {
    ProbantTest::SetUp();
    page.Initialize();
  }
  // Selects by the stored number, not by position: 128 sits at index 4. A number that is not in
  // the list gives index -1, which clears the selection.
  void SelectInterface(int number) { page.cbPortNumber->setCurrentIndex(page.cbPortNumber->findData(number)); }
  // Returns true when all four are enabled. A mixed state is neither all nor none, so it records a
  // failure here and then returns false, which keeps a half-switched group from passing as
  // disabled.
  bool TCPFieldsEnabled() const {
    const bool all = page.seTCPPortCode->isEnabled() && page.edtTCPPortReal->isEnabled() &&
                     page.lblTCPPortCode->isEnabled() && page.lblTCPPortReal->isEnabled();
    const bool none = !page.seTCPPortCode->isEnabled() && !page.edtTCPPortReal->isEnabled() &&
                      !page.lblTCPPortCode->isEnabled() && !page.lblTCPPortReal->isEnabled();
    EXPECT_TRUE(all || none) << "the four TCP fields switch together";
    return all;
  }

  TfmConnection page;
};

// Write order is part of the expectation and differs between buttons: Connect sends BaudRate
// before Timeout, SetExchangeParam the reverse. PortNumber goes out with the two exchange
// parameter buttons and not with Connect.
TEST_F(ConnectionPage, ButtonsSendTheirPropertiesInOrderAndTheirCall) {
  struct Case {
    const char* button;
    int interface;
    std::vector<std::string> sent;
  };
  const std::vector<Case> cases = {
      {"btnConnect", 2,
       {"put ComNumber = 12", "put BaudRate = 6", "put Timeout = 150", "put TCPPort = 4146", "call Connect -> 0"}},
      {"btnDisconnect", 0, {"call Disconnect -> 0"}},
      {"btnGetExchangeParam", 128, {"put PortNumber = 128", "call GetExchangeParam -> 0"}},
      // The greyed TCP fields of "USB" travel all the same.
      {"btnSetExchangeParam", 2,
       {"put Timeout = 150", "put BaudRate = 6", "put TCPPort = 4146", "put PortNumber = 2",
        "call SetExchangeParam -> 0"}},
      {"btnWaitConnection", 0, {"put ConnectionTimeout = 2500", "call WaitConnection -> 0"}},
      {"btnWaitForPrinting", 0, {"put ConnectionTimeout = 2500", "call WaitForPrinting -> 0"}},
      {"btnWaitForCheckClose", 0, {"put ConnectionTimeout = 2500", "call WaitForCheckClose -> 0"}},
  };
  for (const Case& c : cases) {
    // Position 11 is COM12 and is sent as 12, one more than the index, while the baud rate is sent
    // as the index itself.
    page.cbCOMNumber->setCurrentIndex(11);
    page.cbBaudRate->setCurrentIndex(6);
    page.seTimeout->setValue(150);
    page.seTCPPortCode->setValue(18);
    page.seConnectionTimeout->setValue(2500);
    SelectInterface(c.interface);
    // The driver holds 7778 beforehand, so a page that merely passed the current port along would
    // not produce the expected 4146.
    Ctl().SetInt("TCPPort", 7778);
    // Cleared after the setup and right before the click, so that the journal compared holds one
    // button's traffic.
    Ctl().ClearJournal();
    Click(&page, c.button);
    EXPECT_EQ(Sent(Ctl()), c.sent) << c.button;
    EXPECT_EQ(errors, QStringList()) << c.button;
  }
  EXPECT_EQ(page.cbCOMNumber->itemText(11), "COM12");
  // The last entry follows the same rule as COM12: index 255 carries 256.
  EXPECT_EQ(page.cbCOMNumber->itemData(255).toInt(), 256);
}

// The first show happens without a driver and must neither create one nor touch the fields, hence
// the 5 that stays. The second show finds a driver and reads its properties.
TEST_F(ConnectionPage, ShowingLoadsTheFieldsFromTheDriverOnceItExists) {
  page.seTimeout->setValue(5);
  page.show();
  EXPECT_EQ(factory.Creations(), 0) << "no driver is created for the page";
  EXPECT_EQ(page.seTimeout->value(), 5);
  // Calling show on a visible widget does nothing in Qt, so the page is hidden first to make the
  // second show a real one.
  page.hide();

  Ctl().SetInt("ComNumber", 12);
  Ctl().SetInt("BaudRate", 3);
  Ctl().SetInt("Timeout", 77);
  Ctl().SetInt("TCPPort", 7778);
  Ctl().SetInt("ConnectionTimeout", 900);
  (void)Driver();
  Ctl().ClearJournal();
  page.show();
  EXPECT_EQ(page.cbCOMNumber->currentText(), "COM12");
  EXPECT_EQ(page.cbBaudRate->currentText(), "19200");
  EXPECT_EQ(page.seTimeout->value(), 77);
  // One property feeds two fields: 7778 appears as the real port and also as code 18.
  EXPECT_EQ(page.edtTCPPortReal->text(), "7778");
  EXPECT_EQ(page.seTCPPortCode->value(), 18);
  EXPECT_EQ(page.seConnectionTimeout->value(), 900);
  // Filling the fields must not echo them back, so the load may read from the driver but not
  // write.
  EXPECT_EQ(Sent(Ctl()), std::vector<std::string>());
}

TEST_F(ConnectionPage, ExchangeParametersFillTheFieldsOnlyOnSuccess) {
  SelectInterface(128);
  // Start values differ from the driver's 55, 4 and 7778, so a fill after the failed call would be
  // noticed.
  page.seTimeout->setValue(1);
  page.cbBaudRate->setCurrentIndex(0);
  page.seTCPPortCode->setValue(0);
  Ctl().SetInt("Timeout", 55);
  Ctl().SetInt("BaudRate", 4);
  Ctl().SetInt("TCPPort", 7778);
  // The first click gets code 2 and must leave the fields alone; the second gets 0 and loads them.
  Ctl().ScriptResults("GetExchangeParam", {2, 0});
  Click(&page, "btnGetExchangeParam");
  EXPECT_EQ(page.seTimeout->value(), 1);
  EXPECT_EQ(page.cbBaudRate->currentIndex(), 0);
  EXPECT_EQ(page.seTCPPortCode->value(), 0);
  Click(&page, "btnGetExchangeParam");
  EXPECT_EQ(page.seTimeout->value(), 55);
  EXPECT_EQ(page.cbBaudRate->currentText(), "38400");
  // The code does not round-trip: 7778 is read as 18, yet 18 is written as 4146, as the button
  // test shows.
  EXPECT_EQ(page.seTCPPortCode->value(), 18) << "which would send 4146 back";
}

TEST_F(ConnectionPage, TheTCPFieldsServeOnlyTheTCPSocketAlsoAfterARestore) {
  const std::vector<std::pair<QString, int>> interfaces = {
      {"RS-232", 0}, {"Bluetooth", 1}, {"USB", 2}, {"WiFi", 3}, {"TCP socket", 128}};
  ASSERT_EQ(page.cbPortNumber->count(), 5);
  EXPECT_EQ(page.cbPortNumber->currentIndex(), 0);
  EXPECT_FALSE(TCPFieldsEnabled());
  // The loop ends on index 4, the TCP socket, and that selection is what gets saved below.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(page.cbPortNumber->itemText(i), interfaces[i].first);
    EXPECT_EQ(page.cbPortNumber->itemData(i).toInt(), interfaces[i].second);
    page.cbPortNumber->setCurrentIndex(i);
    EXPECT_EQ(TCPFieldsEnabled(), interfaces[i].second == 128) << interfaces[i].first.toStdString();
  }

  auto reg = qt::OpenRegistryKey();
  qt::SaveControlParams("fmMain", &page, *reg);
  // A new page starts on RS-232 with the TCP fields disabled, so finding them enabled after the
  // load shows that restoring the selection switches them too.
  TfmConnection restored;
  restored.Initialize();
  qt::LoadControlParams("fmMain", &restored, *reg);
  EXPECT_EQ(restored.cbPortNumber->currentData().toInt(), 128);
  EXPECT_TRUE(restored.seTCPPortCode->isEnabled());
  EXPECT_TRUE(restored.edtTCPPortReal->isEnabled());
}

TEST_F(ConnectionPage, TheConnectedBoxShowsTheDriverAndIsNeverStored) {
  Ctl().SetBool("Connected", true);
  (void)Driver();
  Ctl().ClearJournal();
  page.UpdatePage();
  EXPECT_TRUE(page.chkConnected->isChecked());
  // Unticking here also sets up the next step: the click then ticks the box and sends True. In Qt,
  // setChecked does not emit clicked, while click does.
  page.chkConnected->setChecked(false);  // the program's tick writes nothing back
  EXPECT_EQ(Sent(Ctl()), std::vector<std::string>()) << "UpdatePage and a programmatic tick send nothing";

  page.chkConnected->click();
  EXPECT_EQ(Sent(Ctl()), std::vector<std::string>{"put Connected = True"});

  auto reg = qt::OpenRegistryKey();
  // Saved while ticked, so an unticked box on the restored page can't be a stored value that
  // happened to match. The port code 33 proves that the save and load did work.
  page.chkConnected->setChecked(true);
  page.seTCPPortCode->setValue(33);
  qt::SaveControlParams("fmMain", &page, *reg);
  TfmConnection restored;
  restored.Initialize();
  qt::LoadControlParams("fmMain", &restored, *reg);
  EXPECT_EQ(restored.seTCPPortCode->value(), 33) << "the other fields are kept";
  EXPECT_FALSE(restored.chkConnected->isChecked());
  const QStringList keys = reg->allKeys();
  EXPECT_TRUE(keys.filter("chkConnected").isEmpty()) << keys.join(", ").toStdString();
  // The real port is left out of the store as well, unlike the port code.
  EXPECT_TRUE(keys.filter("edtTCPPortReal").isEmpty()) << keys.join(", ").toStdString();
}

class FindDevicePage : public ProbantTest {
 protected:
  TfmFindDevice page;
};

// Code 6 reads as 115200, and the odd code 42 still yields a speed, 4800. In the failing case the
// driver holds the same port and rate as in the first, but neither may appear in the memo.
TEST_F(FindDevicePage, TellsWhereTheDeviceWasFound) {
  struct Case {
    int code;
    int comNumber;
    int baudRate;
    QString memo;
  };
  const Case cases[] = {
      {0, 3, 6, "Устройство найдено.\nПорт: COM3, Скорость: 115200"},
      {0, 5, 42, "Устройство найдено.\nПорт: COM5, Скорость: 4800"},
      {-1, 3, 6, "Устройство не найдено."},
  };
  for (const Case& c : cases) {
    page.Memo->setPlainText("старый текст");
    Ctl().SetInt("ComNumber", c.comNumber);
    Ctl().SetInt("BaudRate", c.baudRate);
    Ctl().ScriptResults("FindDevice", {c.code});
    Click(&page, "btnRead");
    EXPECT_EQ(page.Memo->toPlainText(), c.memo);
  }
  // The factory is not renewed between cases, so the count adds up to one call per click.
  EXPECT_EQ(Ctl().CallCount("FindDevice"), 3);
  EXPECT_FALSE(page.Memo->isReadOnly());
  EXPECT_EQ(page.btnRead->toolTip(), "Поиск устройства");
}

}  // namespace
}  // namespace velmor::test
