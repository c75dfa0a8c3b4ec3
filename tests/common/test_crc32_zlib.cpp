// Our CRC-32 against zlib's, over the notification archive as well.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "common/Crc32.h"
#include "testprogram/fiscalstorage/untFNNotificationArchive.h"

namespace velmor {
namespace {

// Start is the CRC of the bytes before these, which lets two separate pieces be summed as if they
// were joined.
uint32_t ZlibCrc(std::string_view Bytes, uLong Start = 0) {
  return static_cast<uint32_t>(
      crc32(Start, reinterpret_cast<const Bytef*>(Bytes.data()), static_cast<uInt>(Bytes.size())));
}

// Reads the four bytes at 371 to 374, low byte first, by starting from the last: 60 BE CD AC gives
// 0xACCDBE60.
uint32_t StoredCrc(const std::string& File) {
  uint32_t Value = 0;
  for (int i = 3; i >= 0; --i) Value = (Value << 8) | static_cast<uint8_t>(File[371 + static_cast<std::size_t>(i)]);
  return Value;
}

std::string Archive(const std::string& Data) {
  TFNNotificationArchive A(u"Quorell: Lintara 1.0.0", "0000000001008723", "9999078900001234", 4);
  A.Add(7, Data);
  return A.FileData();
}

TEST(Crc32Zlib, AgreesWithZlib) {
  EXPECT_EQ(ZlibCrc("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32("123456789"), ZlibCrc("123456789"));
  std::string All;
  for (int i = 0; i < 1000; ++i) All += static_cast<char>(i * 7);
  EXPECT_EQ(Crc32(All), ZlibCrc(All));
  // The cut at 333 is no multiple of eight (41 * 8 + 5), so both parts end in an incomplete step.
  EXPECT_EQ(Crc32Append(Crc32(All.substr(0, 333)), All.substr(333)), ZlibCrc(All));
}

TEST(Crc32Zlib, TheArchiveCRCCoversAllButItsOwnBytes) {
  const std::string Data("\x01\x02\x92\x47\x03\x04\x05\x06\x07\x08", 10);
  const std::string File = Archive(Data);
  const std::string_view Bytes(File);
  // The value cannot cover itself, so the sum runs over bytes 0 to 370 and goes on from 375.
  const uint32_t Oracle = ZlibCrc(Bytes.substr(375), ZlibCrc(Bytes.substr(0, 371)));
  EXPECT_EQ(StoredCrc(File), Oracle);
  // The fixed number also notices a change in the archive's layout, which the comparison above
  // would follow without failing.
  EXPECT_EQ(StoredCrc(File), 0xACCDBE60u);
  // A changed byte outside the value changes it; one inside does not.
  for (std::size_t Offset : {0, 370, 375, 388, 371, 374}) {
    std::string Changed = File;
    Changed[Offset] = static_cast<char>(Changed[Offset] ^ 0x5A);
    const std::string_view C(Changed);
    const uint32_t Value = ZlibCrc(C.substr(375), ZlibCrc(C.substr(0, 371)));
    // 370 and 375 are the neighbours of the stored value, 371 and 374 its first and last byte. A
    // change within a single byte always alters a CRC-32, so the inequality is certain, not just
    // likely.
    EXPECT_EQ(Value != Oracle, Offset < 371 || Offset > 374) << Offset;
  }
}

}  // namespace
}  // namespace velmor
