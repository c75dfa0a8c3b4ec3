// The report memos of the pages: one value a line (a blank, the name padded
// to its column, ": ", the value), the value texts of the standard
// conversion, and the device-flags block the status reports share.
#pragma once

#include "driver/Types.h"

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

namespace velmor {

class TDriver;

class ReportLines {
 public:
  // How the lines reach the memo: at once, each as it is added; gathered and
  // set together by End() (repainting held back meanwhile); or gathered and
  // appended by each Flush(), so a long report shows its progress.
  enum class TMode { Immediate, SetOnce, Flushed };
  struct TStyle {
    int LineWidth;       // the name column of AddLine
    int BoolWidth;       // the name column of AddBool
    int SeparatorWidth;  // hyphens of AddSeparator
  };

  ReportLines(QPlainTextEdit* Memo, TStyle Style, TMode Mode);

  // Clears the memo and the gathered lines; a set-once report holds back
  // the memo's repainting until End().
  void Begin();
  // Hands over what is gathered and puts the caret at the start.
  void End();
  // Appends the gathered lines to the memo.
  void Flush();
  // Clears the memo (and anything gathered).
  void Clear();

  // A line as it stands; a text with line breaks gives several lines.
  void AddDirect(const QString& Text);
  // A blank, then the text.
  void AddMemoLine(const QString& Text);
  // The name left-aligned in Width characters (a longer name is kept
  // whole), ": " and the value.
  void AddLineWidth(const QString& Name, const QString& Value, int Width);
  void AddLine(const QString& Name, const QString& Value) { AddLineWidth(Name, Value, FStyle.LineWidth); }
  void AddBool(const QString& Name, bool Value);
  void AddSeparator();

  QPlainTextEdit* Memo() const { return FMemo; }

 private:
  QPlainTextEdit* FMemo;
  TStyle FStyle;
  TMode FMode;
  QStringList FLines;
};

// Begin() on construction, End() on destruction, also when the report ends
// early.
class TReportScope {
 public:
  explicit TReportScope(ReportLines& Lines) : FLines(Lines) { FLines.Begin(); }
  ~TReportScope() { FLines.End(); }
  TReportScope(const TReportScope&) = delete;
  TReportScope& operator=(const TReportScope&) = delete;

 private:
  ReportLines& FLines;
};

// The device-flags block of the status reports: a separator, FlagsLabel with
// "%.4xh, %d" of ECRFlags, a separator and one AddBool line per flag (the
// EKLZ lines only for a model without a fiscal storage).
void AddDeviceFlags(ReportLines& Report, TDriver& Driver, bool IsFN, const QString& FlagsLabel);

// Value texts of the standard conversion, with the user's locale.
// A date in the short date format; a time in the long time format.
QString DateText(TDateTime Value);
QString TimeText(TDateTime Value);
// The date in the short format, then a blank and the long time unless the
// moment is exactly midnight.
QString DateTimeText(TDateTime Value);
QString DateTimeText(TDateTime Date, TDateTime Time);
// The shortest general form of a floating-point value, the user's decimal
// separator.
QString FloatText(double Value);
// The exact amount in its general form: no trailing zeros, no bare
// separator, the user's decimal separator (12.5 gives "12,5", 100 "100").
QString CurrencyText(Currency Value);

}  // namespace velmor
