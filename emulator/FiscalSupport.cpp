/*
 * Checks the storage's state, numbers and signs fiscal documents, and lays out the slips printed
 * for them. AddDocument fills a FiscalDoc from the device, signs it, appends it to the archive and
 * moves the device's document counter on; PutDocument copies a document's identity into the
 * control's properties. A Slip collects lines for one paper width, and PrintDocument rules it off,
 * keeps the lines for a copy and prints them.
 */
#include "emulator/FiscalSupport.h"

#include <cmath>
#include <cstdio>

#include "common/Utf.h"

namespace velmor::emu::fiscal {

// Negative amounts are rounded as positive ones and negated, since integer division truncates
// toward zero: 12350 gives 124 and -12350 gives -124.
int64_t Kopecks(int64_t currency) { return currency >= 0 ? (currency + 50) / 100 : -((-currency + 50) / 100); }

std::u16string Money(int64_t kopecks) {
  const bool neg = kopecks < 0;
  const uint64_t v = neg ? 0 - static_cast<uint64_t>(kopecks) : static_cast<uint64_t>(kopecks);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s%llu.%02llu", neg ? "-" : "", static_cast<unsigned long long>(v / 100),
                static_cast<unsigned long long>(v % 100));
  return U(buf);
}

int RequireFN(const Ctx& x) { return Prof(x).hasFN ? rc::Ok : rc::NotSupported; }

int RequireFiscalMode(const Ctx& x) {
  if (int code = RequireFN(x)) return code;
  if (x.dev->fnLifeState != fnlife::Fiscal) return code::FNState;
  return rc::Ok;
}

// The tax system of the receipt: TaxType as one bit of the registered
// systems; 0 takes the first registered one.
int ReceiptTaxSystem(Ctx& x, bool given, int& out) {
  const auto& regs = x.dev->fiscal.registrations;
  const int registered = regs.empty() ? 0 : regs.back().taxType;
  // Keeps the lowest set bit: registered 6 (bits 2 and 4) gives 2, and 0 stays 0 when nothing is
  // registered.
  const int first = registered & -registered;
  if (!given) {
    out = first;
    return rc::Ok;
  }
  const int t = x.c.I(P::TaxType);
  if (t == 0) {
    out = first;
    return rc::Ok;
  }
  // t & (t - 1) is nonzero when more than one bit is set: 6 & 5 is 4, so 6 is refused. With no
  // registered systems any single bit passes.
  if (t < 0 || (t & (t - 1)) != 0 || (registered && !(t & registered))) {
    x.extra = u"TaxType " + Num(t) + u" (зарегистрировано " + Num(registered) + u")";
    return rc::BadParams;
  }
  out = t;
  return rc::Ok;
}

int CurrentShift(const Device& d) { return d.sessionOpen ? d.sessionNumber + 1 : d.sessionNumber; }

namespace {

// FNV-1a over the document's identity: a stable sign of ten digits at most.
uint32_t Sign(const Device& d, const FiscalDoc& doc) {
  uint32_t h = 2166136261u;
  auto mix = [&](uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= static_cast<uint8_t>(v >> (8 * i));
      h *= 16777619u;
    }
  };
  for (char16_t ch : d.fnSerial) mix(ch);
  mix(static_cast<uint64_t>(doc.number));
  mix(static_cast<uint64_t>(doc.type));
  mix(static_cast<uint64_t>(std::llround(doc.dateTime * 86400.0)));
  mix(static_cast<uint64_t>(doc.total));
  return h == 0 ? 1 : h;
}

bool Offline(const Device& d) {
  // A model without an OFD table counts as offline, so its documents get ofdTicket at once and
  // stay out of the queue.
  if (!d.profile->ofdTable) return true;
  const auto& regs = d.fiscal.registrations;
  return !regs.empty() && (regs.back().workMode & 0x02);
}

}  // namespace

