/*
 * Carries out the tax inspector's operations on the register. A driver click first reads the
 * password state in a short bracket, asks the user where needed, and only then opens a second
 * bracket to set driver properties, run one operation and show its results. Refusing a question
 * ends the click before that operation. The free functions for the question, the date pickers and
 * the spin boxes also serve the second tax page, so changes to them affect both.
 */
#include "testprogram/fmuTaxOfficer.h"

#include "common/qt/DigitFilter.h"
#include "common/qt/Dialogs.h"
#include "common/qt/Tag.h"
#include "common/qt/untUtilQt.h"
#include "driver/untDriver.h"
#include "testprogram/FieldRows.h"
#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace velmor {

// The bracket ends with this function, so the question that follows is asked outside it and the
// caller opens a new one for the operation. Without ReadLock the state keeps its default Lock of
// true, which leaves the decision to the two passwords alone.
TTaxPasswordState ReadTaxPasswordState(TPage& Page, bool ReadLock) {
  TButtonBracket bracket(Page);
  const auto d = Driver();
  TTaxPasswordState s;
  if (ReadLock) s.Lock = d->CapTaxPasswordLock();
  s.Entered = d->EnteredTaxPassword();
  s.Password = d->Password();
  return s;
}

// Asks only if the model can lock and the password to be sent differs from the one already
// entered. With Entered 0 and Password 5 the warning appears; once Entered is 5 too, the click
// goes on silently. Yes is the default here, unlike in the question about fiscalization.
bool ConfirmNI(QWidget* Page, const TTaxPasswordState& State) {
  if (!State.Lock || State.Entered == State.Password) return true;
  const QString text = Res(u"Будет введен пароль налогового инспектора (%1)\r\nВ случае ошибки принтер будет "
                           u"заблокирован до ввода правильного пароля.\r\nПродолжить?")
                           .arg(State.Password);
  return qt::Dialogs().MessageBox(Page, QMessageBox::Warning, Res(u"Внимание!"), text,
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

QDateEdit* NewDatePicker(QWidget* Page, const char* Name) {
  auto* picker = new QDateEdit(QDate::currentDate(), Page);
  picker->setObjectName(Name);
  picker->setCalendarPopup(true);
  return picker;
}

// Midnight gives a value without a time of day, so a range limit is a whole day.
TDateTime PickerDate(const QDateEdit* Picker) { return qt::ToTDateTime(QDateTime(Picker->date(), QTime(0, 0))); }

// Rounds down to the day, so 45000.75 is shown as day 45000. A value that can't be converted
// leaves the picker's date as it was.
void ShowPickerDate(QDateEdit* Picker, TDateTime Value) {
  if (const auto dt = qt::FromTDateTime(std::floor(Value))) Picker->setDate(dt->date());
}

QSpinBox* NewNumberSpin(QWidget* Page, const char* Name, int Value) {
  auto* spin = new QSpinBox(Page);
  spin->setObjectName(Name);
  // Must come before setValue: a new QSpinBox allows only 0 to 99 and would turn a start value of
  // 150 into 99.
  spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  spin->setValue(Value);
  return spin;
}

TfmTaxOfficer::TfmTaxOfficer(QWidget* parent) : TPage(parent) {
  setObjectName("fmTaxOfficer");
  setWindowTitle(Res(u"НИ"));
  // The fields, the buttons below them; the page scrolls in its sheet.
  auto* columns = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  columns->addLayout(grid);

  // The last flag separates the two kinds of edit on this page: false for those the user fills,
  // true for those that only show results.
  edtNewPasswordTI = NewFieldEdit(this, "edtNewPasswordTI", false);
  qt::SetTag(edtNewPasswordTI, qt::kTagNotStored);
  edtRNM = NewFieldEdit(this, "edtRNM", false, "0");
  edtINN = NewFieldEdit(this, "edtINN", false, "0");
  // Typed keys only: a pasted text goes in as it is and is checked on sending.
  auto* filter = new qt::TDigitFilter(".", this);
  filter->SetKeysOnly(true);
  for (QLineEdit* e : {edtNewPasswordTI, edtRNM, edtINN}) {
    // Qt cuts text at this length however it gets in, whether typed, pasted or set by the program.
    e->setMaxLength(100);
    filter->Watch(e);
  }
  ShowChars(edtRNM, 16);
  ShowChars(edtINN, 12);
  seRegistrationNumber = NewNumberSpin(this, "seRegistrationNumber", 0);
  edtFreeRegistration = NewFieldEdit(this, "edtFreeRegistration", true);
  edtSessionNumber = NewFieldEdit(this, "edtSessionNumber", true);
  edtDate = NewFieldEdit(this, "edtDate", true);
  seFirstSessionNumber = NewNumberSpin(this, "seFirstSessionNumber", 0);
  seLastSessionNumber = NewNumberSpin(this, "seLastSessionNumber", 0);
  dtpFirstSessionDate = NewDatePicker(this, "dtpFirstSessionDate");
  dtpLastSessionDate = NewDatePicker(this, "dtpLastSessionDate");
  cbReportType = new QComboBox(this);
  cbReportType->setObjectName("cbReportType");
  // The order is part of the protocol with the report clicks: index 1, the long report, is sent as
  // true.
  cbReportType->addItems({Res(u"короткий"), Res(u"длинный")});

  // Each call takes the current row and moves on, so a field can be inserted between two others
  // without renumbering.
  int row = 0;
  AddFieldRow(grid, row++, Res(u"Новый пароль НИ:"), edtNewPasswordTI);
  AddFieldRow(grid, row++, Res(u"РНМ:"), edtRNM);
  AddFieldRow(grid, row++, Res(u"ИНН:"), edtINN);
  AddFieldRow(grid, row++, Res(u"Номер фискализации:"), seRegistrationNumber);
  AddFieldRow(grid, row++, Res(u"Количество оставшихся фискализаций:"), edtFreeRegistration);
  AddFieldRow(grid, row++, Res(u"Номер смены перед фискализацией:"), edtSessionNumber);
  AddFieldRow(grid, row++, Res(u"Дата фискализации:"), edtDate);
  AddFieldRow(grid, row++, Res(u"Начальная смена:"), seFirstSessionNumber);
  AddFieldRow(grid, row++, Res(u"Конечная смена:"), seLastSessionNumber);
  AddFieldRow(grid, row++, Res(u"Начальная дата:"), dtpFirstSessionDate);
  AddFieldRow(grid, row++, Res(u"Конечная дата:"), dtpLastSessionDate);
  AddFieldRow(grid, row++, Res(u"Тип отчета:"), cbReportType);
  grid->setColumnStretch(1, 1);

  auto* buttons = new QVBoxLayout;
  columns->addLayout(buttons);
  buttons->addWidget(NewButton(this, "btnFiscalization", Res(u"Фискализация"), &TfmTaxOfficer::btnFiscalizationClick));
  buttons->addWidget(NewButton(this, "btnGetFiscalizationParameters", Res(u"Параметры фискализации"),
                               &TfmTaxOfficer::btnGetFiscalizationParametersClick));
  buttons->addWidget(NewButton(this, "btnGetRangeDatesAndSessions", Res(u"Получить диапазон дат и смен"),
                               &TfmTaxOfficer::btnGetRangeDatesAndSessionsClick));
  buttons->addWidget(NewButton(this, "btnFiscalReportforDatesRange", Res(u"Отчёт по диапазону дат"),
                               &TfmTaxOfficer::btnFiscalReportforDatesRangeClick));
  buttons->addWidget(NewButton(this, "btnFiscalReportforSessionRange", Res(u"Отчёт по диапазону смен"),
                               &TfmTaxOfficer::btnFiscalReportforSessionRangeClick));
  buttons->addWidget(NewButton(this, "btnInterruptFullReport", Res(u"Прервать полный отчёт"),
                               &TfmTaxOfficer::btnInterruptFullReportClick));
  buttons->addWidget(NewButton(this, "btnOperationalTaxReport", Res(u"Оперативный отчет НИ"),
                               &TfmTaxOfficer::btnOperationalTaxReportClick));
  buttons->addStretch(1);
}

// Reads the lock capability as well, so a model that doesn't lock raises no question. The
// fiscalization click doesn't use this method because it needs the state for two questions.
bool TfmTaxOfficer::Confirm() { return ConfirmNI(this, ReadTaxPasswordState(*this, true)); }

// Replaces the entered limits with those the driver holds, sessions and dates alike, even if the
// report was asked for by only one of them. Call it only after a successful operation. The
// parameter hides the Driver() function inside the body.
void TfmTaxOfficer::ShowRange(TDriver& Driver) {
  seFirstSessionNumber->setValue(Driver.FirstSessionNumber());
  seLastSessionNumber->setValue(Driver.LastSessionNumber());
  ShowPickerDate(dtpFirstSessionDate, Driver.FirstSessionDate());
  ShowPickerDate(dtpLastSessionDate, Driver.LastSessionDate());
}

void TfmTaxOfficer::btnFiscalizationClick() {
  // Both questions come from the one capability read of the click.
  const TTaxPasswordState state = ReadTaxPasswordState(*this, true);
  // This question defaults to No because the step can't be undone. Like the password warning after
  // it, it is asked only if Lock is set.
  if (state.Lock && qt::Dialogs().MessageBox(this, QMessageBox::Warning, Res(u"Внимание!"),
                                             Res(u"Фискализацию аппарата нельзя отменить.\r\nВы хотите продолжить?"),
                                             QMessageBox::Yes | QMessageBox::No,
                                             QMessageBox::No) != QMessageBox::Yes)
    return;
  if (!ConfirmNI(this, state)) return;
  TButtonBracket bracket(*this);
  // Checked before StrToInt, with the field's caption at hand for the message, and before any
  // property is set, so bad text leaves the driver's values unchanged.
  qt::CheckIntStr(edtNewPasswordTI->text(), Res(u"Новый пароль НИ"));
  const int password = StrToInt(U(edtNewPasswordTI->text()));
  const auto d = Driver();
  d->set_NewPasswordTI(password);
  d->set_RNM(U(edtRNM->text()));
  d->set_INN(U(edtINN->text()));
  if (d->Fiscalization() != 0) {
    // Empties the pure results, so figures of an earlier fiscalization can't be taken for this
    // one's. The entered password and numbers stay for another try.
    for (QLineEdit* e : {edtFreeRegistration, edtSessionNumber, edtDate}) e->clear();
    return;
  }
  seRegistrationNumber->setValue(d->RegistrationNumber());
  ShowText(edtFreeRegistration, QString::number(d->FreeRegistration()));
  ShowText(edtSessionNumber, QString::number(d->SessionNumber()));
  ShowText(edtDate, DateText(d->Date()));
}

// The registration number selects which fiscalization to show. Its password, RNM and INN go into
// the same edits the fiscalization click sends from, so they replace whatever was typed there.
void TfmTaxOfficer::btnGetFiscalizationParametersClick() {
  if (!Confirm()) return;
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_RegistrationNumber(seRegistrationNumber->value());
  if (d->GetFiscalizationParameters() != 0) {
    // Only the two result fields are emptied; the editable ones keep their text after a failure.
    edtDate->clear();
    edtSessionNumber->clear();
    return;
  }
  ShowText(edtNewPasswordTI, QString::number(d->NewPasswordTI()));
  ShowText(edtRNM, qt::GetRNM(Q(d->RNM())));
  ShowText(edtINN, qt::GetINN(Q(d->INN())));
  ShowText(edtSessionNumber, QString::number(d->SessionNumber()));
  ShowText(edtDate, DateText(d->Date()));
}

// Sends no input. The range it brings fills the very fields that the two range reports take their
// limits from.
void TfmTaxOfficer::btnGetRangeDatesAndSessionsClick() {
  if (!Confirm()) return;
  TButtonBracket bracket(*this);
  const auto d = Driver();
  if (d->GetRangeDatesAndSessions() == 0) ShowRange(*d);
}

void TfmTaxOfficer::btnFiscalReportforDatesRangeClick() {
  if (!Confirm()) return;
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // Any index but 1, including the -1 of an empty selection, asks for the short report.
  d->set_ReportType(cbReportType->currentIndex() == 1);
  d->set_FirstSessionDate(PickerDate(dtpFirstSessionDate));
  d->set_LastSessionDate(PickerDate(dtpLastSessionDate));
  // On failure the limits stay as the user entered them.
  if (d->FiscalReportForDatesRange() == 0) ShowRange(*d);
}

void TfmTaxOfficer::btnFiscalReportforSessionRangeClick() {
  if (!Confirm()) return;
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_ReportType(cbReportType->currentIndex() == 1);
  // Only session numbers are sent as limits; the dates on the page play no part until ShowRange
  // refreshes them.
  d->set_FirstSessionNumber(seFirstSessionNumber->value());
  d->set_LastSessionNumber(seLastSessionNumber->value());
  if (d->FiscalReportForSessionRange() == 0) ShowRange(*d);
}

// The result code is not used here, as no field of the page depends on it.
void TfmTaxOfficer::btnInterruptFullReportClick() {
  if (!Confirm()) return;
  TButtonBracket bracket(*this);
  Driver()->InterruptFullReport();
}

void TfmTaxOfficer::btnOperationalTaxReportClick() {
  if (!Confirm()) return;
  TButtonBracket bracket(*this);
  Driver()->PrintOperationalTaxReport();
}

}  // namespace velmor
