// Page 0: connect the device; creates the driver control and checks its
// version.
#pragma once

#include "wizard/ParamPage.h"

class QLabel;

namespace wizard {

inline constexpr const char* kMinDriverVersion = "4.13.0.594";

class TfmConnectDevice : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmConnectDevice(QWidget* Parent = nullptr);
  void FormShow() override;
  void Next() override;

  QLabel* lbl1;
  QLabel* lblInfo;

 private:
  // The warning that keeps the user here; empty when the driver is fit.
  QString FRefusal;
};

}  // namespace wizard
