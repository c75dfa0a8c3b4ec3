#include "testprogram/fmuDeviceStatus.h"

#include "testprogram/PageSupport.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmor {

namespace {

// Repainting is held back while a report is written; the lines reach the
// memo together, also when the report ends early.
class TReportScope {
 public:
  TReportScope(QPlainTextEdit* memo, QStringList& lines) : FMemo(memo), FLines(lines) {
    FLines.clear();
    FMemo->clear();
    FMemo->setUpdatesEnabled(false);
  }
  ~TReportScope() {
    if (!FLines.isEmpty()) FMemo->setPlainText(FLines.join(u'\n'));
    FLines.clear();
    FMemo->moveCursor(QTextCursor::Start);
    FMemo->setUpdatesEnabled(true);
  }

 private:
  QPlainTextEdit* FMemo;
  QStringList& FLines;
};

QString Yes(bool v) { return BoolToYesNoQ(v); }

}  // namespace

TfmDeviceStatus::TfmDeviceStatus(QWidget* parent) : TPage(parent) {
  setObjectName("fmDeviceStatus");
  setWindowTitle(QStringLiteral("Запросы"));

  auto* layout = new QHBoxLayout(this);
  Memo = CreateReportMemo(this);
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

QPushButton* TfmDeviceStatus::AddButton(const char* name, const QString& caption, const QString& hint,
                                        void (TfmDeviceStatus::*handler)()) {
  QPushButton* b = NewButton(this, name, caption, handler);
  b->setToolTip(hint);
  return b;
}

void TfmDeviceStatus::AddDirect(const QString& S) { FLines.append(S); }

void TfmDeviceStatus::AddMemoLine(const QString& S) { AddDirect(" " + S); }

void TfmDeviceStatus::AddLineWidth(const QString& Name, const QString& Value, int Width) {
  AddMemoLine(Name.leftJustified(Width, u' ') + ": " + Value);
}

void TfmDeviceStatus::AddBool(const QString& Name, bool Value) { AddLineWidth(Name, Yes(Value), 33); }

void TfmDeviceStatus::AddSeparator() { AddMemoLine(QString(40, u'-')); }

QString TfmDeviceStatus::PortName(int PortNumber) {
  switch (PortNumber) {
    case 0: return Res(u"RS-232");
    case 1: return Res(u"USB vCOM");
    case 2: return Res(u"TCP сокет (RNDIS, Ethernet, WI-FI, ppp)");
    case 3: return Res(u"I2C (Основная плата)");
    default: return Res(u"неизвестный тип");
  }
}

QString TfmDeviceStatus::UpdateKeysResultText(int ResultCode, int Status) {
  const quint32 count = static_cast<quint32>(Status) >> 2;
  switch (ResultCode) {
    case 0: return Res(u"ОБНОВЛЕНО КЛЮЧЕЙ: %1, ОШИБОК НЕТ").arg(count);
    case 254: return Res(u"Обновление не производилось, потому что не требуется");
    case 255: return Res(u"Нет связи с сервером АС ОКП");
    default: return FNErrorText(ResultCode);
  }
}

QString TfmDeviceStatus::UpdateKeysStatusText(int Status) {
  if (Status & 0x02) return Res(u"Требуется срочное обновление");
  if (Status & 0x01) return Res(u"Требуется обновление");
  return QString();
}

void TfmDeviceStatus::AddDeviceFlags(bool isFN) {
  const auto d = Driver();
  AddSeparator();
  const int flags = d->ECRFlags();
  AddLine(Res(u"Флаги") + " " + Res(u"кассовой техники"), Hex(flags, 4) + "h, " + QString::number(flags));
  AddSeparator();
  AddBool(Res(u"Увеличенная точность количества"), d->QuantityPointPosition());
  AddBool(Res(u"Бумага на выходе из накопителя"), d->PresenterOut());
  AddBool(Res(u"Бумага на входе в накопитель"), d->PresenterIn());
  if (!isFN) AddBool(Res(u"ЭКЛЗ почти заполнена"), d->IsEKLZOverflow());
  AddBool(Res(u"Денежный ящик открыт"), d->IsDrawerOpen());
  AddBool(Res(u"Крышка корпуса поднята"), d->LidPositionSensor());
  AddBool(Res(u"Рычаг термоголовки чека опущен"), d->ReceiptRibbonLever());
  AddBool(Res(u"Рычаг термоголовки журнала опущен"), d->JournalRibbonLever());
  AddBool(Res(u"Оптический датчик чека"), d->ReceiptRibbonOpticalSensor());
  AddBool(Res(u"Оптический датчик журнала"), d->JournalRibbonOpticalSensor());
  if (!isFN) AddBool(Res(u"ЭКЛЗ есть"), d->EKLZIsPresent());
  AddBool(Res(u"2 знака после запятой в цене"), d->PointPosition());
  AddBool(Res(u"Нижний датчик ПД"), d->SlipDocumentIsPresent());
  AddBool(Res(u"Верхний датчик ПД"), d->SlipDocumentIsMoving());
  AddBool(Res(u"Рулон чековой ленты"), d->ReceiptRibbonIsPresent());
  AddBool(Res(u"Рулон контрольной ленты"), d->JournalRibbonIsPresent());
}

void TfmDeviceStatus::AddSKNOStatus(int S) {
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
  AddDirect(Res(u"Статус СКНО:") + " " + Hex(S, 4) + "h");
  for (int bit = 0; bit < 12; ++bit) AddDirect(Res(kBits[bit]) + ": " + Yes((S >> bit) & 1));
}

void TfmDeviceStatus::btnEcrStatusClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  TReportScope report(Memo, FLines);
  if (d->GetECRStatus() != 0) return;
  const bool isFN = d->CapFN();

  AddDirect("");
  AddSeparator();
  AddDirect(Res(u" Запрос состояния:"));
  AddSeparator();
  AddDirect(Res(u" Режим: "));
  AddDirect(QString("  %1, %2").arg(d->ECRMode()).arg(Q(d->ECRModeDescription())));
  AddSeparator();
  AddLine(Res(u"Версия ПО"), Q(d->ECRSoftVersion()));
  AddLine(Res(u"Сборка ПО"), QString::number(d->ECRBuild()));
  AddLine(Res(u"Дата ПО"), DateText(d->ECRSoftDate()));
  if (!isFN) {
    AddSeparator();
    AddLine(Res(u"Версия ПО ФП"), Q(d->FMSoftVersion()));
    AddLine(Res(u"Сборка ПО ФП"), QString::number(d->FMBuild()));
    AddLine(Res(u"Дата ПО ФП"), DateText(d->FMSoftDate()));
  }
  AddSeparator();
  AddLine(Res(u"Подрежим"),
          QString("%1, %2").arg(d->ECRAdvancedMode()).arg(Q(d->ECRAdvancedModeDescription())));
  AddLine(Res(u"Статус режима"), QString::number(d->ECRModeStatus()));
  AddLine(Res(u"Номер ККМ в зале"), QString::number(d->LogicalNumber()));
  AddLine(Res(u"Номер документа"), QString::number(d->OpenDocumentNumber()));
  const int port = d->PortNumber();
  AddLine(Res(u"Интерфейс подключения"), QString::number(port) + ", " + PortName(port));
  if (!isFN) {
    AddLine(Res(u"Количество фискализаций"), QString::number(d->RegistrationNumber()));
    AddLine(Res(u"Осталось фискализаций"), QString::number(d->FreeRegistration()));
  }
  AddLine(Res(u"Последняя закрытая смена"), QString::number(d->SessionNumber()));
  if (!isFN) AddLine(Res(u"Свободных записей в ФП"), QString::number(d->FreeRecordInFM()));
  AddLine(Res(u"Дата"), DateText(d->Date()));
  AddLine(Res(u"Время"), TimeText(d->Time()));
  AddLine(Res(u"Заводской номер"), SerialNumberText(Q(d->SerialNumber())));
  AddLine(Res(u"ИНН"), INNText(Q(d->INN())));
  AddDeviceFlags(isFN);
  if (!isFN) {
    AddSeparator();
    const int fm = d->FMFlags();
    AddLine(Res(u"Флаги ФП"), Hex(fm, 2) + "h, " + QString::number(fm));
    AddSeparator();
    AddBool(Res(u"24 часа в ФП кончились"), d->IsFM24HoursOver());
    AddBool(Res(u"Смена в ФП открыта"), d->IsFMSessionOpen());
    AddBool(Res(u"Последняя запись в ФП повреждена"), d->IsLastFMRecordCorrupted());
    AddBool(Res(u"Батарея ФП заряжена более 80 %"), !d->IsBatteryLow());
    AddBool(Res(u"Переполнение ФП"), d->FMOverflow());
    AddBool(Res(u"ФП2 есть"), d->FM2IsPresent());
    AddBool(Res(u"ФП1 есть"), d->FM1IsPresent());
  }
  if (d->CapCashCore()) {
    AddSeparator();
    AddBool(Res(u"Режим АСПД"), d->IsASPDMode());
    AddBool(Res(u"Блокировка ККТ по неверному паролю НИ"), d->IsBlockedByWrongTaxPassword());
    if (!isFN) {
      AddBool(Res(u"Повреждены 3 или более записей"), d->IsCorruptedFMRecords());
      AddBool(Res(u"Повреждена запись фискализации"), d->IsCorruptedFiscalizationInfo());
      AddLine(Res(u"Тип последней записи ФП"),
              d->LastFMRecordType() == 0 ? Res(u"Фиск./активиз. ЭКЛЗ") : Res(u"Сменный итог"));
    }
  }
  AddSeparator();
  if (d->CapSKNO()) AddSKNOStatus(d->SKNOStatus());
}

