// The pages that set up how the cash register reaches the OFD: the link type,
// and the Ethernet, RNDIS and WiFi settings read from and written to the
// device's network tables.
#pragma once

#include <QLineEdit>
#include <array>

#include "wizard/ParamPage.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QListWidget;

namespace wizard {

// An edit for an IPv4 address in dotted form.
class TIPAddressEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TIPAddressEdit(QWidget* Parent = nullptr);
};

using TOctets = std::array<int, 4>;

// "a.b.c.d" with four numbers 0..255; false for anything else.
bool ParseIPAddress(const QString& Text, TOctets& Octets);
QString IPAddressText(const TOctets& Octets);
// The address of an edit; raises naming the field when it is not one.
TOctets CheckedIPAddress(const QLineEdit* Edit, const QString& FieldName);
// The port of an edit, 1..65535; raises otherwise.
int CheckedTCPPort(const QLineEdit* Edit);

class TfmSelectNetType : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmSelectNetType(QWidget* Parent = nullptr);
  void FormShow() override;
  void Next() override;

  QListWidget* listBox;

 protected:
};

// The common form of the three settings pages: the address edits with their
// labels and the port.
class TfmNetParamsBase : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmNetParamsBase(QWidget* Parent = nullptr);

  TIPAddressEdit* ipStatic;
  TIPAddressEdit* ipMask;
  TIPAddressEdit* ipGateway;
  TIPAddressEdit* ipDNS;
  QLineEdit* edtTCPPort;

 protected:
  // Four octets of table 16 from FirstField on, as dotted text.
  static QString ReadOctets(int FirstField);
  static void WriteOctets(int FirstField, const TOctets& Octets);
  // Shows the four address edits of table 16 and the port of 21/4.
  void ReadWiredSettings();
  void EnableAddressEdits(bool AEnable);

  QGridLayout* FGrid;
  QLabel* FNote;
  std::array<QLabel*, 4> FAddressLabels;
};

class TfmEthernetParams : public TfmNetParamsBase {
  Q_OBJECT
 public:
  explicit TfmEthernetParams(QWidget* Parent = nullptr);
  void FormShow() override;
  void Next() override;
  void chkDHCPClick();

  QCheckBox* chkDHCP;
};

class TfmRNDISParams : public TfmNetParamsBase {
  Q_OBJECT
 public:
  explicit TfmRNDISParams(QWidget* Parent = nullptr);
  void FormShow() override;
  void Next() override;
};

class TfmWiFiParams : public TfmNetParamsBase {
  Q_OBJECT
 public:
  explicit TfmWiFiParams(QWidget* Parent = nullptr);
  void FormShow() override;
  void Next() override;
  void chkDHCPClick();

  QLineEdit* edtWiFiSSID;
  QLineEdit* edtWiFiPass;
  QCheckBox* chkDHCP;
};

}  // namespace wizard
