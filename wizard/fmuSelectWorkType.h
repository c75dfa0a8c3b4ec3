// What the user wants to do with the device.
#pragma once

#include "wizard/ParamPage.h"

class QLabel;
class QListWidget;

namespace wizard {

class TfmSelectWorkType : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmSelectWorkType(QWidget* Parent = nullptr);
  void FormShow() override;
  void Next() override;

  QListWidget* listBox;
  QLabel* lblDevice;

 protected:
};

}  // namespace wizard
