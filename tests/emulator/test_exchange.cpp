#include <gtest/gtest.h>

#include "EmuFixture.h"

namespace emutest {
namespace {

TEST_F(EmuTest, RawCommandsAnswerInHex) {
  auto d = Com1();
  d->set_BinaryConversion(1);
  d->set_TransferBytes(u"13 1e 00 00 00");
  ASSERT_EQ(d->ExchangeBytes(), 0);
  EXPECT_EQ(d->TransferBytes(), u"13 00 1E");
  EXPECT_EQ(d->ECRInput(), u"13 1E 00 00 00");
  EXPECT_EQ(d->ECROutput(), u"13 00 1E");

  d->set_TransferBytes(u"FE EB 00 00 00 00");
  ASSERT_EQ(d->ExchangeBytes(), 0);
  const std::u16string answer = d->TransferBytes();
  EXPECT_EQ(answer.substr(0, 5), u"FE 00");
  EXPECT_GT(answer.size(), 6u) << "the version text follows";

  // Short status: command, result, operator, flags (two bytes), mode.
  d->set_TransferBytes(u"10 1E 00 00 00");
  ASSERT_EQ(d->ExchangeBytes(), 0);
  EXPECT_EQ(d->TransferBytes().substr(0, 8), u"10 00 1E");
  EXPECT_EQ(d->TransferBytes().substr(d->TransferBytes().size() - 2), u"04");

  // Wrong password in the command.
  d->set_TransferBytes(u"10 01 02 03 04");
  EXPECT_EQ(d->ExchangeBytes(), 79);
  EXPECT_EQ(d->TransferBytes(), u"10 4F");
}

TEST_F(EmuTest, UnknownCommandsAreRefusedByTheRegister) {
  auto d = Com1();
  d->set_BinaryConversion(1);
  int unsupported = 0;
  for (int c = 0; c < 256; ++c) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", c);
    d->set_TransferBytes(velmor::FromUtf8(buf));
    const int code = d->ExchangeBytes();
    ASSERT_GE(code, 0) << c;
    if (code == 55) {
      ++unsupported;
      EXPECT_EQ(d->TransferBytes(), velmor::FromUtf8(std::string(buf) + " 37"));
    }
  }
  EXPECT_GT(unsupported, 200);
  d->set_TransferBytes(u"FE 99 00 00 00 00");
  EXPECT_EQ(d->ExchangeBytes(), 55);
}

TEST_F(EmuTest, MalformedHexIsNotSent) {
  auto d = Com1();
  d->set_BinaryConversion(1);
  ASSERT_EQ(d->GetShortECRStatus(), 0);
  for (const char16_t* text : {u"1", u"ZZ", u"1 23", u"13 1E 00 00 0", u"", u"   ", u"0x13"}) {
    d->set_TransferBytes(text);
    EXPECT_EQ(d->ExchangeBytes(), -6) << Narrow(text);
    EXPECT_EQ(d->TransferBytes(), text) << "left as it was";
    EXPECT_EQ(d->ECRInput(), u"") << "nothing was sent";
  }
  d->set_BinaryConversion(7);
  d->set_TransferBytes(u"13 1E 00 00 00");
  EXPECT_EQ(d->ExchangeBytes(), -4);
}

TEST_F(EmuTest, RawExchangeNeedsTheLinkToo) {
  auto d = Com1();
  d->set_BaudRate(1);
  d->set_BinaryConversion(1);
  d->set_TransferBytes(u"13 1E 00 00 00");
  EXPECT_EQ(d->ExchangeBytes(), -1);
  EXPECT_EQ(d->TransferBytes(), u"13 1E 00 00 00");
}

TEST_F(EmuTest, PingAndPortNames) {
  auto d = Com1();
  d->set_URL(u"127.0.0.1");
  ASSERT_EQ(d->Ping(), 0);
  EXPECT_EQ(d->PingResult(), 0);
  d->set_URL(u"unknown.invalid");
  ASSERT_EQ(d->Ping(), 0);
  EXPECT_NE(d->PingResult(), 0);
  EXPECT_EQ(d->GetPortNames(), u"COM1,COM3");
}

}  // namespace
}  // namespace emutest
