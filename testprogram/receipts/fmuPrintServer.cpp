/*
 * Works the link between the driver and a print server: connecting by computer name, taking and
 * releasing a serial port, and creating or removing the driver object itself. Initialize fills the
 * port list, UpdatePage then shows the driver's current settings in it, and the handlers carry the
 * user's choice back. The list is zero-based while port numbers start at 1, so the code shifts by
 * one in both directions. The computer name reaches the driver only on connecting, and the port
 * number only on locking.
 */
#include "testprogram/receipts/fmuPrintServer.h"

#include "common/qt/CompName.h"
#include "driver/untDriver.h"
#include "testprogram/LongRun.h"
#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmor {

TfmPrintServer::TfmPrintServer(QWidget* parent) : TPage(parent) {
  setObjectName("fmPrintServer");
  setWindowTitle(Res(u"Сервер печати"));
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QGridLayout;
  layout->addLayout(fields);
  edtComputerName = new QLineEdit(this);
  edtComputerName->setObjectName("edtComputerName");
  edtComputerName->setMaxLength(4096);
  btnComputerName = NewButton(this, "btnComputerName", QStringLiteral("..."), &TfmPrintServer::btnComputerNameClick);
  cbCOMNumber = new QComboBox(this);
  cbCOMNumber->setObjectName("cbCOMNumber");
  fields->addWidget(new QLabel(Res(u"Имя компьютера:"), this), 0, 0);
  fields->addWidget(edtComputerName, 0, 1);
  fields->addWidget(btnComputerName, 0, 2);
  fields->addWidget(new QLabel(Res(u"COM порт:"), this), 1, 0);
  fields->addWidget(cbCOMNumber, 1, 1, Qt::AlignLeft);
  fields->setColumnStretch(1, 1);

  // The server, the driver object, the ports.
  auto* buttons = new QGridLayout;
  layout->addLayout(buttons);
  // Makes a button, places it in the grid and returns it for the member. Row and column are given
  // by hand: server and driver object on the left, ports on the right.
  auto add = [&](const char* name, std::u16string_view caption, void (TfmPrintServer::*handler)(), int row,
                 int column) {
    QPushButton* b = NewButton(this, name, Res(caption), handler);
    buttons->addWidget(b, row, column);
    return b;
  };
  btnServerConnect = add("btnServerConnect", u"Подключиться к серверу", &TfmPrintServer::btnServerConnectClick, 0, 0);
  btnServerDisconnect =
      add("btnServerDisconnect", u"Отключиться от сервера", &TfmPrintServer::btnServerDisconnectClick, 1, 0);
  btnCreateDriver = add("btnCreateDriver", u"Создать драйвер", &TfmPrintServer::btnCreateDriverClick, 2, 0);
  btnDeleteDriver = add("btnDeleteDriver", u"Удалить драйвер", &TfmPrintServer::btnDeleteDriverClick, 3, 0);
  btnLockPort = add("btnLockPort", u"Занять порт", &TfmPrintServer::btnLockPortClick, 0, 1);
  btnUnlockPort = add("btnUnlockPort", u"Освободить порт", &TfmPrintServer::btnUnlockPortClick, 1, 1);
  btnAdminUnlockPort = add("btnAdminUnlockPort", u"Освободить порт (администратор)",
                           &TfmPrintServer::btnAdminUnlockPortClick, 2, 1);
  btnAdminUnlockPorts = add("btnAdminUnlockPorts", u"Освободить порты (администратор)",
                            &TfmPrintServer::btnAdminUnlockPortsClick, 3, 1);
  buttons->setColumnStretch(2, 1);
  layout->addStretch(1);
}

// This must run before UpdatePage can select anything, as an empty list has no valid index.
void TfmPrintServer::Initialize() { fillComNumbers(cbCOMNumber); }

void TfmPrintServer::UpdatePage() {
  // Leaving early matters because the calls below go through Driver(), and merely showing the page
  // must not bring a driver object into being.
  if (!DriverExists()) return;
  const auto d = Driver();
  const int index = d->ComNumber() - 1;
  // Port 3 becomes index 2. Port 0 gives -1, and a number past the end of the list is turned into
  // -1 too, so an unknown port shows as no selection instead of a wrong one.
  cbCOMNumber->setCurrentIndex(index >= 0 && index < cbCOMNumber->count() ? index : -1);
  edtComputerName->setText(Q(d->ComputerName()));
  // Setting the text leaves the cursor at its end; moving it to 0 shows the beginning of a long
  // name.
  edtComputerName->setCursorPosition(0);
}

void TfmPrintServer::btnComputerNameClick() {
  QString name = edtComputerName->text();
  // The dialog works on a copy of the text, so a refusal leaves the field as it was. An accepted
  // name stays in the field until the user connects.
  if (!qt::BrowseComputer(this, name, Res(u"Укажите имя компьютера"), -1)) return;
  edtComputerName->setText(name);
  edtComputerName->setCursorPosition(0);
}

void TfmPrintServer::btnServerConnectClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // The name has to be in the driver before ServerConnect, which takes no argument.
  d->set_ComputerName(U(edtComputerName->text()));
  d->ServerConnect();
}

void TfmPrintServer::btnServerDisconnectClick() {
  TButtonBracket bracket(*this);
  Driver()->ServerDisconnect();
}

void TfmPrintServer::btnLockPortClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // The reverse of the shift in UpdatePage: index 0 is COM1, index 2 is COM3.
  d->set_ComNumber(cbCOMNumber->currentIndex() + 1);
  d->LockPort();
}

void TfmPrintServer::btnUnlockPortClick() {
  TButtonBracket bracket(*this);
  Driver()->UnlockPort();
}

void TfmPrintServer::btnAdminUnlockPortClick() {
  TButtonBracket bracket(*this);
  Driver()->AdminUnlockPort();
}

void TfmPrintServer::btnAdminUnlockPortsClick() {
  TButtonBracket bracket(*this);
  Driver()->AdminUnlockPorts();
}

void TfmPrintServer::btnCreateDriverClick() {
  // The control's interface, asked for and let go at once.
  const DriverControlPtr control = Driver()->Control();
}

void TfmPrintServer::btnDeleteDriverClick() {
  // A run or a worker holding the driver keeps it: the removal is refused.
  TDriverLease::CheckFree();
  // Reached only if CheckFree did not throw, so a driver in use is not taken away from its holder.
  FreeDriver();
}

}  // namespace velmor
