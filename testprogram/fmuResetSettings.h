// The page "Обнуление": the register's total reset, its settings reset and
// the EEPROM initialisation of one model.
#pragma once

#include "testprogram/untPages.h"

#include <QPushButton>

namespace velmor {

class TfmResetSettings : public TPage {
  Q_OBJECT

 public:
  explicit TfmResetSettings(QWidget* parent = nullptr);

  QPushButton* btnResetSummary;
  QPushButton* btnResetSettings;
  QPushButton* btnInitEEPROM;

  void btnResetSummaryClick();
  void btnResetSettingsClick();
  void btnInitEEPROMClick();
};

}  // namespace velmor
