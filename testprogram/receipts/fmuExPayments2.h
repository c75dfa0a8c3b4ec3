// The dialog "Доп. типы оплаты" of the classic receipt page: the payment sums
// 5 to 16 of the extended receipt close. One instance lives for the whole run
// (created at start, see fmExPayments2); its edits are kept in the settings
// between runs under the form's name.
#pragma once

#include "driver/Types.h"
#include "testprogram/BaseForm.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <array>

namespace velmor {

class TfmExPayments2 : public QDialog, public TBaseForm {
  Q_OBJECT

 public:
  // Restores the edits of the previous run and takes their sums; an edit
  // that holds no valid amount gives the sum 0 (and shows "0").
  explicit TfmExPayments2(QWidget* parent = nullptr);
  // Stores the edits.
  ~TfmExPayments2() override;

  // The sums 5 to 16 as last accepted (elements 0 to 4 are not used).
  std::array<Currency, 17> Summ{};

  // The edit of sum n (5 to 16); sum 16 is in edtSumm17.
  QLineEdit* SummEdit(int n) const { return FEdits[n]; }
  QPushButton* btnOk;

  // Takes every sum from its edit, in order; a bad one raises GetSumm's
  // error and leaves the sums before it taken.
  void UpdateObject();
  void btnOkClick();

  // Closing without OK puts the last accepted sums back into the edits, so
  // only accepted sums are kept.
  void done(int Result) override;

 private:
  void LoadParams();
  void SaveParams();
  void ShowSumms();

  std::array<QLineEdit*, 17> FEdits{};
};

// The dialog of the run, created by the program's start-up (null before).
extern TfmExPayments2* fmExPayments2;

}  // namespace velmor
