// Memory dumps: the device codes and their sizes, blocks of 128 bytes with
// their numbers, every byte value, the error after the last block, the
// restart by a new request, and the end of a stream.
#include <gtest/gtest.h>

#include "EmuFixture.h"
#include "common/Cp1251.h"

namespace emutest {
namespace {

class DumpStreams : public EmuTest {
 protected:
  void SetUp() override {
    EmuTest::SetUp();
    ::setenv("VELMOR_EMU_DUMP_DELAY_MS", "0", 1);
    d = Com1();
  }
  void TearDown() override {
    d.reset();
    ::unsetenv("VELMOR_EMU_DUMP_DELAY_MS");
    EmuTest::TearDown();
  }
  // The whole dump of the device, block by block, checking the numbers.
  std::string Download(int code) {
    d->set_DeviceCode(code);
    EXPECT_EQ(d->DampRequest(), 0);
    const int blocks = d->DataBlockNumber();
    std::string bytes;
    for (int i = 1; i <= blocks; ++i) {
      EXPECT_EQ(d->GetData(), 0) << i;
      EXPECT_EQ(d->DataBlockNumber(), i);
      const std::string block = velmor::Cp1251::FromUnicode(d->DataBlock());
      EXPECT_LE(block.size(), 128u);
      if (i < blocks) {
        EXPECT_EQ(block.size(), 128u);
      }
      bytes += block;
    }
    return bytes;
  }
  std::unique_ptr<velmor::TVelmor> d;
};

TEST_F(DumpStreams, EachDeviceHasItsSizeAndName) {
  struct Row {
    int code;
    int blocks;
    const char16_t* name;
  };
  const Row rows[] = {{0x07, 33, u"Оперативная память"},
                      {0x06, 2048, u"Память программ"},
                      {0x09, 65536, u"Образ uLinux"},
                      {0x86, 0, u"Память программ КЯ"},
                      {0x03, 1, u"Часы"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    d->set_DeviceCode(r.code);
    ASSERT_EQ(d->DampRequest(), 0);
    EXPECT_EQ(d->DataBlockNumber(), r.blocks);
    EXPECT_EQ(d->DeviceCodeDescription(), r.name);
  }
  for (int code : {11, 0x85, -1, 256}) {
    d->set_DeviceCode(code);
    EXPECT_NE(d->DampRequest(), 0) << code;
    EXPECT_FALSE(d->ResultCodeDescription().empty());
  }
}

TEST_F(DumpStreams, BlocksCarryEveryByteValueAndEndWithAnError) {
  const std::string ram = Download(0x07);
  ASSERT_EQ(ram.size(), 4113u);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(static_cast<uint8_t>(ram[static_cast<size_t>(b)]), b);
  EXPECT_NE(d->GetData(), 0) << "nothing after the last block";
  EXPECT_FALSE(d->ResultCodeDescription().empty());
  // The same device and serial number give the same bytes; another device others.
  EXPECT_EQ(Download(0x07), ram);
  const std::string program = Download(0x06);
  EXPECT_EQ(program.size(), 256u * 1024);
  EXPECT_NE(program.substr(256, 512), ram.substr(256, 512));
  EXPECT_EQ(Download(0x86), "");
}

TEST_F(DumpStreams, ARequestRestartsTheStreamAndAnInterruptEndsIt) {
  d->set_DeviceCode(0x07);
  ASSERT_EQ(d->DampRequest(), 0);
  ASSERT_EQ(d->GetData(), 0);
  ASSERT_EQ(d->GetData(), 0);
  EXPECT_EQ(d->DataBlockNumber(), 2);
  ASSERT_EQ(d->DampRequest(), 0);
  ASSERT_EQ(d->GetData(), 0);
  EXPECT_EQ(d->DataBlockNumber(), 1) << "restarted";
  EXPECT_EQ(velmor::Cp1251::FromUnicode(d->DataBlock()).substr(0, 3), std::string("\0\1\2", 3));
  EXPECT_EQ(d->InterruptDataStream(), 0);
  EXPECT_NE(d->GetData(), 0) << "no stream open";
  EXPECT_EQ(d->InterruptDataStream(), 0) << "also with none open";
}

}  // namespace
}  // namespace emutest
