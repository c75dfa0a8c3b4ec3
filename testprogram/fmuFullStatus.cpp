/*
 * Builds one long text report by sending the driver command after command and printing the
 * properties they fill in. The click handler runs the sections in a fixed order. Between commands
 * Check2 and Step flush the lines to the memo, let events through and look at the stop flag. A
 * stop travels as an EAbort up to the click handler, which adds its message to the report, while
 * other exceptions leave the handler after the report is closed. No section holds a driver pointer
 * across a step: each fetches Driver() again after it.
 */
#include "testprogram/fmuFullStatus.h"

#include "common/qt/Dialogs.h"
#include "driver/Exceptions.h"
#include "testprogram/LongRun.h"
#include "testprogram/PageSupport.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmor {

namespace {

// A device that never answers "no such table" ends the walk here.
constexpr int kLastTable = 255;
constexpr int kNoTable = 93;
constexpr qint64 kFlushIntervalMs = 100;

QString Num(int64_t v) { return QString::number(v); }

QString Hex2(int v) { return Hex(static_cast<quint32>(v), 2) + "h, " + Num(v); }

QString ModeLine(int mode, const QString& text) { return QString(" %1, %2").arg(mode).arg(text); }

}  // namespace

// Memo is declared before FReport in the class, and members are built in that order, so the report
// gets a finished memo; swapping the declarations would hand it an unset pointer.
TfmFullStatus::TfmFullStatus(QWidget* parent)
    : TPage(parent), Memo(CreateReportMemo(this)), FReport(Memo, {24, 33, 52}, ReportLines::TMode::Flushed) {
  setObjectName("fmFullStatus");
  setWindowTitle(QStringLiteral("Полное состояние"));

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(Memo, 1);
  auto* buttons = new QVBoxLayout;
  layout->addLayout(buttons);
  auto add = [&](const char* name, const QString& caption, void (TfmFullStatus::*handler)()) {
    QPushButton* b = NewButton(this, name, caption, handler);
    buttons->addWidget(b);
    return b;
  };
  btnFullEcrStatus = add("btnFullEcrStatus", QStringLiteral("Получить"), &TfmFullStatus::btnFullEcrStatusClick);
  btnSaveToFile = add("btnSaveToFile", QStringLiteral("Сохранить"), &TfmFullStatus::btnSaveToFileClick);
  btnInterrupt = add("btnInterrupt", QStringLiteral("Прервать"), &TfmFullStatus::btnInterruptClick);
  buttons->addStretch(1);
}

void TfmFullStatus::Abort(const QString& Message) {
  EAbort e;
  e.SetMessage(U(Message));
  throw e;
}

bool TfmFullStatus::Step() {
  // The lines reach the memo some 10 times a second: often enough to watch,
  // rarely enough that repainting the memo does not slow the run down.
  if (!FFlushClock.isValid() || FFlushClock.elapsed() >= kFlushIntervalMs) {
    FReport.Flush();
    FFlushClock.start();
  }
  // True means a stop was asked; outside a run, when FRun is null, the flag alone answers.
  return FRun ? FRun->step() : FStopFlag;
}

// The argument is evaluated before the call, so the driver command has already finished when the
// stop is looked at, and a stop wins over an error code from that same command.
void TfmFullStatus::Check2(int ResultCode) {
  if (Step()) Abort(Res(u"<Прервано пользователем>"));
  Check(ResultCode);
}

void TfmFullStatus::btnFullEcrStatusClick() {
  TButtonBracket bracket(*this);
  LongRun run(this, FStopFlag);
  FRun = &run;
  // FRun points at a local object, so it must be null again however the handler is left. The guard
  // is declared after run and thus destroyed first, which leaves no moment with a dangling
  // pointer.
  struct TForget {
    LongRun*& Run;
    ~TForget() { Run = nullptr; }
  } forget{FRun};
  btnInterrupt->setEnabled(true);
  FReport.Begin();
  // An invalid clock makes the first Step flush at once instead of waiting out the interval.
  FFlushClock.invalidate();
  try {
    FReport.AddDirect("");
    FReport.AddSeparator();
    FReport.AddDirect(Res(u" Полное состояние"));
    FReport.AddSeparator();
    AddFullState();
    AddShortState();
    AddMetrics();
    AddTables();
    AddCashRegisters();
    AddOperationRegisters();
    FReport.AddSeparator();
  } catch (const EAbort& e) {
    FReport.AddDirect(Q(e.Message()));
  } catch (...) {
    FReport.End();
    throw;
  }
  FReport.End();
}

