// The exchange with the OFD: the fiscal storage's queue of unsent documents
// drains while a control that does not suspend the exchange works with the
// register and the OFD server and port are set; the exchange status and the
// storage's support of the OSU.
//
// The exchange begins at the first operation of such a control and then
// sends one document per interval (the "ofdSendIntervalMs" switch, 1000 ms
// by default; 0 sends everything at once), counted at the operations that
// follow. Controls that suspend the exchange neither begin nor stop it.
#include <optional>
#include <string_view>

#include "emulator/FiscalState.h"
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

// Sends what the elapsed time allows.
void ExchangeTick(Control& c, World& w, Device& d) {
  if (!d.profile->hasFN || c.B(P::OFDExchangeSuspended)) return;
  const int64_t before = d.ofdSendFrom;
  int unsent = UnsentCount(d.fiscal);
  if (!OfdAddressSet(d) || unsent == 0) {
    d.ofdSendFrom = 0;
  } else {
    const int64_t now = NowMs();
    const int64_t interval = SwitchInt(w, "ofdSendIntervalMs", "VELMOR_EMU_OFD_SEND_MS", kDefaultOFDSendIntervalMs);
    if (d.ofdSendFrom == 0 || now < d.ofdSendFrom) d.ofdSendFrom = now;  // begins (or the clock went back)
    int64_t sendable = interval <= 0 ? unsent : (now - d.ofdSendFrom) / interval;
    if (sendable > unsent) sendable = unsent;
    for (int64_t i = 0; i < sendable; ++i) {
      const FiscalDoc* first = FirstUnsent(d.fiscal);
      if (!first || !MarkSent(d.fiscal, first->number)) break;
      --unsent;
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
