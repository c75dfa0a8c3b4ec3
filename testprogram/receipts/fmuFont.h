// The page "Шрифты": the metrics of the printer's fonts, a sample of one
// font with all 256 character codes, a user font loaded as font 9, its hash
// and its reset.
#pragma once

#include "testprogram/ReportLines.h"
#include "testprogram/untPages.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace velmor {

class TfmFont : public TPage {
  Q_OBJECT

 public:
  explicit TfmFont(QWidget* parent = nullptr);

  QSpinBox* seFontType;
  QPlainTextEdit* Memo;
  QPushButton* btnGetFontMetrics;
  QPushButton* btnGetFontsMetrics;
  QPushButton* btnTestPrint;
  QPushButton* btnLoadFont;
  QPushButton* btnLoadSmallFont;
  QPushButton* btnReadFontHash;
  QPushButton* btnResetFont;

  void btnGetFontMetricsClick();
  void btnGetFontsMetricsClick();
  void btnTestPrintClick();
  void btnLoadFontClick();
  void btnLoadSmallFontClick();
  void btnReadFontHashClick();
  void btnResetFontClick();

  // The small font beside the program's folder: <folder>/../Fonts/font_9.spf.
  static QString GetSmallFontFileName();

 private:
  void LoadFont(const QString& FileName);
  // The metrics lines of the font the driver just read; "Символов в строке"
  // only for a font of known character width.
  void AddMetrics(bool WithCount);

  ReportLines FReport;
};

}  // namespace velmor
