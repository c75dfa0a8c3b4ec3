// The register's memory card: blocks in sequence into the card's files, the
// end marker, the capacity, and the raw format command.
#include <gtest/gtest.h>

#include "EmuFixture.h"
#include "common/Cp1251.h"

namespace emutest {
namespace {

// Sends blocks through one control and compares the files in the card's folder with the bytes
// sent. The sequence of an upload lasts from call to call, so the order of the sends matters in
// each test.
class SDCard : public EmuTest {
 protected:
  fs::path Card(const char* file) const { return Dir() / "sdcard" / file; }
  // A repeatable pattern: seed 1 gives 1, 8, 15 and so on, kept to one byte. Another seed gives
  // other content, so a block written in place of another shows up.
  static std::string Bytes(size_t n, int seed) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>((i * 7 + seed) & 0xFF));
    return s;
  }
  // Block data travels as text, one character a byte, hence the conversion through the code page.
  // An empty block is the end marker. The control's own result code comes back, so refusals can be
  // tested too.
  int Send(velmor::TVelmor& d, int type, int number, const std::string& bytes) {
    d.set_FileType(type);
    d.set_BlockNumber(number);
    d.set_BlockData(velmor::Cp1251::ToUnicode(bytes));
    return d.LoadBlockOnSDCard();
  }
  void SetUp() override {
    EmuTest::SetUp();
    d = Com1();
  }
  void TearDown() override {
    // The control goes before the fixture it works in is taken down.
    d.reset();
    EmuTest::TearDown();
  }
  std::unique_ptr<velmor::TVelmor> d;
};

TEST_F(SDCard, BlocksInSequenceBuildTheFileOfTheirType) {
  // 389 bytes make blocks 0 to 2 of 128 bytes and block 3 of 5, so the end marker below is number
  // 4.
  const std::string loader = Bytes(128 * 3 + 5, 1);
  for (int k = 0; k * 128 < static_cast<int>(loader.size()); ++k) {
    ASSERT_EQ(Send(*d, 0, k, loader.substr(static_cast<size_t>(k) * 128, 128)), 0) << k;
    EXPECT_EQ(d->BlockNumber(), k) << "the call leaves BlockNumber alone";
  }
  ASSERT_EQ(Send(*d, 0, 4, ""), 0) << "the end marker";
  EXPECT_EQ(ReadFileBytes(Card("loader.bin")), loader);
  EXPECT_FALSE(fs::exists(Card("firmware.bin")));
  // Every byte value crosses as one character.
  std::string all;
  for (int b = 0; b < 128; ++b) all.push_back(static_cast<char>(b * 2 + 1));
  ASSERT_EQ(Send(*d, 1, 0, all), 0);
  EXPECT_EQ(ReadFileBytes(Card("firmware.bin")), all);
  // Block 0 starts a file anew.
  ASSERT_EQ(Send(*d, 0, 0, "abc"), 0);
  EXPECT_EQ(ReadFileBytes(Card("loader.bin")), "abc");
}

TEST_F(SDCard, BlocksOutOfSequenceOrTooLongWriteNothing) {
  ASSERT_EQ(Send(*d, 1, 0, Bytes(128, 0)), 0);
  ASSERT_EQ(Send(*d, 1, 1, Bytes(128, 1)), 0);
  const std::string before = ReadFileBytes(Card("firmware.bin"));
  struct Row {
    int type, number;
    size_t size;
  };
  // Block 2 of the firmware is due. The rows skip ahead, repeat a block, exceed 128 bytes by one,
  // start the loader without block 0, and name an unknown file type.
  for (const Row& r : {Row{1, 3, 10}, Row{1, 1, 10}, Row{1, 2, 129}, Row{0, 1, 10}, Row{2, 0, 10}}) {
    SCOPED_TRACE(r.number);
    EXPECT_NE(Send(*d, r.type, r.number, Bytes(r.size, 2)), 0);
    EXPECT_FALSE(d->ResultCodeDescription().empty());
    EXPECT_EQ(ReadFileBytes(Card("firmware.bin")), before);
  }
  // Refused blocks don't move the sequence on, so number 2 is still the one expected.
  ASSERT_EQ(Send(*d, 1, 2, Bytes(1, 3)), 0) << "the expected block still goes";
  ASSERT_EQ(Send(*d, 1, 3, ""), 0);
  EXPECT_NE(Send(*d, 1, 4, "x"), 0) << "a closed file takes no more blocks";
  // 128 + 128 + 1 bytes; the end marker and the refused block add nothing.
  EXPECT_EQ(fs::file_size(Card("firmware.bin")), 257u);
}

TEST_F(SDCard, TheCardHoldsSixteenMebibytes) {
  // Most of the card filled beforehand, as a file left by an earlier upload.
  fs::create_directories(Dir() / "sdcard");
  { std::ofstream(Card("loader.bin"), std::ios::binary) << std::string((16u << 20) - 200, 'L'); }
  // 200 bytes are free across both files. The first block leaves 72, so a second of 128 is refused
  // and one of 72 fits, under the same number.
  ASSERT_EQ(Send(*d, 1, 0, Bytes(128, 0)), 0);
  EXPECT_NE(Send(*d, 1, 1, Bytes(128, 0)), 0) << "past the capacity";
  EXPECT_EQ(fs::file_size(Card("firmware.bin")), 128u);
  ASSERT_EQ(Send(*d, 1, 1, Bytes(72, 0)), 0) << "up to it exactly";
}

TEST_F(SDCard, TheFormatCommandRemovesBothFiles) {
  ASSERT_EQ(Send(*d, 0, 0, "loader"), 0);
  ASSERT_EQ(Send(*d, 1, 0, "firmware"), 0);
  d->set_BinaryConversion(1);
  d->set_TransferBytes(u"FE 04 00 00 00 00");
  ASSERT_EQ(d->ExchangeBytes(), 0);
  EXPECT_FALSE(fs::exists(Card("loader.bin")));
  EXPECT_FALSE(fs::exists(Card("firmware.bin")));
  // Block 1 would have been next after block 0, so the refusal shows that the format also dropped
  // the sequence.
  EXPECT_NE(Send(*d, 1, 1, "more"), 0) << "the upload ended with the format";
  // Set again because the exchange puts its answer into the same property.
  d->set_TransferBytes(u"FE 04 00 00 00 00");
  EXPECT_EQ(d->ExchangeBytes(), 0) << "an empty card formats too";
}

}  // namespace
}  // namespace emutest
