// Hearing network cash registers announce themselves on UDP port 16327.
//
// An announcement is one datagram of 8-bit text, one character per byte:
//   SN <serial>; IP <dotted address>; port <decimal port>
// Anything that does not come out as a serial, an address and a port in
// 1..65535 is dropped silently: announcements come from any host of the
// network, so a bad one must neither stop the listener nor reach the user.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QUdpSocket;

namespace wizard {

inline constexpr quint16 kAnnouncePort = 16327;
// At most this many devices are listed until the list is cleared.
inline constexpr int kMaxSearchItems = 256;

struct TAnnouncement {
  QString Serial;
  QString IP;
  int Port = 0;
};
// The three values of a datagram, or nothing when it is not an announcement.
std::optional<TAnnouncement> ParseAnnouncement(const QByteArray& Datagram);

class TTCPSearchItems;

class TTCPSearchItem {
 public:
  TTCPSearchItem() = default;
  TTCPSearchItem(const TTCPSearchItem&) = delete;
  TTCPSearchItem& operator=(const TTCPSearchItem&) = delete;
  ~TTCPSearchItem();

  // Moves the item from its list into Owner's (nullptr: into none).
  void SetOwner(TTCPSearchItems* Owner);
  TTCPSearchItems* Owner() const { return FOwner; }

  QString FSerial;
  int FPort = 0;
  QString FIP;

 private:
  friend class TTCPSearchItems;
  TTCPSearchItems* FOwner = nullptr;
};

// Owns its items.
class TTCPSearchItems {
 public:
  TTCPSearchItems() = default;
  TTCPSearchItems(const TTCPSearchItems&) = delete;
  TTCPSearchItems& operator=(const TTCPSearchItems&) = delete;
  ~TTCPSearchItems() { Clear(); }

  int Count() const { return static_cast<int>(FList.size()); }
  TTCPSearchItem* Items(int Index) const { return FList.at(Index); }
  TTCPSearchItem* Add();
  void Clear();
  // Exact, case-sensitive; nullptr when none.
  TTCPSearchItem* FindBySerial(const QString& ASerial) const;

 private:
  friend class TTCPSearchItem;
  std::vector<TTCPSearchItem*> FList;
};

class TTCPDeviceSearch : public QObject {
  Q_OBJECT
 public:
  using TOnFoundProc = std::function<void(TTCPSearchItem& Item)>;

  explicit TTCPDeviceSearch(QObject* Parent = nullptr);
  ~TTCPDeviceSearch() override;

  // Listens on the announcement port of every local interface; false when
  // the port cannot be bound (ErrorString says why).
  bool Start();
  // Stops listening and clears the list.
  void Stop();
  bool Active() const;
  QString ErrorString() const { return FError; }

  TTCPSearchItems& Items() { return FItems; }
  TOnFoundProc FOnFound;

  // The port listened on (tests use a free one).
  static quint16 ListenPort();
  static void SetListenPortForTest(quint16 Port);
  // The port actually bound (differs from ListenPort only for port 0).
  quint16 BoundPort() const;

 private:
  void ReadPending();
  void HandleDatagram(const QByteArray& Datagram);

  TTCPSearchItems FItems;
  QUdpSocket* FServer = nullptr;
  QString FError;
};

}  // namespace wizard
