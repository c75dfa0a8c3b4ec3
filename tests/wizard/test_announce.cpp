// Network announcements: the datagram parser as a table, and real datagrams
// on the loopback interface reaching the listener.
#include <gtest/gtest.h>

#include <QNetworkDatagram>
#include <QUdpSocket>

#include "QtPrint.h"
#include "tests/supportqt/FakeDialogs.h"
#include "tests/supportqt/QtWait.h"
#include "wizard/TCPDeviceSearch.h"

namespace wizard::test {
namespace {

using velmor::testing::WaitUntil;

// One row of the parser table. A rejected row may stop after accepted, since the loop moves on
// before it compares serial, ip and port. An accepted row has to fill all three, or its results
// are compared with the empty and zero defaults.
struct DatagramCase {
  const char* name;
  QByteArray datagram;
  bool accepted;
  const char* serial = "";
  const char* ip = "";
  int port = 0;
};

// QByteArray built from a plain pointer stops at the first NUL. The row with NULs behind the port
// therefore passes its length, 31: 27 characters up to the port's last digit, then CR, LF and two
// zero bytes.
QByteArray Bytes(const char* s) { return QByteArray(s); }

TEST(ParseAnnouncement, TableOfDatagrams) {
  // Because 7 is odd, i * 7 + 3 modulo 256 runs through all 256 byte values in each block of 256
  // bytes, starting 3, 10, 17. The block thus contains zero bytes and semicolons as well.
  QByteArray binary(64 * 1024, '\0');
  for (int i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  const DatagramCase cases[] = {
      {"documented form", Bytes("SN 0012345678; IP 192.168.1.10; port 7778"), true, "0012345678", "192.168.1.10", 7778},
      {"no blank after the semicolons", Bytes("SN 1;IP 10.0.0.1;port 80"), true, "1", "10.0.0.1", 80},
      {"port with line end and NULs", QByteArray("SN 7; IP 1.2.3.4; port 7778\r\n\0\0", 31), true, "7", "1.2.3.4", 7778},
      {"port at both limits", Bytes("SN 7; IP 1.2.3.4; port 65535"), true, "7", "1.2.3.4", 65535},
      {"port one", Bytes("SN 7; IP 1.2.3.4; port 1"), true, "7", "1.2.3.4", 1},
      {"port with leading zeros", Bytes("SN 7; IP 1.2.3.4; port 007778"), true, "7", "1.2.3.4", 7778},
      {"port with a plus sign", Bytes("SN 7; IP 1.2.3.4; port +7778"), true, "7", "1.2.3.4", 7778},
      {"port at the top behind zeros", Bytes("SN 7; IP 1.2.3.4; port 0000065535"), true, "7", "1.2.3.4", 65535},
      {"port of zeros", Bytes("SN 1; IP 1.2.3.4; port 000"), false},
      {"port a lone sign", Bytes("SN 1; IP 1.2.3.4; port +"), false},
      {"port minus zero", Bytes("SN 1; IP 1.2.3.4; port -0"), false},
      {"port two signs", Bytes("SN 1; IP 1.2.3.4; port +-1"), false},
      {"port in hexadecimal", Bytes("SN 1; IP 1.2.3.4; port 0x1E62"), false},
      {"reordered keys", Bytes("port 7778; IP 1.2.3.4; SN 123"), false},
      {"IP before SN", Bytes("IP 1.2.3.4; SN 123; port 7778"), false},
      {"no port key", Bytes("SN 0012345678; IP 192.168.1.10"), false},
      {"no SN key", Bytes("IP 192.168.1.10; port 7778"), false},
      {"no IP key", Bytes("SN 1; port 7778"), false},
      {"keys in lower case", Bytes("sn 1; ip 1.2.3.4; port 7778"), false},
      {"empty serial and address", Bytes("xSNx;IPy;port 1"), false},
      {"blank serial", Bytes("SN  ; IP 1.2.3.4; port 7778"), false},
      {"empty address", Bytes("SN 1; IP ; port 7778"), false},
      {"port not a number", Bytes("SN 1; IP 1.2.3.4; port abc"), false},
      {"port zero", Bytes("SN 1; IP 1.2.3.4; port 0"), false},
      {"port too large", Bytes("SN 1; IP 1.2.3.4; port 65536"), false},
      {"port negative", Bytes("SN 1; IP 1.2.3.4; port -1"), false},
      {"port with a blank inside", Bytes("SN 1; IP 1.2.3.4; port 77 78"), false},
      {"port empty", Bytes("SN 1; IP 1.2.3.4; port "), false},
      {"port overflowing an integer", Bytes("SN 1; IP 1.2.3.4; port 99999999999"), false},
      {"no semicolons", Bytes("SN 1 IP 1.2.3.4 port 7778"), false},
      {"zero bytes", QByteArray(), false},
      {"64 KiB of binary", binary, false},
  };
  for (const DatagramCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<TAnnouncement> a = ParseAnnouncement(c.datagram);
    // A mismatch ends the whole table here, because going on with an empty optional would make the
    // dereferences below undefined. The trace above names the row, as all rows share these
    // assertions.
    ASSERT_EQ(a.has_value(), c.accepted);
    if (!a) continue;
    EXPECT_EQ(a->Serial, QString::fromLatin1(c.serial));
    EXPECT_EQ(a->IP, QString::fromLatin1(c.ip));
    EXPECT_EQ(a->Port, c.port);
  }
}

TEST(ParseAnnouncement, EveryByteValue) {
  // After the port only blanks and control characters may follow.
  for (int b = 0; b < 256; ++b) {
    // The datagram is built anew for each value, so exactly one byte follows the port. Digits fit
    // the expected rule too: a '0' turns 7778 into 77780, which is above 65535 and so rejected.
    QByteArray d("SN 1; IP 1.2.3.4; port 7778");
    d.append(static_cast<char>(b));
    EXPECT_EQ(ParseAnnouncement(d).has_value(), b <= 0x20) << "byte " << b;
  }
  // Every byte but ';' in the serial comes back as the character of that code.
  QByteArray serial;
  // Zero is left out along with the semicolon, which leaves a serial of 254 bytes from 0x01 to
  // 0xFF.
  for (int b = 1; b < 256; ++b)
    if (b != ';') serial.append(static_cast<char>(b));
  const std::optional<TAnnouncement> a = ParseAnnouncement("SN " + serial + "; IP 1.2.3.4; port 7778");
  ASSERT_TRUE(a);
  ASSERT_EQ(a->Serial.size(), serial.size());
  // The cast to unsigned char matters where char is signed: byte 0xFF would otherwise be compared
  // as -1 and not as 255.
  for (qsizetype i = 0; i < serial.size(); ++i)
    EXPECT_EQ(a->Serial.at(i).unicode(), static_cast<unsigned char>(serial.at(i)));
}

TEST(TTCPSearchItems, OwnershipAndLookup) {
  TTCPSearchItems a, b;
  // Add returns a pointer to an item the list owns. The test keeps it to follow the same object
  // through a move and a delete.
  TTCPSearchItem* x = a.Add();
  x->FSerial = "Ab1";
  a.Add()->FSerial = "ab1";
  // The two serials differ only in case, so these lookups show that the search is exact: "AB1"
  // matches neither.
  EXPECT_EQ(a.FindBySerial("Ab1"), x);
  EXPECT_EQ(a.FindBySerial("AB1"), nullptr);
  x->SetOwner(&b);  // moves
  EXPECT_EQ(a.Count(), 1);
  EXPECT_EQ(b.Count(), 1);
  EXPECT_EQ(b.FindBySerial("Ab1"), x);
  // The item is deleted while b still owns it, so it has to take itself out of b. A pointer left
  // behind in the list would dangle.
  delete x;  // leaves its list
  EXPECT_EQ(b.Count(), 0);
  a.Clear();
  EXPECT_EQ(a.Count(), 0);
}

// A listener on a free port of the loopback interface and a sender.
class AnnounceTest : public ::testing::Test {
 protected:
  // Port 0 lets the system pick a free port, so the tests don't depend on the usual one being
  // unused. The handler is set before Start, so that no datagram can be listed without being
  // recorded. If Start fails, the fatal assertion keeps the test body from running.
  void SetUp() override {
    TTCPDeviceSearch::SetListenPortForTest(0);
    search.FOnFound = [this](TTCPSearchItem& item) {
      found << QStringLiteral("%1/%2/%3").arg(item.FSerial, item.FIP).arg(item.FPort);
    };
    ASSERT_TRUE(search.Start()) << search.ErrorString().toStdString();
  }
  // The port setting is static and outlives the fixture, so it has to be put back for whatever
  // runs next in the process.
  void TearDown() override { TTCPDeviceSearch::SetListenPortForTest(kAnnouncePort); }

  // The port is asked for on each send, because a restarted listener may be bound to another one.
  // writeDatagram returns the number of bytes sent or -1, so an empty datagram must give 0.
  void Send(const QByteArray& d) {
    ASSERT_EQ(sender.writeDatagram(d, QHostAddress::LocalHost, search.BoundPort()), d.size());
  }
  // A marker datagram that must be listed: everything sent before it has
  // been handled once it is.
  void Flush() {
    // The counter makes each marker's serial new. With a repeated one the lookup would succeed at
    // once on the old item and the wait would prove nothing.
    const QString serial = QStringLiteral("flush%1").arg(++flushes);
    Send(("SN " + serial + "; IP 127.0.0.1; port 1").toLatin1());
    ASSERT_TRUE(WaitUntil([&] { return search.Items().FindBySerial(serial) != nullptr; }));
  }

  TTCPDeviceSearch search;
  QUdpSocket sender;
  QStringList found;
  int flushes = 0;
  velmor::testing::TFakeDialogs dialogs;
};

TEST_F(AnnounceTest, GoodDatagramsListedOncePerSerialBadOnesDropped) {
  Send("SN 0012345678; IP 192.168.1.10; port 7778");
  Send("SN 0012345678; IP 192.168.1.99; port 9999");  // known serial: ignored
  Send("port 7778; IP 1.2.3.4; SN 123");
  Send("SN 1; IP 1.2.3.4; port abc");
  Send(QByteArray());
  // 60000 bytes still fit into one IPv4 UDP datagram, whose payload ends at 65507. The 64 KiB
  // block of the parser table could not be sent this way.
  Send(QByteArray(60000, '\xFF'));
  Send("SN 0012345679; IP 192.168.1.11; port 7779");
  Flush();
  // The entries stand in order of arrival, and the marker's own entry comes last.
  EXPECT_EQ(found, QStringList({"0012345678/192.168.1.10/7778", "0012345679/192.168.1.11/7779", "flush1/127.0.0.1/1"}));
  EXPECT_TRUE(dialogs.Shown().empty());
  EXPECT_TRUE(search.Active());

  // Stop clears the list; a new start hears the first serial again.
  search.Stop();
  EXPECT_EQ(search.Items().Count(), 0);
  ASSERT_TRUE(search.Start());
  // The list of found devices belongs to the fixture, so it is emptied here for first() to mean
  // the first device after the restart.
  found.clear();
  Send("SN 0012345678; IP 192.168.1.99; port 9999");
  Flush();
  EXPECT_EQ(found.first(), QStringLiteral("0012345678/192.168.1.99/9999"));
}

TEST_F(AnnounceTest, TheListIsCapped) {
  for (int i = 0; i < kMaxSearchItems + 20; ++i) {
    Send(QStringLiteral("SN dev%1; IP 10.0.0.1; port 7778").arg(i).toLatin1());
    // Waiting after each 32 datagrams keeps the socket's receive buffer from filling up, since UDP
    // drops what doesn't fit without telling the sender. At i = 31 the list must hold 32 items,
    // and near the end the cap takes the place of i + 1.
    if (i % 32 == 31) {
      const int expected = std::min(i + 1, kMaxSearchItems);
      ASSERT_TRUE(WaitUntil([&] { return search.Items().Count() >= expected; })) << i;
    }
  }
  // one more datagram after the cap: dropped, nothing else happens
  Send("SN late; IP 10.0.0.1; port 7778");
  // Flush can't be used on a full list, because its marker would be dropped as well. The condition
  // is never true, so this just lets events run for the full 200 ms.
  WaitUntil([] { return false; }, 200);
  EXPECT_EQ(search.Items().Count(), kMaxSearchItems);
  EXPECT_EQ(search.Items().FindBySerial("late"), nullptr);
  EXPECT_EQ(found.size(), kMaxSearchItems);
}

TEST(TTCPDeviceSearch, BindFailureIsReported) {
  QUdpSocket holder;
  // The holder keeps its port until the end of the test, so the listener below is told to use a
  // port that is already taken.
  ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0));
  TTCPDeviceSearch::SetListenPortForTest(holder.localPort());
  TTCPDeviceSearch search;
  EXPECT_FALSE(search.Start());
  EXPECT_FALSE(search.ErrorString().isEmpty());
  EXPECT_FALSE(search.Active());
  search.Stop();  // harmless
  // There is no fixture here to restore the port. The checks after the port was changed are
  // non-fatal, so a failed one still gets to this line.
  TTCPDeviceSearch::SetListenPortForTest(kAnnouncePort);
}

}  // namespace
}  // namespace wizard::test
