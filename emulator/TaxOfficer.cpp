// The tax inspector's operations of a register with a fiscal memory (a
// model without a fiscal storage): fiscalization, its parameters, the fiscal
// reports over dates or shifts, the inspector's operational report and the
// EKLZ's short reports and activation. Each needs the tax inspector's
// password; a wrong one locks the register until the right one is sent.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "emulator/FiscalMemory.h"
#include "emulator/FiscalSupport.h"
#include "emulator/JsonFile.h"
#include "emulator/NetSupport.h"
#include "emulator/OpSupport.h"
#include "emulator/World.h"

namespace velmor::emu {

using nlohmann::json;
using std::u16string;

namespace {

constexpr int kTaxBlocked = 0x3F;      // locked by a wrong tax inspector's password
constexpr int kNoFiscalizations = 0x3E;
constexpr int kShiftOpen = 0x3C;
constexpr int kNoData = 0x34;

std::string Utf8(const u16string& s) { return velmor::ToUtf8(s); }

// A model with a fiscal storage gets NotSupported from every operation here, and both hooks at the
// end pass it by, so its fiscal memory is never read or changed by them.
bool HasFiscalMemory(const Device& d) { return !d.profile->hasFN; }

// The password check of every tax operation.
int TaxPassword(Ctx& x) {
  Device& d = *x.dev;
  if (!HasFiscalMemory(d)) return rc::NotSupported;
  const int64_t password = x.c.I64(P::Password);
  // The lock is part of the saved device, so only the first wrong password marks the world dirty.
  // A second wrong one finds blocked already set and has nothing to save.
  if (password != d.fm.taxPassword) {
    if (!d.fm.blocked) {
      d.fm.blocked = true;
      x.w.MarkDirty();
    }
    return rc::WrongPassword;
  }
  // There is no separate unlocking operation: the right password sent with any tax operation
  // clears the lock. This point is reached on a locked register only because AnswersWhenLocked
  // lets the tax operations through.
  if (d.fm.blocked) {
    d.fm.blocked = false;
    x.w.MarkDirty();
  }
  x.c.Set(P::EnteredTaxPassword, password);
  return rc::Ok;
}

// An empty text fails, and maxLength is an upper bound, not the exact length: with a limit of 12
// the ten digits 7701234567 pass. Only ASCII digits count.
bool Digits(const u16string& s, size_t maxLength) {
  return !s.empty() && s.size() <= maxLength &&
         std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// Drops the time of day, so 45353.75 and 45353.0 are the same day and both ends of a date range
// are inclusive.
int Day(double dateTime) { return static_cast<int>(std::floor(dateTime)); }

// Keeps what stands before the first space of the date and time text. Without a space find gives
// npos and substr returns the whole text.
u16string DateText(double date) {
  u16string t = fiscal::DateTimeText(std::floor(date));
  return t.substr(0, t.find(u' '));
}

// The shifts of the request's range: numbers or dates, first to last.
int SelectShifts(Ctx& x, bool byDate, std::vector<const FmShift*>& out) {
  // The pointers put into out point into d.fm.shifts, so they hold only while nothing is added to
  // that vector. The reports use them within one call and don't store them.
  const Device& d = *x.dev;
  if (byDate) {
    const int first = Day(x.c.D(P::FirstSessionDate)), last = Day(x.c.D(P::LastSessionDate));
    // A reversed range is a bad parameter, while a proper range that no shift falls into is
    // kNoData. With the seeded shifts 1..5, a request for 2..4 selects three, 6..9 gives kNoData
    // and 4..2 gives BadParams.
    if (first > last) return rc::BadParams;
    for (const FmShift& s : d.fm.shifts)
      if (Day(s.date) >= first && Day(s.date) <= last) out.push_back(&s);
  } else {
    const int first = x.c.I(P::FirstSessionNumber), last = x.c.I(P::LastSessionNumber);
    if (first > last) return rc::BadParams;
    for (const FmShift& s : d.fm.shifts)
      if (s.number >= first && s.number <= last) out.push_back(&s);
  }
  return out.empty() ? kNoData : rc::Ok;
}

// Replaces the requested range by the one really found, in numbers and dates alike, whichever of
// them selected the shifts: a request for 3..99 over shifts 1..5 comes back as 3..5. The list must
// not be empty, since front() and back() are read unchecked, and its order is that of the memory.
void PutRange(Ctx& x, const std::vector<const FmShift*>& shifts) {
  x.c.Set(P::FirstSessionNumber, shifts.front()->number);
  x.c.Set(P::LastSessionNumber, shifts.back()->number);
  x.c.SetDouble(P::FirstSessionDate, std::floor(shifts.front()->date));
  x.c.SetDouble(P::LastSessionDate, std::floor(shifts.back()->date));
}

// Adds the shifts' sums by receipt type, in kopecks. Seeded shifts 2 and 3 give 200000 + 300000 =
// 500000 in the first place.
std::array<int64_t, 4> Totals(const std::vector<const FmShift*>& shifts) {
  std::array<int64_t, 4> t{};
  for (const FmShift* s : shifts)
    for (size_t i = 0; i < 4; ++i) t[i] += s->sums[i];
  return t;
}

// The order is that of the receipt types used as indexes of sums: 0 sale, 1 buy, 2 return of sale,
// 3 return of buy. A change of order here would put a sum under another type's name.
const char16_t* const kSumNames[4] = {u"ПРОДАЖА", u"ПОКУПКА", u"ВОЗВРАТ ПРОДАЖ", u"ВОЗВРАТ ПОКУПОК"};

void AddSums(fiscal::Slip& slip, const std::array<int64_t, 4>& sums) {
  for (size_t i = 0; i < 4; ++i) slip.Pair(kSumNames[i], fiscal::Money(sums[i]));
}

// All refusals come before the record is made, so a refused request leaves the list of
// fiscalizations and the password as they were; only the lock may have changed in TaxPassword.
int Fiscalization(Ctx& x) {
  if (int code = TaxPassword(x)) return code;
  Device& d = *x.dev;
  if (d.sessionOpen) return kShiftOpen;
  const int done = static_cast<int>(d.fm.fiscalizations.size());
  // The next number is done + 1, so the last one allowed is kFiscalizationLimit itself, and after
  // it FreeRegistration is 0.
  if (done >= kFiscalizationLimit) return kNoFiscalizations;
  const u16string rnm = x.c.S(P::RNM), inn = x.c.S(P::INN);
  if (!Digits(rnm, 10) || !Digits(inn, 12)) {
    // Names the first field that fails: with both wrong, the detail speaks of the RNM.
    x.extra = !Digits(rnm, 10) ? u"РНМ" : u"ИНН";
    return rc::BadParams;
  }
  FmFiscalization f;
  f.number = done + 1;
  f.rnm = rnm;
  f.inn = inn;
  f.password = x.c.I64(P::NewPasswordTI);
  f.session = d.sessionNumber;
  f.date = std::floor(d.Now());
  d.fm.fiscalizations.push_back(f);
  // From here on the next tax operation must send the new password; the old one would lock the
  // register. The control gets the new one as its entered password below, in place of the one
  // TaxPassword put there.
  d.fm.taxPassword = f.password;
  x.w.MarkDirty();
  x.c.Set(P::EnteredTaxPassword, f.password);
  x.c.Set(P::RegistrationNumber, f.number);
  x.c.Set(P::FreeRegistration, kFiscalizationLimit - f.number);
  x.c.Set(P::SessionNumber, f.session);
  x.c.SetDouble(P::Date, f.date);
  fiscal::Slip slip(x);
  slip.Center(u"ФИСКАЛИЗАЦИЯ");
  slip.Pair(u"РНМ", rnm);
  slip.Pair(u"ИНН", inn);
  slip.Pair(u"ФИСКАЛИЗАЦИЯ", Num(f.number));
  slip.Pair(u"ОСТАЛОСЬ", Num(kFiscalizationLimit - f.number));
  slip.Pair(u"СМЕНА", Num(f.session));
  slip.Pair(u"ДАТА", DateText(f.date));
  return PrintLines(x, slip.Lines());
}

int GetFiscalizationParameters(Ctx& x) {
  if (int code = TaxPassword(x)) return code;
  const auto& all = x.dev->fm.fiscalizations;
  const int n = x.c.I(P::RegistrationNumber);
  // Numbers start at 1 and Fiscalization gives each record the size of the list plus one, so
  // record n stands at index n - 1.
  if (n < 1 || n > static_cast<int>(all.size())) return kNoData;
  const FmFiscalization& f = all[n - 1];
  x.c.Set(P::NewPasswordTI, static_cast<int32_t>(f.password));
  x.c.SetStr(P::RNM, f.rnm);
  x.c.SetStr(P::INN, f.inn);
  x.c.Set(P::SessionNumber, f.session);
  x.c.SetDouble(P::Date, f.date);
  return rc::Ok;
}

int ReadEKLZActivizationParams(Ctx& x) {
  if (int code = TaxPassword(x)) return code;
  const int n = x.c.I(P::RegistrationNumber);
  // Looked up by the stored number, not by position, so the list may begin at any number or have
  // gaps. The first match answers.
  for (const FmActivation& a : x.dev->fm.activations)
    if (a.number == n) {
      x.c.SetDouble(P::Date, a.date);
      x.c.Set(P::SessionNumber, a.session);
      x.c.SetStr(P::EKLZNumber, a.eklzNumber);
      return rc::Ok;
    }
  return kNoData;
}

int GetRangeDatesAndSessions(Ctx& x) {
  if (int code = TaxPassword(x)) return code;
  const auto& shifts = x.dev->fm.shifts;
  // PutRange can't take an empty list, so an empty memory has to be answered before it.
  if (shifts.empty()) return kNoData;
  std::vector<const FmShift*> all;
  for (const FmShift& s : shifts) all.push_back(&s);
  PutRange(x, all);
  return rc::Ok;
}

// Serves both selections and both forms. The full form prints a block for each shift and then the
// totals, the short one just the totals: over seeded shifts 1..3 the sale total is 600000 kopecks
// either way.
int FiscalReport(Ctx& x, bool byDate) {
  if (int code = TaxPassword(x)) return code;
  std::vector<const FmShift*> shifts;
  if (int code = SelectShifts(x, byDate, shifts)) return code;
  const bool full = x.c.B(P::ReportType);
  // Set before anything is printed, so the control has the found range even when PrintLines
  // returns an error.
  PutRange(x, shifts);
  fiscal::Slip slip(x);
  slip.Center(u"ФИСКАЛЬНЫЙ ОТЧЕТ");
  slip.Center(full ? u"ПОЛНЫЙ" : u"СОКРАЩЕННЫЙ");
  slip.Pair(u"СМЕНЫ", Num(shifts.front()->number) + u"-" + Num(shifts.back()->number));
  slip.Pair(u"ДАТЫ", DateText(shifts.front()->date) + u"-" + DateText(shifts.back()->date));
  if (full)
    for (const FmShift* s : shifts) {
      slip.Rule();
      slip.Pair(u"СМЕНА " + Num(s->number), DateText(s->date));
      AddSums(slip, s->sums);
    }
  slip.Rule();
  slip.Center(u"ИТОГО");
  AddSums(slip, Totals(shifts));
  return PrintLines(x, slip.Lines());
}

int FiscalReportForDatesRange(Ctx& x) { return FiscalReport(x, true); }
int FiscalReportForSessionRange(Ctx& x) { return FiscalReport(x, false); }

// The figures of a short fiscal report, given back in the control's properties with no slip
// printed.
int ShortReport(Ctx& x, bool byDate) {
  if (int code = TaxPassword(x)) return code;
  std::vector<const FmShift*> shifts;
  if (int code = SelectShifts(x, byDate, shifts)) return code;
  PutRange(x, shifts);
  const auto t = Totals(shifts);
  const P summ[4] = {P::Summ1, P::Summ2, P::Summ3, P::Summ4};
  // The sums are kopecks and the properties hold money with four decimals, hence the factor: 12345
  // kopecks, which is 123.45, becomes 1234500.
  for (size_t i = 0; i < 4; ++i) x.c.Set(summ[i], t[i] * 100);
  return rc::Ok;
}

int GetShortReportInSessionRange(Ctx& x) { return ShortReport(x, false); }
int GetShortReportInDatesRange(Ctx& x) { return ShortReport(x, true); }

int PrintOperationalTaxReport(Ctx& x) {
  if (int code = TaxPassword(x)) return code;
  const Device& d = *x.dev;
  fiscal::Slip slip(x);
  slip.Center(u"ОПЕРАТИВНЫЙ ОТЧЕТ НИ");
  slip.Pair(u"СМЕНА", Num(fiscal::CurrentShift(d)));
  // These are the running sums of the register's current shift, which are not in the fiscal memory
  // until AfterOp records the closing; that is why no range is asked for here.
  std::array<int64_t, 4> sums{};
  for (size_t i = 0; i < 4; ++i) sums[i] = d.fiscal.shift.sums[i];
  AddSums(slip, sums);
  slip.Pair(u"ФИСКАЛИЗАЦИЙ", Num(static_cast<int64_t>(d.fm.fiscalizations.size())));
  return PrintLines(x, slip.Lines());
}

// Does the password check and nothing more, so it can still lock or unlock the register.
int InterruptFullReport(Ctx& x) { return TaxPassword(x); }

const OpRegistrar kTaxOps{
    {"Fiscalization", {0x41, kDevice, Fiscalization}},
    {"GetFiscalizationParameters", {0x44, kDevice, GetFiscalizationParameters}},
    {"GetRangeDatesAndSessions", {0x42, kDevice, GetRangeDatesAndSessions}},
    {"FiscalReportForDatesRange", {0x43, kDevice, FiscalReportForDatesRange}},
    {"FiscalReportForSessionRange", {0x66, kDevice, FiscalReportForSessionRange}},
    {"InterruptFullReport", {0x67, kDevice, InterruptFullReport}},
    {"PrintOperationalTaxReport", {0x68, kDevice, PrintOperationalTaxReport}},
    {"GetShortReportInSessionRange", {0x69, kDevice, GetShortReportInSessionRange}},
    {"GetShortReportInDatesRange", {0x6A, kDevice, GetShortReportInDatesRange}},
    {"ReadEKLZActivizationParams", {0x6B, kDevice, ReadEKLZActivizationParams}},
};

// Has to name the same operations as kTaxOps. One left out would be refused by BeforeOp on a
// locked register before its password could be checked, so it could not unlock it.
bool IsTaxOperation(std::string_view op) {
  for (const char* name : {"Fiscalization", "GetFiscalizationParameters", "GetRangeDatesAndSessions",
                           "FiscalReportForDatesRange", "FiscalReportForSessionRange", "InterruptFullReport",
                           "PrintOperationalTaxReport", "GetShortReportInSessionRange", "GetShortReportInDatesRange",
                           "ReadEKLZActivizationParams"})
    if (op == name) return true;
  return false;
}

// What a locked register still answers: its status and what it is.
bool AnswersWhenLocked(std::string_view op) {
  // GetECRStatus has to be among these, for its answer is where AfterOp reports the lock.
  for (const char* name : {"Connect", "WaitConnection", "GetECRStatus", "GetShortECRStatus", "GetDeviceMetrics",
                           "ReadModelParam", "ReadModelParamValue", "ReadErrorDescription", "ReadSerialNumber",
                           "ReadLoaderVersion", "ReadTable", "GetTableStruct", "GetFieldStruct", "Disconnect"})
    if (op == name) return true;
  return IsTaxOperation(op);
}

// A code returned here refuses the operation; nullopt has no objection.
std::optional<int> BeforeOp(Ctx& x, std::string_view op) {
  if (!x.dev || !HasFiscalMemory(*x.dev)) return std::nullopt;
  if (x.dev->fm.blocked && !AnswersWhenLocked(op)) return kTaxBlocked;
  if (op == "PrintReportWithCleaning") {
    // Copied before the closing runs, so that AfterOp doesn't depend on what the closing leaves in
    // shift.sums. The copy waits in the context, as the shift may be recorded only once the
    // closing has succeeded.
    std::array<int64_t, 4> t{};
    for (size_t i = 0; i < 4; ++i) t[i] = x.dev->fiscal.shift.sums[i];
    x.closingTotals = t;
  }
  return std::nullopt;
}

void AfterOp(Ctx& x, std::string_view op, int code) {
  if (!x.dev || !HasFiscalMemory(*x.dev)) return;
  Device& d = *x.dev;
  if (op == "GetECRStatus" && code == rc::Ok) {
    x.c.Set(P::RegistrationNumber, static_cast<int64_t>(d.fm.fiscalizations.size()));
    x.c.Set(P::FreeRegistration, kFiscalizationLimit - static_cast<int64_t>(d.fm.fiscalizations.size()));
    x.c.SetBool(P::IsBlockedByWrongTaxPassword, d.fm.blocked);
  } else if (op == "RebootKKT" && code == rc::Ok) {
    x.c.Set(P::EnteredTaxPassword, 0);
  } else if (op == "PrintReportWithCleaning") {
    // The number check keeps the shifts ascending and records each number once: with shift 5 last
    // in memory, closing shift 6 adds a record, and a second closing report under number 6 adds
    // none. A failed closing adds none either.
    if (code == rc::Ok && x.closingTotals &&
        (d.fm.shifts.empty() || d.fm.shifts.back().number < d.sessionNumber)) {
      FmShift s;
      s.number = d.sessionNumber;
      s.date = std::floor(d.Now());
      s.sums = *x.closingTotals;
      d.fm.shifts.push_back(s);
      x.w.MarkDirty();
    }
    // Dropped after a failure too, so the totals of one attempt can't be recorded by another.
    x.closingTotals.reset();
  }
}

const HookRegistrar kTaxHooks{Hooks{nullptr, nullptr, nullptr, BeforeOp, AfterOp}};

// The seeded records: fiscalization 1 on 01.03.2024, shifts 1..5 closed on the
// five days after it, EKLZ activation 1.
void Seed(Device& d) {
  constexpr double kFiscalized = 45352;  // 01.03.2024
  FmFiscalization f;
  f.number = 1;
  f.rnm = u"0000012345";
  f.inn = u"7701234567";
  f.password = kDefaultTaxPassword;
  f.session = 0;
  f.date = kFiscalized;
  d.fm.fiscalizations.push_back(f);
  // Shift n is dated n days after the fiscalization, 45353 to 45357, and its sums are n times
  // those of shift 1, so each shift can be told from the others in a report.
  for (int n = 1; n <= 5; ++n) {
    FmShift s;
    s.number = n;
    s.date = kFiscalized + n;
    s.sums = {100000LL * n, 10000LL * n, 5000LL * n, 1000LL * n};
    d.fm.shifts.push_back(s);
  }
  d.fm.activations.push_back(FmActivation{1, kFiscalized, 0, u"1234567890"});
  // Equal to the last seeded shift, so the number check in AfterOp takes 6 as the next shift to
  // record.
  d.sessionNumber = 5;
}

}  // namespace

// The keys have to match those read by FiscalMemoryFromJson. An optional one renamed on one side
// would load as its default without an error.
json FiscalMemoryToJson(const FiscalMemory& m) {
  json j;
  j["taxPassword"] = m.taxPassword;
  j["blocked"] = m.blocked;
  json f = json::array();
  for (const auto& r : m.fiscalizations)
    f.push_back({{"number", r.number}, {"rnm", Utf8(r.rnm)}, {"inn", Utf8(r.inn)}, {"password", r.password},
                 {"session", r.session}, {"date", r.date}});
  j["fiscalizations"] = std::move(f);
  json s = json::array();
  for (const auto& r : m.shifts) s.push_back({{"number", r.number}, {"date", r.date}, {"sums", r.sums}});
  j["shifts"] = std::move(s);
  json a = json::array();
  for (const auto& r : m.activations)
    a.push_back({{"number", r.number}, {"date", r.date}, {"session", r.session}, {"eklzNumber", Utf8(r.eklzNumber)}});
  j["activations"] = std::move(a);
  return j;
}

// Missing optional keys take their defaults, but a record without its number, or a value of a
// wrong kind or range, throws BadValue, and no partly filled memory is returned.
FiscalMemory FiscalMemoryFromJson(const json& j) {
  if (!j.is_object()) throw BadValue("fiscalMemory");
  constexpr int64_t kI32 = INT32_MAX;
  FiscalMemory m;
  m.taxPassword = GetInt(j, "taxPassword", kDefaultTaxPassword, 0, 0xFFFFFFFFLL);
  m.blocked = GetBool(j, "blocked", false);
  // Tells a missing key, which is an empty list, from one that holds something other than an
  // array, which throws. The empty array is static because a reference to it is returned.
  auto list = [&](const char* key) -> const json& {
    static const json empty = json::array();
    const json* v = Member(j, key, json::value_t::array);
    if (!v && j.contains(key)) throw BadValue("fiscalMemory");
    return v ? *v : empty;
  };
  for (const json& r : list("fiscalizations")) {
    if (!r.is_object()) throw BadValue("fiscalMemory");
    FmFiscalization f;
    f.number = static_cast<int>(NeedInt(r, "number", 1, kFiscalizationLimit));
    f.rnm = velmor::FromUtf8(GetString(r, "rnm", "", 20));
    f.inn = velmor::FromUtf8(GetString(r, "inn", "", 12));
    f.password = GetInt(r, "password", 0, 0, 0xFFFFFFFFLL);
    f.session = static_cast<int>(GetInt(r, "session", 0, 0, kI32));
    f.date = GetReal(r, "date", 0, 0, 2958465);
    m.fiscalizations.push_back(f);
  }
  for (const json& r : list("shifts")) {
    if (!r.is_object()) throw BadValue("fiscalMemory");
    FmShift s;
    s.number = static_cast<int>(NeedInt(r, "number", 1, kI32));
    s.date = GetReal(r, "date", 0, 0, 2958465);
    const json* sums = Member(r, "sums", json::value_t::array);
    if (!sums || sums->size() != 4) throw BadValue("fiscalMemory");
    // Up to 2^53 a double holds every whole number exactly, so sums within this bound survive a
    // JSON tool that keeps numbers as doubles.
    for (size_t i = 0; i < 4; ++i)
      if (!IntIn((*sums)[i], -(1LL << 53), 1LL << 53, &s.sums[i])) throw BadValue("fiscalMemory");
    m.shifts.push_back(s);
  }
  for (const json& r : list("activations")) {
    if (!r.is_object()) throw BadValue("fiscalMemory");
    FmActivation a;
    a.number = static_cast<int>(NeedInt(r, "number", 1, kI32));
    a.date = GetReal(r, "date", 0, 0, 2958465);
    a.session = static_cast<int>(GetInt(r, "session", 0, 0, kI32));
    a.eklzNumber = velmor::FromUtf8(GetString(r, "eklzNumber", "", 20));
    m.activations.push_back(a);
  }
  return m;
}

void AddFiscalMemoryDevice(World& w) {
  if (!net::SwitchOn(w, "fiscalMemoryDevice", "VELMOR_EMU_FM_DEVICE")) return;
  auto& devices = w.Devices();
  // The device is saved with the others, so at later starts it is found by name or by port and
  // left alone with its history. A different device on port 9 also keeps this one from being
  // added.
  const bool known = std::any_of(devices.begin(), devices.end(), [](const Device& d) {
    return d.name == "com9" || (d.connectionType == 0 && d.comNumber == 9);
  });
  if (known) return;
  Device& d = w.AddDevice("com9", "cashcore", u"0467100000099999");
  d.connectionType = 0;
  d.comNumber = 9;
  d.baudCode = 6;
  // Comes after AddDevice, whose AttachFreshFN does nothing for a model without a fiscal storage,
  // so the seeded shift number stays.
  Seed(d);
  w.MarkDirty();
}

}  // namespace velmor::emu
