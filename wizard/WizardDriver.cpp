/*
 * Keeps the wizard's single driver control and turns its "set properties, then run a command"
 * protocol into calls that raise on failure. A table access stores the table, row and field in the
 * control, then the value, then runs the command, so a sequence relies on nobody else changing
 * those properties midway. Drv raises until CreateWizardDriver or the test seam has supplied a
 * control. RegisterKKT is the longest sequence: it fills the settings tables, opens the report,
 * sends tags and builds the report, all under the driver lock.
 */
#include "wizard/WizardDriver.h"

#include <memory>
#include <thread>

#include "driver/Exceptions.h"
#include "wizard/WizardUi.h"

namespace wizard {
namespace {

std::unique_ptr<velmor::TVelmor> g_driver;

PauseFunction& Pause() {
  static PauseFunction pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  return pause;
}

std::u16string U16(const QString& s) { return s.toStdU16String(); }

// The table number is mapped before the selection is stored, because mapping may itself run a
// command on the same control and may raise.
void SelectField(int Table, int Row, int Field) {
  velmor::TVelmor& d = Drv();
  const int table = MapTableNumber(Table);
  d.set_TableNumber(table);
  d.set_RowNumber(Row);
  d.set_FieldNumber(Field);
}

}  // namespace

velmor::TVelmor* WizardDriver() { return g_driver.get(); }

velmor::TVelmor& Drv() {
  if (!g_driver) RaiseError(QStringLiteral("Драйвер ФР не создан"));
  return *g_driver;
}

std::recursive_mutex& WizardDriverMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

void CreateWizardDriver() {
  // The check and the creation share one lock, so two callers cannot both make a control.
  auto lock = LockDriver();
  if (g_driver) return;
  auto driver = std::make_unique<velmor::TVelmor>();
  // The exchange is suspended before the control is published in g_driver; if this raises,
  // g_driver stays empty and the local pointer frees the control.
  driver->set_OFDExchangeSuspended(true);
  g_driver = std::move(driver);
}

void FreeWizardDriver() {
  auto lock = LockDriver();
  g_driver.reset();
}

void SetWizardDriverForTest(std::unique_ptr<velmor::TVelmor> Driver) {
  auto lock = LockDriver();
  g_driver = std::move(Driver);
}

void CheckDriverResult(int Code) {
  if (Code == 0) return;
  // The description comes from the control and not from Code, so check a result before running the
  // next command.
  RaiseError(QStringLiteral("Ошибка %1, %2")
                 .arg(Code)
                 .arg(QString::fromStdU16String(Drv().ResultCodeDescription())));
}

bool IsNewTableLayout() {
  CheckDriverResult(Drv().GetDeviceMetrics());
  return ModelHasNewTableLayout();
}

bool ModelHasNewTableLayout() {
  velmor::TVelmor& d = Drv();
  d.set_ModelParamNumber(28);
  d.ReadModelParamValue();  // its result is not checked: a missing parameter means the old layout
  const velmor::OleVariant value = d.ModelParamValue();
  if (value.IsEmpty()) return false;
  // Only a failed conversion counts as the old layout; other exceptions pass to the caller.
  try {
    return value.ToBool();
  } catch (const velmor::EConvertError&) {
    return false;
  }
}

bool IsModelCode19() {
  velmor::TVelmor& d = Drv();
  CheckDriverResult(d.GetDeviceMetrics());
  return d.UModel() == 19;
}

// Tables 18, 19 and 24 have model-dependent numbers, which the device model gives in parameters
// 72, 73 and 75. Other numbers pass through without touching the control. Unlike parameter 28, a
// failed read raises here, since a guessed number could write to the wrong table.
int MapTableNumber(int Table) {
  int param = 0;
  switch (Table) {
    case 18: param = 72; break;
    case 19: param = 73; break;
    case 24: param = 75; break;
    default: return Table;
  }
  velmor::TVelmor& d = Drv();
  d.set_ModelParamNumber(param);
  CheckDriverResult(d.ReadModelParamValue());
  return d.ModelParamValue().ToInteger();
}

void WriteTableStr(int Table, int Row, int Field, const QString& Text) {
  SelectField(Table, Row, Field);
  velmor::TVelmor& d = Drv();
  d.set_ValueOfFieldString(U16(Text));
  CheckDriverResult(d.WriteTable());
}

void WriteTableValue(int Table, int Row, int Field, int Value) {
  SelectField(Table, Row, Field);
  velmor::TVelmor& d = Drv();
  // FieldType describes the selected field only after this call. A Value of 5 then goes out as the
  // text "5" or as the integer 5.
  CheckDriverResult(d.GetFieldStruct());
  if (d.FieldType())
    d.set_ValueOfFieldString(U16(QString::number(Value)));
  else
    d.set_ValueOfFieldInteger(Value);
  CheckDriverResult(d.WriteTable());
}

void WriteTableText(int Table, int Row, int Field, const QString& Text) {
  SelectField(Table, Row, Field);
  velmor::TVelmor& d = Drv();
  CheckDriverResult(d.GetFieldStruct());
  if (d.FieldType()) {
    d.set_ValueOfFieldString(U16(Text));
  } else {
    bool ok = false;
    // Blanks around the number are accepted: " 12 " gives 12, while "12a" or an empty text raises
    // before anything is written.
    const int value = Text.trimmed().toInt(&ok);
    if (!ok)
      RaiseError(QStringLiteral("Значение \"%1\" не является числом (таблица %2, поле %3)")
                     .arg(Text)
                     .arg(Table)
                     .arg(Field));
    d.set_ValueOfFieldInteger(value);
  }
  CheckDriverResult(d.WriteTable());
}

// Uses row 1 and does not ask for the field's type, so it suits number fields only.
void WriteTableInt(int Table, int Field, int Value) {
  SelectField(Table, 1, Field);
  velmor::TVelmor& d = Drv();
  d.set_ValueOfFieldInteger(Value);
  CheckDriverResult(d.WriteTable());
}

QString ReadTableStr(int Table, int Row, int Field) {
  SelectField(Table, Row, Field);
  velmor::TVelmor& d = Drv();
  CheckDriverResult(d.ReadTable());
  return QString::fromStdU16String(d.ValueOfFieldString());
}

int ReadTableInt(int Table, int Row, int Field) {
  SelectField(Table, Row, Field);
  velmor::TVelmor& d = Drv();
  CheckDriverResult(d.ReadTable());
  return d.ValueOfFieldInteger();
}

QString ReadTableStrOrEmpty(int Table, int Row, int Field) {
  SelectField(Table, Row, Field);
  velmor::TVelmor& d = Drv();
  // The code is kept so that 93 can be told from real failures, which still raise.
  const int code = d.ReadTable();
  if (code == 93) return {};
  CheckDriverResult(code);
  return QString::fromStdU16String(d.ValueOfFieldString());
}

int ReadTableIntOrZero(int Table, int Row, int Field) {
  SelectField(Table, Row, Field);
  velmor::TVelmor& d = Drv();
  const int code = d.ReadTable();
  if (code == 93) return 0;
  CheckDriverResult(code);
  return d.ValueOfFieldInteger();
}

int ReadFFDVersion() { return IsNewTableLayout() ? ReadTableInt(10, 1, 4) : ReadTableInt(17, 1, 17); }

// With the new layout version 1 is stored as 0 and other versions unchanged. With the old one a
// version above 0 also puts 2 into field 3 of the same table.
void WriteFFDVersion(int V) {
  if (IsNewTableLayout()) {
    WriteTableValue(10, 1, 29, V == 1 ? 0 : V);
  } else {
    WriteTableValue(17, 1, 17, V);
    if (V > 0) WriteTableValue(17, 1, 3, 2);
  }
}

PauseFunction SetRepeatPause(PauseFunction NewPause) {
  // The old function is handed back so a test can restore it; an empty NewPause brings back the
  // real sleep.
  PauseFunction old = std::move(Pause());
  Pause() = NewPause ? std::move(NewPause)
                     : PauseFunction([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
  return old;
}

void CallRepeated(const std::function<int()>& Operation) {
  int timeout = Drv().Timeout();
  if (timeout <= 0) timeout = 10000;
  // A timeout of 10000 gives 1 + 200 = 201 calls with 200 pauses between them; one below 50 gives
  // a single call. The time spent inside Operation is not counted.
  const int attempts = 1 + timeout / kRepeatPauseMs;
  int code = Operation();
  for (int i = 1; i < attempts && (code == 80 || code == 75); ++i) {
    Pause()(kRepeatPauseMs);
    code = Operation();
  }
  CheckDriverResult(code);
}

void SendTagStr(int Number, const QString& Text) {
  velmor::TVelmor& d = Drv();
  d.set_TagNumber(Number);
  d.set_TagValueStr(U16(Text));
  d.set_TagType(7);
  CallRepeated([&] { return d.FNSendTag(); });
}

void SendTagByte(int Number, int Value) {
  velmor::TVelmor& d = Drv();
  d.set_TagNumber(Number);
  // Keeps the low eight bits: 261 is sent as 5.
  d.set_TagValueInt(Value & 0xFF);
  d.set_TagType(0);
  CallRepeated([&] { return d.FNSendTag(); });
}

void RegisterKKT(const TRegParams& P) {
  // Held to the end, pauses included, because the steps build on properties left in the control.
  // The mutex is recursive, so a caller may already hold it.
  auto lock = LockDriver();
  velmor::TVelmor& d = Drv();
  // This also bounds each CallRepeated below, and it stays set afterwards.
  d.set_Timeout(10000);
  const bool L = IsNewTableLayout();
  if (L) WriteTableValue(10, 1, 32, 1);
  WriteFFDVersion(P.FFD);
  const QString texts[] = {P.User,    P.Cashier,      P.Address,  P.OFDName,    P.OFDUrl,
                           P.OFDINN,  P.TaxOfficeURL, P.PayPlace, P.SenderEmail};
  // The array order is the field order: field 7 gets texts[0], the user, and field 15 gets
  // texts[8], the sender's address.
  for (int f = 7; f <= 15; ++f) WriteTableStr(18, 1, f, texts[f - 7]);
  if (L) {
    WriteTableValue(13, 1, 21, P.WorkModeEx);
    // Table 16 is the network table on these devices: the number goes in by
    // the field's own type.
    if (P.IsAutomatic()) WriteTableText(16, 1, 1, P.AutomatNumber);
  } else {
    if (P.FFD == 2) WriteTableValue(18, 1, 16, P.Agent);
    WriteTableValue(18, 1, 21, P.WorkModeEx);
    if (P.IsAutomatic()) WriteTableStr(24, 1, 1, P.AutomatNumber);
  }
  if (P.OFDEnabled) {
    WriteTableStr(19, 1, 1, P.OFDServer);
    WriteTableValue(19, 1, 2, P.OFDPort);
  }
  if (P.FFD == 4) {
    WriteTableStr(19, 1, 5, P.ServerKM);
    WriteTableValue(19, 1, 6, P.PortKM);
  }
  // FirstTime wins over NewFN: 0 for a first registration, 1 for a new FN, 2 for other
  // re-registrations.
  d.set_ReportTypeInt(P.FirstTime ? 0 : (P.NewFN ? 1 : 2));

  try {
    CallRepeated([&] { return d.FNBeginRegistrationReport(); });
    if (!P.CashierINN.isEmpty()) SendTagStr(1203, P.CashierINN);
    if (P.FFD == 2 && P.Agent != 0 && L) SendTagByte(1057, P.Agent);
    if (!P.FirstTime && P.FFD > 2) WriteTableInt(L ? 13 : 18, 22, static_cast<int32_t>(P.ReasonCodesEx));
    d.set_INN(U16(P.INN));
    d.set_KKTRegistrationNumber(U16(P.RNM));
    d.set_TaxType(P.TaxSystem);
    d.set_WorkMode(P.WorkMode);
    d.set_RegistrationReasonCode(P.NewFN ? 1 : P.ReasonCode);
    d.WaitForPrinting();
    // A new FN on the old layout is built as a plain registration; on the new layout it is a
    // re-registration unless FirstTime is set.
    const bool reregistration = !P.FirstTime && (!P.NewFN || L);
    if (reregistration)
      CallRepeated([&] { return d.FNBuildReregistrationReport(); });
    else
      CallRepeated([&] { return d.FNBuildRegistrationReport(); });
  } catch (...) {
    try {
      // Drops the report that may be open. A failure here is swallowed so that the rethrow below
      // reports the original error.
      d.FNCancelDocument();
    } catch (...) {
    }
    throw;
  }
}

}  // namespace wizard
