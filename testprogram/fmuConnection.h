// The connection page "Связь": the driver's link parameters (serial port,
// baud rate, time-out, the code of the TCP port), connecting and
// disconnecting, the device's exchange parameters per interface, the
// driver's connected state, and the waits for the device's connection, the
// end of printing and the closing of a receipt.
#pragma once

#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <cstdint>

namespace velmor {

class TDriver;

class TfmConnection : public TPage {
  Q_OBJECT

 public:
  explicit TfmConnection(QWidget* parent = nullptr);

  void Initialize() override;
  void UpdatePage() override;

  QComboBox* cbCOMNumber;
  QComboBox* cbBaudRate;
  QSpinBox* seTimeout;
  QComboBox* cbPortNumber;
  QLabel* lblTCPPortCode;
  QSpinBox* seTCPPortCode;
  QLabel* lblTCPPortReal;
  QLineEdit* edtTCPPortReal;
  QCheckBox* chkConnected;
  QSpinBox* seConnectionTimeout;
  QPushButton* btnConnect;
  QPushButton* btnDisconnect;
  QPushButton* btnGetExchangeParam;
  QPushButton* btnSetExchangeParam;
  QPushButton* btnWaitConnection;
  QPushButton* btnWaitForPrinting;
  QPushButton* btnWaitForCheckClose;

  void btnConnectClick();
  void btnDisconnectClick();
  void btnGetExchangeParamClick();
  void btnSetExchangeParamClick();
  void chkConnectedClick();
  void btnWaitConnectionClick();
  void btnWaitForPrintingClick();
  void btnWaitForCheckCloseClick();
  // The TCP fields are enabled only for the interface "TCP socket".
  void cbPortNumberChange();

 protected:
  // The fields are loaded from the driver each time the page is shown, once
  // the driver exists.
  void showEvent(QShowEvent* e) override;

 private:
  void LoadFromDriver();
  // ConnectionTimeout from its field, then the wait.
  void Wait(int32_t (TDriver::*Operation)());
  int PortNumber() const;
  int TCPPort() const;
};

}  // namespace velmor
