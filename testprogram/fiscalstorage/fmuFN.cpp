/*
 * Shows the state of a fiscal storage and runs service operations on it, one button for each. A
 * handler typically opens a button bracket, clears the report, makes its driver call and then
 * reads the results from the driver's properties into lines of the memo. Where the result goes
 * through Check, the lines are written only if Check returns; the unchecked queries look at
 * ResultCode themselves. Because results are passed through properties, a request, its check and
 * the reads have to stay in that order, with no other request in between.
 */
#include "testprogram/fiscalstorage/fmuFN.h"

#include "common/Cp1251.h"
#include "common/OKPKeyUpdate.h"
#include "common/PrinterTypes.h"
#include "common/TextFile.h"
#include "common/qt/Dialogs.h"
#include "driver/Types.h"
#include "testprogram/PageSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmor {

namespace {

int32_t EditInt(const QLineEdit* edit) { return StrToInt(U(edit->text())); }

// Signed output: -1 stays "-1". Numbers that may use all 32 bits, such as the fiscal sign, go
// through UnsignedText instead.
QString Num(int32_t v) { return QString::number(v); }

}  // namespace

// The report starts without a memo because the memo is created only in the body; no line may be
// added before FReport is assigned below.
TfmFN::TfmFN(QWidget* parent) : TPage(parent), FReport(nullptr) {
  setObjectName("fmFN");
  setWindowTitle(Res(u"Состояние ФН"));

  // The memo fills the page; the fields and the long column of buttons
  // scroll beside it.
  auto* layout = new QHBoxLayout(this);
  Memo = CreateReportMemo(this);
  layout->addWidget(Memo, 1);
  FReport = TFNReport(Memo);

  // The two fields stay on the page itself (their stored names do not move);
  // the buttons scroll below them.
  auto* right = new QVBoxLayout;
  layout->addLayout(right);
  auto* fields = new QGridLayout;
  right->addLayout(fields);
  auto* column = new QWidget(this);
  column->setObjectName("pnlButtons");
  auto* side = new QVBoxLayout(column);
  side->setContentsMargins(0, 0, 0, 0);
  // The stretch of 1 gives the scroller the height that is left, while the two fields above keep
  // their own.
  right->addWidget(VerticalScroller(column), 1);
  // Puts a label and its field into one grid row and returns the field for the member to keep. The
  // field starts as "0", so a handler that reads it untouched gets 0.
  auto addEdit = [&](const char* name, std::u16string_view label, int row) {
    fields->addWidget(new QLabel(Res(label), this), row, 0);
    auto* edit = new QLineEdit(QStringLiteral("0"), this);
    edit->setObjectName(name);
    DigitsOnly(edit);
    ShowChars(edit, 10);
    fields->addWidget(edit, row, 1);
    return edit;
  };
  edtRequestType = addEdit("edtRequestType", u"Код запроса:", 0);
  edtDocumentNumber = addEdit("edtDocumentNumber", u"№ документа:", 1);

  // NewButton is given the page, because the handler is one of the page's methods. The button then
  // moves under the column widget, so that it scrolls with the others; the order of the calls
  // below is the order on the screen.
  auto add = [&](const char* name, std::u16string_view caption, void (TfmFN::*handler)()) {
    QPushButton* b = NewButton(this, name, Res(caption), handler);
    b->setParent(column);
    side->addWidget(b);
    return b;
  };
  btnFNGetStatus = add("btnFNGetStatus", u"Запрос статуса ФН", &TfmFN::btnFNGetStatusClick);
  btnFNGetSerial = add("btnFNGetSerial", u"Запрос номера ФН", &TfmFN::btnFNGetSerialClick);
  btnFNGetExpirationTime =
      add("btnFNGetExpirationTime", u"Запрос срока действ. ФН", &TfmFN::btnFNGetExpirationTimeClick);
  btnFNGetVersion = add("btnFNGetVersion", u"Запрос версии ФН", &TfmFN::btnFNGetVersionClick);
  btnFNGetImplementation =
      add("btnFNGetImplementation", u"Запрос исполнения ФН", &TfmFN::btnFNGetImplementationClick);
  btnFNGetDocumentSize =
      add("btnFNGetDocumentSize", u"Запрос размера док-та в ФН", &TfmFN::btnFNGetDocumentSizeClick);
  btnFNGetOSUSupportStatus =
      add("btnFNGetOSUSupportStatus", u"Запрос статуса поддержки ОСУ", &TfmFN::btnFNGetOSUSupportStatusClick);
  btnFNGetFreeMemoryResource = add("btnFNGetFreeMemoryResource", u"Запр. ресурса своб. памяти ФН",
                                   &TfmFN::btnFNGetFreeMemoryResourceClick);
  btnFNCountersSync = add("btnFNCountersSync", u"Синхр регистры со счетч. ФН", &TfmFN::btnFNCountersSyncClick);
  btnFNResetState = add("btnFNResetState", u"Сбросить состояние ФН", &TfmFN::btnFNResetStateClick);
  btnFNBeginOpenSessioin =
      add("btnFNBeginOpenSessioin", u"Начать откр. смены в ФН", &TfmFN::btnFNBeginOpenSessionClick);
  btnFNOpenSession = add("btnFNOpenSession", u"Открыть смену в ФН", &TfmFN::btnFNOpenSessionClick);
  btnFNBeginCloseSession =
      add("btnFNBeginCloseSession", u"Начать закр. смены в ФН", &TfmFN::btnFNBeginCloseSessionClick);
  btnFNCloseSession = add("btnFNCloseSession", u"Закрыть смену в ФН", &TfmFN::btnFNCloseSessionClick);
  btnBeginCalculationStateReport = add("btnBeginCalculationStateReport", u"Начать отчет о сост. расчетов",
                                       &TfmFN::btnBeginCalculationStateReportClick);
  btnBuildCalculationStateReport = add("btnBuildCalculationStateReport", u"Сформ. отчет о сост. расчетов",
                                       &TfmFN::btnBuildCalculationStateReportClick);
  btnFNCancelDocument = add("btnFNCancelDocument", u"Отменить документ в ФН", &TfmFN::btnFNCancelDocumentClick);
  btnFNGetCurrentSessionParams =
      add("btnFNGetCurrentSessionParams", u"Параметры текущей смены", &TfmFN::btnFNGetCurrentSessionParamsClick);
  btnFNBeginCloseFiscalMode =
      add("btnFNBeginCloseFiscalMode", u"Начать закр. фиск. режима", &TfmFN::btnFNBeginCloseFiscalModeClick);
  btnFNCloseFiscalMode = add("btnFNCloseFiscalMode", u"Закрыть фиск. режим", &TfmFN::btnFNCloseFiscalModeClick);
  btnFNFindDocument = add("btnFNFindDocument", u"Найти фиск. документ", &TfmFN::btnFNFindDocumentClick);
  btnFNReadFiscalBarcode = add("btnFNReadFiscalBarcode", u"Прочитать QR чека", &TfmFN::btnFNReadFiscalBarcodeClick);
  btnFNUpdateOKPKeys = add("btnFNUpdateOKPKeys", u"Обновление ключей ОКП", &TfmFN::btnFNUpdateOKPKeysClick);
  btnFNUpdateOKPKeys->setToolTip(Res(u"Требуется прошивка 13.02.23 и новее"));
  btnSaveAs = add("btnSaveAs", u"Сохранить...", &TfmFN::btnSaveAsClick);
  // Takes up the spare height, so the buttons stay together at the top when the column is taller
  // than they need.
  side->addStretch(1);
}

