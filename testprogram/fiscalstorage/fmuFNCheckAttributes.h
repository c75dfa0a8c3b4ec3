// The page "Атрибуты чека": the attributes of an open receipt that belong to
// no item (the buyer's contact, the sender's address, a user attribute, the
// correction data of a correction receipt, the buyer data 1256, the
// operation requisite 1270, the industry requisite of the receipt 1261 or of
// the current item 1260, the cashless payment data 1235). Everything sits
// in one column that scrolls by the mouse wheel.
#pragma once

#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeEdit>

namespace velmor {

// The scroll box's position after a wheel turn: the old position minus the
// wheel's angle delta divided by 10 (integer division; a positive delta
// scrolls up), kept between 0 and Range.
int WheelScrollPosition(int Position, int Delta, int Range);

class TfmFNCheckAttributes : public TPage {
  Q_OBJECT

 public:
  explicit TfmFNCheckAttributes(QWidget* parent = nullptr);

  QScrollArea* ScrollBox;

  QLineEdit* edtCustomerEmail;
  QLineEdit* edtSenderEmail;
  QLineEdit* edtUserAttributeName;
  QLineEdit* edtUserAttributeValue;

  QComboBox* cbCorrectionType;
  QLineEdit* edtDocNumber;
  QDateEdit* dtpDate;

  QLineEdit* edtCustomer;
  QCheckBox* chkCustomer;
  QLineEdit* edtCustomerINN;
  QCheckBox* chkCustomerINN;
  QLineEdit* edtCustomerAddress;
  QCheckBox* chkCustomerAddress;
  QDateEdit* dtCustomerBirthday;
  QCheckBox* chkCustomerBirthday;
  QLineEdit* edtCustomerOrigin;
  QCheckBox* chkCustomerOrigin;
  QComboBox* cbCustomerDocumentType;
  QCheckBox* chkCustomerDocumentType;
  QLineEdit* edtCustomerDocumentData;
  QCheckBox* chkCustomerDocumentData;

  QLineEdit* edtOperationID;
  QCheckBox* chkOperationID;
  QLineEdit* edtOperationData;
  QCheckBox* chkOperationData;
  QDateEdit* dtOperationDate;
  QTimeEdit* dtOperationTime;
  QCheckBox* chkOperationDateTime;

  QLineEdit* edtFOIV;
  QCheckBox* chkFOIV;
  QLineEdit* edtIndustryDocNumber;
  QCheckBox* chkIndustryDocNumber;
  QLineEdit* edtIndustryReqValue;
  QCheckBox* chkIndustryReqValue;
  QDateEdit* dtIndustryDocDate;
  QCheckBox* chkIndustryDocDate;

  QLineEdit* edtCashlessSumm;
  QLineEdit* edtCashlessPaymentSign;
  QLineEdit* edtCashlessID;
  QLineEdit* edtCashlessDet;
  QCheckBox* chCashlessDet;

  QPushButton* btnFnSendCustomerEmail;
  QPushButton* btnSendSenderEmail;
  QPushButton* btnSendUserAttribute;
  QPushButton* btnSendCorrectionData;
  QPushButton* btnSendCustomerData;
  QPushButton* btnSendOperationRequisite;
  QPushButton* btnSendIndustryRequisite;
  QPushButton* btnSendIndustryRequisiteOperation;
  QPushButton* btnSendCashlessPaymentInfo;

  void btnFnSendCustomerEmailClick();
  void btnSendSenderEmailClick();
  void btnSendUserAttributeClick();
  void btnSendCorrectionDataClick();
  void btnSendCustomerDataClick();
  void btnSendOperationRequisiteClick();
  void btnSendIndustryRequisiteClick();
  void btnSendIndustryRequisiteOperationClick();
  void btnSendCashlessPaymentInfoClick();

  // edtDocNumber enabled exactly for the correction by order (the second
  // type); from the constructor and on every change of the type.
  void UpdateCorrectionControls();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // The industry requisite's ticked tags, in their order: number, text.
  std::vector<std::pair<int32_t, std::u16string>> IndustryTags() const;
};

}  // namespace velmor
