// Operations of the fiscal storage: its identity and state, registration and
// re-registration, documents of the archive, closing the fiscal mode and the
// calculation-state report.
#include <algorithm>
#include <cmath>

#include "common/BinUtils.h"
#include "common/Cp1251.h"
#include "common/RegNumber.h"
#include "common/Utf.h"
#include "emulator/DocumentText.h"
#include "emulator/FiscalFFD.h"
#include "emulator/FiscalSupport.h"

namespace velmor::emu {
namespace {

using namespace fiscal;
using std::u16string;

// Only the space character is stripped; tabs and line breaks stay. A string of nothing but spaces
// becomes empty, and "  12 " gives b = 2 and a last position of 3, so two characters are kept.
std::u16string Trim(const u16string& s) {
  const size_t b = s.find_first_not_of(u' ');
  if (b == u16string::npos) return {};
  return s.substr(b, s.find_last_not_of(u' ') - b + 1);
}

// An empty string fails as well, so a property left blank is refused the same way as one with
// letters in it. Only the plain digits 0 to 9 count.
bool Digits(const u16string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char16_t ch) { return ch >= u'0' && ch <= u'9'; });
}

// Dates are day counts with the time as the fraction of a day: 45000.75 puts 45000 in the date
// property and 0.75, which is 18:00, in the time property. A dt of 0 sets both to 0.
void PutDate(Control& c, P date, P time, double dt) {
  c.SetDouble(date, std::floor(dt));
  c.SetDouble(time, dt - std::floor(dt));
}

// Returns null for a number the archive does not hold. Callers turn that into FNNoData or leave
// the document's properties out.
const FiscalDoc* FindDoc(const Device& d, int number) { return d.fiscal.docs.Find(number); }

// ------------------------------------------------------------ state

int FNGetStatus(Ctx& x) {
  // A nonzero code from RequireFN is returned as it is, before any property is set. The check
  // comes first because the lines below dereference x.dev.
  if (int code = RequireFN(x)) return code;
  Control& c = x.c;
  const Device& d = *x.dev;
  c.Set(P::FNLifeState, EffectiveLifeState(d));
  c.Set(P::FNCurrentDocument, d.fiscal.openDocument);
  // Says whether tags have been collected for the document being made, not whether the archive
  // holds documents.
  c.Set(P::FNDocumentData, d.fiscal.tags.empty() ? 0 : 1);
  c.Set(P::FNSessionState, d.sessionOpen ? 1 : 0);
  // Bit 3: the OFD has not answered for a long time (a document older than
  // a day is waiting).
  const FiscalDoc* first = FirstUnsent(d.fiscal);
  c.Set(P::FNWarningFlags, first && d.Now() - first->dateTime > 1.0 ? 0x08 : 0);
  // The time shown is that of the last archived document. An empty archive has none, so the
  // current time stands in and back() is not called on an empty container.
  PutDate(c, P::Date, P::Time, d.fiscal.docs.empty() ? d.Now() : d.fiscal.docs.back().dateTime);
  c.SetStr(P::SerialNumber, d.fnSerial);
  c.Set(P::DocumentNumber, d.documentNumber);
  // Seven bytes: phase, open document and shift flag take one each, the document number takes
  // four. The warning flags, date and serial number go out as properties only.
  x.ansData = Le(EffectiveLifeState(d), 1) + Le(d.fiscal.openDocument, 1) + Le(d.sessionOpen, 1) +
              Le(d.documentNumber, 4);
  return rc::Ok;
}

int FNGetSerial(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  x.c.SetStr(P::SerialNumber, x.dev->fnSerial);
  x.ansData = velmor::ToUtf8(x.dev->fnSerial);
  return rc::Ok;
}

int FNGetExpirationTime(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  const FiscalState& f = x.dev->fiscal;
  x.c.SetDouble(P::Date, std::floor(f.expiry));
  x.c.Set(P::RegistrationNumber, static_cast<int64_t>(f.registrations.size()));
  // CheckRegistrationState refuses a new registration once kMaxRegistrations are kept, which is
  // what brings this count down to 0.
  x.c.Set(P::FreeRegistration, kMaxRegistrations - static_cast<int64_t>(f.registrations.size()));
  return rc::Ok;
}

int FNGetVersion(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  x.c.SetStr(P::FNSoftVersion, Prof(x).fnSoftVersion);
  x.c.Set(P::FNSoftType, 1);  // serial firmware
  return rc::Ok;
}

int FNGetImplementation(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  x.c.SetStr(P::FNImplementation, u"ЭМУЛЯТОР ФН, 36 мес.");
  return rc::Ok;
}

int FNGetFreeMemoryResource(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  const FiscalState& f = x.dev->fiscal;
  x.c.Set(P::FN5YearResource, 250000 - static_cast<int64_t>(f.docs.size()));
  // Each unsent document takes two units, so 512 of them use up the resource. The floor matters
  // past that point: 600 unsent would give -176 and is reported as 0.
  x.c.Set(P::FN30DayResource, std::max<int64_t>(0, 1024 - 2 * UnsentCount(f)));
  x.c.Set(P::FNMarkingFillPercentage, MarkingFillPercent(f.marking));
  return rc::Ok;
}

int FNGetOSUSupportStatus(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  x.c.Set(P::FNOSUSupportStatus, 0);  // supported, not active
  return rc::Ok;
}

