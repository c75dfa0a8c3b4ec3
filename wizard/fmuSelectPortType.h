// The link type (serial port or network) and the administrator's password.
#pragma once

#include "wizard/ParamPage.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace wizard {

class TfmSelectPortType : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmSelectPortType(QWidget* Parent = nullptr);
  void FormShow() override;
  void Next() override;

  QListWidget* listBox;
  QLabel* lbl1;
  QLineEdit* edtSysAdminPassword;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
};

}  // namespace wizard