void TfmFullStatus::btnInterruptClick() { FStopFlag = true; }

void TfmFullStatus::btnSaveToFileClick() {
  const QString name = qt::GetSaveFileName(this, QString(), QString(), TextFileFilter());
  if (!name.isEmpty()) SaveMemoToFile(Memo, name);
}

// Sends its commands first and prints only afterwards, so a failure or a stop among them leaves
// none of this section's lines in the report.
void TfmFullStatus::AddFullState() {
  Check2(Driver()->GetDeviceMetrics());
  Check2(Driver()->GetECRStatus());
  // The number must be set before ReadModelParamValue; the value that brings, read as a Boolean,
  // decides on the extra lines under cashCore.
  Driver()->set_ModelParamNumber(28);
  Check2(Driver()->ReadModelParamValue());
  const auto d = Driver();
  const bool cashCore = d->ModelParamValue().ToBool();
  const bool isFN = d->CapFN();
  ReportLines& r = FReport;

  r.AddDirect("");
  r.AddSeparator();
  r.AddDirect(Res(u" Запрос состояния:"));
  r.AddSeparator();
  r.AddDirect(Res(u" Режим: "));
  r.AddDirect(ModeLine(d->ECRMode(), Q(d->ECRModeDescription())));
  r.AddSeparator();
  r.AddLine(Res(u"Версия ПО"), Q(d->ECRSoftVersion()));
  r.AddLine(Res(u"Сборка ПО"), Num(d->ECRBuild()));
  r.AddLine(Res(u"Дата ПО"), DateTimeText(d->ECRSoftDate()));
  if (!isFN) {
    r.AddSeparator();
    r.AddLine(Res(u"Версия ПО ФП"), Q(d->FMSoftVersion()));
    r.AddLine(Res(u"Сборка ПО ФП"), Num(d->FMBuild()));
    r.AddLine(Res(u"Дата ПО ФП"), DateTimeText(d->FMSoftDate()));
  }
  r.AddSeparator();
  r.AddLine(Res(u"Подрежим"), QString("%1, %2").arg(d->ECRAdvancedMode()).arg(Q(d->ECRAdvancedModeDescription())));
  r.AddLine(Res(u"Статус режима"), Num(d->ECRModeStatus()));
  r.AddLine(Res(u"Номер ККМ в зале"), Num(d->LogicalNumber()));
  r.AddLine(Res(u"Номер документа"), Num(d->OpenDocumentNumber()));
  r.AddLine(Res(u"Интерфейс подключения"), Num(d->PortNumber()));
  if (!isFN) {
    r.AddLine(Res(u"Количество фискализаций"), Num(d->RegistrationNumber()));
    r.AddLine(Res(u"Осталось фискализаций"), Num(d->FreeRegistration()));
  }
  r.AddLine(Res(u"Последняя закрытая смена"), Num(d->SessionNumber()));
  if (!isFN) r.AddLine(Res(u"Свободных записей в ФП"), Num(d->FreeRecordInFM()));
  r.AddLine(Res(u"Дата"), DateTimeText(d->Date()));
  r.AddLine(Res(u"Время"), DateTimeText(d->Time()));
  if (!isFN) {
    r.AddLine(Res(u"Заводской номер"), SerialNumberText(Q(d->SerialNumber())));
    r.AddLine(Res(u"ИНН"), INNText(Q(d->INN())));
  }
  AddDeviceFlags(r, *d, isFN, Res(u"Флаги"));
  r.AddSeparator();
  if (!isFN) {
    r.AddLine(Res(u"Флаги ФП"), Hex2(d->FMFlags()));
    if (cashCore) r.AddLine(Res(u"Доп. Флаги ФП"), Hex2(d->FMFlagsEx()));
  }
  r.AddSeparator();
  if (!isFN) {
    r.AddBool(Res(u"24 часа в ФП кончились"), d->IsFM24HoursOver());
    r.AddBool(Res(u"Смена в ФП открыта"), d->IsFMSessionOpen());
    r.AddBool(Res(u"Последняя запись в ФП повреждена"), d->IsLastFMRecordCorrupted());
    // Inverted, because the line says charged while the driver's flag says low: a true
    // IsBatteryLow is printed as false.
    r.AddBool(Res(u"Батарея ФП заряжена более 80 %"), !d->IsBatteryLow());
    r.AddBool(Res(u"Переполнение ФП"), d->FMOverflow());
    r.AddBool(Res(u"ФП2 есть"), d->FM2IsPresent());
    r.AddBool(Res(u"ФП1 есть"), d->FM1IsPresent());
  }
  if (cashCore) {
    r.AddBool(Res(u"Режим АСПД"), d->IsASPDMode());
    if (!isFN) {
      r.AddBool(Res(u"Повреждены 3 или более записей"), d->IsCorruptedFMRecords());
      r.AddBool(Res(u"Повреждена запись фискализации"), d->IsCorruptedFiscalizationInfo());
    }
  }
  r.AddSeparator();
}