int FNGetInfoExchangeStatus(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  Control& c = x.c;
  const FiscalState& f = x.dev->fiscal;
  const int count = UnsentCount(f);
  const FiscalDoc* first = FirstUnsent(f);
  // Bit 0: the transport connection is up (the exchange runs); bit 1: a
  // message is waiting for the OFD.
  const int status = (x.dev->ofdSendFrom != 0 ? 0x01 : 0) | (count > 0 ? 0x02 : 0);
  c.Set(P::InfoExchangeStatus, status);
  c.Set(P::MessageState, 0);
  c.Set(P::MessageCount, count);
  // With nothing waiting, the number and the date are reported as 0, so a caller can tell an idle
  // exchange without reading MessageCount.
  c.Set(P::DocumentNumber, first ? first->number : 0);
  PutDate(c, P::Date, P::Time, first ? first->dateTime : 0);
  // Eight bytes: status, message state, a two-byte count and a four-byte document number. The date
  // of the first waiting document is given through the properties alone.
  x.ansData = Le(status, 1) + Le(0, 1) + Le(count, 2) + Le(first ? first->number : 0, 4);
  return rc::Ok;
}

int FNGetUnconfirmedDocCount(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  x.c.Set(P::DocumentCount, UnsentCount(x.dev->fiscal));
  return rc::Ok;
}

int FNGetCurrentSessionParams(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  const Device& d = *x.dev;
  x.c.Set(P::FNSessionState, d.sessionOpen ? 1 : 0);
  x.c.Set(P::SessionNumber, CurrentShift(d));
  x.c.Set(P::ReceiptNumber, d.fiscal.receiptNumber);
  return rc::Ok;
}

// The registers set from the storage's own counters: its receipts, all and
// this shift's, by type and total.
int FNCountersSync(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  Device& d = *x.dev;
  FiscalState& f = d.fiscal;
  // The storage numbers income, its return, expense and its return 1 to 4, while the totals put
  // expense before the returns. A return of income (2) goes to index 2 and an expense (3) to index
  // 1. Element 0 is a filler that the range check in the loop keeps from being used.
  constexpr int kTypeOf[5] = {-1, 0, 2, 1, 3};  // storage operation type -> receipt type
  // Only the receipt counts and sums: the payment and correction totals stay.
  Totals grand = f.grand, shift = f.shift;
  // Both totals start as copies of the stored ones and only these fields are cleared, so whatever
  // else they hold is written back unchanged.
  grand.sums = {};
  grand.counts = {};
  shift.sums = {};
  shift.counts = {};
  const int current = CurrentShift(d);
  for (const FiscalDoc& doc : f.docs) {
    // Correction receipts have their own document type and are left out. The range check also
    // keeps kTypeOf and the sums from being indexed with a bad value.
    if (doc.type != fndoc::Receipt || doc.operationType < 1 || doc.operationType > 4) continue;
    const int t = kTypeOf[doc.operationType];
    grand.sums[t] += doc.total;
    grand.counts[t] += 1;
    // When no shift is open nothing is added here, so the shift's counts and sums come out as
    // zero.
    if (d.sessionOpen && doc.sessionNumber == current) {
      shift.sums[t] += doc.total;
      shift.counts[t] += 1;
    }
  }
  // The state is replaced and marked for saving only when the recount differs, so calling this
  // again on matching counters changes nothing.
  if (!(f.grand == grand) || !(f.shift == shift)) {
    f.grand = grand;
    f.shift = shift;
    x.w.MarkDirty();
  }
  return rc::Ok;
}

int FNGetDocumentSize(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  const FiscalState& f = x.dev->fiscal;
  x.c.Set(P::DocumentSize, static_cast<int64_t>(tlv::Encode(f.tags).size()));
  // The oldest unconfirmed marking notification.
  x.c.Set(P::NotificationSize,
          f.marking.queue.empty() ? 0 : static_cast<int64_t>(f.marking.queue.front().bytes.size()));
  return rc::Ok;
}

// Request 22 returns a debug storage to its state before fiscalization;
// the storage accepts no other request.
int FNResetState(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  const int request = x.c.I(P::RequestType);
  // The request is recorded before it is checked, so a refused call still shows what was asked
  // for.
  x.reqData = Le(request, 1);
  if (request != 0x16) {
    x.extra = u"RequestType " + Num(request);
    return code::FNBadValue;
  }
  Device& d = *x.dev;
  if (d.receiptOpen) return code::ReceiptOpen;
  if (d.sessionOpen) return code::ShiftOpen;
  // The assignment below puts every field of the fiscal state back to its default, including the
  // archive, the registrations and the collected tags. The cash in the drawer and the storage's
  // expiry have to outlive it, so they are taken aside first.
  const int64_t cash = d.fiscal.cash;
  const double expiry = d.fiscal.expiry;
  d.fiscal = FiscalState{};
  d.fiscal.cash = cash;
  d.fiscal.expiry = expiry;
  // These three fields belong to the device and not to the fiscal state, so the assignment above
  // does not reach them. The Ready phase is what lets a registration on a fresh storage pass
  // CheckRegistrationState again.
  d.fnLifeState = fnlife::Ready;
  d.documentNumber = 0;
  d.sessionNumber = 0;
  x.w.MarkDirty();
  return rc::Ok;
}

int FNCancelDocument(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  // Succeeds even when no document is begun. The collected tags and the composite being built are
  // dropped with the document so that they cannot end up in the next one. The receipt and shift
  // flags are not touched.
  x.dev->fiscal.openDocument = fnopen::None;
  x.dev->fiscal.tags.clear();
  x.dev->fiscal.composite = FiscalTag{};
  x.w.MarkDirty();
  return rc::Ok;
}

