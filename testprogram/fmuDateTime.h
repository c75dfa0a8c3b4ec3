// The page "Дата и время": sets the register's date and time from the pickers
// or from the computer's clock, and shows the computer's clock.
#pragma once

#include "testprogram/untPages.h"

#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>

#include <functional>

namespace velmor {

class TfmDateTime : public TPage {
  Q_OBJECT

 public:
  explicit TfmDateTime(QWidget* parent = nullptr);

  // The computer's clock the page reads (tests pin it); shows it at once.
  void SetClock(std::function<QDateTime()> Clock);

  QDateEdit* dtpDate;
  QTimeEdit* dtpTime;
  QLabel* lblDateTime;
  QTimer* Timer;
  QPushButton* btnCurrentDate;
  QPushButton* btnCurrentTime;
  QPushButton* btnSetDate;
  QPushButton* btnConfirmDate;
  QPushButton* btnSetTime;
  QPushButton* btnSetCurrentDateTime;

  void btnCurrentDateClick();
  void btnCurrentTimeClick();
  void btnSetDateClick();
  void btnConfirmDateClick();
  void btnSetTimeClick();
  void btnSetCurrentDateTimeClick();
  void TimerTimer();

 private:
  std::function<QDateTime()> FClock;
};

}  // namespace velmor
