/*
 * Takes the address and port of a device on the network and lets the wizard go on after a link
 * test has succeeded. FormShow fills the fields from the driver and starts the UDP search, whose
 * finds reach the list through the FOnFound callback; a click on a row copies its address and port
 * to the fields. The link test passes the fields to the driver, queries the device and stores its
 * name and serial number in the controller before it enables Next. Next and Prev both stop the
 * search and drop the link.
 */
#include "wizard/fmuTCPParams.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <QTreeWidget>

#include "wizard/Controller.h"
#include "wizard/NumberText.h"
#include "wizard/PageUtils.h"
#include "wizard/WizardDriver.h"
#include "wizard/WizardUi.h"

namespace wizard {

TfmTCPParams::TfmTCPParams(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmTCPParams"));
  setWindowTitle(QStringLiteral("Параметры подключения по TCP"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(40, 20, 40, 16);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);
  auto* lbl1 = new QLabel(QStringLiteral("IP адрес:"), this);
  lbl1->setObjectName(QStringLiteral("lbl1"));
  top->addWidget(lbl1);
  // This address and the port below are replaced by the driver's values when the page is shown.
  edtIP = new QLineEdit(QStringLiteral("192.168.0.2"), this);
  edtIP->setObjectName(QStringLiteral("edtIP"));
  // One number from 0 to 255 without leading zeros: the parts take 250 to 255, 200 to 249, 100 to
  // 199 and 0 to 99. So 192 and 0 fit, while 256 and 01 do not.
  const QString octet = QStringLiteral("(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])");
  // The first number, then three times a dot and a number. The validator matches the whole text,
  // but it only filters typing: setText passes it by, and a half typed address can stay in the
  // field.
  edtIP->setValidator(new QRegularExpressionValidator(
      QRegularExpression(octet + QStringLiteral("(\\.") + octet + QStringLiteral("){3}")), edtIP));
  edtIP->setMinimumWidth(150);
  top->addWidget(edtIP);
  top->addSpacing(12);
  auto* lblPort = new QLabel(QStringLiteral("Порт:"), this);
  lblPort->setObjectName(QStringLiteral("lblPort"));
  top->addWidget(lblPort);
  edtTCPPort = new QLineEdit(QStringLiteral("7779"), this);
  edtTCPPort->setObjectName(QStringLiteral("edtTCPPort"));
  SetDigitsOnly(edtTCPPort);
  edtTCPPort->setFixedWidth(80);
  top->addWidget(edtTCPPort);
  top->addSpacing(12);
  btnCheckConnection = new QPushButton(QStringLiteral("Проверить связь c ККТ"), this);
  btnCheckConnection->setObjectName(QStringLiteral("btnCheckConnection"));
  top->addWidget(btnCheckConnection);
  top->addStretch(1);
  lblInfo = new QLabel(this);
  lblInfo->setObjectName(QStringLiteral("lblInfo"));
  lblInfo->setWordWrap(true);
  lblInfo->setTextFormat(Qt::PlainText);  // device texts are never markup
  // Two lines: the device found and what to do next.
  lblInfo->setMinimumHeight(2 * lblInfo->fontMetrics().lineSpacing() + 8);
  layout->addWidget(lblInfo);
  auto* search = new QHBoxLayout;
  layout->addLayout(search);
  auto* lbl2 = new QLabel(QStringLiteral("Устройства в сети (поиск по UDP) :"), this);
  lbl2->setObjectName(QStringLiteral("lbl2"));
  search->addWidget(lbl2);
  gifProgress = new QProgressBar(this);
  gifProgress->setObjectName(QStringLiteral("gifProgress"));
  gifProgress->setTextVisible(false);
  gifProgress->setFixedSize(120, 16);
  KeepRoomWhenHidden(gifProgress);
  gifProgress->hide();
  search->addWidget(gifProgress);
  search->addStretch(1);
  ListView = new QTreeWidget(this);
  ListView->setObjectName(QStringLiteral("ListView"));
  ListView->setColumnCount(3);
  ListView->setHeaderLabels({QStringLiteral("Зав.Номер"), QStringLiteral("IP адрес"), QStringLiteral("Порт")});
  ListView->setRootIsDecorated(false);
  ListView->setSortingEnabled(false);
  ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView->setColumnWidth(0, 150);
  ListView->setColumnWidth(1, 120);
  ListView->headerItem()->setTextAlignment(1, Qt::AlignCenter);
  ListView->header()->setStretchLastSection(true);
  ListView->setMinimumHeight(120);
  layout->addWidget(ListView, 1);

  FSearch = new TTCPDeviceSearch(this);
  // Called for each device found; AddRow copies what it needs from the item, so the row does not
  // depend on it later.
  FSearch->FOnFound = [this](TTCPSearchItem& Item) { AddRow(Item); };

  connect(btnCheckConnection, &QPushButton::clicked, this,
          [this] { RunGuarded([this] { btnCheckConnectionClick(); }); });
  connect(ListView, &QTreeWidget::itemClicked, this, [this] { RunGuarded([this] { ListViewClick(); }); });
}

// The search holds a callback into this page, so it must be quiet before the page's members go
// away.
TfmTCPParams::~TfmTCPParams() { FSearch->Stop(); }

void TfmTCPParams::FormShow() {
  TController& c = Controller();
  // Only a successful link test enables the button again.
  c.EnableNext(false);
  velmor::TVelmor& d = Drv();
  edtIP->setText(QString::fromStdU16String(d.ComputerName()));
  edtTCPPort->setText(QString::number(d.TCPPort()));
  edtIP->setFocus();
  ListView->clear();
  DisconnectDriver();
  lblInfo->clear();
  // A search left from an earlier visit is ended first, so that the listening port is free for the
  // new one.
  FSearch->Stop();
  if (FSearch->Start()) {
    gifProgress->setRange(0, 0);
    gifProgress->show();
  } else {
    // Another program holds the port: the page works without the list.
    gifProgress->hide();
    lblInfo->setText(QStringLiteral("Поиск устройств в сети недоступен: порт UDP %1 занят (%2)")
                         .arg(TTCPDeviceSearch::ListenPort())
                         .arg(FSearch->ErrorString()));
  }
}

void TfmTCPParams::AddRow(TTCPSearchItem& Item) {
  auto* row = new QTreeWidgetItem(ListView, QStringList{Item.FSerial, Item.FIP, QString::number(Item.FPort)});
  row->setTextAlignment(1, Qt::AlignCenter);
  // Address and port are also kept as data, so ListViewClick does not depend on the column texts.
  row->setData(0, Qt::UserRole, Item.FIP);
  row->setData(1, Qt::UserRole, Item.FPort);
}

// Only fills the fields; the device still has to pass the link test, which reads its values from
// there.
void TfmTCPParams::ListViewClick() {
  const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
  if (selected.isEmpty()) return;
  edtIP->setText(selected.first()->data(0, Qt::UserRole).toString());
  edtTCPPort->setText(QString::number(selected.first()->data(1, Qt::UserRole).toInt()));
}

void TfmTCPParams::btnCheckConnectionClick() {
  // The link is dropped on each way out of the test; the next page connects again with the
  // settings left in the driver.
  TDisconnectGuard disconnect;
  TController& c = Controller();
  // Read before a driver property is set, so that a refused port leaves the driver's settings as
  // they were.
  const int port = CheckedPort(edtTCPPort->text());
  // A device that fails now must not inherit the success of an earlier test.
  c.EnableNext(false);
  velmor::TVelmor& d = Drv();
  d.set_ConnectionType(6);
  d.set_ProtocolType(0);
  // The typed address is passed as ComputerName, the same property FormShow reads to fill the
  // field.
  d.set_ComputerName(edtIP->text().toStdU16String());
  d.set_UseIPAddress(false);
  d.set_TCPPort(port);
  d.set_TCPConnectionTimeout(2000);
  // No answer is an ordinary outcome of a test, so it is shown on the page and not raised as an
  // error.
  if (d.GetECRStatus() != 0) {
    lblInfo->setText(QStringLiteral("Нет связи с устройством"));
    c.EnableNext(false);
    return;
  }
  // From here on a failure is raised as an error, and Next stays disabled because it was switched
  // off above.
  CheckDriverResult(d.ReadSerialNumber());
  const QString name = QString::fromStdU16String(d.UDescription()).trimmed();
  const QString serial = QString::fromStdU16String(d.SerialNumber()).trimmed();
  // Both texts are put in by a single arg call, so a "%2" inside the device's name is not taken
  // for a placeholder.
  lblInfo->setText(QStringLiteral("Найдено устройство %1, Зав. номер: %2\r\nДля продолжения нажмите \"Далее\"")
                       .arg(name, serial));
  c.KKTName = name;
  c.KKTSN = serial;
  c.EnableNext(true);
}

// Has nothing to check or store: the button is enabled by the link test, which has already saved
// the name and serial number.
void TfmTCPParams::Next() {
  DisconnectDriver();
  Controller().NextPageClass = pc::TfmSelectWorkType;
  FSearch->Stop();
}

void TfmTCPParams::Prev() {
  DisconnectDriver();
  FSearch->Stop();
  // Undoes the lock from FormShow for the page before this one.
  Controller().EnableNext(true);
}

}  // namespace wizard