// A document may be begun when none or the same kind is begun already.
int Begin(Ctx& x, int kind) {
  FiscalState& f = x.dev->fiscal;
  // Another kind already begun has to be finished or cancelled first. Beginning the same kind
  // twice is accepted and keeps the tags collected so far, while a first begin discards any left
  // over from before.
  if (f.openDocument != fnopen::None && f.openDocument != kind) return code::FNState;
  if (f.openDocument != kind) f.tags.clear();
  f.openDocument = kind;
  x.w.MarkDirty();
  return rc::Ok;
}

// ------------------------------------------------------------ registration

// The shift, the storage's phase and the register's state for a report of
// registration (newFN: the storage is fresh, ready for fiscalization).
int CheckRegistrationState(Ctx& x, bool freshStorage) {
  if (int code = RequireFN(x)) return code;
  const Device& d = *x.dev;
  if (d.receiptOpen) return code::ReceiptOpen;
  if (d.sessionOpen) return code::ShiftOpen;
  // A first registration or a storage replacement needs the Ready phase, a change of parameters
  // needs Fiscal. A closed storage matches neither, so it takes no further registration.
  const int want = freshStorage ? fnlife::Ready : fnlife::Fiscal;
  if (d.fnLifeState != want) {
    x.extra = u"фаза ФН " + Num(EffectiveLifeState(d));
    return code::FNState;
  }
  if (d.fiscal.registrations.size() >= static_cast<size_t>(kMaxRegistrations)) return code::FNResource;
  return rc::Ok;
}

int FNBeginRegistrationReport(Ctx& x) {
  const int type = x.c.I(P::ReportTypeInt);
  x.reqData = Le(type, 1);
  if (type < 0 || type > 2) {
    x.extra = u"ReportTypeInt " + Num(type);
    return code::FNBadValue;
  }
  // 0 registration and 1 replacement of the storage run on a fresh storage.
  if (int code = CheckRegistrationState(x, type != 2)) return code;
  // Indexed by ReportTypeInt, so the order must follow the types 0, 1 and 2. The range check above
  // keeps the index inside the array.
  const int kinds[] = {fnopen::Registration, fnopen::ReregistrationNewFN, fnopen::Reregistration};
  return Begin(x, kinds[type]);
}

// Checks the registration data of the properties against the register.
int ReadRegistration(Ctx& x, Registration& r) {
  Control& c = x.c;
  const Device& d = *x.dev;
  // Both numbers are trimmed before they are checked, so values padded with spaces pass, and it is
  // the trimmed text that is stored and printed.
  r.inn = Trim(c.S(P::INN));
  r.rnm = Trim(c.S(P::KKTRegistrationNumber));
  r.taxType = c.I(P::TaxType);
  r.workMode = c.I(P::WorkMode);
  if (!Digits(r.inn) || (r.inn.size() != 10 && r.inn.size() != 12)) {
    x.extra = u"ИНН должен состоять из 10 или 12 цифр";
    return code::FNBadValue;
  }
  if (!Digits(r.rnm) || r.rnm.size() != 16) {
    x.extra = u"регистрационный номер должен состоять из 16 цифр";
    return code::FNBadValue;
  }
  // The first ten digits are taken as given and the whole number is generated anew from them, the
  // INN and the serial number. Any difference refuses the registration, so a number issued for
  // another register or owner does not pass. The length check above guarantees that the ten digits
  // are there.
  const u16string expected = velmor::GenerateRNM(r.rnm.substr(0, 10), r.inn, d.serial, velmor::RnmFill::KeepLonger);
  if (expected != r.rnm) {
    x.extra = u"регистрационный номер не соответствует ИНН и заводскому номеру ККТ";
    return code::FNBadValue;
  }
  // Six tax systems, one bit each, so valid values run from 1 to 63. Zero names no system, and 64
  // sets a seventh bit that TaxText has no name for.
  if (r.taxType <= 0 || (r.taxType & ~0x3F)) {
    x.extra = u"TaxType " + Num(r.taxType);
    return code::FNBadValue;
  }
  if (r.workMode < 0 || r.workMode > 255) {
    x.extra = u"WorkMode " + Num(r.workMode);
    return code::FNBadValue;
  }
  const int fs = Prof(x).fnTable;
  // A profile without this table leaves the OFD's INN, the extended modes and the extended reasons
  // at their defaults.
  if (fs) {
    r.innOfd = Trim(FsText(d, 12));
    // The platform's own layout keeps the extended modes and reasons in table 13.
    const int ex = Prof(x).cashCore ? 13 : fs;
    r.workModeEx = static_cast<int>(d.Field(ex, 1, 21)->i);
    r.reasonCodeEx = static_cast<uint32_t>(d.Field(ex, 1, 22)->i);
  }
  return rc::Ok;
}

// Names the set bits from the lowest up, separated by spaces: 5 has bits 0 and 2 and gives "ОСН
// УСН ДОХОД-РАСХОД". The loop covers the same six bits that ReadRegistration accepts.
u16string TaxText(int taxType) {
  static const char16_t* names[] = {u"ОСН", u"УСН", u"УСН ДОХОД-РАСХОД", u"ЕНВД", u"ЕСХН", u"ПСН"};
  u16string s;
  for (int b = 0; b < 6; ++b)
    if (taxType & (1 << b)) s += (s.empty() ? u"" : u" ") + u16string(names[b]);
  return s;
}

