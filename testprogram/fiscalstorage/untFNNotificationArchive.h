// The report on sales of marked goods: the archive file of marking
// notifications that the user passes on to the marking system.
//
// The file (integers little-endian, offsets from 0):
//     0   66  the title and 26 blanks, code page 866
//    66  256  the program name, cut or filled with blanks, code page 866
//   322   20  the registration number, cut or filled, 8-bit as it stands
//   342   16  the FN serial number, cut or filled, 8-bit as it stands
//   358    1  the FFD version's low byte
//   359    4  the number of the first notification of the list
//   363    4  the number of the last notification of the list
//   367    4  the count of notifications
//   371    4  CRC-32 of the whole file without these four bytes
//   375  ...  per notification: C9 00, the length (2 bytes), the data
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "testprogram/fiscalstorage/Notifications.h"

namespace velmor {

inline constexpr std::size_t kArchiveHeaderSize = 375;
inline constexpr std::size_t kArchiveCRCOffset = 371;

class TFNNotificationArchive {
 public:
  // RNM and FNSerial are 8-bit text as the device tables give them.
  TFNNotificationArchive(std::u16string ProgName, std::string RNM, std::string FNSerial, int32_t FFDVersion);

  const TNotifications& Notifications() const { return FNotifications; }

  // Puts the notification at the end of the list, then compares its check
  // value with the one it carries (0 when it is shorter than 4 bytes): a
  // difference raises "Notification <n>: Invalid CRC", the item staying in
  // the list. Data of 65536 bytes or more, whose length no record can hold,
  // is refused with "Notification <n>: data too large" and not added.
  void Add(int32_t Number, std::string Data);

  // The whole file in memory. An empty list raises "Нет ни одного
  // уведомления".
  std::string FileData() const;
  // Writes FileData through the atomic writer: on any failure no file and no
  // temporary file is left, and a file of that name keeps its old bytes.
  // Raises EFCreateError naming the file and the system's reason.
  void SaveToFile(const std::string& FileName) const;

 private:
  std::u16string FProgName;
  std::string FRNM;
  std::string FFNSerial;
  int32_t FFFDVersion;
  TNotifications FNotifications;
};

// The Len lowest bytes of Value, least significant first; Len outside 1..8
// raises "to large data".
std::string Int2ValueTLV(int64_t Value, int Len);
// Text cut to its first Len characters, or filled with blanks to Len.
std::string AddFinalSpaces(std::string_view Text, std::size_t Len);
std::u16string AddFinalSpaces(std::u16string_view Text, std::size_t Len);
// Text in code page 866, one byte per character; a character the code page
// lacks becomes "?".
std::string AnsiToOem(std::u16string_view Text);

}  // namespace velmor
