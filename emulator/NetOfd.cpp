// The exchange with the OFD: the fiscal storage's queue of unsent documents
// drains while a control that does not suspend the exchange works with the
// register and the OFD server and port are set; the exchange status and the
// storage's support of the OSU.
//
// The exchange begins at the first operation of such a control and then
// sends one document per interval (the "ofdSendIntervalMs" switch, 1000 ms
// by default; 0 sends everything at once), counted at the operations that
// follow. Controls that suspend the exchange neither begin nor stop it.
// Each delivery gives the document its OFD ticket and writes a line into the
// exchange log of table 20 (fields 8 to 17, ten lines, the newest last).
//
// The "ofdUnreachable" switch (env VELMOR_EMU_OFD_UNREACHABLE=1) makes the
// OFD unreachable: nothing is delivered, the transport bit stays clear, table
// 20 shows error flag 1 with code 10 (fields 6 and 7) and each failed
// attempt, one an interval and at most one a second, is logged. The next
// delivery clears the error.
#include <algorithm>
#include <optional>
#include <string_view>

#include "emulator/FiscalState.h"
#include "emulator/FiscalSupport.h"
#include "emulator/NetSupport.h"
#include "emulator/OpSupport.h"

namespace velmor::emu::net {

namespace {

// Bits of the exchange status.
constexpr int kTransport = 1 << 0;   // transport connection established
constexpr int kHasMessage = 1 << 1;  // a message waits for the OFD

bool OfdAddressSet(const Device& d) {
  const int t = d.profile->ofdTable;
  if (!t) return false;
  const FieldValue* server = d.Field(t, 1, 1);
  const FieldValue* port = d.Field(t, 1, 2);
  return server && port && !server->s.empty() && port->i != 0;
}

int ExchangeStatus(const Device& d) {
  int s = 0;
  if (UnsentCount(d.fiscal) > 0) s |= kHasMessage;
  if (d.ofdSendFrom != 0) s |= kTransport;
  return s;
}

// The OFD's error code table 20 shows while the OFD cannot be reached.
constexpr int kUnreachableCode = 10;
// The exchange log of table 20: fields 8 to 17, the newest last.
constexpr int kFirstLogField = 8, kLogLines = 10;

// "27.12.26 14:05 ФД 12 передан в ОФД": the device's time and the event.
void Log(Device& d, const std::u16string& event) {
  FieldValue* first = d.Field(20, 1, kFirstLogField);
  if (!first) return;
  int used = 0;
  while (used < kLogLines && !d.Field(20, 1, kFirstLogField + used)->s.empty()) ++used;
  if (used == kLogLines) {
    for (int i = 0; i + 1 < kLogLines; ++i)
      d.Field(20, 1, kFirstLogField + i)->s = d.Field(20, 1, kFirstLogField + i + 1)->s;
    used = kLogLines - 1;
  }
  d.Field(20, 1, kFirstLogField + used)->s = (fiscal::DateTimeText(d.Now()) + u" " + event).substr(0, 64);
}

void SetError(Device& d, int flag, int code) {
  if (FieldValue* f = d.Field(20, 1, 6)) f->i = flag;
  if (FieldValue* f = d.Field(20, 1, 7)) f->i = code;
}

std::u16string DocText(int number) { return u"ФД " + velmor::FromUtf8(std::to_string(number)); }

// While the OFD is unreachable nothing is delivered and the transport stays
// down; an attempt fails once an interval (a second at least) and is logged.
void FailedAttempts(World& w, Device& d, int64_t interval) {
  const int64_t now = NowMs();
  const int64_t every = std::max<int64_t>(interval, 1000);
  d.ofdSendFrom = 0;
  if (d.ofdFailedAt != 0 && now >= d.ofdFailedAt && now - d.ofdFailedAt < every) return;
  d.ofdFailedAt = now;
  const FiscalDoc* first = FirstUnsent(d.fiscal);
  SetError(d, 1, kUnreachableCode);
  Log(d, DocText(first ? first->number : 0) + u": нет связи с ОФД");
  w.MarkDirty();
}

// Sends what the elapsed time allows.
void ExchangeTick(Control& c, World& w, Device& d) {
  if (!d.profile->hasFN || c.B(P::OFDExchangeSuspended)) return;
  const int64_t before = d.ofdSendFrom;
  int unsent = UnsentCount(d.fiscal);
  const int64_t interval = SwitchInt(w, "ofdSendIntervalMs", "VELMOR_EMU_OFD_SEND_MS", kDefaultOFDSendIntervalMs);
  if (!OfdAddressSet(d) || unsent == 0) {
    d.ofdSendFrom = 0;
  } else if (SwitchOn(w, "ofdUnreachable", "VELMOR_EMU_OFD_UNREACHABLE")) {
    FailedAttempts(w, d, interval);
  } else {
    const int64_t now = NowMs();
    if (d.ofdSendFrom == 0 || now < d.ofdSendFrom) d.ofdSendFrom = now;  // begins (or the clock went back)
    int64_t sendable = interval <= 0 ? unsent : (now - d.ofdSendFrom) / interval;
    if (sendable > unsent) sendable = unsent;
    for (int64_t i = 0; i < sendable; ++i) {
      const FiscalDoc* first = FirstUnsent(d.fiscal);
      if (!first) break;
      const int number = first->number;
      if (!MarkSent(d.fiscal, number, d.Now())) break;
      --unsent;
      d.ofdFailedAt = 0;
      SetError(d, 0, 0);
      Log(d, DocText(number) + u" передан в ОФД");
      w.MarkDirty();
    }
    if (interval > 0) d.ofdSendFrom += sendable * interval;
    if (unsent == 0) d.ofdSendFrom = 0;
  }
  if (d.ofdSendFrom != before) w.MarkDirty();
}

void AfterLink(Ctx& x) { ExchangeTick(x.c, x.w, *x.dev); }

// The storage's OSU support as the switches set it: "osuSupportCode" makes
// the command fail with that code (51 and 55 are what older firmware
// answers), "osuSupportStatus" is the status reported (0 by default).
std::optional<int> BeforeOp(Ctx& x, std::string_view operation) {
  if (operation != "FNGetOSUSupportStatus" || !Prof(x).hasFN) return std::nullopt;
  const int64_t code = SwitchInt(x.w, "osuSupportCode", "VELMOR_EMU_OSU_CODE", 0);
  if (code > 0 && code <= 255) return static_cast<int>(code);
  return std::nullopt;
}

void AfterOp(Ctx& x, std::string_view operation, int code) {
  if (operation == "FNGetInfoExchangeStatus" && code == rc::Ok) {
    // The status of the storage, with the transport of the exchange that runs here.
    x.c.Set(P::InfoExchangeStatus, x.c.I(P::InfoExchangeStatus) | (ExchangeStatus(*x.dev) & kTransport));
    return;
  }
  if (operation != "FNGetOSUSupportStatus" || code != rc::Ok) return;
  const int64_t status = SwitchInt(x.w, "osuSupportStatus", "VELMOR_EMU_OSU_STATUS", -1);
  if (status >= 0 && status <= 255) x.c.Set(P::FNOSUSupportStatus, status);
}

// Table 20 shows the exchange as it stands.
void BeforeRead(Ctx& x, int table, int, int) {
  if (table != 20 || !x.dev->profile->ofdTable) return;
  Device& d = *x.dev;
  const FiscalDoc* first = FirstUnsent(d.fiscal);
  if (FieldValue* f = d.Field(20, 1, 1)) f->i = ExchangeStatus(d);
  if (FieldValue* f = d.Field(20, 1, 2)) f->i = UnsentCount(d.fiscal);
  if (FieldValue* f = d.Field(20, 1, 3)) f->i = first ? first->number : 0;
}

const HookRegistrar kOfdHooks{{AfterLink, BeforeRead, nullptr, BeforeOp, AfterOp}};

}  // namespace

}  // namespace velmor::emu::net
