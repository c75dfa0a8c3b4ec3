// The raw command page "Команда": one command of the register's protocol typed
// in hexadecimal and its raw answer, the scan of every one-byte command for
// those the register does not support, and a ping of a network address by
// the register.
#pragma once

#include "testprogram/untPages.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace velmor {

class TfmCommand : public TPage {
  Q_OBJECT

 public:
  explicit TfmCommand(QWidget* parent = nullptr);

  QLineEdit* edtTxData;
  QLineEdit* edtRxData;
  QPlainTextEdit* memOut;
  QLineEdit* edtURL;
  QLineEdit* edtPingResult;
  QLineEdit* edtPingTime;
  QPushButton* btnSend;
  QPushButton* btnSupportedCommands;
  QPushButton* TntBitBtn1;

  void btnSendClick();
  void btnSupportedCommandsClick();
  void TntBitBtn1Click();

 private:
  // The scan has no stop button: only closing the main window sets it.
  bool FStopFlag = false;
};

}  // namespace velmor
