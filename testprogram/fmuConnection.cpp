/*
 * Moves link settings between the page's fields and the driver and runs the driver's connection
 * commands. Showing the page loads the fields from the driver; the buttons write the fields they
 * need into driver properties first and then call the operation, which reads them from there.
 * After an operation UpdatePage sets the tick from the driver's own state, so the box does not
 * rely on what was clicked. The interface list decides whether the TCP fields are enabled and
 * which interface the exchange parameters belong to.
 */
#include "testprogram/fmuConnection.h"

#include "common/qt/HandlerGuard.h"
#include "common/qt/Tag.h"
#include "common/untUtil.h"
#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <limits>

namespace velmor {

namespace {

// Kept as item data in the interface list, sent to the driver as PortNumber, and compared to
// enable the TCP fields.
constexpr int kTCPSocket = 128;

// A QSpinBox starts with the range 0 to 99 and would clamp larger values from the driver, such as
// a time-out of 1000, so the range is opened to the whole of int.
QSpinBox* Spin(QWidget* parent, const char* name) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  return s;
}

// The one-byte code of a port, as the page shows it.
int PortCode(int port) { return EncodeTCPPort(static_cast<uint16_t>(port)) & 0xFF; }

// An index outside the list leaves the selection as it is. A ComNumber of 0, for example, gives
// index -1, which would otherwise clear the box.
void SelectIndex(QComboBox* box, int index) {
  if (index >= 0 && index < box->count()) box->setCurrentIndex(index);
}

}  // namespace

TfmConnection::TfmConnection(QWidget* parent) : TPage(parent) {
  setObjectName("fmConnection");
  setWindowTitle(QStringLiteral("Связь"));

  auto* layout = new QHBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid, 1);
  auto* buttons = new QVBoxLayout;
  layout->addLayout(buttons);

  int row = 0;
  // Adds a labelled row and returns the label, because the TCP labels are kept and are enabled and
  // disabled together with their fields.
  auto field = [&](const QString& caption, QWidget* w) {
    auto* label = new QLabel(caption, this);
    label->setBuddy(w);
    grid->addWidget(label, row, 0);
    grid->addWidget(w, row, 1);
    ++row;
    return label;
  };
  cbCOMNumber = new QComboBox(this);
  cbCOMNumber->setObjectName("cbCOMNumber");
  field(QStringLiteral("Порт:"), cbCOMNumber);
  cbBaudRate = new QComboBox(this);
  cbBaudRate->setObjectName("cbBaudRate");
  fillBaudRates(cbBaudRate);
  field(QStringLiteral("Скорость:"), cbBaudRate);
  seTimeout = Spin(this, "seTimeout");
  field(QStringLiteral("Таймаут:"), seTimeout);
  cbPortNumber = new QComboBox(this);
  cbPortNumber->setObjectName("cbPortNumber");
  field(QStringLiteral("Интерфейс:"), cbPortNumber);
  seTCPPortCode = Spin(this, "seTCPPortCode");
  lblTCPPortCode = field(QStringLiteral("TCP порт (код):"), seTCPPortCode);
  lblTCPPortCode->setObjectName("lblTCPPortCode");
  edtTCPPortReal = new QLineEdit(this);
  edtTCPPortReal->setObjectName("edtTCPPortReal");
  edtTCPPortReal->setReadOnly(true);
  qt::SetTag(edtTCPPortReal, qt::kTagNotStored);
  lblTCPPortReal = field(QStringLiteral("TCP порт:"), edtTCPPortReal);
  lblTCPPortReal->setObjectName("lblTCPPortReal");
  seConnectionTimeout = Spin(this, "seConnectionTimeout");
  field(QStringLiteral("Таймаут ожидания:"), seConnectionTimeout);
  chkConnected = new QCheckBox(QStringLiteral("Устройство подключено"), this);
  chkConnected->setObjectName("chkConnected");
  chkConnected->setToolTip(QStringLiteral("Connected"));
  qt::SetTag(chkConnected, qt::kTagNotStored);
  grid->addWidget(chkConnected, row++, 0, 1, 2);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);

  auto add = [&](const char* name, const QString& caption, const QString& hint, void (TfmConnection::*handler)()) {
    QPushButton* b = NewButton(this, name, caption, handler);
    b->setToolTip(hint);
    buttons->addWidget(b);
    return b;
  };
  btnConnect = add("btnConnect", QStringLiteral("Установить связь"), "Connect", &TfmConnection::btnConnectClick);
  btnDisconnect =
      add("btnDisconnect", QStringLiteral("Разорвать связь"), "Disconnect", &TfmConnection::btnDisconnectClick);
  btnGetExchangeParam = add("btnGetExchangeParam", QStringLiteral("Получить параметры"), "GetExchangeParam",
                            &TfmConnection::btnGetExchangeParamClick);
  btnSetExchangeParam = add("btnSetExchangeParam", QStringLiteral("Установить параметры"), "SetExchangeParam",
                            &TfmConnection::btnSetExchangeParamClick);
  btnWaitConnection = add("btnWaitConnection", QStringLiteral("Ожидать подключения"), "WaitConnection",
                          &TfmConnection::btnWaitConnectionClick);
  btnWaitForPrinting = add("btnWaitForPrinting", QStringLiteral("Ожидать завершения печати"), "WaitForPrinting",
                           &TfmConnection::btnWaitForPrintingClick);
  btnWaitForCheckClose = add("btnWaitForCheckClose", QStringLiteral("Ожидать закрытия чека"), "WaitForCheckClose",
                             &TfmConnection::btnWaitForCheckCloseClick);
  buttons->addStretch(1);

  // A tick the program sets writes nothing back: only the user's click.
  connect(chkConnected, &QCheckBox::clicked, this, qt::Guarded(this, &TfmConnection::chkConnectedClick));
  // Also when the settings restore the interface.
  connect(cbPortNumber, &QComboBox::currentIndexChanged, this, qt::Guarded(this, &TfmConnection::cbPortNumberChange));
}

