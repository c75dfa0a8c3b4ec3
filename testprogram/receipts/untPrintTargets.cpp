/*
 * Builds print-target check boxes and copies their ticks into driver properties through pointers
 * to member setters. AddPictureTargets creates the boxes and returns pointers to them, which are
 * later handed to SetPictureTargets; that pairs each box with its setter for SetPrintFlags. The
 * page owns the boxes as their Qt parent, so the returned struct must not be used after the page
 * is gone.
 */
#include "testprogram/receipts/untPrintTargets.h"

#include "testprogram/PageSupport.h"

namespace velmor {

void SetPrintFlags(TVelmor& Driver, std::initializer_list<TPrintFlag> Flags) {
  for (const TPrintFlag& f : Flags) (Driver.*f.Property)(f.Box->isChecked());
}

QCheckBox* NewPrintFlag(QWidget* Page, const char* Name, const QString& Caption, bool Checked) {
  auto* box = new QCheckBox(Caption, Page);
  box->setObjectName(Name);
  box->setChecked(Checked);
  return box;
}

TPictureTargets AddPictureTargets(QWidget* Page, QGridLayout* Grid, int Row) {
  const TPictureTargets t{NewPrintFlag(Page, "chbUseReceiptRibbon", Res(u"Чековая лента"), true),
                          NewPrintFlag(Page, "chbUseJournalRibbon", Res(u"Контрольная лента"), true),
                          NewPrintFlag(Page, "chbUseSlipDocument", Res(u"ПД"), true),
                          NewPrintFlag(Page, "chkUseSlipCheck", Res(u"Слип-чек"), false),
                          NewPrintFlag(Page, "chbDelayedPrint", Res(u"Отложенная печать"), false)};
  int n = 0;
  for (QCheckBox* b : {t.UseReceiptRibbon, t.UseJournalRibbon, t.UseSlipDocument, t.UseSlipCheck, t.DelayedPrint}) {
    // Fills the grid from left to right: the fifth box, n = 4, lands in row Row + 2, column 0.
    Grid->addWidget(b, Row + n / 2, n % 2);
    ++n;
  }
  return t;
}

void SetPictureTargets(TVelmor& Driver, const TPictureTargets& Targets) {
  SetPrintFlags(Driver, {{Targets.UseReceiptRibbon, &TVelmor::set_UseReceiptRibbon},
                         {Targets.UseJournalRibbon, &TVelmor::set_UseJournalRibbon},
                         {Targets.UseSlipDocument, &TVelmor::set_UseSlipDocument},
                         {Targets.DelayedPrint, &TVelmor::set_DelayedPrint},
                         {Targets.UseSlipCheck, &TVelmor::set_UseSlipCheck}});
}

}  // namespace velmor
