// The operations of the emulated driver: the link to a register, the register's
// own commands, and the raw exchange.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cmath>
#include <map>
#include <string>
#include <string_view>

#include "common/BinUtils.h"
#include "common/Cp1251.h"
#include "common/Utf.h"
#include "common/OKPKeyUpdate.h"
#include "emulator/NetSupport.h"
#include "emulator/OpSupport.h"
#include "emulator/PrintServer.h"
#include "emulator/Stations.h"
#include "emulator/Service.h"

namespace velmor::emu {
namespace {

using std::u16string;

// The hooks of the files of operations (see OpSupport.h).
std::vector<Hooks>& AllHooks();

// ------------------------------------------------------------ the link

// A serial port is the same port whether reached here or through a print
// server (types 1 and 2).
bool SerialType(int type) { return type == 0 || type == 1 || type == 2; }

// Builds the name under which a port is locked. Types 0, 1 and 2 with ComNumber 3 all give "COM3",
// so they share one lock; other types give "TCP:host:port". When the property chosen by
// UseIPAddress is empty, the other one supplies the host.
std::string PortKey(const Control& c) {
  const int type = c.I(P::ConnectionType);
  if (SerialType(type)) return "COM" + std::to_string(c.I(P::ComNumber));
  u16string host = c.B(P::UseIPAddress) ? c.S(P::IPAddress) : c.S(P::ComputerName);
  if (host.empty()) host = c.B(P::UseIPAddress) ? c.S(P::ComputerName) : c.S(P::IPAddress);
  return "TCP:" + velmor::ToUtf8(host) + ":" + std::to_string(c.I(P::TCPPort));
}

// The "device detached" switch: no register answers anywhere (a pulled cable).
bool Detached(const World& w) { return net::SwitchOn(w, "detached", "VELMOR_EMU_DETACHED"); }

// Remembers where the control reached the register: at COM comNumber, or
// (comNumber 0) over the network at host and port.
void KeepLink(Control& c, const Device& d, std::string key, int comNumber, std::string host = {}, int port = 0) {
  // The name, restart stamp and epoch are copied as they are now. KeptDevice compares them later,
  // so raising linkEpoch on the device is enough to cut every link kept before that.
  c.link = Control::KeptLink{true, d.name, std::move(key), comNumber, std::move(host), port, d.netRestartAt,
                             d.linkEpoch};
}

// The register of the link a connected control keeps, null when the link is
// gone (Disconnect, new connection settings, the register dropped it).
Device* KeptDevice(Ctx& x) {
  // The device is looked up afresh from the kept address and no pointer is held between calls. A
  // device found at the same address still fails the test if its name, restart stamp or epoch
  // differs from the snapshot. A zero comNumber means the link is a network one.
  const Control::KeptLink& k = x.c.link;
  if (!x.c.connected || !k.on) return nullptr;
  Device* d = k.comNumber ? x.w.FindSerial(k.comNumber) : x.w.FindNetwork(k.host, k.port);
  if (!d || d->name != k.device || d->netRestartAt != k.netStamp || d->linkEpoch != k.epoch) return nullptr;
  return d;
}

// Finds the device for the call and leaves it in x.dev. The detached switch comes first, then the
// kept link, then a fresh search by the connection properties. x.dev is set just on the two paths
// that return Ok, so callers must not use it after another code.
int Link(Ctx& x, bool anyBaud = false) {
  Control& c = x.c;
  if (Detached(x.w)) {
    c.connected = false;
    c.link.on = false;
    x.extra = U(PortKey(c));
    return rc::NoLink;
  }
  // A kept link answers without looking at the connection properties or the baud rate again. If
  // another control has since locked the port, this shortcut is skipped and the full search below
  // decides.
  if (Device* kept = KeptDevice(x); kept && !InDfu(*kept)) {
    auto lock = x.w.Locks().find(c.link.key);
    if (lock == x.w.Locks().end() || lock->second == c.Id()) {
      x.dev = kept;
      return rc::Ok;
    }
  }
  // The old link is dropped before the checks that may fail, so an error further down leaves the
  // control unconnected, with no stale link behind.
  c.connected = false;
  c.link.on = false;
  const int type = c.I(P::ConnectionType);
  if (const int code = CheckPrintServer(x); code != rc::Ok) return code;
  const std::string key = PortKey(c);
  // A lock blocks other controls but not its owner: the stored id is compared with this control's
  // id.
  auto lock = x.w.Locks().find(key);
  if (lock != x.w.Locks().end() && lock->second != c.Id()) {
    x.extra = U(key);
    return rc::PortBusy;
  }
  Device* d = nullptr;
  std::string host;
  if (SerialType(type)) {
    const int com = c.I(P::ComNumber);
    const int baud = c.I(P::BaudRate);
    if (com < 1 || com > 256) {
      x.extra = U("COM" + std::to_string(com));
      return -2;
    }
    if (BaudRateOfCode(baud) == 0) {
      x.extra = u"BaudRate " + Num(baud);
      return rc::BadDriverParam;
    }
    d = x.w.FindSerial(com);
    // A wrong rate looks the same to the caller as an empty port: the device is forgotten and the
    // result is NoLink. With anyBaud the rate is not compared, which lets SetExchangeParam reach a
    // register whose rate the control does not match.
    if (d && !anyBaud && d->baudCode != baud) d = nullptr;
  } else if (type == 6) {
    u16string name = c.B(P::UseIPAddress) ? c.S(P::IPAddress) : c.S(P::ComputerName);
    if (name.empty()) name = c.B(P::UseIPAddress) ? c.S(P::ComputerName) : c.S(P::IPAddress);
    host = velmor::ToUtf8(name);
    d = x.w.FindNetwork(host, c.I(P::TCPPort));
  } else {
    x.extra = u"ConnectionType " + Num(type);
    return rc::NotEmulated;
  }
  if (!d || InDfu(*d)) {
    x.extra = U(key);
    return rc::NoLink;
  }
  x.dev = d;
  c.connected = true;
  // Zero in place of the COM number marks a network link for KeptDevice. A serial link cannot be
  // mistaken for one, since the range check above has already refused numbers below 1.
  KeepLink(c, *d, key, SerialType(type) ? c.I(P::ComNumber) : 0, host, c.I(P::TCPPort));
  return rc::Ok;
}

// Row of table 2 whose password was given, 0 when none.
int OperatorOf(const Ctx& x, int64_t password) {
  // Compares the password with the first field of each row of table 2. Rows are stored from 0 but
  // operators are numbered from 1, so a match at index 29 returns 30. If two rows hold the same
  // password, the lower row wins. x.dev must be set.
  auto it = x.dev->tables.find(2);
  if (it == x.dev->tables.end()) return 0;
  for (size_t r = 0; r < it->second.size(); ++r)
    if (it->second[r][0].i == password) return static_cast<int>(r + 1);
  return 0;
}

// ------------------------------------------------------------ state texts

u16string ModeText(int mode) {
  switch (mode) {
    case 2:
      return u"Открытая смена, 24 часа не кончились";
    case 3:
      return u"Открытая смена, 24 часа кончились";
    case 4:
      return u"Закрытая смена";
    case 8:
      return u"Открытый документ";
    default:
      return u"Неизвестный режим";
  }
}

// With hasFN the stored flags are returned as they are. Without it, bits that follow the current
// state are added on each call and not stored: an open session in mode 3 with stored flags 0 gives
// 3 + 64 + 32 = 99.
int FmFlags(const Device& d) {
  int f = d.fmFlags;
  if (!d.profile->hasFN) {
    f |= 3;  // fiscal memory 1 and 2
    if (d.sessionOpen) f |= 1 << 6;
    if (d.Mode() == 3) f |= 1 << 5;
  }
  return f;
}

// Publishes the flag word whole and then one property per bit, bits 0 to 15. A flag word of 3, for
// example, reports both ribbons present and everything else false.
void FillFlags(Ctx& x) {
  Control& c = x.c;
  const int f = x.dev->ecrFlags;
  auto bit = [&](int b) { return (f >> b) & 1; };
  c.Set(P::ECRFlags, f);
  c.SetBool(P::JournalRibbonIsPresent, bit(0));
  c.SetBool(P::ReceiptRibbonIsPresent, bit(1));
  c.SetBool(P::SlipDocumentIsMoving, bit(2));
  c.SetBool(P::SlipDocumentIsPresent, bit(3));
  c.SetBool(P::PointPosition, bit(4));
  c.SetBool(P::EKLZIsPresent, bit(5));
  c.SetBool(P::JournalRibbonOpticalSensor, bit(6));
  c.SetBool(P::ReceiptRibbonOpticalSensor, bit(7));
  c.SetBool(P::JournalRibbonLever, bit(8));
  c.SetBool(P::ReceiptRibbonLever, bit(9));
  c.SetBool(P::LidPositionSensor, bit(10));
  c.SetBool(P::IsDrawerOpen, bit(11));
  c.SetBool(P::IsEKLZOverflow, bit(12));
  c.SetBool(P::QuantityPointPosition, bit(13));
  c.SetBool(P::PresenterIn, bit(14));
  c.SetBool(P::PresenterOut, bit(15));
}

// The receipt type is reported just in mode 8; in other modes the status is 0, so a type left from
// the last receipt does not show.
void FillMode(Ctx& x) {
  Control& c = x.c;
  const int mode = x.dev->Mode();
  c.Set(P::ECRMode, mode);
  c.SetStr(P::ECRModeDescription, ModeText(mode));
  c.Set(P::ECRAdvancedMode, 0);
  c.SetStr(P::ECRAdvancedModeDescription, u"Бумага есть");
  // In a receipt: its type (sale, buy, return of sale, return of buy).
  c.Set(P::ECRModeStatus, mode == 8 ? x.dev->fiscal.receiptType : 0);
  c.Set(P::PreviousECRMode, x.dev->previousMode);
}

// Connect and raw command 0x10 end here as well. The operator number goes into the answer data
// from the property, so the caller must set it first. Many properties are fixed readings with no
// device state behind them.
int GetShortECRStatus(Ctx& x) {
  Control& c = x.c;
  FillFlags(x);
  FillMode(x);
  // The lines of the fiscal document count as operations just while the receipt is open; once it
  // is closed the count is 0 whatever the list still holds.
  c.Set(P::QuantityOfOperations, x.dev->receiptOpen ? static_cast<int64_t>(x.dev->fiscal.lines.size()) : 0);
  c.SetDouble(P::BatteryVoltage, 3.05);
  c.SetDouble(P::PowerSourceVoltage, 24.1);
  c.Set(P::FMResultCode, 0);
  c.Set(P::EKLZResultCode, 0);
  c.Set(P::PrinterHeadTemperature, 31);
  c.Set(P::UpdateKeysResultCode, Prof(x).modelId == 254 ? 254 : 0);
  c.Set(P::UpdateKeysStatus, 0);
  c.Set(P::LastPrintResult, x.dev->lastPrintResult);
  x.ansData = Le(c.I(P::OperatorNumber), 1) + Le(x.dev->ecrFlags, 2) + Le(x.dev->Mode(), 1);
  return rc::Ok;
}

// Fills the full status, starting with the same flag and mode properties as the short one. The
// fiscal part has two forms: with hasFN it counts registrations, without it reports the version
// and the free records of the fiscal memory.
int GetECRStatus(Ctx& x) {
  Control& c = x.c;
  const Device& d = *x.dev;
  const Profile& p = Prof(x);
  FillFlags(x);
  FillMode(x);
  c.SetStr(P::ECRSoftVersion, p.softVersion);
  c.Set(P::ECRBuild, p.softBuild);
  c.SetDouble(P::ECRSoftDate, p.softDate);
  const int fm = FmFlags(d);
  c.Set(P::FMFlags, fm);
  // These masks match the bits FmFlags sets: 1 and 2 for the two memories, 32 for mode 3 and 64
  // for the open session.
  c.SetBool(P::FM1IsPresent, fm & 1);
  c.SetBool(P::FM2IsPresent, fm & 2);
  c.SetBool(P::IsLastFMRecordCorrupted, fm & 4);
  c.SetBool(P::IsBatteryLow, fm & 8);
  c.SetBool(P::FMOverflow, fm & 16);
  c.SetBool(P::IsFM24HoursOver, fm & 32);
  c.SetBool(P::IsFMSessionOpen, fm & 64);
  c.Set(P::FMFlagsEx, 0);
  if (p.hasFN) {
    c.SetStr(P::FMSoftVersion, u"");
    c.Set(P::FMBuild, 0);
    c.SetDouble(P::FMSoftDate, 0);
    // Registrations of the fiscal storage: done and left.
    const int64_t done = static_cast<int64_t>(d.fiscal.registrations.size());
    c.Set(P::RegistrationNumber, done);
    // The two counts add up to 30: with 2 registrations done, 28 are left.
    c.Set(P::FreeRegistration, 30 - done);
    c.Set(P::FreeRecordInFM, 0);
  } else {
    c.SetStr(P::FMSoftVersion, p.softVersion);
    c.Set(P::FMBuild, p.softBuild);
    c.SetDouble(P::FMSoftDate, p.softDate);
    c.Set(P::RegistrationNumber, 0);
    c.Set(P::FreeRegistration, 16);
    // One record is taken off per session, so session number 100 leaves 2000 free.
    c.Set(P::FreeRecordInFM, 2100 - d.sessionNumber);
  }
  const FieldValue* logical = d.Field(1, 1, 1);
  c.Set(P::LogicalNumber, logical ? logical->i : 1);
  c.Set(P::OpenDocumentNumber, d.documentNumber);
  c.Set(P::PortNumber, PortNumberOf(d));
  c.Set(P::SessionNumber, d.sessionNumber);
  // The clock is read once and split: the whole part is the date, the fraction the time. Two
  // separate readings could fall on both sides of midnight and give a date and time a day apart.
  const double now = d.Now();
  c.SetDouble(P::Date, std::floor(now));
  c.SetDouble(P::Time, now - std::floor(now));
  c.SetStr(P::SerialNumber, d.serial);
  // fnTable 0 means the model has no such table; the INN is then reported as an empty string
  // instead of being looked up.
  const FieldValue* inn = p.fnTable ? d.Field(p.fnTable, 1, 2) : nullptr;
  c.SetStr(P::INN, inn ? inn->s : u"");
  c.SetBool(P::IsASPDMode, false);
  c.SetBool(P::IsBlockedByWrongTaxPassword, false);
  c.SetBool(P::IsCorruptedFMRecords, false);
  c.SetBool(P::IsCorruptedFiscalizationInfo, false);
  c.Set(P::LastFMRecordType, d.sessionNumber > 0 ? 1 : 0);
  // Bits 2, 6 and 11 are fixed, which gives 4 + 64 + 2048 = 2116; an open session adds bit 7 and
  // makes it 2244. Models without skno report 0.
  c.Set(P::SKNOStatus, p.skno ? ((1 << 2) | (1 << 6) | (1 << 11) | (d.sessionOpen ? 1 << 7 : 0)) : 0);
  x.ansData = Le(c.I(P::OperatorNumber), 1) + Le(d.ecrFlags, 2) + Le(d.Mode(), 1) + Le(d.sessionNumber, 2) +
              velmor::Cp1251::FromUnicode(d.serial);
  return rc::Ok;
}

// Fills everything from the model's profile and touches no state of the device. Raw command 0xFC
// uses it too and sends ansData as its answer, so the order of the fields here is the order in the
// frame.
int GetDeviceMetrics(Ctx& x) {
  Control& c = x.c;
  const Profile& p = Prof(x);
  c.Set(P::UCodePage, 1251);
  c.SetStr(P::UCodePageText, u"Windows-1251");
  c.SetStr(P::UDescription, p.description);
  c.Set(P::UMajorProtocolVersion, p.majorProtocol);
  c.Set(P::UMinorProtocolVersion, p.minorProtocol);
  c.Set(P::UMajorType, p.majorType);
  c.Set(P::UMinorType, p.minorType);
  c.Set(P::UModel, p.modelId);
  c.Set(P::ModelIndex, p.modelId);
  c.Set(P::ModelParamCount, static_cast<int64_t>(p.params.size()));
  x.ansData = Le(p.majorType, 1) + Le(p.minorType, 1) + Le(p.majorProtocol, 1) + Le(p.minorProtocol, 1) +
              Le(p.modelId, 1) + Le(1251, 2) + velmor::Cp1251::FromUnicode(p.description);
  return rc::Ok;
}

// The variant's type follows the parameter: a flag arrives as a boolean, anything else as a 32-bit
// integer.
void PutParam(Ctx& x, const ModelParam& mp) {
  x.c.Set(P::ModelParamNumber, mp.number);
  x.c.SetStr(P::ModelParamDescription, mp.description);
  if (mp.isBool)
    x.c.SetVariantBool(P::ModelParamValue, mp.value != 0);
  else
    x.c.SetVariantInt(P::ModelParamValue, static_cast<int32_t>(mp.value));
}

// Reads a parameter by its place in the list, counted from 0, and reports the count too, so a
// caller can walk from 0 to ModelParamCount - 1. ReadModelParamValue takes the parameter's own
// number instead.
int ReadModelParam(Ctx& x) {
  const auto& params = Prof(x).params;
  const int i = x.c.I(P::ModelParamIndex);
  if (i < 0 || i >= static_cast<int>(params.size())) {
    x.extra = u"ModelParamIndex " + Num(i);
    return rc::NoModelParam;
  }
  x.c.Set(P::ModelParamCount, static_cast<int64_t>(params.size()));
  PutParam(x, params[i]);
  return rc::Ok;
}

int ReadModelParamValue(Ctx& x) {
  const int n = x.c.I(P::ModelParamNumber);
  const ModelParam* mp = Prof(x).Param(n);
  if (!mp) {
    x.c.SetVariantInt(P::ModelParamValue, 0);  // no stale value of an earlier parameter
    x.extra = u"ModelParamNumber " + Num(n);
    return rc::NoModelParam;
  }
  PutParam(x, *mp);
  return rc::Ok;
}

int ReadErrorDescription(Ctx& x) {
  const int code = x.c.I(P::ErrorCode);
  // Codes 0 to 255 are accepted whether or not they have a text of their own; a code outside that
  // range needs one.
  if ((code < 0 || code > 255) && !HasResultText(code)) return rc::BadDriverParam;
  x.c.SetStr(P::ErrorDescription, ResultText(code));
  return rc::Ok;
}

int ReadSerialNumber(Ctx& x) {
  x.c.SetStr(P::SerialNumber, x.dev->serial);
  x.ansData = velmor::Cp1251::FromUnicode(x.dev->serial);
  return rc::Ok;
}

// A number can be set once: the call is refused unless the current serial is all zeros (or empty).
// After that any nonzero number blocks another change, and this is tested before the new value is
// checked.
int SetSerialNumber(Ctx& x) {
  const u16string s = x.c.S(P::SerialNumber);
  const bool unset = std::all_of(x.dev->serial.begin(), x.dev->serial.end(), [](char16_t ch) { return ch == u'0'; });
  if (!unset) return rc::WrongMode;
  if (s.empty() || s.size() > 16 ||
      !std::all_of(s.begin(), s.end(), [](char16_t ch) { return ch >= u'0' && ch <= u'9'; }))
    return rc::BadParams;
  // Short numbers are padded on the left to 16 digits: "123" is stored as "0000000000000123". The
  // frame carries the digits as given, without the padding.
  x.dev->serial = u16string(16 - s.size(), u'0') + s;
  // Models with fnTable keep the serial in row 1, field 1 of that table as well; both copies must
  // change together.
  if (Prof(x).fnTable) x.dev->Field(Prof(x).fnTable, 1, 1)->s = x.dev->serial;
  x.reqData = velmor::Cp1251::FromUnicode(s);
  x.w.MarkDirty();
  return rc::Ok;
}

int ReadLoaderVersion(Ctx& x) {
  x.c.SetStr(P::LoaderVersion, Prof(x).loaderVersion);
  x.ansData = velmor::Cp1251::FromUnicode(Prof(x).loaderVersion);
  return rc::Ok;
}

int Beep(Ctx&) { return rc::Ok; }
int NoAction(Ctx&) { return rc::Ok; }

// The mode is saved so that FillMode can report it later as PreviousECRMode; session and receipt
// are left alone.
int ResetECR(Ctx& x) {
  x.dev->previousMode = x.dev->Mode();
  x.w.MarkDirty();
  return rc::Ok;
}

// Session and receipt survive the reboot, but a date waiting for confirmation is lost. The link
// ends for this control at once and for the others when KeptDevice sees the new epoch.
int RebootKKT(Ctx& x) {
  x.dev->previousMode = x.dev->Mode();
  x.dev->pendingDate.reset();
  ++x.dev->linkEpoch;  // every control links again
  x.c.connected = false;
  x.c.link.on = false;
  x.w.MarkDirty();
  return rc::Ok;
}

// ------------------------------------------------------------ the clock

int DayOf(double dt) { return static_cast<int>(std::floor(dt + 1e-9)); }

// First half of a date change: the day is only remembered, and the clock moves when ConfirmDate
// gets the same day. An open session forbids it. Any fraction in the date is dropped by DayOf.
int SetDate(Ctx& x) {
  if (x.dev->sessionOpen) return rc::WrongMode;
  const double date = x.c.D(P::Date);
  // isfinite is needed because NaN compares false with both limits and would otherwise pass the
  // range test.
  if (!std::isfinite(date) || date < 36526 || date > 73050) return rc::BadParams;  // 2000..2099
  x.dev->pendingDate = DayOf(date);
  x.reqData = Le(DayOf(date), 4);
  x.w.MarkDirty();
  return rc::Ok;
}

// Moves the clock to the pending day and keeps its time of day. A different day returns
// DateMismatch but leaves the pending date in place, so the right one can still be confirmed
// without another SetDate.
int ConfirmDate(Ctx& x) {
  const int day = DayOf(x.c.D(P::Date));
  x.reqData = Le(day, 4);
  if (!x.dev->pendingDate) return rc::DateNotConfirmed;
  if (*x.dev->pendingDate != day) return rc::DateMismatch;
  const int64_t now = x.dev->NowSeconds();
  // The second modulo keeps the result in 0..86399 for a moment before 1970 too: for now = -1 the
  // inner part is -1, and adding 86400 gives 86399.
  const int64_t secondsOfDay = ((now % 86400) + 86400) % 86400;
  // 25569 is the number of 1 January 1970 in this date format. For 1 January 2024, day 45292, the
  // difference is 19723 days, or 1704067200 seconds, to which the time of day is added.
  const int64_t target = (static_cast<int64_t>(day) - 25569) * 86400 + secondsOfDay;
  // The offset is shifted by the distance to the target, not replaced, so an earlier correction
  // stays part of it.
  x.dev->clockOffset += target - now;
  x.dev->pendingDate.reset();
  x.w.MarkDirty();
  return rc::Ok;
}

// Changes the time and keeps the day. Unlike the date it takes effect at once, with no
// confirmation, but an open session forbids it in the same way.
int SetTime(Ctx& x) {
  if (x.dev->sessionOpen) return rc::WrongMode;
  double t = x.c.D(P::Time);
  if (!std::isfinite(t)) return rc::BadParams;
  // Whole days are dropped, so 0.5 and 45292.5 both mean noon.
  t -= std::floor(t);
  // Rounding may reach the next midnight: 0.999999 of a day is 86399.91 seconds and rounds to
  // 86400. The cap holds it at 23:59:59, so the date does not move.
  const int64_t secondsOfDay = std::min<int64_t>(std::llround(t * 86400.0), 86399);
  const int64_t now = x.dev->NowSeconds();
  const int64_t dayStart = now - (((now % 86400) + 86400) % 86400);
  x.dev->clockOffset += dayStart + secondsOfDay - now;
  // The frame has hours, minutes and seconds in a byte each: 45296 seconds becomes 12, 34, 56.
  x.reqData = Le(secondsOfDay / 3600, 1) + Le(secondsOfDay / 60 % 60, 1) + Le(secondsOfDay % 60, 1);
  x.w.MarkDirty();
  return rc::Ok;
}

// ------------------------------------------------------------ tables

const TableDef* TableOf(Ctx& x, int& code) {
  // On failure returns null and puts the reason in code; on success code is left untouched, which
  // is why callers start it at Ok.
  const int t = x.c.I(P::TableNumber);
  const TableDef* def = Prof(x).Table(t);
  if (!def) {
    x.extra = u"таблица " + Num(t);
    code = rc::NoTable;
  }
  return def;
}

// Fields are numbered from 1 for the caller and stored from 0. A bad field number gives the same
// NoTable code as a bad table; the extra text tells them apart.
const FieldDef* FieldOf(Ctx& x, const TableDef& t, int& code) {
  const int f = x.c.I(P::FieldNumber);
  if (f < 1 || f > static_cast<int>(t.fields.size())) {
    x.extra = u"таблица " + Num(t.number) + u", поле " + Num(f);
    code = rc::NoTable;
    return nullptr;
  }
  return &t.fields[f - 1];
}

void PutFieldStruct(Ctx& x, const FieldDef& f) {
  x.c.SetStr(P::FieldName, f.name);
  x.c.SetBool(P::FieldType, f.isString);
  x.c.Set(P::FieldSize, f.size);
  // The limits pass through 32 bits unsigned and come out signed, so a maximum of 4294967295 is
  // reported as -1. ReadTable gives integer values in the same form, and WriteTable turns them
  // back.
  x.c.Set(P::MINValueOfField, static_cast<int32_t>(static_cast<uint32_t>(f.minValue)));
  x.c.Set(P::MAXValueOfField, static_cast<int32_t>(static_cast<uint32_t>(f.maxValue)));
}

// RowNumber and FieldNumber receive the table's dimensions here, while ReadTable and WriteTable
// take them as the cell's address. A caller must set both again before the next read or write.
int GetTableStruct(Ctx& x) {
  int code = rc::Ok;
  const TableDef* t = TableOf(x, code);
  if (!t) return code;
  x.c.SetStr(P::TableName, t->name);
  x.c.Set(P::RowNumber, t->rows);
  x.c.Set(P::FieldNumber, static_cast<int64_t>(t->fields.size()));
  x.reqData = Le(t->number, 1);
  x.ansData = Le(t->rows, 2) + Le(static_cast<int64_t>(t->fields.size()), 1);
  return rc::Ok;
}

int GetFieldStruct(Ctx& x) {
  int code = rc::Ok;
  const TableDef* t = TableOf(x, code);
  if (!t) return code;
  const FieldDef* f = FieldOf(x, *t, code);
  if (!f) return code;
  PutFieldStruct(x, *f);
  x.reqData = Le(t->number, 1) + Le(x.c.I(P::FieldNumber), 1);
  x.ansData = Le(f->isString, 1) + Le(f->size, 1);
  return rc::Ok;
}

// Rows are numbered from 1, which leaves 0 free to mean a bad row; callers turn it into BadParams.
int RowOf(Ctx& x, const TableDef& t) {
  const int r = x.c.I(P::RowNumber);
  if (r < 1 || r > t.rows) {
    x.extra = u"таблица " + Num(t.number) + u", ряд " + Num(r);
    return 0;
  }
  return r;
}

// Table, field and row are checked in that order before the cell is touched, so a refused read
// changes no value property.
int ReadTable(Ctx& x) {
  int code = rc::Ok;
  const TableDef* t = TableOf(x, code);
  if (!t) return code;
  const FieldDef* f = FieldOf(x, *t, code);
  if (!f) return code;
  const int row = RowOf(x, *t);
  if (!row) return rc::BadParams;
  const int field = x.c.I(P::FieldNumber);
  // The hooks run before the cell is fetched, so a hook that updates it has its new value returned
  // by this same read.
  for (const Hooks& h : AllHooks())
    if (h.beforeRead) h.beforeRead(x, t->number, row, field);
  const FieldValue* v = x.dev->Field(t->number, row, field);
  PutFieldStruct(x, *f);
  x.reqData = Le(t->number, 1) + Le(row, 2) + Le(field, 1);
  if (f->isString) {
    // Both value properties are written for either type, so neither keeps a value from an earlier
    // read. For a string field the integer is 0.
    x.c.SetStr(P::ValueOfFieldString, v->s);
    x.c.Set(P::ValueOfFieldInteger, 0);
    x.ansData = velmor::Cp1251::FromUnicode(v->s);
  } else {
    // Large numbers differ between the two forms: a stored 4294967295 reads as -1 in the integer
    // property and as "4294967295" in the string one.
    x.c.Set(P::ValueOfFieldInteger, static_cast<int32_t>(static_cast<uint32_t>(v->i)));
    x.c.SetStr(P::ValueOfFieldString, Num(v->i));
    x.ansData = Le(v->i, f->size);
  }
  return rc::Ok;
}

// Checks everything before the cell changes, so a refused write leaves the old value. The field's
// description is published before those last checks, which lets the caller see the type and limits
// after a refusal.
int WriteTable(Ctx& x) {
  int code = rc::Ok;
  const TableDef* t = TableOf(x, code);
  if (!t) return code;
  const FieldDef* f = FieldOf(x, *t, code);
  if (!f) return code;
  const int row = RowOf(x, *t);
  if (!row) return rc::BadParams;
  const int field = x.c.I(P::FieldNumber);
  x.reqData = Le(t->number, 1) + Le(row, 2) + Le(field, 1);
  PutFieldStruct(x, *f);
  if (f->readOnly) {
    x.extra = u"поле только для чтения";
    return rc::BadParams;
  }
  FieldValue* v = x.dev->Field(t->number, row, field);
  if (f->isString) {
    const u16string s = x.c.S(P::ValueOfFieldString);
    // The size limit counts characters. The test below then makes sure that each has a byte in
    // Windows-1251, so the same limit holds for the bytes sent.
    if (static_cast<int>(s.size()) > f->size) {
      x.extra = u"длина строки больше " + Num(f->size);
      return rc::BadParams;
    }
    if (!std::all_of(s.begin(), s.end(), [](char16_t ch) { return velmor::Cp1251::CharToByte(ch).has_value(); })) {
      x.extra = u"символ вне кодовой страницы Windows-1251";
      return rc::BadParams;
    }
    v->s = s;
    x.reqData += velmor::Cp1251::FromUnicode(s);
  } else {
    int64_t value;
    // A numeric field can be given through either property; the one written last wins.
    if (x.c.fieldStringWrittenLast) {
      const u16string& s = x.c.S(P::ValueOfFieldString);
      std::string digits = velmor::ToUtf8(s);
      // Spaces are trimmed at both ends. For a string of spaces the first erase empties it, and
      // the second then starts at 0 of an empty string, which is allowed; the empty check below
      // refuses it.
      digits.erase(0, digits.find_first_not_of(' '));
      digits.erase(digits.find_last_not_of(' ') + 1);
      // Ten digits at most keep stoll within 64 bits, since 9999999999 fits easily. A sign is not
      // a digit, so "-5" and "+5" are refused here.
      if (digits.empty() || digits.size() > 10 ||
          !std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        x.extra = u"не число";
        return rc::BadParams;
      }
      value = std::stoll(digits);
    } else {
      // The 32 bits are read as unsigned, so the -1 that ReadTable reports for 4294967295 writes
      // the same value back.
      value = static_cast<uint32_t>(x.c.I(P::ValueOfFieldInteger));
    }
    if (value < f->minValue || value > f->maxValue) {
      x.extra = u"значение вне диапазона " + Num(f->minValue) + u".." + Num(f->maxValue);
      return rc::BadParams;
    }
    v->i = value;
    x.reqData += Le(value, f->size);
  }
  x.w.MarkDirty();
  // The hooks come last, once the new value is in place, so a hook that reads the cell sees what
  // was written.
  AfterTableWrite(x, t->number, row, field);
  return rc::Ok;
}

// Allowed in mode 4 only, the closed session, so the tables do not change under an open session or
// document.
int InitTable(Ctx& x) {
  if (x.dev->Mode() != 4) return rc::WrongMode;
  x.dev->ResetTables();
  x.w.MarkDirty();
  return rc::Ok;
}

// Goes further than InitTable: besides the tables it drops the clock correction and the pending
// date, restores one flag and zeroes the registers.
int ResetSettings(Ctx& x) {
  if (x.dev->Mode() != 4) return rc::WrongMode;
  x.dev->ResetTables();
  x.dev->clockOffset = 0;
  x.dev->pendingDate.reset();
  // Just the decimal point bit returns to its default. The other flags are masked through
  // unchanged, as they stand for the state of the device and not for settings.
  x.dev->ecrFlags = (x.dev->ecrFlags & ~kPointPositionFlag) | (kDefaultEcrFlags & kPointPositionFlag);
  ZeroRegisters(*x.dev);
  x.w.MarkDirty();
  return rc::Ok;
}

int NoDialog(Ctx&) { return rc::NoDialog; }

// ------------------------------------------------------------ printing

int FontOf(Ctx& x, int& code) {
  // Fonts are numbered from 1 and stored from 0, so callers subtract 1 to index the list. A return
  // of 0 means failure, with the reason in code.
  const int font = x.c.I(P::FontType);
  if (font < 1 || font > static_cast<int>(Prof(x).fonts.size())) {
    x.extra = u"шрифт " + Num(font);
    code = rc::BadParams;
    return 0;
  }
  return font;
}

int GetFontMetrics(Ctx& x) {
  int code = rc::Ok;
  const int font = FontOf(x, code);
  if (!font) return code;
  PutFontMetrics(x, font, Prof(x).fonts[font - 1]);
  return rc::Ok;
}

// A device byte below 32 on the tape: one visible character that Windows-1251
// holds, so a printed line stays one tape line.
constexpr char16_t kControlPlaceholder = u'\u00B7';  // "·"

// Each control character is replaced by exactly one other, so the line keeps its length and still
// fits the width it was cut to.
u16string Printable(u16string s) {
  for (auto& ch : s)
    if (ch < u' ') ch = kControlPlaceholder;
  return s;
}

// The text with every "&#N;" (N of one to three decimal digits, 0..255) made
// the device byte N, as a character of the device's code page (Windows-1251
// on every emulated model). Anything else, a malformed or out-of-range
// escape included, stays as written.
u16string DeviceText(std::u16string_view s) {
  // For example "&#65;" becomes "A", while "&#256;" is over 255 and "&#1234;" has a fourth digit
  // where the semicolon should be, so both stay as text. The character produced is not scanned
  // again.
  u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == u'&' && i + 1 < s.size() && s[i + 1] == u'#') {
      size_t j = i + 2;
      int n = 0;
      while (j < s.size() && j - (i + 2) < 3 && s[j] >= u'0' && s[j] <= u'9') n = n * 10 + (s[j++] - u'0');
      if (j > i + 2 && j < s.size() && s[j] == u';' && n <= 255) {
        out += velmor::Cp1251::ByteToChar(static_cast<uint8_t>(n));
        i = j + 1;
        continue;
      }
    }
    // A failed escape passes just its "&" through and the scan goes on from the next character. A
    // good escape right after it is still found: "&#&#65;" gives "&#A".
    out += s[i++];
  }
  return out;
}