// Mode, submode and flags appear here a second time, read after the short status command, so they
// can differ from the section above if the device changed in between.
void TfmFullStatus::AddShortState() {
  Check2(Driver()->GetDeviceMetrics());
  Check2(Driver()->GetShortECRStatus());
  const auto d = Driver();
  const bool isFN = d->CapFN();
  ReportLines& r = FReport;
  r.AddDirect("");
  r.AddSeparator();
  r.AddDirect(Res(u" Краткий запрос состояния:"));
  r.AddSeparator();
  r.AddDirect(Res(u" Режим: "));
  r.AddDirect(ModeLine(d->ECRMode(), Q(d->ECRModeDescription())));
  r.AddSeparator();
  r.AddLine(Res(u"Подрежим"), QString("%1, %2").arg(d->ECRAdvancedMode()).arg(Q(d->ECRAdvancedModeDescription())));
  r.AddLine(Res(u"Статус режима"), Num(d->ECRModeStatus()));
  r.AddLine(Res(u"Количество операций в чеке"), Num(d->QuantityOfOperations()));
  r.AddLine(Res(u"Напряжение батареи, В"), FloatText(d->BatteryVoltage()));
  r.AddLine(Res(u"Напряжение источника, В"), FloatText(d->PowerSourceVoltage()));
  if (!isFN) {
    r.AddLine(Res(u"Ошибка ФП"), Num(d->FMResultCode()));
    r.AddLine(Res(u"Ошибка ЭКЛЗ"), Num(d->EKLZResultCode()));
  }
  AddDeviceFlags(r, *d, isFN, Res(u"Флаги"));
  r.AddSeparator();
}

void TfmFullStatus::AddMetrics() {
  Check2(Driver()->GetDeviceMetrics());
  const auto d = Driver();
  ReportLines& r = FReport;
  r.AddDirect("");
  r.AddSeparator();
  r.AddDirect(Res(u" Параметры принтера:"));
  r.AddSeparator();
  r.AddDirect(Res(u" Кодовая страница    : ") + Num(d->UCodePage()));
  r.AddDirect(Res(u" Описание устройства : ") + Q(d->UDescription()));
  r.AddDirect(Res(u" Версия протокола    : ") + Num(d->UMajorProtocolVersion()));
  r.AddDirect(Res(u" Подверсия протокола : ") + Num(d->UMinorProtocolVersion()));
  r.AddDirect(Res(u" Тип устройства      : ") + Num(d->UMajorType()));
  r.AddDirect(Res(u" Подтип устройства   : ") + Num(d->UMinorType()));
  r.AddDirect(Res(u" Модель устройства   : ") + Num(d->UModel()));
}

void TfmFullStatus::AddTables() {
  FReport.AddDirect("");
  FReport.AddSeparator();
  FReport.AddDirect(Res(u" ТАБЛИЦЫ:"));
  FReport.AddSeparator();
  // Stops at the first code 93: if table 25 gives it, tables 1 to 24 are listed and nothing after
  // 25 is asked.
  for (int t = 1; t <= kLastTable; ++t) {
    const int code = AddTable(t);
    if (code == kNoTable) break;
    Check(code);
  }
}

