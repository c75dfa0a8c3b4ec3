// The print stations' operations: the print buffer, the journal, the
// non-fiscal document, the document title, cliché and trailer, and the test
// run, whose blocks print when later calls reach the register.
#include "emulator/Stations.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "emulator/FiscalSupport.h"
#include "emulator/World.h"

namespace velmor::emu {

Targets TargetsOf(const Control& c) {
  Targets t;
  t.receipt = c.B(P::UseReceiptRibbon);
  t.journal = c.B(P::UseJournalRibbon);
  t.slip = c.B(P::UseSlipDocument) || c.B(P::UseSlipCheck);
  return t;
}

// Operations run inside the world's session, which serialises them.
PrintMemory& PrintMemoryOf(const Ctx& x) {
  // The map lives as long as the process and fills on demand, so the first use of a register makes
  // an empty PrintMemory. std::map keeps its elements in place, so a reference taken here stays
  // valid when other registers are added.
  static std::map<std::string, PrintMemory> all;
  return all[(x.w.Dir() / x.dev->name).string()];
}

// The buffer is trimmed line by line, while printed counts each line handed in: 1200 lines into an
// empty memory leave the last 1000 in the buffer and printed at 1200.
void RecordPrinted(const Ctx& x, const std::vector<std::u16string>& lines) {
  PrintMemory& m = PrintMemoryOf(x);
  for (const std::u16string& l : lines) {
    m.buffer.push_back(l);
    if (m.buffer.size() > PrintMemory::kBufferLines) m.buffer.pop_front();
  }
  m.printed += static_cast<int64_t>(lines.size());
}

namespace {

using std::u16string;

constexpr int kOpenReceipt = 0x4A;  // "Открыт чек, операция невозможна"
// Table 4 "Текст в чеке": the trailer in its first rows, the cliché after it.
constexpr int kTextTable = 4;
constexpr int kTrailerRows = 4;
// Test blocks that a single late call prints at most.
constexpr int kMostTestBlocks = 10;

// Returns two different numbers: how many lines ReadPrintBufferLine can fetch now, and how many
// were printed since the last clear. They part once the buffer is full.
int ReadPrintBufferLineNumber(Ctx& x) {
  const PrintMemory& m = PrintMemoryOf(x);
  x.c.Set(P::PrintBufferLineNumber, static_cast<int64_t>(m.buffer.size()));
  x.c.Set(P::LineNumber, m.printed);
  return rc::Ok;
}

// 0 the line as printed, 1 without its control bytes, 2 with each of them
// as "<XX>".
int ReadPrintBufferLine(Ctx& x) {
  const PrintMemory& m = PrintMemoryOf(x);
  // Index 0 is the oldest kept line, so with a full buffer each further printed line shifts the
  // indexes down by one.
  const int n = x.c.I(P::LineNumber);
  const int format = x.c.I(P::PrintBufferFormat);
  if (n < 0 || n >= static_cast<int>(m.buffer.size())) {
    x.extra = u"номер строки";
    return rc::BadParams;
  }
  if (format < 0 || format > 2) {
    x.extra = u"формат строки";
    return rc::BadParams;
  }
  const u16string& line = m.buffer[static_cast<size_t>(n)];
  u16string out;
  for (char16_t ch : line) {
    // Characters from the space upwards pass in all three formats. A 0x1B is kept by format 0,
    // dropped by format 1 and written as "<1B>" by format 2.
    if (ch >= u' ' || format == 0) {
      out += ch;
    } else if (format == 2) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", static_cast<unsigned>(ch));
      out += U(hex);
    }
  }
  x.c.SetStr(P::StringForPrinting, std::move(out));
  x.reqData = Le(n, 2);
  return rc::Ok;
}

int ClearPrintBuffer(Ctx& x) {
  PrintMemory& m = PrintMemoryOf(x);
  m.buffer.clear();
  m.printed = 0;
  return rc::Ok;
}

// 0 prints the journal's lines on the receipt tape, 1 clears them.
int JournalOperation(Ctx& x) {
  PrintMemory& m = PrintMemoryOf(x);
  switch (x.c.I(P::OperationType)) {
    case 0: {
      // The journal is copied under a heading and stays as it is; only operation 1 empties it.
      std::vector<u16string> lines = {u"КОНТРОЛЬНАЯ ЛЕНТА"};
      lines.insert(lines.end(), m.journal.begin(), m.journal.end());
      return PrintLines(x, std::move(lines));
    }
    case 1:
      m.journal.clear();
      return rc::Ok;
    default:
      x.extra = u"тип операции";
      return rc::BadParams;
  }
}

// A receipt and a non-fiscal document exclude each other, and neither kind nests: with either one
// open the call is refused and changes nothing.
int OpenNonfiscalDocument(Ctx& x) {
  if (x.dev->receiptOpen || x.dev->nonfiscalOpen) return kOpenReceipt;
  x.dev->nonfiscalOpen = true;
  x.w.MarkDirty();
  return rc::Ok;
}

int CloseNonFiscalDocument(Ctx& x) {
  if (!x.dev->nonfiscalOpen) return rc::WrongMode;
  x.dev->nonfiscalOpen = false;
  x.w.MarkDirty();
  return rc::Ok;
}

int PrintDocumentTitle(Ctx& x) {
  const int number = x.c.I(P::DocumentNumber);
  if (number < 0) {
    x.extra = u"номер документа";
    return rc::BadParams;
  }
  // The running number rises by one with each title and is the register's own; the caller's
  // DocumentNumber is only printed beside it.
  ++x.dev->openDocumentNumber;
  x.w.MarkDirty();
  x.c.Set(P::OpenDocumentNumber, x.dev->openDocumentNumber);
  return PrintLines(x, {x.c.S(P::DocumentName) + u" № " + Num(number),
                        u"Сквозной № " + Num(x.dev->openDocumentNumber)});
}

// The rows of table 4 from `first` to `last` as printed lines.
std::vector<u16string> TextRows(const Device& d, int first, int last) {
  std::vector<u16string> lines;
  for (int row = first; row <= last; ++row) {
    const FieldValue* f = d.Field(kTextTable, row, 1);
    // The rows end at the first missing one, so the 1000 that Cliche passes is only an upper
    // bound: a table that ends at row 14 gives rows 5 to 14.
    if (!f) break;
    lines.push_back(f->s);
  }
  return lines;
}

std::vector<u16string> Trailer(const Device& d) { return TextRows(d, 1, kTrailerRows); }
std::vector<u16string> Cliche(const Device& d) { return TextRows(d, kTrailerRows + 1, 1000); }

int PrintCliche(Ctx& x) { return PrintLines(x, Cliche(*x.dev)); }
int PrintTrailer(Ctx& x) { return PrintLines(x, Trailer(*x.dev)); }

// Mode 1 prints the trailer first.
int FinishDocument(Ctx& x) {
  const int mode = x.c.I(P::FinishDocumentMode);
  if (mode != 0 && mode != 1) {
    x.extra = u"режим";
    return rc::BadParams;
  }
  if (mode == 1) return PrintLines(x, Trailer(*x.dev));
  // Mode 0 prints nothing, so the result of the last printing is set here directly.
  x.dev->lastPrintResult = 0;
  return rc::Ok;
}

std::vector<u16string> TestBlock(const Device& d, int n) {
  return {u"ТЕХНОЛОГИЧЕСКИЙ ПРОГОН № " + Num(n), fiscal::DateTimeText(d.Now()),
          u"0123456789 АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"};
}

int Test(Ctx& x) {
  const int period = x.c.I(P::RunningPeriod);
  if (period < 0 || period > 99) {
    x.extra = u"период прогона";
    return rc::BadParams;
  }
  PrintMemory& m = PrintMemoryOf(x);
  m.testRunning = true;
  m.testPeriod = period;
  // Block 1 prints at once and the next falls due one period later: period 5 started at device
  // second 1000 puts testNext at 1300. A call during a run starts it over.
  m.testBlocks = 1;
  m.testNext = x.dev->NowSeconds() + 60LL * period;
  x.reqData = Le(period, 1);
  return PrintLines(x, TestBlock(*x.dev, 1));
}

int InterruptTest(Ctx& x) {
  PrintMemory& m = PrintMemoryOf(x);
  if (m.testRunning) {
    m.testRunning = false;
    return PrintLines(x, {u"ПРОГОН ПРЕРВАН"});
  }
  return rc::Ok;
}

// The blocks that fell due since the last call, printed before the call.
void PrintDueTestBlocks(Ctx& x) {
  if (!x.dev) return;
  PrintMemory& m = PrintMemoryOf(x);
  // With period 0 no further block falls due, yet testRunning stays set, so InterruptTest still
  // prints its line.
  if (!m.testRunning || m.testPeriod == 0) return;
  const int64_t now = x.dev->NowSeconds();
  std::vector<u16string> lines;
  // The due time moves by whole periods, not from the moment of the call. With period 1, testNext
  // 1060 and now 1200, the blocks due at 1060, 1120 and 1180 print and testNext becomes 1240.
  for (int i = 0; i < kMostTestBlocks && now >= m.testNext; ++i) {
    const auto block = TestBlock(*x.dev, ++m.testBlocks);
    lines.insert(lines.end(), block.begin(), block.end());
    m.testNext += 60LL * m.testPeriod;
  }
  // Still behind after the most blocks one call prints: the missed rest is given up and the next
  // block comes a full period from now, so a long pause does not burden call after call.
  if (now >= m.testNext) m.testNext = now + 60LL * m.testPeriod;
  if (!lines.empty()) {
    // This runs within another operation's call, so that call's request bytes are put back after
    // the printing.
    const std::string request = x.reqData;
    PrintLines(x, std::move(lines));
    x.reqData = request;
  }
}

const HookRegistrar kTestRunHook{Hooks{.afterLink = PrintDueTestBlocks}};

const OpRegistrar kStationOps{
    {"ReadPrintBufferLineNumber", {0, kDevice, ReadPrintBufferLineNumber}},
    {"ReadPrintBufferLine", {0, kDevice, ReadPrintBufferLine}},
    {"ClearPrintBuffer", {0, kDevice, ClearPrintBuffer}},
    {"JournalOperation", {0, kDevice | kOperator, JournalOperation}},
    {"OpenNonfiscalDocument", {0xE2, kDevice | kOperator, OpenNonfiscalDocument}},
    {"CloseNonFiscalDocument", {0xE3, kDevice | kOperator, CloseNonFiscalDocument}},
    {"PrintDocumentTitle", {0x18, kDevice | kOperator, PrintDocumentTitle}},
    {"PrintCliche", {0x52, kDevice | kOperator, PrintCliche}},
    {"PrintTrailer", {0x54, kDevice | kOperator, PrintTrailer}},
    {"FinishDocument", {0x53, kDevice | kOperator, FinishDocument}},
    {"Test", {0x19, kDevice | kOperator, Test}},
    {"InterruptTest", {0x0E, kDevice | kOperator, InterruptTest}},
};

}  // namespace
}  // namespace velmor::emu
