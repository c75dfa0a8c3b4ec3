/*
 * Holds an emulated device's fiscal documents, tracks which still wait for an OFD ticket, and
 * converts the whole fiscal state to and from JSON. The archive keeps its documents sorted by
 * number, so lookups are binary searches, and a separate set of unsent numbers is updated with
 * each change. Marking a document as sent stamps it with a ticket time and sign and queues its
 * number for a later pickup. On loading, the state is reset first, registrations are read before
 * the documents that point to them by index, and values of the wrong shape raise BadValue.
 */
#include "emulator/FiscalState.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "common/Utf.h"
#include "emulator/JsonFile.h"
#include "emulator/Sha256.h"
#include "emulator/World.h"

namespace velmor::emu {

using nlohmann::json;

namespace {
// Shared by all archives and atomic, so archives constructed on different threads still draw
// different ids. The increment comes before the read, so the first id is 1 and 0 is never handed
// out here.
std::atomic<uint64_t> g_archiveIds{0};

// Ordering for std::lower_bound, with the document on the left and the bare number on the right.
// It gives correct results only while docs_ is sorted by ascending number.
bool ByNumber(const FiscalDoc& d, int number) { return d.number < number; }
}  // namespace

DocArchive::DocArchive() : id_(++g_archiveIds) {}

// Appends cheaply when the number is above the last one, otherwise falls back to Put, so the sort
// order holds for any input order. With 1, 2, 5 stored, 6 is appended, 3 is inserted between 2 and
// 5, and a second 5 replaces the first.
void DocArchive::push_back(const FiscalDoc& doc) {
  if (!docs_.empty() && doc.number <= docs_.back().number) {
    Put(doc);
    return;
  }
  docs_.push_back(doc);
  if (!doc.ofdTicket) unsent_.insert(doc.number);
}

// Returns null when the number is absent. The pointer leads into docs_ itself, so don't keep it
// across a push_back or Put, which may move the elements.
const FiscalDoc* DocArchive::Find(int number) const {
  auto it = std::lower_bound(docs_.begin(), docs_.end(), number, ByNumber);
  return it != docs_.end() && it->number == number ? &*it : nullptr;
}

const FiscalDoc* DocArchive::FirstUnsent() const { return unsent_.empty() ? nullptr : Find(*unsent_.begin()); }

// Derives the sign from the document's own fields, so the same document gets the same sign each
// time. The ticket time is not part of the seed. dateTime counts days, hence the factor 86400: a
// fraction of 0.5 becomes 43200 seconds. Rounding keeps a double that falls just short of a whole
// second from losing that second. The result is the first kOfdSignSize raw digest bytes, not text.
std::string OfdTicketSign(const FiscalDoc& doc) {
  const std::string seed = "OFD " + std::to_string(doc.number) + " " + std::to_string(doc.fiscalSign) + " " +
                           std::to_string(doc.type) + " " + std::to_string(std::llround(doc.dateTime * 86400.0));
  const auto digest = Sha256(seed);
  return std::string(reinterpret_cast<const char*>(digest.data()), kOfdSignSize);
}

// Returns false only for an unknown number. Repeating the call on a ticketed document returns true
// but keeps the first time and sign, and doesn't queue the number again.
bool DocArchive::MarkSent(int number, double when) {
  auto it = std::lower_bound(docs_.begin(), docs_.end(), number, ByNumber);
  if (it == docs_.end() || it->number != number) return false;
  if (!it->ofdTicket) {
    it->ofdTicket = true;
    it->ticketDateTime = when;
    it->ticketSign = OfdTicketSign(*it);
    unsent_.erase(number);
    ticketed_.push_back(number);
  }
  return true;
}

// Inserts the document at its sorted place or overwrites the one with the same number. The unsent
// set is updated either way, since a replacement can change ofdTicket in both directions.
// ticketed_ is left alone: only MarkSent queues numbers there.
void DocArchive::Put(const FiscalDoc& doc) {
  auto it = std::lower_bound(docs_.begin(), docs_.end(), doc.number, ByNumber);
  if (it != docs_.end() && it->number == doc.number)
    *it = doc;
  else
    docs_.insert(it, doc);
  if (doc.ofdTicket)
    unsent_.erase(doc.number);
  else
    unsent_.insert(doc.number);
}

// Hands over the queued numbers in the order they were marked and leaves the queue empty, so each
// entry is delivered once.
std::vector<int> DocArchive::TakeTicketed() {
  std::vector<int> out;
  out.swap(ticketed_);
  return out;
}

int UnsentCount(const FiscalState& f) { return f.docs.UnsentCount(); }

const FiscalDoc* FirstUnsent(const FiscalState& f) { return f.docs.FirstUnsent(); }

bool MarkSent(FiscalState& f, int number, double when) { return f.docs.MarkSent(number, when); }

// A closed device counts as archive-only as soon as no document is unsent. This is worked out on
// each call and the stored fnLifeState stays Closed, so code that needs the distinction must ask
// here rather than read the field.
int EffectiveLifeState(const Device& d) {
  if (d.fnLifeState == fnlife::Closed && UnsentCount(d.fiscal) == 0) return fnlife::ArchiveOnly;
  return d.fnLifeState;
}

namespace {

std::string S8(const std::u16string& s) { return velmor::ToUtf8(s); }

json TotalsToJson(const Totals& t) {
  return {{"sums", t.sums}, {"counts", t.counts}, {"payments", t.payments}, {"corrections", t.corrections},
          {"correctionCounts", t.correctionCounts}};
}

constexpr int64_t kI32 = INT32_MAX;
// A quarter of the int64_t range, so up to four values at the limit can be added without overflow.
constexpr int64_t kMoney = INT64_MAX / 4;
constexpr double kFarDate = 2958465.0;  // 9999-12-31

std::u16string S16(const json& j, const char* key) { return velmor::FromUtf8(GetString(j, key, std::string())); }

template <typename T, size_t N>
void ArrayFromJson(const json& j, const char* key, std::array<T, N>& out, int64_t lo, int64_t hi) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_array() || it->size() != N) throw BadValue(key);
  for (size_t i = 0; i < N; ++i) {
    int64_t v = 0;
    if (!IntIn((*it)[i], lo, hi, &v)) throw BadValue(key);
    out[i] = static_cast<T>(v);
  }
}