// Both kinds of report run through here. All refusals come before the first change to the storage,
// so a failed check leaves the registrations, phase and archive as they were. Printing comes last:
// when PrintDocument returns a code, the registration and its document are already stored.
int BuildRegistration(Ctx& x, bool reregistration) {
  Device& d = *x.dev;
  FiscalState& f = d.fiscal;
  const int begun = f.openDocument;
  // Tells which phase to ask for. A begun report settles it by its kind. Without one, a
  // registration is always fresh, and a re-registration is fresh when the storage is still Ready,
  // as after a replacement.
  bool fresh;
  if (begun == fnopen::None)
    fresh = !reregistration || d.fnLifeState == fnlife::Ready;
  else if (begun == fnopen::Registration || begun == fnopen::ReregistrationNewFN)
    fresh = true;
  else if (begun == fnopen::Reregistration)
    fresh = false;
  else
    return code::FNState;
  // A begun change of parameters can only be completed by the re-registration call, since this one
  // would store it as a first registration.
  if (!reregistration && begun == fnopen::Reregistration) return code::FNState;
  if (int code = CheckRegistrationState(x, fresh)) return code;
  Registration r;
  if (int code = ReadRegistration(x, r)) return code;
  if (reregistration) {
    // Re-registration takes its reason, 0 to 4, from the caller. A plain build does not read the
    // property at all and sets a reason only for a begun storage replacement.
    r.reasonCode = x.c.I(P::RegistrationReasonCode);
    if (r.reasonCode < 0 || r.reasonCode > 4) {
      x.extra = u"RegistrationReasonCode " + Num(r.reasonCode);
      return code::FNBadValue;
    }
  } else if (begun == fnopen::ReregistrationNewFN) {
    r.reasonCode = 1;  // the storage was replaced
  }
  x.reqData = velmor::ToUtf8(r.inn) + velmor::ToUtf8(r.rnm) + Le(r.taxType, 1) + Le(r.workMode, 1);

  // The text is copied now because the slip is made after AddDocument and should not depend on the
  // collected tags still being there. If the tag was sent more than once, the last one is printed.
  u16string cashierInn;
  for (const auto& t : f.tags)
    if (t.number == 1203 && t.type == 7) cashierInn = t.text;
  // The registration is added before its document so that its index is known below. The list keeps
  // a copy, and r stays usable for the tables and the slip.
  f.registrations.push_back(r);
  d.fnLifeState = fnlife::Fiscal;
  const int fs = Prof(x).fnTable;
  if (fs) {
    // The register's table is brought in line with the new registration. Fields 2 and 3 are read
    // back later for the closing report and when such a report is looked up.
    d.Field(fs, 1, 2)->s = r.inn;
    d.Field(fs, 1, 3)->s = r.rnm;
    d.Field(fs, 1, 5)->i = r.taxType;
    d.Field(fs, 1, 6)->i = r.workMode;
  }
  FiscalDoc& doc = AddDocument(x, reregistration ? fndoc::Reregistration : fndoc::Registration);
  // The two records point at each other: the document holds the registration's zero-based index,
  // the registration holds the document's number. For the first registration the size is 1 and the
  // index 0. Reading results back relies on both links.
  doc.registration = static_cast<int>(f.registrations.size()) - 1;
  f.registrations.back().documentNumber = doc.number;
  PutDocument(x, doc);

  Slip s(x);
  s.Center(reregistration ? u"ОТЧЕТ ОБ ИЗМЕНЕНИИ" : u"ОТЧЕТ О РЕГИСТРАЦИИ");
  if (reregistration) s.Center(u"ПАРАМЕТРОВ РЕГИСТРАЦИИ");
  // Lines whose value is empty are left out of the slip, so it carries no labels with nothing
  // beside them.
  const u16string user = Trim(FsText(d, 7));
  if (!user.empty()) s.Text(user);
  const u16string address = Trim(FsText(d, 9));
  if (!address.empty()) s.Text(address);
  const u16string place = Trim(FsText(d, 14));
  if (!place.empty()) s.Pair(u"МЕСТО РАСЧЕТОВ", place);
  s.Pair(u"ИНН", r.inn);
  s.Pair(u"СНО", TaxText(r.taxType));
  s.Pair(u"РЕЖИМ РАБОТЫ", Num(r.workMode));
  if (r.workModeEx) s.Pair(u"ДОП. РЕЖИМЫ", Num(r.workModeEx));
  // Printed for a change of parameters even when the code is 0. A plain build that set reason 1
  // keeps it in the registration without printing it.
  if (reregistration) s.Pair(u"КОД ПРИЧИНЫ", Num(r.reasonCode));
  if (r.reasonCodeEx) s.Pair(u"КОДЫ ПРИЧИН ИЗМЕНЕНИЯ", Num(r.reasonCodeEx));
  const u16string ofd = Trim(FsText(d, 10));
  if (!ofd.empty()) s.Pair(u"ОФД", ofd);
  if (!r.innOfd.empty()) s.Pair(u"ИНН ОФД", r.innOfd);
  if (!cashierInn.empty()) s.Pair(u"ИНН КАССИРА", cashierInn);
  s.Footer(d, doc);
  return PrintDocument(x, s);
}

int FNBuildRegistrationReport(Ctx& x) { return BuildRegistration(x, false); }
int FNBuildReregistrationReport(Ctx& x) { return BuildRegistration(x, true); }

