/*
 * Offers three separate reset commands, each a button whose handler opens a TButtonBracket and
 * makes one driver call. The handlers share no state and need no order among themselves. None of
 * them examines the result of its call.
 */
#include "testprogram/fmuResetSettings.h"

#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QLabel>

namespace velmor {

TfmResetSettings::TfmResetSettings(QWidget* parent) : TPage(parent) {
  setObjectName("fmResetSettings");
  setWindowTitle(Res(u"Обнуление"));
  auto* grid = new QGridLayout(this);
  // Each caption names its action: none of them asks first.
  btnResetSummary = NewButton(this, "btnResetSummary", Res(u"Общее гашение"), &TfmResetSettings::btnResetSummaryClick);
  btnResetSummary->setToolTip("ResetSummary");
  btnResetSettings = NewButton(this, "btnResetSettings", Res(u"Технологическое обнуление"),
                               &TfmResetSettings::btnResetSettingsClick);
  btnResetSettings->setToolTip("ResetSettings");
  btnInitEEPROM =
      NewButton(this, "btnInitEEPROM", Res(u"Инициализировать EEPROM"), &TfmResetSettings::btnInitEEPROMClick);
  grid->addWidget(btnResetSummary, 0, 0);
  grid->addWidget(btnResetSettings, 1, 0);
  grid->addWidget(btnInitEEPROM, 2, 0);
  // Only a hint beside the EEPROM button: the page does not check the model, and the button stays
  // available with any register.
  auto* note = new QLabel(Res(u"(для Белорусского ФР)"), this);
  note->setObjectName("lblInitEEPROM");
  grid->addWidget(note, 2, 1);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(3, 1);
}

// The bracket is a local object, so it closes after the driver call, and also when that call
// throws.
void TfmResetSettings::btnResetSummaryClick() {
  TButtonBracket bracket(*this);
  Driver()->ResetSummary();
}

void TfmResetSettings::btnResetSettingsClick() {
  TButtonBracket bracket(*this);
  Driver()->ResetSettings();
}

void TfmResetSettings::btnInitEEPROMClick() {
  TButtonBracket bracket(*this);
  Driver()->InitEEPROM();
}

}  // namespace velmor