void TotalsFromJson(const json& j, const char* key, Totals& t) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_object()) throw BadValue(key);
  ArrayFromJson(*it, "sums", t.sums, -kMoney, kMoney);
  ArrayFromJson(*it, "counts", t.counts, 0, kI32);
  auto p = it->find("payments");
  if (p != it->end()) {
    if (!p->is_array() || p->size() != t.payments.size()) throw BadValue("payments");
    for (size_t i = 0; i < t.payments.size(); ++i) {
      // Each row is wrapped in a one-key object so that ArrayFromJson can apply its length and
      // range checks to it.
      const json one = {{"p", (*p)[i]}};
      ArrayFromJson(one, "p", t.payments[i], -kMoney, kMoney);
    }
  }
  ArrayFromJson(*it, "corrections", t.corrections, -kMoney, kMoney);
  ArrayFromJson(*it, "correctionCounts", t.correctionCounts, 0, kI32);
}

// The composite begun, as an object (null when none).
json CompositeToJson(const FiscalTag& t) {
  if (!t.composite) return nullptr;
  return tlv::ToJson({t})[0];
}

// A missing key and null both mean that no composite was begun. The tag parser takes arrays, so
// the object is wrapped in one and the single result taken out again.
FiscalTag CompositeFromJson(const json& j) {
  auto it = j.find("composite");
  if (it == j.end() || it->is_null()) return {};
  std::vector<FiscalTag> one = tlv::FromJson(json::array({*it}), 2);
  if (!one[0].composite) throw BadValue("composite");
  return one[0];
}

const json& ArrayOf(const json& j, const char* key) {
  // Static because the function returns a reference, which would dangle if it led to a local.
  static const json kEmpty = json::array();
  auto it = j.find(key);
  if (it == j.end()) return kEmpty;
  if (!it->is_array()) throw BadValue(key);
  return *it;
}

}  // namespace

// Without whole, the keys docs, lines, lastDocument and marking are left out entirely.
// FiscalFromJson reads such an object without complaint but leaves those parts empty or at their
// defaults, so the caller has to supply them by other means.
json FiscalToJson(const FiscalState& f, bool whole) {
  json j;
  json regs = json::array();
  for (const auto& r : f.registrations)
    regs.push_back({{"documentNumber", r.documentNumber},
                    {"inn", S8(r.inn)},
                    {"rnm", S8(r.rnm)},
                    {"innOfd", S8(r.innOfd)},
                    {"taxType", r.taxType},
                    {"workMode", r.workMode},
                    {"workModeEx", r.workModeEx},
                    {"reasonCode", r.reasonCode},
                    {"reasonCodeEx", r.reasonCodeEx}});
  j["registrations"] = std::move(regs);
  json docs = json::array();
  if (whole) {
    for (const auto& d : f.docs) docs.push_back(FiscalDocToJson(d));
    j["docs"] = std::move(docs);
  }
  j["openDocument"] = f.openDocument;
  j["tags"] = tlv::ToJson(f.tags);
  j["composite"] = CompositeToJson(f.composite);
  j["currentItem"] = f.currentItem;
  j["expiry"] = f.expiry;
  j["receiptType"] = f.receiptType;
  json lines = json::array();
  if (whole) {
    for (const auto& l : f.lines) lines.push_back(ReceiptLineToJson(l));
    j["lines"] = std::move(lines);
  }
  j["receiptNumber"] = f.receiptNumber;
  j["cash"] = f.cash;
  j["cashIn"] = f.cashIn;
  j["cashOut"] = f.cashOut;
  j["shift"] = TotalsToJson(f.shift);
  j["grand"] = TotalsToJson(f.grand);
  json last = json::array();
  if (whole) {
    for (const auto& l : f.lastDocument) last.push_back(S8(l));
    j["lastDocument"] = std::move(last);
    j["marking"] = MarkingToJson(f.marking);
  }
  return j;
}

