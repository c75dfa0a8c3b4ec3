// The pages "НИ" and "НИ 2": the tax inspector's operations of a register
// with a fiscal memory, sent under the tax inspector's password that the
// user puts into the main window's password field.
#pragma once

#include "driver/Types.h"
#include "testprogram/untPages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace velmor {

class TDriver;

// What the password question needs, read in a bracket of its own.
struct TTaxPasswordState {
  bool Lock = true;  // the model locks on a wrong tax password
  int Entered = 0;   // EnteredTaxPassword
  int Password = 0;
};

// Reads the state through the driver inside the page's bracket: with
// ReadLock the capability first (a failing read ends the click).
TTaxPasswordState ReadTaxPasswordState(TPage& Page, bool ReadLock);
// The warning before a password the device has not accepted yet is sent;
// true when the click goes on.
bool ConfirmNI(QWidget* Page, const TTaxPasswordState& State);

// A date picker of the pages: whole days both ways.
QDateEdit* NewDatePicker(QWidget* Page, const char* Name);
TDateTime PickerDate(const QDateEdit* Picker);
void ShowPickerDate(QDateEdit* Picker, TDateTime Value);
QSpinBox* NewNumberSpin(QWidget* Page, const char* Name, int Value);

class TfmTaxOfficer : public TPage {
  Q_OBJECT

 public:
  explicit TfmTaxOfficer(QWidget* parent = nullptr);

  QLineEdit* edtNewPasswordTI;
  QLineEdit* edtRNM;
  QLineEdit* edtINN;
  QSpinBox* seRegistrationNumber;
  QLineEdit* edtFreeRegistration;
  QLineEdit* edtSessionNumber;
  QLineEdit* edtDate;
  QSpinBox* seFirstSessionNumber;
  QSpinBox* seLastSessionNumber;
  QDateEdit* dtpFirstSessionDate;
  QDateEdit* dtpLastSessionDate;
  QComboBox* cbReportType;

  void btnFiscalizationClick();
  void btnGetFiscalizationParametersClick();
  void btnGetRangeDatesAndSessionsClick();
  void btnFiscalReportforDatesRangeClick();
  void btnFiscalReportforSessionRangeClick();
  void btnInterruptFullReportClick();
  void btnOperationalTaxReportClick();

 private:
  bool Confirm();
  void ShowRange(TDriver& Driver);
};

}  // namespace velmor