// The lines as the device prints them: the tape shows its control bytes as
// the placeholder, the frame carries the bytes themselves, the print buffer
// keeps them raw.
int Print(Ctx& x, std::vector<u16string> lines) {
  // The buffer is filled first because the loop below overwrites the lines with their visible
  // form. Inside the loop the frame bytes are taken before the replacement for the same reason.
  RecordPrinted(x, lines);
  for (auto& l : lines) {
    x.reqData += velmor::Cp1251::FromUnicode(l);
    l = Printable(std::move(l));
  }
  x.w.AppendTape(*x.dev, lines);
  x.dev->lastPrintResult = 0;
  return rc::Ok;
}

// Strings: while a receipt is open they are kept in their place inside it
// and printed with it.
int PrintText(Ctx& x, std::vector<u16string> lines) {
  // With no open receipt the lines go straight to the tape. Otherwise they join the receipt's own
  // list of lines, already in visible form, while the frame still gets the original bytes.
  if (!x.dev->receiptOpen) return Print(x, std::move(lines));
  for (auto& l : lines) {
    x.reqData += velmor::Cp1251::FromUnicode(l);
    ReceiptLine text;
    text.kind = ReceiptLine::Text;
    text.name = Printable(std::move(l));
    x.dev->fiscal.lines.push_back(std::move(text));
  }
  x.w.MarkDirty();
  x.dev->lastPrintResult = 0;
  return rc::Ok;
}