// Replaces f completely; nothing of its former content survives, even for absent keys. A throw
// midway leaves f partly filled, so load into a scratch state if the old one must be kept.
void FiscalFromJson(const json& j, FiscalState& f) {
  if (!j.is_object()) throw BadValue("fiscal");
  f = FiscalState{};
  for (const auto& r : ArrayOf(j, "registrations")) {
    if (!r.is_object()) throw BadValue("registrations");
    Registration x;
    x.documentNumber = static_cast<int>(GetInt(r, "documentNumber", 0, 0, kI32));
    x.inn = S16(r, "inn");
    x.rnm = S16(r, "rnm");
    x.innOfd = S16(r, "innOfd");
    x.taxType = static_cast<int>(GetInt(r, "taxType", 0, 0, 255));
    x.workMode = static_cast<int>(GetInt(r, "workMode", 0, 0, 255));
    x.workModeEx = static_cast<int>(GetInt(r, "workModeEx", 0, 0, 255));
    x.reasonCode = static_cast<int>(GetInt(r, "reasonCode", 0, 0, kI32));
    x.reasonCodeEx = static_cast<uint32_t>(GetInt(r, "reasonCodeEx", 0, 0, UINT32_MAX));
    f.registrations.push_back(std::move(x));
  }
  // Needs the registrations loaded above, as their count bounds each document's index. Going
  // through push_back also sorts the documents and rebuilds the unsent set; of two with the same
  // number the later wins.
  for (const auto& d : ArrayOf(j, "docs")) f.docs.push_back(FiscalDocFromJson(d, f.registrations.size()));
  f.openDocument = static_cast<int>(GetInt(j, "openDocument", 0, 0, 255));
  f.tags = tlv::FromJson(ArrayOf(j, "tags"), 2);
  f.composite = CompositeFromJson(j);
  f.expiry = GetReal(j, "expiry", 0.0, 0.0, kFarDate);
  f.receiptType = static_cast<int>(GetInt(j, "receiptType", 0, 0, 3));
  for (const auto& l : ArrayOf(j, "lines")) f.lines.push_back(ReceiptLineFromJson(l));
  f.currentItem = static_cast<int>(GetInt(j, "currentItem", -1, -1, kI32));
  f.receiptNumber = static_cast<int>(GetInt(j, "receiptNumber", 0, 0, kI32));
  f.cash = GetInt(j, "cash", 0, -kMoney, kMoney);
  f.cashIn = GetInt(j, "cashIn", 0, -kMoney, kMoney);
  f.cashOut = GetInt(j, "cashOut", 0, -kMoney, kMoney);
  TotalsFromJson(j, "shift", f.shift);
  TotalsFromJson(j, "grand", f.grand);
  for (const auto& l : ArrayOf(j, "lastDocument")) {
    if (!l.is_string()) throw BadValue("lastDocument");
    f.lastDocument.push_back(velmor::FromUtf8(l.get<std::string>()));
  }
  if (j.contains("marking")) f.marking = MarkingFromJson(j.at("marking"));
}

