// The user's INN and the registration number.
#pragma once

#include "wizard/ParamPage.h"

class QLabel;
class QLineEdit;

namespace wizard {

class TfmINN : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmINN(QWidget* Parent = nullptr);
  void FormShow() override;
  void Next() override;

  QLineEdit* edtINN;
  QLineEdit* edtRNM;
  QLabel* lblInfo;
};

}  // namespace wizard