// The lines on each station named: the receipt tape (or the open receipt),
// the journal, the slip.
int PrintOn(Ctx& x, const Targets& t, std::vector<u16string> lines) {
  // Print records the lines itself when the receipt station ends there. Recording here just for
  // calls without that station keeps the same lines from entering the buffer twice.
  if (!t.receipt) RecordPrinted(x, lines);
  std::vector<u16string> shown;
  if (t.journal || t.slip)
    for (const u16string& l : lines) shown.push_back(Printable(l));
  if (t.journal) {
    PrintMemory& m = PrintMemoryOf(x);
    // The journal's memory keeps the raw lines; its printed station below gets the visible form.
    m.journal.insert(m.journal.end(), lines.begin(), lines.end());
    x.w.AppendStation(*x.dev, "journal", shown);
  }
  if (t.slip) x.w.AppendStation(*x.dev, "slip", shown);
  // PrintText adds the lines to the frame itself, so the loop after this return serves calls
  // without the receipt station. The lines may be moved from here, since the other stations are
  // done with them.
  if (t.receipt) return PrintText(x, std::move(lines));
  for (const u16string& l : lines) x.reqData += velmor::Cp1251::FromUnicode(l);
  x.dev->lastPrintResult = 0;
  return rc::Ok;
}

// A printing call of the stations: nothing without a station; with
// DelayedPrint the lines wait for the next call without it, which prints
// them first.
int PrintStrings(Ctx& x, std::vector<u16string> lines) {
  // The stations are read from the control now and stored with a delayed block, so later changes
  // to those properties do not redirect lines already waiting.
  const Targets t = TargetsOf(x.c);
  if (!t.Any()) {
    x.extra = u"станция печати";
    return rc::BadParams;
  }
  PrintMemory& m = PrintMemoryOf(x);
  if (x.c.B(P::DelayedPrint)) {
    for (const u16string& l : lines) x.reqData += velmor::Cp1251::FromUnicode(l);
    m.delayed.emplace_back(t, std::move(lines));
    return rc::Ok;
  }
  // The waiting blocks are taken out and the list cleared before anything prints; each then goes
  // to its own stations in the order it was given. Their bytes also go into this call's frame,
  // ahead of its own lines.
  auto held = std::move(m.delayed);
  m.delayed.clear();
  for (auto& [targets, block] : held) PrintOn(x, targets, std::move(block));
  return PrintOn(x, t, std::move(lines));
}

