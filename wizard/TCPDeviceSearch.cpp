/*
 * Listens for UDP text announcements and keeps one list item per device serial. Start binds the
 * socket; each datagram then goes through ReadPending and HandleDatagram to ParseAnnouncement, and
 * a new serial is added to the list and reported through FOnFound. The list and its items refer to
 * each other, and SetOwner keeps both sides in step. Stop deletes the items, so pointers to them
 * must not be kept past it.
 */
#include "wizard/TCPDeviceSearch.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <algorithm>

#include "wizard/NumberText.h"

namespace wizard {
namespace {

// Read when Start binds, so a change does not move a socket that is already bound.
quint16 g_listenPort = kAnnouncePort;

bool IsBlank(QChar c) { return c.unicode() <= 0x20; }

// The text after the first ";" with the blanks that follow it; nothing when
// there is no ";".
std::optional<QString> DropThroughSemicolon(const QString& Text) {
  const qsizetype semi = Text.indexOf(QLatin1Char(';'));
  if (semi < 0) return std::nullopt;
  qsizetype from = semi + 1;
  while (from < Text.size() && Text.at(from) == QLatin1Char(' ')) ++from;
  return Text.mid(from);
}

// The value of Key: from the third character after the key's start up to the
// first ";" (all of it without one); nothing when the key is absent.
std::optional<QString> ValueOf(const QString& Text, const QString& Key) {
  const qsizetype pos = Text.indexOf(Key);
  if (pos < 0) return std::nullopt;
  // Skips a two-letter key and one separator, whatever that character is: "SN:A1; IP:x" gives
  // "A1". Past the end the value is empty, which the callers reject.
  QString value = Text.mid(pos + 3);
  const qsizetype semi = value.indexOf(QLatin1Char(';'));
  if (semi >= 0) value.truncate(semi);
  return value;
}

// True for an empty text as well, since all_of holds over nothing.
bool IsEmptyValue(const QString& Value) { return std::all_of(Value.begin(), Value.end(), IsBlank); }

}  // namespace

// The order of the fields counts: IP is looked for after the first ";" and port after the second.
// From "SN:A1; IP:x; port:5000" come "A1", then "x" out of "IP:x; port:5000", then 5000 out of
// "port:5000".
std::optional<TAnnouncement> ParseAnnouncement(const QByteArray& Datagram) {
  // One character per byte, the byte's value as its code.
  const QString text = QString::fromLatin1(Datagram);
  if (!text.contains(QLatin1String("SN")) || !text.contains(QLatin1String("IP")) ||
      !text.contains(QLatin1String("port")))
    return std::nullopt;
  TAnnouncement a;
  const std::optional<QString> serial = ValueOf(text, QStringLiteral("SN"));
  if (!serial || IsEmptyValue(*serial)) return std::nullopt;
  // Kept untrimmed, so blanks count when serials are compared.
  a.Serial = *serial;

  const std::optional<QString> rest = DropThroughSemicolon(text);
  if (!rest) return std::nullopt;
  const std::optional<QString> ip = ValueOf(*rest, QStringLiteral("IP"));
  if (!ip || IsEmptyValue(*ip)) return std::nullopt;
  a.IP = *ip;

  const std::optional<QString> tail = DropThroughSemicolon(*rest);
  if (!tail) return std::nullopt;
  const qsizetype pos = tail->indexOf(QLatin1String("port"));
  if (pos < 0) return std::nullopt;
  // Five characters are the word "port" and one separator.
  const std::optional<int> port = ParseInteger(QStringView(*tail).mid(pos + 5), 1, 65535);
  if (!port) return std::nullopt;
  a.Port = *port;
  return a;
}

// ---------------------------------------------------------------------------

TTCPSearchItem::~TTCPSearchItem() { SetOwner(nullptr); }

void TTCPSearchItem::SetOwner(TTCPSearchItems* Owner) {
  // Leaves the old list before joining the new one, so an item is never in two. The destructor
  // passes null and only leaves.
  if (FOwner) {
    auto& list = FOwner->FList;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  FOwner = Owner;
  if (FOwner) FOwner->FList.push_back(this);
}

TTCPSearchItem* TTCPSearchItems::Add() {
  auto* item = new TTCPSearchItem;
  item->SetOwner(this);
  return item;
}

// Deleting an item removes it from FList through its destructor, which is what ends the loop; an
// iterator over the list would be invalidated.
void TTCPSearchItems::Clear() {
  while (!FList.empty()) delete FList.back();
}

TTCPSearchItem* TTCPSearchItems::FindBySerial(const QString& ASerial) const {
  for (TTCPSearchItem* item : FList)
    if (item->FSerial == ASerial) return item;
  return nullptr;
}

// ---------------------------------------------------------------------------

quint16 TTCPDeviceSearch::ListenPort() { return g_listenPort; }
void TTCPDeviceSearch::SetListenPortForTest(quint16 Port) { g_listenPort = Port; }

TTCPDeviceSearch::TTCPDeviceSearch(QObject* Parent) : QObject(Parent) {
  FServer = new QUdpSocket(this);
  connect(FServer, &QUdpSocket::readyRead, this, &TTCPDeviceSearch::ReadPending);
}

TTCPDeviceSearch::~TTCPDeviceSearch() {
  FItems.Clear();
  FServer->close();
}

bool TTCPDeviceSearch::Start() {
  FError.clear();
  // A second Start keeps the socket and the items already found.
  if (FServer->state() == QAbstractSocket::BoundState) return true;
  if (!FServer->bind(QHostAddress::AnyIPv4, g_listenPort)) {
    FError = FServer->errorString();
    // Returns the socket to its unbound state so that Start can be tried again.
    FServer->close();
    return false;
  }
  return true;
}

void TTCPDeviceSearch::Stop() {
  // Closed before the items go, so no datagram can refill the list.
  FServer->close();
  FItems.Clear();
}

bool TTCPDeviceSearch::Active() const { return FServer->state() == QAbstractSocket::BoundState; }

quint16 TTCPDeviceSearch::BoundPort() const { return FServer->localPort(); }

void TTCPDeviceSearch::ReadPending() {
  // Every pending datagram is read, good or bad, so none blocks the next.
  while (FServer->hasPendingDatagrams()) {
    const QNetworkDatagram datagram = FServer->receiveDatagram();
    // The try sits inside the loop, so a failure costs one datagram and not those queued behind
    // it.
    try {
      if (datagram.isValid()) HandleDatagram(datagram.data());
    } catch (...) {
      // a handler of the page failed: the listener goes on
    }
  }
}

void TTCPDeviceSearch::HandleDatagram(const QByteArray& Datagram) {
  const std::optional<TAnnouncement> a = ParseAnnouncement(Datagram);
  // A repeated serial is ignored even with a new IP or port; the first announcement stands until
  // the list is cleared.
  if (!a || FItems.FindBySerial(a->Serial) || FItems.Count() >= kMaxSearchItems) return;
  TTCPSearchItem* item = FItems.Add();
  item->FSerial = a->Serial;
  item->FIP = a->IP;
  item->FPort = a->Port;
  // Called once the item is filled and listed. If the handler throws, the item stays and is not
  // reported again.
  if (FOnFound) FOnFound(*item);
}

}  // namespace wizard