void PutRegistration(Ctx& x, const Registration& r, const FiscalDoc* doc) {
  Control& c = x.c;
  c.SetStr(P::INN, r.inn);
  c.SetStr(P::KKTRegistrationNumber, r.rnm);
  c.SetStr(P::INNOFD, r.innOfd);
  c.Set(P::TaxType, r.taxType);
  c.Set(P::WorkMode, r.workMode);
  c.Set(P::WorkModeEx, r.workModeEx);
  c.Set(P::RegistrationReasonCode, r.reasonCode);
  // The mask is unsigned and the property takes a signed number, so a mask with the top bit set
  // reads as negative while its bits stay the same.
  c.Set(P::RegistrationReasonCodeEx, static_cast<int32_t>(r.reasonCodeEx));
  // Null means that the caller has already set the document's properties or that the document was
  // not found.
  if (doc) PutDocument(x, *doc);
}

int FiscalizationResult(Ctx& x, int index) {
  if (int code = RequireFN(x)) return code;
  const Device& d = *x.dev;
  const auto& regs = d.fiscal.registrations;
  // The index counts from zero. The lower bound also catches the -1 that both callers can pass: no
  // registrations at all, or a requested number of 0.
  if (index < 0 || index >= static_cast<int>(regs.size())) return code::FNNoData;
  const Registration& r = regs[index];
  PutRegistration(x, r, FindDoc(d, r.documentNumber));
  // Callers number registrations from 1, so the first one, index 0, is reported as 1.
  x.c.Set(P::RegistrationNumber, index + 1);
  return rc::Ok;
}

int FNGetFiscalizationResult(Ctx& x) {
  return FiscalizationResult(x, static_cast<int>(x.dev->fiscal.registrations.size()) - 1);
}

int FNGetFiscalizationResultByNumber(Ctx& x) {
  const int n = x.c.I(P::RegistrationNumber);
  x.reqData = Le(n, 1);
  return FiscalizationResult(x, n - 1);
}

// A document of the archive by DocumentNumber as text (emulator/DocumentText.h).
int ArchiveDocumentText(Ctx& x, std::vector<u16string>& lines) {
  // The text reaches the caller twice, as separate lines for printing and joined in
  // StringForPrinting. RequireFN must have passed before this is called, since x.dev is used at
  // once.
  const Device& d = *x.dev;
  const int n = x.c.I(P::DocumentNumber);
  x.reqData = Le(n, 4);
  const FiscalDoc* doc = FindDoc(d, n);
  if (!doc) {
    x.extra = u"ФД " + Num(n);
    return code::FNNoData;
  }
  lines = DocumentTextLines(*doc, ffd::DocumentTlv(d, *doc), d.fnSerial, x.c.B(P::ShowTagNumber));
  x.c.SetStr(P::StringForPrinting, JoinLines(lines));
  return rc::Ok;
}

int FNPrintDocument(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  std::vector<u16string> lines;
  if (int code = ArchiveDocumentText(x, lines)) return code;
  return PrintLines(x, std::move(lines));
}

int FNGetDocumentAsString(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  const Device& d = *x.dev;
  const int type = x.c.I(P::RequestDocumentType);
  const int n = x.c.I(P::RegistrationNumber);
  // Type 0 picks an archived document by DocumentNumber, type 1 a registration by
  // RegistrationNumber. The lines are not needed here because the joined text is already in
  // StringForPrinting.
  if (type == 0) {
    std::vector<u16string> lines;
    return ArchiveDocumentText(x, lines);
  }
  if (type != 1) {
    x.extra = u"RequestDocumentType " + Num(type);
    return code::FNBadValue;
  }
  const auto& regs = d.fiscal.registrations;
  if (n < 1 || n > static_cast<int>(regs.size())) return code::FNNoData;
  const Registration& r = regs[n - 1];
  const FiscalDoc* doc = FindDoc(d, r.documentNumber);
  const bool tags = x.c.B(P::ShowTagNumber);
  u16string out;
  // The break is put before each line except the first, so the text does not end with one. With
  // tag numbers on, a line reads "[1018] ИНН пользователя: " and then the value.
  auto line = [&](int tag, const u16string& name, const u16string& value) {
    if (!out.empty()) out += u"\r\n";
    if (tags) out += u"[" + Num(tag) + u"] ";
    out += name + u": " + value;
  };
  line(1000, u"Наименование документа", doc && doc->type == fndoc::Reregistration
                                            ? u"Отчет об изменении параметров регистрации"
                                            : u"Отчет о регистрации");
  line(1018, u"ИНН пользователя", r.inn);
  line(1037, u"Регистрационный номер ККТ", r.rnm);
  line(1013, u"Заводской номер ККТ", d.serial);
  line(1041, u"Номер ФН", d.fnSerial);
  line(1062, u"Системы налогообложения", Num(r.taxType));
  if (!r.innOfd.empty()) line(1017, u"ИНН ОФД", r.innOfd);
  // Date, number and sign exist only in the document. When it is not found the text simply ends
  // earlier, and the heading above is that of a first registration.
  if (doc) {
    line(1012, u"Дата, время", DateTimeText(doc->dateTime));
    line(1040, u"Номер ФД", Num(doc->number));
    line(1077, u"ФПД", SignText(doc->fiscalSign));
  }
  x.c.SetStr(P::StringForPrinting, out);
  return rc::Ok;
}

