// "Тип налогообложения и режим работы ККТ": tax systems, work modes, agent
// flags, vending-machine number, time zone and reason codes.
#pragma once

#include <array>
#include <cstdint>

#include "wizard/ParamPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wizard {

class TfmWorkMode : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmWorkMode(QWidget* Parent = nullptr);
  void FormShow() override;
  void Next() override;

  void UpdateAutomat();
  void cbTimeZoneChange();
  void btnSelectReasonCodesClick();

  // The bits of the ticked boxes; a disabled box counts as clear.
  static uint8_t Bits(const QCheckBox* const* Boxes, const int* BitNumbers, int Count);

  std::array<QCheckBox*, 5> chkTax;  // chkTax0, 1, 2, 4, 5
  std::array<QCheckBox*, 8> chkWorkMode;
  std::array<QCheckBox*, 8> chkWorkModeEx;
  std::array<QCheckBox*, 7> chkAgent;
  QLabel* lblAgent;
  QLineEdit* edtAutomatNumber;
  QLabel* lblReasonCode;
  QComboBox* cbReasonCode;
  QLabel* lblReasonCodexEx;
  QLineEdit* edtReasonCodes;
  QPushButton* btnSelectReasonCodes;
  QComboBox* cbTimeZone;

 private:
  static void SetBoxes(QCheckBox* const* Boxes, const int* BitNumbers, int Count, uint8_t Value);
  // The extended reason codes as typed; raises when the text is no number.
  uint32_t ReasonCodesValue() const;
};

}  // namespace wizard
