// "Параметры подключения по TCP": the device's address and port, a link
// test, and the devices that announce themselves on the network.
#pragma once

#include "wizard/ParamPage.h"
#include "wizard/TCPDeviceSearch.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace wizard {

class TfmTCPParams : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmTCPParams(QWidget* Parent = nullptr);
  ~TfmTCPParams() override;

  void FormShow() override;
  void Next() override;
  void Prev() override;

  void btnCheckConnectionClick();
  void ListViewClick();

  TTCPDeviceSearch& Search() { return *FSearch; }

  QLineEdit* edtIP;
  QLineEdit* edtTCPPort;
  QPushButton* btnCheckConnection;
  QLabel* lblInfo;
  QProgressBar* gifProgress;
  QTreeWidget* ListView;

 private:
  void AddRow(TTCPSearchItem& Item);

  TTCPDeviceSearch* FSearch;
};

}  // namespace wizard