FiscalDoc& AddDocument(Ctx& x, int type, int64_t total, int operationType) {
  Device& d = *x.dev;
  FiscalDoc doc;
  doc.number = d.documentNumber + 1;
  doc.type = type;
  doc.dateTime = d.Now();
  doc.sessionNumber = CurrentShift(d);
  doc.total = total;
  doc.operationType = operationType;
  // Sign reads the number, type, date and total, so these must be filled in first.
  doc.fiscalSign = Sign(d, doc);
  doc.ofdTicket = Offline(d);
  d.documentNumber = doc.number;
  d.fiscal.docs.push_back(doc);
  // The new document ends whatever was begun, and its tags go with it; a caller that still needs
  // them must take them before AddDocument.
  d.fiscal.openDocument = fnopen::None;
  d.fiscal.tags.clear();
  x.w.MarkDirty();
  return d.fiscal.docs.back();
}

std::u16string SignText(uint32_t sign) { return Num(static_cast<int64_t>(sign)); }

uint32_t DocumentSign(const Device& d, const FiscalDoc& doc) { return Sign(d, doc); }

void PutDocument(Ctx& x, const FiscalDoc& doc) {
  Control& c = x.c;
  c.Set(P::DocumentNumber, doc.number);
  // A sign above 2147483647 turns negative here: 4000000000 becomes -294967296. The string
  // property keeps the unsigned number.
  c.Set(P::FiscalSign, static_cast<int32_t>(doc.fiscalSign));
  c.SetStr(P::FiscalSignAsString, SignText(doc.fiscalSign));
  c.SetDouble(P::Date, std::floor(doc.dateTime));
  c.SetDouble(P::Time, doc.dateTime - std::floor(doc.dateTime));
}

std::u16string FsText(const Device& d, int field) {
  if (!d.profile->fnTable) return {};
  const FieldValue* v = d.Field(d.profile->fnTable, 1, field);
  return v ? v->s : std::u16string();
}

std::u16string DateTimeText(double dt) {
  // 25569 is the TDateTime of 1 January 1970. gmtime_r adds no zone shift, so the slip shows the
  // clock time as stored.
  const int64_t secs = std::llround((dt - 25569.0) * 86400.0);
  const std::time_t t = static_cast<std::time_t>(secs);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%d.%m.%y %H:%M", &tm);
  return U(buf);
}

Slip::Slip(const Ctx& x) : width_(static_cast<size_t>(std::max(16, Prof(x).LineWidth(1)))) {}

void Slip::Center(const std::u16string& text) {
  if (text.size() >= width_) return Text(text);
  lines_.push_back(std::u16string((width_ - text.size()) / 2, u' ') + text);
}

void Slip::Pair(const std::u16string& left, const std::u16string& right) {
  // The 1 reserves a space between the parts: in 32 columns, 20 and 12 characters need 33, so the
  // right part moves to its own line.
  if (left.size() + right.size() + 1 > width_) {
    Text(left);
    lines_.push_back(std::u16string(width_ > right.size() ? width_ - right.size() : 0, u' ') + right);
    return;
  }
  lines_.push_back(left + std::u16string(width_ - left.size() - right.size(), u' ') + right);
}

void Slip::Text(const std::u16string& text) {
  if (text.empty()) {
    lines_.emplace_back();
    return;
  }
  for (size_t i = 0; i < text.size(); i += width_) lines_.push_back(text.substr(i, width_));
}

void Slip::Rule(char16_t ch) { lines_.push_back(std::u16string(width_, ch)); }

void Slip::Footer(const Device& d, const FiscalDoc& doc) {
  Pair(DateTimeText(doc.dateTime), u"СМЕНА " + Num(doc.sessionNumber));
  const std::u16string rnm = FsText(d, 3);
  if (!rnm.empty()) Pair(u"РН ККТ", rnm);
  Pair(u"ЗН ККТ", d.serial);
  Pair(u"ФН", d.fnSerial);
  Pair(u"ФД " + Num(doc.number), u"ФП " + SignText(doc.fiscalSign));
}

int PrintDocument(Ctx& x, Slip& slip) {
  slip.Rule(u'=');
  // Kept before printing, so the copy exists even when PrintLines returns an error.
  x.dev->fiscal.lastDocument = slip.Lines();
  return PrintLines(x, slip.Lines());
}

}  // namespace velmor::emu::fiscal