// A line cut to the width, or wrapped into lines of the width.
void Fit(std::vector<u16string>& out, u16string line, size_t width, bool wrap) {
  // The width is at least 1. With 0 the wrapping loop would remove nothing from the line on each
  // pass and would not end.
  width = std::max<size_t>(width, 1);
  if (!wrap) {
    out.push_back(line.substr(0, width));
    return;
  }
  // The body runs once even for an empty line, so an empty string prints one blank line. With
  // width 3, "abcdefg" gives "abc", "def" and "g".
  do {
    out.push_back(line.substr(0, width));
    line.erase(0, std::min(width, line.size()));
  } while (!line.empty());
}

// Escapes are turned into characters before the line is measured, so "&#65;" takes one place and
// not five. CarryStrings chooses between wrapping and cutting.
int PrintStringOfWidth(Ctx& x, int width) {
  std::vector<u16string> lines;
  Fit(lines, DeviceText(x.c.S(P::StringForPrinting)), static_cast<size_t>(width), x.c.B(P::CarryStrings));
  return PrintStrings(x, std::move(lines));
}

int PrintString(Ctx& x) { return PrintStringOfWidth(x, Prof(x).LineWidth(1)); }

// Wide characters take two places.
int PrintWideString(Ctx& x) { return PrintStringOfWidth(x, Prof(x).LineWidth(1) / 2); }

