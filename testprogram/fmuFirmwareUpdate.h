// The page "Прошивка": the register's own firmware update from a file by USB
// or by the serial line, after the warnings the connection, the fiscal
// storage and the shift call for, with its status polled to the end.
#pragma once

#include "testprogram/untPages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <string_view>

namespace velmor {

// Whether the storage's version text names FFD 1.2: "fn 1.2" or "fn_v_1_2",
// case-sensitive.
bool isFNCompatibleToFFD12(std::u16string_view Text);

class TfmFirmwareUpdate : public TPage {
  Q_OBJECT

 public:
  explicit TfmFirmwareUpdate(QWidget* parent = nullptr);

  QLineEdit* edtFileName;
  QPushButton* btnOpenFile;
  QComboBox* cbUpdateMethod;
  QPushButton* btnUpdateFirmware;
  QLineEdit* edtFWUpdateStatus;
  QPushButton* btnCancelFirmwareUpdate;
  QTimer* Timer;

  void btnOpenFileClick();
  void btnUpdateFirmwareClick();
  void btnCancelFirmwareUpdateClick();
  void TimerTimer();

 private:
  // A warning; true when the user goes on.
  bool Confirm(const QString& Text);
};

}  // namespace velmor
