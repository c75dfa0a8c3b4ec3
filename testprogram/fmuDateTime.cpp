/*
 * Builds a page with a date picker, a time picker and a clock label, and passes the chosen values
 * to the driver. Picker values and clock values both go through DateValue and TimeValue, so the
 * driver gets whole days for a date and a day fraction for a time. FClock supplies the moment
 * shown in the label, loaded into the pickers on request and sent by the combined button, while
 * the pickers' starting values come straight from Qt. A value property has to be assigned before
 * the driver method that uses it.
 */
#include "testprogram/fmuDateTime.h"

#include "common/qt/untUtilQt.h"
#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

namespace velmor {

namespace {

// The date as whole days.
TDateTime DateValue(const QDate& Date) { return std::floor(qt::ToTDateTime(QDateTime(Date, QTime(0, 0)))); }
// The time of day as a day fraction.
TDateTime TimeValue(const QTime& Time) { return qt::ToTDateTime(QDateTime(QDate(1899, 12, 30), Time)); }

}  // namespace

// FClock is filled before the body runs because the body ends by calling TimerTimer, which invokes
// it; an empty std::function would throw there.
TfmDateTime::TfmDateTime(QWidget* parent) : TPage(parent), FClock([] { return QDateTime::currentDateTime(); }) {
  setObjectName("fmDateTime");
  setWindowTitle(Res(u"Дата и время"));
  auto* layout = new QVBoxLayout(this);
  auto group = [&](const char* name, std::u16string_view caption) {
    auto* box = new QGroupBox(Res(caption), this);
    box->setObjectName(name);
    layout->addWidget(box);
    auto* row = new QHBoxLayout(box);
    return std::pair{box, row};
  };
  auto add = [&](QHBoxLayout* row, const char* name, std::u16string_view caption, const QString& hint,
                 void (TfmDateTime::*handler)()) {
    QPushButton* b = NewButton(this, name, Res(caption), handler);
    if (!hint.isEmpty()) b->setToolTip(hint);
    row->addWidget(b);
    return b;
  };

  auto [gbDate, dateRow] = group("gbDate", u"Дата");
  dtpDate = new QDateEdit(QDate::currentDate(), gbDate);
  dtpDate->setObjectName("dtpDate");
  dtpDate->setCalendarPopup(true);
  dtpDate->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
  dtpDate->setToolTip("Date");
  dateRow->addWidget(dtpDate);
  btnCurrentDate = add(dateRow, "btnCurrentDate", u"Текущая дата", QString(), &TfmDateTime::btnCurrentDateClick);
  btnSetDate = add(dateRow, "btnSetDate", u"Установить дату", "SetDate", &TfmDateTime::btnSetDateClick);
  btnConfirmDate =
      add(dateRow, "btnConfirmDate", u"Подтвердить дату", "ConfirmDate", &TfmDateTime::btnConfirmDateClick);
  dateRow->addStretch(1);

  auto [gbTime, timeRow] = group("gbTime", u"Время");
  dtpTime = new QTimeEdit(QTime::currentTime(), gbTime);
  dtpTime->setObjectName("dtpTime");
  dtpTime->setDisplayFormat("HH:mm:ss");
  dtpTime->setToolTip("Time");
  timeRow->addWidget(dtpTime);
  btnCurrentTime = add(timeRow, "btnCurrentTime", u"Текущее время", QString(), &TfmDateTime::btnCurrentTimeClick);
  btnSetTime = add(timeRow, "btnSetTime", u"Установить время", "SetTime", &TfmDateTime::btnSetTimeClick);
  timeRow->addStretch(1);

  auto [gbCurrentDateTime, nowRow] = group("gbCurrentDateTime", u"Текущие дата и время");
  lblDateTime = new QLabel(gbCurrentDateTime);
  lblDateTime->setObjectName("lblDateTime");
  nowRow->addWidget(lblDateTime);
  btnSetCurrentDateTime = add(nowRow, "btnSetCurrentDateTime", u"Установить текущие дату и время", QString(),
                              &TfmDateTime::btnSetCurrentDateTimeClick);
  nowRow->addStretch(1);
  layout->addStretch(1);

  // Runs while the page exists, shown or not.
  Timer = new QTimer(this);
  Timer->setObjectName("Timer");
  Timer->setInterval(1000);
  connect(Timer, &QTimer::timeout, this, qt::Guarded(this, &TfmDateTime::TimerTimer));
  Timer->start();
  // Fills the label now, since the first timeout comes only after 1000 ms.
  TimerTimer();
}

// Clock must hold a callable: TimerTimer invokes it at once and again on every tick.
void TfmDateTime::SetClock(std::function<QDateTime()> Clock) {
  FClock = std::move(Clock);
  TimerTimer();
}

void TfmDateTime::TimerTimer() {
  // One reading serves both texts, so the date and the time shown belong to the same moment even
  // around midnight.
  const TDateTime now = qt::ToTDateTime(FClock());
  lblDateTime->setText(DateText(now) + "  " + TimeText(now));
}

// Changes the picker only; the driver sees the date when a set or confirm button is pressed.
void TfmDateTime::btnCurrentDateClick() { dtpDate->setDate(FClock().date()); }

void TfmDateTime::btnCurrentTimeClick() { dtpTime->setTime(FClock().time()); }

void TfmDateTime::btnSetDateClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_Date(DateValue(dtpDate->date()));
  d->SetDate();
}

// Sends the date the picker holds now, not one remembered from btnSetDateClick, so a picker
// changed in between gives the two commands different dates.
void TfmDateTime::btnConfirmDateClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_Date(DateValue(dtpDate->date()));
  d->ConfirmDate();
}

void TfmDateTime::btnSetTimeClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // The time is sent as a fraction of day zero, 30 December 1899: 06:00:00 becomes 0.25 and
  // 18:00:00 becomes 0.75.
  d->set_Time(TimeValue(dtpTime->time()));
  d->SetTime();
}

void TfmDateTime::btnSetCurrentDateTimeClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // The date is read once, so SetDate and ConfirmDate get the same day even if midnight passes
  // between them.
  const TDateTime date = DateValue(FClock().date());
  d->set_Date(date);
  Check(d->SetDate());
  // Assigned again so that the confirmation doesn't rely on the property keeping its value through
  // SetDate.
  d->set_Date(date);
  Check(d->ConfirmDate());
  // The clock is read anew here, so the time sent doesn't lag by the duration of the two date
  // commands.
  d->set_Time(TimeValue(FClock().time()));
  Check(d->SetTime());
}

}  // namespace velmor
