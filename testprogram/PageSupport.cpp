/*
 * Turns driver values into display text, sets up the widgets that pages share, and moves memo
 * lines between the screen, files and the printer. Most helpers keep no state; the exceptions are
 * the font cache, the application name held by Qt, and the scroll areas, which hold their content
 * back until shown. Printing runs inside a LongRun supplied by the caller, which handles events
 * and stop requests between lines.
 */
#include "testprogram/PageSupport.h"

#include "common/ComPort.h"
#include "common/PrinterTypes.h"
#include "common/TextFile.h"
#include "common/VersionInfo.h"
#include "common/qt/HandlerGuard.h"
#include "common/qt/untUtilQt.h"
#include "testprogram/LongRun.h"
#include "testprogram/MemoSupport.h"
#include "testprogram/untPages.h"

#include "common/qt/DigitFilter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLocale>
#include <QScrollBar>
#include <QStyle>

#include <map>

namespace velmor {

namespace {
// Declared ahead because FixedPitchFont calls it before its body, which stands in the reopened
// unnamed namespace below.
QFont MakeFixedPitchFont(int pointSize);
}

// Pads but never truncates: 0x1F with 4 digits gives "001F", while 0x12345 with 4 digits stays
// "12345".
QString Hex(quint32 value, int digits) { return QString::number(value, 16).toUpper().rightJustified(digits, u'0'); }

QString FixedText(double value, int decimals) {
  QString s = QString::number(value, 'f', decimals);
  // QString::number always writes a full stop, whatever the locale, so it is the one character to
  // swap: 1234.5 with 2 decimals becomes "1234,50" under a comma locale, without group separators.
  return s.replace(u'.', QLocale().decimalPoint());
}

QString VariantText(const OleVariant& value) {
  if (value.kind() == OleVariant::Kind::WordBool) return BoolToYesNoQ(value.ToBool());
  return Q(value.ToString());
}

QString SerialNumberText(const QString& text) { return qt::GetSerialNumber(text); }

QString INNText(const QString& text) { return qt::GetINN(text); }

QString FNErrorText(int code) { return Q(GetFNErrorDescription(code)); }

QPlainTextEdit* CreateReportMemo(QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName("Memo");
  memo->setReadOnly(true);
  // Nobody undoes a report; its steps are not kept.
  memo->setUndoRedoEnabled(false);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setFont(FixedPitchFont(10));
  return memo;
}

QFont FixedPitchFont(int pointSize) {
  // The memos of every page share one font of each size.
  static std::map<int, QFont> fonts;
  // A size is built on its first request and then served from the map, by value, so a caller
  // changing its copy leaves the cached font alone.
  auto it = fonts.find(pointSize);
  if (it == fonts.end()) it = fonts.emplace(pointSize, MakeFixedPitchFont(pointSize)).first;
  return it->second;
}

namespace {

QFont MakeFixedPitchFont(int pointSize) {
  // Which face stands in is decided once per process.
  static const bool courierIsFixed = [] {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    // QFontInfo describes the face the system really matched, not the one asked for, so a
    // proportional substitute for a missing Courier New is detected here.
    return QFontInfo(f).fixedPitch();
  }();
  if (!courierIsFixed) {
    QFont sys = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    sys.setPointSize(pointSize);
    return sys;
  }
  QFont f(QStringLiteral("Courier New"), pointSize);
  f.setStyleHint(QFont::Monospace);
  f.setFixedPitch(true);
  return f;
}

}  // namespace

void DigitsOnly(QLineEdit* Edit) { qt::SetDigitsOnly(Edit, QStringLiteral(".")); }

void ShowChars(QLineEdit* Edit, int Count) {
  const QFontMetrics metrics(Edit->font());
  const QMargins margins = Edit->textMargins();
  // The frame and the inner margins of a line edit.
  const int chrome = margins.left() + margins.right() + 2 * Edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8;
  // Measured once with the current font, so set the edit's font before calling. Wider layouts stay
  // possible, as only the minimum is set.
  Edit->setMinimumWidth(metrics.horizontalAdvance(QString(Count, u'0')) + chrome);
}

TDeferredScrollArea::TDeferredScrollArea(QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
}

void TDeferredScrollArea::SetContent(QWidget* content) {
  FContent = content;
  // Parenting to the viewport gives the content an owner even if the area is never shown.
  if (content->parentWidget() != viewport()) content->setParent(viewport());
  if (isVisible()) setWidget(content);
}

void TDeferredScrollArea::showEvent(QShowEvent* event) {
  // Runs on every show but installs only content not yet installed. setWidget deletes the widget
  // it replaces.
  if (FContent && widget() != FContent) setWidget(FContent);
  QScrollArea::showEvent(event);
}

namespace {

class TVerticalScroller : public TDeferredScrollArea {
 public:
  explicit TVerticalScroller(QWidget* content) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetContent(content);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
  }
  // The zero height lets a layout squeeze the column and scroll it. The width must hold in full,
  // because with the horizontal bar off a cut-off part could not be reached: content of 180 and a
  // bar of 17 need 197.
  QSize minimumSizeHint() const override { return QSize(ContentWidth(), 0); }
  QSize sizeHint() const override { return QSize(ContentWidth(), Content() ? Content()->sizeHint().height() : 0); }