// One tag of a registration as the storage holds it: number and length
// (two bytes each, least significant first), then the value.
int FNRequestRegistrationTLV(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  const Device& d = *x.dev;
  const int n = x.c.I(P::RegistrationNumber);
  const int tag = x.c.I(P::TagNumber);
  x.reqData = Le(n, 1) + Le(tag, 2);
  const auto& regs = d.fiscal.registrations;
  if (n < 1 || n > static_cast<int>(regs.size())) return code::FNNoData;
  const Registration& r = regs[n - 1];
  std::string tlv;
  if (!ffd::RegistrationTag(d, r, FindDoc(d, r.documentNumber), tag, tlv)) {
    x.extra = u"тег " + Num(tag);
    return code::FNNoData;
  }
  // The tag may hold binary bytes, so they are turned into characters through Cp1251 to fit a
  // string property. The answer data keeps them as they are.
  x.c.SetStr(P::TLVData, velmor::Cp1251::ToUnicode(tlv));
  x.ansData = tlv;
  return rc::Ok;
}

// ------------------------------------------------------------ documents of the archive

int FNFindDocument(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  const Device& d = *x.dev;
  Control& c = x.c;
  const int n = c.I(P::DocumentNumber);
  x.reqData = Le(n, 4);
  const FiscalDoc* doc = FindDoc(d, n);
  if (!doc) return code::FNNoData;
  c.Set(P::DocumentType, doc->type);
  c.SetBool(P::OFDTicketReceived, doc->ofdTicket);
  PutDocument(x, *doc);
  c.Set(P::SessionNumber, doc->sessionNumber);
  switch (doc->type) {
    case fndoc::Registration:
    case fndoc::Reregistration:
      // A negative index means that no registration is linked to the document. Null is passed
      // because the document's own properties were set before the switch.
      if (doc->registration >= 0) PutRegistration(x, d.fiscal.registrations[doc->registration], nullptr);
      break;
    case fndoc::Receipt:
    case fndoc::CorrectionReceipt:
      c.Set(P::OperationType, doc->operationType);
      // The total is in kopecks and the property takes hundredths of a kopeck: 123.45 is stored as
      // 12345 and set as 1234500.
      c.Set(P::Summ1, doc->total * 100);
      c.Set(P::ReceiptNumber, doc->receiptNumber);
      break;
    case fndoc::CloseFiscalMode:
      // These come from the register's table as it stands now, since they are not read from the
      // closing document.
      c.SetStr(P::INN, FsText(d, 2));
      c.SetStr(P::KKTRegistrationNumber, FsText(d, 3));
      break;
    case fndoc::CalculationReport:
      c.Set(P::DocumentCount, doc->unconfirmed);
      PutDate(c, P::Date2, P::Time2, doc->firstUnconfirmed);
      break;
    default:
      break;
  }
  x.ansData = Le(doc->type, 1) + Le(doc->ofdTicket, 1) + Le(doc->number, 4) + Le(doc->fiscalSign, 4);
  return rc::Ok;
}

// The OFD's ticket of a document: a code for an unknown number and for a
// document the OFD has not acknowledged (or one of an offline register).
int FindTicket(Ctx& x, const FiscalDoc*& doc) {
  // doc is set even when a code is returned: it is null for an unknown number and points to the
  // document when only the ticket is absent. The reason text tells the two apart.
  const int n = x.c.I(P::DocumentNumber);
  x.reqData = Le(n, 4);
  doc = FindDoc(*x.dev, n);
  if (!doc || doc->ticketSign.empty()) {
    x.extra = (doc ? u"нет квитанции ОФД на ФД " : u"ФД ") + Num(n);
    return code::FNNoData;
  }
  return rc::Ok;
}

int FNGetOFDTicketByDocNumber(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  const FiscalDoc* doc = nullptr;
  if (int code = FindTicket(x, doc)) return code;
  PutDate(x.c, P::Date, P::Time, doc->ticketDateTime);
  x.c.SetStr(P::FiscalSignOFD, velmor::Cp1251::ToUnicode(doc->ticketSign));
  x.c.Set(P::DocumentNumber, doc->number);
  // 25569 is the day number of 1 January 1970 and a day has 86400 seconds, so 25570.5 becomes
  // 129600. Rounding is needed because most times of day are not exact as a fraction and cutting
  // off could lose a second. The sign goes between the time and the number as raw bytes.
  x.ansData = Le(std::llround((doc->ticketDateTime - 25569.0) * 86400.0), 4) + doc->ticketSign + Le(doc->number, 4);
  return rc::Ok;
}

int FNPrintOperatorConfirm(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  const FiscalDoc* doc = nullptr;
  if (int code = FindTicket(x, doc)) return code;
  Slip s(x);
  s.Center(u"ПОДТВЕРЖДЕНИЕ ОПЕРАТОРА");
  s.Pair(u"ФД", Num(doc->number));
  s.Pair(u"ДАТА, ВРЕМЯ", DateTimeText(doc->ticketDateTime));
  s.Text(u"ФПО " + velmor::FromUtf8(velmor::BinUtils::StrToHex(doc->ticketSign)));
  s.Pair(u"ФН", x.dev->fnSerial);
  return PrintLines(x, s.Lines());
}