void TfmDeviceStatus::btnShortEcrStatusClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  TReportScope report(Memo, FLines);
  if (d->GetShortECRStatus() != 0) return;
  AddDirect("");
  AddSeparator();
  AddDirect(Res(u" Краткий запрос состояния:"));
  AddSeparator();
  AddDirect(Res(u" Режим: "));
  AddDirect(QString(" %1, %2").arg(d->ECRMode()).arg(Q(d->ECRModeDescription())));
  AddSeparator();
  AddLine(Res(u"Подрежим"),
          QString("%1, %2").arg(d->ECRAdvancedMode()).arg(Q(d->ECRAdvancedModeDescription())));
  AddLine(Res(u"Статус режима"), QString::number(d->ECRModeStatus()));
  AddLine(Res(u"Количество операций в чеке"), QString::number(d->QuantityOfOperations()));
  AddLine(Res(u"Напряжение батареи, В"), FixedText(d->BatteryVoltage(), 2));
  AddLine(Res(u"Напряжение источника, В"), FixedText(d->PowerSourceVoltage(), 2));
  AddLine(Res(u"Предыдущий режим ККТ"), QString::number(d->PreviousECRMode()));
  AddLine(Res(u"Температура ТПГ"), QString::number(d->PrinterHeadTemperature()));
  if (d->GetModelID() == 254) {
    const int r = d->UpdateKeysResultCode();
    const int k = d->UpdateKeysStatus();
    AddLine(Res(u"Код ошибки при обновлении ключей"), QString::number(r) + ", " + UpdateKeysResultText(r, k));
    AddLine(Res(u"Статус обновления ключей"), QString::number(k) + ", " + UpdateKeysStatusText(k));
    AddLine(Res(u"Кол-во обновленных ключей"), QString::number(static_cast<quint32>(k) >> 2));
  }
  if (d->CapLastPrintResult()) AddLine(Res(u"Результат последней печати"), QString::number(d->LastPrintResult()));
  AddDeviceFlags(d->CapFN());
  AddSeparator();
}

