// Notifications of the sale of marked goods (the layout is in
// emulator/MarkingState.h): a receipt closed in the data formats 1.2 with
// marked items adds one to the queue; the queue is read block by block from
// the first unconfirmed notification and a notification leaves it once
// confirmed with its check value. Also the state as the store keeps it.
#include <cmath>
#include <string>

#include "common/BinUtils.h"
#include "common/Cp1251.h"
#include "common/RegNumber.h"
#include "emulator/FiscalFFD.h"
#include "emulator/FiscalSupport.h"
#include "emulator/JsonFile.h"

namespace velmor::emu {

using nlohmann::json;

// ------------------------------------------------------------ the stored state

namespace {

json CheckToJson(const MarkingCheck& c) {
  return {{"code", BinUtils::StrToHex(c.code)},
          {"type", c.markingType2},
          {"status", c.status},
          {"itemStatus", c.itemStatus}};
}

std::string BytesFrom(const json& j, const char* key, size_t maxBytes) {
  const BinUtils::THexStrict read = BinUtils::HexToStrStrict(GetString(j, key, std::string(), 3 * maxBytes));
  if (!read.Ok || read.Bytes.size() > maxBytes) throw BadValue("marking");
  return read.Bytes;
}

MarkingCheck CheckFromJson(const json& j) {
  if (!j.is_object()) throw BadValue("marking");
  MarkingCheck c;
  c.code = BytesFrom(j, "code", kMaxMarkingCode);
  c.markingType2 = static_cast<int>(GetInt(j, "type", 0, 0, 255));
  c.status = static_cast<int>(GetInt(j, "status", 0, 0, 255));
  c.itemStatus = static_cast<int>(GetInt(j, "itemStatus", 0, 0, 6));
  return c;
}

std::vector<MarkingCheck> ChecksFromJson(const json& j, const char* key, size_t most) {
  std::vector<MarkingCheck> out;
  auto it = j.find(key);
  if (it == j.end()) return out;
  if (!it->is_array() || it->size() > most) throw BadValue("marking");
  for (const json& c : *it) out.push_back(CheckFromJson(c));
  return out;
}

}  // namespace

json MarkingToJson(const MarkingState& m) {
  json accepted = json::array(), realization = json::array(), queue = json::array();
  for (const auto& c : m.accepted) accepted.push_back(CheckToJson(c));
  for (const auto& c : m.realization) realization.push_back(CheckToJson(c));
  for (const auto& n : m.queue)
    queue.push_back({{"number", n.number}, {"dateTime", n.dateTime}, {"bytes", BinUtils::StrToHex(n.bytes)}});
  return {{"waiting", m.waiting},
          {"checked", CheckToJson(m.checked)},
          {"checkStatus", m.checkStatus},
          {"savedCount", m.savedCount},
          {"accepted", std::move(accepted)},
          {"realization", std::move(realization)},
          {"realizationFrom", m.realizationFrom},
          {"queue", std::move(queue)},
          {"nextNumber", m.nextNumber},
          {"readNumber", m.readNumber},
          {"readOffset", m.readOffset},
          {"messageState", m.messageState}};
}

MarkingState MarkingFromJson(const json& j) {
  if (!j.is_object()) throw BadValue("marking");
  constexpr int64_t kI32 = INT32_MAX;
  MarkingState m;
  m.waiting = GetBool(j, "waiting", false);
  if (auto it = j.find("checked"); it != j.end()) m.checked = CheckFromJson(*it);
  m.checkStatus = static_cast<int>(GetInt(j, "checkStatus", 1, 1, 4));
  m.savedCount = static_cast<int>(GetInt(j, "savedCount", 0, 0, kI32));
  m.accepted = ChecksFromJson(j, "accepted", kMaxAcceptedCodes);
  m.realization = ChecksFromJson(j, "realization", kMaxReceiptCodes);
  m.realizationFrom = static_cast<int>(GetInt(j, "realizationFrom", 0, 0, kI32));
  m.nextNumber = static_cast<int>(GetInt(j, "nextNumber", 1, 1, kI32));
  if (auto it = j.find("queue"); it != j.end()) {
    if (!it->is_array() || it->size() > kNotificationCapacity) throw BadValue("marking");
    for (const json& n : *it) {
      if (!n.is_object()) throw BadValue("marking");
      MarkingNotification x;
      x.number = static_cast<int>(NeedInt(n, "number", 1, kI32));
      x.dateTime = GetReal(n, "dateTime", 0.0, 0.0, 2958465.0);
      x.bytes = BytesFrom(n, "bytes", kMaxNotification);
      // In number order, each below the next number given out.
      if ((!m.queue.empty() && x.number <= m.queue.back().number) || x.number >= m.nextNumber)
        throw BadValue("marking");
      m.queue.push_back(std::move(x));
    }
  }
  m.readNumber = static_cast<int>(GetInt(j, "readNumber", 0, 0, kI32));
  m.readOffset = static_cast<int>(GetInt(j, "readOffset", 0, 0, static_cast<int64_t>(kMaxNotification)));
  m.messageState = static_cast<int>(GetInt(j, "messageState", 0, 0, 2));
  return m;
}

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
// either way. The storage's figures of the notification area, which its
// own operations leave at 0, are filled in here.
void AfterOp(Ctx& x, std::string_view operation, int code) {
  if (!x.dev || !x.dev->profile || !x.dev->profile->hasFN) return;
  Device& d = *x.dev;
  MarkingState& m = d.fiscal.marking;
  if (code == rc::Ok && operation == "FNGetDocumentSize")
    x.c.Set(P::NotificationSize, m.queue.empty() ? 0 : static_cast<int64_t>(m.queue.front().bytes.size()));
  if (code == rc::Ok && operation == "FNGetFreeMemoryResource") x.c.Set(P::FNMarkingFillPercentage, MarkingFillPercent(m));
  if (m.realization.empty() || d.receiptOpen) return;
  const FiscalDoc* doc = d.fiscal.docs.empty() ? nullptr : &d.fiscal.docs.back();
  if (doc && doc->number > m.realizationFrom &&
      (doc->type == fndoc::Receipt || doc->type == fndoc::CorrectionReceipt) && ffd::Ffd12(d) &&
      !MarkingQueueFull(m)) {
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
