// The network setup pages: what they read, what they write and in which
// order, and that a bad entry writes nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "PageFixture.h"
#include "wizard/fmuCheckLAN.h"
#include "wizard/fmuNetParams.h"

namespace wizard::test {
namespace {

using Strings = std::vector<std::string>;

// Device fields are keyed by table and field, such as 21/7, while an expected write such as
// 21/1/7="shop-net" carries a further 1 between the two. NetWriteTest derives from this class and
// so shares its set-up.
class NetPagesTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // Field types: table 21 fields 7 and 8 and table 22 fields 2..5 are texts.
    for (const char* key : {"21/7", "21/8", "22/2", "22/3", "22/4", "22/5"}) textFields.insert(key);
  }
  // Spreads four addresses over fields 3 to 18 of table 16, one octet per field, in the order
  // address, gateway, mask, DNS. For i = 4 the value 192 goes to field 7, the first octet of the
  // gateway.
  void FillWired() {
    // The sense is inverted against the DHCP box: 1 means a fixed address and leaves chkDHCP
    // unticked, 0 means DHCP.
    SetInt(16, 1, 1);
    const int values[] = {192, 168, 1, 50, 192, 168, 1, 1, 255, 255, 255, 0, 8, 8, 4, 4};
    for (int i = 0; i < 16; ++i) SetInt(16, 3 + i, values[i]);
    SetInt(21, 4, 7778);
  }
};

TEST_F(NetPagesTest, SelectNetTypeNamesThePageOfTheLink) {
  TfmSelectNetType page;
  page.FormShow();
  EXPECT_EQ(page.listBox->currentRow(), 0);
  const struct {
    int row;
    TParamPageClass next;
    bool rndis;
  } cases[] = {{0, pc::TfmEthernetParams, false}, {1, pc::TfmWiFiParams, false}, {2, pc::TfmRNDISParams, true}};
  for (const auto& c : cases) {
    // Start from the opposite value, so a page that left IsRNDIS alone would fail in each row, the
    // false ones included.
    Controller().IsRNDIS = !c.rndis;
    page.listBox->setCurrentRow(c.row);
    page.Next();
    EXPECT_TRUE(Controller().NextPageClass == c.next) << c.row;
    EXPECT_EQ(Controller().NetType, c.row);
    EXPECT_EQ(Controller().IsRNDIS, c.rndis);
  }
}

TEST_F(NetPagesTest, EthernetShowsTheDeviceSettings) {
  FillWired();
  TfmEthernetParams page;
  page.FormShow();
  EXPECT_FALSE(page.chkDHCP->isChecked());
  EXPECT_EQ(page.ipStatic->text(), "192.168.1.50");
  EXPECT_EQ(page.ipGateway->text(), "192.168.1.1");
  EXPECT_EQ(page.ipMask->text(), "255.255.255.0");
  EXPECT_EQ(page.ipDNS->text(), "8.8.4.4");
  EXPECT_EQ(page.edtTCPPort->text(), "7778");
  EXPECT_TRUE(page.ipStatic->isEnabled());
  EXPECT_EQ(rec->Calls().back(), "Disconnect");
  // Ticking DHCP locks the address edits.
  page.chkDHCP->click();
  EXPECT_TRUE(page.chkDHCP->isChecked());
  EXPECT_FALSE(page.ipStatic->isEnabled());
  EXPECT_FALSE(page.ipDNS->isEnabled());
}

