// The user, the operator and the place of installation.
#pragma once

#include "wizard/ParamPage.h"

class QLineEdit;

namespace wizard {

class TfmUserParams : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmUserParams(QWidget* Parent = nullptr);
  void FormShow() override;
  void Next() override;

  // At least one character before the first '@' and at least one after it.
  static bool IsValidEmail(const QString& Text);

  QLineEdit* edtUser;
  QLineEdit* edtOperator;
  QLineEdit* edtAddress;
  QLineEdit* edtPaymentPlace;
  QLineEdit* edtSenderEmail;
  QLineEdit* edtCashierINN;
};

}  // namespace wizard
