/*
 * Collects a page's report as text lines and hands them to a plain-text memo, either at once or in
 * batches, depending on the mode. The line helpers all end in AddDirect, the one place where the
 * mode decides between the memo and FLines. Begin and End frame a report and belong together,
 * since a set-once report keeps the memo frozen between them. The free functions turn device flags
 * and date, time and money values into the text of such lines.
 */
#include "testprogram/ReportLines.h"

#include "common/qt/untUtilQt.h"
#include "driver/untDriver.h"
#include "testprogram/PageSupport.h"

#include <QLocale>

namespace velmor {

ReportLines::ReportLines(QPlainTextEdit* Memo, TStyle Style, TMode Mode) : FMemo(Memo), FStyle(Style), FMode(Mode) {}

void ReportLines::Begin() {
  FLines.clear();
  FMemo->clear();
  if (FMode == TMode::SetOnce) FMemo->setUpdatesEnabled(false);
}

void ReportLines::End() {
  if (FMode == TMode::SetOnce) {
    // With nothing gathered the memo keeps what it has, because setPlainText replaces the whole
    // content.
    if (!FLines.isEmpty()) FMemo->setPlainText(FLines.join(u'\n'));
    FLines.clear();
  } else {
    Flush();
  }
  FMemo->moveCursor(QTextCursor::Start);
  // Done in every mode; where Begin left repainting on, this changes nothing.
  FMemo->setUpdatesEnabled(true);
}

void ReportLines::Flush() {
  // Joining an empty list gives an empty text, and appending that could still add a blank line.
  if (FLines.isEmpty()) return;
  FMemo->appendPlainText(FLines.join(u'\n'));
  FLines.clear();
}

void ReportLines::Clear() {
  FLines.clear();
  FMemo->clear();
}

void ReportLines::AddDirect(const QString& Text) {
  QString t = Text;
  // The pair goes first; in the other order "\r\n" would become two line breaks. "A\r\nB\rC" ends
  // as the three lines A, B and C.
  t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
  if (FMode == TMode::Immediate)
    FMemo->appendPlainText(t);
  else
    FLines.append(t.split(u'\n'));
}

void ReportLines::AddMemoLine(const QString& Text) { AddDirect(" " + Text); }

void ReportLines::AddLineWidth(const QString& Name, const QString& Value, int Width) {
  // With Width 6 the name "Date" and the value "5" give " Date  : 5".
  AddMemoLine(Name.leftJustified(Width, u' ') + ": " + Value);
}

void ReportLines::AddBool(const QString& Name, bool Value) {
  AddLineWidth(Name, BoolToYesNoQ(Value), FStyle.BoolWidth);
}

void ReportLines::AddSeparator() { AddMemoLine(QString(FStyle.SeparatorWidth, u'-')); }

void AddDeviceFlags(ReportLines& Report, TDriver& d, bool IsFN, const QString& FlagsLabel) {
  Report.AddSeparator();
  const int flags = d.ECRFlags();
  // The same number in both notations: 16 gives "0010h, 16".
  Report.AddLine(FlagsLabel, Hex(flags, 4) + "h, " + QString::number(flags));
  Report.AddSeparator();
  Report.AddBool(Res(u"Увеличенная точность количества"), d.QuantityPointPosition());
  Report.AddBool(Res(u"Бумага на выходе из накопителя"), d.PresenterOut());
  Report.AddBool(Res(u"Бумага на входе в накопитель"), d.PresenterIn());
  if (!IsFN) Report.AddBool(Res(u"ЭКЛЗ почти заполнена"), d.IsEKLZOverflow());
  Report.AddBool(Res(u"Денежный ящик открыт"), d.IsDrawerOpen());
  Report.AddBool(Res(u"Крышка корпуса поднята"), d.LidPositionSensor());
  Report.AddBool(Res(u"Рычаг термоголовки чека опущен"), d.ReceiptRibbonLever());
  Report.AddBool(Res(u"Рычаг термоголовки журнала опущен"), d.JournalRibbonLever());
  Report.AddBool(Res(u"Оптический датчик чека"), d.ReceiptRibbonOpticalSensor());
  Report.AddBool(Res(u"Оптический датчик журнала"), d.JournalRibbonOpticalSensor());
  if (!IsFN) Report.AddBool(Res(u"ЭКЛЗ есть"), d.EKLZIsPresent());
  Report.AddBool(Res(u"2 знака после запятой в цене"), d.PointPosition());
  Report.AddBool(Res(u"Нижний датчик ПД"), d.SlipDocumentIsPresent());
  Report.AddBool(Res(u"Верхний датчик ПД"), d.SlipDocumentIsMoving());
  Report.AddBool(Res(u"Рулон чековой ленты"), d.ReceiptRibbonIsPresent());
  Report.AddBool(Res(u"Рулон контрольной ленты"), d.JournalRibbonIsPresent());
}

namespace {

// The Russian system formats when the user's locale is Russian; the
// time-zone part of Qt's long time format is dropped (a day count has none).
QString LongTimeFormat() {
  QString f = QLocale().timeFormat(QLocale::LongFormat);
  f.remove(u't');
  // Removing the letter leaves the blank beside it: "HH:mm:ss t" becomes "HH:mm:ss " and then
  // "HH:mm:ss".
  return f.trimmed();
}

}  // namespace

QString DateText(TDateTime Value) {
  // No result means the value has no valid date and time; the text is then empty.
  const auto dt = qt::DateAndTimeOf(Value);
  return dt ? QLocale().toString(dt->Date, QLocale::ShortFormat) : QString();
}

QString TimeText(TDateTime Value) {
  const auto dt = qt::DateAndTimeOf(Value);
  return dt ? QLocale().toString(dt->Time, LongTimeFormat()) : QString();
}

QString DateTimeText(TDateTime Value) {
  const auto dt = qt::DateAndTimeOf(Value);
  if (!dt) return QString();
  const QLocale locale;
  QString text = locale.toString(dt->Date, QLocale::ShortFormat);
  if (dt->Time != QTime(0, 0)) text += " " + locale.toString(dt->Time, LongTimeFormat());
  return text;
}

// A TDateTime counts days with the time of day as the fraction, so the sum is one moment: day
// 45000 plus 0.5 is noon of that day.
QString DateTimeText(TDateTime Date, TDateTime Time) { return DateTimeText(Date + Time); }

QString CurrencyText(Currency Value) { return Q(CurrToStr(Value, QLocale().decimalPoint().at(0).unicode())); }

QString FloatText(double Value) {
  // The shortest text that reads back as the same value.
  QString s = QString::number(Value, 'g', QLocale::FloatingPointShortest);
  // QString::number writes a point whatever the locale, so 0.5 becomes "0,5" only here.
  return s.replace(u'.', QLocale().decimalPoint());
}

}  // namespace velmor
