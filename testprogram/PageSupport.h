// Small helpers the test program's windows share: text conversions of the
// report pages, the handler guard and the driver object.
#pragma once

#include "common/qt/HandlerGuard.h"
#include "common/qt/QtText.h"
#include "common/qt/Translation.h"
#include "driver/Types.h"
#include "driver/untDriver.h"
#include "testprogram/ReportLines.h"

#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <string_view>

namespace velmor {

inline QString Q(std::u16string_view s) { return qt::ToQString(s); }
inline std::u16string U(const QString& s) { return s.toStdU16String(); }
// A resource text, translated.
inline QString Res(std::u16string_view russian) { return qt::GetRes(russian); }
inline QString BoolToYesNoQ(bool v) { return qt::BoolToYesNoQ(v); }

// Upper-case hexadecimal with at least `digits` digits ("%.4x").
QString Hex(quint32 value, int digits);
// A number with `decimals` decimals and the user's decimal separator ("%.2f").
QString FixedText(double value, int decimals);
// The value of a model parameter: "[да]"/"[нет]" for a Boolean, else its text.
QString VariantText(const OleVariant& value);
QString SerialNumberText(const QString& text);
QString INNText(const QString& text);
QString FNErrorText(int code);
// The report memos' font: Courier New, any fixed-pitch face standing in.
QFont FixedPitchFont(int pointSize);
// A page's report memo "Memo": read-only, fixed pitch, no wrapping, both
// scroll bars always shown.
QPlainTextEdit* CreateReportMemo(QWidget* parent);

// A page's button: named, captioned, its handler connected inside the guard.
template <class T>
QPushButton* NewButton(T* Page, const char* Name, const QString& Caption, void (T::*Handler)()) {
  auto* button = new QPushButton(Caption, Page);
  button->setObjectName(Name);
  QObject::connect(button, &QPushButton::clicked, Page, qt::Guarded(Page, Handler));
  return button;
}

// A page's timer "Timer", off until started, its handler inside the guard.
template <class T>
QTimer* NewTimer(T* Page, int Interval, void (T::*Handler)()) {
  auto* timer = new QTimer(Page);
  timer->setObjectName("Timer");
  timer->setInterval(Interval);
  QObject::connect(timer, &QTimer::timeout, Page, qt::Guarded(Page, Handler));
  return timer;
}

// The pages' digit-only edits: '0' to '9' and the full stop.
void DigitsOnly(QLineEdit* Edit);
// Keeps Edit at least as wide as Count digits.
void ShowChars(QLineEdit* Edit, int Count);
// A scroll area that takes its content as its widget when it is first
// shown: until then the content only sits in its viewport, so that building
// a window of many pages lays out no page before somebody looks at it.
class TDeferredScrollArea : public QScrollArea {
 public:
  explicit TDeferredScrollArea(QWidget* parent = nullptr);
  void SetContent(QWidget* content);
  QWidget* Content() const { return FContent; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QPointer<QWidget> FContent;
};

// A column that scrolls up and down on its own and is as wide as Content
// needs, for a long row of buttons or fields beside a memo.
QScrollArea* VerticalScroller(QWidget* Content);
// The layout rules the frame applies to every page it puts on a tab: combo
// boxes never narrower than their size hint.
void ApplyPageRules(QWidget* Page);

// The filter of the pages' report files: "Текстовые файлы (*.txt)" and
// "Все файлы (*)".
QString TextFileFilter();
// Writes the memo's lines to FileName, replacing it (the lossless report
// writer of common/TextFile.h); raises ETextFileError when it cannot.
void SaveMemoToFile(const QPlainTextEdit* Memo, const QString& FileName);
// Replaces the memo's text by the lines of FileName (a byte-order mark
// detected, else Windows-1251); raises EFOpenError when it cannot be read.
void LoadMemoFromFile(QPlainTextEdit* Memo, const QString& FileName);

class LongRun;
// Prints each line with PrintStringWithFont, in the font and on the stations
// already set, letting the events through after each; a non-zero code ends
// the handler (TPage::Check) and a stop ends the printing before the next line.
void PrintLinesWithFont(LongRun& Run, const QStringList& Lines);

// "COM1".."COM256", the port number as each item's data.
void fillComNumbers(QComboBox* Box);
// "2400".."921600": item index = the driver's baud-rate index.
void fillBaudRates(QComboBox* Box);

// The program's version "major.minor.build".
QString ModuleVersionText();
// The application title (the program's start-up and main window set it).
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// Runs a handler: the silent abort ends it quietly; any other exception is
// shown through the application's error handler. Nothing leaves it.
void RunHandler(const std::function<void()>& handler);
// Shows the message of the exception in flight through the error handler
// (the silent abort shows nothing). Call from a catch block.
void ShowCurrentException();

}  // namespace velmor
