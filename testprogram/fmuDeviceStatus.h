// The device status page "Запросы": the long and short state queries, the
// device metrics, the model parameters, the driver's version, the device's
// error texts and the serial number, each written as a report into one memo.
#pragma once

#include "testprogram/ReportLines.h"
#include "testprogram/untPages.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>

namespace velmor {

class TfmDeviceStatus : public TPage {
  Q_OBJECT

 public:
  explicit TfmDeviceStatus(QWidget* parent = nullptr);

  QPlainTextEdit* Memo;
  QPushButton* btnEcrStatus;
  QPushButton* btnShortEcrStatus;
  QPushButton* btnDeviceMetrics;
  QPushButton* btnResetPrinter;
  QPushButton* btnGetModelParams;
  QPushButton* btnDriverVersion;
  QPushButton* btnTables;
  QPushButton* btnErrorList;
  QPushButton* btnSerial;

  void btnEcrStatusClick();
  void btnShortEcrStatusClick();
  void btnDeviceMetricsClick();
  void btnResetPrinterClick();
  void btnGetModelParamsClick();
  void btnDriverVersionClick();
  void btnTablesClick();
  void btnErrorListClick();
  void btnSerialClick();

  static QString PortName(int PortNumber);
  // The marking-key update texts of the short report.
  static QString UpdateKeysResultText(int ResultCode, int Status);
  static QString UpdateKeysStatusText(int Status);

 private:
  QPushButton* AddButton(const char* name, const QString& caption, const QString& hint,
                         void (TfmDeviceStatus::*handler)());
  // The report being written: gathered, and set into the memo at its end
  // (also when it ends early) with repainting held back meanwhile.
  ReportLines FReport;
  void AddSKNOStatus(int S);
};

}  // namespace velmor