void TfmDeviceStatus::btnDeviceMetricsClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  TReportScope report(Memo, FLines);
  if (d->GetDeviceMetrics() != 0) return;
  AddDirect("");
  AddSeparator();
  AddDirect(Res(u" Параметры принтера:"));
  AddSeparator();
  AddDirect(Res(u" Кодовая страница    : ") + QString::number(d->UCodePage()) + ", " + Q(d->UCodePageText()));
  AddDirect(Res(u" Описание устройства : ") + Q(d->UDescription()));
  AddDirect(Res(u" Версия протокола    : ") + QString::number(d->UMajorProtocolVersion()));
  AddDirect(Res(u" Подверсия протокола : ") + QString::number(d->UMinorProtocolVersion()));
  AddDirect(Res(u" Тип устройства      : ") + QString::number(d->UMajorType()));
  AddDirect(Res(u" Подтип устройства   : ") + QString::number(d->UMinorType()));
  AddDirect(Res(u" Модель устройства   : ") + QString::number(d->UModel()));
}

void TfmDeviceStatus::btnResetPrinterClick() {
  TButtonBracket bracket(*this);
  Driver()->ResetECR();
}

void TfmDeviceStatus::btnGetModelParamsClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  TReportScope report(Memo, FLines);
  if (d->GetDeviceMetrics() != 0) return;
  AddDirect("");
  AddSeparator();
  AddDirect(Res(u" Параметры Модели:"));
  AddSeparator();
  const int count = d->ModelParamCount();
  for (int i = 0; i < count; ++i) {
    d->set_ModelParamIndex(i);
    if (d->ReadModelParam() != 0) break;
    const QString name = QString("%1. %2").arg(d->ModelParamNumber(), 4).arg(Q(d->ModelParamDescription()));
    AddLineWidth(name, VariantText(d->ModelParamValue()), 44);
  }
}