int PrintStringWithFont(Ctx& x) {
  int code = rc::Ok;
  const int font = FontOf(x, code);
  if (!font) return code;
  // The font number must enter the frame first: the lines are appended to reqData later, during
  // printing.
  x.reqData = Le(font, 1);
  return PrintStringOfWidth(x, Prof(x).LineWidth(font));
}

// Splits the text at CR, LF or CR LF and wraps each piece, whatever CarryStrings says. "a\r\nb\n"
// gives "a" and "b": the pair counts as one break and a break at the very end adds no line.
// "a\n\nb" keeps its blank line. An empty string gives one blank line.
int PrintStringWithWrap(Ctx& x) {
  const u16string s = x.c.S(P::StringForPrinting);
  const size_t width = static_cast<size_t>(std::max(1, Prof(x).LineWidth(1)));
  std::vector<u16string> lines;
  size_t i = 0;
  while (true) {
    size_t end = s.find_first_of(u"\r\n", i);
    Fit(lines, DeviceText(std::u16string_view(s).substr(i, end == u16string::npos ? u16string::npos : end - i)),
        width, true);
    if (end == u16string::npos) break;
    i = end + 1;
    if (s[end] == u'\r' && i < s.size() && s[i] == u'\n') ++i;
    if (i >= s.size()) break;
  }
  return PrintStrings(x, std::move(lines));
}

int FeedDocument(Ctx& x) {
  const int n = x.c.I(P::StringQuantity);
  if (n < 1 || n > 255) return rc::BadParams;
  x.reqData = Le(n, 1);
  // The feed is n empty lines sent down the same road as text, so it obeys the stations and
  // DelayedPrint, and with the receipt station and an open receipt the blanks become part of it.
  return PrintStrings(x, std::vector<u16string>(n));
}

int CutCheck(Ctx& x) {
  if (!Prof(x).cutter) return rc::NoCutter;
  const bool partial = x.c.B(P::CutType);
  x.reqData = Le(partial, 1);
  // The mark goes through Print directly, so it lands on the tape at once: the station properties
  // do not matter and an open receipt does not hold it back.
  return Print(x, {partial ? u"- - - - - - - - - - отрезка (неполная) - - - - - - - - - -"
                           : u"==================== отрезка ===================="});
}

// ------------------------------------------------------------ driver-side operations

int Connect(Ctx& x) {
  // The table asks for no password here, so a wrong one does not fail the call; it shows as
  // operator 0. The number must be set before the status call, which copies it into the answer.
  x.c.Set(P::OperatorNumber, OperatorOf(x, x.c.I64(P::Password)));
  return GetShortECRStatus(x);
}

int Disconnect(Ctx& x) {
  x.c.connected = false;
  x.c.link.on = false;
  x.w.ReleaseLocksOf(x.c.Id());  // the ports it closes are free again
  return rc::Ok;
}

// Tries COM1 to COM256 and takes the lowest port with a device that is not in DFU and not locked
// by another control. The control's connection properties are changed just when one is found.
int FindDevice(Ctx& x) {
  Control& c = x.c;
  c.link.on = false;
  // With the detached switch on the loop does not run at all, and the search ends as not found.
  for (int com = 1; com <= 256 && !Detached(x.w); ++com) {
    Device* d = x.w.FindSerial(com);
    if (!d || InDfu(*d)) continue;
    auto lock = x.w.Locks().find("COM" + std::to_string(com));
    if (lock != x.w.Locks().end() && lock->second != c.Id()) continue;
    c.Set(P::ConnectionType, 0);
    c.Set(P::ComNumber, com);
    // Taking over the device's own rate lets a later Link pass its baud check.
    c.Set(P::BaudRate, d->baudCode);
    x.dev = d;
    c.connected = true;
    KeepLink(c, *d, "COM" + std::to_string(com), com);
    return rc::Ok;
  }
  c.connected = false;
  x.extra = u"устройство не найдено";
  return rc::NoLink;
}