int FNReadFiscalBarcode(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  const Device& d = *x.dev;
  const int n = x.c.I(P::DocumentNumber);
  const FiscalDoc* doc = FindDoc(d, n);
  // Correction receipts and reports have no barcode here and get the same code as an unknown
  // number.
  if (!doc || doc->type != fndoc::Receipt) return code::FNNoData;
  const int64_t secs = std::llround((doc->dateTime - 25569.0) * 86400.0);
  const std::time_t t = static_cast<std::time_t>(secs);
  std::tm tm{};
  // The stored time has no zone, so it is broken down as if it were UTC to get the same hour and
  // minute back. A local conversion would shift it by the host's offset. For 25569.5 the result is
  // 19700101T1200, without seconds.
  gmtime_r(&t, &tm);
  char when[32];
  std::strftime(when, sizeof when, "%Y%m%dT%H%M", &tm);
  x.c.SetStr(P::BarCode, U(std::string("t=") + when) + u"&s=" + Money(doc->total) + u"&fn=" + d.fnSerial + u"&i=" +
                             Num(doc->number) + u"&fp=" + SignText(doc->fiscalSign) + u"&n=" +
                             Num(doc->operationType));
  return rc::Ok;
}

// ------------------------------------------------------------ end of the fiscal mode, reports

int CheckNoShift(const Ctx& x) {
  // The receipt is checked first, so with both open the caller is told to deal with the receipt
  // before the shift.
  if (x.dev->receiptOpen) return code::ReceiptOpen;
  if (x.dev->sessionOpen) return code::ShiftOpen;
  return rc::Ok;
}

int FNBeginCloseFiscalMode(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  if (int code = CheckNoShift(x)) return code;
  if (x.dev->fnLifeState != fnlife::Fiscal) return code::FNState;
  return Begin(x, fnopen::CloseFiscalMode);
}

int FNCloseFiscalMode(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  Device& d = *x.dev;
  // Beginning the report separately is optional: it can be built with nothing begun or after its
  // own begin, but not while another kind is begun.
  if (d.fiscal.openDocument != fnopen::None && d.fiscal.openDocument != fnopen::CloseFiscalMode)
    return code::FNState;
  if (int code = CheckNoShift(x)) return code;
  if (d.fnLifeState != fnlife::Fiscal) {
    x.extra = u"фаза ФН " + Num(EffectiveLifeState(d));
    return code::FNState;
  }
  FiscalDoc& doc = AddDocument(x, fndoc::CloseFiscalMode);
  // The phase changes only after the closing document has been added. From here on, checks that
  // ask for the Fiscal phase fail, among them a second closing.
  d.fnLifeState = fnlife::Closed;
  PutDocument(x, doc);
  Slip s(x);
  s.Center(u"ОТЧЕТ О ЗАКРЫТИИ ФН");
  s.Pair(u"ИНН", FsText(d, 2));
  s.Pair(u"НЕПЕРЕДАННЫХ ФД", Num(UnsentCount(d.fiscal)));
  s.Footer(d, doc);
  return PrintDocument(x, s);
}

int FNBeginCalculationStateReport(Ctx& x) {
  if (int code = RequireFiscalMode(x)) return code;
  // An open shift is no obstacle to this report, unlike the closing of the fiscal mode; only an
  // open receipt is.
  if (x.dev->receiptOpen) return code::ReceiptOpen;
  return Begin(x, fnopen::CalculationReport);
}

int FNBuildCalculationStateReport(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  Device& d = *x.dev;
  if (d.fiscal.openDocument != fnopen::None && d.fiscal.openDocument != fnopen::CalculationReport)
    return code::FNState;
  if (d.fnLifeState != fnlife::Fiscal) return code::FNState;
  if (d.receiptOpen) return code::ReceiptOpen;
  // Count and date are taken before AddDocument so that the new report does not count itself among
  // the waiting documents. The date is copied out because adding to the archive may move its
  // documents; afterwards the pointer is only tested for null.
  const int unconfirmed = UnsentCount(d.fiscal);
  const FiscalDoc* first = FirstUnsent(d.fiscal);
  const double firstDate = first ? first->dateTime : 0;
  FiscalDoc& doc = AddDocument(x, fndoc::CalculationReport);
  // Kept in the document so that FNFindDocument later shows the figures of this moment and not
  // those of the time of the lookup.
  doc.unconfirmed = unconfirmed;
  doc.firstUnconfirmed = firstDate;
  PutDocument(x, doc);
  x.c.Set(P::DocumentCount, unconfirmed);
  // The date of the first unconfirmed document replaces the report's own.
  PutDate(x.c, P::Date, P::Time, firstDate);
  // Date2 and Time2 get the same value. With nothing waiting, both pairs are 0.
  PutDate(x.c, P::Date2, P::Time2, firstDate);
  Slip s(x);
  s.Center(u"ОТЧЕТ О ТЕКУЩЕМ");
  s.Center(u"СОСТОЯНИИ РАСЧЕТОВ");
  s.Pair(u"НЕПЕРЕДАННЫХ ФД", Num(unconfirmed));
  if (first) s.Pair(u"ФД НЕ ПЕРЕДАНЫ С", DateTimeText(firstDate));
  s.Footer(d, doc);
  return PrintDocument(x, s);
}

int FNBeginOpenSession(Ctx& x) {
  if (int code = RequireFiscalMode(x)) return code;
  if (int code = CheckNoShift(x)) return code;
  // This only marks the document as begun so that tags can be collected for it. The shift itself
  // is not opened here.
  return Begin(x, fnopen::OpenSession);
}

int FNBeginCloseSession(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  if (x.dev->receiptOpen) return code::ReceiptOpen;
  // The reverse of CheckNoShift: closing needs an open shift, so that helper cannot be used and
  // the receipt is checked on its own.
  if (!x.dev->sessionOpen) return code::ShiftClosed;
  return Begin(x, fnopen::CloseSession);
}

