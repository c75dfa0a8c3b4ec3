// What the fiscal storage keeps of marking codes: the code checked and
// waiting to be accepted or declined, the results accepted for the next
// items, the marked codes of the open receipt, and the queue of
// notifications not yet confirmed with the read pointer over it. Kept in
// FiscalState::marking and saved in the store's row of the register.
//
// A notification (the emulator's own layout): two bytes of format (01 00),
// the check value in bytes 3 and 4 (least significant first:
// NotificationCRC of the other bytes), then tags as the documents keep
// them: the storage's serial 1041, the receipt's document number 1040, its
// date and time 1012 (seconds since 1970, four bytes) and a tag 2000 per
// marking code with the code's bytes.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace velmor::emu {

// One check of a code and what the storage saved of it.
struct MarkingCheck {
  std::string code;      // the code's bytes
  int markingType2 = 0;  // the kind the structure gave (0..5, 255)
  int status = 0;        // the check result as KMServerCheckingStatus gives it
  int itemStatus = 0;    // the planned status checked for (1..6)
  bool operator==(const MarkingCheck&) const = default;
};

struct MarkingNotification {
  int number = 0;
  double dateTime = 0;  // of the receipt, TDateTime
  std::string bytes;
  bool operator==(const MarkingNotification&) const = default;
};

struct MarkingState {
  bool waiting = false;  // `checked` waits for accept or decline
  MarkingCheck checked;
  int checkStatus = 1;   // MCCheckStatus: 1 nothing checked, 4 answered online, 2 offline
  int savedCount = 0;    // MCCheckResultSavedCount
  std::vector<MarkingCheck> accepted;     // for the next items, oldest first
  std::vector<MarkingCheck> realization;  // the marked codes of the open receipt
  int realizationFrom = 0;  // the storage's last document number when the first came
  std::vector<MarkingNotification> queue;  // unconfirmed, by number
  int nextNumber = 1;
  // The read pointer: the notification read next (0 none) and the offset
  // in it; MessageState as FNGetKMServerExchangeStatus reports it.
  int readNumber = 0;
  int readOffset = 0;
  int messageState = 0;
  bool operator==(const MarkingState&) const = default;
};

// Limits the storage keeps to.
inline constexpr size_t kMaxMarkingCode = 255;      // bytes of one code
inline constexpr size_t kMaxAcceptedCodes = 100;    // results saved for the next items
inline constexpr size_t kMaxReceiptCodes = 100;     // marked codes in one receipt
inline constexpr size_t kNotificationCapacity = 1000;  // queued notifications: the area is full
inline constexpr size_t kMaxNotification = 65535;   // bytes of one notification

// The notification area's fill in per cent, and whether it is full.
inline int MarkingFillPercent(const MarkingState& m) {
  return static_cast<int>(m.queue.size() * 100 / kNotificationCapacity);
}
inline bool MarkingQueueFull(const MarkingState& m) { return m.queue.size() >= kNotificationCapacity; }

// The state as the store keeps it, and back; the reader throws BadValue
// ("marking") on a member of the wrong type, outside its limits, or a queue
// out of order, so a damaged row never reaches the operations.
nlohmann::json MarkingToJson(const MarkingState& m);
MarkingState MarkingFromJson(const nlohmann::json& j);

}  // namespace velmor::emu