// Runs an operation that needs no input and has no values to show, so the memo stays empty after a
// success. Any TVelmor method without parameters that returns an int32_t result can be passed; it
// is called on the object behind the driver handle.
void TfmFN::RunChecked(int32_t (TVelmor::*operation)()) {
  // Declared first and so destroyed last: the bracket spans the clearing and the driver call, and
  // it also ends when Check leaves by an exception.
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  Check(((*d).*operation)());
}

// Status and identity

void TfmFN::btnFNGetStatusClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  Check(d->FNGetStatus());
  auto& r = FReport;
  // A set of bits, read once and tested one by one below. The value 3 answers yes for the storage
  // being set up and for the fiscal mode being open, and no for the other two lines.
  const int32_t life = d->FNLifeState();
  r.AddSeparator();
  r.AddLine(Res(u"Состояние фазы жизни"), HexDec(life));
  r.AddSeparator();
  r.AddLine("  " + Res(u"Проведена настройка ФН"), BoolToYesNoQ(life & 1));
  r.AddLine("  " + Res(u"Открыт фискальный режим"), BoolToYesNoQ(life & 2));
  r.AddLine("  " + Res(u"Закрыт фискальный режим"), BoolToYesNoQ(life & 4));
  r.AddLine("  " + Res(u"Закончена передача фискальных данных в ОФД"), BoolToYesNoQ(life & 8));
  r.AddSeparator();
  const int32_t current = d->FNCurrentDocument();
  r.AddLine(Res(u"Текущий документ"), HexText(current, Q(FNStatusDocumentTypeToStr(current))));
  const int32_t data = d->FNDocumentData();
  // A value other than 0 and 1 is reported as unknown instead of being dropped, and HexText gets
  // the number together with the text.
  QString dataText = data == 0   ? Res(u"Нет данных документа")
                     : data == 1 ? Res(u"Получены данные документа")
                                 : Res(u"Неизвестное значение");
  r.AddLine(Res(u"Данные документа"), HexText(data, dataText));
  const int32_t session = d->FNSessionState();
  QString sessionText = session == 0   ? Res(u"Смена закрыта")
                        : session == 1 ? Res(u"Смена открыта")
                                       : Res(u"Неизвестное значение");
  r.AddLine(Res(u"Состояние смены"), HexText(session, sessionText));
  r.AddLine(Res(u"Флаги предупреждения"), HexDec(d->FNWarningFlags()));
  // The driver gives the date and the time as two properties; DateTimeText adds them into one
  // moment.
  r.AddLine(Res(u"Дата и время ФН"), DateTimeText(d->Date(), d->Time()));
  r.AddLine(Res(u"Номер ФН"), Q(d->SerialNumber()));
  r.AddLine(Res(u"Номер последнего ФД"), UnsignedText(d->DocumentNumber()));
}

