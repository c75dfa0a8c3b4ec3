// The page "ЛУ": the driver's logical devices, named connection profiles
// with a port, a rate, a computer name and a time-out.
#pragma once

#include "testprogram/untPages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace velmor {

class TfmLogicDevice : public TPage {
  Q_OBJECT

 public:
  explicit TfmLogicDevice(QWidget* parent = nullptr);
  void Initialize() override;

  QLineEdit* edtLDName;
  QSpinBox* seLDNumber;
  QSpinBox* seLDIndex;
  QLineEdit* edtLDCount;
  QComboBox* cbComNumber;
  QComboBox* cbBaudRate;
  QLineEdit* edtComputerName;
  QPushButton* btnComputerName;
  QSpinBox* seTimeout;
  QPushButton* btnAddLD;
  QPushButton* btnDeleteLD;
  QPushButton* btnGetCountLD;
  QPushButton* btnEnumLD;
  QPushButton* btnSetParamLD;
  QPushButton* btnGetParamLD;
  QPushButton* btnSetActiveLD;
  QPushButton* btnGetActiveLD;

  void btnAddLDClick();
  void btnDeleteLDClick();
  void btnGetCountLDClick();
  void btnEnumLDClick();
  void btnSetParamLDClick();
  void btnGetParamLDClick();
  void btnSetActiveLDClick();
  void btnGetActiveLDClick();
  void btnComputerNameClick();

 private:
  void SetLDParams();
  void GetLDParams();
};

}  // namespace velmor
