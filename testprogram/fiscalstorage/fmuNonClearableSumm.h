// The page "Необнуляемые суммы": the fiscal storage's running totals that
// are never reset, by operation and, for each operation, by payment.
#pragma once

#include "driver/Types.h"
#include "testprogram/untPages.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace velmor {

class ReportLines;

class TfmNonClearableSumm : public TPage {
  Q_OBJECT

 public:
  explicit TfmNonClearableSumm(QWidget* parent = nullptr);

  QComboBox* cbCheckType;
  QPlainTextEdit* Memo;
  QPushButton* btnFNGetNonClearableSumm;
  QPushButton* btnFNGetNonClearableSummEx;
  QPushButton* btnReadAllNonClearableSumm;

  void btnFNGetNonClearableSummClick();
  void btnFNGetNonClearableSummExClick();
  void btnReadAllNonClearableSummClick();

  // "прихода" .. "коррекции" for the operation types 1 to 5, else empty.
  static QString CheckTypeToStr(int Type);
  // The extended totals of operation Type into the memo: the heading, then
  // the four correction totals (type 5) or the sixteen payment totals, the
  // dash line and their total. A non-zero result ends the handler.
  void ReadNonClearableSummEx(int Type);
  // The exact sum of the amounts; raises an error when it does not fit.
  static Currency SumAmounts(const Currency* Amounts, int Count);

 private:
  void AddNonClearableSummEx(ReportLines& Lines, int Type);
};

}  // namespace velmor