void TfmFN::btnFNGetSerialClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  Check(d->FNGetSerial());
  FReport.AddLine(Res(u"Номер ФН"), Q(d->SerialNumber()));
}

void TfmFN::btnFNGetExpirationTimeClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  Check(d->FNGetExpirationTime());
  // Zero for the time makes the moment midnight, which DateTimeText prints as the date alone.
  FReport.AddLine(Res(u"Срок действия ФН"), DateTimeText(d->Date(), 0));
  FReport.AddLine(Res(u"Кол-во оставшихся отчетов о перерегистрации"), Num(d->FreeRegistration()));
  FReport.AddLine(Res(u"Выполнено отчетов о перерегистрации"), Num(d->RegistrationNumber()));
}

void TfmFN::btnFNGetVersionClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  Check(d->FNGetVersion());
  FReport.AddLine(Res(u"Версия ПО ФН"), Q(d->FNSoftVersion()));
  const int32_t type = d->FNSoftType();
  // The number goes into the line along with this text, so a type outside 0 and 1 still shows its
  // value.
  const QString text = type == 0   ? Res(u"Отладочная версия")
                       : type == 1 ? Res(u"Серийная версия")
                                   : Res(u"Неизвестное значение");
  FReport.AddLine(Res(u"Тип ПО ФН"), HexText(type, text));
}

// Unchecked queries: the lines only when the driver's result code is 0.

void TfmFN::btnFNGetImplementationClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  // The returned code does not go through Check, so a failure does not abort the handler; the
  // cleared memo simply stays empty.
  d->FNGetImplementation();
  if (d->ResultCode() == 0) FReport.AddLine(Res(u"Исполнение ФН:"), Q(d->FNImplementation()));
}

void TfmFN::btnFNGetDocumentSizeClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  d->FNGetDocumentSize();
  // The sizes are read only after a success; otherwise they would not belong to this request.
  if (d->ResultCode() != 0) return;
  FReport.AddLine(Res(u"Размер текущего документа для ОФД, байт"), Num(d->DocumentSize()));
  FReport.AddLine(Res(u"Размер текущего уведомления о реализации маркированных товаров для ОИСМ, байт"),
                  Num(d->NotificationSize()));
}

