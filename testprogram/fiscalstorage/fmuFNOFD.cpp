/*
 * Shows how the exchange with the fiscal data operator (OFD) stands and fetches the operator's
 * receipts. The button handlers run a driver command and write its answer into one memo, mostly
 * through FReport, which must be bound to that memo before any of them runs. The extended status
 * adds settings and a log read straight from the device tables, and the state of a local service.
 * Printing and saving take the memo's text as it stands, so they act on whatever was reported
 * last.
 */
#include "testprogram/fiscalstorage/fmuFNOFD.h"

#include "common/Cp1251.h"
#include "common/ServiceManager.h"
#include "common/StringUtils.h"
#include "common/qt/Dialogs.h"
#include "driver/Types.h"
#include "testprogram/PageSupport.h"
#include "testprogram/fiscalstorage/fmuFNKTN2.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmor {

namespace {

QString Num(int64_t v) { return QString::number(v); }

// The memo repaints again when the report ends, however it ends.
class THeldRepaint {
 public:
  // Stops painting while many lines are added one at a time. The widget is not owned and must
  // outlive this object.
  explicit THeldRepaint(QWidget* Widget) : FWidget(Widget) { FWidget->setUpdatesEnabled(false); }
  // As a destructor it also runs on an early return or an exception, so the memo cannot stay
  // frozen.
  ~THeldRepaint() {
    FWidget->setUpdatesEnabled(true);
    FWidget->update();
  }
  // A copy would switch painting back on when it is destroyed, while the first holder is still at
  // work.
  THeldRepaint(const THeldRepaint&) = delete;
  THeldRepaint& operator=(const THeldRepaint&) = delete;

 private:
  QWidget* FWidget;
};

}  // namespace

// The flag decides before the code: flag 0 gives "no errors" even with code 5, while flag 1 with
// code 5 gives "5, Неверный CRC". A code outside 1 to 6 keeps its number beside the text for an
// unknown error.
QString OFDErrorToStr(int32_t Flag, int32_t Code) {
  if (Flag == 0) return Res(u"0, Нет ошибок");
  QString text;
  switch (Code) {
    case 1: text = Res(u"Неверный фискальный признак"); break;
    case 2: text = Res(u"Неверный формат квитанции"); break;
    case 3: text = Res(u"Неверный номер ФД"); break;
    case 4: text = Res(u"Неверный номер ФН"); break;
    case 5: text = Res(u"Неверный CRC"); break;
    case 6: text = Res(u"Неверный ИНН ОФД"); break;
    default: text = Res(u"Неизвестный код ошибки"); break;
  }
  return Num(Code) + ", " + text;
}

// Installation is asked about first, since a service that is missing is not running either and
// would be taken for a stopped one.
TServiceState SarventState() {
  if (!ServiceInstalled("Sarvent")) return TServiceState::NotInstalled;
  return ServiceRunning("Sarvent") ? TServiceState::Running : TServiceState::Stopped;
}

// The report starts without a memo because the memo does not exist yet when the members are
// initialised.
TfmFNOFD::TfmFNOFD(QWidget* parent) : TPage(parent), FReport(nullptr) {
  setObjectName("fmFNOFD");
  setWindowTitle(Res(u"ОФД"));

  // The number field above the memo, the buttons beside it.
  auto* page = new QVBoxLayout(this);
  auto* number = new QHBoxLayout;
  page->addLayout(number);
  number->addWidget(new QLabel(Res(u"№ФД:"), this));
  edtDocumentNumber = new QLineEdit("0", this);
  edtDocumentNumber->setObjectName("edtDocumentNumber");
  ShowChars(edtDocumentNumber, 10);
  number->addWidget(edtDocumentNumber);
  number->addStretch(1);
  auto* layout = new QHBoxLayout;
  page->addLayout(layout, 1);
  Memo = new QPlainTextEdit(this);
  Memo->setObjectName("Memo");
  Memo->setFont(FixedPitchFont(10));
  // Wrapping is off and the font has a fixed pitch, so report lines padded with spaces stay
  // aligned.
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(Memo, 1);
  // From here on the report writes to the memo. It has to happen before a handler can run.
  FReport = TFNReport(Memo);

  auto* column = new QWidget;
  auto* side = new QVBoxLayout(column);
  side->setContentsMargins(0, 0, 0, 0);
  // Creates a button, moves it to the scrolling column and returns it for its field. The order of
  // the calls below is the order on the screen.
  auto add = [&](const char* name, std::u16string_view caption, void (TfmFNOFD::*handler)()) {
    QPushButton* b = NewButton(this, name, Res(caption), handler);
    b->setParent(column);
    side->addWidget(b);
    return b;
  };
  btnFNGetInfoExchangeStatus = add("btnFNGetInfoExchangeStatus", u"Получить статус инф. обмена",
                                   &TfmFNOFD::btnFNGetInfoExchangeStatusClick);
  btnFNGetInfoExchangeStatusEx = add("btnFNGetInfoExchangeStatusEx", u"Получить статус инф. обмена (расш.)",
                                     &TfmFNOFD::btnFNGetInfoExchangeStatusExClick);
  btnFNGetOFDTicketByDocNumber = add("btnFNGetOFDTicketByDocNumber", u"Получить квитанцию ОФД по номеру ФД",
                                     &TfmFNOFD::btnFNGetOFDTicketByDocNumberClick);
  btnFNGetUnconfirmedDocCount = add("btnFNGetUnconfirmedDocCount", u"Запрос кол-ва неподтвержденных ФД",
                                    &TfmFNOFD::btnFNGetUnconfirmedDocCountClick);
  btnFNPrintOperatorConfirm = add("btnFNPrintOperatorConfirm", u"Распечатать подтв. оператора по номеру ФД",
                                  &TfmFNOFD::btnFNPrintOperatorConfirmClick);
  btnFNGetKMServerExchangeStatus = add("btnFNGetKMServerExchangeStatus", u"Получить сост. передачи уведомлений",
                                       &TfmFNOFD::btnFNGetKMServerExchangeStatusClick);
  btnPrint = add("btnPrint", u"Печать", &TfmFNOFD::btnPrintClick);
  btnSaveAs = add("btnSaveAs", u"Сохранить...", &TfmFNOFD::btnSaveAsClick);
  side->addStretch(1);
  layout->addWidget(VerticalScroller(column));
}

