// The tags of fiscal documents (sent for the document begun or the open
// receipt, for its current item, composites built tag by tag), the
// receipt's own document, the non-clearable totals and the documents read
// back as tags.
#include "emulator/FiscalFFD.h"

#include <cmath>

#include "common/Cp1251.h"
#include "common/Utf.h"
#include "emulator/FiscalSupport.h"

namespace velmor::emu {

namespace ffd {

using namespace fiscal;

int TaxRateCode(int tax1) {
  // Tax1: 1 22%, 2 10%, 3 0%, 4 no VAT, 5 22/122, 6 10/110, 7 5%, 8 7%,
  // 9 5/105, 10 7/107; the storage codes 0% as 5 and no VAT as 6.
  constexpr int kCodes[11] = {6, 1, 2, 5, 6, 3, 4, 7, 8, 9, 10};
  return tax1 >= 0 && tax1 <= 10 ? kCodes[tax1] : 6;
}

bool Ffd12(const Device& d) {
  const FieldValue* v = d.profile->cashCore ? d.Field(10, 1, 4) : d.Field(17, 1, 17);
  return !v || v->i == 0 || v->i >= 4;
}

FiscalTag ItemTag(const ReceiptLine& l, bool measure) {
  std::vector<FiscalTag> c;
  c.push_back(tlv::StringTag(tag::ItemName, l.name));
  c.push_back(tlv::NumberTag(tag::Price, l.price));
  c.push_back(tlv::DecimalTag(tag::Quantity, l.quantity));
  if (l.denominator > 0)
    c.push_back(tlv::Composite(tag::FractionalQuantity, {tlv::NumberTag(tag::Numerator, l.numerator),
                                                         tlv::NumberTag(tag::Denominator, l.denominator)}));
  c.push_back(tlv::NumberTag(tag::ItemSum, l.amount));
  c.push_back(tlv::ByteTag(tag::TaxRate, TaxRateCode(l.taxes[0])));
  if (l.taxValue >= 0) c.push_back(tlv::NumberTag(tag::ItemTax, l.taxValue));
  c.push_back(tlv::ByteTag(tag::PaymentMethod, l.paymentTypeSign));
  c.push_back(tlv::ByteTag(tag::ItemSign, l.paymentItemSign));
  if (measure) c.push_back(tlv::ByteTag(tag::Measure, l.measureUnit));
  c.insert(c.end(), l.tags.begin(), l.tags.end());
  return tlv::Composite(tag::Item, std::move(c));
}

bool ReceiptTlv(const FiscalState& f, const ReceiptFacts& facts, std::string& out) {
  std::vector<FiscalTag> tags;
  tags.push_back(tlv::ByteTag(tag::OperationType, facts.operationType));
  tags.push_back(tlv::NumberTag(tag::Total, facts.total));
  for (const auto& l : f.lines)
    if (l.kind == ReceiptLine::Item) tags.push_back(ItemTag(l, facts.measure));
  int64_t cashless = 0;
  for (size_t i = 1; i < 13; ++i) cashless += facts.payments[i];
  tags.push_back(tlv::NumberTag(tag::Cash, facts.payments[0]));
  tags.push_back(tlv::NumberTag(tag::Cashless, cashless));
  tags.push_back(tlv::NumberTag(tag::Advance, facts.payments[13]));
  tags.push_back(tlv::NumberTag(tag::Credit, facts.payments[14]));
  tags.push_back(tlv::NumberTag(tag::CounterProvision, facts.payments[15]));
  tags.push_back(tlv::ByteTag(tag::TaxSystem, facts.taxSystem));
  tags.insert(tags.end(), f.tags.begin(), f.tags.end());
  // A value longer than its two length bytes holds makes every tag around
  // it longer still, so the top level tells.
  for (const auto& t : tags)
    if (tlv::EncodeValue(t).size() > 0xFFFF) return false;
  out = tlv::Encode(tags);
  return out.size() <= kMaxTlv;
}

}  // namespace ffd

namespace {

using namespace fiscal;
using std::u16string;

// Values of one tag may take no more than the two bytes of its length.
constexpr size_t kMaxValue = 0xFFFF;

bool Fits(const FiscalTag& t) { return tlv::EncodeValue(t).size() <= kMaxValue; }

// The tag of the properties TagNumber, TagType and the value property of
// that type; a type 8 tag may be the open composite of its number, when
// open is given.
int ReadTag(Ctx& x, FiscalTag& t, const FiscalTag* open) {
  tlv::TagValues v;
  v.number = x.c.I(P::TagNumber);
  v.type = x.c.I(P::TagType);
  x.reqData = Le(v.number, 2);
  if (v.number < 1 || v.number > 0xFFFF) {
    x.extra = u"TagNumber " + Num(v.number);
    return code::FNBadValue;
  }
  v.intValue = x.c.I(P::TagValueInt);
  v.str = x.c.S(P::TagValueStr);
  v.vln = x.c.S(P::TagValueVLN);
  v.bin = x.c.S(P::TagValueBin);
  v.binWrittenLast = x.c.tagBinWrittenLast;
  v.dateTime = x.c.D(P::TagValueDateTime);
  v.fvln = x.c.D(P::TagValueFVLND);
  std::u16string error;
  if (!tlv::FromValues(v, open, t, error)) {
    x.extra = std::move(error);
    return code::FNBadValue;
  }
  return rc::Ok;
}

// The document tags go to: the one begun in the storage (a receipt open
// counts), or null with the code.
int NeedDocument(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  if (x.dev->fiscal.openDocument == fnopen::None) {
    x.extra = u"нет открытого документа";
    return code::FNState;
  }
  return rc::Ok;
}

ReceiptLine* CurrentItem(Ctx& x) {
  FiscalState& f = x.dev->fiscal;
  if (!x.dev->receiptOpen || f.currentItem < 0 || f.currentItem >= static_cast<int>(f.lines.size())) return nullptr;
  return &f.lines[static_cast<size_t>(f.currentItem)];
}

// Adds the tag to the current item when the item stays within its length.
int AttachToItem(Ctx& x, FiscalTag t) {
  if (int code = RequireFN(x)) return code;
  ReceiptLine* item = CurrentItem(x);
  if (!item) {
    x.extra = u"нет текущей позиции чека";
    return code::FNState;
  }
  ReceiptLine probe = *item;
  probe.tags.push_back(t);
  if (!Fits(ffd::ItemTag(probe, true))) {
    x.extra = u"длина позиции";
    return code::FNBadValue;
  }
  item->tags.push_back(std::move(t));
  x.w.MarkDirty();
  return rc::Ok;
}

// A composite tag read from the properties is the open one: once it has
// been placed, the open one is gone.
void DropOpenComposite(Ctx& x, bool placedComposite) {
  if (placedComposite) x.dev->fiscal.composite = FiscalTag{};
}

int FNSendTag(Ctx& x) {
  if (int code = NeedDocument(x)) return code;
  FiscalTag t;
  if (int code = ReadTag(x, t, &x.dev->fiscal.composite)) return code;
  DropOpenComposite(x, t.composite);
  x.dev->fiscal.tags.push_back(std::move(t));
  x.w.MarkDirty();
  return rc::Ok;
}

int FNSendTagOperation(Ctx& x) {
  FiscalTag t;
  if (int code = ReadTag(x, t, &x.dev->fiscal.composite)) return code;
  const bool composite = t.composite;
  if (int code = AttachToItem(x, std::move(t))) return code;
  DropOpenComposite(x, composite);
  return rc::Ok;
}

// TLVData (one character per byte, CP1251) as tags: whole tags one after
// another, each kept with its bytes as sent. A code when the bytes do not
// divide into tags or there are none.
int ReadTlvData(Ctx& x, std::vector<FiscalTag>& out) {
  if (int code = RequireFN(x)) return code;
  const std::string bytes = velmor::Cp1251::FromUnicode(x.c.S(P::TLVData));
  x.reqData = bytes;
  std::vector<std::string_view> parts;
  if (bytes.empty() || !tlv::Split(bytes, parts)) {
    x.extra = bytes.empty() ? u"TLVData пусто" : u"TLVData не разбирается на теги";
    return code::FNBadValue;
  }
  for (std::string_view part : parts) {
    FiscalTag t;
    t.number = static_cast<unsigned char>(part[0]) | (static_cast<unsigned char>(part[1]) << 8);
    const tlv::TagInfo* info = tlv::FindTag(t.number);
    t.type = info ? info->type : tlv::type::Bytes;
    t.raw = true;
    t.bytes = std::string(part.substr(4));
    out.push_back(std::move(t));
  }
  return rc::Ok;
}

int FNSendTLV(Ctx& x) {
  if (int code = NeedDocument(x)) return code;
  std::vector<FiscalTag> tags;
  if (int code = ReadTlvData(x, tags)) return code;
  std::vector<FiscalTag>& into = x.dev->fiscal.tags;
  if (tlv::Encode(into).size() + tlv::Encode(tags).size() > kMaxTlv) {
    x.extra = u"длина документа";
    return code::FNBadValue;
  }
  into.insert(into.end(), tags.begin(), tags.end());
  x.w.MarkDirty();
  return rc::Ok;
}

// All the tags go to the current item, or none.
int FNSendTLVOperation(Ctx& x) {
  std::vector<FiscalTag> tags;
  if (int code = ReadTlvData(x, tags)) return code;
  ReceiptLine* item = CurrentItem(x);
  if (!item) {
    x.extra = u"нет текущей позиции чека";
    return code::FNState;
  }
  ReceiptLine probe = *item;
  probe.tags.insert(probe.tags.end(), tags.begin(), tags.end());
  if (!Fits(ffd::ItemTag(probe, true))) {
    x.extra = u"длина позиции";
    return code::FNBadValue;
  }
  *item = std::move(probe);
  x.w.MarkDirty();
  return rc::Ok;
}

// A composite is built before it goes anywhere, so it may be begun with no
// document open; a second begin replaces one that was not sent.
int FNBeginSTLVTag(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  const int number = x.c.I(P::TagNumber);
  x.reqData = Le(number, 2);
  if (number < 1 || number > 0xFFFF) {
    x.extra = u"TagNumber " + Num(number);
    return code::FNBadValue;
  }
  x.dev->fiscal.composite = tlv::Composite(number);
  x.w.MarkDirty();
  return rc::Ok;
}

int NeedComposite(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  if (!x.dev->fiscal.composite.composite) {
    x.extra = u"составной тег не начат";
    return code::FNState;
  }
  return rc::Ok;
}

int FNAddTag(Ctx& x) {
  if (int code = NeedComposite(x)) return code;
  FiscalTag t;
  // A composite does not go into itself.
  if (int code = ReadTag(x, t, nullptr)) return code;
  FiscalTag& c = x.dev->fiscal.composite;
  FiscalTag probe = c;
  probe.children.push_back(t);
  if (!Fits(probe)) {
    x.extra = u"длина составного тега " + Num(c.number);
    return code::FNBadValue;
  }
  c.children.push_back(std::move(t));
  x.w.MarkDirty();
  return rc::Ok;
}

// The composite goes whatever TagNumber holds by then (its children set it).
int FNSendSTLVTag(Ctx& x) {
  if (int code = NeedComposite(x)) return code;
  if (int code = NeedDocument(x)) return code;
  FiscalState& f = x.dev->fiscal;
  x.reqData = Le(f.composite.number, 2);
  f.tags.push_back(std::move(f.composite));
  f.composite = FiscalTag{};
  x.w.MarkDirty();
  return rc::Ok;
}

int FNSendSTLVTagOperation(Ctx& x) {
  if (int code = NeedComposite(x)) return code;
  FiscalState& f = x.dev->fiscal;
  x.reqData = Le(f.composite.number, 2);
  if (int code = AttachToItem(x, f.composite)) return code;
  f.composite = FiscalTag{};
  return rc::Ok;
}

// A string tag of the receipt, within its dictionary length.
int ReceiptString(Ctx& x, int number, const std::u16string& text, FiscalTag& out) {
  if (int code = RequireFN(x)) return code;
  if (!x.dev->receiptOpen) {
    x.extra = u"нет открытого чека";
    return code::FNState;
  }
  tlv::TagValues v;
  v.number = number;
  v.type = tlv::type::String;
  v.str = text;
  std::u16string error;
  if (!tlv::FromValues(v, nullptr, out, error)) {
    x.extra = std::move(error);
    return code::FNBadValue;
  }
  return rc::Ok;
}

int SendReceiptString(Ctx& x, int number, P p) {
  FiscalTag t;
  if (int code = ReceiptString(x, number, x.c.S(p), t)) return code;
  x.dev->fiscal.tags.push_back(std::move(t));
  x.w.MarkDirty();
  return rc::Ok;
}

int FNSendCustomerEmail(Ctx& x) { return SendReceiptString(x, 1008, P::CustomerEmail); }
int FNSendSenderEmail(Ctx& x) { return SendReceiptString(x, 1117, P::EmailAddress); }

// The user's attribute: composite 1084 of its name 1085 and value 1086.
int FNSendUserAttribute(Ctx& x) {
  FiscalTag name, value;
  if (int code = ReceiptString(x, 1085, x.c.S(P::UserAttributeName), name)) return code;
  if (int code = ReceiptString(x, 1086, x.c.S(P::UserAttributeValue), value)) return code;
  FiscalTag c = tlv::Composite(1084, {std::move(name), std::move(value)});
  if (tlv::EncodeValue(c).size() > static_cast<size_t>(tlv::FindTag(1084)->maxLength)) {
    x.extra = u"длина значения тега 1084";
    return code::FNBadValue;
  }
  x.dev->fiscal.tags.push_back(std::move(c));
  x.w.MarkDirty();
  return rc::Ok;
}

int FNGetTagDescription(Ctx& x) {
  const int number = x.c.I(P::TagNumber);
  x.reqData = Le(number, 2);
  const tlv::TagInfo* info = tlv::FindTag(number);
  if (!info) {
    x.extra = u"неизвестный тег " + Num(number);
    return code::FNBadValue;
  }
  x.c.Set(P::TagType, info->type);
  x.c.Set(P::TagValueLength, info->maxLength);
  x.c.SetStr(P::TagDescription, std::u16string(info->name));
  return rc::Ok;
}

// ------------------------------------------------------------ non-clearable totals

// Summ1..Summ4: income, return of income, expense, return of expense.
int FNGetNonClearableSumm(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  const Totals& g = x.dev->fiscal.grand;
  constexpr int kTypes[4] = {0, 2, 1, 3};
  constexpr P kSumm[4] = {P::Summ1, P::Summ2, P::Summ3, P::Summ4};
  for (int i = 0; i < 4; ++i) x.c.Set(kSumm[i], g.sums[kTypes[i]] * 100);
  return rc::Ok;
}

// CheckType 1..4 (the storage's operation coding): the sixteen payment sums
// of that operation; 5: the four correction sums.
int FNGetNonClearableSummEx(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  static const P kSumm[16] = {P::Summ1,  P::Summ2,  P::Summ3,  P::Summ4,  P::Summ5,  P::Summ6,  P::Summ7,  P::Summ8,
                              P::Summ9,  P::Summ10, P::Summ11, P::Summ12, P::Summ13, P::Summ14, P::Summ15, P::Summ16};
  const int type = x.c.I(P::CheckType);
  x.reqData = Le(type, 1);
  const Totals& g = x.dev->fiscal.grand;
  if (type >= 1 && type <= 4) {
    constexpr int kReceiptType[5] = {0, 0, 2, 1, 3};
    for (int i = 0; i < 16; ++i) x.c.Set(kSumm[i], g.payments[kReceiptType[type]][i] * 100);
    return rc::Ok;
  }
  if (type == 5) {
    for (int i = 0; i < 4; ++i) x.c.Set(kSumm[i], g.corrections[i] * 100);
    return rc::Ok;
  }
  x.extra = u"CheckType " + Num(type);
  return code::FNBadValue;
}

// ------------------------------------------------------------ documents read back as tags

// The tags of the registration's own lookup, in their order.
constexpr int kRegistrationTags[] = {1018, 1037, 1017, 1013, 1041, 1062, 1040, 1012};

std::vector<std::string> DocumentTags(const Device& d, const FiscalDoc& doc) {
  std::vector<std::string> out;
  if ((doc.type == fndoc::Registration || doc.type == fndoc::Reregistration) && doc.registration >= 0 &&
      doc.registration < static_cast<int>(d.fiscal.registrations.size())) {
    const Registration& r = d.fiscal.registrations[static_cast<size_t>(doc.registration)];
    std::string one;
    for (int tag : kRegistrationTags)
      if (ffd::RegistrationTag(d, r, &doc, tag, one)) out.push_back(one);
  }
  std::vector<std::string_view> parts;
  if (tlv::Split(doc.tlv, parts))
    for (auto p : parts) out.emplace_back(p);
  return out;
}

int FNRequestFiscalDocumentTLV(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  const int n = x.c.I(P::DocumentNumber);
  x.reqData = Le(n, 4);
  x.c.tlvToRead.clear();
  x.c.tlvNext = 0;
  const FiscalDoc* doc = x.dev->fiscal.docs.Find(n);
  if (!doc) return code::FNNoData;
  x.c.tlvToRead = DocumentTags(*x.dev, *doc);
  int64_t length = 0;
  for (const auto& t : x.c.tlvToRead) length += static_cast<int64_t>(t.size());
  x.c.Set(P::DocumentType, doc->type);
  x.c.Set(P::DataLength, length);
  x.ansData = Le(doc->type, 2) + Le(length, 2);
  return rc::Ok;
}

int FNReadFiscalDocumentTLV(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  Control& c = x.c;
  if (c.tlvNext >= c.tlvToRead.size()) return code::FNNoData;
  const std::string& t = c.tlvToRead[c.tlvNext++];
  c.SetStr(P::TLVData, velmor::Cp1251::ToUnicode(t));
  x.ansData = t;
  return rc::Ok;
}

const OpRegistrar kTagOps{
    {"FNSendTag", {0xFF, kDevice | kOperator, FNSendTag}},
    {"FNSendTagOperation", {0xFF, kDevice | kOperator, FNSendTagOperation}},
    {"FNSendTLV", {0xFF, kDevice | kOperator, FNSendTLV}},
    {"FNSendTLVOperation", {0xFF, kDevice | kOperator, FNSendTLVOperation}},
    {"FNBeginSTLVTag", {0xFF, kDevice | kOperator, FNBeginSTLVTag}},
    {"FNAddTag", {0xFF, kDevice | kOperator, FNAddTag}},
    {"FNSendSTLVTag", {0xFF, kDevice | kOperator, FNSendSTLVTag}},
    {"FNSendSTLVTagOperation", {0xFF, kDevice | kOperator, FNSendSTLVTagOperation}},
    {"FNGetTagDescription", {0xFF, kDevice | kOperator, FNGetTagDescription}},
    {"FNSendCustomerEmail", {0xFF, kDevice | kOperator, FNSendCustomerEmail}},
    {"FNSendSenderEmail", {0xFF, kDevice | kOperator, FNSendSenderEmail}},
    {"FNSendUserAttribute", {0xFF, kDevice | kOperator, FNSendUserAttribute}},
    {"FNGetNonClearableSumm", {0xFF, kDevice | kOperator, FNGetNonClearableSumm}},
    {"FNGetNonClearableSummEx", {0xFF, kDevice | kOperator, FNGetNonClearableSummEx}},
    {"FNRequestFiscalDocumentTLV", {0xFF, kDevice | kOperator, FNRequestFiscalDocumentTLV}},
    {"FNReadFiscalDocumentTLV", {0xFF, kDevice | kOperator, FNReadFiscalDocumentTLV}},
};

}  // namespace

int ffd::AttachItemTag(Ctx& x, FiscalTag t) { return AttachToItem(x, std::move(t)); }
int ffd::ReadTagValues(Ctx& x, FiscalTag& t, const FiscalTag* open) { return ReadTag(x, t, open); }

std::string ffd::DocumentTlv(const Device& d, const FiscalDoc& doc) {
  std::string out;
  for (const auto& t : DocumentTags(d, doc)) out += t;
  return out;
}

}  // namespace velmor::emu
