// "Поиск устройств": every serial port searched at once, the devices found
// listed as they come in; "Далее >" connects the wizard's control to the
// chosen one.
#pragma once

#include <QDateTime>

#include "wizard/ParamPage.h"
#include "wizard/SerialSearch.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace wizard {

class TfmSearchDevice : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmSearchDevice(QWidget* Parent = nullptr);
  ~TfmSearchDevice() override;

  void FormShow() override;
  void CloseEvent() override;
  void Next() override;
  void Prev() override;
  void Home() override;

  void Start();
  void Stop();
  // Lists the devices found since the last tick and shows whether the
  // search is still running.
  void UpdateView();

  const std::vector<ISearchDevicePtr>& SearchDevices() const { return FSearchDevices; }

  QLabel* lblStatus;
  QProgressBar* gifProgress;
  QTreeWidget* lvDevices;
  QPushButton* btnStop;
  QPushButton* btnStart;
  QLabel* lblNext;
  QTimer* Timer;

 private:
  void SelectionChanged();

  TSerialPorts FPorts;
  std::vector<ISearchDevicePtr> FSearchDevices;
};

// The firmware date the wizard needs at least.
QDate MinFirmwareDate();
// The firmware date as the refusal shows it: the date, and the time when it
// is not midnight.
QString FirmwareDateText(const QDateTime& Value);

}  // namespace wizard
