/*
 * Fetches the status of a register that emulates an IBM printer and turns it into a text report in
 * the page's memo. Both request handlers take the same path: clear the report, send the command,
 * stop if it fails, then read the results from the driver's properties and append them line by
 * line. The eight status bytes are listed twice, first as plain values and then bit by bit against
 * a table of texts. A byte's number, 1 to 8, picks both its getter and its row of texts, so the
 * two tables must keep the same order.
 */
#include "testprogram/receipts/fmuIBMPrinter.h"

#include "driver/untDriver.h"
#include "testprogram/PageSupport.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <array>
#include <string_view>

namespace velmor {

namespace {

// The texts of the status bits, bit 0 first; bytes 4 and 6 are not decoded
// bit by bit. They are the printer's own texts and stay untranslated.
using TByteBits = std::array<std::u16string_view, 8>;
// Row N - 1 belongs to status byte N, and a text's position in its row is its bit number, so
// neither rows nor texts can be reordered. An empty row marks a byte without bit texts.
// AddStatusBits recognises it by the first text alone, so a decoded row needs a non-empty text for
// bit 0.
constexpr std::array<TByteBits, 8> kBitTexts = {{
    {u"Command complete", u"Cash receipt right home position", u"Left home position",
     u"Document right home position", u"Reserved. Always 0", u"Ribbon cover open", u"Cash receipt print error",
     u"Command reject"},
    {u"Document ready", u"Document present under the front sensor", u"Document present under the top sensor",
     u"Reserved. Always equals 1", u"Print buffer held", u"Open throat position", u"Buffer empty", u"Buffer Full"},
    {u"Memory sector is full", u"Home error", u"Document error", u"Flash EPROM load error or MCT load error",
     u"Reserved. Always equals 0", u"User flash storage sector is full", u"Firmware error", u"Command complete"},
    {},
    {u"Printer ID Request Address command", u"EC Level", u"MICR Read", u"MCT Read", u"User flash read",
     u"Reserved. Defaults to 1", u"Reserved", u"Reserved"},
    {},
    {u"Station selection low order bit", u"Reserved", u"Reserved", u"Cash drawer status", u"Print key pressed",
     u"Reserved. Defaults to 1", u"Station Selection high order bit", u"Document feed error"},
    {u"Fiscal offline mode", u"Fiscal offline mode", u"Fiscal offline mode", u"Reserved", u"Reserved", u"Reserved",
     u"Reserved", u"Reserved"},
}};
// Counted from 1, like the loop in AddStatusBits. This byte has an empty row in the table and gets
// the single line below instead of eight bit lines.
constexpr int kLineCountByte = 6;
constexpr std::u16string_view kLineCountText = u"    Contains the current line count";

// The status bytes 1 to 8.
constexpr int32_t (TVelmor::*kStatusBytes[8])() const = {
    &TVelmor::IBMStatusByte1, &TVelmor::IBMStatusByte2, &TVelmor::IBMStatusByte3, &TVelmor::IBMStatusByte4,
    &TVelmor::IBMStatusByte5, &TVelmor::IBMStatusByte6, &TVelmor::IBMStatusByte7, &TVelmor::IBMStatusByte8};

// N must be 1 to 8: it indexes the getter table as N - 1 and is not checked here.
int StatusByte(TDriver& d, int N) { return (d.*kStatusBytes[N - 1])(); }

// Moves the wanted bit down to position 0 and tests it there. For 0x41, bits 0 and 6 give "x" and
// the other six a blank.
QString Mark(int Value, int Bit) { return (Value >> Bit) & 1 ? QStringLiteral("x") : QStringLiteral(" "); }

// A component of the shift's start, taken as one byte, at least two digits.
QString TwoDigits(int Value) { return QString("%1").arg(Value & 0xFF, 2, 10, QLatin1Char('0')); }

QString CountText(const QString& Name, int Value) { return Name + ": " + QString::number(Value); }

}  // namespace

// Members are initialised in the order the class declares them, so Memo must stay declared before
// FReport, which receives the pointer here.
TfmIBMPrinter::TfmIBMPrinter(QWidget* parent)
    : TPage(parent), Memo(CreateReportMemo(this)), FReport(Memo, {10, 10, 37}, ReportLines::TMode::SetOnce) {
  setObjectName("fmIBMPrinter");
  setWindowTitle(Res(u"Принтер IBM"));
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(Memo, 1);
  auto* side = new QVBoxLayout;
  layout->addLayout(side);
  btnGetIBMStatus = NewButton(this, "btnGetIBMStatus", Res(u"Длинный запрос"), &TfmIBMPrinter::btnGetIBMStatusClick);
  btnGetShortIBMStatus =
      NewButton(this, "btnGetShortIBMStatus", Res(u"Краткий запрос"), &TfmIBMPrinter::btnGetShortIBMStatusClick);
  btnClear = NewButton(this, "btnClear", Res(u"Очистить"), &TfmIBMPrinter::btnClearClick);
  side->addWidget(btnGetIBMStatus);
  side->addWidget(btnGetShortIBMStatus);
  side->addWidget(btnClear);
  side->addStretch(1);
}

// The cast makes a negative value show its 32-bit pattern in hex instead of a minus sign. Byte 1
// with the value 26 ends in "1: 26 = 0x1Ah".
QString TfmIBMPrinter::GetStatusByteText(int N, int Value) {
  return Res(u"Байт состояния") + " " + QString::number(N) + ": " + QString::number(Value) + " = 0x" +
         QString::number(static_cast<uint32_t>(Value), 16).toUpper() + "h";
}

// The padding never cuts: a value longer than 10 characters stays whole and pushes its caption to
// the right.
void TfmIBMPrinter::AddLine(const QString& Value, const QString& Caption) {
  FReport.AddDirect(Value.leftJustified(10, u' ') + " " + Caption);
}

void TfmIBMPrinter::AddSeparator() { FReport.AddDirect(QString(37, u'-')); }

// With byte 1 and the value 65 (0x41), bit 6 gives "1.6 [x] Cash receipt print error" and bit 5
// gives "1.5 [ ] Ribbon cover open".
void TfmIBMPrinter::AddBitText(int Value, int Byte, int Bit, const QString& Text) {
  FReport.AddDirect(QString::number(Byte) + "." + QString::number(Bit) + " [" + Mark(Value, Bit) + "] " + Text);
}

void TfmIBMPrinter::AddBitText2(int Value, int Bit, const QString& Text) {
  FReport.AddDirect("[" + Mark(Value, Bit) + "] " + Text);
}

void TfmIBMPrinter::AddStatusByte(TDriver& d, int N) { FReport.AddDirect(GetStatusByteText(N, StatusByte(d, N))); }

void TfmIBMPrinter::AddStatusBytes(TDriver& d) {
  AddSeparator();
  for (int n = 1; n <= 8; ++n) AddStatusByte(d, n);
  AddSeparator();
}

// Each byte starts with its own separator, and one more after the loop closes the last block.
void TfmIBMPrinter::AddStatusBits(TDriver& d) {
  for (int n = 1; n <= 8; ++n) {
    AddSeparator();
    // Read once, so that the heading and the bit lines below it describe the same value.
    const int value = StatusByte(d, n);
    FReport.AddDirect(GetStatusByteText(n, value));
    const TByteBits& texts = kBitTexts[n - 1];
    if (texts[0].empty()) {
      if (n == kLineCountByte) FReport.AddDirect(Q(kLineCountText));
      continue;
    }
    for (int bit = 0; bit < 8; ++bit) AddBitText(value, n, bit, Q(texts[bit]));
  }
  AddSeparator();
}

void TfmIBMPrinter::btnGetIBMStatusClick() {
  TButtonBracket bracket(*this);
  // Cleared before the request, so a failed one leaves an empty report and not the figures of an
  // earlier status.
  FReport.Clear();
  const auto d = Driver();
  if (d->GetIBMStatus() != 0) return;
  // Opened only once the request has succeeded; it lasts until the handler returns and so spans
  // all the lines added below.
  TReportScope scope(FReport);
  AddLine(QString::number(d->OperatorNumber()), Res(u"Номер оператора"));
  AddLine(DateText(d->Date()), Res(u"Текущая дата"));
  AddLine(TimeText(d->Time()), Res(u"Текущее время"));
  AddLine(QString::number(d->SessionNumber()), Res(u"Последняя закрытая смена"));
  AddLine(QString::number(d->IBMDocumentNumber()), Res(u"Номер документа"));
  AddLine(QString::number(d->IBMLastSaleReceiptNumber()), Res(u"Количество чеков продаж"));
  AddLine(QString::number(d->IBMLastBuyReceiptNumber()), Res(u"Количество чеков покупок"));
  AddLine(QString::number(d->IBMLastReturnSaleReceiptNumber()), Res(u"Количество чеков возврата продаж"));
  AddLine(QString::number(d->IBMLastReturnBuyReceiptNumber()), Res(u"Количество чеков возврата покупок"));
  // TwoDigits keeps the low byte of each part and pads it with a zero: day 5, month 3 and year 24
  // give "05.03.24".
  AddLine(TwoDigits(d->IBMSessionDay()) + "." + TwoDigits(d->IBMSessionMonth()) + "." +
              TwoDigits(d->IBMSessionYear()),
          Res(u"Дата начала открытой смены"));
  AddLine(TwoDigits(d->IBMSessionHour()) + ":" + TwoDigits(d->IBMSessionMin()) + ":" +
              TwoDigits(d->IBMSessionSec()),
          Res(u"Время начала открытой смены"));
  AddLine(Q(d->AmountToStr(d->Summ1())), Res(u"Наличные в кассе"));
  AddStatusBytes(*d);
  const int flags = d->IBMFlags();
  FReport.AddDirect(CountText(Res(u"Флаги"), flags));
  AddBitText2(flags, 0, Res(u"Сериализована"));
  AddBitText2(flags, 1, Res(u"Фискализирована"));
  AddBitText2(flags, 2, Res(u"Активизирована"));
  AddBitText2(flags, 3, Res(u"Смена открыта"));
  AddBitText2(flags, 4, Res(u"24 часа кончились"));
  AddStatusBits(*d);
}

void TfmIBMPrinter::btnGetShortIBMStatusClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  if (d->GetShortIBMStatus() != 0) return;
  TReportScope scope(FReport);
  FReport.AddDirect(CountText(Res(u"Номер оператора"), d->OperatorNumber()));
  AddStatusBytes(*d);
  const int flags = d->IBMFlags();
  FReport.AddDirect(CountText(Res(u"Флаги"), flags));
  // The same property is read after the long request, but there bit 0 is labelled as
  // serialisation. The captions therefore belong to the request and can't be shared between the
  // two handlers.
  AddBitText2(flags, 0, Res(u"Буфер печати пуст"));
  AddStatusBits(*d);
}

void TfmIBMPrinter::btnClearClick() { FReport.Clear(); }

}  // namespace velmor
