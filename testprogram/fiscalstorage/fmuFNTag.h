// The page "Теги ОФД": one tag of any type sent to the open document or to
// the current receipt item, and a tag's type, maximum length and
// description asked of the driver. The type chooses which value fields
// apply and the property the value goes in; the driver encodes it.
#pragma once

#include "testprogram/untPages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include <cstdint>

namespace velmor {

class TfmFNTag : public TPage {
  Q_OBJECT

 public:
  explicit TfmFNTag(QWidget* parent = nullptr);

  void UpdatePage() override;

  QLineEdit* edtTagNumber;
  QComboBox* cbTagType;
  QLineEdit* edtTagValueInt;
  QLineEdit* edtTagValueStr;
  QLineEdit* edtTagVAlueFVLN;
  QLineEdit* edtTagValueBin;
  QLineEdit* edtTagValueLength;
  QDateEdit* dtPickerDate;
  QTimeEdit* dtPickerTime;
  QLineEdit* edtTagDescription;

  QPushButton* btnFNSendTag;
  QPushButton* btnSendTagOperation;
  QPushButton* btnFNGetTagDescription;
  QPushButton* btnSetCurrent;

  void btnFNSendTagClick();
  void btnSendTagOperationClick();
  void btnFNGetTagDescriptionClick();
  void btnSetCurrentClick();

  // The value of the selected type; raises EConvertError "Тип тега не
  // выбран" when no item is selected.
  int32_t GetTagType() const;
  // Selects the item carrying the value, or none when no item does.
  void SetTagType(int32_t Value);
  // Enables the value fields the selected type uses, disables the others.
  void UpdateControls();
  // TagNumber, TagType, then the value properties of the enabled fields.
  void UpdateDrvObject();
};

}  // namespace velmor
