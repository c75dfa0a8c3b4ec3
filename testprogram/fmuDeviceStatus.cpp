/*
 * Queries the device through the driver and writes the answers as text reports into one memo. A
 * typical handler opens a button bracket, takes the driver, opens a report scope on the shared
 * FReport, runs a query and leaves early if it fails, then copies the driver's properties into
 * lines. The properties hold the answer of the preceding query, so they are read after it and
 * within the same handler. Capability properties such as CapFN decide which sections appear.
 * Resetting the device and showing the tables dialog use the driver without writing a report.
 */
#include "testprogram/fmuDeviceStatus.h"

#include "testprogram/PageSupport.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmor {

namespace {

QString Yes(bool v) { return BoolToYesNoQ(v); }

}  // namespace

// FReport is built from Memo, so Memo must stay declared before it in the class: members are
// initialised in declaration order, whatever the order of this list.
TfmDeviceStatus::TfmDeviceStatus(QWidget* parent)
    : TPage(parent), Memo(CreateReportMemo(this)), FReport(Memo, {26, 33, 40}, ReportLines::TMode::SetOnce) {
  setObjectName("fmDeviceStatus");
  setWindowTitle(QStringLiteral("Запросы"));

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(Memo, 1);

  auto* buttons = new QVBoxLayout;
  layout->addLayout(buttons);
  auto add = [&](const char* name, const QString& caption, const QString& hint,
                 void (TfmDeviceStatus::*handler)()) {
    QPushButton* b = AddButton(name, caption, hint, handler);
    buttons->addWidget(b);
    return b;
  };
  btnEcrStatus = add("btnEcrStatus", "Длинный запрос", "GetECRStatus", &TfmDeviceStatus::btnEcrStatusClick);
  btnShortEcrStatus = add("btnShortEcrStatus", "Краткий запрос", "GetShortECRStatus",
                          &TfmDeviceStatus::btnShortEcrStatusClick);
  btnDeviceMetrics = add("btnDeviceMetrics", "Параметры устройства", "GetDeviceMetrics",
                         &TfmDeviceStatus::btnDeviceMetricsClick);
  btnResetPrinter = add("btnResetPrinter", "Сбросить состояние", "ResetECR", &TfmDeviceStatus::btnResetPrinterClick);
  btnGetModelParams = add("btnGetModelParams", "Параметры модели", QString(), &TfmDeviceStatus::btnGetModelParamsClick);
  btnDriverVersion = add("btnDriverVersion", "Версия драйвера", QString(), &TfmDeviceStatus::btnDriverVersionClick);
  btnTables = add("btnTables", "Таблицы...", "ShowTablesDlg", &TfmDeviceStatus::btnTablesClick);
  btnErrorList = add("btnErrorList", "Описания ошибок", QString(), &TfmDeviceStatus::btnErrorListClick);
  btnSerial = add("btnSerial", "Заводской номер", "ReadSerialNumber", &TfmDeviceStatus::btnSerialClick);
  buttons->addStretch(1);
}

// Leaves placing the button to the caller, which adds it to the column. An empty hint simply
// results in no tooltip.
QPushButton* TfmDeviceStatus::AddButton(const char* name, const QString& caption, const QString& hint,
                                        void (TfmDeviceStatus::*handler)()) {
  QPushButton* b = NewButton(this, name, caption, handler);
  b->setToolTip(hint);
  return b;
}

// An unlisted number gets a general text; the long report prints the number in front of it, so the
// value isn't lost.
QString TfmDeviceStatus::PortName(int PortNumber) {
  switch (PortNumber) {
    case 0: return Res(u"RS-232");
    case 1: return Res(u"USB vCOM");
    case 2: return Res(u"TCP сокет (RNDIS, Ethernet, WI-FI, ppp)");
    case 3: return Res(u"I2C (Основная плата)");
    default: return Res(u"неизвестный тип");
  }
}