void TfmFN::btnFNGetOSUSupportStatusClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  d->FNGetOSUSupportStatus();
  if (d->ResultCode() != 0) return;
  const int32_t n = d->FNOSUSupportStatus();
  QString text;
  switch (n) {
    case 0: text = Res(u"ФН поддерживает ОСУ, функция не активна"); break;
    case 1: text = Res(u"ФН поддерживает ОСУ, функция активна"); break;
    case 255: text = Res(u"ФН не поддерживает ОСУ"); break;
    // An unlisted code still gets its line, and the number in front of the text tells which one it
    // was: 7 starts the value with "7, ".
    default: text = Res(u"Неизвестный код ответа"); break;
  }
  FReport.AddLine(Res(u"Статус поддержки ОСУ:"), Num(n) + ", " + text);
}

void TfmFN::btnFNGetFreeMemoryResourceClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  d->FNGetFreeMemoryResource();
  if (d->ResultCode() != 0) return;
  FReport.AddLine(Res(u"Ресурс данных 5 летнего хранения"),
                  UnsignedText(d->FN5YearResource()) + " " + Res(u"документов"));
  FReport.AddLine(Res(u"Ресурс данных 30 дневного хранения"), UnsignedText(d->FN30DayResource()) + " " + Res(u"Кб"));
  const int32_t fill = d->FNMarkingFillPercentage();
  // A negative percentage gives no line at all, while 0 is a real value and is shown.
  if (fill >= 0)
    FReport.AddLine(Res(u"Процент заполнения оласти хранения увед. о реализации маркир. товара"),
                    Num(fill) + " " + "%");
}

void TfmFN::btnFNCountersSyncClick() {
  TButtonBracket bracket(*this);
  // The previous report stays in the memo, since this handler neither clears it nor adds to it.
  Driver()->FNCountersSync();
}

// Service operations

void TfmFN::btnFNResetStateClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  // The call has no parameters; the request code reaches it through this property, which must
  // therefore be set first.
  d->set_RequestType(EditInt(edtRequestType));
  Check(d->FNResetState());
}

void TfmFN::btnFNBeginOpenSessionClick() { RunChecked(&TVelmor::FNBeginOpenSession); }

// Puts the outcome of a key update into words. ResultCode chooses the main text; Status holds two
// warning flags in its low two bits and the number of updated keys above them. With code 0, a
// Status of 12 gives 3 keys and no warning, and 14 gives 3 keys plus the warning that refers to
// technical support.
QString TfmFN::GetUpdateKeysResult(int32_t ResultCode, int32_t Status) {
  QString text;
  switch (ResultCode) {
    case 0:
      // The unsigned cast makes the shift fill with zeros, so a status with its top bit set cannot
      // give a negative count.
      text = Res(u"ОБНОВЛЕНО КЛЮЧЕЙ: %1, ОШИБОК НЕТ").arg(static_cast<quint32>(Status) >> 2);
      break;
    case 254: text = Res(u"Обновление не требуется"); break;
    case 255: text = Res(u"НЕТ СВЯЗИ"); break;
    default: text = FNErrorText(ResultCode); break;
  }
  // Tested for every result code, so the warning can follow any of the texts above. AddDirect
  // later splits the text at the line break into two memo lines.
  if (Status & 0x03) {
    text += "\r\n";
    // Bit 1 decides the wording: 1 gives the short sentence, 2 and 3 the one that refers to
    // technical support.
    text += (Status & 0x02) ? Res(u"Обновление ключей проверки не выполнено. Обратитесь в службу технической поддержки")
                            : Res(u"Обновление ключей проверки не выполнено.");
  }
  return text;
}

void TfmFN::btnFNOpenSessionClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  Check(d->OpenSession());
  // The key-update values are read only after the session has been opened and this status request
  // has passed its check too.
  Check(d->GetShortECRStatus());
  AddUpdateKeysState(FReport, *d);
}

// Works on the report and driver it is given, not on the page's own. The lines go in through
// AddDirect because they are whole sentences without a name column, and the second may contain a
// line break.
void TfmFN::AddUpdateKeysState(ReportLines& Report, TDriver& Driver) {
  Report.AddDirect(Res(u"Состояние обновления ключей:"));
  Report.AddDirect(GetUpdateKeysResult(Driver.UpdateKeysResultCode(), Driver.UpdateKeysStatus()));
}

void TfmFN::btnFNBeginCloseSessionClick() { RunChecked(&TVelmor::FNBeginCloseSession); }

// Unlike its neighbours this runs no method with the FN prefix: the session is closed by the
// report with cleaning.
void TfmFN::btnFNCloseSessionClick() { RunChecked(&TVelmor::PrintReportWithCleaning); }