// Prints the properties filled in by FNGetInfoExchangeStatus, which the caller must have run. The
// status is a set of bits: a value of 3 shows as "3h" with the first two flags on.
void TfmFNOFD::AddInfoExchangeStatus(TDriver& Driver) {
  auto& r = FReport;
  const int32_t status = Driver.InfoExchangeStatus();
  r.AddSeparator();
  r.AddLine(Res(u"Статус инф. обмена"), Hex(static_cast<quint32>(status), 1) + "h");
  r.AddSeparator();
  // The position in this array is the bit number, so the order must not change.
  const std::u16string_view flags[] = {
      u"Транспортное соединение установлено",  u"Есть сообщение для передачи в ОФД",
      u"Ожидание ответного сообщения от ОФД",  u"Есть команда от ОФД",
      u"Изменились настройки соединения с ОФД", u"Ожидание ответа на команду от ОФД",
  };
  for (int bit = 0; bit < 6; ++bit) r.AddBool(Res(flags[bit]), (status >> bit) & 1);
  r.AddSeparator();
  // Only the value 1 counts as a message being read.
  r.AddBool(Res(u"Состояние чтения сообщения"), Driver.MessageState() == 1);
  r.AddLine(Res(u"Количество сообщений для ОФД"), Num(Driver.MessageCount()));
  r.AddLine(Res(u"Номер документа для ОФД первого в очереди"), Num(Driver.DocumentNumber()));
  r.AddLine(Res(u"Дата и время документа для ОФД первого в очереди"), DateTimeText(Driver.Date(), Driver.Time()));
}

void TfmFNOFD::btnFNGetInfoExchangeStatusClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  Check(d->FNGetInfoExchangeStatus());
  AddInfoExchangeStatus(*d);
}

// The plain status followed by the exchange report. Reading the tables takes many driver calls, so
// the cleared memo is painted first and then held until the end.
void TfmFNOFD::btnFNGetInfoExchangeStatusExClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  // Paint what is pending, but run no input: a click must not start another
  // handler inside this one.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // Comes after the events are processed; held earlier, the memo would go on showing the old text
  // during the reading.
  THeldRepaint held(Memo);
  const auto d = Driver();
  Check(d->FNGetInfoExchangeStatus());
  AddInfoExchangeStatus(*d);
  // For devices with this capability the report ends with the status, and the tables below are not
  // read.
  if (d->CapCashCore()) return;
  AddExchangeReport(*d);
}