// Status packs two things: its two low bits are the urgency read by UpdateKeysStatusText, and the
// bits above them count the updated keys. Status 13 is binary 1101, so the count is 13 >> 2 = 3
// and the low bits are 01. The count appears in the text only for result 0.
QString TfmDeviceStatus::UpdateKeysResultText(int ResultCode, int Status) {
  // The shift is done unsigned so that a set top bit isn't carried down as a sign: -1 gives
  // 1073741823 here, where a signed shift would give -1.
  const quint32 count = static_cast<quint32>(Status) >> 2;
  switch (ResultCode) {
    case 0: return Res(u"ОБНОВЛЕНО КЛЮЧЕЙ: %1, ОШИБОК НЕТ").arg(count);
    case 254: return Res(u"Обновление не производилось, потому что не требуется");
    case 255: return Res(u"Нет связи с сервером АС ОКП");
    // Other codes are looked up as ordinary FN errors.
    default: return FNErrorText(ResultCode);
  }
}

// The urgent bit is tested first, so a status with both bits set, such as 3, reads as urgent. With
// neither bit set the text is empty, and the report line then ends after the number and comma.
QString TfmDeviceStatus::UpdateKeysStatusText(int Status) {
  if (Status & 0x02) return Res(u"Требуется срочное обновление");
  if (Status & 0x01) return Res(u"Требуется обновление");
  return QString();
}

// Writes the status word in hex, then one yes/no line for each of bits 0 to 11. For S = 0x0881,
// bits 0, 7 and 11 are set, so "Занят", "Смена открыта" and "СКНО исправно" get a yes and the
// other nine a no. Higher bits get no line of their own.
void TfmDeviceStatus::AddSKNOStatus(int S) {
  // The position in the array is the bit number, so entries can't be reordered, and adding one
  // means raising both the array size and the loop limit.
  static const char16_t* const kBits[12] = {
      u"Занят",
      u"СКЗИ",
      u"Соединение с сервером",
      u"Запрет обслуживания по окончанию сертификата СКЗИ",
      u"Запрет обслуживания по не переданным суточным (сменным) отчетам (Z-отчетам)",
      u"Запрет обслуживания по переполнению памяти СКНО",
      u"Идентификация прошла успешно",
      u"Смена открыта",
      u"Не завершена процедура по переданному документу",
      u"Наличие в памяти СКНО не переданных документов",
      u"Превышен максимальный размер электронного кассового документа",
      u"СКНО исправно",
  };
  FReport.AddDirect(Res(u"Статус СКНО:") + " " + Hex(S, 4) + "h");
  for (int bit = 0; bit < 12; ++bit) FReport.AddDirect(Res(kBits[bit]) + ": " + Yes((S >> bit) & 1));
}

