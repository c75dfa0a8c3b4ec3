// The driver's receipt database: every fiscal document the emulated fiscal
// storages have stored, found by the storage's serial number, also after the
// register got a fresh storage. An entry is the archive's compact record; its
// text is the document's rendering (emulator/DocumentText.h), made when asked.
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "emulator/DocumentText.h"
#include "emulator/FiscalFFD.h"
#include "emulator/FiscalSupport.h"
#include "emulator/OpSupport.h"
#include "emulator/World.h"

namespace velmor::emu {
namespace {

using std::u16string;
using namespace fiscal;

struct Cursor {
  std::vector<FiscalDoc> docs;  // the shift's documents in number order
  size_t next = 0;
  u16string fnSerial;
};

// The storage the request names: the register's own when no serial is given.
struct Target {
  Device* dev = nullptr;  // the register holding that storage now, if any
  u16string fnSerial;
};

// DBDocType: receipts by their type as opened (1 income, 2 expense, 3 return
// of income, 4 return of expense); every other document 0.
int DocType(const FiscalDoc& d) {
  if (d.type != fndoc::Receipt) return 0;
  switch (d.operationType) {
    case 1:
      return 1;
    case 2:
      return 3;
    case 3:
      return 2;
    case 4:
      return 4;
    default:
      return 0;
  }
}

// The document as FNGetDocumentAsString renders it, without tag numbers.
// A registration reads its tags from its registration, so it is rendered
// from the register that holds its storage (`holder` when known).
std::vector<u16string> DocumentLines(Ctx& x, const Device* holder, const FiscalDoc& d, const u16string& fnSerial) {
  if (!holder && (d.type == fndoc::Registration || d.type == fndoc::Reregistration))
    for (const Device& dev : x.w.Devices())
      if (dev.profile->hasFN && dev.fnSerial == fnSerial) holder = &dev;
  if (holder)
    if (const FiscalDoc* own = holder->fiscal.docs.Find(d.number))
      return DocumentTextLines(*own, ffd::DocumentTlv(*holder, *own), fnSerial, false);
  return DocumentTextLines(d, d.tlv, fnSerial, false);
}

// Resolves the path and serial of the request; links the register when no
// serial names the storage or when the document is to be printed.
int Resolve(Ctx& x, bool print, Target& t) {
  const u16string path = x.c.S(P::DBFilePath);
  if (!path.empty()) {
    // Only looked at: nothing is opened, created or written there.
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::path(velmor::ToUtf8(path)), ec)) {
      x.extra = path;
      return rc::DBNotFound;
    }
  }
  const u16string serial = x.c.S(P::SerialNumber);
  if (serial.empty() || print) {
    if (int code = LinkDevice(x)) return code;
  }
  if (serial.empty()) {
    if (!Prof(x).hasFN) return rc::NotSupported;
    t.dev = x.dev;
    t.fnSerial = x.dev->fnSerial;
    return rc::Ok;
  }
  t.fnSerial = serial;
  if (x.dev && x.dev->fnSerial == serial) {
    t.dev = x.dev;
    return rc::Ok;
  }
  for (Device& d : x.w.Devices())
    if (d.profile->hasFN && d.fnSerial == serial) {
      t.dev = &d;
      return rc::Ok;
    }
  return rc::Ok;
}

std::vector<FiscalDoc> Documents(Ctx& x, const Target& t) {
  if (t.dev) return {t.dev->fiscal.docs.begin(), t.dev->fiscal.docs.end()};
  return x.w.StoredDocuments(t.fnSerial);
}

void PutEntry(Ctx& x, const Device* holder, const FiscalDoc& d, const u16string& fnSerial) {
  PutDocument(x, d);
  x.c.Set(P::SessionNumber, d.sessionNumber);
  x.c.Set(P::DBDocType, DocType(d));
  x.c.Set(P::Summ1, d.type == fndoc::Receipt ? d.total * 100 : 0);
  x.c.SetStr(P::StringForPrinting, JoinLines(DocumentLines(x, holder, d, fnSerial)));
}

int Print(Ctx& x, const Device* holder, const FiscalDoc& d, const u16string& fnSerial) {
  return PrintLines(x, DocumentLines(x, holder, d, fnSerial));
}

int Find(Ctx& x, bool print) {
  Target t;
  if (int code = Resolve(x, print, t)) return code;
  const int number = x.c.I(P::DocumentNumber);
  const std::vector<FiscalDoc> docs = Documents(x, t);
  if (docs.empty() && !t.dev) {
    x.extra = t.fnSerial;
    return rc::DBNotFound;  // a storage the world never had
  }
  for (const FiscalDoc& d : docs)
    if (d.number == number) {
      PutEntry(x, t.dev, d, t.fnSerial);
      return print ? Print(x, t.dev, d, t.fnSerial) : rc::Ok;
    }
  x.extra = u"ФД " + Num(number);
  return rc::DBNoDocument;
}

int DBFindDocument(Ctx& x) { return Find(x, false); }
int DBPrintDocument(Ctx& x) { return Find(x, true); }

int DBQueryDocumentsInSession(Ctx& x) {
  Target t;
  if (int code = Resolve(x, false, t)) return code;
  std::vector<FiscalDoc> docs = Documents(x, t);
  if (docs.empty() && !t.dev) {
    x.extra = t.fnSerial;
    return rc::DBNotFound;
  }
  auto cursor = std::make_shared<Cursor>();
  const int session = x.c.I(P::SessionNumber);
  for (FiscalDoc& d : docs)
    if (d.sessionNumber == session) cursor->docs.push_back(std::move(d));
  cursor->fnSerial = t.fnSerial;
  x.c.dbCursor = std::move(cursor);
  return rc::Ok;
}

int Next(Ctx& x, bool print) {
  auto* cursor = static_cast<Cursor*>(x.c.dbCursor.get());
  if (!cursor || cursor->next >= cursor->docs.size()) return rc::DBEnd;
  if (print) {
    if (int code = LinkDevice(x)) return code;
  }
  const FiscalDoc& d = cursor->docs[cursor->next];
  const Device* holder = x.dev && x.dev->fnSerial == cursor->fnSerial ? x.dev : nullptr;
  PutEntry(x, holder, d, cursor->fnSerial);
  if (print) {
    if (int code = Print(x, holder, d, cursor->fnSerial)) return code;
  }
  ++cursor->next;
  return rc::Ok;
}

int DBGetNextDocument(Ctx& x) { return Next(x, false); }
int DBPrintNextDocument(Ctx& x) { return Next(x, true); }

const OpRegistrar kReceiptDbOps{
    {"DBFindDocument", {0, 0, DBFindDocument}},
    {"DBPrintDocument", {0, 0, DBPrintDocument}},
    {"DBQueryDocumentsInSession", {0, 0, DBQueryDocumentsInSession}},
    {"DBGetNextDocument", {0, 0, DBGetNextDocument}},
    {"DBPrintNextDocument", {0, 0, DBPrintNextDocument}},
};

}  // namespace
}  // namespace velmor::emu
