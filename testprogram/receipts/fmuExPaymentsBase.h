// What the two extra-payment dialogs share: a column of sum edits (a range
// of payment kinds), OK as the default button and the sums last accepted.
// The edits are restored at creation (each on its own: a stored text that
// is no amount gives 0 and shows "0") and stored when the dialog goes,
// under the form's name; OK takes every sum or, when one does not convert,
// none (its error names the field and the dialog stays open); closing
// without OK puts the accepted sums back into the edits.
#pragma once

#include "driver/Types.h"
#include "testprogram/BaseForm.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <array>

namespace velmor {

class TfmExPaymentsBase : public QDialog, public TBaseForm {
  Q_OBJECT

 public:
  // Sums First to Last; the edit of sum n is named by EditNumber(n).
  TfmExPaymentsBase(const char* FormName, int First, int Last, int (*EditNumber)(int), QWidget* parent = nullptr);
  // Stores the edits.
  ~TfmExPaymentsBase() override;

  // The sums as last accepted, by payment kind (only First..Last are used).
  std::array<Currency, 17> Summ{};

  QLineEdit* SummEdit(int n) const { return FEdits[n]; }
  QPushButton* btnOk;

  // Takes every sum from its edit, or none when one of them does not
  // convert (raising that one's GetSumm error).
  void UpdateObject();
  void btnOkClick();
  void done(int Result) override;

 private:
  void LoadParams();
  void SaveParams();
  void ShowSumms();

  int FFirst, FLast;
  std::array<QLineEdit*, 17> FEdits{};
};

}  // namespace velmor