// Returns the first nonzero driver code and leaves the lines written so far, or 0 once the last
// field is printed; the caller tells the end of the tables from an error.
int TfmFullStatus::AddTable(int T) {
  Check2(0);
  auto d = Driver();
  d->set_TableNumber(T);
  int code = d->GetTableStruct();
  if (code != 0) return code;
  // Copied out because the loops below write RowNumber and FieldNumber, the same driver properties
  // that carry the counts.
  int rows = d->RowNumber();
  int fields = d->FieldNumber();
  FReport.AddDirect("");
  FReport.AddSeparator();
  FReport.AddDirect(Res(u" ТАБЛИЦА %1. %2. Рядов:%3 Полей:%4")
                        .arg(d->TableNumber())
                        .arg(Q(d->TableName()))
                        .arg(rows)
                        .arg(fields));
  FReport.AddDirect(Res(u" Ряд.Поле. Наименование:Значение"));
  FReport.AddSeparator();
  d->set_TableNumber(T);
  code = d->GetTableStruct();
  if (code != 0) return code;
  rows = d->RowNumber();
  fields = d->FieldNumber();
  for (int row = 1; row <= rows; ++row) {
    Driver()->set_RowNumber(row);
    for (int field = 1; field <= fields; ++field) {
      // Called with 0 for the stop test and the flush alone; done for each field, so a stop does
      // not wait for the end of a large table.
      Check2(0);
      d = Driver();
      d->set_FieldNumber(field);
      code = d->GetFieldStruct();
      if (code != 0) return code;
      const QString name = Q(d->FieldName());
      code = d->ReadTable();
      if (code != 0) return code;
      // Row 1, field 5 starts the line as 01.05. The name and value go in through one arg call, so
      // a %4 inside a field name stays text and is not taken for the value's place.
      FReport.AddDirect(QString(" %1.%2. %3:%4")
                            .arg(row, 2, 10, QChar(u'0'))
                            .arg(field, 2, 10, QChar(u'0'))
                            .arg(name, Q(d->ValueOfFieldString())));
    }
    FReport.AddSeparator();
  }
  return 0;
}

void TfmFullStatus::AddCashRegisters() {
  FReport.AddDirect("");
  FReport.AddDirect(Res(u" ДЕНЕЖНЫЕ РЕГИСТРЫ:"));
  FReport.AddDirect(" " + QString(54, u'-'));
  for (int i = 0; i <= 255; ++i) {
    if (FStopFlag) Abort(Res(u"<Прервано пользователем>"));
    const auto d = Driver();
    d->set_RegisterNumber(i);
    const int code = d->GetCashReg();
    // A failure is written into the report with its code and text, and since Abort ends the run,
    // the operation registers are then not read.
    if (code != 0)
      Abort(Res(u"<Прервано в результате ошибки: %1 %2>").arg(code).arg(Q(d->ResultCodeDescription())));
    FReport.AddDirect(QString(" %1.%2 : %3")
                          .arg(i, 3)
                          .arg(Q(d->NameCashReg()).leftJustified(44, u' '))
                          .arg(Q(d->AmountToStr(d->ContentsOfCashRegister()))));
    // The result can be dropped: a stop asked during this step is found by the flag test on the
    // next pass, or after register 255 by the first Check2 of the next section.
    Step();
  }
}

void TfmFullStatus::AddOperationRegisters() {
  FReport.AddDirect("");
  FReport.AddSeparator();
  FReport.AddDirect(Res(u" ОПЕРАЦИОННЫЕ РЕГИСТРЫ:"));
  FReport.AddSeparator();
  for (int i = 0; i <= 255; ++i) {
    Driver()->set_RegisterNumber(i);
    Check2(Driver()->GetOperationReg());
    const auto d = Driver();
    // The count is made a Currency so that it goes through the same AmountToStr as the cash
    // amounts.
    const Currency units = Currency::FromUnits(d->ContentsOfOperationRegister());
    FReport.AddDirect(QString(" %1.%2 : %3")
                          .arg(i, 3)
                          .arg(Q(d->NameOperationReg()).leftJustified(44, u' '))
                          .arg(Q(d->AmountToStr(units))));
  }
}

}  // namespace velmor
