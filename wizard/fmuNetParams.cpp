/*
 * Pages that choose the link to the OFD and edit its settings in the device's tables, with the
 * address parsing they share. The first page stores the choice in the controller and names the
 * settings page to follow. A settings page fills its edits from the tables when shown; its Next
 * checks the entries, writes them, names the page after it and asks for a restart of the device. A
 * bad entry raises before the first write, so the tables and NextPageClass stay as they were.
 * Ethernet and RNDIS share the octet fields of table 16, while WiFi keeps addresses as text in
 * table 22.
 */
#include "wizard/fmuNetParams.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpressionValidator>

#include "wizard/Controller.h"
#include "wizard/NumberText.h"
#include "wizard/PageUtils.h"
#include "wizard/WizardDriver.h"
#include "wizard/WizardUi.h"

namespace wizard {

TIPAddressEdit::TIPAddressEdit(QWidget* Parent) : QLineEdit(Parent) {
  // 15 characters are enough for the longest address, 255.255.255.255.
  setMaxLength(15);
  // The validator filters characters, not form: "1..2" or "999" can still be typed, so the text
  // has to go through ParseIPAddress before use.
  setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,15}")), this));
}

bool ParseIPAddress(const QString& Text, TOctets& Octets) {
  // split keeps empty parts, so "10..0.1" gives four of them and is refused by the empty check
  // below, not by the count.
  const QStringList parts = Text.trimmed().split(QLatin1Char('.'));
  if (parts.size() != 4) return false;
  for (int i = 0; i < 4; ++i) {
    const QString& part = parts.at(i);
    // Three digits at most keep the number far from overflow. Leading zeros pass and are read as
    // decimal: "010" becomes 10.
    if (part.isEmpty() || part.size() > 3) return false;
    // toInt also accepts a sign, so "+12" has to be stopped here.
    for (QChar ch : part)
      if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    const int value = part.toInt();
    if (value > 255) return false;
    Octets[i] = value;
  }
  return true;
}

QString IPAddressText(const TOctets& Octets) {
  return QStringLiteral("%1.%2.%3.%4").arg(Octets[0]).arg(Octets[1]).arg(Octets[2]).arg(Octets[3]);
}

// RaiseError leaves by exception, so the octets are returned only after a full parse.
TOctets CheckedIPAddress(const QLineEdit* Edit, const QString& FieldName) {
  TOctets octets{};
  if (!ParseIPAddress(Edit->text(), octets))
    RaiseError(QStringLiteral("Введите корректный адрес в поле \"%1\" (четыре числа от 0 до 255 через точку)")
                   .arg(FieldName));
  return octets;
}

int CheckedTCPPort(const QLineEdit* Edit) { return CheckedPort(Edit->text()); }

// ---------------------------------------------------------------------------

TfmSelectNetType::TfmSelectNetType(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmSelectNetType"));
  setWindowTitle(QStringLiteral("Выберите тип подключения к ОФД"));
  // The row order is the number kept in NetType and the case in Next; a row added or moved here
  // needs the same change there.
  listBox = ChoiceList(this, {QStringLiteral("Ethernet"), QStringLiteral("WiFi"), QStringLiteral("RNDIS")}, 320, 3);
  CentredColumn(this, 40)->addWidget(listBox);
  // A double click goes through the controller's Next, not this page's own. The pages report bad
  // input by raising, and Qt does not support exceptions leaving a slot, hence RunGuarded.
  connect(listBox, &QListWidget::itemDoubleClicked, this, [] { RunGuarded([] { Controller().Next(); }); });
}

void TfmSelectNetType::FormShow() {
  // Each showing starts from the first row, even when the user comes back after choosing another.
  listBox->setCurrentRow(0);
  listBox->setFocus();
}