void TfmFN::btnBeginCalculationStateReportClick() { RunChecked(&TVelmor::FNBeginCalculationStateReport); }

void TfmFN::btnBuildCalculationStateReportClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  Check(d->FNBuildCalculationStateReport());
  AddCalculationState(FReport, *d);
}

void TfmFN::btnFNCancelDocumentClick() { RunChecked(&TVelmor::FNCancelDocument); }

void TfmFN::btnFNGetCurrentSessionParamsClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  Check(d->FNGetCurrentSessionParams());
  FReport.AddLine(Res(u"Номер смены"), Num(d->SessionNumber()));
  FReport.AddLine(Res(u"Состояние смены"), Num(d->FNSessionState()));
  FReport.AddLine(Res(u"Номер чека"), Num(d->ReceiptNumber()));
}

void TfmFN::btnFNBeginCloseFiscalModeClick() { RunChecked(&TVelmor::FNBeginCloseFiscalMode); }

void TfmFN::btnFNCloseFiscalModeClick() {
  // Asked before the bracket and the clearing, so a refusal leaves the page and the earlier report
  // untouched. Cancel is the default button because the operation cannot be undone.
  const auto answer = qt::Dialogs().MessageBox(
      this, QMessageBox::Warning, Res(u"Закрытие фискального режима?"),
      Res(u"Вы уверены, что хотите произвести закрытие фискального режима?\r\nДанное действие необратимо."),
      QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
  if (answer != QMessageBox::Ok) return;
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  Check(d->FNCloseFiscalMode());
  FReport.AddLine(Res(u"Номер ФД"), UnsignedText(d->DocumentNumber()));
  FReport.AddLine(Res(u"Фискальный признак"), UnsignedText(d->FiscalSign()));
}

// Single documents

void TfmFN::AddDocumentHead() {
  const auto d = Driver();
  FReport.AddLine(Res(u"Дата"), DateTimeText(d->Date(), d->Time()));
  FReport.AddLine(Res(u"Номер ФД"), UnsignedText(d->DocumentNumber()));
  FReport.AddLine(Res(u"Фискальный признак"), UnsignedText(d->FiscalSign()));
}

void TfmFN::AddTaxBlock() {
  const int32_t v = Driver()->TaxType();
  FReport.AddLine(Res(u"Код сист. налогообложения"), Num(v));
  // The number just written is a bit mask; AddFlags gets the same value with the names to spell it
  // out.
  FReport.AddFlags(TaxSystemNames(), v);
}

void TfmFN::AddWorkModeBlock() {
  const int32_t v = Driver()->WorkMode();
  FReport.AddLine(Res(u"Режим работы"), Num(v));
  // Only the first six names are offered, so a higher bit shows up in the number above but gets no
  // name here. A shorter list would be passed whole.
  FReport.AddFlags(WorkModeNames().mid(0, 6), v);
}

void TfmFN::AddWorkModeExBlock() {
  const int32_t v = Driver()->WorkModeEx();
  FReport.AddLine(Res(u"Расширенные признаки работы ККТ"), Num(v));
  // Limited in the same way, here to the first four names.
  FReport.AddFlags(WorkModeExNames().mid(0, 4), v);
}

// Adds the lines that fit the type of the document just found. Types with the same set of values
// share a branch, and an unlisted type adds nothing, so the report then ends with the lines its
// caller wrote.
void TfmFN::AddDocumentData(int32_t DocumentType) {
  const auto d = Driver();
  switch (DocumentType) {
    case 1:
    case 11:
      AddDocumentHead();
      FReport.AddLine(Res(u"ИНН"), Q(d->INN()));
      FReport.AddLine(Res(u"ИНН ОФД"), Q(d->INNOFD()));
      FReport.AddLine(Res(u"Рег. номер ККТ"), Q(d->KKTRegistrationNumber()));
      AddTaxBlock();
      AddWorkModeBlock();
      AddWorkModeExBlock();
      // The two types share everything up to here; the reason codes belong to a re-registration
      // alone.
      if (DocumentType == 11) {
        FReport.AddLine(Res(u"Код причины перерегистрации"), Num(d->RegistrationReasonCode()));
        // The extended code is a mask of 32 bits, so it is passed unsigned; with bit 31 set it
        // would otherwise count as negative.
        FReport.AddRegistrationReasonCodeEx(static_cast<uint32_t>(d->RegistrationReasonCodeEx()));
      }
      break;
    case 2:
    case 5:
      AddDocumentHead();
      FReport.AddLine(Res(u"Номер смены"), Num(d->SessionNumber()));
      break;
    case 3:
    case 4:
    case 31:
      AddDocumentHead();
      FReport.AddLine(Res(u"Тип операции"), Num(d->OperationType()));
      FReport.AddLine(Res(u"Сумма операции"), AmountText(d->Summ1()));
      break;
    case 6:
      AddDocumentHead();
      FReport.AddLine(Res(u"ИНН"), Q(d->INN()));
      FReport.AddLine(Res(u"Рег. номер ККТ"), Q(d->KKTRegistrationNumber()));
      break;
    case 21:
      AddDocumentHead();
      FReport.AddLine(Res(u"Кол-во неподтвержд. документов"), Num(d->DocumentCount()));
      // Date2 and Time2 belong to the first unconfirmed document; Date and Time, already used in
      // the head, are those of the report itself.
      FReport.AddLine(Res(u"Дата 1-го неподтвержд. документа"), DateTimeText(d->Date2(), d->Time2()));
      break;
    default: break;
  }
}

void TfmFN::btnFNFindDocumentClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  // The property carries the wanted number into the request, and AddDocumentHead reads the same
  // property again for its line.
  d->set_DocumentNumber(EditInt(edtDocumentNumber));
  Check(d->FNFindDocument());
  // Kept in a variable because it serves twice: for the name of the type and for choosing the
  // branch in AddDocumentData.
  const int32_t type = d->DocumentType();
  FReport.AddLine(Res(u"Тип фиск. документа"), Num(type) + ", " + Q(FNFindDocumentTypeToStr(type)));
  FReport.AddLine(Res(u"Получена ли квитанция из ОФД"), BoolToYesNoQ(d->OFDTicketReceived()));
  AddDocumentData(type);
}

