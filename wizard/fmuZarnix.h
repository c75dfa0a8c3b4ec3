// The retail-chain pages: the device-parameter file for the chain, the
// chain's registration-parameter file, and the cashier and FFD of the chain
// registration.
#pragma once

#include "wizard/ParamPage.h"
#include "wizard/ZarnixFiles.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace wizard {

class TfmKKTParamsZarnix : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmKKTParamsZarnix(QWidget* Parent = nullptr);
  void Next() override;

  const TZarnixKKTParamsRec& Params() const { return FParams; }

  QLineEdit* edtFactoryCode;
  QLineEdit* edtAutomatNumber;
  QComboBox* cbbModelFN;

 private:
  TZarnixKKTParamsRec FParams;
};

class TfmOpenRegParamsZarnix : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmOpenRegParamsZarnix(QWidget* Parent = nullptr);
  void Next() override;
};

class TfmRegParamsZarnix : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmRegParamsZarnix(QWidget* Parent = nullptr);
  void FormShow() override;
  void Next() override;

  QLineEdit* edtCashierName;
  QLineEdit* edtCashierPosition;
  QLineEdit* edtCashierINN;
  QLineEdit* edtFNSSite;
  QLineEdit* edtSenderEmail;
  QComboBox* cbbFFD;
  QLabel* lblReasonCode;
  QComboBox* cbbReasonCode;
};

}  // namespace wizard
