// The device status page "Запросы": the long and short state queries, the
// device metrics, the model parameters, the driver's version, the device's
// error texts and the serial number, each written as a report into one memo.
#pragma once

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

  // Report lines: a blank, then the text.
  void AddMemoLine(const QString& S);
  // The name padded with blanks to Width characters, ": " and the value.
  void AddLineWidth(const QString& Name, const QString& Value, int Width);
  void AddLine(const QString& Name, const QString& Value) { AddLineWidth(Name, Value, 26); }
  void AddBool(const QString& Name, bool Value);
  void AddSeparator();
  // A line added as it stands (report lines are gathered and reach the
  // memo together when the report ends, also when it ends early).
  void AddDirect(const QString& S);

  static QString PortName(int PortNumber);
  // The marking-key update texts of the short report.
  static QString UpdateKeysResultText(int ResultCode, int Status);
  static QString UpdateKeysStatusText(int Status);

 private:
  QPushButton* AddButton(const char* name, const QString& caption, const QString& hint,
                         void (TfmDeviceStatus::*handler)());
  // The lines of the report being written; they reach the memo at its end.
  QStringList FLines;
  void AddDeviceFlags(bool isFN);
  void AddSKNOStatus(int S);
};

}  // namespace velmor