// Table 22 holds each address as one text rather than four octets, and puts the mask (field 3)
// before the gateway (field 4), the reverse of table 16. Copying the wired order here would swap
// the two.
TEST_F(NetPagesTest, WiFiShowsTheDeviceSettingsWithTheAddressHidden) {
  SetStr(21, 7, u"shop-net");
  SetStr(21, 8, u"secret");
  SetInt(22, 1, 1);
  SetStr(22, 2, u"10.0.0.7");
  SetStr(22, 3, u"255.0.0.0");
  SetStr(22, 4, u"10.0.0.1");
  SetStr(22, 5, u"10.0.0.2");
  SetInt(21, 4, 7779);
  TfmWiFiParams page;
  // A child of a window that was never shown reports isVisible() as false anyway, so without this
  // call the check that ipStatic is hidden would prove nothing.
  page.show();
  page.FormShow();
  EXPECT_EQ(page.edtWiFiSSID->text(), "shop-net");
  EXPECT_EQ(page.edtWiFiPass->text(), "secret");
  EXPECT_EQ(page.edtWiFiPass->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(page.chkDHCP->isChecked());
  EXPECT_EQ(page.ipStatic->text(), "10.0.0.7");
  EXPECT_FALSE(page.ipStatic->isVisible());
  EXPECT_EQ(page.ipMask->text(), "255.0.0.0");
  EXPECT_EQ(page.ipGateway->text(), "10.0.0.1");
  EXPECT_EQ(page.ipDNS->text(), "10.0.0.2");
  EXPECT_TRUE(page.ipMask->isEnabled());
}

struct WriteCase {
  const char* name;
  int page;  // 0 Ethernet, 1 RNDIS, 2 WiFi
  bool dhcp;
  Strings writes;
  TParamPageClass next;
  const char* message;
};

class NetWriteTest : public NetPagesTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(NetWriteTest, WritesInOrderThenNamesTheCheck) {
  const WriteCase& w = GetParam();
  // Owns the page through its base type, which gives the shared edits. The DHCP box is picked up
  // from the derived pointer first; dhcp then points into the page and must not outlive it.
  std::unique_ptr<TfmNetParamsBase> page;
  QCheckBox* dhcp = nullptr;
  if (w.page == 0) {
    auto* p = new TfmEthernetParams;
    dhcp = p->chkDHCP;
    page.reset(p);
  } else if (w.page == 1) {
    page.reset(new TfmRNDISParams);
  } else {
    auto* p = new TfmWiFiParams;
    p->edtWiFiSSID->setText("shop-net");
    p->edtWiFiPass->setText("pa:ss");
    dhcp = p->chkDHCP;
    page.reset(p);
  }
  if (dhcp) dhcp->setChecked(w.dhcp);
  page->ipStatic->setText("10.1.2.3");
  page->ipMask->setText("255.255.0.0");
  page->ipGateway->setText("10.1.0.1");
  page->ipDNS->setText("10.1.0.2");
  page->edtTCPPort->setText("7001");
  Controller().IP = "untouched";
  Controller().TCPPort = 1;
  rec->ClearJournal();
  page->Next();
  EXPECT_EQ(TableWrites(), w.writes);
  EXPECT_TRUE(Controller().NextPageClass == w.next);
  EXPECT_EQ(rec->Calls().back(), "Disconnect");
  EXPECT_EQ(dialogs.Messages(), QStringList{QString::fromUtf8(w.message)});
  // The Controller receives address and port from RNDIS and from Ethernet with a fixed address.
  // WiFi leaves both alone even when its address is fixed, and so does Ethernet with DHCP.
  const bool addressSet = w.page == 1 || (w.page == 0 && !w.dhcp);
  EXPECT_EQ(Controller().IP, addressSet ? QString("10.1.2.3") : QString("untouched"));
  EXPECT_EQ(Controller().TCPPort, addressSet ? 7001 : 1);
  if (w.page == 0) {
    EXPECT_EQ(Controller().DHCP, w.dhcp);
  }
}

const Strings kFixedWired = {"16/1/1=1",  "16/1/3=10",  "16/1/4=1",   "16/1/5=2",   "16/1/6=3",
                             "16/1/7=10", "16/1/8=1",   "16/1/9=0",   "16/1/10=1",  "16/1/11=255",
                             "16/1/12=255", "16/1/13=0", "16/1/14=0"};

// The first list is taken by value and grown into the result, so the shared kFixedWired stays as
// it is. The fixed wired cases join 2 + 13 + 2 = 17 writes.
Strings Join(Strings a, const Strings& b, const Strings& c = {}) {
  a.insert(a.end(), b.begin(), b.end());
  a.insert(a.end(), c.begin(), c.end());
  return a;
}

// Ethernet with a fixed address and RNDIS share their sequence up to the last write, 21/9 = 0 or
// 1. WiFi sets 21/6 to 1 and writes 21/9 before the port in 21/4, not after it. The case names
// become test name suffixes, so they must be unique.
INSTANTIATE_TEST_SUITE_P(
    Pages, NetWriteTest,
    ::testing::Values(
        WriteCase{"EthernetDHCP", 0, true, {"21/1/3=1", "21/1/6=0", "16/1/1=0", "21/1/4=7001", "21/1/9=0"},
                  pc::TfmCheckEthernet,
                  "Настройки Ethernet успешно записаны.\r\nПерезагрузите устройство и нажмите \"ОК\""},
        WriteCase{"EthernetFixed", 0, false, Join({"21/1/3=1", "21/1/6=0"}, kFixedWired, {"21/1/4=7001", "21/1/9=0"}),
                  pc::TfmCheckEthernet,
                  "Настройки Ethernet успешно записаны.\r\nПерезагрузите устройство и нажмите \"ОК\""},
        WriteCase{"RNDIS", 1, false, Join({"21/1/3=1", "21/1/6=0"}, kFixedWired, {"21/1/4=7001", "21/1/9=1"}),
                  pc::TfmCheckRNDIS,
                  "Настройки RNDIS успешно записаны.\r\nПерезагрузите устройство и нажмите \"ОК\""},
        WriteCase{"WiFiDHCP", 2, true,
                  {"21/1/3=1", "21/1/6=1", "21/1/7=\"shop-net\"", "21/1/8=\"pa:ss\"", "22/1/1=0", "21/1/9=0",
                   "21/1/4=7001"},
                  pc::TfmOFDExchangeState,
                  "Настройки WiFi успешно записаны.\r\nПерезагрузите устройство и нажмите \"ОК\""},
        WriteCase{"WiFiFixed", 2, false,
                  {"21/1/3=1", "21/1/6=1", "21/1/7=\"shop-net\"", "21/1/8=\"pa:ss\"", "22/1/1=1",
                   "22/1/2=\"10.1.2.3\"", "22/1/3=\"255.255.0.0\"", "22/1/4=\"10.1.0.1\"", "22/1/5=\"10.1.0.2\"",
                   "21/1/9=0", "21/1/4=7001"},
                  pc::TfmOFDExchangeState,
                  "Настройки WiFi успешно записаны.\r\nПерезагрузите устройство и нажмите \"ОК\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetPagesTest, ABadEntryWritesNothing) {
  const struct {
    int page;
    const char* edit;
    const char* text;
    const char* message;
  } cases[] = {
      {0, "edtTCPPort", "", "Введите номер порта от 1 до 65535"},
      {0, "edtTCPPort", "77a", "Введите номер порта от 1 до 65535"},
      {0, "edtTCPPort", "0", "Введите номер порта от 1 до 65535"},
      {0, "edtTCPPort", "65536", "Введите номер порта от 1 до 65535"},
      {0, "edtTCPPort", "-1", "Введите номер порта от 1 до 65535"},
      {0, "ipStatic", "10.1.2", "Введите корректный адрес в поле \"IP адрес\" (четыре числа от 0 до 255 через точку)"},
      {0, "ipMask", "255.256.0.0", "Введите корректный адрес в поле \"Маска\" (четыре числа от 0 до 255 через точку)"},
      {1, "ipGateway", "", "Введите корректный адрес в поле \"Шлюз\" (четыре числа от 0 до 255 через точку)"},
      {1, "edtTCPPort", "port", "Введите номер порта от 1 до 65535"},
      {2, "ipDNS", "1..2.3", "Введите корректный адрес в поле \"DNS\" (четыре числа от 0 до 255 через точку)"},
      {2, "edtTCPPort", "99999", "Введите номер порта от 1 до 65535"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TfmNetParamsBase> page;
    if (c.page == 0) {
      auto* p = new TfmEthernetParams;
      // Needed for the address cases: with DHCP on, this page ignores the address edits and would
      // raise nothing.
      p->chkDHCP->setChecked(false);
      page.reset(p);
    } else if (c.page == 1) {
      page.reset(new TfmRNDISParams);
    } else {
      auto* p = new TfmWiFiParams;
      p->chkDHCP->setChecked(false);
      page.reset(p);
    }
    // All four addresses start valid, so the edit under test is the one bad address. The casts
    // give the braced list a single element type, which the range-for needs.
    for (QLineEdit* e : {static_cast<QLineEdit*>(page->ipStatic), static_cast<QLineEdit*>(page->ipMask),
                         static_cast<QLineEdit*>(page->ipGateway), static_cast<QLineEdit*>(page->ipDNS)})
      e->setText("10.0.0.1");
    // Set past the edit's input filter: the check must hold on its own.
    page->findChild<QLineEdit*>(c.edit)->setValidator(nullptr);
    // The lookup is by Qt object name, so each edit must carry its member name as its object name;
    // otherwise findChild gives null and the test crashes.
    page->findChild<QLineEdit*>(c.edit)->setText(c.text);
    Controller().NextPageClass = pc::TfmSelectNetType;
    rec->ClearJournal();
    EXPECT_EQ(Guarded([&] { page->Next(); }), QString::fromUtf8(c.message)) << c.edit << " " << c.text;
    EXPECT_TRUE(rec->Journal().empty()) << c.edit << " " << c.text << rec->describe();
    EXPECT_TRUE(Controller().NextPageClass == pc::TfmSelectNetType);
  }
  EXPECT_TRUE(dialogs.Messages().isEmpty());
}

TEST_F(NetPagesTest, EthernetWithDHCPIgnoresTheAddressEdits) {
  TfmEthernetParams page;
  page.chkDHCP->setChecked(true);
  page.ipStatic->setText("");
  page.ipMask->setText("garbage");
  page.edtTCPPort->setText("7779");
  page.Next();
  EXPECT_EQ(TableWrites(), (Strings{"21/1/3=1", "21/1/6=0", "16/1/1=0", "21/1/4=7779", "21/1/9=0"}));
}

TEST_F(NetPagesTest, AFailedWriteKeepsThePageAndShowsNoSuccess) {
  TfmRNDISParams page;
  for (QLineEdit* e : {static_cast<QLineEdit*>(page.ipStatic), static_cast<QLineEdit*>(page.ipMask),
                       static_cast<QLineEdit*>(page.ipGateway)})
    e->setText("10.0.0.1");
  // The first two writes succeed and the third returns 5. In the RNDIS order that third one is
  // 16/1, so the failure falls inside the sequence, with 21/3 and 21/6 already accepted.
  rec->ScriptResults("WriteTable", {0, 0, 5});
  Controller().NextPageClass = pc::TfmSelectNetType;
  EXPECT_EQ(Guarded([&] { page.Next(); }), "Ошибка 5, Ошибка устройства");
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmSelectNetType);
  EXPECT_TRUE(dialogs.Messages().isEmpty());
  EXPECT_EQ(rec->Calls().back(), "Disconnect");
}

TEST_F(NetPagesTest, ExchangeStateTellsWhetherDocumentsWait) {
  TfmOFDExchangeState page;
  rec->ScriptOutput("FNGetInfoExchangeStatus", "MessageCount", OleVariant::FromInteger(0));
  page.FormShow();
  EXPECT_EQ(page.lblInfo->text(), "Все документы успешно отправлены в ОФД\r\nНажмите \"Далее\"");
  rec->ScriptOutput("FNGetInfoExchangeStatus", "MessageCount", OleVariant::FromInteger(3));
  page.btnRefresh->click();
  EXPECT_EQ(page.lblInfo->text(),
            "Кол-во неотправленных документов в ОФД: 3\r\nПроверьте настройки соединения с Интернет");
  // Each query is closed by its own Disconnect, on first show and on refresh alike, so the page
  // holds no connection while it waits for the user.
  EXPECT_EQ(rec->Calls(), (Strings{"FNGetInfoExchangeStatus", "Disconnect", "FNGetInfoExchangeStatus", "Disconnect"}));
  // Three documents are still waiting here, yet Next goes on: the count informs and does not
  // block.
  page.Next();
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmFinalMessage);
  rec->ScriptResults("FNGetInfoExchangeStatus", {2});
  EXPECT_EQ(Guarded([&] { page.FormShow(); }), "Ошибка 2, Ошибка устройства");
  EXPECT_EQ(rec->Calls().back(), "Disconnect");
}

}  // namespace
}  // namespace wizard::test
