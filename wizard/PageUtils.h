// Small helpers the wizard's pages share.
#pragma once

#include <QDateTime>
#include <QFont>
#include <QString>

#include "common/qt/untUtilQt.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QVBoxLayout;
class QWidget;

namespace wizard {

// Disconnects the wizard's control when the scope ends (the driver connects
// again by itself on its next operation). Errors of the disconnect itself
// are not reported: the page's own error, if any, is the one that matters.
class TDisconnectGuard {
 public:
  TDisconnectGuard() = default;
  TDisconnectGuard(const TDisconnectGuard&) = delete;
  TDisconnectGuard& operator=(const TDisconnectGuard&) = delete;
  ~TDisconnectGuard();
  void Dismiss() { FActive = false; }

 private:
  bool FActive = true;
};
// Disconnects now (same rule as above).
void DisconnectDriver();

// The file name a save dialog returned, with ".<Suffix>" added when its
// last part (after the last '/') has no '.' of its own.
QString WithDefaultSuffix(const QString& FileName, const QString& Suffix);

// A TDateTime (days since 1899-12-30, the fraction the time of day) in
// local time; a null date-time for a value no calendar holds.
QDateTime FromTDateTime(double Value);
// The device's date and time read apart (the whole days of Date, the time of
// day of Time) as one date-time.
QDateTime DeviceDateTime(double Date, double Time);
using velmor::qt::ToTDateTime;

QFont BoldArial(int PixelSize);
void SetTextColor(QWidget* Widget, const QColor& Color);
// The window or button-face background of an edit, as enabled or disabled.
void SetEditEnabled(QLineEdit* Edit, bool Enabled);

// Lets only the digits 0 to 9 be typed or pasted into Edit; with a
// TypedMax above 0 typing stops at that many characters. The limit is the
// user's only: a longer text the program puts there is shown whole, and the
// user may still shorten it.
void SetDigitsOnly(QLineEdit* Edit, int TypedMax = 0);
// A hidden Widget keeps its room in the layout, so the page's size hint
// counts it and nothing moves when it appears.
void KeepRoomWhenHidden(QWidget* Widget);

// The page's layout for one column of widgets centred horizontally, Top
// pixels below the page's top edge; the room below it stays empty.
QVBoxLayout* CentredColumn(QWidget* Page, int Top);
// A list of choices in the pages' bold font, at least Width pixels wide and
// tall enough for Rows items without a scroll bar.
QListWidget* ChoiceList(QWidget* Parent, const QStringList& Items, int Width, int Rows);

}  // namespace wizard