void TfmConnection::Initialize() {
  fillComNumbers(cbCOMNumber);
  cbPortNumber->clear();
  const std::pair<const char*, int> interfaces[] = {
      {"RS-232", 0}, {"Bluetooth", 1}, {"USB", 2}, {"WiFi", 3}, {"TCP socket", kTCPSocket}};
  // The interface number travels as item data because it differs from the position in the list:
  // "TCP socket" stands at index 4 but has the number 128.
  for (const auto& [name, number] : interfaces) cbPortNumber->addItem(QString::fromLatin1(name), number);
  cbPortNumber->setCurrentIndex(0);
  // Called directly because setCurrentIndex emits no signal when the index is already 0, and the
  // TCP fields must match the selection from the start.
  cbPortNumberChange();
}

void TfmConnection::UpdatePage() {
  // Without a driver the tick stays as it is; a mere refresh does not ask for one.
  if (DriverExists()) chkConnected->setChecked(Driver()->Connected());
}

void TfmConnection::showEvent(QShowEvent* e) {
  TPage::showEvent(e);
  RunHandler([this] { LoadFromDriver(); });
}

void TfmConnection::LoadFromDriver() {
  if (!DriverExists()) return;
  const auto d = Driver();
  seTimeout->setValue(d->Timeout());
  SelectIndex(cbBaudRate, d->BaudRate());
  // The driver counts ports from 1 and the list from 0: ComNumber 3 selects index 2, and
  // btnConnectClick adds the 1 again.
  SelectIndex(cbCOMNumber, d->ComNumber() - 1);
  const int port = d->TCPPort();
  edtTCPPortReal->setText(QString::number(port));
  // The spin box gets the one-byte code, while the read-only field above shows the port number
  // itself.
  seTCPPortCode->setValue(PortCode(port));
  seConnectionTimeout->setValue(d->ConnectionTimeout());
}

void TfmConnection::cbPortNumberChange() {
  const bool tcp = PortNumber() == kTCPSocket;
  for (QWidget* w : {static_cast<QWidget*>(seTCPPortCode), static_cast<QWidget*>(edtTCPPortReal),
                     static_cast<QWidget*>(lblTCPPortCode), static_cast<QWidget*>(lblTCPPortReal)})
    w->setEnabled(tcp);
}

// With no current item currentData is an invalid QVariant and toInt gives 0, which is also the
// number of RS-232.
int TfmConnection::PortNumber() const { return cbPortNumber->currentData().toInt(); }

// The spin box accepts any int, so the value is cut to its low byte before decoding: 300 becomes
// 44 and -1 becomes 255.
int TfmConnection::TCPPort() const { return DecodeTCPPort(static_cast<uint8_t>(seTCPPortCode->value() & 0xFF)); }

void TfmConnection::btnConnectClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_ComNumber(cbCOMNumber->currentIndex() + 1);
  d->set_BaudRate(cbBaudRate->currentIndex());
  d->set_Timeout(seTimeout->value());
  d->set_TCPPort(TCPPort());
  d->Connect();
  // Runs whatever Connect returned, so the tick also shows a connection that did not come about.
  UpdatePage();
}

void TfmConnection::btnDisconnectClick() {
  TButtonBracket bracket(*this);
  Driver()->Disconnect();
  UpdatePage();
}

void TfmConnection::btnGetExchangeParamClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // Set before the call, since it selects the interface whose parameters are read.
  d->set_PortNumber(PortNumber());
  // The driver's values reach the fields only after result 0; otherwise the user's entries stay.
  if (d->GetExchangeParam() == 0) {
    seTimeout->setValue(d->Timeout());
    SelectIndex(cbBaudRate, d->BaudRate());
    seTCPPortCode->setValue(PortCode(d->TCPPort()));
  }
  UpdatePage();
}

void TfmConnection::btnSetExchangeParamClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_Timeout(seTimeout->value());
  d->set_BaudRate(cbBaudRate->currentIndex());
  d->set_TCPPort(TCPPort());
  d->set_PortNumber(PortNumber());
  d->SetExchangeParam();
  UpdatePage();
}

void TfmConnection::chkConnectedClick() {
  // The box shows the driver's state again also when the switch is refused.
  struct TShowState {
    TfmConnection* Page;
    ~TShowState() {
      // Destructors are noexcept by default, so an exception leaving this one would end the
      // program. It may also run while another exception is already unwinding the stack.
      try {
        Page->UpdatePage();
      } catch (...) {
      }
    }
  } showState{this};
  // Declared after showState and therefore destroyed before it: the bracket closes first, then the
  // box is refreshed, also when set_Connected throws.
  TButtonBracket bracket(*this);
  // Qt has already flipped the box when clicked is emitted, so isChecked gives the state the user
  // asks for.
  Driver()->set_Connected(chkConnected->isChecked());
}

// The three wait buttons differ only in the driver method they pass. The time-out has to be
// written first because the operation takes no arguments.
void TfmConnection::Wait(int32_t (TDriver::*Operation)()) {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_ConnectionTimeout(seConnectionTimeout->value());
  ((*d).*Operation)();
  UpdatePage();
}

void TfmConnection::btnWaitConnectionClick() { Wait(&TDriver::WaitConnection); }

void TfmConnection::btnWaitForPrintingClick() { Wait(&TDriver::WaitForPrinting); }

void TfmConnection::btnWaitForCheckCloseClick() { Wait(&TDriver::WaitForCheckClose); }

}  // namespace velmor
