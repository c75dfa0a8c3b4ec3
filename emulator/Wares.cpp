// The ware base: reading, updating and removing wares, their registers, and
// the ware taken by a classic sale that asks for it by code.
#include "emulator/Wares.h"

#include "common/Utf.h"
#include "emulator/FiscalSupport.h"
#include "emulator/JsonFile.h"
#include "emulator/WareSales.h"

namespace velmor::emu {

using nlohmann::json;

const Ware* WareBase::Find(int code) const {
  auto it = items_.find(code);
  return it == items_.end() ? nullptr : &it->second;
}

// Marks the code even when the new ware equals the old one. The reference is to the stored copy
// and, as in any std::map, stays good until that ware is removed.
Ware& WareBase::Put(int code, const Ware& ware) {
  changed_.insert(code);
  return items_[code] = ware;
}

bool WareBase::Remove(int code) {
  // Only a ware that was there is marked. Its code then stands in changed_ with nothing in items_,
  // which is how a removal differs from an update.
  if (!items_.erase(code)) return false;
  changed_.insert(code);
  return true;
}

// Leaves changed_ alone: a ware just read from the database would otherwise be written back to it.
void WareBase::Load(int code, const Ware* ware) {
  if (ware)
    items_[code] = *ware;
  else
    items_.erase(code);
}

// Hands over the set and leaves an empty one, so a change is reported once. Codes come out
// ascending and without repeats.
std::set<int> WareBase::TakeChanged() {
  std::set<int> out;
  out.swap(changed_);
  return out;
}

namespace {

constexpr int64_t kMaxPrice = 100000000000LL * 100;  // Currency of the largest line
constexpr int64_t kMoney = INT64_MAX / 4;

// A missing key leaves the array's defaults. A value that isn't an array, a length other than N or
// an element outside lo..hi throws with the key's name.
template <size_t N, typename T>
void ReadArray(const json& j, const char* key, std::array<T, N>& out, int64_t lo, int64_t hi) {
  const json* a = Member(j, key, json::value_t::array);
  if (!a) {
    if (j.contains(key)) throw BadValue(key);
    return;
  }
  if (a->size() != N) throw BadValue(key);
  for (size_t i = 0; i < N; ++i) {
    int64_t v = 0;
    if (!IntIn((*a)[i], lo, hi, &v)) throw BadValue(key);
    out[i] = static_cast<T>(v);
  }
}

}  // namespace

json WareToJson(const Ware& w) {
  return {{"department", w.department}, {"price", w.price},   {"name", velmor::ToUtf8(w.name)},
          {"taxes", w.taxes},           {"shift", w.shift},   {"shiftSums", w.shiftSums}};
}

// Department, taxes and price have the same bounds as in UpdateWare, so a ware it accepted can be
// loaded again.
Ware WareFromJson(const json& j) {
  if (!j.is_object()) throw BadValue("ware");
  Ware w;
  w.department = static_cast<int>(GetInt(j, "department", 0, 0, 16));
  w.price = GetInt(j, "price", 0, 0, kMaxPrice);
  w.name = velmor::FromUtf8(GetString(j, "name", std::string(), 1024));
  ReadArray(j, "taxes", w.taxes, 0, 4);
  w.shift = static_cast<int>(GetInt(j, "shift", 0, 0, INT32_MAX));
  ReadArray(j, "shiftSums", w.shiftSums, -kMoney, kMoney);
  return w;
}

namespace {

using namespace fiscal;

// Zero can stand for a refusal because the codes start at 1. The request bytes are filled before
// the range check, so a refused request has them too.
int WareCodeOf(Ctx& x) {
  const int code = x.c.I(P::WareCode);
  x.reqData = Le(code, 2);
  if (code < kFirstWare || code > kLastWare) {
    x.extra = u"WareCode " + Num(code);
    return 0;
  }
  return code;
}

// The ware of the code, or null with the refusal's detail.
const Ware* KnownWare(Ctx& x, int code) {
  const Ware* w = x.dev->wares.Find(code);
  if (!w) x.extra = u"нет товара с кодом " + Num(code);
  return w;
}

int ReadWare(Ctx& x) {
  const int code = WareCodeOf(x);
  if (!code) return rc::BadParams;
  const Ware* w = KnownWare(x, code);
  // Before :: only namespaces and types are looked up, so code::NoData is the constant even though
  // a local variable is named code.
  if (!w) return code::NoData;
  Control& c = x.c;
  c.Set(P::Department, w->department);
  c.Set(P::Price, w->price);
  c.SetStr(P::StringForPrinting, w->name);
  const P taxes[4] = {P::Tax1, P::Tax2, P::Tax3, P::Tax4};
  for (int i = 0; i < 4; ++i) c.Set(taxes[i], w->taxes[i]);
  return rc::Ok;
}

int UpdateWare(Ctx& x) {
  const int code = WareCodeOf(x);
  if (!code) return rc::BadParams;
  Control& c = x.c;
  Ware w;
  // The checks below work on this copy, and Put is called after the last of them, so a refused
  // update changes nothing in the base.
  if (const Ware* old = x.dev->wares.Find(code)) w = *old;  // what it sold stays
  w.department = c.I(P::Department);
  if (w.department < 0 || w.department > 16) {
    x.extra = u"Department " + Num(w.department);
    return rc::BadParams;
  }
  const P taxes[4] = {P::Tax1, P::Tax2, P::Tax3, P::Tax4};
  for (int i = 0; i < 4; ++i) {
    w.taxes[i] = c.I(taxes[i]);
    if (w.taxes[i] < 0 || w.taxes[i] > 4) {
      x.extra = u"Tax" + Num(i + 1) + u" " + Num(w.taxes[i]);
      return rc::BadParams;
    }
  }
  w.price = c.I64(P::Price);
  if (w.price < 0 || w.price > kMaxPrice) {
    x.extra = u"Price";
    return rc::BadParams;
  }
  w.name = c.S(P::StringForPrinting);
  const size_t width = static_cast<size_t>(Prof(x).LineWidth(1));
  if (w.name.size() > width) {
    x.extra = u"наименование длиннее " + Num(static_cast<int64_t>(width)) + u" символов";
    return rc::BadParams;
  }
  x.dev->wares.Put(code, w);
  x.w.MarkDirty();
  return rc::Ok;
}

int RemoveWare(Ctx& x) {
  const int code = WareCodeOf(x);
  if (!code) return rc::BadParams;
  if (!x.dev->wares.Remove(code)) {
    x.extra = u"нет товара с кодом " + Num(code);
    return code::NoData;
  }
  x.w.MarkDirty();
  return rc::Ok;
}

// Kopecks of the ware's lines in the open receipt (items less their storno).
int64_t InReceipt(const Device& d, int code) {
  // An item of 5000 and a storno of 2000 give 3000. Without an open receipt the answer is 0,
  // whatever lines are still held.
  int64_t sum = 0;
  if (!d.receiptOpen) return 0;
  for (const ReceiptLine& l : d.fiscal.lines) {
    if (l.ware != code) continue;
    if (l.kind == ReceiptLine::Item) sum += l.amount;
    if (l.kind == ReceiptLine::Storno) sum -= l.amount;
  }
  return sum;
}

int GetWareBaseCashRegs(Ctx& x) {
  const int code = WareCodeOf(x);
  if (!code) return rc::BadParams;
  const Ware* w = KnownWare(x, code);
  if (!w) return code::NoData;
  const Device& d = *x.dev;
  std::array<int64_t, 4> receipt{}, shift{};
  // Sums of an earlier shift stay in the ware until its next sale, so they count only when the
  // shift number matches the open one.
  if (d.sessionOpen && w->shift == CurrentShift(d)) shift = w->shiftSums;
  if (d.receiptOpen) {
    const int type = d.fiscal.receiptType;
    receipt[type] = InReceipt(d, code);
    // The shift register includes the receipt still open: with 10000 kopecks sold in the shift and
    // 2500 in an open sale, RegSaleRec is 250000 and RegSaleSession 1250000, both with four
    // decimals.
    shift[type] += receipt[type];
  }
  // Sale, buy, return of sale, return of buy: the receipt types 0, 1, 2, 3.
  const P rec[4] = {P::RegSaleRec, P::RegBuyRec, P::RegSaleReturnRec, P::RegBuyReturnRec};
  const P ses[4] = {P::RegSaleSession, P::RegBuySession, P::RegSaleReturnSession, P::RegBuyReturnSession};
  Control& c = x.c;
  for (int t = 0; t < 4; ++t) {
    c.Set(rec[t], receipt[t] * 100);
    c.Set(ses[t], shift[t] * 100);
  }
  c.Set(P::WareCode, code);
  return rc::Ok;
}

const OpRegistrar kWareOps{
    {"ReadWare", {0x64, kDevice | kOperator, ReadWare}},
    {"UpdateWare", {0x65, kDevice | kOperator, UpdateWare}},
    {"RemoveWare", {0x66, kDevice | kOperator, RemoveWare}},
    {"GetWareBaseCashRegs", {0x67, kDevice | kOperator, GetWareBaseCashRegs}},
};

}  // namespace

// Null alone doesn't mean a refusal: a sale without UseWareCode also gets null, with code Ok.
// Callers have to look at code.
const Ware* WareOfSale(Ctx& x, int& code) {
  if (!x.c.B(P::UseWareCode)) {
    code = rc::Ok;
    return nullptr;
  }
  const int number = WareCodeOf(x);
  if (!number) {
    code = rc::BadParams;
    return nullptr;
  }
  const Ware* w = KnownWare(x, number);
  code = w ? rc::Ok : fiscal::code::NoData;
  return w;
}

void AddReceiptToWares(Device& d, int receiptType, const std::vector<ReceiptLine>& lines) {
  const int shift = fiscal::CurrentShift(d);
  for (const ReceiptLine& l : lines) {
    if (!l.ware || (l.kind != ReceiptLine::Item && l.kind != ReceiptLine::Storno)) continue;
    const Ware* known = d.wares.Find(l.ware);
    if (!known) continue;  // removed while the receipt was open
    Ware w = *known;
    // The first receipt of a new shift clears the old sums here, so closing a shift needn't walk
    // the whole base.
    if (w.shift != shift) {
      w.shift = shift;
      w.shiftSums = {};
    }
    // A storno takes its amount back from the same receipt type. Put then stores the changed copy
    // and marks it for saving.
    w.shiftSums[receiptType] += l.kind == ReceiptLine::Item ? l.amount : -l.amount;
    d.wares.Put(l.ware, w);
  }
}

}  // namespace velmor::emu