// 0 once no receipt is open; the wait looks again while it gets WaitTimeout.
int WaitForCheckClose(Ctx& x) { return x.dev->receiptOpen ? rc::WaitTimeout : rc::Ok; }

// ------------------------------------------------------------ ping

// Letters, digits, "-" and "." (Cyrillic letters included, as a national
// domain holds them).
bool HostChar(char16_t ch) {
  return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u'-' ||
         ch == u'.' || (ch >= u'\u0410' && ch <= u'\u044F') || ch == u'\u0401' || ch == u'\u0451';
}

u16string LowerHost(u16string s) {
  for (auto& ch : s) {
    // The capitals А to Я lie 0x20 below their small letters. Ё stands apart from that run, 0x50
    // below ё, so it needs a branch of its own.
    if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch - u'A' + u'a');
    else if (ch >= u'\u0410' && ch <= u'\u042F') ch = static_cast<char16_t>(ch + 0x20);
    else if (ch == u'\u0401') ch = u'\u0451';
  }
  return s;
}

// An address of 127.0.0.0/8 in dotted decimal.
bool Loopback(std::u16string_view host) {
  int octets = 0;
  size_t i = 0;
  int first = -1;
  // The bound includes the end of the string on purpose: after a trailing dot the next pass finds
  // no digits and returns false, so "127.0.0.1." is refused. Each octet reads at most three
  // digits, and a fourth fails the dot test.
  while (i <= host.size()) {
    size_t j = i;
    int v = 0;
    while (j < host.size() && host[j] >= u'0' && host[j] <= u'9' && j - i < 3) v = v * 10 + (host[j++] - u'0');
    if (j == i || v > 255) return false;
    if (first < 0) first = v;
    ++octets;
    if (j == host.size()) break;
    if (host[j] != u'.') return false;
    i = j + 1;
  }
  return octets == 4 && first == 127;
}

// The names of the "pingHosts" switch.
std::vector<u16string> PingHosts(const World& w) {
  std::vector<u16string> out;
  for (const std::string& name : net::SwitchNames(w, "pingHosts", "VELMOR_EMU_PING_HOSTS"))
    out.push_back(LowerHost(velmor::FromUtf8(name)));
  return out;
}

// The host is only ever compared as text: nothing is sent, nothing looked up.
int Ping(Ctx& x) {
  // Just the part before the first ":" or "/" is used: "shop.local:8080/x" is checked as
  // "shop.local". A host that cannot be reached is no error: the call still returns Ok and
  // PingResult is 1.
  const u16string url = x.c.S(P::URL);
  if (url.empty()) return rc::BadParams;
  const u16string host = LowerHost(url.substr(0, url.find_first_of(u":/")));
  if (host.empty() || !std::all_of(host.begin(), host.end(), HostChar)) {
    x.extra = u"имя узла может содержать только буквы, цифры, \"-\" и \".\"";
    return rc::BadParams;
  }
  // A host counts as reached when it is the local machine, the host of a networked device, the
  // server in row 1, field 1 of the model's ofdTable, or a name from the switch. Both sides are
  // put in lower case before they are compared.
  bool reached = host == u"localhost" || Loopback(host);
  for (const Device& d : x.w.Devices())
    reached = reached || (d.connectionType == 6 && LowerHost(velmor::FromUtf8(d.host)) == host);
  if (!reached && x.dev->profile->ofdTable) {
    const FieldValue* server = x.dev->Field(x.dev->profile->ofdTable, 1, 1);
    reached = server && LowerHost(server->s) == host;
  }
  if (!reached) {
    const auto names = PingHosts(x.w);
    reached = std::find(names.begin(), names.end(), host) != names.end();
  }
  // A few milliseconds that depend on the name alone, so runs repeat.
  uint32_t hash = 2166136261u;
  // The multiplication wraps at 32 bits, which is defined for unsigned numbers. The remainder then
  // gives a time of 1 to 9.
  for (char16_t ch : host) hash = (hash ^ ch) * 16777619u;
  x.c.Set(P::PingResult, reached ? 0 : 1);
  x.c.Set(P::PingTime, reached ? static_cast<int64_t>(1 + hash % 9) : 0);
  x.reqData = velmor::Cp1251::FromUnicode(url);
  return rc::Ok;
}

// Takes the lock without looking for a device, so a valid port with nothing on it can be locked
// too.
int LockPort(Ctx& x) {
  if (const int code = CheckPrintServer(x); code != rc::Ok) return code;
  const std::string key = PortKey(x.c);
  const int com = x.c.I(P::ComNumber);
  if (SerialType(x.c.I(P::ConnectionType)) && (com < 1 || com > 256)) {
    x.extra = U(key);
    return -2;  // no such port
  }
  // emplace leaves an existing entry alone and hands it back. Locking again from the same control
  // therefore succeeds, while another owner gives PortBusy.
  auto [it, inserted] = x.w.Locks().emplace(key, x.c.Id());
  if (!inserted && it->second != x.c.Id()) {
    x.extra = U(key);
    return rc::PortBusy;
  }
  return rc::Ok;
}

// Freeing a port that nobody holds is a success; a lock held by another control stays and gives
// PortBusy.
int UnlockPort(Ctx& x) {
  if (const int code = CheckPrintServer(x); code != rc::Ok) return code;
  const std::string key = PortKey(x.c);
  auto it = x.w.Locks().find(key);
  if (it == x.w.Locks().end()) return rc::Ok;
  if (it->second != x.c.Id()) {
    x.extra = U(key);
    return rc::PortBusy;
  }
  x.w.Locks().erase(it);
  return rc::Ok;
}

// Removes the lock whoever owns it, with no comparison of ids; a port without a lock is no error.
int AdminUnlockPort(Ctx& x) {
  if (const int code = CheckPrintServer(x); code != rc::Ok) return code;
  x.w.Locks().erase(PortKey(x.c));
  return rc::Ok;
}

int AdminUnlockPorts(Ctx& x) {
  if (const int code = CheckPrintServer(x); code != rc::Ok) return code;
  x.w.Locks().clear();
  return rc::Ok;
}

int ClearResult(Ctx&) { return rc::Ok; }

int SaveParams(Ctx& x) {
  Control& c = x.c;
  auto& j = x.w.DriverParams();
  // Starting from an empty object drops whatever was saved before, so the result holds just the
  // settings written below.
  j = nlohmann::json::object();
  for (P p : {P::ConnectionType, P::ComNumber, P::BaudRate, P::Timeout, P::TCPPort, P::ConnectionTimeout})
    j[std::string(Info(p).name)] = c.I(p);
  j["UseIPAddress"] = c.B(P::UseIPAddress);
  j["IPAddress"] = velmor::ToUtf8(c.S(P::IPAddress));
  j["ComputerName"] = velmor::ToUtf8(c.S(P::ComputerName));
  j["TallixCashRegisterCode"] = velmor::ToUtf8(c.S(P::TallixCashRegisterCode));
  x.w.MarkDirty();
  return rc::Ok;
}

// The interfaces that have exchange parameters: 0 RS-232, 1 Bluetooth,
// 2 USB, 3 WiFi, 128 TCP socket.
bool IsInterface(int port) { return (port >= 0 && port <= 3) || port == 128; }

// Stored parameters come first, or the defaults when the port has none. The device's real state
// then overrides them: the rate of port 0 on a serial device comes from the device, and a
// networked device gives its TCP port where nothing was stored.
ExchangeParam CurrentExchange(const Device& d, int port) {
  auto it = d.exchange.find(port);
  ExchangeParam e = it != d.exchange.end() ? it->second : ExchangeParam{};
  if (port == 0 && d.connectionType == 0) e.baudCode = d.baudCode;
  if (it == d.exchange.end() && d.connectionType == 6) e.tcpPort = d.tcpPort;
  return e;
}

int GetExchangeParam(Ctx& x) {
  const int port = x.c.I(P::PortNumber);
  if (!IsInterface(port)) return rc::BadParams;
  const ExchangeParam e = CurrentExchange(*x.dev, port);
  x.c.Set(P::BaudRate, e.baudCode);
  x.c.Set(P::Timeout, e.timeout);
  x.c.Set(P::TCPPort, e.tcpPort);
  x.reqData = Le(port, 1);
  x.ansData = Le(e.baudCode, 1) + Le(e.timeout, 1);
  return rc::Ok;
}