void TfmDeviceStatus::btnEcrStatusClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // Declared after the bracket and therefore destroyed before it: the report is finished while the
  // bracket is still open, on early returns as well.
  TReportScope report(FReport);
  // No line is added before the query has succeeded, so a failed query leaves no headings over
  // values from an earlier answer.
  if (d->GetECRStatus() != 0) return;
  // Read once and used for the whole report, so the sections left out for an FN device are chosen
  // consistently from top to bottom.
  const bool isFN = d->CapFN();

  FReport.AddDirect("");
  FReport.AddSeparator();
  FReport.AddDirect(Res(u" Запрос состояния:"));
  FReport.AddSeparator();
  FReport.AddDirect(Res(u" Режим: "));
  FReport.AddDirect(QString("  %1, %2").arg(d->ECRMode()).arg(Q(d->ECRModeDescription())));
  FReport.AddSeparator();
  FReport.AddLine(Res(u"Версия ПО"), Q(d->ECRSoftVersion()));
  FReport.AddLine(Res(u"Сборка ПО"), QString::number(d->ECRBuild()));
  FReport.AddLine(Res(u"Дата ПО"), DateText(d->ECRSoftDate()));
  if (!isFN) {
    FReport.AddSeparator();
    FReport.AddLine(Res(u"Версия ПО ФП"), Q(d->FMSoftVersion()));
    FReport.AddLine(Res(u"Сборка ПО ФП"), QString::number(d->FMBuild()));
    FReport.AddLine(Res(u"Дата ПО ФП"), DateText(d->FMSoftDate()));
  }
  FReport.AddSeparator();
  FReport.AddLine(Res(u"Подрежим"),
          QString("%1, %2").arg(d->ECRAdvancedMode()).arg(Q(d->ECRAdvancedModeDescription())));
  FReport.AddLine(Res(u"Статус режима"), QString::number(d->ECRModeStatus()));
  FReport.AddLine(Res(u"Номер ККМ в зале"), QString::number(d->LogicalNumber()));
  FReport.AddLine(Res(u"Номер документа"), QString::number(d->OpenDocumentNumber()));
  const int port = d->PortNumber();
  FReport.AddLine(Res(u"Интерфейс подключения"), QString::number(port) + ", " + PortName(port));
  if (!isFN) {
    FReport.AddLine(Res(u"Количество фискализаций"), QString::number(d->RegistrationNumber()));
    FReport.AddLine(Res(u"Осталось фискализаций"), QString::number(d->FreeRegistration()));
  }
  FReport.AddLine(Res(u"Последняя закрытая смена"), QString::number(d->SessionNumber()));
  if (!isFN) FReport.AddLine(Res(u"Свободных записей в ФП"), QString::number(d->FreeRecordInFM()));
  FReport.AddLine(Res(u"Дата"), DateText(d->Date()));
  FReport.AddLine(Res(u"Время"), TimeText(d->Time()));
  FReport.AddLine(Res(u"Заводской номер"), SerialNumberText(Q(d->SerialNumber())));
  FReport.AddLine(Res(u"ИНН"), INNText(Q(d->INN())));
  AddDeviceFlags(FReport, *d, isFN, Res(u"Флаги") + " " + Res(u"кассовой техники"));
  if (!isFN) {
    FReport.AddSeparator();
    const int fm = d->FMFlags();
    FReport.AddLine(Res(u"Флаги ФП"), Hex(fm, 2) + "h, " + QString::number(fm));
    FReport.AddSeparator();
    FReport.AddBool(Res(u"24 часа в ФП кончились"), d->IsFM24HoursOver());
    FReport.AddBool(Res(u"Смена в ФП открыта"), d->IsFMSessionOpen());
    FReport.AddBool(Res(u"Последняя запись в ФП повреждена"), d->IsLastFMRecordCorrupted());
    // The label states the opposite of the property, hence the negation: IsBatteryLow false prints
    // a yes.
    FReport.AddBool(Res(u"Батарея ФП заряжена более 80 %"), !d->IsBatteryLow());
    FReport.AddBool(Res(u"Переполнение ФП"), d->FMOverflow());
    FReport.AddBool(Res(u"ФП2 есть"), d->FM2IsPresent());
    FReport.AddBool(Res(u"ФП1 есть"), d->FM1IsPresent());
  }
  // This section depends on CapCashCore, not on isFN, so its first two lines can appear for either
  // kind of device; the fiscal memory lines inside still need isFN to be false.
  if (d->CapCashCore()) {
    FReport.AddSeparator();
    FReport.AddBool(Res(u"Режим АСПД"), d->IsASPDMode());
    FReport.AddBool(Res(u"Блокировка ККТ по неверному паролю НИ"), d->IsBlockedByWrongTaxPassword());
    if (!isFN) {
      FReport.AddBool(Res(u"Повреждены 3 или более записей"), d->IsCorruptedFMRecords());
      FReport.AddBool(Res(u"Повреждена запись фискализации"), d->IsCorruptedFiscalizationInfo());
      // Only 0 selects the first text; every other value is shown as a shift total.
      FReport.AddLine(Res(u"Тип последней записи ФП"),
              d->LastFMRecordType() == 0 ? Res(u"Фиск./активиз. ЭКЛЗ") : Res(u"Сменный итог"));
    }
  }
  FReport.AddSeparator();
  if (d->CapSKNO()) AddSKNOStatus(d->SKNOStatus());
}

