// Keeping the values of a window's input fields between runs, and the QString
// forms of the input conversions.
//
// Settings live in QSettings of organisation "Quorell", application "Tests"
// (on this platform the INI file $XDG_CONFIG_HOME/Quorell/Tests.ini, by
// default ~/.config/Quorell/Tests.ini). A registry key is mapped to a group of
// it: the part of the key below "\SOFTWARE\Quorell\Tests" with "\" turned into
// "/" ("\SOFTWARE\Quorell\Tests\Lintara\Pravik\Param" is the group
// "Lintara/Pravik/Param"); any other key keeps its whole path as the group.
#pragma once

#include <QDateTime>
#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

#include "driver/Types.h"

class QWidget;

namespace velmor::qt {

// The key of the test program's parameters.
inline constexpr const char* kParamKey = "\\SOFTWARE\\Quorell\\Tests\\Lintara\\Pravik\\Param";

// The settings group of a registry key.
QString RegistryKeyGroup(const QString& Key);

// The settings of organisation "Quorell", application "Tests", with the group
// of Key begun.
std::unique_ptr<QSettings> OpenRegistryKey(const QString& Key = QString::fromLatin1(kParamKey));

// Restores every stored value below Control. The value name of a field is the
// path of its parents joined by "." (the outermost call passes the window's
// own name as Path: a field edtX directly on fmY is "fmY.edtX"). Kinds and
// value types:
//   QSpinBox              Value        integer
//   QLineEdit             Text         string, at most 4096 characters; not read-only ones
//   QPlainTextEdit        Text         as QLineEdit
//   QTextEdit             plain text   as QLineEdit
//   QComboBox             index        integer; an index outside the items loads as 0
//   QCheckBox             Checked      integer 0/1; any non-zero loads as checked
//   QRadioButton          Checked      as QCheckBox
//   TRadioGroup           ItemIndex    integer, limited by the group
//   QDateTimeEdit         DateTime     8 bytes: the little-endian IEEE double day
//                                      count since 30.12.1899 (fraction = time of day)
// A widget tagged kTagNotStored is skipped with everything inside it. Qt's own
// child widgets (names beginning "qt_") are walked without adding to the
// path; spin boxes, combo boxes, date-time edits, radio groups and text
// fields are not walked into; a widget without a name adds an empty name to
// the path and is itself never stored. A value that does not convert to its
// field's kind is skipped and the rest still loads.
void LoadControlParams(const QString& Path, QWidget* Control, QSettings& Reg);

// Writes the value of every field below Control, as LoadControlParams reads
// them.
void SaveControlParams(const QString& Path, QWidget* Control, QSettings& Reg);

// TDateTime and QDateTime (local time). A day count outside what QDateTime
// holds gives nothing.
TDateTime ToTDateTime(const QDateTime& Value);
std::optional<QDateTime> FromTDateTime(TDateTime Value);
// The calendar day and the time of day of a TDateTime as they stand, for a
// text of them: no time zone is looked up, which a QDateTime in local time
// does each time it is made.
struct TDateAndTime {
  QDate Date;
  QTime Time;
};
std::optional<TDateAndTime> DateAndTimeOf(TDateTime Value);

// The input conversions with QString texts.
Currency GetSumm(const QString& Text, const QString& FieldName);
void CheckIntStr(const QString& Text, const QString& FieldName);
QString GetINN(const QString& Text);
QString GetRNM(const QString& Text);
QString GetSerialNumber(const QString& Text);
QString GetBitStr(int32_t Value, int32_t Bit);

}  // namespace velmor::qt
