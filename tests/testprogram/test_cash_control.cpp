// The listener page "CashControl" on real sockets of this computer: what it
// counts and shows of TCP and UDP arrivals, its code pages, closing and
// reopening, and floods, hostile bytes and crowds of connections, which it
// takes with bounded memory and descriptors while the window keeps turning.
#include "common/Cp1251.h"
#include "common/TextFile.h"
#include "testprogram/receipts/fmuCashControl.h"
#include "tests/supportqt/QtWait.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTimer>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace velmor::test {
namespace {

using velmor::testing::WaitUntil;

// A plain socket of the test, connected to 127.0.0.1:Port; -1 when refused.
int Connect(quint16 Port) {
  // A blocking system socket needs no event loop: the kernel completes the connection before the
  // page has accepted it. Tests that depend on the page knowing its client therefore wait for
  // ClientCount. The caller owns the descriptor and closes it.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(Port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool SendAll(int Fd, const std::string& Data) {
  size_t sent = 0;
  while (sent < Data.size()) {
    // One call may take just a part of the data, hence the loop. MSG_NOSIGNAL turns a connection
    // closed by the page into an error return; without it the signal would end the test process.
    const ssize_t n = ::send(Fd, Data.data() + sent, Data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

void SendDatagram(quint16 Port, const std::string& Data) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(Port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::sendto(fd, Data.data(), Data.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::close(fd);
}

// Whether the peer ends the stream (end of file or a reset) within 5 s,
// the page's events turning meanwhile.
bool SeesEnd(int Fd) {
  return WaitUntil([Fd] {
    char c;
    // MSG_DONTWAIT returns at once, so the page can go on handling events between the tries. No
    // data yet gives an error other than ECONNRESET and means the stream is still open; a byte
    // that did arrive is dropped.
    const ssize_t n = ::recv(Fd, &c, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno == ECONNRESET);
  });
}

quint16 FreeTcpPort() {
  QTcpServer probe;
  // Port 0 lets the system choose. The probe is closed on return, which is what allows the page to
  // bind the number afterwards.
  probe.listen(QHostAddress::Any, 0);
  return probe.serverPort();
}

quint16 FreeUdpPort() {
  QUdpSocket probe;
  probe.bind(QHostAddress::Any, 0);
  return probe.localPort();
}

// The process's open sockets (Qt's own threads may add wake-up descriptors
// of theirs meanwhile).
int OpenSockets() {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // A descriptor may vanish between the listing and this look. The form with an error code then
    // yields an empty path, which is not counted, instead of throwing.
    if (std::filesystem::read_symlink(e.path(), error).string().starts_with("socket:")) ++n;
  }
  return n;
}

// Lets the sockets deleted later go (the tests turn the event loop by hand).
void ReleaseDeleted() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Takes int because a value such as 0x8E inside braces would be a narrowing error for a signed
// char.
std::string Bytes(std::initializer_list<int> Values) {
  std::string s;
  for (int v : Values) s.push_back(static_cast<char>(v));
  return s;
}

TEST(CashControlText, LinesAreCountedOnTheDecodedTextAsALineListWouldSplitThem) {
  // CR LF is one line end, a lone CR or LF is one too, and LF CR is two: "A\n\rB" has an empty
  // line in the middle and gives 3. A line end that closes the text starts no further line.
  const struct {
    const char* text;
    qint64 lines;
  } rows[] = {{"A\r\nB", 2}, {"A\r\nB\r\n", 2}, {"", 0},   {"\r\n\r\n", 2},
              {"A\rB", 2},   {"A\n\rB", 3},     {"\n", 1}, {"AB", 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const QString text = QString::fromLatin1(row.text);
    EXPECT_EQ(CashControlLineCount(text), row.lines);
    // The memo shows the same lines.
    const QString shown = CashControlDisplay().Text(text);
    // Counts the line ends and adds one for a last line without an end: "A\r\nB" is shown with one
    // newline, and the unfinished B makes it 2.
    EXPECT_EQ(shown.count(u'\n') + (shown.isEmpty() || shown.endsWith(u'\n') ? 0 : 1), row.lines);
  }
}

TEST(CashControlText, CodePage866IsDecodedThroughWindows1251) {
  // The same byte 0x8E is the Cyrillic О in code page 866 and Ћ in Windows-1251, so the pair shows
  // which decoding was used.
  EXPECT_EQ(CashControlText(QByteArray::fromStdString(Bytes({0x8E})), true), QString::fromUtf8("О"));
  EXPECT_EQ(CashControlText(QByteArray::fromStdString(Bytes({0x8E})), false), QString::fromUtf8("Ћ"));
  std::string boxes;
  // These 48 bytes, 0xB0 to 0xDF, are the box-drawing characters of code page 866. Windows-1251
  // has no place for them, so the way through it leaves a question mark for each.
  for (int b = 0xB0; b <= 0xDF; ++b) boxes.push_back(static_cast<char>(b));
  EXPECT_EQ(CashControlText(QByteArray::fromStdString(boxes), true), QString(48, u'?'));
  // Every byte keeps a character of its own without the code page.
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(CashControlText(QByteArray::fromStdString(all), false).toStdU16String(), Cp1251::ToUnicode(all));
}

TEST(CashControlText, TheMemoShowsNulAsASignOneLineEndForACrLfSplitBetweenArrivalsAndBreaksLongLines) {
  CashControlDisplay display;
  // The length 4 is given because the text contains a NUL. The CR at the end is shown as a line
  // end at once, and the display remembers it in case the next arrival starts with LF.
  EXPECT_EQ(display.Text(QString::fromLatin1("A\0B\r", 4)), QString("A") + QChar(0x2400) + "B\n");
  EXPECT_TRUE(display.PendingCR());
  // The leading LF completes the CR of the previous arrival and adds nothing. The two CRs in a row
  // are two line ends, which leaves an empty line before D.
  EXPECT_EQ(display.Text(u"\nC\r\rD"), "C\n\nD");
  EXPECT_FALSE(display.PendingCR());
  // The limit counts across arrivals; a line end at the limit makes no
  // empty line.
  const qsizetype limit = CashControlDisplay::kLineLimit;
  CashControlDisplay lines;
  EXPECT_EQ(lines.Text(QString(limit - 1, u'x')), QString(limit - 1, u'x'));
  // The y fills the line up to the limit and z opens the next one. With that z in place, limit - 1
  // more characters fill the line exactly, and the LF that follows has to serve as its one line
  // end.
  EXPECT_EQ(lines.Text(u"yz"), "y\nz");
  EXPECT_EQ(lines.Text(QString(limit - 1, u'w') + "\nv"), QString(limit - 1, u'w') + "\nv");
}

TEST(CashControlText, APortIsANumberOrAServiceNameElseAConversionError) {
  EXPECT_EQ(CashControlPort("4000", false), 4000);
  EXPECT_EQ(CashControlPort("0", true), 0);
  EXPECT_EQ(CashControlPort("65535", false), 65535);
  // Service names are looked up in the system's table, so the two names are tried just where that
  // table exists.
  if (QFile::exists("/etc/services")) {
    EXPECT_EQ(CashControlPort("ssh", false), 22);
    EXPECT_EQ(CashControlPort("domain", true), 53);
  }
  // Besides values outside 0 to 65535, these are texts with something before or after a valid port
  // or name: nothing is trimmed, and "ssh\n" must not pass as "ssh".
  for (const char* bad : {"abc", "", "65536", "-1", " 80", "4000x", "ssh\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(CashControlPort(QString::fromLatin1(bad), false), EConvertError);
  }
}

class CashControlPage : public ProbantTest {
 protected:
  void SetUp() override {
    ProbantTest::SetUp();
    // Starts the tests in Windows-1251, where a byte keeps its own character; the test of code
    // page 866 ticks the box itself.
    page.chbCP866->setChecked(false);
  }
  void TearDown() override {
    page.Listener().Close();
    // Closing leaves sockets to be deleted later. Their deferred deletion is delivered here, so
    // that they do not outlive the test and count among another test's open sockets.
    ReleaseDeleted();
    ProbantTest::TearDown();
  }
  // Opens the page's port on a free port of the protocol.
  quint16 Open(bool Udp) {
    (Udp ? page.rbUDP : page.rbTCP)->setChecked(true);
    const quint16 port = Udp ? FreeUdpPort() : FreeTcpPort();
    page.edtPort->setText(QString::number(port));
    Click(&page, "btnOpenPort");
    EXPECT_EQ(errors, QStringList());
    EXPECT_EQ(page.Listener().Port(), port);
    return port;
  }
  QString Count() const { return page.lblLineCount->text(); }

  TfmCashControl page;
};

TEST_F(CashControlPage, TcpChunksJoinOnOneLineAndUdpDatagramsCountTheirLines) {
  const quint16 tcp = Open(false);
  EXPECT_FALSE(page.btnOpenPort->isEnabled());
  EXPECT_TRUE(page.btnClosePort->isEnabled());
  const int fd = Connect(tcp);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(SendAll(fd, "AB"));
  // Waiting between the two sends makes them two arrivals. Sent back to back, TCP could deliver
  // "ABCD" in one read, and the count would be 1.
  ASSERT_TRUE(WaitUntil([&] { return Count() == "1"; }));
  ASSERT_TRUE(SendAll(fd, "CD"));
  ASSERT_TRUE(WaitUntil([&] { return Count() == "2"; }));
  EXPECT_EQ(page.Memo->toPlainText(), "ABCD");
  ::close(fd);
  Click(&page, "btnClosePort");
  EXPECT_TRUE(page.btnOpenPort->isEnabled());
  EXPECT_FALSE(page.btnClosePort->isEnabled());

  Click(&page, "btnClear");
  EXPECT_EQ(page.Memo->toPlainText(), "");
  EXPECT_EQ(Count(), "2") << "clearing keeps the count";
  const quint16 udp = Open(true);
  for (int i = 0; i < 3; ++i) SendDatagram(udp, "X\r\n");
  // Opening the port starts the count anew: three datagrams give 3, not 5, although clearing the
  // memo had kept the 2.
  ASSERT_TRUE(WaitUntil([&] { return Count() == "3"; })) << Count().toStdString();
  EXPECT_EQ(page.Memo->toPlainText(), "X\nX\nX\n");

  page.chbShowData->setChecked(false);
  SendDatagram(udp, "Y\rZ");
  // "Y\rZ" holds two lines, so 3 becomes 5 while the display is switched off.
  ASSERT_TRUE(WaitUntil([&] { return Count() == "5"; }));
  EXPECT_EQ(page.Memo->toPlainText(), "X\nX\nX\n") << "the memo stays as it was";
}

TEST_F(CashControlPage, TheTickedCodePageShowsCyrillicOfCodePage866) {
  page.chbCP866->setChecked(true);
  const quint16 port = Open(true);
  SendDatagram(port, Bytes({0x8E, 0xB0, 0xDF, 'A'}));
  ASSERT_TRUE(WaitUntil([&] { return Count() == "1"; }));
  EXPECT_EQ(page.Memo->toPlainText(), QString::fromUtf8("О??A"));
}

TEST_F(CashControlPage, ClosingEndsEveryClientAndRefusesNewOnesReopeningTheSamePortWorks) {
  const quint16 port = Open(false);
  const int a = Connect(port), b = Connect(port);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  // Connect succeeds as soon as the kernel has the connection. Waiting for both clients makes sure
  // that closing is tried on accepted connections.
  ASSERT_TRUE(WaitUntil([&] { return page.Listener().ClientCount() == 2; }));
  Click(&page, "btnClosePort");
  EXPECT_EQ(page.Listener().ClientCount(), 0);
  ReleaseDeleted();
  EXPECT_TRUE(SeesEnd(a));
  EXPECT_TRUE(SeesEnd(b));
  ::close(a);
  ::close(b);
  EXPECT_EQ(Connect(port), -1) << "a closed port takes no connection";

  Click(&page, "btnOpenPort");
  EXPECT_EQ(errors, QStringList());
  EXPECT_EQ(page.Listener().Port(), port);
  const int c = Connect(port);
  ASSERT_GE(c, 0);
  ASSERT_TRUE(SendAll(c, "again"));
  ASSERT_TRUE(WaitUntil([&] { return page.Memo->toPlainText() == "again"; }));
  ::close(c);
}

TEST_F(CashControlPage, APortInUseOrABadTextShowsTheErrorAndLeavesTheButtons) {
  // Both sockets stay bound until the test ends, so the first two rows meet a port in use, once
  // for each protocol.
  QTcpServer other;
  ASSERT_TRUE(other.listen(QHostAddress::Any, 0));
  QUdpSocket otherUdp;
  ASSERT_TRUE(otherUdp.bind(QHostAddress::Any, 0));
  const struct {
    bool udp;
    QString port;
    QString error;
  } rows[] = {
      {false, QString::number(other.serverPort()), "The bound address is already in use"},
      {true, QString::number(otherUdp.localPort()), "The bound address is already in use"},
      {false, "abc", "\"abc\" не является номером порта"},
      {true, "70000", "\"70000\" не является номером порта"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.port.toStdString());
    errors.clear();
    (row.udp ? page.rbUDP : page.rbTCP)->setChecked(true);
    page.edtPort->setText(row.port);
    Click(&page, "btnOpenPort");
    EXPECT_EQ(errors, QStringList{row.error});
    EXPECT_TRUE(page.btnOpenPort->isEnabled());
    EXPECT_FALSE(page.btnClosePort->isEnabled());
    EXPECT_EQ(page.Listener().Port(), 0);
  }
}

TEST_F(CashControlPage, SavingWritesTheReceivedBytesWithCrLfAndNulAsReceived) {
  const quint16 port = Open(true);
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  SendDatagram(port, all);
  // Of the 256 bytes, 10 is LF and 13 is CR. They stand apart and so make two line ends and three
  // lines.
  ASSERT_TRUE(WaitUntil([&] { return Count() == "3"; })) << Count().toStdString();
  EXPECT_EQ(page.ReceivedText().toStdU16String(), Cp1251::ToUnicode(all));
  EXPECT_FALSE(page.Memo->toPlainText().contains(QChar(0))) << "NUL is shown as a sign";
  EXPECT_TRUE(page.Memo->toPlainText().startsWith(QChar(0x2400)));

  QTemporaryDir dir;
  const QString file = dir.filePath("received");
  dialogs.AnswerFileName(file);
  Click(&page, "btnSaveData");
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0].DefaultSuffix, "txt");
  EXPECT_EQ(dialogs.Shown()[0].Text, "CashControl");
  EXPECT_EQ(dialogs.Shown()[0].Filter, "Текстовый файл (*.txt)");
  QFile saved(file + ".txt");
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // Bytes 10 and 13 are each replaced by CR LF, so the pieces are 0 to 9, 11 to 12 and 14 to 255.
  // The last line gets a line end as well, and byte 0 stays as it is.
  const std::string expected = all.substr(0, 10) + "\r\n" + all.substr(11, 2) + "\r\n" + all.substr(14) + "\r\n";
  EXPECT_EQ(saved.readAll().toStdString(), expected);

  // Cancelled: nothing written.
  Click(&page, "btnSaveData");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
  EXPECT_EQ(errors, QStringList());
}

TEST_F(CashControlPage, FloodsKeepTheNewestMegabyteAndTheWindowTurning) {
  const quint16 tcp = Open(false);
  // 16 MiB of numbered 64-byte lines; the last line is the newest text.
  constexpr int kLines = 16 * 1024 * 1024 / 64;
  std::atomic<bool> sent{false};
  // The sender needs its own thread: a blocking send of this much data would otherwise hold the
  // thread that has to read it.
  std::thread sender([&] {
    const int fd = Connect(tcp);
    std::string block;
    for (int i = 0; i < kLines; ++i) {
      char line[65];
      // 62 digits with CR and LF make 64 characters, and the 65th place is for the terminating
      // NUL.
      std::snprintf(line, sizeof line, "%062d\r\n", i);
      block += line;
      if (block.size() >= 1 << 20 || i + 1 == kLines) {
        SendAll(fd, block);
        block.clear();
      }
    }
    ::close(fd);
    sent = true;
  });
  int beats = 0;
  qint64 longest = 0;
  QElapsedTimer sinceBeat;
  sinceBeat.start();
  QTimer heartbeat;
  heartbeat.setInterval(50);
  QObject::connect(&heartbeat, &QTimer::timeout, [&] {
    ++beats;
    // Keeps the longest gap between two beats. A long piece of work on the window's thread delays
    // the timer and so shows up here.
    longest = std::max(longest, sinceBeat.restart());
  });
  heartbeat.start();
  char last[65];
  std::snprintf(last, sizeof last, "%062d\r\n", kLines - 1);
  const bool all =
      WaitUntil([&] { return sent && page.ReceivedText().endsWith(QString::fromLatin1(last)); }, 120000);
  // Joined before the ASSERT, which may leave the function; destroying a thread that was not
  // joined would end the whole process.
  sender.join();
  ASSERT_TRUE(all) << page.LineCount();
  QCoreApplication::processEvents();
  // A line cut between two reads counts twice.
  EXPECT_GE(page.LineCount(), kLines) << "every line is counted";
  EXPECT_EQ(Count(), QString::number(page.LineCount()));
  EXPECT_EQ(page.ReceivedText().size(), TfmCashControl::kMaxText);
  // The memo shows CR LF as one newline, so the two characters are cut from the expected line and
  // one is added. The wait is needed because the memo may lag behind the received text.
  EXPECT_TRUE(WaitUntil([&] { return page.Memo->toPlainText().endsWith(QString::fromLatin1(last).chopped(2) + "\n"); }))
      << "the memo catches up with the newest text";
  // The document's count includes its closing paragraph mark, which is not part of the text, hence
  // the minus one.
  EXPECT_LE(page.Memo->document()->characterCount() - 1, TfmCashControl::kMaxText);
  EXPECT_GT(beats, 0);
  // Generous for a loaded machine and the sanitizers; a memo rewritten
  // whole at every arrival takes seconds here.
  EXPECT_LT(longest, 2000) << "the window stopped turning";
  Click(&page, "btnClosePort");

  // Datagrams of the largest size, paced so that most of them arrive.
  const quint16 udp = Open(true);
  const qint64 before = page.LineCount();
  std::thread datagrams([&] {
    for (int i = 0; i < 1000; ++i) {
      // 65507 bytes is the largest UDP payload over IPv4: 65535 less 20 for the IP header and 8
      // for the UDP header.
      SendDatagram(udp, std::string(65507, static_cast<char>('a' + i % 26)));
      if (i % 8 == 7) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  qint64 seen = -1;
  // UDP may lose datagrams, so the full thousand cannot be demanded. The loop ends when they have
  // arrived or when half a second brought no new line; the start value -1 keeps the first round
  // from counting as a standstill.
  while (!WaitUntil([&] { return page.LineCount() - before >= 1000; }, 500) && seen != page.LineCount())
    seen = page.LineCount();
  datagrams.join();
  QCoreApplication::processEvents();
  EXPECT_GT(page.LineCount(), before);
  EXPECT_LE(page.ReceivedText().size(), TfmCashControl::kMaxText);
  EXPECT_LE(page.Memo->document()->characterCount() - 1, TfmCashControl::kMaxText);
}

TEST_F(CashControlPage, AStreamOfNulBytesIsKeptWholeAndShownAsSigns) {
  const quint16 port = Open(false);
  const int fd = Connect(port);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(SendAll(fd, std::string(100000, '\0')));
  ASSERT_TRUE(WaitUntil([&] { return page.ReceivedText().size() == 100000; }));
  ::close(fd);
  // Compared inside EXPECT_TRUE, so a failure does not print both texts of 100000 characters.
  EXPECT_TRUE(page.ReceivedText() == QString(100000, QChar(0)));
  // The memo takes it in over a few passes.
  EXPECT_TRUE(WaitUntil([&] { return page.Memo->document()->characterCount() - 1 >= 100000; }));
  const QString shown = page.Memo->toPlainText();
  // The newlines come from breaking the long line and are removed before the comparison; what
  // remains must be one sign for each NUL received.
  EXPECT_TRUE(QString(shown).remove(u'\n') == QString(100000, QChar(0x2400)));
  EXPECT_EQ(shown.count(u'\n'), 100000 / CashControlDisplay::kLineLimit) << "long lines go on in the next";
}

TEST_F(CashControlPage, FiveHundredShortConnectionsLeaveNoClientAndNoSocket) {
  const quint16 port = Open(false);
  QCoreApplication::processEvents();
  const int sockets = OpenSockets();
  std::thread clients([&] {
    for (int i = 0; i < 500; ++i) {
      const int fd = Connect(port);
      if (fd < 0) continue;
      SendAll(fd, "x");
      ::close(fd);
    }
  });
  std::atomic<bool> done{false};
  // Joining blocks, so a second thread does it and the test's own thread stays free to turn the
  // page's events until the flag is set.
  std::thread watcher([&] {
    clients.join();
    done = true;
  });
  EXPECT_TRUE(WaitUntil([&] { return done.load(); }, 60000));
  watcher.join();
  // Those that came while 64 others were still open were closed at once.
  EXPECT_GT(page.ReceivedText().size(), 0);
  // A connection sends a single byte, so the text cannot be longer than the 500 connections made.
  EXPECT_LE(page.ReceivedText().size(), 500);
  EXPECT_TRUE(WaitUntil([&] {
    // Done again in every try, because clients go on ending while the test waits and their sockets
    // keep a descriptor until they are deleted.
    ReleaseDeleted();
    return page.Listener().ClientCount() == 0 && OpenSockets() == sockets;
  }, 30000)) << page.Listener().ClientCount() << " clients, " << OpenSockets() << " sockets, " << sockets
             << " before";
}

TEST_F(CashControlPage, TheSixtyFifthClientIsClosedAtOnceWhileTheOthersDeliver) {
  const quint16 port = Open(false);
  std::vector<int> idle;
  for (int i = 0; i < CashControlListener::kMaxClients; ++i) {
    idle.push_back(Connect(port));
    ASSERT_GE(idle.back(), 0);
    // Waiting after each connection fills the places one at a time, so that the next one is
    // certain to meet a full listener.
    ASSERT_TRUE(WaitUntil([&] { return page.Listener().ClientCount() == i + 1; }));
  }
  const int extra = Connect(port);
  ASSERT_GE(extra, 0) << "the system takes it; the page closes it";
  EXPECT_TRUE(SeesEnd(extra));
  ::close(extra);
  // The last one speaks while the 63 before it say nothing.
  ASSERT_TRUE(SendAll(idle.back(), "late"));
  ASSERT_TRUE(WaitUntil([&] { return page.Memo->toPlainText() == "late"; }));
  EXPECT_EQ(page.Listener().ClientCount(), CashControlListener::kMaxClients);
  for (int fd : idle) ::close(fd);
  EXPECT_TRUE(WaitUntil([&] { return page.Listener().ClientCount() == 0; }));
}

TEST(CashControlListenerTest, BindsAFreePortOfLoopbackAndHandsOnWhatArrives) {
  CashControlListener listener;
  QByteArray got;
  listener.SetDataHandler([&](const QByteArray& d) { got += d; });
  // With port 0 the system chooses a free one, which the test then reads back from the listener.
  listener.OpenTcp(0, QHostAddress::LocalHost);
  ASSERT_NE(listener.Port(), 0);
  const int fd = Connect(listener.Port());
  ASSERT_GE(fd, 0);
  // More than one read buffer: it comes in reads of at most 64 KiB.
  const std::string data(200000, 'q');
  std::thread sender([&] { SendAll(fd, data); });
  // 200000 bytes exceed three reads of 65536, which make 196608, so at least four pieces have to
  // be joined in order.
  EXPECT_TRUE(WaitUntil([&] { return got.size() == static_cast<qsizetype>(data.size()); }));
  sender.join();
  ::close(fd);
  EXPECT_TRUE(WaitUntil([&] { return listener.ClientCount() == 0; }));
  listener.Close();
  EXPECT_EQ(listener.Port(), 0);

  got.clear();
  listener.OpenUdp(0, QHostAddress::LocalHost);
  // An empty datagram adds no data, and it must not keep the one after it from being read.
  SendDatagram(listener.Port(), "");
  SendDatagram(listener.Port(), "d");
  EXPECT_TRUE(WaitUntil([&] { return got == "d"; }));
  ReleaseDeleted();
}

}  // namespace
}  // namespace velmor::test
