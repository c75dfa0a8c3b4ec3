// Legal entity or individual entrepreneur.
#pragma once

#include "wizard/ParamPage.h"

class QListWidget;

namespace wizard {

class TfmSelectClientType : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmSelectClientType(QWidget* Parent = nullptr);
  void FormShow() override;
  void Next() override;

  QListWidget* listBox;

 protected:
};

}  // namespace wizard