void TfmSelectNetType::Next() {
  TController& c = Controller();
  const int index = listBox->currentRow();
  // With no row selected nothing is stored, and NextPageClass keeps its value.
  if (index < 0) return;
  c.NetType = index;
  // Cleared first, so that a user who chose RNDIS, came back and picked another link does not keep
  // the flag.
  c.IsRNDIS = false;
  switch (index) {
    case 0: c.NextPageClass = pc::TfmEthernetParams; break;
    case 1: c.NextPageClass = pc::TfmWiFiParams; break;
    case 2:
      c.IsRNDIS = true;
      c.NextPageClass = pc::TfmRNDISParams;
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------

TfmNetParamsBase::TfmNetParamsBase(QWidget* Parent) : TParamPage(Parent) {
  // The row numbers leave gaps for the derived pages: the note is in row 0, the addresses in 10 to
  // 13 and the port in 20. WiFi puts its own edits in rows 1 and 2, and the DHCP box goes to row
  // 5. Row 30 takes the spare height.
  FGrid = new QGridLayout(this);
  FGrid->setContentsMargins(160, 20, 160, 20);
  FNote = new QLabel(this);
  FNote->setWordWrap(true);
  FGrid->addWidget(FNote, 0, 0, 1, 2);
  const QString captions[] = {QStringLiteral("IP адрес:"), QStringLiteral("Маска:"), QStringLiteral("Шлюз:"),
                              QStringLiteral("DNS:")};
  const char* names[] = {"ipStatic", "ipMask", "ipGateway", "ipDNS"};
  // Pointers to the member pointers, so the loop sets the fields themselves. Captions, names,
  // edits and FAddressLabels must keep one order: TfmWiFiParams relies on label 0 being the one of
  // ipStatic.
  TIPAddressEdit** edits[] = {&ipStatic, &ipMask, &ipGateway, &ipDNS};
  for (int i = 0; i < 4; ++i) {
    FAddressLabels[i] = new QLabel(captions[i], this);
    *edits[i] = new TIPAddressEdit(this);
    (*edits[i])->setObjectName(QLatin1String(names[i]));
    FGrid->addWidget(FAddressLabels[i], 10 + i, 0);
    FGrid->addWidget(*edits[i], 10 + i, 1);
  }
  FGrid->addWidget(new QLabel(QStringLiteral("Порт:"), this), 20, 0);
  edtTCPPort = new QLineEdit(QStringLiteral("7779"), this);
  edtTCPPort->setObjectName(QStringLiteral("edtTCPPort"));
  FGrid->addWidget(edtTCPPort, 20, 1);
  FGrid->setRowStretch(30, 1);
}

// One octet takes one field, so ReadOctets(7) joins fields 7 to 10.
QString TfmNetParamsBase::ReadOctets(int FirstField) {
  TOctets octets{};
  for (int i = 0; i < 4; ++i) octets[i] = ReadTableInt(16, 1, FirstField + i);
  return IPAddressText(octets);
}

// The mirror of ReadOctets: the same FirstField must be used for reading and writing an address.
void TfmNetParamsBase::WriteOctets(int FirstField, const TOctets& Octets) {
  for (int i = 0; i < 4; ++i) WriteTableValue(16, 1, FirstField + i, Octets[i]);
}

// The table's order is not the screen's: the address starts at field 3, the gateway at 7, the mask
// at 11 and the DNS at 15, while the form shows the mask before the gateway.
void TfmNetParamsBase::ReadWiredSettings() {
  ipStatic->setText(ReadOctets(3));
  ipGateway->setText(ReadOctets(7));
  ipMask->setText(ReadOctets(11));
  ipDNS->setText(ReadOctets(15));
  edtTCPPort->setText(QString::number(ReadTableInt(21, 1, 4)));
}

// The port edit is left out because the port is checked and written with DHCP on as well.
void TfmNetParamsBase::EnableAddressEdits(bool AEnable) {
  for (QLabel* label : FAddressLabels) label->setEnabled(AEnable);
  for (QLineEdit* edit : {static_cast<QLineEdit*>(ipStatic), static_cast<QLineEdit*>(ipMask),
                          static_cast<QLineEdit*>(ipGateway), static_cast<QLineEdit*>(ipDNS)})
    edit->setEnabled(AEnable);
}

// ---------------------------------------------------------------------------

TfmEthernetParams::TfmEthernetParams(QWidget* Parent) : TfmNetParamsBase(Parent) {
  setObjectName(QStringLiteral("fmEthernetParams"));
  setWindowTitle(QStringLiteral("Параметры Ethernet"));
  FNote->setText(QStringLiteral("Введите настройки сети и нажмите \"Далее\""));
  chkDHCP = new QCheckBox(QStringLiteral("Использовать DHCP"), this);
  chkDHCP->setObjectName(QStringLiteral("chkDHCP"));
  chkDHCP->setChecked(true);
  FGrid->addWidget(chkDHCP, 5, 0, 1, 2);
  connect(chkDHCP, &QCheckBox::clicked, this, [this] { RunGuarded([this] { chkDHCPClick(); }); });
  // setChecked does not emit clicked, so the address edits have to be brought in step by a direct
  // call, here and in FormShow.
  chkDHCPClick();
}

void TfmEthernetParams::chkDHCPClick() { EnableAddressEdits(!chkDHCP->isChecked()); }

void TfmEthernetParams::FormShow() {
  TDisconnectGuard disconnect;
  // The field is 0 with DHCP on and 1 with a static address, the reverse of the check box; Next
  // writes it in the same sense.
  chkDHCP->setChecked(ReadTableInt(16, 1, 1) == 0);
  chkDHCPClick();
  ReadWiredSettings();
}

void TfmEthernetParams::Next() {
  TController& c = Controller();
  // Everything is checked before the first write, so a bad entry leaves the
  // device's settings as they were.
  const bool dhcp = chkDHCP->isChecked();
  // These stay zero with DHCP on, where they are neither checked nor written.
  TOctets address{}, gateway{}, mask{};
  if (!dhcp) {
    address = CheckedIPAddress(ipStatic, QStringLiteral("IP адрес"));
    mask = CheckedIPAddress(ipMask, QStringLiteral("Маска"));
    gateway = CheckedIPAddress(ipGateway, QStringLiteral("Шлюз"));
  }
  const int port = CheckedTCPPort(edtTCPPort);
  {
    // The inner block ends the guard before the message below asks the user to restart the device.
    TDisconnectGuard disconnect;
    // Fields 6 and 9 differ by link as the three pages write them: 0 and 0 for Ethernet, 0 and 1
    // for RNDIS, 1 and 0 for WiFi. Each page writes both, so no value stays from a link set up
    // earlier.
    WriteTableValue(21, 1, 3, 1);
    WriteTableValue(21, 1, 6, 0);
    if (dhcp) {
      // The static address fields of the table are not touched here, and the controller's IP and
      // TCPPort keep what they had.
      WriteTableValue(16, 1, 1, 0);
      c.DHCP = true;
    } else {
      WriteTableValue(16, 1, 1, 1);
      WriteOctets(3, address);
      WriteOctets(7, gateway);
      WriteOctets(11, mask);
      c.DHCP = false;
      c.IP = ipStatic->text().trimmed();
      c.TCPPort = port;
    }
    WriteTableValue(21, 1, 4, port);
    WriteTableValue(21, 1, 9, 0);
  }
  c.NextPageClass = pc::TfmCheckEthernet;
  ShowMessage(QStringLiteral("Настройки Ethernet успешно записаны.\r\nПерезагрузите устройство и нажмите \"ОК\""));
}

// ---------------------------------------------------------------------------

TfmRNDISParams::TfmRNDISParams(QWidget* Parent) : TfmNetParamsBase(Parent) {
  setObjectName(QStringLiteral("fmRNDISParams"));
  setWindowTitle(QStringLiteral("Настройки подключения RNDIS"));
  FNote->setText(
      QStringLiteral("Введите настройки сети, подключите ККТ к ПК при помощи USB кабеля и нажмите \"Далее\""));
}

void TfmRNDISParams::FormShow() {
  TDisconnectGuard disconnect;
  ReadWiredSettings();
  ipStatic->setFocus();
}

void TfmRNDISParams::Next() {
  TController& c = Controller();
  // All four entries are checked before the guard and the first write, as on the Ethernet page.
  const TOctets address = CheckedIPAddress(ipStatic, QStringLiteral("IP адрес"));
  const TOctets mask = CheckedIPAddress(ipMask, QStringLiteral("Маска"));
  const TOctets gateway = CheckedIPAddress(ipGateway, QStringLiteral("Шлюз"));
  const int port = CheckedTCPPort(edtTCPPort);
  {
    TDisconnectGuard disconnect;
    WriteTableValue(21, 1, 3, 1);
    WriteTableValue(21, 1, 6, 0);
    // This page has no DHCP choice, so the address is static. The Ethernet page reads the same
    // field and will then show its DHCP box cleared.
    WriteTableValue(16, 1, 1, 1);
    WriteOctets(3, address);
    WriteOctets(7, gateway);
    WriteOctets(11, mask);
    WriteTableValue(21, 1, 4, port);
    WriteTableValue(21, 1, 9, 1);
    c.IP = ipStatic->text().trimmed();
    c.TCPPort = port;
  }
  c.NextPageClass = pc::TfmCheckRNDIS;
  ShowMessage(QStringLiteral("Настройки RNDIS успешно записаны.\r\nПерезагрузите устройство и нажмите \"ОК\""));
}

// ---------------------------------------------------------------------------

TfmWiFiParams::TfmWiFiParams(QWidget* Parent) : TfmNetParamsBase(Parent) {
  setObjectName(QStringLiteral("fmWiFiParams"));
  setWindowTitle(QStringLiteral("Настройки подключения WiFi"));
  FNote->hide();
  FGrid->addWidget(new QLabel(QStringLiteral("Точка доступа WiFI:"), this), 1, 0);
  edtWiFiSSID = new QLineEdit(this);
  edtWiFiSSID->setObjectName(QStringLiteral("edtWiFiSSID"));
  FGrid->addWidget(edtWiFiSSID, 1, 1);
  FGrid->addWidget(new QLabel(QStringLiteral("Пароль WiFi:"), this), 2, 0);
  edtWiFiPass = new QLineEdit(this);
  edtWiFiPass->setObjectName(QStringLiteral("edtWiFiPass"));
  edtWiFiPass->setEchoMode(QLineEdit::Password);
  FGrid->addWidget(edtWiFiPass, 2, 1);
  chkDHCP = new QCheckBox(QStringLiteral("Использовать DHCP"), this);
  chkDHCP->setObjectName(QStringLiteral("chkDHCP"));
  chkDHCP->setChecked(true);
  FGrid->addWidget(chkDHCP, 5, 0, 1, 2);
  // The edit is hidden, not removed: FormShow still fills it from table 22, and Next with DHCP off
  // still checks it and writes it back.
  ipStatic->hide();
  FAddressLabels[0]->hide();
  connect(chkDHCP, &QCheckBox::clicked, this, [this] { RunGuarded([this] { chkDHCPClick(); }); });
  chkDHCPClick();
}

void TfmWiFiParams::chkDHCPClick() { EnableAddressEdits(!chkDHCP->isChecked()); }

void TfmWiFiParams::FormShow() {
  TDisconnectGuard disconnect;
  edtWiFiSSID->setText(ReadTableStr(21, 1, 7));
  edtWiFiPass->setText(ReadTableStr(21, 1, 8));
  chkDHCP->setChecked(ReadTableInt(22, 1, 1) == 0);
  chkDHCPClick();
  // Table 22 holds a whole address as one string in one field, so ReadOctets does not apply. The
  // port below is the same field the wired pages use.
  ipStatic->setText(ReadTableStr(22, 1, 2));
  ipMask->setText(ReadTableStr(22, 1, 3));
  ipGateway->setText(ReadTableStr(22, 1, 4));
  ipDNS->setText(ReadTableStr(22, 1, 5));
  edtTCPPort->setText(QString::number(ReadTableInt(21, 1, 4)));
}

void TfmWiFiParams::Next() {
  const bool dhcp = chkDHCP->isChecked();
  if (!dhcp) {
    // Called for the raise alone: the octets are dropped because table 22 takes text. The DNS is
    // checked too, since it is written below.
    CheckedIPAddress(ipStatic, QStringLiteral("IP адрес"));
    CheckedIPAddress(ipMask, QStringLiteral("Маска"));
    CheckedIPAddress(ipGateway, QStringLiteral("Шлюз"));
    CheckedIPAddress(ipDNS, QStringLiteral("DNS"));
  }
  const int port = CheckedTCPPort(edtTCPPort);
  {
    TDisconnectGuard disconnect;
    WriteTableValue(21, 1, 3, 1);
    WriteTableValue(21, 1, 6, 1);
    // The network name and password go out as typed, unchecked and untrimmed, since spaces can be
    // part of them.
    WriteTableStr(21, 1, 7, edtWiFiSSID->text());
    WriteTableStr(21, 1, 8, edtWiFiPass->text());
    if (dhcp) {
      WriteTableValue(22, 1, 1, 0);
    } else {
      WriteTableValue(22, 1, 1, 1);
      WriteTableStr(22, 1, 2, ipStatic->text().trimmed());
      WriteTableStr(22, 1, 3, ipMask->text().trimmed());
      WriteTableStr(22, 1, 4, ipGateway->text().trimmed());
      WriteTableStr(22, 1, 5, ipDNS->text().trimmed());
    }
    WriteTableValue(21, 1, 9, 0);
    WriteTableValue(21, 1, 4, port);
  }
  // No link check exists for WiFi: the next step is the OFD exchange state.
  Controller().NextPageClass = pc::TfmOFDExchangeState;
  ShowMessage(QStringLiteral("Настройки WiFi успешно записаны.\r\nПерезагрузите устройство и нажмите \"ОК\""));
}

}  // namespace wizard
