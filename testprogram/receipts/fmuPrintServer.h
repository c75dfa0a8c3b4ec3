// The page "Сервер печати": the driver's link to the print server of a
// computer, the server's serial ports taken and released (also as
// administrator), and the program's driver object created or deleted.
#pragma once

#include "testprogram/untPages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace velmor {

class TfmPrintServer : public TPage {
  Q_OBJECT

 public:
  explicit TfmPrintServer(QWidget* parent = nullptr);

  // "COM1".."COM256", each carrying its number.
  void Initialize() override;
  // Takes the port and the computer name from the driver, only when a driver
  // object exists: showing the page never creates one.
  void UpdatePage() override;

  QLineEdit* edtComputerName;
  QPushButton* btnComputerName;
  QComboBox* cbCOMNumber;
  QPushButton* btnServerConnect;
  QPushButton* btnServerDisconnect;
  QPushButton* btnLockPort;
  QPushButton* btnUnlockPort;
  QPushButton* btnAdminUnlockPort;
  QPushButton* btnAdminUnlockPorts;
  QPushButton* btnCreateDriver;
  QPushButton* btnDeleteDriver;

  void btnComputerNameClick();
  void btnServerConnectClick();
  void btnServerDisconnectClick();
  void btnLockPortClick();
  void btnUnlockPortClick();
  void btnAdminUnlockPortClick();
  void btnAdminUnlockPortsClick();
  void btnCreateDriverClick();
  void btnDeleteDriverClick();
};

}  // namespace velmor
