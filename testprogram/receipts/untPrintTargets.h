// The print-target check boxes of the printing pages ("Чековая лента",
// "Контрольная лента", "ПД", "Переносить строки", "Отложенная печать",
// "Слип-чек"): each button names its boxes and their driver flags in the
// order it writes them.
#pragma once

#include "driver/VelmorLib_TLB.h"

#include <QCheckBox>
#include <QString>

#include <initializer_list>

namespace velmor {

using TPrintFlagSetter = void (TVelmor::*)(bool);

struct TPrintFlag {
  const QCheckBox* Box;
  TPrintFlagSetter Property;
};

// Writes each flag, in the order given, true when its box is ticked.
void SetPrintFlags(TVelmor& Driver, std::initializer_list<TPrintFlag> Flags);

// A print-target check box of a page.
QCheckBox* NewPrintFlag(QWidget* Page, const char* Name, const QString& Caption, bool Checked);

}  // namespace velmor