FiscalDoc FiscalDocFromJson(const json& d, size_t registrations) {
  if (!d.is_object()) throw BadValue("docs");
  FiscalDoc x;
  x.number = static_cast<int>(GetInt(d, "number", 0, 0, kI32));
  x.type = static_cast<int>(GetInt(d, "type", 0, 0, 255));
  x.dateTime = GetReal(d, "dateTime", 0.0, 0.0, kFarDate);
  x.fiscalSign = static_cast<uint32_t>(GetInt(d, "fiscalSign", 0, 0, UINT32_MAX));
  x.ofdTicket = GetBool(d, "ofdTicket", false);
  x.sessionNumber = static_cast<int>(GetInt(d, "sessionNumber", 0, 0, kI32));
  x.operationType = static_cast<int>(GetInt(d, "operationType", 0, 0, 255));
  x.total = GetInt(d, "total", 0, -kMoney, kMoney);
  x.receiptNumber = static_cast<int>(GetInt(d, "receiptNumber", 0, 0, kI32));
  x.registration = static_cast<int>(GetInt(d, "registration", -1, -1, kI32));
  // An index past the end becomes -1 instead of an error: with two registrations, 1 is kept and 2
  // turns into -1.
  if (x.registration >= static_cast<int>(registrations)) x.registration = -1;
  x.unconfirmed = static_cast<int>(GetInt(d, "unconfirmed", 0, 0, kI32));
  x.firstUnconfirmed = GetReal(d, "firstUnconfirmed", 0.0, 0.0, kFarDate);
  x.tlv = TlvFromHex(GetString(d, "tlv", std::string(), 2 * kMaxTlv));
  x.ticketDateTime = GetReal(d, "ticketDateTime", 0.0, 0.0, kFarDate);
  // The limit is doubled because each byte takes two hex digits.
  x.ticketSign = BytesFromHex(GetString(d, "ticketSign", std::string(), 2 * kOfdSignSize), kOfdSignSize, "ticketSign");
  return x;
}

// Some defaults are not zero: a missing department reads as 1, paymentTypeSign as 4,
// paymentItemSign as 1 and taxValue as -1. A stored 0 is within range for all four and is distinct
// from a missing key.
ReceiptLine ReceiptLineFromJson(const json& l) {
  if (!l.is_object()) throw BadValue("lines");
  ReceiptLine x;
  x.kind = static_cast<int>(GetInt(l, "kind", 0, 0, 5));
  x.name = S16(l, "name");
  x.price = GetInt(l, "price", 0, -kMoney, kMoney);
  x.quantity = GetReal(l, "quantity", 0.0, -1e12, 1e12);
  x.amount = GetInt(l, "amount", 0, -kMoney, kMoney);
  x.department = static_cast<int>(GetInt(l, "department", 1, 0, 255));
  ArrayFromJson(l, "taxes", x.taxes, 0, 255);
  x.paymentTypeSign = static_cast<int>(GetInt(l, "paymentTypeSign", 4, 0, 255));
  x.paymentItemSign = static_cast<int>(GetInt(l, "paymentItemSign", 1, 0, 255));
  x.measureUnit = static_cast<int>(GetInt(l, "measureUnit", 0, 0, 255));
  x.productStatus = static_cast<int>(GetInt(l, "productStatus", 0, 0, 255));
  x.taxValue = GetInt(l, "taxValue", -1, -1, kMoney);
  x.numerator = GetInt(l, "numerator", 0, 0, kMoney);
  x.denominator = GetInt(l, "denominator", 0, 0, kMoney);
  auto tags = l.find("tags");
  if (tags != l.end()) x.tags = tlv::FromJson(*tags, 3);
  x.ware = static_cast<int>(GetInt(l, "ware", 0, 0, 9999));
  return x;
}

// The tlv and ticketSign bytes are written as hex because JSON strings must be valid UTF-8, which
// raw bytes need not be. The registration is saved as an index, so the registrations array must
// keep its order.
json FiscalDocToJson(const FiscalDoc& d) {
  return {{"number", d.number},
          {"type", d.type},
          {"dateTime", d.dateTime},
          {"fiscalSign", d.fiscalSign},
          {"ofdTicket", d.ofdTicket},
          {"sessionNumber", d.sessionNumber},
          {"operationType", d.operationType},
          {"total", d.total},
          {"receiptNumber", d.receiptNumber},
          {"registration", d.registration},
          {"unconfirmed", d.unconfirmed},
          {"firstUnconfirmed", d.firstUnconfirmed},
          {"tlv", TlvToHex(d.tlv)},
          {"ticketDateTime", d.ticketDateTime},
          {"ticketSign", TlvToHex(d.ticketSign)}};
}

json ReceiptLineToJson(const ReceiptLine& l) {
  json j = {{"kind", l.kind},      {"name", S8(l.name)},       {"price", l.price}, {"quantity", l.quantity},
            {"amount", l.amount},  {"department", l.department}, {"taxes", l.taxes}};
  j["paymentTypeSign"] = l.paymentTypeSign;
  j["paymentItemSign"] = l.paymentItemSign;
  j["measureUnit"] = l.measureUnit;
  j["productStatus"] = l.productStatus;
  j["taxValue"] = l.taxValue;
  j["numerator"] = l.numerator;
  j["denominator"] = l.denominator;
  // Empty tags and a zero ware are omitted; ReceiptLineFromJson gives the same values back for the
  // missing keys.
  if (!l.tags.empty()) j["tags"] = tlv::ToJson(l.tags);
  if (l.ware) j["ware"] = l.ware;
  return j;
}



}  // namespace velmor::emu
