// The print-target check boxes of the printing pages ("Чековая лента",
// "Контрольная лента", "ПД", "Переносить строки", "Отложенная печать",
// "Слип-чек"): each button names its boxes and their driver flags in the
// order it writes them.
#pragma once

#include "driver/VelmorLib_TLB.h"

#include <QCheckBox>
#include <QGridLayout>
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

// The print targets of the picture and line pages.
struct TPictureTargets {
  QCheckBox* UseReceiptRibbon;
  QCheckBox* UseJournalRibbon;
  QCheckBox* UseSlipDocument;
  QCheckBox* UseSlipCheck;
  QCheckBox* DelayedPrint;
};

// "Чековая лента", "Контрольная лента" and "ПД" ticked, "Слип-чек" and
// "Отложенная печать" not, in that order, two a row in Grid from Row on.
TPictureTargets AddPictureTargets(QWidget* Page, QGridLayout* Grid, int Row);

// Writes UseReceiptRibbon, UseJournalRibbon, UseSlipDocument, DelayedPrint
// and UseSlipCheck, in that order.
void SetPictureTargets(TVelmor& Driver, const TPictureTargets& Targets);

// A print-target check box of a page.
QCheckBox* NewPrintFlag(QWidget* Page, const char* Name, const QString& Caption, bool Checked);

}  // namespace velmor