// All values are checked before any is stored. For port 0 of a serial device a new rate takes
// effect at once, and since BaudRate already holds it, this control can link again without a
// change of settings.
int SetExchangeParam(Ctx& x) {
  const int port = x.c.I(P::PortNumber);
  const int baud = x.c.I(P::BaudRate);
  const int timeout = x.c.I(P::Timeout);
  const int tcp = x.c.I(P::TCPPort);
  if (!IsInterface(port) || BaudRateOfCode(baud) == 0 || timeout < 0 || timeout > 255000 || tcp < 0 || tcp > 65535)
    return rc::BadParams;
  x.dev->exchange[port] = ExchangeParam{baud, timeout, tcp};
  if (port == 0 && x.dev->connectionType == 0 && x.dev->baudCode != baud) {
    x.dev->baudCode = baud;
    ++x.dev->linkEpoch;  // the links at the old rate are gone
  }
  x.reqData = Le(port, 1) + Le(baud, 1) + Le(timeout, 1);
  x.w.MarkDirty();
  return rc::Ok;
}

// ------------------------------------------------------------ raw exchange

}  // namespace

// Reads pairs of digits in either case, with blanks allowed between pairs: "1F a0" gives two
// bytes, while "1 F" and "1FA" fail. Empty text succeeds with no bytes. After a failure out may
// hold the pairs read so far.
bool ParseHex(std::u16string_view text, std::string& out) {
  out.clear();
  int half = -1;
  for (char16_t ch : text) {
    int v;
    if (ch >= u'0' && ch <= u'9')
      v = ch - u'0';
    else if (ch >= u'A' && ch <= u'F')
      v = ch - u'A' + 10;
    else if (ch >= u'a' && ch <= u'f')
      v = ch - u'a' + 10;
    else if (ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n') {
      if (half >= 0) return false;  // a lone digit
      continue;
    } else
      return false;
    if (half < 0)
      half = v;
    else {
      out.push_back(static_cast<char>(half * 16 + v));
      half = -1;
    }
  }
  // A first digit still waiting for its second means an odd count.
  return half < 0;
}

namespace {

const std::map<std::string_view, OpDef>& OpTable();

// True when an operation's frame uses the command byte.
bool FrameCommand(uint8_t code) {
  // The set is built once from the operation table. Several operations may share a byte, as the
  // printing ones share 0x17, and those with cmd 0 have no frame and are left out.
  static const std::array<bool, 256> used = [] {
    std::array<bool, 256> u{};
    for (const auto& [name, def] : OpTable())
      if (def.cmd) u[def.cmd] = true;
    return u;
  }();
  return used[code];
}

// Executes one raw command of the register's protocol; fills the answer
// (command byte, result byte, data). Unknown commands execute nothing.
int RawCommand(Ctx& x, const std::string& cmd, std::string& answer) {
  // The command must have at least one byte; ExchangeBytes refuses an empty one before it calls
  // here.
  const uint8_t code = static_cast<uint8_t>(cmd[0]);
  // Every answer leaves through this helper. Data is added on success only: 0x13 from operator 30
  // answers 13 00 1E in hex, while an error gives two bytes, with the code cut to its low eight
  // bits.
  auto finish = [&](int result, const std::string& data) {
    answer = std::string(1, static_cast<char>(code)) + static_cast<char>(result & 0xFF);
    if (result == 0) answer += data;
    return result;
  };
  auto password = [&]() -> int {
    // The password is in the four bytes after the command, lowest first: 1E 00 00 00 is 30. The
    // result is the operator's number, and 0 stands for a frame too short as well as for an
    // unknown password.
    if (cmd.size() < 5) return 0;
    int64_t pw = 0;
    for (int i = 0; i < 4; ++i) pw |= static_cast<int64_t>(static_cast<uint8_t>(cmd[1 + i])) << (8 * i);
    return OperatorOf(x, pw);
  };
  switch (code) {
    case 0x10:
    case 0x11:
    case 0x13: {
      if (cmd.size() != 5) return finish(rc::BadParams, {});
      const int op = password();
      if (!op) return finish(rc::WrongPassword, {});
      // Set before the status calls, because they read the operator number from this property into
      // the answer.
      x.c.Set(P::OperatorNumber, op);
      if (code == 0x13) return finish(rc::Ok, Le(op, 1));
      const int r = code == 0x10 ? GetShortECRStatus(x) : GetECRStatus(x);
      return finish(r, x.ansData);
    }
    case 0xFC: {
      if (cmd.size() != 1) return finish(rc::BadParams, {});
      const int r = GetDeviceMetrics(x);
      return finish(r, x.ansData);
    }
    case 0xFE: {
      if (cmd.size() != 6) return finish(rc::BadParams, {});
      bool handled = false;
      std::string data;
      // The service commands get the first look at a 0xFE frame. The cases below run just when
      // none of them took it.
      const int result = ServiceCommand(x, cmd, data, handled);
      if (handled) return finish(result, data);
      switch (static_cast<uint8_t>(cmd[1])) {
        case 0x04:  // format the SD card
          return finish(FormatSDCard(x), {});
        case velmor::kOKPKeyUpdateCode:  // key update, behind the firmware's guard bytes
          if (!std::equal(velmor::kOKPKeyUpdateGuard.begin(), velmor::kOKPKeyUpdateGuard.end(),
                          reinterpret_cast<const uint8_t*>(cmd.data()) + 2))
            return finish(rc::BadParams, {});
          // Nothing to update here: the keys the emulated storage holds are current.
          return finish(rc::Ok, std::string(1, static_cast<char>(velmor::kOKPKeyUpdateFailed)));
        default:
          return finish(rc::NotSupported, {});
      }
    }
    default:
      // A command the emulated register has, sent without its parameters.
      return finish(FrameCommand(code) ? rc::BadParams : rc::NotSupported, {});
  }
}

// Turns TransferBytes into a command, runs it and puts the answer in the same property, in the
// same form: hex for conversion 1, Windows-1251 characters for 0. Input that cannot be converted
// is refused before anything runs, and TransferBytes stays as it was.
int ExchangeBytes(Ctx& x, std::string& request, std::string& answer) {
  const int conversion = x.c.I(P::BinaryConversion);
  const u16string& text = x.c.S(P::TransferBytes);
  std::string cmd;
  if (conversion == 1) {
    if (!ParseHex(text, cmd)) {
      x.extra = u"TransferBytes";
      return rc::BadData;
    }
  } else if (conversion == 0) {
    for (char16_t ch : text) {
      auto b = velmor::Cp1251::CharToByte(ch);
      if (!b) {
        x.extra = u"TransferBytes";
        return rc::BadData;
      }
      cmd.push_back(static_cast<char>(*b));
    }
  } else {
    x.extra = u"BinaryConversion " + Num(conversion);
    return rc::BadDriverParam;
  }
  if (cmd.empty()) {
    x.extra = u"TransferBytes";
    return rc::BadData;
  }
  // Kept before the command runs, so the caller has the frame even when the register answers with
  // an error.
  request = cmd;
  const int result = RawCommand(x, cmd, answer);
  x.c.SetStr(P::TransferBytes, conversion == 1 ? velmor::FromUtf8(velmor::BinUtils::StrToHex(answer))
                                               : velmor::Cp1251::ToUnicode(answer));
  return result;
}

// ------------------------------------------------------------ the table of operations

// Rows added by the other files of operations, at load time.
std::vector<OpRow>& ExtraRows() {
  // A static inside the function is created at first use. The registrars of other files may run
  // before the statics of this one, and they still find a ready list. AllHooks relies on the same
  // thing.
  static std::vector<OpRow> rows;
  return rows;
}

std::vector<Hooks>& AllHooks() {
  static std::vector<Hooks> hooks;
  return hooks;
}

// Each row gives the command byte, the flags that RunDeviceOperation checks, and the function. A
// zero byte means that no frame is built, and a null function marks the raw exchange.
std::map<std::string_view, OpDef> BuildTable() {
  std::map<std::string_view, OpDef> table = {
      {"Connect", {0x10, kDevice, Connect}},
      {"WaitConnection", {0x10, kDevice, Connect}},
      {"Disconnect", {0, 0, Disconnect}},
      {"FindDevice", {0, 0, FindDevice}},
      {"Ping", {0x78, kDevice | kOperator, Ping}},
      {"LockPort", {0, 0, LockPort}},
      {"UnlockPort", {0, 0, UnlockPort}},
      {"AdminUnlockPort", {0, 0, AdminUnlockPort}},
      {"AdminUnlockPorts", {0, 0, AdminUnlockPorts}},
      {"ClearResult", {0, 0, ClearResult}},
      {"SaveParams", {0, 0, SaveParams}},
      {"ShowProperties", {0, 0, NoDialog}},
      {"ShowTablesDlg", {0, 0, NoDialog}},
      {"GetExchangeParam", {0x15, kDevice | kAdmin, GetExchangeParam}},
      {"SetExchangeParam", {0x14, kDevice | kAdmin, SetExchangeParam}},
      {"GetECRStatus", {0x11, kDevice | kOperator, GetECRStatus}},
      {"GetShortECRStatus", {0x10, kDevice | kOperator, GetShortECRStatus}},
      {"GetDeviceMetrics", {0xFC, kDevice, GetDeviceMetrics}},
      {"ReadModelParam", {0xF7, kDevice, ReadModelParam}},
      {"ReadModelParamValue", {0xF7, kDevice, ReadModelParamValue}},
      {"ReadErrorDescription", {0, kDevice, ReadErrorDescription}},
      {"ReadSerialNumber", {0x0F, kDevice, ReadSerialNumber}},
      {"SetSerialNumber", {0x0D, kDevice | kAdmin, SetSerialNumber}},
      {"ReadLoaderVersion", {0xF4, kDevice, ReadLoaderVersion}},
      {"WaitForPrinting", {0x10, kDevice | kOperator, NoAction}},
      {"WaitForCheckClose", {0x10, kDevice | kOperator, WaitForCheckClose}},
      {"Beep", {0x13, kDevice | kOperator, Beep}},
      {"ResetECR", {0x14, kDevice, ResetECR}},
      {"RebootKKT", {0xFE, kDevice | kAdmin, RebootKKT}},
      {"SetDate", {0x22, kDevice | kAdmin, SetDate}},
      {"ConfirmDate", {0x23, kDevice | kAdmin, ConfirmDate}},
      {"SetTime", {0x21, kDevice | kAdmin, SetTime}},
      {"ReadTable", {0x1F, kDevice | kOperator, ReadTable}},
      {"WriteTable", {0x1E, kDevice | kAdmin, WriteTable}},
      {"GetTableStruct", {0x2D, kDevice | kOperator, GetTableStruct}},
      {"GetFieldStruct", {0x2E, kDevice | kOperator, GetFieldStruct}},
      {"InitTable", {0x24, kDevice | kAdmin, InitTable}},
      {"ResetSettings", {0x16, kDevice | kAdmin, ResetSettings}},
      {"GetFontMetrics", {0x26, kDevice | kAdmin, GetFontMetrics}},
      {"PrintString", {0x17, kDevice | kOperator, PrintString}},
      {"PrintWideString", {0x17, kDevice | kOperator, PrintWideString}},
      {"PrintStringWithFont", {0x2F, kDevice | kOperator, PrintStringWithFont}},
      {"PrintStringWithWrap", {0x17, kDevice | kOperator, PrintStringWithWrap}},
      {"FeedDocument", {0x29, kDevice | kOperator, FeedDocument}},
      {"CutCheck", {0x25, kDevice | kOperator, CutCheck}},
      {"ExchangeBytes", {0, kDevice, nullptr}},
  };
  for (const OpRow& row : ExtraRows()) {
    // insert does not replace an existing row, so a name given twice stops the program here
    // instead of silently losing one of the two.
    if (!table.insert(row).second) std::abort();  // two files answer one operation
  }
  return table;
}

const std::map<std::string_view, OpDef>& OpTable() {
  // Built at the first call and not changed after it. Rows must be registered before that, since a
  // later one would not be seen.
  static const std::map<std::string_view, OpDef> table = BuildTable();
  return table;
}

}  // namespace