// Reads its own set of properties after the short query. Values that only the long report prints,
// such as the software version or the INN, must not be added here without checking that this query
// fills them.
void TfmDeviceStatus::btnShortEcrStatusClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  TReportScope report(FReport);
  if (d->GetShortECRStatus() != 0) return;
  FReport.AddDirect("");
  FReport.AddSeparator();
  FReport.AddDirect(Res(u" Краткий запрос состояния:"));
  FReport.AddSeparator();
  FReport.AddDirect(Res(u" Режим: "));
  FReport.AddDirect(QString(" %1, %2").arg(d->ECRMode()).arg(Q(d->ECRModeDescription())));
  FReport.AddSeparator();
  FReport.AddLine(Res(u"Подрежим"),
          QString("%1, %2").arg(d->ECRAdvancedMode()).arg(Q(d->ECRAdvancedModeDescription())));
  FReport.AddLine(Res(u"Статус режима"), QString::number(d->ECRModeStatus()));
  FReport.AddLine(Res(u"Количество операций в чеке"), QString::number(d->QuantityOfOperations()));
  FReport.AddLine(Res(u"Напряжение батареи, В"), FixedText(d->BatteryVoltage(), 2));
  FReport.AddLine(Res(u"Напряжение источника, В"), FixedText(d->PowerSourceVoltage(), 2));
  FReport.AddLine(Res(u"Предыдущий режим ККТ"), QString::number(d->PreviousECRMode()));
  FReport.AddLine(Res(u"Температура ТПГ"), QString::number(d->PrinterHeadTemperature()));
  if (d->GetModelID() == 254) {
    // Both values are read once and shown in three lines. With r = 0 and k = 13 they read "0,
    // ОБНОВЛЕНО КЛЮЧЕЙ: 3, ОШИБОК НЕТ", then "13, Требуется обновление", then 3.
    const int r = d->UpdateKeysResultCode();
    const int k = d->UpdateKeysStatus();
    FReport.AddLine(Res(u"Код ошибки при обновлении ключей"), QString::number(r) + ", " + UpdateKeysResultText(r, k));
    FReport.AddLine(Res(u"Статус обновления ключей"), QString::number(k) + ", " + UpdateKeysStatusText(k));
    FReport.AddLine(Res(u"Кол-во обновленных ключей"), QString::number(static_cast<quint32>(k) >> 2));
  }
  // The property is read only when the driver reports that it has this result; otherwise the line
  // is left out.
  if (d->CapLastPrintResult()) FReport.AddLine(Res(u"Результат последней печати"), QString::number(d->LastPrintResult()));
  AddDeviceFlags(FReport, *d, d->CapFN(), Res(u"Флаги") + " " + Res(u"кассовой техники"));
  FReport.AddSeparator();
}

void TfmDeviceStatus::btnDeviceMetricsClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  TReportScope report(FReport);
  if (d->GetDeviceMetrics() != 0) return;
  FReport.AddDirect("");
  FReport.AddSeparator();
  FReport.AddDirect(Res(u" Параметры принтера:"));
  FReport.AddSeparator();
  // The labels in this report carry their own padding and colon. Each is filled to 20 characters
  // before the colon, and a changed label has to keep that length for the column to line up.
  FReport.AddDirect(Res(u" Кодовая страница    : ") + QString::number(d->UCodePage()) + ", " + Q(d->UCodePageText()));
  FReport.AddDirect(Res(u" Описание устройства : ") + Q(d->UDescription()));
  FReport.AddDirect(Res(u" Версия протокола    : ") + QString::number(d->UMajorProtocolVersion()));
  FReport.AddDirect(Res(u" Подверсия протокола : ") + QString::number(d->UMinorProtocolVersion()));
  FReport.AddDirect(Res(u" Тип устройства      : ") + QString::number(d->UMajorType()));
  FReport.AddDirect(Res(u" Подтип устройства   : ") + QString::number(d->UMinorType()));
  FReport.AddDirect(Res(u" Модель устройства   : ") + QString::number(d->UModel()));
}

