// Shifts, the classic receipt machine, cash in and out, the shift reports
// and the money registers of the emulated register.
#include <algorithm>
#include <cmath>

#include "common/Utf.h"
#include "emulator/FiscalFFD.h"
#include "emulator/FiscalSupport.h"
#include "emulator/WareSales.h"

namespace velmor::emu {
namespace {

using namespace fiscal;
using std::u16string;

// Receipt types (CheckType): sale, buy, return of sale, return of buy.
const char16_t* const kReceiptTitles[4] = {u"ПРИХОД", u"РАСХОД", u"ВОЗВРАТ ПРИХОДА", u"ВОЗВРАТ РАСХОДА"};
// The storage's operation type of a receipt type.
constexpr int kOperationOf[4] = {1, 3, 2, 4};
// Receipt types where money comes into the drawer.
constexpr bool kCashComesIn[4] = {true, false, false, true};

// Z reports the device's buffer holds.
constexpr size_t kZBufferSize = 5;

// Sums travel in two units: the control's money properties hold hundredths of a kopeck, the
// receipt and the totals hold kopecks. That is why property values are compared with kMaxAmount *
// 100 before Kopecks converts them, and why results are multiplied by 100 on the way back. The
// larger limit, 10 to the 13th, still fits easily in int64_t.
constexpr int64_t kMaxAmount = 100000000000LL;  // kopecks of one line or receipt

// A footer for a register without a fiscal storage: date and shift only.
void PlainFooter(Slip& s, const Device& d) { s.Pair(DateTimeText(d.Now()), u"СМЕНА " + Num(CurrentShift(d))); }

// Closes a printed document: a fiscal one gets its number and sign from the
// storage, when the register has one.
// A document sent electronically is kept for a copy; the tape only says so.
int Finish(Ctx& x, Slip& s, int docType, int64_t total = 0, int operationType = 0, FiscalDoc** out = nullptr,
           bool electronic = false) {
  // Stays null on a register without a storage. Callers that pass out must likewise start with a
  // null pointer, because it is written only when a document is made.
  FiscalDoc* made = nullptr;
  if (Prof(x).hasFN) {
    // The document must exist before the footer, which takes its details from it. The caller's
    // pointer leads to the document itself, so Close can still fill in fields after printing.
    FiscalDoc& doc = AddDocument(x, docType, total, operationType);
    PutDocument(x, doc);
    s.Footer(*x.dev, doc);
    made = &doc;
    if (out) *out = &doc;
  } else {
    PlainFooter(s, *x.dev);
  }
  x.w.MarkDirty();
  // The ordinary path ends here with the whole slip printed. Below, the full text goes into
  // lastDocument instead, so RepeatDocument can still print it, while the tape gets a short note
  // with the document number and sign.
  if (!electronic) return PrintDocument(x, s);
  s.Rule(u'=');
  x.dev->fiscal.lastDocument = s.Lines();
  Slip note(x);
  note.Center(u"ЧЕК ОТПРАВЛЕН В ЭЛЕКТРОННОМ ВИДЕ");
  if (made) note.Pair(u"ФД " + Num(made->number), u"ФП " + SignText(made->fiscalSign));
  note.Rule(u'=');
  return PrintLines(x, note.Lines());
}

// Completes a document that is kept rather than printed.
void Keep(Ctx& x, Slip& s, int docType) {
  // Does the same storage and footer work as Finish but returns no code, since nothing is printed.
  // The caller takes the finished text from s.Lines(), as CloseShift does for its buffer.
  if (Prof(x).hasFN) {
    FiscalDoc& doc = AddDocument(x, docType);
    PutDocument(x, doc);
    s.Footer(*x.dev, doc);
  } else {
    PlainFooter(s, *x.dev);
  }
  s.Rule(u'=');
}

// The storage allows a document of the kind to be completed.
int CheckBegun(const Ctx& x, int kind) {
  if (!Prof(x).hasFN) return rc::Ok;
  // A document of the same kind that was already begun may go on; one of another kind blocks the
  // command with FNState. Without a storage there is nothing to conflict with.
  const int begun = x.dev->fiscal.openDocument;
  return begun == fnopen::None || begun == kind ? rc::Ok : code::FNState;
}

// ------------------------------------------------------------ shifts

int OpenShift(Ctx& x) {
  // Callers check that no receipt and no shift is open; this function does not. It is reached from
  // the explicit command and from ShiftForReceipt, so both ways of opening a shift print and
  // record the same report.
  Device& d = *x.dev;
  if (Prof(x).hasFN) {
    if (int code = RequireFiscalMode(x)) return code;
  }
  // The checks come before the first change, so a refusal leaves the old shift data as it was.
  if (int code = CheckBegun(x, fnopen::OpenSession)) return code;
  d.sessionOpen = true;
  d.sessionOpenedAt = d.NowSeconds();
  FiscalState& f = d.fiscal;
  // Only the counters of one shift restart. The drawer's cash and the grand totals carry over, so
  // a drawer with 5000 kopecks still has them after the shift opens.
  f.receiptNumber = 0;
  f.shift = Totals{};
  f.cashIn = f.cashOut = 0;
  Slip s(x);
  s.Center(u"ОТЧЕТ ОБ ОТКРЫТИИ СМЕНЫ");
  const FieldValue* cashier = d.Field(2, x.c.I(P::OperatorNumber), 2);
  if (cashier && !cashier->s.empty()) s.Pair(u"КАССИР", cashier->s);
  return Finish(x, s, fndoc::OpenSession);
}

// An open receipt is reported ahead of an open shift, so with both open the caller gets
// ReceiptOpen.
int OpenSession(Ctx& x) {
  if (x.dev->receiptOpen) return code::ReceiptOpen;
  if (x.dev->sessionOpen) return code::ShiftOpen;
  return OpenShift(x);
}

// The shift report's body: what the shift took and paid out.
void ShiftLines(Slip& s, const FiscalState& f, const Device& d) {
  // The index is the receipt type, shared by titles, counts and sums. Correction receipts do not
  // appear here, because Close books them in the separate correction totals.
  for (int t = 0; t < 4; ++t) {
    s.Pair(u16string(kReceiptTitles[t]) + u" (" + Num(f.shift.counts[t]) + u")", Money(f.shift.sums[t]));
  }
  s.Pair(u"ВНЕСЕНИЯ", Money(f.cashIn));
  s.Pair(u"ВЫПЛАТЫ", Money(f.cashOut));
  // This is the drawer's balance, not a figure of the shift: it can include money left from
  // earlier shifts.
  s.Pair(u"НАЛИЧНЫХ В КАССЕ", Money(f.cash));
  if (d.profile->hasFN) s.Pair(u"НЕПЕРЕДАННЫХ ФД", Num(UnsentCount(f)));
}

// The Z report: the shift's document, the shift closed and its registers
// cleared. Printed, or kept in the device's buffer when Buffered.
int CloseShift(Ctx& x, bool Buffered) {
  Device& d = *x.dev;
  // All refusals come first and change nothing. The buffer is checked before the document is made,
  // since a sixth buffered report would otherwise close a shift whose text has no place to go.
  if (d.receiptOpen) return code::ReceiptOpen;
  if (!d.sessionOpen) return code::ShiftClosed;
  if (Buffered && d.fiscal.zBuffer.size() >= kZBufferSize) return code::ZBufferFull;
  if (int code = CheckBegun(x, fnopen::CloseSession)) return code;
  Slip s(x);
  s.Center(u"ОТЧЕТ О ЗАКРЫТИИ СМЕНЫ");
  // The body has to be composed while the totals are still there; they are zeroed further down.
  ShiftLines(s, d.fiscal, d);
  // The closing report still belongs to the shift it closes.
  int code = rc::Ok;
  if (Buffered) {
    Keep(x, s, fndoc::CloseSession);
    d.fiscal.zBuffer.push_back(s.Lines());
  } else {
    code = Finish(x, s, fndoc::CloseSession);
  }
  // From here the shift closes whatever Finish returned. A printing error is passed on to the
  // caller, but the document is already made and the shift is not reopened.
  d.sessionOpen = false;
  d.sessionNumber += 1;
  // The shift's totals start again; the number of its last receipt stays
  // readable until the next shift opens.
  FiscalState& f = d.fiscal;
  f.shift = Totals{};
  f.cashIn = f.cashOut = 0;
  // The drawer is emptied on closing only when this table field exists and is nonzero; otherwise
  // the cash passes to the next shift.
  const FieldValue* autoZero = d.Field(1, 1, 2);
  if (autoZero && autoZero->i) f.cash = 0;
  x.w.MarkDirty();
  return code;
}

// The two Z reports differ only in where the text goes. Both close the shift.
int PrintReportWithCleaning(Ctx& x) { return CloseShift(x, false); }
int PrintZReportInBuffer(Ctx& x) { return CloseShift(x, true); }

// Prints the waiting reports oldest first as one run of lines. No shift state changes, since
// CloseShift already did the closing when each report was buffered.
int PrintZReportFromBuffer(Ctx& x) {
  std::vector<std::vector<u16string>>& buffer = x.dev->fiscal.zBuffer;
  if (buffer.empty()) return code::NoData;
  std::vector<u16string> lines;
  for (const auto& report : buffer) lines.insert(lines.end(), report.begin(), report.end());
  // Must precede clear(). The newest report becomes the document that RepeatDocument copies, even
  // when several are printed together.
  x.dev->fiscal.lastDocument = buffer.back();
  buffer.clear();
  x.w.MarkDirty();
  return PrintLines(x, std::move(lines));
}

// Reads the totals and changes none of them, so it can be repeated. It needs no open shift and
// makes no storage document, hence the plain footer even on a register with a storage.
int PrintReportWithoutCleaning(Ctx& x) {
  if (x.dev->receiptOpen) return code::ReceiptOpen;
  Slip s(x);
  s.Center(u"ОТЧЕТ БЕЗ ГАШЕНИЯ");
  ShiftLines(s, x.dev->fiscal, *x.dev);
  PlainFooter(s, *x.dev);
  return PrintDocument(x, s);
}

// The summary reports: a title and the shift's totals, nothing cleared.
int SummaryReport(Ctx& x, const char16_t* Title) {
  if (x.dev->receiptOpen) return code::ReceiptOpen;
  Slip s(x);
  s.Center(Title);
  ShiftLines(s, x.dev->fiscal, *x.dev);
  PlainFooter(s, *x.dev);
  return PrintDocument(x, s);
}
// These six reports share one body: the titles differ, the figures are the same totals by receipt
// type.
int PrintDepartmentReport(Ctx& x) { return SummaryReport(x, u"ОТЧЕТ ПО ОТДЕЛАМ"); }
int PrintTaxReport(Ctx& x) { return SummaryReport(x, u"ОТЧЕТ ПО НАЛОГАМ"); }
int PrintOperationReg(Ctx& x) { return SummaryReport(x, u"ОПЕРАЦИОННЫЕ РЕГИСТРЫ"); }
int PrintCashierReport(Ctx& x) { return SummaryReport(x, u"ОТЧЕТ ПО КАССИРАМ"); }
int PrintHourlyReport(Ctx& x) { return SummaryReport(x, u"ПОЧАСОВОЙ ОТЧЕТ"); }
int PrintWareReport(Ctx& x) { return SummaryReport(x, u"ОТЧЕТ ПО ТОВАРАМ"); }

// ------------------------------------------------------------ the receipt

// A shift for a receipt or a cash operation: an open one under 24 hours, or
// a new one opened on the spot.
int ShiftForReceipt(Ctx& x) {
  Device& d = *x.dev;
  // The storage's mode is checked before the shift's age, so a register that is not ready reports
  // that first.
  if (Prof(x).hasFN) {
    if (int code = RequireFiscalMode(x)) return code;
  }
  // Has to come before the sessionOpen test: an expired shift is still open, and would otherwise
  // be accepted for a new receipt. It must be closed by a Z report first; it is not replaced
  // automatically.
  if (d.Mode() == 3) return rc::Shift24Over;
  if (!d.sessionOpen) return OpenShift(x);
  return rc::Ok;
}

// The caller has already validated type (0 to 3) and made sure no receipt is open. A shift opened
// here on the way stays open even if the following check refuses the receipt.
int StartReceipt(Ctx& x, int type) {
  if (int code = ShiftForReceipt(x)) return code;
  if (int code = CheckBegun(x, fnopen::Receipt)) return code;
  Device& d = *x.dev;
  d.receiptOpen = true;
  d.fiscal.receiptType = type;
  // Lines of an earlier receipt must not leak into this one, and currentItem = -1 tells the
  // item-tag commands that there is no item yet.
  d.fiscal.lines.clear();
  d.fiscal.currentItem = -1;
  // Marks the storage as busy with a receipt, so that CheckBegun refuses documents of other kinds
  // until Close or Cancel resets it.
  if (Prof(x).hasFN) d.fiscal.openDocument = fnopen::Receipt;
  x.w.MarkDirty();
  return rc::Ok;
}

// Takes the type in the register's coding from 0 to 3. FNOperation uses another coding, from 1 to
// 4, for the same property.
int OpenCheck(Ctx& x) {
  const int type = x.c.I(P::CheckType);
  x.reqData = Le(type, 1);
  if (type < 0 || type > 3) {
    x.extra = u"CheckType " + Num(type);
    return rc::BadParams;
  }
  if (x.dev->receiptOpen) return code::ReceiptOpen;
  return StartReceipt(x, type);
}

// A correction receipt: opened and filled as a receipt (CheckType in the
// opening coding), the storage reporting a correction receipt begun.
int FNOpenCheckCorrection(Ctx& x) {
  if (int code = RequireFiscalMode(x)) return code;
  // OpenCheck leaves openDocument at Receipt, so the correction mark must be set after it. Close
  // reads that mark to choose the title, the document type and the totals the receipt is booked
  // in.
  if (int code = OpenCheck(x)) return code;
  x.dev->fiscal.openDocument = fnopen::CorrectionReceipt;
  x.w.MarkDirty();
  return rc::Ok;
}

// Kopecks, each already net of its stornos. The discounts are kept positive and subtracted in
// Total.
struct Sums {
  int64_t items = 0, discounts = 0, charges = 0;
  int64_t Total() const { return items - discounts + charges; }
};

// Lines store positive amounts; the sign comes from the kind here. For an item of 1000, a discount
// of 100 and a discount storno of 40, items is 1000, discounts is 60 and Total() is 940. Text
// lines fall through the switch and add nothing.
Sums SumsOf(const std::vector<ReceiptLine>& lines) {
  Sums s;
  for (const auto& l : lines) {
    switch (l.kind) {
      case ReceiptLine::Item: s.items += l.amount; break;
      case ReceiptLine::Storno: s.items -= l.amount; break;
      case ReceiptLine::Discount: s.discounts += l.amount; break;
      case ReceiptLine::StornoDiscount: s.discounts -= l.amount; break;
      case ReceiptLine::Charge: s.charges += l.amount; break;
      case ReceiptLine::StornoCharge: s.charges -= l.amount; break;
    }
  }
  return s;
}

// Department and taxes of the properties; the code of the first bad one.
// The storage's items take Tax1 up to 10.
int ReadDepartmentAndTaxes(Ctx& x, ReceiptLine& l, int maxTax1 = 6) {
  // Fields are written before they are tested, so on an error the line is half filled. The callers
  // work on a local line and drop it in that case.
  l.department = x.c.I(P::Department);
  if (l.department < 0 || l.department > 16) {
    x.extra = u"Department " + Num(l.department);
    return rc::BadParams;
  }
  const P taxes[4] = {P::Tax1, P::Tax2, P::Tax3, P::Tax4};
  for (int i = 0; i < 4; ++i) {
    l.taxes[i] = x.c.I(taxes[i]);
    // Only the first tax has a variable limit: 6 for the classic commands and 10 when FNOperation
    // asks for it.
    if (l.taxes[i] < 0 || l.taxes[i] > (i == 0 ? maxTax1 : 6)) {
      x.extra = u"Tax" + Num(i + 1) + u" " + Num(l.taxes[i]);
      return rc::BadParams;
    }
  }
  return rc::Ok;
}

// Price times quantity, rounded to kopecks. A sale by ware code takes the
// price, name, department and taxes of the ware.
int ReadItem(Ctx& x, ReceiptLine& l, double quantity, bool byWareCode, int maxTax1 = 6) {
  int code = rc::Ok;
  // A null ware with a zero code means that no ware was named, and the properties supply the data.
  // A nonzero code is a failed lookup and ends the call.
  const Ware* ware = byWareCode ? WareOfSale(x, code) : nullptr;
  if (code) return code;
  const int64_t price = ware ? ware->price : x.c.I64(P::Price);
  if (price < 0 || price > kMaxAmount * 100) {
    x.extra = u"Price";
    return rc::BadParams;
  }
  // The finite test is needed on its own: NaN compares false with both limits and would pass them.
  if (!std::isfinite(quantity) || quantity <= 0 || quantity > 1e7) {
    x.extra = u"Quantity";
    return rc::BadParams;
  }
  // The unrounded price is used, so rounding happens once, on the product. A price of 12345
  // (123.45 kopecks) times 10 gives 1234.5, which llround turns into 1235. The limit is tested
  // before the conversion to an integer.
  const long double amount = static_cast<long double>(price) * static_cast<long double>(quantity) / 100.0L;
  if (amount > static_cast<long double>(kMaxAmount)) {
    x.extra = u"сумма строки";
    return rc::BadParams;
  }
  l.price = Kopecks(price);
  l.quantity = quantity;
  l.amount = std::llround(amount);
  // A ware's own department and taxes are taken as they are, without ReadDepartmentAndTaxes. The
  // code is stored in the line as well, which other lines do not get.
  if (ware) {
    l.name = ware->name;
    l.department = ware->department;
    l.taxes = ware->taxes;
    l.ware = x.c.I(P::WareCode);
    return rc::Ok;
  }
  l.name = x.c.S(P::StringForPrinting);
  return ReadDepartmentAndTaxes(x, l, maxTax1);
}

// A sale, buy or return line; it opens a receipt of its type when none is open.
// The classic commands may name a ware of the base instead of its data.
int AddItem(Ctx& x, int type, ReceiptLine::Kind kind, double quantity, bool byWareCode = false) {
  ReceiptLine l;
  l.kind = kind;
  // The item is validated before a receipt is opened, so bad data on a first sale leaves neither a
  // new receipt nor a new shift behind.
  if (int code = ReadItem(x, l, quantity, byWareCode)) return code;
  Device& d = *x.dev;
  if (!d.receiptOpen) {
    // A storno cannot begin a receipt, as there is nothing to take back.
    if (kind != ReceiptLine::Item) return rc::WrongMode;
    if (int code = StartReceipt(x, type)) return code;
  } else if (d.fiscal.receiptType != type) {
    x.extra = u"открыт чек другого типа";
    return code::BadOperation;
  }
  // The comparison is with items less the earlier stornos. After items of 1000 and a storno of
  // 700, another storno may take at most 300. It is not matched to a particular line.
  if (kind == ReceiptLine::Storno && l.amount > SumsOf(d.fiscal.lines).items) {
    x.extra = u"сторно больше суммы чека";
    return code::BadOperation;
  }
  if (SumsOf(d.fiscal.lines).Total() + l.amount > kMaxAmount) {
    x.extra = u"сумма чека";
    return rc::BadParams;
  }
  // Quantity goes out in thousandths. The largest accepted one, 10 million, becomes 10 to the 10th
  // and fits the five bytes.
  x.reqData = Le(std::llround(l.quantity * 1000), 5) + Le(l.price, 5) + Le(l.department, 1);
  d.fiscal.lines.push_back(std::move(l));
  x.w.MarkDirty();
  return rc::Ok;
}

// The second argument is the receipt type in the order of kReceiptTitles. These four may name a
// ware of the base, unlike ExcisableOperation, which uses the properties only.
int Sale(Ctx& x) { return AddItem(x, 0, ReceiptLine::Item, x.c.D(P::Quantity), true); }
int Buy(Ctx& x) { return AddItem(x, 1, ReceiptLine::Item, x.c.D(P::Quantity), true); }
int ReturnSale(Ctx& x) { return AddItem(x, 2, ReceiptLine::Item, x.c.D(P::Quantity), true); }
int ReturnBuy(Ctx& x) { return AddItem(x, 3, ReceiptLine::Item, x.c.D(P::Quantity), true); }

// Takes the type from the open receipt, so AddItem's test for another type cannot fail here. The
// receipt has to be checked first because receiptType keeps its old value after a close.
int Storno(Ctx& x) {
  if (!x.dev->receiptOpen) return rc::WrongMode;
  return AddItem(x, x.dev->fiscal.receiptType, ReceiptLine::Storno, x.c.D(P::Quantity), true);
}

// Discounts and charges on the receipt so far, of the amount in Summ1.
int Adjust(Ctx& x, ReceiptLine::Kind kind) {
  Device& d = *x.dev;
  // Unlike a sale, an adjustment does not open a receipt.
  if (!d.receiptOpen) return rc::WrongMode;
  ReceiptLine l;
  l.kind = kind;
  const int64_t summ = x.c.I64(P::Summ1);
  // Zero is refused here, although AddItem accepts a zero price.
  if (summ <= 0 || summ > kMaxAmount * 100) {
    x.extra = u"Summ1";
    return rc::BadParams;
  }
  l.amount = Kopecks(summ);
  l.name = x.c.S(P::StringForPrinting);
  if (int code = ReadDepartmentAndTaxes(x, l)) return code;
  const Sums s = SumsOf(d.fiscal.lines);
  // Each kind has its own ceiling: a discount may not exceed the current total, a storno may not
  // exceed what is left of its own kind, and a charge may not lift the receipt above kMaxAmount.
  // With discounts of 100 and an earlier storno of 40, a further discount storno may be at most
  // 60.
  const bool tooLarge = (kind == ReceiptLine::Discount && l.amount > s.Total()) ||
                        (kind == ReceiptLine::StornoDiscount && l.amount > s.discounts) ||
                        (kind == ReceiptLine::StornoCharge && l.amount > s.charges) ||
                        (kind == ReceiptLine::Charge && s.Total() + l.amount > kMaxAmount);
  if (tooLarge) {
    x.extra = u"сумма " + Money(l.amount);
    return code::BadOperation;
  }
  x.reqData = Le(l.amount, 5);
  d.fiscal.lines.push_back(std::move(l));
  x.w.MarkDirty();
  return rc::Ok;
}

int Discount(Ctx& x) { return Adjust(x, ReceiptLine::Discount); }
int Charge(Ctx& x) { return Adjust(x, ReceiptLine::Charge); }
int StornoDiscount(Ctx& x) { return Adjust(x, ReceiptLine::StornoDiscount); }
int StornoCharge(Ctx& x) { return Adjust(x, ReceiptLine::StornoCharge); }

int CheckSubTotal(Ctx& x) {
  if (!x.dev->receiptOpen) return rc::WrongMode;
  // The running total with line discounts and charges. A percentage from DiscountOnCheck is not
  // included, because only Close applies it.
  const int64_t total = SumsOf(x.dev->fiscal.lines).Total();
  x.c.Set(P::Summ1, total * 100);
  x.ansData = Le(total, 5);
  return rc::Ok;
}

// Payment sums by kind, first the cash.
std::vector<int64_t> Payments(Ctx& x, int count, int& code) {
  // The array has 16 entries, so count may not go above 16; Close passes 4 or 16. The order
  // decides the meaning: index 0 is cash, the others are cashless.
  static const P kSumm[16] = {P::Summ1,  P::Summ2,  P::Summ3,  P::Summ4,  P::Summ5,  P::Summ6,  P::Summ7,  P::Summ8,
                              P::Summ9,  P::Summ10, P::Summ11, P::Summ12, P::Summ13, P::Summ14, P::Summ15, P::Summ16};
  std::vector<int64_t> pays;
  code = rc::Ok;
  for (int i = 0; i < count; ++i) {
    const int64_t v = x.c.I64(kSumm[i]);
    if (v < 0 || v > kMaxAmount * 100) {
      x.extra = u"Summ" + Num(i + 1);
      code = rc::BadParams;
      // An empty vector goes back with the error, so the caller must look at code before using
      // pays[0].
      return {};
    }
    pays.push_back(Kopecks(v));
  }
  return pays;
}

// The wrappers fill this by position, for example {4, false, true} for kpk. A new field belongs at
// the end, or those lists would silently change meaning.
struct CloseArgs {
  int payments = 4;
  bool absolute = false;  // DiscountValue and ChargeValue on the whole receipt
  bool kpk = false;
  bool ffd = false;       // RoundingSumm, TaxType and the VAT sums of the storage's close
};

// The VAT sums of the storage's close: TaxValue1 to 6, and 7 to 10 with
// AddTaxesEnabled; none may be negative or too large.
int CheckTaxValues(Ctx& x) {
  // The sums are range-checked only: they are not stored here and take no part in the amount due.
  static const P kTax[10] = {P::TaxValue1, P::TaxValue2, P::TaxValue3, P::TaxValue4, P::TaxValue5,
                             P::TaxValue6, P::TaxValue7, P::TaxValue8, P::TaxValue9, P::TaxValue10};
  const int count = x.c.B(P::AddTaxesEnabled) ? 10 : 6;
  for (int i = 0; i < count; ++i) {
    const int64_t v = x.c.I64(kTax[i]);
    if (v < 0 || v > kMaxAmount * 100) {
      x.extra = u"TaxValue" + Num(i + 1);
      return rc::BadParams;
    }
  }
  return rc::Ok;
}

// Closing runs in two stages. First everything is read and checked, and any refusal leaves the
// receipt open with its lines and totals untouched, so the caller can correct the data and try
// again. Then the totals, the slip and the document follow, with no further refusal in between.
int Close(Ctx& x, const CloseArgs& a) {
  Device& d = *x.dev;
  FiscalState& f = d.fiscal;
  Control& c = x.c;
  // Set first, so a refused close does not leave the change of an earlier receipt in the property.
  c.Set(P::Change, 0);
  if (!d.receiptOpen) return rc::WrongMode;
  int code = rc::Ok;
  const std::vector<int64_t> pays = Payments(x, a.payments, code);
  if (code) return code;
  const double percent = c.D(P::DiscountOnCheck);
  // 100 percent itself is refused, and NaN is caught by the finite test, not by the comparisons.
  if (!std::isfinite(percent) || percent < 0 || percent >= 100) {
    x.extra = u"DiscountOnCheck";
    return rc::BadParams;
  }
  const Sums sums = SumsOf(f.lines);
  // Looks for item lines rather than a nonzero sum, so a receipt with a zero-priced item may
  // close, while one made of charges alone may not.
  const bool anyItem = std::any_of(f.lines.begin(), f.lines.end(),
                                   [](const ReceiptLine& l) { return l.kind == ReceiptLine::Item; });
  if (!anyItem) {
    x.extra = u"в чеке нет позиций";
    return code::BadOperation;
  }
  const int64_t total = sums.Total();
  // Taken from the subtotal, before the absolute discount and charge, and rounded to whole
  // kopecks: 5 percent of 1005 is 50.25 and gives 50.
  const int64_t percentDiscount = std::llround(static_cast<long double>(total) * percent / 100.0L);
  int64_t absDiscount = 0, absCharge = 0;
  if (a.absolute) {
    absDiscount = c.I64(P::DiscountValue);
    absCharge = c.I64(P::ChargeValue);
    if (absDiscount < 0 || absCharge < 0 || absDiscount > kMaxAmount * 100 || absCharge > kMaxAmount * 100) {
      x.extra = absDiscount < 0 || absDiscount > kMaxAmount * 100 ? u"DiscountValue" : u"ChargeValue";
      return rc::BadParams;
    }
    absDiscount = Kopecks(absDiscount);
    absCharge = Kopecks(absCharge);
  }
  int64_t rounding = 0;
  int taxSystem = 0;
  if (a.ffd) {
    // This property is already in kopecks, unlike the others, so it is not passed through Kopecks.
    // At most 99 keeps the rounding below one rouble.
    rounding = c.I64(P::RoundingSumm);
    if (rounding < 0 || rounding > 99) {
      x.extra = u"RoundingSumm " + Num(rounding);
      return rc::BadParams;
    }
    if (int bad = CheckTaxValues(x)) return bad;
  }
  if (Prof(x).hasFN) {
    if (int bad = ReceiptTaxSystem(x, a.ffd, taxSystem)) return bad;
  }
  // For a subtotal of 10000, 5 percent off and a rounding of 50, the sum due is 10000 - 500 - 50 =
  // 9450.
  const int64_t due = total - percentDiscount - absDiscount + absCharge - rounding;
  if (due < 0) {
    x.extra = rounding ? u"округление больше суммы чека" : u"скидка больше суммы чека";
    return code::BadOperation;
  }
  int64_t cashless = 0;
  for (size_t i = 1; i < pays.size(); ++i) cashless += pays[i];
  // pays[0] exists because each caller asks for at least four payments.
  const int64_t paid = pays[0] + cashless;
  if (paid < due) {
    x.extra = u"итог " + Money(due) + u", оплачено " + Money(paid);
    return code::PaymentShort;
  }
  // Change is given in cash only, so cashless payments may not exceed the sum due, even when the
  // total paid is enough.
  if (cashless > due) {
    x.extra = u"итог " + Money(due) + u", безналичными " + Money(cashless);
    return code::CashlessOver;
  }
  const int type = f.receiptType;
  // The cash that stays is the cash handed over less the change. With 9450 due, 10000 in cash and
  // 2000 by card, 12000 is paid, the change is 2550 and cashPart is 7450. The two tests above keep
  // cashPart from going negative.
  const int64_t change = paid - due;
  const int64_t cashPart = pays[0] - change;
  // For a buy and a return of sale the drawer pays out, so it must hold the cash part. For the
  // other two types the cash comes in and needs no test.
  if (!kCashComesIn[type] && cashPart > f.cash) {
    x.extra = u"в кассе " + Money(f.cash);
    return code::NoCash;
  }

  ffd::ReceiptFacts facts;
  facts.operationType = kOperationOf[type];
  facts.total = due;
  // Cash is recorded net of change, so the payments add up to the sum due. In the example above
  // they are 7450 and 2000.
  for (size_t i = 0; i < pays.size(); ++i) facts.payments[i] = i == 0 ? cashPart : pays[i];
  facts.taxSystem = taxSystem;
  facts.measure = ffd::Ffd12(d);
  // The document's tags, taken before the document is made (making it
  // clears what was sent for it).
  std::string tlv;
  // The last refusal. It has to stay ahead of the totals below, which are not rolled back.
  if (Prof(x).hasFN && !ffd::ReceiptTlv(f, facts, tlv)) {
    x.extra = u"размер документа";
    return code::FNResource;
  }

  // The receipt is accepted. A correction receipt's total goes to the
  // correction total of its operation only.
  const bool correction = f.openDocument == fnopen::CorrectionReceipt;
  // The sign follows the direction of the money, for correction receipts as well.
  f.cash += kCashComesIn[type] ? cashPart : -cashPart;
  if (correction) {
    // The correction arrays are indexed by the storage's operation less one, the ordinary ones by
    // receipt type. The two orders differ: a buy is type 1 but operation 3, so its correction goes
    // to index 2.
    f.shift.corrections[static_cast<size_t>(kOperationOf[type] - 1)] += due;
    f.grand.corrections[static_cast<size_t>(kOperationOf[type] - 1)] += due;
    f.shift.correctionCounts[static_cast<size_t>(kOperationOf[type] - 1)] += 1;
    f.grand.correctionCounts[static_cast<size_t>(kOperationOf[type] - 1)] += 1;
  } else {
    f.shift.sums[type] += due;
    f.shift.counts[type] += 1;
    f.grand.sums[type] += due;
    f.grand.counts[type] += 1;
    // The split by payment kind is kept only in the grand totals; the shift has none.
    for (size_t i = 0; i < facts.payments.size(); ++i) f.grand.payments[type][i] += facts.payments[i];
  }
  // Correction receipts are numbered in the same series. The number restarts when a shift opens.
  f.receiptNumber += 1;
  // Needs the lines, so it must run before they are cleared at the end.
  AddReceiptToWares(d, type, f.lines);

  Slip s(x);
  s.Center(correction ? u"КАССОВЫЙ ЧЕК КОРРЕКЦИИ" : u"КАССОВЫЙ ЧЕК");
  s.Center(kReceiptTitles[type]);
  for (const auto& l : f.lines) {
    switch (l.kind) {
      case ReceiptLine::Item:
      case ReceiptLine::Storno: {
        if (!l.name.empty()) s.Text(l.name);
        char q[32];
        // Quantities are at most 10 million, so the text is no longer than 12 characters and fits
        // the buffer.
        std::snprintf(q, sizeof q, "%.3f", l.quantity);
        const u16string sign = l.kind == ReceiptLine::Storno ? u"СТОРНО " : u"";
        s.Pair(sign + U(q) + u" X " + Money(l.price), u"=" + Money(l.kind == ReceiptLine::Storno ? -l.amount : l.amount));
        break;
      }
      case ReceiptLine::Discount: s.Pair(u"СКИДКА", u"=" + Money(-l.amount)); break;
      case ReceiptLine::StornoDiscount: s.Pair(u"СТОРНО СКИДКИ", u"=" + Money(l.amount)); break;
      case ReceiptLine::Charge: s.Pair(u"НАДБАВКА", u"=" + Money(l.amount)); break;
      case ReceiptLine::StornoCharge: s.Pair(u"СТОРНО НАДБАВКИ", u"=" + Money(-l.amount)); break;
      case ReceiptLine::Text: s.Text(l.name); break;
    }
  }
  if (percentDiscount) s.Pair(u"СКИДКА НА ЧЕК", u"=" + Money(-percentDiscount));
  if (absDiscount) s.Pair(u"СКИДКА", u"=" + Money(-absDiscount));
  if (absCharge) s.Pair(u"НАДБАВКА", u"=" + Money(absCharge));
  if (rounding) s.Pair(u"ОКРУГЛЕНИЕ", u"=" + Money(-rounding));
  s.Rule();
  s.Pair(u"ИТОГ", u"=" + Money(due));
  for (size_t i = 0; i < pays.size(); ++i) {
    // Payments are printed as handed over, with the change on its own line below, whereas the
    // document and totals hold the net cash. The label comes from the payment name table, whose
    // rows count from 1, or falls back to a numbered one.
    if (!pays[i]) continue;
    const FieldValue* name = d.Field(5, static_cast<int>(i) + 1, 1);
    const u16string label = name && !name->s.empty() ? name->s : u"ТИП ОПЛАТЫ " + Num(static_cast<int64_t>(i) + 1);
    s.Pair(label, u"=" + Money(pays[i]));
  }
  if (change) s.Pair(u"СДАЧА", u"=" + Money(change));
  const u16string text = c.S(P::StringForPrinting);
  // With absolute sums the text property is not printed.
  if (!a.absolute && !text.empty()) s.Text(text);
  s.Pair(u"ЧЕК " + Num(f.receiptNumber), u"");
  FiscalDoc* doc = nullptr;
  // The code is kept, not returned at once: the receipt is already booked, so the state below has
  // to be finished even after a printing error.
  code = Finish(x, s, correction ? fndoc::CorrectionReceipt : fndoc::Receipt, due, kOperationOf[type], &doc,
                c.electronicReceipt);
  // Finish creates the document, so the tags gathered earlier and the receipt number can only be
  // attached now. Without a storage doc is null.
  if (doc) {
    doc->receiptNumber = f.receiptNumber;
    doc->tlv = tlv;
  }
  // The receipt ends here whatever the printing gave. A second close after a printing error gets
  // WrongMode and cannot book the sums twice.
  d.receiptOpen = false;
  f.lines.clear();
  f.currentItem = -1;
  f.openDocument = fnopen::None;
  c.Set(P::Change, change * 100);
  if (a.kpk) {
    char kpk[32];
    // Document number padded to eight digits, then the last six digits of the fiscal sign:
    // document 42 with the sign 1234567890 gives "00000042 #567890". Without a storage the second
    // part is 000000.
    std::snprintf(kpk, sizeof kpk, "%08d #%06u", d.documentNumber, doc ? doc->fiscalSign % 1000000u : 0u);
    c.SetStr(P::KPKStr, U(kpk));
  }
  x.ansData = Le(change, 5);
  return code;
}

// These two differ only in how many of the Summ properties are read as payments.
int CloseCheck(Ctx& x) { return Close(x, {4, false, false}); }
int CloseCheckEx(Ctx& x) { return Close(x, {16, false, false}); }
// A positive whole number of at most 15 digits, or -1.
int64_t WholeNumber(const u16string& text) {
  // Fifteen digits cannot overflow int64_t and are still exact as a double, which FNOperation
  // relies on when it divides.
  if (text.empty() || text.size() > 15) return -1;
  int64_t v = 0;
  for (char16_t ch : text) {
    if (ch < u'0' || ch > u'9') return -1;
    v = v * 10 + (ch - u'0');
  }
  // Zero counts as invalid too, so a denominator that passes can be divided by.
  return v > 0 ? v : -1;
}

// An item of the fiscal storage's receipt: the receipt type in the
// storage's coding (1 sale, 2 return of sale, 3 buy, 4 return of buy), the
// item sum given or price times quantity, the quantity given or the
// quotient of a fraction, and the item's attributes. It becomes the current
// item, which the item tags go to.
int FNOperation(Ctx& x) {
  Control& c = x.c;
  Device& d = *x.dev;
  FiscalState& f = d.fiscal;
  const int type = c.I(P::CheckType);
  if (type < 1 || type > 4) {
    x.extra = u"CheckType " + Num(type);
    return rc::BadParams;
  }
  // Unlike Sale, this command does not open a receipt by itself.
  if (!d.receiptOpen) {
    x.extra = u"чек не открыт";
    return rc::WrongMode;
  }
  // Turns the storage's coding into the register's, the reverse of kOperationOf: 2 stays 2, 3
  // becomes 1 and 4 becomes 3. Index 0 is a filler, since type is at least 1 here.
  constexpr int kOldType[5] = {0, 0, 2, 1, 3};
  if (f.receiptType != kOldType[type]) {
    x.extra = u"открыт чек другого типа";
    return code::BadOperation;
  }
  ReceiptLine l;
  double quantity = c.D(P::Quantity);
  // Numerator 1 and denominator 3 give a quantity of 0.333..., which is used unrounded: a price of
  // 30000 comes to 100 kopecks. The fraction stays in the line beside the quotient, and the
  // Quantity property is ignored.
  if (c.B(P::DivisionalQuantity)) {
    l.numerator = WholeNumber(c.S(P::Numerator));
    l.denominator = WholeNumber(c.S(P::Denominator));
    if (l.numerator < 0 || l.denominator < 0) {
      x.extra = l.numerator < 0 ? u"Numerator" : u"Denominator";
      return rc::BadParams;
    }
    quantity = static_cast<double>(l.numerator) / static_cast<double>(l.denominator);
  }
  // Price and quantity must pass their limits even when Summ1 replaces the product below.
  if (int code = ReadItem(x, l, quantity, false, 10)) return code;
  // The classic commands accept 0 as the first tax; an item for the storage must name one.
  if (l.taxes[0] < 1) {
    x.extra = u"Tax1 " + Num(l.taxes[0]);
    return rc::BadParams;
  }
  // Only Tax1 counts for these items. The other three have already been range-checked by ReadItem,
  // so a wrong Tax2 is still refused although its value is dropped.
  l.taxes[1] = l.taxes[2] = l.taxes[3] = 0;
  // The given sum replaces the calculated one and the two are not compared. Zero is accepted.
  if (c.B(P::Summ1Enabled)) {
    const int64_t summ = c.I64(P::Summ1);
    if (summ < 0 || summ > kMaxAmount * 100) {
      x.extra = u"Summ1";
      return rc::BadParams;
    }
    l.amount = Kopecks(summ);
  }
  if (c.B(P::TaxValueEnabled)) {
    const int64_t tax = c.I64(P::TaxValue);
    if (tax < 0 || tax > kMaxAmount * 100) {
      x.extra = u"TaxValue";
      return rc::BadParams;
    }
    l.taxValue = Kopecks(tax);
  }
  // The pointer to member lets one loop check a property and store it in its own field; another
  // ranged attribute needs only another row.
  struct Range {
    P prop;
    const char16_t* name;
    int lo, hi;
    int ReceiptLine::*field;
  };
  const Range ranges[] = {
      {P::PaymentTypeSign, u"PaymentTypeSign", 1, 7, &ReceiptLine::paymentTypeSign},
      {P::PaymentItemSign, u"PaymentItemSign", 1, 33, &ReceiptLine::paymentItemSign},
      {P::MeasureUnit, u"MeasureUnit", 0, 255, &ReceiptLine::measureUnit},
      {P::ProductAssignedStatus, u"ProductAssignedStatus", 0, 255, &ReceiptLine::productStatus},
  };
  for (const Range& r : ranges) {
    const int v = c.I(r.prop);
    if (v < r.lo || v > r.hi) {
      x.extra = u16string(r.name) + u" " + Num(v);
      return rc::BadParams;
    }
    l.*r.field = v;
  }
  // Tested with the final amount, after Summ1 may have replaced it, and before the line is added.
  if (SumsOf(f.lines).Total() + l.amount > kMaxAmount) {
    x.extra = u"сумма чека";
    return rc::BadParams;
  }
  // Quantity goes out in millionths here, against thousandths in AddItem. The largest one becomes
  // 10 to the 13th, which fits the six bytes.
  x.reqData = Le(type, 1) + Le(std::llround(l.quantity * 1000000), 6) + Le(l.price, 5) + Le(l.amount, 5) +
              Le(l.taxes[0], 1) + Le(l.paymentTypeSign, 1) + Le(l.paymentItemSign, 1);
  f.lines.push_back(std::move(l));
  // An index rather than a pointer, because the vector may move its lines when it grows.
  // FNSendItemBarcode checks it against the size of lines before use.
  f.currentItem = static_cast<int>(f.lines.size()) - 1;
  x.w.MarkDirty();
  return rc::Ok;
}
int FNCloseCheckEx(Ctx& x) { return Close(x, {16, false, false, true}); }

int CloseCheckWithKPK(Ctx& x) {
  // Cleared before closing, so a refused receipt does not show the string of the one before.
  x.c.SetStr(P::KPKStr, u"");
  return Close(x, {4, false, true});
}
// Reads DiscountValue and ChargeValue as absolute sums on the whole receipt.
int CloseCheckBel(Ctx& x) { return Close(x, {4, true, false}); }

// Nothing has to be subtracted, since cash and totals change only in Close. The caller checks that
// a receipt is open. A shift opened for the receipt stays open.
int Cancel(Ctx& x) {
  Device& d = *x.dev;
  d.receiptOpen = false;
  d.fiscal.lines.clear();
  d.fiscal.currentItem = -1;
  d.fiscal.composite = FiscalTag{};
  // The tags are cleared only when the storage was busy with a receipt. If another kind of
  // document was begun, its mark and tags are left alone.
  if (d.fiscal.openDocument == fnopen::Receipt || d.fiscal.openDocument == fnopen::CorrectionReceipt) {
    d.fiscal.openDocument = fnopen::None;
    d.fiscal.tags.clear();
  }
  x.w.MarkDirty();
  Slip s(x);
  s.Center(u"ЧЕК АННУЛИРОВАН");
  // No storage document is made for a cancelled receipt, so the footer is plain and no document
  // number is used up.
  PlainFooter(s, d);
  return PrintLines(x, s.Lines());
}

int CancelCheck(Ctx& x) {
  if (!x.dev->receiptOpen) return rc::WrongMode;
  return Cancel(x);
}

// The administrator's cancel succeeds with nothing to cancel.
int SysAdminCancelCheck(Ctx& x) { return x.dev->receiptOpen ? Cancel(x) : rc::Ok; }

// Each call handles a single piece, with quantity 1.
int ExcisableOperation(Ctx& x) {
  const int op = x.c.I(P::OperationType);
  x.reqData = Le(op, 1) + Le(x.c.I(P::ExciseCode), 2);
  if (op >= 0 && op <= 3) return AddItem(x, op, ReceiptLine::Item, 1.0);
  // Adding 16 to a receipt type means its storno: 18 is the storno of type 2, a return of sale.
  // AddItem then refuses it if the open receipt has another type.
  if (op >= 16 && op <= 19) {
    if (!x.dev->receiptOpen) return rc::WrongMode;
    return AddItem(x, op - 16, ReceiptLine::Storno, 1.0);
  }
  x.extra = u"OperationType " + Num(op);
  return rc::BadParams;
}

// ------------------------------------------------------------ cash

int CashOperation(Ctx& x, bool income) {
  Device& d = *x.dev;
  if (d.receiptOpen) return code::ReceiptOpen;
  const int64_t summ = x.c.I64(P::Summ1);
  if (summ <= 0 || summ > kMaxAmount * 100) {
    x.extra = u"Summ1";
    return rc::BadParams;
  }
  const int64_t amount = Kopecks(summ);
  FiscalState& f = d.fiscal;
  // Checked before a shift may be opened, so a refused payout has no side effect. Opening a shift
  // does not touch the cash, so the result still holds afterwards.
  if (!income && amount > f.cash) {
    x.extra = u"в кассе " + Money(f.cash);
    return code::NoCash;
  }
  // Must come before the sums are added: a shift opened here sets cashIn and cashOut to zero and
  // would wipe out this very operation.
  if (int code = ShiftForReceipt(x)) return code;
  f.cash += income ? amount : -amount;
  (income ? f.cashIn : f.cashOut) += amount;
  x.w.MarkDirty();
  x.reqData = Le(amount, 5);
  Slip s(x);
  s.Center(income ? u"ВНЕСЕНИЕ" : u"ВЫПЛАТА");
  s.Pair(u"СУММА", u"=" + Money(amount));
  s.Pair(u"НАЛИЧНЫХ В КАССЕ", u"=" + Money(f.cash));
  // Cash in and out is not a storage document, so the slip ends with the date and shift only.
  PlainFooter(s, d);
  return PrintDocument(x, s);
}

int CashIncome(Ctx& x) { return CashOperation(x, true); }
int CashOutcome(Ctx& x) { return CashOperation(x, false); }

int RepeatDocument(Ctx& x) {
  if (x.dev->receiptOpen) return code::ReceiptOpen;
  const auto& last = x.dev->fiscal.lastDocument;
  if (last.empty()) return code::NoData;
  std::vector<u16string> lines;
  // The heading goes into a copy of the lines, so lastDocument does not gain another one with each
  // repeat.
  lines.push_back(u"КОПИЯ");
  lines.insert(lines.end(), last.begin(), last.end());
  return PrintLines(x, std::move(lines));
}

// There is no interrupted printing to resume here; the command succeeds and changes nothing.
int ContinuePrint(Ctx&) { return rc::Ok; }

// ------------------------------------------------------------ registers

// Money registers: 121..124 the shift's receipts by type (sale, buy, return
// of sale, return of buy), 241 cash in the drawer, 242 cash brought in and
// 243 paid out this shift, 245..248 all receipts by type since the storage
// was attached. Operation registers: 144..147 receipts of the shift by
// type, 148..151 all receipts by type, 152 the shift's receipt number.
int GetCashReg(Ctx& x) {
  const int n = x.c.I(P::RegisterNumber);
  x.reqData = Le(n, 1);
  if (n < 0 || n > 255) return rc::BadParams;
  const FiscalState& f = x.dev->fiscal;
  int64_t v = 0;
  // A number in range with no register behind it is not an error: it answers zero under this
  // general name.
  u16string name = u"Денежный регистр " + Num(n);
  if (n >= 121 && n <= 124) {
    v = f.shift.sums[n - 121];
    name = u"Сумма за смену: " + u16string(kReceiptTitles[n - 121]);
  } else if (n >= 245 && n <= 248) {
    v = f.grand.sums[n - 245];
    name = u"Сумма всего: " + u16string(kReceiptTitles[n - 245]);
  } else if (n == 241) {
    v = f.cash;
    name = u"Наличность в кассе";
  } else if (n == 242) {
    v = f.cashIn;
    name = u"Внесения за смену";
  } else if (n == 243) {
    v = f.cashOut;
    name = u"Выплаты за смену";
  }
  // The property takes hundredths of a kopeck, while the answer bytes below hold kopecks.
  x.c.Set(P::ContentsOfCashRegister, v * 100);
  x.c.SetStr(P::NameCashReg, name);
  x.ansData = Le(v, 6);
  return rc::Ok;
}

// The 32-bit counters kept in two operation registers (low half, high
// half), by the model's FN capability: receipts since the storage was
// attached, documents of the storage and shifts closed.
struct CounterPair {
  int low, high;
};
// The rows follow the order of kPairNames and of the index in PairCounter, so all of them must
// change together. The two layouts differ in the second and third pair.
constexpr CounterPair kPairsFN[3] = {{185, 186}, {196, 197}, {198, 199}};
constexpr CounterPair kPairsOld[3] = {{185, 186}, {195, 196}, {197, 198}};
const char16_t* const kPairNames[3] = {u"Чеков всего", u"Документов ФН", u"Закрытых смен"};

int64_t PairCounter(const Device& d, int index) {
  const FiscalState& f = d.fiscal;
  switch (index) {
    case 0: {
      int64_t n = 0;
      // Correction receipts are not in this sum, because Close counts them separately.
      for (int c : f.grand.counts) n += c;
      return n;
    }
    // The number of the latest document, not the size of the list.
    case 1: return f.docs.empty() ? 0 : f.docs.back().number;
    // CloseShift adds one for each closed shift, so this is the count of closed shifts, not the
    // number of the current one.
    default: return d.sessionNumber;
  }
}

int GetOperationReg(Ctx& x) {
  const int n = x.c.I(P::RegisterNumber);
  x.reqData = Le(n, 1);
  if (n < 0 || n > 255) return rc::BadParams;
  const FiscalState& f = x.dev->fiscal;
  int64_t v = 0;
  u16string name = u"Операционный регистр " + Num(n);
  if (n >= 144 && n <= 147) {
    v = f.shift.counts[n - 144];
    name = u"Чеков за смену: " + u16string(kReceiptTitles[n - 144]);
  } else if (n >= 148 && n <= 151) {
    v = f.grand.counts[n - 148];
    name = u"Чеков всего: " + u16string(kReceiptTitles[n - 148]);
  } else if (n == 152) {
    v = f.receiptNumber;
    name = u"Номер чека в смене";
  }
  // None of the pair numbers lies within 144 to 152, so the loop does not overwrite a value found
  // above.
  const auto& pairs = Prof(x).hasFN ? kPairsFN : kPairsOld;
  for (int i = 0; i < 3; ++i) {
    // Cut to 32 bits so that the high half fits one register. A counter of 70000 gives 4464 in the
    // low register and 1 in the high one, since 65536 + 4464 = 70000.
    const int64_t counter = PairCounter(*x.dev, i) & 0xFFFFFFFF;
    if (n == pairs[i].low) {
      v = counter & 0xFFFF;
      name = u16string(kPairNames[i]) + u" (младшая часть)";
    } else if (n == pairs[i].high) {
      v = counter >> 16;
      name = u16string(kPairNames[i]) + u" (старшая часть)";
    }
  }
  x.c.Set(P::ContentsOfOperationRegister, v);
  x.c.SetStr(P::NameOperationReg, name);
  x.ansData = Le(v, 2);
  return rc::Ok;
}

// Extended cash registers 4096..4522: 4096..4099 the shift's receipts by
// type, 4100..4103 all receipts by type; the count registers (the 27 the
// register keeps as counts) hold receipts of the shift by type, then all
// receipts by type, whole numbers.
constexpr int kCountRegisters[27] = {4228, 4229, 4230, 4243, 4256, 4269, 4282, 4283, 4285,
                                     4287, 4289, 4291, 4292, 4293, 4306, 4319, 4332, 4345,
                                     4346, 4348, 4350, 4352, 4354, 4355, 4357, 4359, 4361};

int GetCashRegEx(Ctx& x) {
  const int n = x.c.I(P::RegisterNumber);
  x.reqData = Le(n, 2);
  if (n < 4096 || n > 4522) return rc::BadParams;
  const FiscalState& f = x.dev->fiscal;
  int64_t currency = 0;
  u16string name = u"Денежный регистр (К) " + Num(n);
  // What a count register holds depends on its position in the list, not on its number: 4243 is
  // the fourth entry and so gives the shift's returns of buy. The list starts at 4228, clear of
  // the sums in 4096 to 4103.
  const int* count = std::find(std::begin(kCountRegisters), std::end(kCountRegisters), n);
  if (count != std::end(kCountRegisters)) {
    const auto k = count - std::begin(kCountRegisters);
    name = u"Счетчик " + Num(n);
    if (k < 4) {
      // Scaled by 10000 so that the money property reads as a whole number: 3 receipts give 30000,
      // that is 3.0000. Sums need only 100, as they are already in kopecks. List entries after the
      // eighth answer zero.
      currency = int64_t{f.shift.counts[k]} * 10000;
      name = u"Чеков за смену: " + u16string(kReceiptTitles[k]);
    } else if (k < 8) {
      currency = int64_t{f.grand.counts[k - 4]} * 10000;
      name = u"Чеков всего: " + u16string(kReceiptTitles[k - 4]);
    }
  } else if (n < 4100) {
    currency = f.shift.sums[n - 4096] * 100;
    name = u"Сумма за смену: " + u16string(kReceiptTitles[n - 4096]);
  } else if (n < 4104) {
    currency = f.grand.sums[n - 4100] * 100;
    name = u"Сумма всего: " + u16string(kReceiptTitles[n - 4100]);
  }
  x.c.Set(P::ContentsOfCashRegister, currency);
  x.c.SetStr(P::NameCashRegEx, name);
  // Dividing by 100 puts both kinds in the same unit: a sum comes back to kopecks, and a count of
  // 3 goes out as 300.
  x.ansData = Le(currency / 100, 6);
  return rc::Ok;
}

// Several names share one handler, such as Sale and SaleEx or the two correction openings, so a
// change to the function affects each of them. SysAdminCancelCheck is the one entry that asks for
// kAdmin instead of kOperator.
const OpRegistrar kReceiptOps{
    {"OpenSession", {0xE0, kDevice | kOperator, OpenSession}},
    {"PrintReportWithCleaning", {0x41, kDevice | kOperator, PrintReportWithCleaning}},
    {"PrintReportWithoutCleaning", {0x40, kDevice | kOperator, PrintReportWithoutCleaning}},
    {"PrintZReportInBuffer", {0xC6, kDevice | kOperator, PrintZReportInBuffer}},
    {"PrintZReportFromBuffer", {0xC7, kDevice | kOperator, PrintZReportFromBuffer}},
    {"PrintDepartmentReport", {0x42, kDevice | kOperator, PrintDepartmentReport}},
    {"PrintTaxReport", {0x43, kDevice | kOperator, PrintTaxReport}},
    {"PrintOperationReg", {0x2E, kDevice | kOperator, PrintOperationReg}},
    {"PrintCashierReport", {0x2F, kDevice | kOperator, PrintCashierReport}},
    {"PrintHourlyReport", {0x30, kDevice | kOperator, PrintHourlyReport}},
    {"PrintWareReport", {0x31, kDevice | kOperator, PrintWareReport}},
    {"OpenCheck", {0x8D, kDevice | kOperator, OpenCheck}},
    {"FNOpenCheckCorrection", {0xFF, kDevice | kOperator, FNOpenCheckCorrection}},
    {"FNOpenCheckCorrectionNDS20", {0xFF, kDevice | kOperator, FNOpenCheckCorrection}},
    {"OpenCheckNDS20", {0x8D, kDevice | kOperator, OpenCheck}},
    {"Sale", {0x80, kDevice | kOperator, Sale}},
    {"SaleEx", {0x80, kDevice | kOperator, Sale}},
    {"Buy", {0x81, kDevice | kOperator, Buy}},
    {"ReturnSale", {0x82, kDevice | kOperator, ReturnSale}},
    {"ReturnBuy", {0x83, kDevice | kOperator, ReturnBuy}},
    {"Storno", {0x84, kDevice | kOperator, Storno}},
    {"Discount", {0x86, kDevice | kOperator, Discount}},
    {"Charge", {0x87, kDevice | kOperator, Charge}},
    {"StornoDiscount", {0x8A, kDevice | kOperator, StornoDiscount}},
    {"StornoCharge", {0x8B, kDevice | kOperator, StornoCharge}},
    {"CheckSubTotal", {0x89, kDevice | kOperator, CheckSubTotal}},
    {"CloseCheck", {0x85, kDevice | kOperator, CloseCheck}},
    {"CloseCheckEx", {0x8E, kDevice | kOperator, CloseCheckEx}},
    {"FNOperation", {0xFF, kDevice | kOperator, FNOperation}},
    {"FNCloseCheckEx", {0xFF, kDevice | kOperator, FNCloseCheckEx}},
    {"CloseCheckWithKPK", {0x85, kDevice | kOperator, CloseCheckWithKPK}},
    {"CloseCheckBel", {0x85, kDevice | kOperator, CloseCheckBel}},
    {"CancelCheck", {0x88, kDevice | kOperator, CancelCheck}},
    {"SysAdminCancelCheck", {0x88, kDevice | kAdmin, SysAdminCancelCheck}},
    {"CashIncome", {0x50, kDevice | kOperator, CashIncome}},
    {"CashOutcome", {0x51, kDevice | kOperator, CashOutcome}},
    {"ExcisableOperation", {0x80, kDevice | kOperator, ExcisableOperation}},
    {"RepeatDocument", {0x8C, kDevice | kOperator, RepeatDocument}},
    {"ContinuePrint", {0xB0, kDevice | kOperator, ContinuePrint}},
    {"GetCashReg", {0x1A, kDevice | kOperator, GetCashReg}},
    {"GetOperationReg", {0x1B, kDevice | kOperator, GetOperationReg}},
    {"GetCashRegEx", {0x1A, kDevice | kOperator, GetCashRegEx}},
};

}  // namespace
}  // namespace velmor::emu
