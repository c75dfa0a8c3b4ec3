// The page "Расширенное": one-click service settings. Print layout presets
// written into the settings tables, the service table 10 written under the
// device's service password, raw service commands and the OSU query.
#pragma once

#include "driver/untDriver.h"
#include "testprogram/untPages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

namespace velmor {

// The board's firmware version from the answer of FE EB (hexadecimal text):
// the bytes as Windows-1251 text without the command and error bytes,
// characters up to code 32 trimmed at both ends.
QString FwVersionFromAnswer(const QString& TransferBytes);
// The fiscal storage's OSU support status as the page shows it.
QString OsuSupportValueToString(int Value);

class TfmExtendedService : public TPage {
  Q_OBJECT

 public:
  explicit TfmExtendedService(QWidget* parent = nullptr);

  QPushButton* bntEnableClassicPrint;
  QPushButton* bntEnableCompactPrint;
  QLineEdit* edtServicePassword;
  QComboBox* cbLogSettings;
  QPushButton* btnGetFwVersion;
  QLineEdit* edtFwVersion;
  QPushButton* btnFNOSUSupport;
  QLineEdit* edtOSUSupport;

  void bntEnableClassicPrintClick();
  void bntEnableCompactPrintClick();
  void btnGetFwVersionClick();
  void btnFNOSUSupportClick();

  // The index of the item whose text is the shown text, blanks at both ends
  // ignored; raises the input error when none is.
  int LogSettingsIndex() const;

 private:
  struct TServiceWrite;
  struct TRawCommand;

  void SetTableValue(int Table, int Field, int Value);
  void SetServiceTableValue(int Table, int Field, int Value, int ServicePassword);
  void WritePreset(bool Compact);
  void ServiceWriteClick(const TServiceWrite& Write);
  void RawCommandClick(const TRawCommand& Command);
};

}  // namespace velmor
