/*
 * Builds the check value and archive record of a marking notification, and keeps the notifications
 * in a list.
 */
#include "testprogram/fiscalstorage/Notifications.h"

#include "common/RegNumber.h"
#include "testprogram/fiscalstorage/untFNNotificationArchive.h"

#include <stdexcept>

namespace velmor {

uint16_t TNotification::GetCRC() const { return NotificationCRC(Data); }

std::string TNotification::GetData() const {
  // The length counts Data alone: 10 bytes of Data make a record of 14.
  return Int2ValueTLV(201, 2) + Int2ValueTLV(static_cast<int64_t>(Data.size()), 2) + Data;
}

const TNotification& TNotifications::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw std::out_of_range("notification index out of range");
  return FItems[static_cast<std::size_t>(Index)];
}

const TNotification& TNotifications::Add(int32_t Number, std::string Data) {
  FItems.push_back(TNotification{Number, std::move(Data)});
  // The reference holds only until the next Add or Clear, since the vector may move its items.
  return FItems.back();
}

}  // namespace velmor
