// Marking notifications as read from the fiscal storage, and the list that
// keeps them in the order they were read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmor {

// One marking notification. Its bytes 3 and 4 (counting from 1) hold its own
// check value, little-endian.
struct TNotification {
  int32_t Number = 0;
  std::string Data;  // the bytes exactly as read

  // NotificationCRC of Data: the check value the bytes should carry.
  uint16_t GetCRC() const;
  // The archive record: tag 201 and the length, two bytes each, then Data.
  std::string GetData() const;
};

// The notifications in insertion order; the list owns them.
class TNotifications {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises std::out_of_range for an index outside the list.
  const TNotification& Items(int Index) const;
  // Adds the notification at the end and returns it.
  const TNotification& Add(int32_t Number, std::string Data);
  void Clear() { FItems.clear(); }

 private:
  std::vector<TNotification> FItems;
};

}  // namespace velmor
