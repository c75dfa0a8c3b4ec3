// The register's status as its printer emulation reports it: the counters of
// the fiscal side, the open shift's start, eight status bytes and the flags,
// all taken from the register's state. The emulated printer prints at once,
// so its print buffer is always empty and every command has completed.
#include <array>
#include <cmath>
#include <ctime>

#include "emulator/FiscalState.h"
#include "emulator/OpSupport.h"
#include "emulator/World.h"

namespace velmor::emu {
namespace {

// Of the device flags.
constexpr int kPointPositionFlag = 1 << 4;
constexpr int kDrawerOpenFlag = 1 << 11;
constexpr int64_t kDaySeconds = 24 * 3600;

// Status bytes 1 to 8; bit 0 is the least significant.
std::array<int, 8> StatusBytes(const Device& d) {
  std::array<int, 8> b{};
  b[0] = 0x01;         // command complete
  b[1] = 0x08 | 0x40;  // reserved (always 1), buffer empty
  b[2] = 0x80;         // command complete
  b[4] = 0x20;         // reserved (defaults to 1)
  // The current line count: the lines of the receipt being registered.
  b[5] = d.receiptOpen ? static_cast<int>(d.fiscal.lines.size() & 0xFF) : 0;
  b[6] = 0x20 | ((d.ecrFlags & kDrawerOpenFlag) ? 0x08 : 0);  // reserved (defaults to 1), the drawer
  return b;
}

void PutStatusBytes(Ctx& x) {
  static constexpr P kBytes[8] = {P::IBMStatusByte1, P::IBMStatusByte2, P::IBMStatusByte3, P::IBMStatusByte4,
                                  P::IBMStatusByte5, P::IBMStatusByte6, P::IBMStatusByte7, P::IBMStatusByte8};
  const std::array<int, 8> b = StatusBytes(*x.dev);
  for (size_t i = 0; i < b.size(); ++i) x.c.Set(kBytes[i], b[i]);
}

bool Serialised(const Device& d) {
  for (char16_t ch : d.serial)
    if (ch != u'0') return true;
  return false;
}

// Bits: 0 serialised, 1 fiscalised, 2 activated (a storage ready for
// work), 3 shift open, 4 the shift's 24 hours are over.
int LongFlags(const Device& d) {
  const int life = d.profile->hasFN ? EffectiveLifeState(d) : 0;
  int f = 0;
  if (Serialised(d)) f |= 1;
  if (life & 2) f |= 2;
  if (life & 1) f |= 4;
  if (d.sessionOpen) f |= 8;
  if (d.sessionOpen && d.NowSeconds() - d.sessionOpenedAt >= kDaySeconds) f |= 16;
  return f;
}

void PutSessionStart(Ctx& x) {
  std::tm tm{};
  if (x.dev->sessionOpen) {
    // The device clock counts seconds of the local calendar.
    const std::time_t t = static_cast<std::time_t>(x.dev->sessionOpenedAt);
    gmtime_r(&t, &tm);
  }
  const bool open = x.dev->sessionOpen;
  x.c.Set(P::IBMSessionDay, open ? tm.tm_mday : 0);
  x.c.Set(P::IBMSessionMonth, open ? tm.tm_mon + 1 : 0);
  x.c.Set(P::IBMSessionYear, open ? tm.tm_year % 100 : 0);  // one byte: the year of the century
  x.c.Set(P::IBMSessionHour, open ? tm.tm_hour : 0);
  x.c.Set(P::IBMSessionMin, open ? tm.tm_min : 0);
  x.c.Set(P::IBMSessionSec, open ? tm.tm_sec : 0);
}

int GetIBMStatus(Ctx& x) {
  Control& c = x.c;
  const Device& d = *x.dev;
  const double now = d.Now();
  c.SetDouble(P::Date, std::floor(now));
  c.SetDouble(P::Time, now - std::floor(now));
  c.Set(P::SessionNumber, d.sessionNumber);
  c.Set(P::IBMDocumentNumber, d.documentNumber);
  // Receipts by type since the storage was attached: sale, buy, return of
  // sale, return of buy.
  c.Set(P::IBMLastSaleReceiptNumber, d.fiscal.grand.counts[0]);
  c.Set(P::IBMLastBuyReceiptNumber, d.fiscal.grand.counts[1]);
  c.Set(P::IBMLastReturnSaleReceiptNumber, d.fiscal.grand.counts[2]);
  c.Set(P::IBMLastReturnBuyReceiptNumber, d.fiscal.grand.counts[3]);
  PutSessionStart(x);
  c.Set(P::Summ1, d.fiscal.cash * 100);
  c.SetBool(P::PointPosition, d.ecrFlags & kPointPositionFlag);  // how the amount reads
  PutStatusBytes(x);
  c.Set(P::IBMFlags, LongFlags(d));
  return rc::Ok;
}

int GetShortIBMStatus(Ctx& x) {
  PutStatusBytes(x);
  x.c.Set(P::IBMFlags, 1);  // the print buffer is empty
  return rc::Ok;
}

const OpRegistrar kIBMStatusOps{
    {"GetIBMStatus", {0, kDevice | kOperator, GetIBMStatus}},
    {"GetShortIBMStatus", {0, kDevice | kOperator, GetShortIBMStatus}},
};

}  // namespace
}  // namespace velmor::emu