void TfmDeviceStatus::btnDriverVersionClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  TReportScope report(Memo, FLines);
  AddDirect("");
  AddSeparator();
  AddDirect(Res(u" Версия драйвера:"));
  AddSeparator();
  AddLineWidth(Res(u"Версия"), QString::number(d->DriverMajorVersion()), 14);
  AddLineWidth(Res(u"Подверсия"), QString::number(d->DriverMinorVersion()), 14);
  AddLineWidth(Res(u"Релиз"), QString::number(d->DriverRelease()), 14);
  AddLineWidth(Res(u"Сборка"), QString::number(d->DriverBuild()), 14);
  AddLineWidth(Res(u"Полная версия"), Q(d->DriverVersion()), 14);
}

void TfmDeviceStatus::btnTablesClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // The handle of the window the page lives in (a child would need a native
  // window of its own).
  d->set_ParentWnd(static_cast<int32_t>(window()->winId()));
  d->ShowTablesDlg();
}

void TfmDeviceStatus::btnErrorListClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  TReportScope report(Memo, FLines);
  if (d->GetDeviceMetrics() != 0) return;
  AddDirect("");
  AddSeparator();
  AddDirect(" " + Res(u"Описания ошибок"));
  AddSeparator();
  for (int code = 0; code <= 255; ++code) {
    d->set_ErrorCode(code);
    if (d->ReadErrorDescription() != 0) break;
    AddDirect(" " + Hex(code, 2) + ": " + Q(d->ErrorDescription()));
  }
}

void TfmDeviceStatus::btnSerialClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  TReportScope report(Memo, FLines);
  d->ReadSerialNumber();
  AddLine(Res(u"Заводской номер"), SerialNumberText(Q(d->SerialNumber())));
}

}  // namespace velmor
