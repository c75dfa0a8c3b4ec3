#include "testprogram/fmuTaxOfficer2.h"

#include "driver/untDriver.h"
#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmor {

namespace {

QLineEdit* NewOutput(QWidget* Page, const char* Name) {
  auto* e = new QLineEdit(Page);
  e->setObjectName(Name);
  e->setReadOnly(true);
  return e;
}

void AddRow(QGridLayout* Grid, int Row, const QString& Label, QWidget* Field) {
  auto* label = new QLabel(Label, Field->parentWidget());
  label->setBuddy(Field);
  Grid->addWidget(label, Row, 0);
  Grid->addWidget(Field, Row, 1);
}

void Show(QLineEdit* Edit, const QString& Text) {
  Edit->setText(Text);
  Edit->setCursorPosition(0);
}

}  // namespace

TfmTaxOfficer2::TfmTaxOfficer2(QWidget* parent) : TPage(parent) {
  setObjectName("fmTaxOfficer2");
  setWindowTitle(Res(u"НИ 2"));
  // The fields, the buttons below them; the page scrolls in its sheet.
  auto* columns = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  columns->addLayout(grid);
  seFirstSessionNumber = NewNumberSpin(this, "seFirstSessionNumber", 1);
  seLastSessionNumber = NewNumberSpin(this, "seLastSessionNumber", 1);
  seRegistrationNumber = NewNumberSpin(this, "seRegistrationNumber", 1);
  dtpFirstSessionDate = NewDatePicker(this, "dtpFirstSessionDate");
  dtpLastSessionDate = NewDatePicker(this, "dtpLastSessionDate");
  edtSumm1 = NewOutput(this, "edtSumm1");
  edtSumm2 = NewOutput(this, "edtSumm2");
  edtSumm3 = NewOutput(this, "edtSumm3");
  edtSumm4 = NewOutput(this, "edtSumm4");
  edtSessionNumber = NewOutput(this, "edtSessionNumber");
  edtECRDate = NewOutput(this, "edtECRDate");
  edtEKLZNumber = NewOutput(this, "edtEKLZNumber");
  ShowChars(edtEKLZNumber, 10);
  int row = 0;
  AddRow(grid, row++, Res(u"Начальная смена:"), seFirstSessionNumber);
  AddRow(grid, row++, Res(u"Конечная смена:"), seLastSessionNumber);
  AddRow(grid, row++, Res(u"Начальная дата:"), dtpFirstSessionDate);
  AddRow(grid, row++, Res(u"Конечная дата:"), dtpLastSessionDate);
  AddRow(grid, row++, Res(u"Продажа:"), edtSumm1);
  AddRow(grid, row++, Res(u"Покупка:"), edtSumm2);
  AddRow(grid, row++, Res(u"Возврат продаж:"), edtSumm3);
  AddRow(grid, row++, Res(u"Возврат покупок:"), edtSumm4);
  AddRow(grid, row++, Res(u"№ активизации:"), seRegistrationNumber);
  AddRow(grid, row++, Res(u"Номер смены:"), edtSessionNumber);
  AddRow(grid, row++, Res(u"Дата:"), edtECRDate);
  AddRow(grid, row++, Res(u"Регистр. номер:"), edtEKLZNumber);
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

bool TfmTaxOfficer2::Confirm() { return ConfirmNI(this, ReadTaxPasswordState(*this, false)); }

void TfmTaxOfficer2::ClearPage() {
  for (QLineEdit* e : {edtECRDate, edtSessionNumber, edtSumm1, edtSumm2, edtSumm3, edtSumm4, edtEKLZNumber}) e->clear();
}

void TfmTaxOfficer2::ShowReport(TDriver& Driver) {
  seFirstSessionNumber->setValue(Driver.FirstSessionNumber());
  seLastSessionNumber->setValue(Driver.LastSessionNumber());
  ShowPickerDate(dtpFirstSessionDate, Driver.FirstSessionDate());
  ShowPickerDate(dtpLastSessionDate, Driver.LastSessionDate());
  Show(edtSumm1, Q(Driver.AmountToStr(Driver.Summ1())));
  Show(edtSumm2, Q(Driver.AmountToStr(Driver.Summ2())));
  Show(edtSumm3, Q(Driver.AmountToStr(Driver.Summ3())));
  Show(edtSumm4, Q(Driver.AmountToStr(Driver.Summ4())));
}

void TfmTaxOfficer2::btnGetShortReportInSessionRangeClick() {
  if (!Confirm()) return;
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_FirstSessionNumber(seFirstSessionNumber->value());
  d->set_LastSessionNumber(seLastSessionNumber->value());
  if (d->GetShortReportInSessionRange() != 0) return ClearPage();
  ShowReport(*d);
}

void TfmTaxOfficer2::btnGetShortReportInDatesRangeClick() {
  if (!Confirm()) return;
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_FirstSessionDate(PickerDate(dtpFirstSessionDate));
  d->set_LastSessionDate(PickerDate(dtpLastSessionDate));
  if (d->GetShortReportInDatesRange() != 0) return ClearPage();
  ShowReport(*d);
}

void TfmTaxOfficer2::btnReadEKLZActivizationParamsClick() {
  if (!Confirm()) return;
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_RegistrationNumber(seRegistrationNumber->value());
  if (d->ReadEKLZActivizationParams() != 0) return ClearPage();
  Show(edtECRDate, DateText(d->Date()));
  Show(edtSessionNumber, QString::number(d->SessionNumber()));
  Show(edtEKLZNumber, Q(d->EKLZNumber()));
}

}  // namespace velmor
