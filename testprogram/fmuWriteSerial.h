// The page "Программирование": the register's serial number, the decimal
// point of its amounts and the service centre's password.
#pragma once

#include "testprogram/untPages.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace velmor {

class TfmWriteSerial : public TPage {
  Q_OBJECT

 public:
  explicit TfmWriteSerial(QWidget* parent = nullptr);

  QGroupBox* gbSerialNumber;
  QLineEdit* edtSerialNumber;
  QPushButton* btnSetSerialNumber;
  QGroupBox* gbPointPosition;
  QComboBox* cbPointPosition;
  QPushButton* btnSetPointPosition;
  QGroupBox* gbSCPassword;
  QLineEdit* edtSCPassword;
  QLineEdit* edtNewSCPassword;
  QPushButton* btnSetSCPassword;

  void btnSetSerialNumberClick();
  void btnSetPointPositionClick();
  void btnSetSCPasswordClick();
};

}  // namespace velmor
