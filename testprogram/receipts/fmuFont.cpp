/*
 * Shows font metrics, prints a sample of a font, loads and resets fonts and reads the font hash.
 * Handlers pass their input through driver properties, make the call and then read the results
 * from the same driver, so properties must be set before the call and results read before the next
 * one. Metrics go through FReport into the memo, while loading and the hash write to the memo
 * directly.
 */
#include "testprogram/receipts/fmuFont.h"

#include "common/VersionInfo.h"
#include "common/qt/Dialogs.h"
#include "driver/untDriver.h"
#include "testprogram/PageSupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <limits>

namespace velmor {

namespace {

constexpr int kNameWidth = 24;
constexpr int kSeparatorWidth = 33;

}  // namespace

TfmFont::TfmFont(QWidget* parent)
    : TPage(parent),
      Memo(CreateReportMemo(this)),
      FReport(Memo, {kNameWidth, kNameWidth, kSeparatorWidth}, ReportLines::TMode::SetOnce) {
  setObjectName("fmFont");
  setWindowTitle(Res(u"Шрифты"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);
  top->addWidget(new QLabel(Res(u"Номер шрифта:"), this));
  seFontType = new QSpinBox(this);
  seFontType->setObjectName("seFontType");
  seFontType->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  seFontType->setValue(1);
  top->addWidget(seFontType);
  top->addStretch(1);
  layout->addWidget(Memo, 1);

  auto* buttons = new QGridLayout;
  layout->addLayout(buttons);
  int n = 0;
  auto add = [&](const char* name, std::u16string_view caption, void (TfmFont::*handler)()) {
    QPushButton* b = NewButton(this, name, Res(caption), handler);
    // Buttons fill the grid row by row, three to a row: the seventh has n = 6 and lands in row 2,
    // column 0.
    buttons->addWidget(b, n / 3, n % 3);
    ++n;
    return b;
  };
  btnGetFontMetrics = add("btnGetFontMetrics", u"Параметры шрифта", &TfmFont::btnGetFontMetricsClick);
  btnGetFontsMetrics = add("btnGetFontsMetrics", u"Параметры шрифтов", &TfmFont::btnGetFontsMetricsClick);
  btnTestPrint = add("btnTestPrint", u"Пробная печать", &TfmFont::btnTestPrintClick);
  btnLoadFont = add("btnLoadFont", u"Загрузить шрифт...*", &TfmFont::btnLoadFontClick);
  btnLoadSmallFont = add("btnLoadSmallFont", u"Загрузить мелкий шрифт", &TfmFont::btnLoadSmallFontClick);
  btnReadFontHash = add("btnReadFontHash", u"Прочитать хэш шрифта", &TfmFont::btnReadFontHashClick);
  btnResetFont = add("btnResetFont", u"Сбросить шрифт", &TfmFont::btnResetFontClick);
  layout->addWidget(new QLabel(Res(u"* Пользовательский шрифт имеет номер 9"), this));
}

// The path is built from the module's own folder, not the current directory, and points to a Fonts
// folder beside it.
QString TfmFont::GetSmallFontFileName() {
  const QString folder = QFileInfo(QString::fromStdString(GetModFileName())).absolutePath();
  return folder + "/../Fonts/font_9.spf";
}

// Prints what the last successful GetFontMetrics left in the driver, so the caller must make that
// call first.
void TfmFont::AddMetrics(bool WithCount) {
  const auto d = Driver();
  const int printWidth = d->PrintWidth();
  const int charWidth = d->CharWidth();
  FReport.AddLine(Res(u"Ширина печати в точках"), QString::number(printWidth));
  FReport.AddLine(Res(u"Ширина символа в точках"), QString::number(charWidth));
  FReport.AddLine(Res(u"Высота символа в точках"), QString::number(d->CharHeight()));
  if (WithCount) FReport.AddLine(Res(u"Количество шрифтов"), QString::number(d->FontCount()));
  // The check avoids a division by zero. The quotient is cut to whole characters: 500 dots at 12
  // dots each give 41.
  if (charWidth > 0) FReport.AddLine(Res(u"Символов в строке"), QString::number(printWidth / charWidth));
}

void TfmFont::btnGetFontMetricsClick() {
  TButtonBracket bracket(*this);
  TReportScope report(FReport);
  const auto d = Driver();
  d->set_FontType(seFontType->value());
  // On failure the handler ends before any metrics are added.
  if (d->GetFontMetrics() != 0) return;
  FReport.AddDirect(QString());
  AddMetrics(true);
}

void TfmFont::btnGetFontsMetricsClick() {
  TButtonBracket bracket(*this);
  TReportScope report(FReport);
  auto d = Driver();
  // Font 1 is queried first just to learn how many fonts there are; the loop then reads it again
  // with its own block of lines.
  d->set_FontType(1);
  if (d->GetFontMetrics() != 0) return;
  FReport.AddDirect(QString());
  const int count = d->FontCount();
  FReport.AddLine(Res(u"Количество шрифтов"), QString::number(count));
  for (int f = 1; f <= count; ++f) {
    d->set_FontType(f);
    // A failure ends the loop, with the blocks of the earlier fonts already added.
    if (d->GetFontMetrics() != 0) break;
    FReport.AddSeparator();
    FReport.AddLine(Res(u"Номер шрифта"), QString::number(f));
    AddMetrics(false);
  }
}

void TfmFont::btnTestPrintClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_FontType(seFontType->value());
  d->set_StringForPrinting(U(QString("%1 %2").arg(Res(u"Шрифт")).arg(d->FontType())));
  Check(d->PrintStringWithFont());
  for (int r = 0; r < 16; ++r) {
    // The label is the row's first code as two hex digits. Row 10 gives 160, then "a0", then "A0";
    // the "0x" is added after the upper-casing and so keeps its small x.
    std::u16string row = U("0x" + QString("%1 ").arg(16 * r, 2, 16, QChar('0')).toUpper());
    // Each row holds 16 consecutive codes, so the 16 rows cover 0 to 255, control codes included.
    for (int c = 0; c < 16; ++c) row.push_back(static_cast<char16_t>(16 * r + c));
    d->set_StringForPrinting(row);
    Check(d->PrintStringWithFont());
  }
  // The feed follows the last row, so it moves the finished sample on by 15 lines.
  d->set_StringQuantity(15);
  Check(d->FeedDocument());
}

void TfmFont::LoadFont(const QString& FileName) {
  Memo->setPlainText(Res(u"Загрузка шрифта..."));
  // Lets the memo repaint with the loading message before the driver call occupies this thread.
  QCoreApplication::processEvents();
  try {
    const auto d = Driver();
    d->set_FileName(U(FileName));
    Check(d->LoadFont());
  } catch (...) {
    Memo->setPlainText(Res(u"Ошибка загрузки шрифта"));
    // The memo only says that loading failed; the exception goes on to the caller with the
    // details.
    throw;
  }
  Memo->setPlainText(Res(u"Шрифт загружен"));
}

void TfmFont::btnLoadFontClick() {
  TButtonBracket bracket(*this);
  const QString name = qt::GetOpenFileName(this, QString(), QString(), QString(), "spf");
  // An empty name means no file was chosen, so the memo and the driver stay untouched.
  if (name.isEmpty()) return;
  LoadFont(name);
}

void TfmFont::btnLoadSmallFontClick() {
  TButtonBracket bracket(*this);
  LoadFont(GetSmallFontFileName());
}

void TfmFont::btnReadFontHashClick() {
  TButtonBracket bracket(*this);
  // Clearing first means a failed read does not leave an earlier hash on view.
  Memo->clear();
  const auto d = Driver();
  Check(d->ReadFontHash());
  Memo->setPlainText(Q(d->FontHashHex()));
}

void TfmFont::btnResetFontClick() {
  TButtonBracket bracket(*this);
  Check(Driver()->ResetFont());
}

}  // namespace velmor
