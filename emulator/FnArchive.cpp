/*
 * Collects copies of stored fiscal documents in the control and writes them to a file as binary
 * records or a text listing. The begin operation puts an empty collection into the control's
 * fnArchive, each read appends one document to it, and the save filters and encodes it. Reading is
 * refused until a collection has begun. Saving leaves the collection in place, so it can be
 * written again with another type or filter.
 */
#include "emulator/FnArchive.h"

#include <cmath>
#include <memory>

#include "common/FileUtils.h"
#include "common/TextFile.h"
#include "emulator/DocumentText.h"
#include "emulator/FiscalFFD.h"
#include "emulator/FiscalSupport.h"

namespace velmor::emu {

using namespace fiscal;

// Twelve bytes of header, then 13 bytes plus the TLV for each document: TLVs of 10 and 20 bytes
// give 12 + 23 + 33 = 68.
std::string EncodeFnArchive(const std::vector<ArchiveItem>& items) {
  std::string out(kFnArchiveMagic, sizeof kFnArchiveMagic - 1);
  out += Le(static_cast<int64_t>(items.size()), 4);
  for (const ArchiveItem& item : items) {
    // dateTime counts days, and day 25569 is 1970-01-01: 25570.5 gives 1.5 * 86400 = 129600
    // seconds. Rounding below absorbs the inexact fraction of the day, and earlier dates are
    // written as 0.
    const double secs = (item.doc.dateTime - 25569.0) * 86400.0;
    out += Le(item.doc.number, 4);
    out += Le(item.doc.type, 1);
    out += Le(secs <= 0 ? 0 : std::llround(secs), 4);
    out += Le(static_cast<int64_t>(item.tags.size()), 4);
    out += item.tags;
  }
  return out;
}

std::vector<std::u16string> FnArchiveListing(const std::vector<ArchiveItem>& items) {
  std::vector<std::u16string> lines;
  for (const ArchiveItem& item : items) {
    for (auto& line : DocumentTextLines(item.doc, item.tags, item.fnSerial, true)) lines.push_back(std::move(line));
    lines.emplace_back();
  }
  return lines;
}

bool IsMarkingReceipt(const ArchiveItem& item) {
  const int type = item.doc.type;
  if (type != fndoc::Receipt && type != fndoc::CorrectionReceipt) return false;
  return TlvHolds(item.tags, 1162) || TlvHolds(item.tags, 1163);
}

namespace {

using Collection = std::vector<ArchiveItem>;

// fnArchive carries no element type, so this cast holds only while FNBeginReadArchive stores a
// Collection there. Null until then.
Collection* Begun(Ctx& x) { return static_cast<Collection*>(x.c.fnArchive.get()); }

int FNBeginReadArchive(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  // Beginning again replaces the collection, so documents gathered before are no longer in it.
  x.c.fnArchive = std::make_shared<Collection>();
  return rc::Ok;
}

int FNReadArchiveItem(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  const int n = x.c.I(P::DocumentNumber);
  x.reqData = Le(n, 4);
  Collection* items = Begun(x);
  if (!items) {
    x.extra = u"чтение архива не начато";
    return code::FNState;
  }
  const Device& d = *x.dev;
  const FiscalDoc* doc = d.fiscal.docs.Find(n);
  if (!doc) {
    x.extra = u"ФД " + Num(n);
    return code::FNNoData;
  }
  // Tags and serial are taken now, so saving needs nothing more from the device's storage. A
  // number read twice is added twice.
  items->push_back({*doc, ffd::DocumentTlv(d, *doc), d.fnSerial});
  PutDocument(x, *doc);
  x.c.Set(P::DocumentType, doc->type);
  return rc::Ok;
}

int FNSaveArchive(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  const int type = x.c.I(P::FNArchiveType);
  if (type != 0 && type != 1) {
    x.extra = u"FNArchiveType " + Num(type);
    return code::FNBadValue;
  }
  std::string name;
  if (int code = FileNameOf(x, name)) return code;
  const Collection* items = Begun(x);
  if (!items || items->empty()) {
    x.extra = u"в архив не прочитано ни одного документа";
    return code::FNNoData;
  }
  Collection kept;
  const bool markingOnly = x.c.B(P::MarkingOnly);
  for (const ArchiveItem& item : *items)
    if (!markingOnly || IsMarkingReceipt(item)) kept.push_back(item);
  if (kept.empty()) {
    x.extra = u"в архиве нет чеков с кодом товара";
    return code::FNNoData;
  }
  const std::string bytes = type == 0 ? EncodeFnArchive(kept) : velmor::EncodeTextLines(FnArchiveListing(kept));
  if (const int error = velmor::TryWriteFileAtomically(name, bytes)) {
    x.extra = velmor::FileCreateErrorText(name, error);
    return rc::BadData;
  }
  return rc::Ok;
}

const OpRegistrar kFnArchiveOps{
    {"FNBeginReadArchive", {0xFF, kDevice | kOperator, FNBeginReadArchive}},
    {"FNReadArchiveItem", {0xFF, kDevice | kOperator, FNReadArchiveItem}},
    {"FNSaveArchive", {0xFF, kDevice | kOperator, FNSaveArchive}},
};

}  // namespace
}  // namespace velmor::emu
