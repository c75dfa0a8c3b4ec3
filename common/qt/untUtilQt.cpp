/*
 * Stores and restores the input fields of a window by walking its widget tree. Walk builds the
 * dotted name of each field and calls LoadValue or SaveValue through a small lambda, so both
 * directions use the same names and skip the same widgets. Dates travel as day counts, converted
 * by ToTDateTime and DateAndTimeOf. OpenRegistryKey supplies the settings object with its group
 * already begun, and names are relative to that group. The remaining functions wrap the text
 * conversions of common/untUtil.cpp for QString.
 */
#include "common/qt/untUtilQt.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

#include "common/qt/QtText.h"
#include "common/qt/RadioGroup.h"
#include "common/qt/Tag.h"
#include "common/untUtil.h"

namespace velmor::qt {

namespace {

constexpr qsizetype kMaxText = 4096;
constexpr qint64 kMsecsPerDay = 86400000;

QDate DayZero() { return QDate(1899, 12, 30); }

// The first 4096 characters, never cutting a surrogate pair in two.
QString CutText(const QString& Text) {
  if (Text.size() <= kMaxText) return Text;
  qsizetype Length = kMaxText;
  // If the 4096th unit is the first half of a pair, its second half would be cut off, so the
  // result has 4095 units.
  if (Text.at(Length - 1).isHighSurrogate()) --Length;
  return Text.left(Length);
}

// Accepts text as well as integers, because an INI file gives numbers back as strings. Result is
// changed only on success.
bool ReadInt(const QVariant& Value, int& Result) {
  bool Ok = false;
  qlonglong Number = 0;
  switch (Value.typeId()) {
    case QMetaType::QString:
      Number = Value.toString().trimmed().toLongLong(&Ok);
      break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      Number = Value.toLongLong(&Ok);
      break;
    default:
      return false;
  }
  // A stored DWORD: 32 bits, read back signed as the registry gives it.
  if (!Ok || Number < std::numeric_limits<int32_t>::min() || Number > std::numeric_limits<uint32_t>::max())
    return false;
  // Goes through uint32_t so that both spellings of the same 32 bits agree: "4294967295" and "-1"
  // both give -1, while "4294967296" was refused above.
  Result = static_cast<int32_t>(static_cast<uint32_t>(Number));
  return true;
}

bool ReadText(const QVariant& Value, QString& Result) {
  if (Value.typeId() != QMetaType::QString) return false;
  Result = Value.toString();
  return true;
}

// Takes only a byte array of exactly 8 bytes, the form DateTimeBytes writes; a count that is no
// valid date is refused too, and Result then keeps its value.
bool ReadDateTime(const QVariant& Value, QDateTime& Result) {
  if (Value.typeId() != QMetaType::QByteArray) return false;
  const QByteArray Bytes = Value.toByteArray();
  if (Bytes.size() != 8) return false;
  const quint64 Bits = qFromLittleEndian<quint64>(Bytes.constData());
  double Days = 0;
  // Copying the bits is the defined way to view an integer as a double; a pointer cast would break
  // the aliasing rules.
  std::memcpy(&Days, &Bits, sizeof Days);
  std::optional<QDateTime> Converted = FromTDateTime(Days);
  if (!Converted) return false;
  Result = *Converted;
  return true;
}

// The inverse of ReadDateTime, with a byte order that does not depend on the machine. Noon on
// 31.12.1899 is 1.5 and is stored as 00 00 00 00 00 00 F8 3F.
QByteArray DateTimeBytes(const QDateTime& Value) {
  const double Days = ToTDateTime(Value);
  quint64 Bits = 0;
  std::memcpy(&Bits, &Days, sizeof Bits);
  QByteArray Bytes(8, '\0');
  qToLittleEndian<quint64>(Bits, Bytes.data());
  return Bytes;
}

bool IsInternal(const QWidget* Widget) { return Widget->objectName().startsWith(QLatin1String("qt_")); }

// Widgets whose children are parts of their own.
bool IsCompound(const QWidget* Widget) {
  return qobject_cast<const QAbstractSpinBox*>(Widget) || qobject_cast<const QComboBox*>(Widget) ||
         qobject_cast<const TRadioGroup*>(Widget) || qobject_cast<const QLineEdit*>(Widget) ||
         qobject_cast<const QPlainTextEdit*>(Widget) || qobject_cast<const QTextEdit*>(Widget);
}

// Direct children only: findChildren searches the whole tree by default, and Walk, which descends
// by itself, would then meet deeper widgets repeatedly and under wrong paths.
QList<QWidget*> ChildWidgets(QWidget* Control) {
  return Control->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// Each test reads the value in the type its widget needs; when that fails, the widget keeps what
// it shows.
void LoadValue(QWidget* W, const QVariant& Value) {
  // The kind tests follow one another: a widget of two kinds gets both.
  int Int = 0;
  QString Text;
  QDateTime Moment;
  if (auto* Spin = qobject_cast<QSpinBox*>(W); Spin && ReadInt(Value, Int)) Spin->setValue(Int);
  if (auto* Edit = qobject_cast<QLineEdit*>(W); Edit && !Edit->isReadOnly() && ReadText(Value, Text))
    Edit->setText(CutText(Text));
  if (auto* Memo = qobject_cast<QPlainTextEdit*>(W); Memo && !Memo->isReadOnly() && ReadText(Value, Text))
    Memo->setPlainText(CutText(Text));
  if (auto* Memo = qobject_cast<QTextEdit*>(W); Memo && !Memo->isReadOnly() && ReadText(Value, Text))
    Memo->setPlainText(CutText(Text));
  // A saved -1, meaning that nothing was selected, also comes back as the first item.
  if (auto* Combo = qobject_cast<QComboBox*>(W); Combo && ReadInt(Value, Int))
    Combo->setCurrentIndex(Int < 0 || Int > Combo->count() - 1 ? 0 : Int);
  if (auto* Check = qobject_cast<QCheckBox*>(W); Check && ReadInt(Value, Int)) Check->setChecked(Int != 0);
  // In an exclusive group Qt ignores unchecking the checked button, so a stored 0 may change
  // nothing at first; the button stored as 1 clears the others when it is checked.
  if (auto* Radio = qobject_cast<QRadioButton*>(W); Radio && ReadInt(Value, Int)) Radio->setChecked(Int != 0);
  if (auto* Group = qobject_cast<TRadioGroup*>(W); Group && ReadInt(Value, Int)) Group->SetItemIndex(Int);
  if (auto* Picker = qobject_cast<QDateTimeEdit*>(W); Picker && ReadDateTime(Value, Moment))
    Picker->setDateTime(Moment);
}

// The kinds and types must match LoadValue, or a value written here is skipped on the next load.
void SaveValue(QWidget* W, const QString& Name, QSettings& Reg) {
  if (auto* Spin = qobject_cast<QSpinBox*>(W)) Reg.setValue(Name, Spin->value());
  if (auto* Edit = qobject_cast<QLineEdit*>(W); Edit && !Edit->isReadOnly()) Reg.setValue(Name, CutText(Edit->text()));
  if (auto* Memo = qobject_cast<QPlainTextEdit*>(W); Memo && !Memo->isReadOnly())
    Reg.setValue(Name, CutText(Memo->toPlainText()));
  if (auto* Memo = qobject_cast<QTextEdit*>(W); Memo && !Memo->isReadOnly())
    Reg.setValue(Name, CutText(Memo->toPlainText()));
  if (auto* Combo = qobject_cast<QComboBox*>(W)) Reg.setValue(Name, Combo->currentIndex());
  // Written as a number, not as a bool: ReadInt accepts neither a bool nor the text "true".
  if (auto* Check = qobject_cast<QCheckBox*>(W)) Reg.setValue(Name, Check->isChecked() ? 1 : 0);
  if (auto* Radio = qobject_cast<QRadioButton*>(W)) Reg.setValue(Name, Radio->isChecked() ? 1 : 0);
  if (auto* Group = qobject_cast<TRadioGroup*>(W)) Reg.setValue(Name, Group->ItemIndex());
  if (auto* Picker = qobject_cast<QDateTimeEdit*>(W)) Reg.setValue(Name, DateTimeBytes(Picker->dateTime()));
}

// Visits the children of a widget before the widget itself, but never the outermost Control. Names
// must be unique among siblings: two fields with the same name share one stored value, and the one
// written last remains.
template <class Visit>
void Walk(const QString& Path, QWidget* Control, Visit& Apply) {
  for (QWidget* Child : ChildWidgets(Control)) {
    // Tested before descending, which is what leaves out the whole subtree.
    if (Tag(Child) == kTagNotStored) continue;
    if (IsInternal(Child)) {
      // The path is passed on unchanged, so Qt's inner viewport leaves no trace in the names.
      Walk(Path, Child, Apply);
      continue;
    }
    // An unnamed parent leaves two points in a row, as in "fmY..edtX"; equally named fields under
    // two unnamed siblings would therefore collide.
    const QString Name = Path + QLatin1Char('.') + Child->objectName();
    if (!IsCompound(Child)) Walk(Name, Child, Apply);
    if (!Child->objectName().isEmpty()) Apply(Child, Name);
  }
}

}  // namespace

// Leading and trailing backslashes do not count and the root is matched without regard to case.
// "\Other\Key\" gives "Other/Key"; the root itself gives an empty group.
QString RegistryKeyGroup(const QString& Key) {
  QString Path = Key;
  while (Path.startsWith(QLatin1Char('\\'))) Path.remove(0, 1);
  const QString Root = QStringLiteral("SOFTWARE\\Quorell\\Tests");
  if (Path.compare(Root, Qt::CaseInsensitive) == 0) return QString();
  // The backslash belongs to the prefix, so a key such as "SOFTWARE\Quorell\TestsOld" is not
  // mistaken for one below the root.
  if (Path.startsWith(Root + QLatin1Char('\\'), Qt::CaseInsensitive)) Path.remove(0, Root.size() + 1);
  while (Path.endsWith(QLatin1Char('\\'))) Path.chop(1);
  return Path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

std::unique_ptr<QSettings> OpenRegistryKey(const QString& Key) {
  auto Settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorell"),
                                              QStringLiteral("Tests"));
  const QString Group = RegistryKeyGroup(Key);
  if (!Group.isEmpty()) Settings->beginGroup(Group);
  return Settings;
}

void LoadControlParams(const QString& Path, QWidget* Control, QSettings& Reg) {
  auto Apply = [&Reg](QWidget* W, const QString& Name) {
    // A field with no stored value keeps what the window gave it, so defaults must be set before
    // loading.
    if (Reg.contains(Name)) LoadValue(W, Reg.value(Name));
  };
  Walk(Path, Control, Apply);
}

// Writes only the fields it finds; values of fields that no longer exist stay in the settings.
void SaveControlParams(const QString& Path, QWidget* Control, QSettings& Reg) {
  auto Apply = [&Reg](QWidget* W, const QString& Name) { SaveValue(W, Name, Reg); };
  Walk(Path, Control, Apply);
}

// Whole days carry the sign and the fraction is the time of day. 30.12.1899 06:00 gives 0.25;
// 29.12.1899 18:00 gives -1 - 0.75 = -1.75.
TDateTime ToTDateTime(const QDateTime& Value) {
  const double Days = static_cast<double>(DayZero().daysTo(Value.date()));
  const double Time = static_cast<double>(Value.time().msecsSinceStartOfDay()) / kMsecsPerDay;
  // Before the day zero the time of day still counts away from it.
  return Days < 0 ? Days - Time : Days + Time;
}

std::optional<QDateTime> FromTDateTime(TDateTime Value) {
  const std::optional<TDateAndTime> Parts = DateAndTimeOf(Value);
  if (!Parts) return std::nullopt;
  return QDateTime(Parts->Date, Parts->Time);
}

std::optional<TDateAndTime> DateAndTimeOf(TDateTime Value) {
  // QDate holds far more than this; the bound keeps the casts defined.
  if (!std::isfinite(Value) || std::fabs(Value) > 1e9) return std::nullopt;
  double Whole = std::trunc(Value);
  // The fraction is taken without its sign: -1.75 gives day -1 and 0.75 of a day, 64800000 ms or
  // 18:00. Rounding to whole milliseconds absorbs the inexact binary fraction.
  qint64 Msecs = std::llround(std::fabs(Value - Whole) * kMsecsPerDay);
  auto Day = static_cast<qint64>(Whole);
  // Rounding can reach a full day, which QTime cannot hold: 0.9999999999 rounds to 86400000 ms and
  // becomes day 1 at 00:00.
  if (Msecs >= kMsecsPerDay) {
    Msecs -= kMsecsPerDay;
    Day += Value < 0 ? -1 : 1;
  }
  const QDate Date = DayZero().addDays(Day);
  if (!Date.isValid()) return std::nullopt;
  return TDateAndTime{Date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(Msecs))};
}

// Exceptions of the wrapped conversion pass through to the caller unchanged.
Currency GetSumm(const QString& Text, const QString& FieldName) {
  return velmor::GetSumm(Text.toStdU16String(), FieldName.toStdU16String());
}

void CheckIntStr(const QString& Text, const QString& FieldName) {
  velmor::CheckIntStr(Text.toStdU16String(), FieldName.toStdU16String());
}

QString GetINN(const QString& Text) { return ToQString(velmor::GetINN(Text.toStdU16String())); }
QString GetRNM(const QString& Text) { return ToQString(velmor::GetRNM(Text.toStdU16String())); }
QString GetSerialNumber(const QString& Text) { return ToQString(velmor::GetSerialNumber(Text.toStdU16String())); }
QString GetBitStr(int32_t Value, int32_t Bit) { return ToQString(velmor::GetBitStr(Value, Bit)); }

}  // namespace velmor::qt