OpRegistrar::OpRegistrar(std::initializer_list<OpRow> rows) {
  ExtraRows().insert(ExtraRows().end(), rows.begin(), rows.end());
}

// Hooks run in the order they were added. Between files that order is not fixed by the language,
// so hooks of different files should not depend on it.
HookRegistrar::HookRegistrar(Hooks hooks) { AllHooks().push_back(hooks); }

int LinkDevice(Ctx& x, bool anyBaud) { return Link(x, anyBaud); }

// These lines reach the tape at once even with a receipt open; PrintTextLines places them inside
// the receipt instead.
int PrintLines(Ctx& x, std::vector<u16string> lines) { return Print(x, std::move(lines)); }

int PrintTextLines(Ctx& x, std::vector<u16string> lines) { return PrintText(x, std::move(lines)); }

void AfterTableWrite(Ctx& x, int table, int row, int field) {
  for (const Hooks& h : AllHooks())
    if (h.afterWrite) h.afterWrite(x, table, row, field);
}

bool ParseHexText(std::u16string_view text, std::string& bytes) { return ParseHex(text, bytes); }

// Returns 0 both for an unknown operation and for one that sends no command, so the two cannot be
// told apart here.
uint8_t CommandOf(std::string_view operation) {
  auto it = OpTable().find(operation);
  return it == OpTable().end() ? 0 : it->second.cmd;
}

// Lists the devices with connection type 0 in their stored order, joined by commas without blanks,
// for example "COM1,COM3". With none the text is empty.
std::u16string PortNames(World& w) {
  std::u16string out;
  for (const auto& d : w.Devices()) {
    if (d.connectionType != 0) continue;
    if (!out.empty()) out += u',';
    out += U("COM" + std::to_string(d.comNumber));
  }
  return out;
}

void PutFontMetrics(Ctx& x, int font, const FontDef& f) {
  x.c.Set(P::PrintWidth, f.printWidth);
  x.c.Set(P::CharWidth, f.charWidth);
  x.c.Set(P::CharHeight, f.charHeight);
  x.c.Set(P::FontCount, static_cast<int64_t>(Prof(x).fonts.size()));
  // Replaces the request data instead of adding to it, so anything a caller wants after the font
  // number must be appended later.
  x.reqData = Le(font, 1);
  x.ansData = Le(f.printWidth, 2) + Le(f.charWidth, 1) + Le(f.charHeight, 1) +
              Le(static_cast<int64_t>(Prof(x).fonts.size()), 1);
}

// Runs one operation from start to end: looks it up by name, links the device, checks the
// password, calls the function with the hooks around it, then builds both frames. An unknown
// operation or a failed link returns early, with request and answer untouched.
int RunDeviceOperation(Control& c, int opIndex, std::string& request, std::string& answer, u16string& extra) {
  const std::string_view name = Info(static_cast<Op>(opIndex)).name;
  const auto& table = OpTable();
  auto it = table.find(name);
  Ctx x{c, c.TheWorld(), nullptr, 0, {}, {}, {}, {}, {}};
  if (it == table.end()) {
    extra = U(name);
    return rc::NotEmulated;
  }
  const OpDef& def = it->second;
  int code = rc::Ok;
  if (def.flags & kDevice) {
    // The link must come before the password check, because the passwords are in the device's own
    // table.
    code = Link(x, name == "SetExchangeParam");
    if (code != rc::Ok) {
      extra = x.extra;
      return code;
    }
    for (const Hooks& h : AllHooks())
      if (h.afterLink) h.afterLink(x);
  }
  if (!def.fn) {  // the raw exchange builds its own frame
    // This path skips the password check below and the hooks around operations. For commands that
    // need a password, RawCommand takes it from the frame itself.
    code = ExchangeBytes(x, request, answer);
    extra = x.extra;
    return code;
  }
  int64_t password = 0;
  // A valid operator is enough for kOperator, while kAdmin needs row 30 of table 2. Writing to the
  // service table follows its own rule, and there OperatorNumber is not changed.
  if (def.flags & (kOperator | kAdmin)) {
    password = c.I64(P::Password);
    const int op = OperatorOf(x, password);
    if (name == "WriteTable" && IsServiceTable(Prof(x), c.I(P::TableNumber))) {
      // The service table takes the service password and no other.
      if (password != ServicePassword(x.w)) code = rc::WrongPassword;
    } else if (!op || ((def.flags & kAdmin) && op != 30)) {
      code = rc::WrongPassword;
    } else {
      c.Set(P::OperatorNumber, op);
    }
  }
  if (code == rc::Ok) {
    // The first hook that gives a result answers in place of the operation's function, and the
    // remaining beforeOp hooks are not asked. The afterOp hooks run either way, but not after a
    // wrong password.
    std::optional<int> answered;
    for (const Hooks& h : AllHooks())
      if (h.beforeOp && !answered) answered = h.beforeOp(x, name);
    code = answered ? *answered : def.fn(x);
    for (const Hooks& h : AllHooks())
      if (h.afterOp) h.afterOp(x, name, code);
  }
  extra = x.extra;
  // The frames are built after failures too, a wrong password included, so the caller sees what
  // was sent and the error code returned for it. Answer data is added on success only.
  if (def.cmd && x.dev) {
    request = std::string(1, static_cast<char>(def.cmd));
    if (def.flags & (kOperator | kAdmin)) request += Le(password, 4);
    // Positions in x.secret count from the start of reqData. At this point request holds just the
    // command byte and the password, so position 0 becomes 5 in the full frame. Appending reqData
    // first would shift every position.
    for (const auto& [from, count] : x.secret) c.secretBytes.emplace_back(request.size() + from, count);
    request += x.reqData;
    answer = std::string(1, static_cast<char>(def.cmd)) + static_cast<char>(code & 0xFF);
    if (code == rc::Ok) answer += x.ansData;
  }
  return code;
}

}  // namespace velmor::emu
