// Correction receipts made in the storage's own way: begun, given tags, then
// built with all their sums at once, or built in one call from one sum. A
// correction receipt is numbered in the shift as receipts are, and its sum
// goes to the correction total of its calculation sign, never to the
// receipt totals.
#include <array>

#include "emulator/FiscalFFD.h"
#include "emulator/FiscalSupport.h"

namespace velmor::emu {
namespace {

using namespace fiscal;
using std::u16string;

constexpr int64_t kMaxAmount = 100000000000LL;  // kopecks of one receipt

struct Correction {
  int sign = 1;             // 1 correction of income, 3 of expense
  int correctionType = -1;  // 1173, -1 not sent
  int taxSystem = 0;        // 1055, 0 not sent
  // Summ1 .. Summ12: the total, the five payment kinds and the six VAT
  // sums; the further four VAT sums (checked, kept on the tape only); -1
  // for a sum not given.
  std::array<int64_t, 12> sums{};
  std::array<int64_t, 4> moreTaxes{-1, -1, -1, -1};
};

// The tags of the correction receipt's own sums, in the order of Summ1 ..
// Summ12.
constexpr int kSumTags[12] = {1020, 1031, 1081, 1215, 1216, 1217, 1102, 1103, 1104, 1105, 1106, 1107};

// A sum in kopecks of the Currency property, or -1 with the reason.
int ReadSum(Ctx& x, P p, const char16_t* name, int64_t& out) {
  out = Kopecks(x.c.I64(p));
  if (out < 0 || out > kMaxAmount) {
    x.extra = u16string(name) + u" " + Money(out);
    return code::FNBadValue;
  }
  return rc::Ok;
}

// The storage in fiscal mode with its shift open.
int NeedShift(Ctx& x) {
  if (int code = RequireFiscalMode(x)) return code;
  if (!x.dev->sessionOpen) return code::ShiftClosed;
  return rc::Ok;
}

int Make(Ctx& x, const Correction& c) {
  Device& d = *x.dev;
  FiscalState& f = d.fiscal;
  std::vector<FiscalTag> tags;
  tags.push_back(tlv::ByteTag(ffd::tag::OperationType, c.sign));
  if (c.correctionType >= 0) tags.push_back(tlv::ByteTag(1173, c.correctionType));
  for (size_t i = 0; i < c.sums.size(); ++i)
    if (c.sums[i] >= 0) tags.push_back(tlv::NumberTag(kSumTags[i], c.sums[i]));
  if (c.taxSystem) tags.push_back(tlv::ByteTag(ffd::tag::TaxSystem, c.taxSystem));
  tags.insert(tags.end(), f.tags.begin(), f.tags.end());
  for (const auto& t : tags)
    if (tlv::EncodeValue(t).size() > 0xFFFF) {
      x.extra = u"длина документа";
      return code::FNBadValue;
    }
  const std::string tlv = tlv::Encode(tags);
  if (tlv.size() > kMaxTlv) {
    x.extra = u"длина документа";
    return code::FNBadValue;
  }

  const int64_t total = c.sums[0];
  f.receiptNumber += 1;
  f.grand.corrections[static_cast<size_t>(c.sign - 1)] += total;
  f.shift.corrections[static_cast<size_t>(c.sign - 1)] += total;
  f.shift.correctionCounts[static_cast<size_t>(c.sign - 1)] += 1;
  f.grand.correctionCounts[static_cast<size_t>(c.sign - 1)] += 1;

  Slip s(x);
  s.Center(u"КАССОВЫЙ ЧЕК КОРРЕКЦИИ");
  s.Center(c.sign == 1 ? u"ПРИХОД" : u"РАСХОД");
  if (c.correctionType >= 0) s.Pair(u"ТИП КОРРЕКЦИИ", c.correctionType ? u"ПО ПРЕДПИСАНИЮ" : u"САМОСТОЯТЕЛЬНО");
  s.Rule();
  s.Pair(u"ИТОГ", u"=" + Money(total));
  if (c.sums[1] > 0) s.Pair(u"НАЛИЧНЫМИ", u"=" + Money(c.sums[1]));
  if (c.sums[2] > 0) s.Pair(u"БЕЗНАЛИЧНЫМИ", u"=" + Money(c.sums[2]));
  constexpr const char16_t* kMoreTaxNames[4] = {u"НДС 5%", u"НДС 7%", u"НДС 5/105", u"НДС 7/107"};
  for (size_t i = 0; i < c.moreTaxes.size(); ++i)
    if (c.moreTaxes[i] > 0) s.Pair(kMoreTaxNames[i], u"=" + Money(c.moreTaxes[i]));
  s.Pair(u"ЧЕК " + Num(f.receiptNumber), u"");
  FiscalDoc& doc = AddDocument(x, fndoc::CorrectionReceipt, total, c.sign);
  doc.receiptNumber = f.receiptNumber;
  doc.tlv = tlv;
  PutDocument(x, doc);
  s.Footer(d, doc);
  x.c.Set(P::ReceiptNumber, f.receiptNumber);
  x.w.MarkDirty();
  return PrintDocument(x, s);
}

int FNBeginCorrectionReceipt(Ctx& x) {
  if (int code = NeedShift(x)) return code;
  Device& d = *x.dev;
  if (d.receiptOpen || d.fiscal.openDocument != fnopen::None) {
    x.extra = u"документ уже открыт";
    return code::FNState;
  }
  d.fiscal.openDocument = fnopen::CorrectionReceipt;
  d.fiscal.tags.clear();
  x.w.MarkDirty();
  return rc::Ok;
}

int FNBuildCorrectionReceipt2(Ctx& x) {
  if (int code = NeedShift(x)) return code;
  Device& d = *x.dev;
  if (d.receiptOpen || d.fiscal.openDocument != fnopen::CorrectionReceipt) {
    x.extra = u"чек коррекции не начат";
    return code::FNState;
  }
  Control& ctl = x.c;
  Correction c;
  c.sign = ctl.I(P::CalculationSign);
  if (c.sign != 1 && c.sign != 3) {
    x.extra = u"CalculationSign " + Num(c.sign);
    return code::FNBadValue;
  }
  c.correctionType = ctl.I(P::CorrectionType);
  if (c.correctionType != 0 && c.correctionType != 1) {
    x.extra = u"CorrectionType " + Num(c.correctionType);
    return code::FNBadValue;
  }
  static const P kSumm[12] = {P::Summ1, P::Summ2, P::Summ3, P::Summ4,  P::Summ5,  P::Summ6,
                              P::Summ7, P::Summ8, P::Summ9, P::Summ10, P::Summ11, P::Summ12};
  static const char16_t* const kNames[12] = {u"Summ1", u"Summ2", u"Summ3", u"Summ4",  u"Summ5",  u"Summ6",
                                             u"Summ7", u"Summ8", u"Summ9", u"Summ10", u"Summ11", u"Summ12"};
  for (size_t i = 0; i < 12; ++i)
    if (int code = ReadSum(x, kSumm[i], kNames[i], c.sums[i])) return code;
  if (ctl.B(P::AddTaxesEnabled)) {
    static const P kMore[4] = {P::Summ17, P::Summ18, P::Summ19, P::Summ20};
    static const char16_t* const kMoreNames[4] = {u"Summ17", u"Summ18", u"Summ19", u"Summ20"};
    for (size_t i = 0; i < 4; ++i)
      if (int code = ReadSum(x, kMore[i], kMoreNames[i], c.moreTaxes[i])) return code;
  }
  if (int code = ReceiptTaxSystem(x, true, c.taxSystem)) return code;
  return Make(x, c);
}

// The one-call way: no begin, the calculation sign in CheckType, one sum.
int FNBuildCorrectionReceipt(Ctx& x) {
  if (int code = NeedShift(x)) return code;
  Device& d = *x.dev;
  if (d.receiptOpen || d.fiscal.openDocument != fnopen::None) {
    x.extra = u"документ уже открыт";
    return code::FNState;
  }
  Correction c;
  c.sign = x.c.I(P::CheckType);
  if (c.sign != 1 && c.sign != 3) {
    x.extra = u"CheckType " + Num(c.sign);
    return code::FNBadValue;
  }
  c.sums.fill(-1);
  if (int code = ReadSum(x, P::Summ1, u"Summ1", c.sums[0])) return code;
  d.fiscal.tags.clear();
  return Make(x, c);
}

const OpRegistrar kCorrectionOps{
    {"FNBeginCorrectionReceipt", {0xFF, kDevice | kOperator, FNBeginCorrectionReceipt}},
    {"FNBuildCorrectionReceipt2", {0xFF, kDevice | kOperator, FNBuildCorrectionReceipt2}},
    {"FNBuildCorrectionReceipt", {0xFF, kDevice | kOperator, FNBuildCorrectionReceipt}},
};

}  // namespace
}  // namespace velmor::emu