// Writes nothing to the memo, so the last report stays in view after the reset.
void TfmDeviceStatus::btnResetPrinterClick() {
  TButtonBracket bracket(*this);
  Driver()->ResetECR();
}

void TfmDeviceStatus::btnGetModelParamsClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  TReportScope report(FReport);
  // The metrics query comes first and must succeed before the parameter count is read and the list
  // is started.
  if (d->GetDeviceMetrics() != 0) return;
  FReport.AddDirect("");
  FReport.AddSeparator();
  FReport.AddDirect(Res(u" Параметры Модели:"));
  FReport.AddSeparator();
  // A count of zero leaves the headings with no lines below them.
  const int count = d->ModelParamCount();
  for (int i = 0; i < count; ++i) {
    // Indexes run from 0 to count - 1. The index has to be assigned before ReadModelParam, and the
    // number, description and value are read only after it.
    d->set_ModelParamIndex(i);
    // The first failing read ends the list; the parameters already added stay in the report.
    if (d->ReadModelParam() != 0) break;
    // The number is right-aligned in four places so that the names line up: 7 gives "   7. " and
    // 123 gives " 123. ".
    const QString name = QString("%1. %2").arg(d->ModelParamNumber(), 4).arg(Q(d->ModelParamDescription()));
    FReport.AddLineWidth(name, VariantText(d->ModelParamValue()), 44);
  }
}

// The version values are read straight from the driver's properties. The handler issues no query
// beforehand, so it has no early return.
void TfmDeviceStatus::btnDriverVersionClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  TReportScope report(FReport);
  FReport.AddDirect("");
  FReport.AddSeparator();
  FReport.AddDirect(Res(u" Версия драйвера:"));
  FReport.AddSeparator();
  FReport.AddLineWidth(Res(u"Версия"), QString::number(d->DriverMajorVersion()), 14);
  FReport.AddLineWidth(Res(u"Подверсия"), QString::number(d->DriverMinorVersion()), 14);
  FReport.AddLineWidth(Res(u"Релиз"), QString::number(d->DriverRelease()), 14);
  FReport.AddLineWidth(Res(u"Сборка"), QString::number(d->DriverBuild()), 14);
  FReport.AddLineWidth(Res(u"Полная версия"), Q(d->DriverVersion()), 14);
}

void TfmDeviceStatus::btnTablesClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // The handle of the window the page lives in (a child would need a native
  // window of its own).
  d->set_ParentWnd(static_cast<int32_t>(window()->winId()));
  // Called after the parent handle has been assigned, so that the dialog can take this page's
  // window as its parent.
  d->ShowTablesDlg();
}

void TfmDeviceStatus::btnErrorListClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  TReportScope report(FReport);
  // The list is started only if the metrics query succeeds, so no headings appear when it fails.
  if (d->GetDeviceMetrics() != 0) return;
  FReport.AddDirect("");
  FReport.AddSeparator();
  FReport.AddDirect(" " + Res(u"Описания ошибок"));
  FReport.AddSeparator();
  // Asks for the text of each one-byte code in turn: the code goes in through ErrorCode and its
  // text comes back in ErrorDescription. Code 16 is listed under " 10: ". The first failing read
  // ends the list and keeps the lines before it.
  for (int code = 0; code <= 255; ++code) {
    d->set_ErrorCode(code);
    if (d->ReadErrorDescription() != 0) break;
    FReport.AddDirect(" " + Hex(code, 2) + ": " + Q(d->ErrorDescription()));
  }
}

void TfmDeviceStatus::btnSerialClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  TReportScope report(FReport);
  d->ReadSerialNumber();
  // A single line without heading or separators, formatted by SerialNumberText just as in the long
  // report.
  FReport.AddLine(Res(u"Заводской номер"), SerialNumberText(Q(d->SerialNumber())));
}

}  // namespace velmor
