// Notifications of the sale of marked goods (the layout is in
// emulator/MarkingState.h): a receipt closed in the data formats 1.2 with
// marked items adds one to the queue; the queue is read block by block from
// the first unconfirmed notification and a notification leaves it once
// confirmed with its check value.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "common/BinUtils.h"
#include "common/Cp1251.h"
#include "common/RegNumber.h"
#include "emulator/FiscalFFD.h"
#include "emulator/FiscalSupport.h"

namespace velmor::emu {

namespace {

using namespace fiscal;

constexpr size_t kBlockSize = 32;  // bytes of DataBlock at most
constexpr int kMarkingCodeTag = 2000;

int64_t UnixSeconds(double dateTime) { return std::llround((dateTime - 25569.0) * 86400.0); }

// The notification of a receipt's marked codes.
std::string NotificationBytes(const Device& d, const FiscalDoc& doc, const std::vector<MarkingCheck>& codes) {
  std::vector<FiscalTag> tags;
  tags.push_back(tlv::StringTag(1041, d.fnSerial));
  tags.push_back(tlv::BytesTag(1040, Le(doc.number, 4)));
  tags.push_back(tlv::BytesTag(1012, Le(UnixSeconds(doc.dateTime), 4)));
  for (const auto& c : codes) tags.push_back(tlv::BytesTag(kMarkingCodeTag, c.code));
  std::string bytes = std::string("\x01\x00\x00\x00", 4) + tlv::Encode(tags);
  const uint16_t crc = NotificationCRC(bytes);
  bytes[2] = static_cast<char>(crc & 0xFF);
  bytes[3] = static_cast<char>(crc >> 8);
  return bytes;
}

// The first unconfirmed notification from that number on, or null.
const MarkingNotification* FromNumber(const MarkingState& m, int number) {
  for (const auto& n : m.queue)
    if (n.number >= number) return &n;
  return nullptr;
}

void PutDateTime(Control& c, double dt) {
  c.SetDouble(P::Date, std::floor(dt));
  c.SetDouble(P::Time, dt - std::floor(dt));
}

int FNBeginReadNotifications(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  MarkingState& m = x.dev->fiscal.marking;
  const MarkingNotification* first = m.queue.empty() ? nullptr : &m.queue.front();
  x.c.Set(P::NotificationCount, static_cast<int64_t>(m.queue.size()));
  x.c.Set(P::NotificationNumber, first ? first->number : 0);
  x.c.Set(P::NotificationSize, first ? static_cast<int64_t>(first->bytes.size()) : 0);
  m.readNumber = first ? first->number : 0;
  m.readOffset = 0;
  m.messageState = first ? 1 : 0;
  x.ansData = Le(static_cast<int64_t>(m.queue.size()), 4) + Le(m.readNumber, 4) +
              Le(first ? static_cast<int64_t>(first->bytes.size()) : 0, 2);
  x.w.MarkDirty();
  return rc::Ok;
}

int FNReadNotificationBlock(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  MarkingState& m = x.dev->fiscal.marking;
  const MarkingNotification* n = m.readNumber > 0 ? FromNumber(m, m.readNumber) : nullptr;
  if (!n) {
    x.extra = u"нет уведомлений для чтения";
    return code::FNNoData;
  }
  // The one being read may have been confirmed meanwhile: the next starts at 0.
  size_t offset = n->number == m.readNumber ? static_cast<size_t>(m.readOffset) : 0;
  if (offset >= n->bytes.size()) offset = 0;
  const std::string block = n->bytes.substr(offset, kBlockSize);
  x.c.SetStr(P::DataBlock, velmor::Cp1251::ToUnicode(block));
  x.c.Set(P::DataOffset, static_cast<int64_t>(offset));
  x.c.Set(P::NotificationSize, static_cast<int64_t>(n->bytes.size()));
  x.c.Set(P::NotificationNumber, n->number);
  x.ansData = Le(n->number, 4) + Le(static_cast<int64_t>(offset), 2) + block;
  offset += block.size();
  if (offset >= n->bytes.size()) {
    // Read whole: it waits for its confirmation, the pointer goes on.
    m.readNumber = n->number + 1;
    m.readOffset = 0;
    m.messageState = 2;
  } else {
    m.readNumber = n->number;
    m.readOffset = static_cast<int>(offset);
    m.messageState = 1;
  }
  x.w.MarkDirty();
  return rc::Ok;
}

int FNConfirmNotificationRead(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  MarkingState& m = x.dev->fiscal.marking;
  const int number = x.c.I(P::NotificationNumber);
  const int64_t sum = x.c.I64(P::CheckSum);
  x.reqData = Le(number, 4) + Le(sum, 2);
  auto it = std::find_if(m.queue.begin(), m.queue.end(), [&](const auto& n) { return n.number == number; });
  if (it == m.queue.end()) {
    x.extra = u"нет неподтвержденного уведомления " + Num(number);
    return code::FNBadValue;
  }
  if (sum != NotificationCRC(it->bytes)) {
    x.extra = u"CheckSum " + Num(sum);
    return code::FNBadValue;
  }
  if (m.readNumber == number) m.readOffset = 0;  // the one half read is gone
  m.queue.erase(it);
  m.messageState = m.readOffset > 0 ? 1 : 0;
  x.w.MarkDirty();
  return rc::Ok;
}

int FNGetKMServerExchangeStatus(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  const MarkingState& m = x.dev->fiscal.marking;
  const MarkingNotification* first = m.queue.empty() ? nullptr : &m.queue.front();
  x.c.Set(P::MessageState, m.messageState);
  x.c.Set(P::MessageCount, static_cast<int64_t>(m.queue.size()));
  x.c.Set(P::MessageNumber, first ? first->number : 0);
  PutDateTime(x.c, first ? first->dateTime : 0);
  x.c.Set(P::FreeMemorySize, MarkingFillPercent(m));
  x.ansData = Le(m.messageState, 1) + Le(static_cast<int64_t>(m.queue.size()), 2) + Le(first ? first->number : 0, 4);
  return rc::Ok;
}

// A receipt that ended with marked codes: a notification when it was closed
// (its document is newer than the codes) in the formats 1.2; the codes go
// either way.
void AfterOp(Ctx& x, std::string_view, int) {
  if (!x.dev || !x.dev->profile || !x.dev->profile->hasFN) return;
  Device& d = *x.dev;
  MarkingState& m = d.fiscal.marking;
  if (m.realization.empty() || d.receiptOpen) return;
  const FiscalDoc* doc = d.fiscal.docs.empty() ? nullptr : &d.fiscal.docs.back();
  if (doc && doc->number > m.realizationFrom &&
      (doc->type == fndoc::Receipt || doc->type == fndoc::CorrectionReceipt) && ffd::Ffd12(d) &&
      !MarkingQueueFull(m) && m.nextNumber < INT32_MAX) {
    MarkingNotification n;
    n.number = m.nextNumber++;
    n.dateTime = doc->dateTime;
    n.bytes = NotificationBytes(d, *doc, m.realization);
    m.queue.push_back(std::move(n));
    m.savedCount = std::max(0, m.savedCount - static_cast<int>(m.realization.size()));
  }
  m.realization.clear();
  m.realizationFrom = 0;
  x.w.MarkDirty();
}

const OpRegistrar kNotificationOps{
    {"FNBeginReadNotifications", {0xFF, kDevice | kOperator, FNBeginReadNotifications}},
    {"FNReadNotificationBlock", {0xFF, kDevice | kOperator, FNReadNotificationBlock}},
    {"FNConfirmNotificationRead", {0xFF, kDevice | kOperator, FNConfirmNotificationRead}},
    {"FNGetKMServerExchangeStatus", {0xFF, kDevice | kOperator, FNGetKMServerExchangeStatus}},
};

const HookRegistrar kNotificationHooks{Hooks{.afterOp = AfterOp}};

}  // namespace
}  // namespace velmor::emu