// Reads row 1 of tables 16, 18, 19 and 20. Each value is a separate driver call, made in the order
// the lines appear.
void TfmFNOFD::AddExchangeReport(TDriver& Driver) {
  auto& r = FReport;
  auto str = [&](int32_t table, int32_t field) { return Q(Cp1251::ToUnicode(Driver.ReadTableStr(table, 1, field))); };
  auto num = [&](int32_t table, int32_t field) { return Driver.ReadTableInt(table, 1, field); };
  // An address is kept as four numbers in neighbouring fields: starting from 3, fields 3, 4, 5 and
  // 6 are joined with dots.
  auto address = [&](int32_t first) {
    QStringList parts;
    for (int32_t f = first; f < first + 4; ++f) parts << Num(num(16, f));
    return parts.join('.');
  };

  r.AddSeparator();
  r.AddDirect(Res(u" Лог обмена с ОФД"));
  r.AddSeparator();
  // Fields 6 and 7 hold the error flag and the code of the operator's last answer, which
  // OFDErrorToStr reads as a pair.
  const int32_t flag = num(20, 6);
  const int32_t code = num(20, 7);
  r.AddDirect(Res(u" Код ответа ОФД: ") + OFDErrorToStr(flag, code));
  // The log takes ten fields, 8 to 17. Empty ones are skipped so that a short log leaves no gaps.
  for (int32_t field = 8; field <= 17; ++field) {
    const QString line = str(20, field);
    if (!line.isEmpty()) r.AddMemoLine(line);
  }

  r.AddSeparator();
  r.AddDirect(Res(u" Параметры обмена с ОФД"));
  r.AddSeparator();
  r.AddDirect(Res(u" ИНН ОФД    : ") + str(18, 12));
  r.AddDirect(Res(u" Сервер ОФД : ") + str(19, 1));
  r.AddDirect(Res(u" Порт ОФД   : ") + Num(num(19, 2)));
  r.AddDirect(QString());

  r.AddDirect(num(16, 1) != 0 ? Res(u" IP KKT     : Статический") : Res(u" IP KKT     : Динамический"));
  r.AddDirect(Res(u" IP ККТ     : ") + address(3));
  r.AddDirect(QString());
  r.AddDirect(num(16, 19) != 0 ? Res(u" Socks5 клиент: Включен") : Res(u" Socks5 клиент: Выключен"));
  r.AddDirect(Res(u" IP Socks5  : ") + address(20));
  r.AddDirect(Res(u" Порт Socks5: ") + Num(num(16, 24)));
  r.AddDirect(QString());

  QString state;
  // ServiceState, when set, answers in place of the system's service list, so the report can be
  // made without the real service.
  switch (ServiceState ? ServiceState() : SarventState()) {
    case TServiceState::NotInstalled: state = Res(u"Служба не установлена"); break;
    case TServiceState::Running: state = Res(u"Служба запущена"); break;
    case TServiceState::Stopped: state = Res(u"Служба остановлена"); break;
  }
  r.AddDirect(Res(u" Sarvent    : ") + state);
}

void TfmFNOFD::btnFNGetOFDTicketByDocNumberClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  // The number goes in before the command, which looks the receipt up by it. The same property is
  // printed at the end as the driver then holds it.
  d->set_DocumentNumber(StrToInt(U(edtDocumentNumber->text())));
  Check(d->FNGetOFDTicketByDocNumber());
  auto& r = FReport;
  r.AddSeparator();
  r.AddDirect(Res(u"Квитанция"));
  r.AddSeparator();
  r.AddLine(Res(u"Дата и время"), DateTimeText(d->Date(), d->Time()));
  // The sign is raw bytes held in a string, so it is turned back to bytes and shown as
  // hexadecimal.
  r.AddLine(Res(u"Фискальный признак ОФД"),
            QString::fromStdString(StringUtils::StrToHex(Cp1251::FromUnicode(d->FiscalSignOFD()))));
  r.AddLine(Res(u"Номер ФД"), UnsignedText(d->DocumentNumber()));
}

void TfmFNOFD::btnFNGetUnconfirmedDocCountClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  Check(d->FNGetUnconfirmedDocCount());
  FReport.AddLine(Res(u"Кол-во неподтвержденных документов"), Num(d->DocumentCount()));
}

// The confirmation comes out on the device's printer, so the memo keeps its earlier report.
void TfmFNOFD::btnFNPrintOperatorConfirmClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_DocumentNumber(StrToInt(U(edtDocumentNumber->text())));
  d->FNPrintOperatorConfirm();
}

void TfmFNOFD::btnFNGetKMServerExchangeStatusClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  Check(d->FNGetKMServerExchangeStatus());
  // This writer appends to the memo directly and not through FReport, which is used here only for
  // clearing.
  AddKMServerExchangeStatus(*d, Memo);
}

void TfmFNOFD::btnPrintClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->PrintText(U(Memo->toPlainText()), 5);
  // Finishing the document follows the text, so the whole memo is printed as one document.
  Check(d->FinishDocument());
}

void TfmFNOFD::btnSaveAsClick() {
  const QString name = qt::GetSaveFileName(this, QString(), QString(), TextFileFilter(), QStringLiteral("txt"));
  // An empty name means the dialog was cancelled, and nothing is written. The driver takes no part
  // in saving.
  if (!name.isEmpty()) SaveMemoToFile(Memo, name);
}

}  // namespace velmor
