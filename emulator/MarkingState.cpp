// The marking state as the store keeps it: codes and notification bytes as
// hexadecimal text, every member checked when read back.
#include "emulator/MarkingState.h"

#include "common/BinUtils.h"
#include "emulator/JsonFile.h"

namespace velmor::emu {

using nlohmann::json;

namespace {

json CheckToJson(const MarkingCheck& c) {
  return {{"code", BinUtils::StrToHex(c.code)},
          {"type", c.markingType2},
          {"status", c.status},
          {"itemStatus", c.itemStatus}};
}

// The bound of 3 * maxBytes given to GetString is looser than the two digits a byte takes: 765 for
// a code of 255 bytes, against 510 digits. The exact limit is therefore the test on the decoded
// size, which has to stay.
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
  // Zero lies below the planned statuses 1 to 6 but must be accepted: MarkingToJson also writes
  // `checked` when nothing was checked, and that default check carries 0.
  c.itemStatus = static_cast<int>(GetInt(j, "itemStatus", 0, 0, 6));
  return c;
}

// A missing key reads as an empty list. A value that is no array, or is longer than `most`, throws
// before an element is read.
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
  // Started as arrays because a default json is null: an empty list would be saved as null and
  // fail the is_array test on reading.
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

// Fills a local state, so a throw at any member leaves the caller with no half-read result. The
// keys here and in MarkingToJson have to change together.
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
  // Read ahead of the queue, whose loop compares against it. With nextNumber 5, queued numbers 2
  // and 4 pass, while 2 and 2, or a 5, throw.
  m.nextNumber = static_cast<int>(GetInt(j, "nextNumber", 1, 1, kI32));
  if (auto it = j.find("queue"); it != j.end()) {
    if (!it->is_array() || it->size() > kNotificationCapacity) throw BadValue("marking");
    for (const json& n : *it) {
      if (!n.is_object()) throw BadValue("marking");
      MarkingNotification x;
      // Unlike the members read with a default, the number has none to fall back on, since the
      // order check below depends on it.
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
  // The upper limit is inclusive, so the pointer may stand just past the last byte of a
  // notification of full length.
  m.readOffset = static_cast<int>(GetInt(j, "readOffset", 0, 0, static_cast<int64_t>(kMaxNotification)));
  m.messageState = static_cast<int>(GetInt(j, "messageState", 0, 0, 2));
  return m;
}

}  // namespace velmor::emu
