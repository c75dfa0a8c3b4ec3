// The FFD version of the registration.
#pragma once

#include "wizard/ParamPage.h"

class QComboBox;

namespace wizard {

class TfmFFD : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmFFD(QWidget* Parent = nullptr);
  void FormShow() override;
  void Next() override;

  QComboBox* cbbFFD;
};

}  // namespace wizard
