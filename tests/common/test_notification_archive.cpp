// The archive of marking notifications byte for byte, its refusals, and the
// percentage the archive page shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/BinUtils.h"
#include "common/Crc32.h"
#include "common/FileUtils.h"
#include "common/RegNumber.h"
#include "common/Utf.h"
#include "driver/Exceptions.h"
#include "testprogram/fiscalstorage/untFNNotificationArchive.h"
#include "tests/common/TempDir.h"

namespace velmor {
namespace {

namespace fs = std::filesystem;
using testing::TTempDir;

const std::string kData("\x01\x02\x92\x47\x03\x04\x05\x06\x07\x08", 10);

TFNNotificationArchive GoldenArchive() {
  TFNNotificationArchive Archive(u"Quorell: Lintara 1.0.0", "0000000001008723", "9999078900001234", 4);
  Archive.Add(7, kData);
  return Archive;
}

std::string Hex(std::string_view Bytes) { return BinUtils::StrToHex(Bytes); }

// A notification of Size bytes that carries its own check value.
std::string ValidNotification(std::size_t Size, char Fill) {
  std::string Data(Size, Fill);
  const uint16_t CRC = NotificationCRC(Data);
  Data[2] = static_cast<char>(CRC & 0xFF);
  Data[3] = static_cast<char>(CRC >> 8);
  return Data;
}

std::u16string MessageOf(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const Exception& E) {
    return E.Message();
  }
  return u"(no error)";
}

std::vector<std::string> Names(const TTempDir& Dir) {
  std::vector<std::string> Out;
  for (const auto& Entry : fs::directory_iterator(Dir.Path())) Out.push_back(Entry.path().filename().string());
  return Out;
}

TEST(NotificationArchive, TheGoldenFileByteForByte) {
  const std::string File = GoldenArchive().FileData();
  ASSERT_EQ(File.size(), 389u);
  EXPECT_EQ(Hex(File.substr(0, 5)), "8E E2 E7 A5 E2");
  EXPECT_EQ(File.substr(40, 26), std::string(26, ' '));
  EXPECT_EQ(File.substr(66, 22), "Quorell: Lintara 1.0.0");
  EXPECT_EQ(File.substr(88, 234), std::string(234, ' '));
  EXPECT_EQ(File.substr(322, 20), "0000000001008723    ");
  EXPECT_EQ(File.substr(342, 16), "9999078900001234");
  EXPECT_EQ(Hex(File.substr(358)),
            "04 07 00 00 00 07 00 00 00 01 00 00 00 60 BE CD AC C9 00 0A 00 01 02 92 47 03 04 05 06 07 08");
}

TEST(NotificationArchive, TheCRCLeavesItsOwnFourBytesOut) {
  std::string File = GoldenArchive().FileData();
  const std::string_view Bytes(File);
  const uint32_t Skipped = Crc32Append(Crc32(Bytes.substr(0, 371)), Bytes.substr(375));
  EXPECT_EQ(Skipped, 0xACCDBE60u);
  // Counting the four bytes as zeros would give another value.
  std::string Zeroed = File;
  Zeroed.replace(371, 4, std::string(4, '\0'));
  EXPECT_EQ(Crc32(Zeroed), 0xF4D195F5u);
}

TEST(NotificationArchive, ListOrderGivesTheHeaderNumbers) {
  TFNNotificationArchive Archive(u"P", "R", "S", 0x0104);
  for (int32_t Number : {12, 3, 9}) Archive.Add(Number, ValidNotification(20, static_cast<char>(Number)));
  const std::string File = Archive.FileData();
  EXPECT_EQ(File.size(), 375u + 3 * 24);
  // The first and last of the list, not the smallest and largest.
  EXPECT_EQ(Hex(File.substr(358, 13)), "04 0C 00 00 00 09 00 00 00 03 00 00 00");
  EXPECT_EQ(File.substr(375 + 24, 4), std::string("\xC9\x00\x14\x00", 4));
}

TEST(NotificationArchive, FieldsAreCutOrFilled) {
  const std::u16string Long(300, u'я');
  TFNNotificationArchive Archive(Long, std::string(25, '1'), "12", 2);
  Archive.Add(1, ValidNotification(4, 'x'));
  const std::string File = Archive.FileData();
  EXPECT_EQ(File.size(), 375u + 8);
  EXPECT_EQ(File.substr(66, 256), std::string(256, '\xEF'));
  EXPECT_EQ(File.substr(322, 20), std::string(20, '1'));
  EXPECT_EQ(File.substr(342, 16), "12" + std::string(14, ' '));
  // What code page 866 lacks becomes "?"; 8-bit fields go as they stand.
  EXPECT_EQ(AnsiToOem(u"Ё€a"), "\xF0?a");
  EXPECT_EQ(AddFinalSpaces(std::string_view("abc"), 2), "ab");
  EXPECT_EQ(AddFinalSpaces(std::u16string_view(u"ab"), 4), u"ab  ");
}

TEST(NotificationArchive, Int2ValueTLV) {
  EXPECT_EQ(Hex(Int2ValueTLV(201, 2)), "C9 00");
  EXPECT_EQ(Hex(Int2ValueTLV(0x0102030405060708, 8)), "08 07 06 05 04 03 02 01");
  EXPECT_EQ(Hex(Int2ValueTLV(-1, 3)), "FF FF FF");
  EXPECT_EQ(Hex(Int2ValueTLV(0x1FF, 1)), "FF");
  for (int Len : {0, 9, -1}) EXPECT_EQ(MessageOf([Len] { Int2ValueTLV(1, Len); }), u"to large data") << Len;
}

TEST(NotificationArchive, AddRefusesABadCheckValueAndOversizedData) {
  TFNNotificationArchive Archive(u"P", "R", "S", 4);
  std::string Bad = kData;
  Bad[2] ^= 1;
  EXPECT_EQ(MessageOf([&] { Archive.Add(7, Bad); }), u"Notification 7: Invalid CRC");
  // The item is in the list all the same.
  ASSERT_EQ(Archive.Notifications().Count(), 1);
  EXPECT_EQ(Archive.Notifications().Items(0).Data, Bad);
  // Shorter than four bytes: the carried value counts as 0.
  EXPECT_EQ(MessageOf([&] { Archive.Add(-3, "ab"); }), u"Notification -3: Invalid CRC");
  // A length the record's two bytes cannot hold is refused and not kept.
  EXPECT_EQ(MessageOf([&] { Archive.Add(8, ValidNotification(65536, 'z')); }), u"Notification 8: data too large");
  EXPECT_EQ(Archive.Notifications().Count(), 2);
  EXPECT_EQ(MessageOf([&] { Archive.Add(9, ValidNotification(65535, 'z')); }), u"(no error)");
  EXPECT_EQ(Hex(Archive.Notifications().Items(2).GetData().substr(0, 4)), "C9 00 FF FF");
  EXPECT_THROW(Archive.Notifications().Items(3), std::out_of_range);
}

TEST(NotificationArchive, SaveToFileWritesAllOrNothing) {
  TTempDir Dir;
  // An empty archive: the error, and no file.
  const TFNNotificationArchive Empty(u"P", "R", "S", 4);
  EXPECT_EQ(MessageOf([&] { Empty.SaveToFile(Dir.File("empty.crpt2")); }), u"Нет ни одного уведомления");
  EXPECT_EQ(Names(Dir), std::vector<std::string>());

  const TFNNotificationArchive Archive = GoldenArchive();
  Archive.SaveToFile(Dir.File("a.crpt2"));
  EXPECT_EQ(ReadFileData(Dir.File("a.crpt2")), Archive.FileData());

  // A folder that does not exist: the file and the system's reason.
  const std::string Missing = Dir.File("missing/a.crpt2");
  EXPECT_EQ(MessageOf([&] { Archive.SaveToFile(Missing); }),
            u"Не удалось создать файл \"" + FromUtf8(Missing) + u"\". Нет такого файла или каталога");

  // A write failing after part of the bytes: the old file keeps its bytes
  // and no temporary file stays.
  const std::string Old = Dir.Write("b.crpt2", "old bytes");
  SetFileWriter([](int Fd, const char* Data, std::size_t Size) -> ssize_t {
    if (Size < 389) {
      errno = ENOSPC;
      return -1;
    }
    return ::write(Fd, Data, 100);
  });
  EXPECT_THROW(Archive.SaveToFile(Old), EFCreateError);
  SetFileWriter({});
  EXPECT_EQ(ReadFileData(Old), "old bytes");
  std::vector<std::string> Left = Names(Dir);
  std::sort(Left.begin(), Left.end());
  EXPECT_EQ(Left, (std::vector<std::string>{"a.crpt2", "b.crpt2"}));
}

TEST(RoundedPercent, HalvesGoToTheEvenNumber) {
  const int64_t Expected[] = {12, 25, 38, 50, 62, 75, 88, 100};
  for (int64_t d = 1; d <= 8; ++d) EXPECT_EQ(BinUtils::RoundedPercent(d, 8), Expected[d - 1]) << d;
  const struct {
    int64_t Part, Whole, Percent;
  } Cases[] = {{0, 0, 0}, {5, 0, 0}, {1, -4, 0}, {0, 3, 0}, {1, 3, 33}, {2, 3, 67}, {1, 200, 0}, {3, 200, 2},
               {5, 200, 2}, {7, 200, 4}, {9, 8, 112}, {2147483647, 2147483647, 100}};
  for (const auto& C : Cases) EXPECT_EQ(BinUtils::RoundedPercent(C.Part, C.Whole), C.Percent) << C.Part << "/" << C.Whole;
}

}  // namespace
}  // namespace velmor