void TfmFN::btnFNReadFiscalBarcodeClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  d->set_DocumentNumber(EditInt(edtDocumentNumber));
  Check(d->FNReadFiscalBarcode());
  // Set straight into the memo, past the report, so the barcode text stands alone without the
  // leading blank and the name column.
  Memo->setPlainText(Q(d->BarCode()));
}

// The key update

QString TfmFN::OKPKeysAnswerText(uint8_t Code) {
  // Turns the first answer byte into a sentence. The codes 0 to 2 are numbers of updated keys, and
  // each has its own text because the Russian noun changes with the number.
  switch (Code) {
    case 0: return Res(u"Успешно. 0 ключей обновлено");
    case 1: return Res(u"Успешно. 1 ключ обновлен");
    case 2: return Res(u"Успешно. 2 ключа обновлено");
    case kOKPKeyUpdateFailed:
      // The line breaks make this three memo lines once AddDirect has split it.
      return Res(u"Ошибка. См. напечатанное.\r\n Либо не поддерживается данной прошивкой,\r\n либо ключи уже обновлены");
    case kOKPKeyUpdateNoServer: return Res(u"Нет связи с сервером ОКП");
    default: return Res(u"Неизвестный ответ");
  }
}

void TfmFN::btnFNUpdateOKPKeysClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  // This command goes out as raw bytes through SendCommand, and its outcome comes back in answer,
  // not in driver properties.
  const TBytes command(kOKPKeyUpdateCommand.begin(), kOKPKeyUpdateCommand.end());
  TBytes answer;
  Check(d->SendCommand(command, answer));
  // An accepted command may still bring no bytes; answer[0] below needs at least one, and the memo
  // then stays empty.
  if (answer.empty()) return;
  FReport.AddDirect(Res(u"Результат обновления ключей ОКП: "));
  FReport.AddDirect(OKPKeysAnswerText(answer[0]));
}

void TfmFN::btnSaveAsClick() {
  const QString name = qt::GetSaveFileName(this, QString(), QString(), TextFileFilter(), QStringLiteral("txt"));
  // An empty name means that the dialog was cancelled. Saving concerns only the text in the memo,
  // so there is no bracket and no driver call.
  if (!name.isEmpty()) SaveMemoToFile(Memo, name);
}

}  // namespace velmor
