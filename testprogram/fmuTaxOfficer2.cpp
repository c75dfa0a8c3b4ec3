/*
 * Fetches short reports over a range of sessions or dates, and activation parameters, into
 * read-only fields. The three clicks run alike: confirm the password, open a bracket, set the
 * inputs, call the driver, then show the results or empty all outputs. The password question, spin
 * boxes and date pickers come from the first tax page's free functions.
 */
#include "testprogram/fmuTaxOfficer2.h"

#include "driver/untDriver.h"
#include "testprogram/FieldRows.h"
#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmor {

TfmTaxOfficer2::TfmTaxOfficer2(QWidget* parent) : TPage(parent) {
  setObjectName("fmTaxOfficer2");
  setWindowTitle(Res(u"НИ 2"));
  // The fields, the buttons below them; the page scrolls in its sheet.
  auto* columns = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  columns->addLayout(grid);
  // The numbers start at 1 here, while the first tax page starts its own at 0.
  seFirstSessionNumber = NewNumberSpin(this, "seFirstSessionNumber", 1);
  seLastSessionNumber = NewNumberSpin(this, "seLastSessionNumber", 1);
  seRegistrationNumber = NewNumberSpin(this, "seRegistrationNumber", 1);
  dtpFirstSessionDate = NewDatePicker(this, "dtpFirstSessionDate");
  dtpLastSessionDate = NewDatePicker(this, "dtpLastSessionDate");
  // From here on the edits only show results; these seven are the ones ClearPage empties, so a new
  // output has to be added there too.
  edtSumm1 = NewFieldEdit(this, "edtSumm1", true);
  edtSumm2 = NewFieldEdit(this, "edtSumm2", true);
  edtSumm3 = NewFieldEdit(this, "edtSumm3", true);
  edtSumm4 = NewFieldEdit(this, "edtSumm4", true);
  edtSessionNumber = NewFieldEdit(this, "edtSessionNumber", true);
  edtECRDate = NewFieldEdit(this, "edtECRDate", true);
  edtEKLZNumber = NewFieldEdit(this, "edtEKLZNumber", true);
  ShowChars(edtEKLZNumber, 10);
  // Rows follow call order, which is why the activation number, an input, can stand among the
  // outputs.
  int row = 0;
  AddFieldRow(grid, row++, Res(u"Начальная смена:"), seFirstSessionNumber);
  AddFieldRow(grid, row++, Res(u"Конечная смена:"), seLastSessionNumber);
  AddFieldRow(grid, row++, Res(u"Начальная дата:"), dtpFirstSessionDate);
  AddFieldRow(grid, row++, Res(u"Конечная дата:"), dtpLastSessionDate);
  AddFieldRow(grid, row++, Res(u"Продажа:"), edtSumm1);
  AddFieldRow(grid, row++, Res(u"Покупка:"), edtSumm2);
  AddFieldRow(grid, row++, Res(u"Возврат продаж:"), edtSumm3);
  AddFieldRow(grid, row++, Res(u"Возврат покупок:"), edtSumm4);
  AddFieldRow(grid, row++, Res(u"№ активизации:"), seRegistrationNumber);
  AddFieldRow(grid, row++, Res(u"Номер смены:"), edtSessionNumber);
  AddFieldRow(grid, row++, Res(u"Дата:"), edtECRDate);
  AddFieldRow(grid, row++, Res(u"Регистр. номер:"), edtEKLZNumber);
  grid->setColumnStretch(1, 1);

  auto* buttons = new QVBoxLayout;
  columns->addLayout(buttons);
  buttons->addWidget(NewButton(this, "btnGetShortReportInSessionRange", Res(u"Запрос короткого отчета по диапазону смен"),
                               &TfmTaxOfficer2::btnGetShortReportInSessionRangeClick));
  buttons->addWidget(NewButton(this, "btnGetShortReportInDatesRange", Res(u"Запрос короткого отчета по диапазону дат"),
                               &TfmTaxOfficer2::btnGetShortReportInDatesRangeClick));
  buttons->addWidget(NewButton(this, "btnReadEKLZActivizationParams", Res(u"Чтение параметров активизации ЭКЛЗ"),
                               &TfmTaxOfficer2::btnReadEKLZActivizationParamsClick));
  buttons->addStretch(1);
}

// Skips the capability read, so Lock stays true and the warning depends on the passwords alone: it
// appears whenever the entered one differs from the one to be sent, on every model.
bool TfmTaxOfficer2::Confirm() { return ConfirmNI(this, ReadTaxPasswordState(*this, false)); }

// Serves all three clicks, so a failed activation read also removes the sums of an earlier report,
// and a failed report removes the activation data.
void TfmTaxOfficer2::ClearPage() {
  for (QLineEdit* e : {edtECRDate, edtSessionNumber, edtSumm1, edtSumm2, edtSumm3, edtSumm4, edtEKLZNumber}) e->clear();
}

// Expects a report call that has just succeeded. Both pairs of limits are overwritten from the
// driver, so a request by sessions also updates the dates. The sums go through the driver's own
// formatting rather than being turned into text here.
void TfmTaxOfficer2::ShowReport(TDriver& Driver) {
  seFirstSessionNumber->setValue(Driver.FirstSessionNumber());
  seLastSessionNumber->setValue(Driver.LastSessionNumber());
  ShowPickerDate(dtpFirstSessionDate, Driver.FirstSessionDate());
  ShowPickerDate(dtpLastSessionDate, Driver.LastSessionDate());
  ShowText(edtSumm1, Q(Driver.AmountToStr(Driver.Summ1())));
  ShowText(edtSumm2, Q(Driver.AmountToStr(Driver.Summ2())));
  ShowText(edtSumm3, Q(Driver.AmountToStr(Driver.Summ3())));
  ShowText(edtSumm4, Q(Driver.AmountToStr(Driver.Summ4())));
}

void TfmTaxOfficer2::btnGetShortReportInSessionRangeClick() {
  if (!Confirm()) return;
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_FirstSessionNumber(seFirstSessionNumber->value());
  d->set_LastSessionNumber(seLastSessionNumber->value());
  // Returning the void call ends the click in one step; ShowReport is never reached with
  // properties of a failed request.
  if (d->GetShortReportInSessionRange() != 0) return ClearPage();
  ShowReport(*d);
}

void TfmTaxOfficer2::btnGetShortReportInDatesRangeClick() {
  if (!Confirm()) return;
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // The pickers supply whole days, so both limits are sent without a time of day.
  d->set_FirstSessionDate(PickerDate(dtpFirstSessionDate));
  d->set_LastSessionDate(PickerDate(dtpLastSessionDate));
  if (d->GetShortReportInDatesRange() != 0) return ClearPage();
  ShowReport(*d);
}

// Looks up one activation by its number. Success fills the date, session and EKLZ number and
// leaves the sums of the last report standing.
void TfmTaxOfficer2::btnReadEKLZActivizationParamsClick() {
  if (!Confirm()) return;
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_RegistrationNumber(seRegistrationNumber->value());
  if (d->ReadEKLZActivizationParams() != 0) return ClearPage();
  ShowText(edtECRDate, DateText(d->Date()));
  ShowText(edtSessionNumber, QString::number(d->SessionNumber()));
  ShowText(edtEKLZNumber, Q(d->EKLZNumber()));
}

}  // namespace velmor
