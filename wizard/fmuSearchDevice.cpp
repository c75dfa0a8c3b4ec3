/*
 * Searches the serial ports that pass the filter at the same time and lets the user pick one of
 * the devices that answered. Start makes one search object per port and starts the timer; each
 * tick runs UpdateView, which reads the states of those objects, lists new finds and switches the
 * buttons. Choosing a row enables Next, which stops the searches, looks up the search object by
 * the port number stored in the row and sets up the driver from it. FSearchDevices must therefore
 * stay filled as long as rows can be chosen.
 */
#include "wizard/fmuSearchDevice.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "wizard/Controller.h"
#include "wizard/PageUtils.h"
#include "wizard/WizardDriver.h"
#include "wizard/WizardUi.h"

namespace wizard {

// Next compares by date alone, so firmware of 24.10.2018 is accepted and firmware of 23.10.2018 is
// refused.
QDate MinFirmwareDate() { return QDate(2018, 10, 24); }

QString FirmwareDateText(const QDateTime& Value) { return DateTimeText(Value, true); }

TfmSearchDevice::TfmSearchDevice(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmSearchDevice"));
  setWindowTitle(QStringLiteral("Поиск устройств"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 12, 24, 12);
  auto* status = new QHBoxLayout;
  layout->addLayout(status);
  lblStatus = new QLabel(QStringLiteral("Поиск устройств..."), this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  lblStatus->setMinimumWidth(240);
  status->addWidget(lblStatus);
  gifProgress = new QProgressBar(this);
  gifProgress->setObjectName(QStringLiteral("gifProgress"));
  gifProgress->setTextVisible(false);
  gifProgress->setFixedSize(120, 16);
  KeepRoomWhenHidden(gifProgress);
  gifProgress->hide();
  status->addWidget(gifProgress);
  status->addStretch(1);
  lvDevices = new QTreeWidget(this);
  lvDevices->setObjectName(QStringLiteral("lvDevices"));
  lvDevices->setColumnCount(1);
  lvDevices->setHeaderHidden(true);
  lvDevices->setRootIsDecorated(false);
  lvDevices->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvDevices->setSelectionMode(QAbstractItemView::SingleSelection);
  lvDevices->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvDevices->setMinimumHeight(120);
  layout->addWidget(lvDevices, 1);
  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  btnStop = new QPushButton(QStringLiteral("Остановить поиск"), this);
  btnStop->setObjectName(QStringLiteral("btnStop"));
  btnStop->setMinimumWidth(150);
  buttons->addWidget(btnStop);
  btnStart = new QPushButton(QStringLiteral("Повторить поиск"), this);
  btnStart->setObjectName(QStringLiteral("btnStart"));
  btnStart->setMinimumWidth(150);
  buttons->addWidget(btnStart);
  buttons->addStretch(1);
  lblNext = new QLabel(QStringLiteral("Выберите устройство и нажмите \"Далее...\""), this);
  lblNext->setObjectName(QStringLiteral("lblNext"));
  layout->addWidget(lblNext);
  Timer = new QTimer(this);
  Timer->setObjectName(QStringLiteral("Timer"));
  Timer->setInterval(100);

  connect(btnStop, &QPushButton::clicked, this, [this] { RunGuarded([this] { Stop(); }); });
  connect(btnStart, &QPushButton::clicked, this, [this] { RunGuarded([this] { Start(); }); });
  connect(Timer, &QTimer::timeout, this, [this] { RunGuarded([this] { UpdateView(); }); });
  connect(lvDevices, &QTreeWidget::itemSelectionChanged, this, [this] { RunGuarded([this] { SelectionChanged(); }); });
  // A click on the row that is already selected changes no selection, so this second signal lets
  // it refresh the button too.
  connect(lvDevices, &QTreeWidget::itemClicked, this, [this] { RunGuarded([this] { SelectionChanged(); }); });
  connect(lvDevices, &QTreeWidget::itemDoubleClicked, this, [] { RunGuarded([] { Controller().Next(); }); });
}

TfmSearchDevice::~TfmSearchDevice() {
  Timer->stop();
  // All searches are told to stop before the first is destroyed, so the others are already ending
  // while the clear waits for one.
  for (const ISearchDevicePtr& device : FSearchDevices) device->Stop();
  FSearchDevices.clear();  // each waits for its worker
}

void TfmSearchDevice::FormShow() {
  // Stays off until SelectionChanged sees a selected row.
  Controller().EnableNext(false);
  // A port still held by the driver could be in the way of the search on it.
  DisconnectDriver();
  Start();
}

void TfmSearchDevice::Start() {
  gifProgress->setRange(0, 0);  // busy: animated
  gifProgress->show();
  btnStart->setEnabled(false);
  btnStop->setEnabled(true);
  lvDevices->clear();
  FPorts.Clear();
  // The old searches are stopped and released before new ones are made, so that two of them never
  // work on the same port.
  for (const ISearchDevicePtr& device : FSearchDevices) device->Stop();
  FSearchDevices.clear();
  FPorts.EnumPorts();
  for (int i = 0; i < FPorts.Count(); ++i) {
    const TSerialPortRec& port = FPorts.Items(i);
    if (!PortPassesFilter(port)) continue;
    auto device = std::make_shared<TVelmorSearchDevice>();
    TSearchParamsRec params;
    params.PortNumber = port.ComNumber;
    params.Timeout = 300;
    device->SetParams(params);
    // Stored before the search starts, so that Stop and the destructor reach the object even if
    // Search raises an error.
    FSearchDevices.push_back(device);
    device->Search();
  }
  // Stop leaves this timer running, so the view follows the workers until the last one reports
  // that it has finished.
  Timer->start();
}

// Keeps the search objects: Next still takes the name, serial number and baud rate from them.
void TfmSearchDevice::Stop() {
  for (const ISearchDevicePtr& device : FSearchDevices) device->Stop();
}

void TfmSearchDevice::CloseEvent() { Stop(); }

void TfmSearchDevice::UpdateView() {
  // Starts as true, so with no port to search the first tick shows the search as finished.
  bool finished = true;
  for (const ISearchDevicePtr& device : FSearchDevices) finished = finished && device->GetState().Finished;
  if (finished) {
    gifProgress->hide();
    // Equal limits mean a busy bar in Qt; a real range ends that state.
    gifProgress->setRange(0, 1);
    lblStatus->setText(QStringLiteral("Поиск завершен"));
    btnStart->setEnabled(true);
    btnStop->setEnabled(false);
  } else {
    lblStatus->setText(QStringLiteral("Поиск устройств.."));
    btnStart->setEnabled(false);
  }
  for (const ISearchDevicePtr& device : FSearchDevices) {
    const TSearchState state = device->GetState();
    // Added keeps a device that an earlier tick listed from getting another row 100 ms later.
    if (!state.Finished || !state.Succeded || state.Added) continue;
    auto* item = new QTreeWidgetItem(lvDevices, QStringList{state.Text});
    item->setData(0, Qt::UserRole, device->GetParams().PortNumber);
    // NoUpdate makes the row current without selecting it, so a find alone does not enable Next;
    // the user has to choose.
    lvDevices->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    device->Added();
  }
}

void TfmSearchDevice::SelectionChanged() { Controller().EnableNext(!lvDevices->selectedItems().isEmpty()); }

void TfmSearchDevice::Prev() {
  Stop();
  // FormShow switched the button off; the page before this one needs it on again.
  Controller().EnableNext(true);
}

void TfmSearchDevice::Home() {
  Controller().EnableNext(true);
  Stop();
}

void TfmSearchDevice::Next() {
  TController& c = Controller();
  Stop();
  c.NextPageClass = pc::TfmSelectWorkType;
  DisconnectDriver();
  const QList<QTreeWidgetItem*> selected = lvDevices->selectedItems();
  // Without a chosen device the wizard would go on unconnected.
  if (selected.isEmpty()) RaiseError(QStringLiteral("Выберите устройство в списке"));
  const int port = selected.first()->data(0, Qt::UserRole).toInt();
  // A row holds just the port number, so the search object is found again through it.
  ISearchDevicePtr device;
  for (const ISearchDevicePtr& d : FSearchDevices)
    if (d->GetParams().PortNumber == port) {
      device = d;
      break;
    }
  if (!device) RaiseError(QStringLiteral("Выберите устройство в списке"));
  c.KKTName = device->GetName();
  c.KKTSN = device->GetSerial();
  velmor::TVelmor& d = Drv();
  d.set_ConnectionType(0);
  d.set_ProtocolType(0);
  d.set_ComNumber(port);
  // The baud rate comes from the search's parameters and is converted to the driver's code, so the
  // user need not enter it.
  d.set_BaudRate(TVelmorBaudrate::BaudrateToCode(device->GetParams().Baudrate));
  d.set_Timeout(1000);
  // This request proves the link and has to come before the firmware date is read from the driver
  // below.
  CheckDriverResult(d.GetECRStatus());
  const QDateTime soft = FromTDateTime(d.ECRSoftDate());
  if (soft.date() < MinFirmwareDate())
    RaiseError(QStringLiteral("Прошивка ККТ устарела (%1).\r\n Требуется обновить прошивку").arg(FirmwareDateText(soft)));
}

}  // namespace wizard
