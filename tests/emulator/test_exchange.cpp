/*
 * Sends raw commands to the emulated register as hexadecimal text, then tests its ping command.
 * TransferBytes carries the command in and the answer out, so it is set again before each
 * exchange. Results above zero are the register's and also stand in the answer's second byte, as
 * 55 does as 37; negative ones mean that the exchange itself did not take place. Ping has two
 * levels: its own result tells whether the address was accepted, PingResult whether the host was
 * reached.
 */
#include <gtest/gtest.h>

#include <set>

#include "NetFixture.h"

namespace emutest {
namespace {

TEST_F(EmuTest, RawCommandsAnswerInHex) {
  auto d = Com1();
  d->set_BinaryConversion(1);
  // After the command byte comes the password in four bytes, lowest first: 1E 00 00 00 is 30.
  // Small letters are accepted, while the answer and the logged input come back in capitals.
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

// The one-byte commands the register answers 55 ("not supported").
std::set<int> UnsupportedCommands(velmor::TVelmor& d) {
  // Tries all 256 codes without parameters; the caller must have chosen hexadecimal conversion. A
  // negative result would mean the command did not reach the register, so it counts as a failure.
  std::set<int> out;
  for (int c = 0; c < 256; ++c) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", c);
    d.set_TransferBytes(velmor::FromUtf8(buf));
    const int code = d.ExchangeBytes();
    EXPECT_GE(code, 0) << c;
    if (code == 55) {
      out.insert(c);
      EXPECT_EQ(d.TransferBytes(), velmor::FromUtf8(std::string(buf) + " 37"));
    }
  }
  return out;
}

TEST_F(EmuTest, UnknownCommandsAreRefusedByTheRegister) {
  auto d = Com1();
  d->set_BinaryConversion(1);
  const std::set<int> first = UnsupportedCommands(*d);
  EXPECT_EQ(UnsupportedCommands(*d), first) << "the same codes every time";
  // The two limits leave between 37 and 105 of the 256 codes known to the register.
  EXPECT_GT(first.size(), 150u);
  EXPECT_LT(first.size(), 220u) << "the commands of the operations are known";
  d->set_TransferBytes(u"FE 99 00 00 00 00");
  EXPECT_EQ(d->ExchangeBytes(), 55);
}

TEST_F(EmuTest, CommandsOfTheOperationsSentBareAnswer51AndDoNothing) {
  auto d = Com1();
  d->set_BinaryConversion(1);
  const struct {
    const char16_t* frame;
    int code;
    const char16_t* answer;
  } cases[] = {
      {u"17", 51, u"17 33"},  // print a line
      {u"2F", 51, u"2F 33"},  // print with a font
      {u"FF", 51, u"FF 33"},  // the fiscal storage's prefix
      {u"80", 51, u"80 33"},  // a sale
      {u"13", 51, u"13 33"},  // a beep without its password
      {u"FE", 51, u"FE 33"},
      {u"00", 55, u"00 37"},
      {u"FC", 0, nullptr},  // the metrics need no parameters
  };
  // Result 51 is 33 in the answer: the command is known but its parameters are missing. A null
  // answer skips the comparison of the text.
  for (const auto& c : cases) {
    d->set_TransferBytes(c.frame);
    EXPECT_EQ(d->ExchangeBytes(), c.code) << Narrow(c.frame);
    if (c.answer) {
      EXPECT_EQ(d->TransferBytes(), c.answer);
    }
  }
  // The tape file appears only with printing, so its absence shows that the bare print and sale
  // commands did nothing.
  EXPECT_FALSE(fs::exists(Dir() / "tape-com1.txt")) << "nothing was printed";
  d->set_TransferBytes(u"13 01 00 00 00");
  ASSERT_EQ(d->ExchangeBytes(), 0);
  EXPECT_EQ(d->TransferBytes(), u"13 00 01") << "operator 1's password";
}

TEST_F(EmuTest, MalformedHexIsNotSent) {
  auto d = Com1();
  d->set_BinaryConversion(1);
  // A successful exchange first shows that the link works, so the -6 below comes from the text
  // alone.
  ASSERT_EQ(d->GetShortECRStatus(), 0);
  for (const char16_t* text : {u"1", u"ZZ", u"1 23", u"13 1E 00 00 0", u"", u"   ", u"0x13"}) {
    d->set_TransferBytes(text);
    EXPECT_EQ(d->ExchangeBytes(), -6) << Narrow(text);
    EXPECT_EQ(d->TransferBytes(), text) << "left as it was";
    EXPECT_EQ(d->ECRInput(), u"") << "nothing was sent";
  }
  // An unknown conversion has its own code, -4, even when the text is well formed.
  d->set_BinaryConversion(7);
  d->set_TransferBytes(u"13 1E 00 00 00");
  EXPECT_EQ(d->ExchangeBytes(), -4);
}

TEST_F(EmuTest, RawExchangeNeedsTheLinkToo) {
  auto d = Com1();
  d->set_BaudRate(1);
  d->set_BinaryConversion(1);
  d->set_TransferBytes(u"13 1E 00 00 00");
  // The link fails before anything is sent, so TransferBytes keeps the command.
  EXPECT_EQ(d->ExchangeBytes(), -1);
  EXPECT_EQ(d->TransferBytes(), u"13 1E 00 00 00");
}

TEST_F(EmuTest, PingAndPortNames) {
  auto d = Com1();
  d->set_URL(u"127.0.0.1");
  ASSERT_EQ(d->Ping(), 0);
  EXPECT_EQ(d->PingResult(), 0);
  d->set_URL(u"unknown.invalid");
  // An unreachable host is not an error of the command; only PingResult shows it.
  ASSERT_EQ(d->Ping(), 0);
  EXPECT_NE(d->PingResult(), 0);
  EXPECT_EQ(d->GetPortNames(), u"COM1,COM3");
}

TEST_F(NetTest, PingReachesLoopbackTheOfdServerAndTheSwitchsHosts) {
  {
    // The inner block closes the stream, so the file is complete before the first ping.
    std::ofstream out(Dir() / "switches.json");
    out << R"({"pingHosts": ["Gate.Example.Test", "mirror.local"]})";
  }
  auto d = Com1();
  // Field 1 of table 19 holds the OFD server's address, which makes that name reachable without
  // being in the list.
  ASSERT_EQ(WriteStr(*d, 19, 1, u"ofd.example.test"), 0);
  const struct {
    const char16_t* url;
    int code;
    int result;  // PingResult when code is 0
  } cases[] = {
      {u"127.0.0.5", 0, 0},
      {u"127.255.0.1:8080", 0, 0},
      {u"localhost/x", 0, 0},
      {u"ofd.example.test:7779", 0, 0},
      {u"gate.example.test", 0, 0},  // names are not case sensitive
      {u"MIRROR.local", 0, 0},
      {u"128.0.0.1", 0, 1},
      {u"127.0.0.256", 0, 1},
      {u"no.such.host", 0, 1},
      {u"a;b", 51, 0},
      {u"a b", 51, 0},
      {u"$(reboot)", 51, 0},
      {u":80", 51, 0},
      {u"", 51, 0},
  };
  for (const auto& c : cases) {
    d->set_URL(c.url);
    ASSERT_EQ(d->Ping(), c.code) << Narrow(c.url);
    // A refused address was not pinged, so there is no outcome to compare.
    if (c.code != 0) continue;
    EXPECT_EQ(d->PingResult(), c.result) << Narrow(c.url);
    if (c.result == 0) {
      EXPECT_GE(d->PingTime(), 1) << Narrow(c.url);
      EXPECT_LE(d->PingTime(), 9) << Narrow(c.url);
    } else {
      EXPECT_EQ(d->PingTime(), 0) << Narrow(c.url);
    }
  }
  d->set_URL(u"a;b");
  d->Ping();
  EXPECT_NE(d->ResultCodeDescription().find(u"только буквы"), std::u16string::npos);
  d->set_URL(u"mirror.local");
  ASSERT_EQ(d->Ping(), 0);
  const int time = d->PingTime();
  ASSERT_EQ(d->Ping(), 0);
  EXPECT_EQ(d->PingTime(), time) << "the same name, the same time";

  ::setenv("VELMOR_EMU_PING_HOSTS", "one.test, two.test", 1);
  d->set_URL(u"two.test");
  ASSERT_EQ(d->Ping(), 0);
  EXPECT_EQ(d->PingResult(), 0) << "the environment's list";
  d->set_URL(u"mirror.local");
  ASSERT_EQ(d->Ping(), 0);
  // The environment variable is read at the time of the ping: the same driver reached this name a
  // moment ago.
  EXPECT_EQ(d->PingResult(), 1) << "the environment's list replaces the file's";
  ::unsetenv("VELMOR_EMU_PING_HOSTS");
}

}  // namespace
}  // namespace emutest