 private:
  int ContentWidth() const {
    const int content = Content() ? Content()->minimumSizeHint().width() : 0;
    return content + verticalScrollBar()->sizeHint().width();
  }
};

}  // namespace

QScrollArea* VerticalScroller(QWidget* Content) { return new TVerticalScroller(Content); }

void ApplyPageRules(QWidget* Page) {
  for (QComboBox* combo : Page->findChildren<QComboBox*>()) {
    QSizePolicy policy = combo->sizePolicy();
    // Preferred is a combo box's default, so one given another policy by its page is left alone.
    // Only combo boxes that exist at the time of the call are reached, at any depth.
    if (policy.horizontalPolicy() == QSizePolicy::Preferred) {
      policy.setHorizontalPolicy(QSizePolicy::Minimum);
      combo->setSizePolicy(policy);
    }
  }
}

QString TextFileFilter() { return Res(u"Текстовые файлы (*.txt)") + ";;" + Res(u"Все файлы (*)"); }

void SaveMemoToFile(const QPlainTextEdit* Memo, const QString& FileName) {
  std::vector<std::u16string> lines;
  for (const QString& line : memoLines(*Memo)) lines.push_back(U(line));
  SaveMemoLinesToFile(QFile::encodeName(FileName).toStdString(), lines);
}

void LoadMemoFromFile(QPlainTextEdit* Memo, const QString& FileName) {
  QStringList lines;
  for (const std::u16string& line : LoadLinesFromFile(QFile::encodeName(FileName).toStdString())) lines << Q(line);
  // setPlainText also keeps a long file whole in a memo limited by limitMemoInput.
  Memo->setPlainText(lines.join(u'\n'));
}

void PrintLinesWithFont(LongRun& Run, const QStringList& Lines) {
  for (const QString& line : Lines) {
    // Fetched anew for each line, since step() may have run other handlers in between.
    const auto d = Driver();
    d->set_StringForPrinting(U(line));
    TPage::Check(d->PrintStringWithFont());
    // Checked after printing, so the first line goes out even if a stop is already set. The caller
    // learns of an early end from Run.Stopped().
    if (Run.step()) break;
  }
}

void fillComNumbers(QComboBox* Box) {
  Box->clear();
  // Index and port differ by one, COM5 being item 4, so read the item's data for the port.
  for (int n = 1; n <= 256; ++n) Box->addItem("COM" + QString::number(n), n);
}

void fillBaudRates(QComboBox* Box) {
  Box->clear();
  // The position is the only link to the rate index, so the items must not be sorted or filtered.
  for (int i = 0; i <= 9; ++i) Box->addItem(QString::number(ComPort::IntToBaudRate(i)));
}

QString ModuleVersionText() { return QString::fromStdString(GetModuleVersion()); }

QString ApplicationTitle() { return QCoreApplication::applicationName(); }

void SetApplicationTitle(const QString& title) {
  // The name rather than the display name: the latter would be appended to
  // every window caption.
  QCoreApplication::setApplicationName(title);
}

void RunHandler(const std::function<void()>& handler) { qt::RunGuarded(handler); }

void ShowCurrentException() { qt::HandleException(std::current_exception()); }

}  // namespace velmor