// Ties each operation's name to its handler and to the access it needs. Registration, closing the
// fiscal mode and the reset are marked kAdmin because they move the storage to another phase; the
// others are marked kOperator. A new handler cannot be reached by name through this table until it
// has an entry.
const OpRegistrar kFiscalStorageOps{
    {"FNGetStatus", {0xFF, kDevice | kOperator, FNGetStatus}},
    {"FNGetSerial", {0xFF, kDevice | kOperator, FNGetSerial}},
    {"FNGetExpirationTime", {0xFF, kDevice | kOperator, FNGetExpirationTime}},
    {"FNGetVersion", {0xFF, kDevice | kOperator, FNGetVersion}},
    {"FNGetImplementation", {0xFF, kDevice | kOperator, FNGetImplementation}},
    {"FNGetFreeMemoryResource", {0xFF, kDevice | kOperator, FNGetFreeMemoryResource}},
    {"FNGetOSUSupportStatus", {0xFF, kDevice | kOperator, FNGetOSUSupportStatus}},
    {"FNGetInfoExchangeStatus", {0xFF, kDevice | kOperator, FNGetInfoExchangeStatus}},
    {"FNGetUnconfirmedDocCount", {0xFF, kDevice | kOperator, FNGetUnconfirmedDocCount}},
    {"FNGetCurrentSessionParams", {0xFF, kDevice | kOperator, FNGetCurrentSessionParams}},
    {"FNCountersSync", {0xFF, kDevice | kOperator, FNCountersSync}},
    {"FNGetDocumentSize", {0xFF, kDevice | kOperator, FNGetDocumentSize}},
    {"FNResetState", {0xFF, kDevice | kAdmin, FNResetState}},
    {"FNCancelDocument", {0xFF, kDevice | kOperator, FNCancelDocument}},
    {"FNBeginRegistrationReport", {0xFF, kDevice | kAdmin, FNBeginRegistrationReport}},
    {"FNBuildRegistrationReport", {0xFF, kDevice | kAdmin, FNBuildRegistrationReport}},
    {"FNBuildReregistrationReport", {0xFF, kDevice | kAdmin, FNBuildReregistrationReport}},
    {"FNGetFiscalizationResult", {0xFF, kDevice | kOperator, FNGetFiscalizationResult}},
    {"FNGetFiscalizationResultByNumber", {0xFF, kDevice | kOperator, FNGetFiscalizationResultByNumber}},
    {"FNGetDocumentAsString", {0xFF, kDevice | kOperator, FNGetDocumentAsString}},
    {"FNPrintDocument", {0xFF, kDevice | kOperator, FNPrintDocument}},
    {"FNRequestRegistrationTLV", {0xFF, kDevice | kOperator, FNRequestRegistrationTLV}},
    {"FNFindDocument", {0xFF, kDevice | kOperator, FNFindDocument}},
    {"FNReadFiscalBarcode", {0xFF, kDevice | kOperator, FNReadFiscalBarcode}},
    {"FNGetOFDTicketByDocNumber", {0xFF, kDevice | kOperator, FNGetOFDTicketByDocNumber}},
    {"FNPrintOperatorConfirm", {0xFF, kDevice | kOperator, FNPrintOperatorConfirm}},
    {"FNBeginCloseFiscalMode", {0xFF, kDevice | kAdmin, FNBeginCloseFiscalMode}},
    {"FNCloseFiscalMode", {0xFF, kDevice | kAdmin, FNCloseFiscalMode}},
    {"FNBeginCalculationStateReport", {0xFF, kDevice | kOperator, FNBeginCalculationStateReport}},
    {"FNBuildCalculationStateReport", {0xFF, kDevice | kOperator, FNBuildCalculationStateReport}},
    {"FNBeginOpenSession", {0xFF, kDevice | kOperator, FNBeginOpenSession}},
    {"FNBeginCloseSession", {0xFF, kDevice | kOperator, FNBeginCloseSession}},
};

}  // namespace

// Builds one tag from three sources: the registration, the device's current serial numbers, and
// the registration's document. The tags for the document's number and time give false without a
// document, as does any tag not listed. In those cases tlv is left as it was.
bool ffd::RegistrationTag(const Device& d, const Registration& r, const FiscalDoc* doc, int tag, std::string& tlv) {
  std::string value;
  switch (tag) {
    case 1018: value = velmor::Cp1251::FromUnicode(r.inn); break;
    case 1037: value = velmor::Cp1251::FromUnicode(r.rnm); break;
    case 1017: value = velmor::Cp1251::FromUnicode(r.innOfd); break;
    case 1013: value = velmor::Cp1251::FromUnicode(d.serial); break;
    case 1041: value = velmor::Cp1251::FromUnicode(d.fnSerial); break;
    case 1062: value = Le(r.taxType, 1); break;
    case 1040:
      if (!doc) return false;
      value = Le(doc->number, 4);
      break;
    case 1012:
      if (!doc) return false;
      value = Le(std::llround((doc->dateTime - 25569.0) * 86400.0), 4);
      break;
    default: return false;
  }
  // The header is added last because it needs the value's length. Tag 1062 is 0x0426 and has a
  // one-byte value, so it starts with 26 04 01 00.
  tlv = Le(tag, 2) + Le(static_cast<int64_t>(value.size()), 2) + value;
  return true;
}

}  // namespace velmor::emu
