/*
 * Collects marking notifications and lays them out as one binary archive file. Each notification
 * is checked as it is added, and the order of adding becomes the order of the records. The file is
 * built whole in memory: a header of fixed-width fields, then the records, then the checksum
 * written into the place kept for it. Saving passes those finished bytes to the atomic writer.
 */
#include "testprogram/fiscalstorage/untFNNotificationArchive.h"

#include "common/Cp1251.h"
#include "common/Crc32.h"
#include "common/FileUtils.h"
#include "common/ResText.h"
#include "driver/Exceptions.h"

namespace velmor {

namespace {

constexpr std::u16string_view kTitle = u"Отчет о реализации маркированного товара";
// The largest length that the two length bytes of a record can express.
constexpr std::size_t kMaxData = 0xFFFF;

std::u16string NumberText(int32_t Number) {
  const std::string Text = std::to_string(Number);
  return std::u16string(Text.begin(), Text.end());
}

std::string Int32Bytes(int32_t Value) { return Int2ValueTLV(static_cast<uint32_t>(Value), 4); }

}  // namespace

// Bits above the requested bytes are dropped without an error: 375 (0x0177) with Len 2 gives 77
// 01, with Len 1 just 77. A negative value gives its two's complement bytes.
std::string Int2ValueTLV(int64_t Value, int Len) {
  if (Len < 1 || Len > 8) throw Exception(u"to large data");
  std::string Bytes(static_cast<std::size_t>(Len), '\0');
  const auto Bits = static_cast<uint64_t>(Value);
  for (int i = 0; i < Len; ++i) Bytes[static_cast<std::size_t>(i)] = static_cast<char>((Bits >> (8 * i)) & 0xFF);
  return Bytes;
}

std::string AddFinalSpaces(std::string_view Text, std::size_t Len) {
  std::string Result(Text.substr(0, Len));
  Result.resize(Len, ' ');
  return Result;
}

std::u16string AddFinalSpaces(std::u16string_view Text, std::size_t Len) {
  std::u16string Result(Text.substr(0, Len));
  Result.resize(Len, u' ');
  return Result;
}

std::string AnsiToOem(std::u16string_view Text) { return Cp866::FromUnicode(Text, '?'); }

TFNNotificationArchive::TFNNotificationArchive(std::u16string ProgName, std::string RNM, std::string FNSerial,
                                               int32_t FFDVersion)
    : FProgName(std::move(ProgName)), FRNM(std::move(RNM)), FFNSerial(std::move(FNSerial)), FFFDVersion(FFDVersion) {}

void TFNNotificationArchive::Add(int32_t Number, std::string Data) {
  if (Data.size() > kMaxData) throw Exception(u"Notification " + NumberText(Number) + u": data too large");
  const TNotification& Item = FNotifications.Add(Number, std::move(Data));
  uint16_t Carried = 0;
  // Bytes 2 and 3 hold the check value, low byte first: 34 12 is read as 0x1234. The casts to
  // uint8_t keep bytes from 0x80 up from being widened as negative numbers.
  if (Item.Data.size() >= 4)
    Carried = static_cast<uint16_t>(static_cast<uint8_t>(Item.Data[2]) | (static_cast<uint8_t>(Item.Data[3]) << 8));
  if (Item.GetCRC() != Carried) throw Exception(u"Notification " + NumberText(Number) + u": Invalid CRC");
}

std::string TFNNotificationArchive::FileData() const {
  const int Count = FNotifications.Count();
  if (Count == 0) throw Exception(GetRes(u"Нет ни одного уведомления"));
  std::string File;
  std::size_t Size = kArchiveHeaderSize;
  // The 4 is the start of each record, two tag bytes and two length bytes, that precedes the data.
  for (int i = 0; i < Count; ++i) Size += 4 + FNotifications.Items(i).Data.size();
  File.reserve(Size);
  // Padding before the conversion still gives exactly 66 bytes, because code page 866 takes one
  // byte per character.
  File += AnsiToOem(AddFinalSpaces(kTitle, 66));
  File += AnsiToOem(AddFinalSpaces(FProgName, 256));
  File += AddFinalSpaces(FRNM, 20);
  File += AddFinalSpaces(FFNSerial, 16);
  File += static_cast<char>(FFFDVersion & 0xFF);
  // First and last go by position in the list, not by the smallest and largest number.
  File += Int32Bytes(FNotifications.Items(0).Number);
  File += Int32Bytes(FNotifications.Items(Count - 1).Number);
  File += Int32Bytes(Count);
  // Holds the checksum's place at offsets 371 to 374, so that the records start at 375.
  File += std::string(4, '\0');
  for (int i = 0; i < Count; ++i) File += FNotifications.Items(i).GetData();
  // The four bytes of the value are left out, not counted as zeros.
  const std::string_view Bytes(File);
  const uint32_t CRC = Crc32Append(Crc32(Bytes.substr(0, kArchiveCRCOffset)), Bytes.substr(kArchiveHeaderSize));
  // Replaces four bytes by four, so no offset moves. Bytes is a view into File, which is why File
  // isn't changed until the checksum has been computed.
  File.replace(kArchiveCRCOffset, 4, Int2ValueTLV(CRC, 4));
  return File;
}

void TFNNotificationArchive::SaveToFile(const std::string& FileName) const {
  WriteFileAtomically(FileName, FileData());
}

}  // namespace velmor
