// A page that edits one numeric field of settings table 17 as bit flags, one
// check box per bit. The bits without a box keep what the last read gave.
#pragma once

#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdint>
#include <span>
#include <vector>

namespace velmor {

struct TBitBox {
  int Bit;
  const char* Name;
  const char16_t* Caption;
};

class TBitFieldPage : public TPage {
  Q_OBJECT

 public:
  // Field: the field of table 17, row 1; ValueLabel the caption of edtValue.
  TBitFieldPage(QWidget* parent, int Field, const char16_t* ValueLabel, std::span<const TBitBox> Boxes);

  // The last value read with the boxes' bits as they are ticked now (the
  // hidden bits 0 before any read).
  uint32_t GetValue() const;
  // Shows Value: edtValue and every box; no box reports a click.
  void SetValue(uint32_t Value);

  QLineEdit* edtValue;
  QPushButton* btnReadValue;
  QPushButton* btnWriteValue;
  std::vector<QCheckBox*> CheckBoxes;
  // The boxes' captions, wrapped beside them (a click on one clicks its box).
  std::vector<QLabel*> Captions;

  void btnReadValueClick();
  void btnWriteValueClick();

 private:
  void BoxClicked();
  bool eventFilter(QObject* Watched, QEvent* Event) override;

  int FField;
  std::vector<int> FBits;  // of CheckBoxes, in order
  uint32_t FMask = 0;      // the bits that have a box
  uint32_t FRead = 0;      // the last value read
};

}  // namespace velmor
