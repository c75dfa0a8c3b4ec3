// The page "CashControl": a TCP or UDP port on this computer that shows,
// counts and saves whatever text arrives. It answers nothing and accepts
// anyone; it does not use the driver.
#pragma once

#include "driver/Exceptions.h"
#include "testprogram/untPages.h"

#include <QByteArray>
#include <QCheckBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

namespace velmor {

// A socket that cannot be opened; the message is the socket's error text.
class ESocketError : public Exception {
 public:
  using Exception::Exception;
};

// The text of received bytes, one character per byte in Windows-1251; with
// CP866 the bytes are code page 866 first (what Windows-1251 lacks is "?").
QString CashControlText(const QByteArray& Data, bool CP866);
// The lines of received text: CR, LF or CR LF end a line and a last piece
// without a line end counts as one.
qint64 CashControlLineCount(QStringView Text);
// The text as the memo shows it, arrival after arrival: NUL as a visible
// sign, every line end a line feed, and a line longer than kLineLimit
// characters going on in the next memo line (a long line costs the memo
// time in proportion to its length at every change). A CR that ended the
// previous arrival makes the LF that begins the next one no second line.
class CashControlDisplay {
 public:
  static constexpr qsizetype kLineLimit = 256;
  QString Text(QStringView Text);
  void Reset() { *this = CashControlDisplay(); }
  bool PendingCR() const { return FPendingCR; }

 private:
  bool FPendingCR = false;
  qsizetype FColumn = 0;
};
// The port of a port text: a decimal number 0..65535 or a service name of
// the system for "tcp" or "udp"; anything else raises EConvertError.
quint16 CashControlPort(const QString& Text, bool Udp);

// The sockets of the page, without widgets: a TCP server with the clients it
// accepted, or a UDP socket. Whatever arrives goes to the data handler, at
// most kReadChunk bytes per socket and event-loop pass; a TCP client's read
// buffer is that size too, so a fast sender waits.
class CashControlListener : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxClients = 64;
  static constexpr qint64 kReadChunk = 64 * 1024;

  using TDataHandler = std::function<void(const QByteArray& Data)>;

  explicit CashControlListener(QObject* parent = nullptr);
  ~CashControlListener() override;

  void SetDataHandler(TDataHandler Handler) { FOnData = std::move(Handler); }

  // Listens on Port (0: a free one) of Address, every address by default;
  // the server of the same kind is closed first, the other is left alone.
  // Raises ESocketError with the socket's text.
  void OpenTcp(quint16 Port, const QHostAddress& Address = QHostAddress::Any);
  void OpenUdp(quint16 Port, const QHostAddress& Address = QHostAddress::Any);
  // Closes both servers and every accepted client; unread data is dropped.
  void Close();

  bool TcpListening() const;
  bool UdpBound() const;
  // The bound port of the TCP server, else of the UDP socket; 0 when closed.
  quint16 Port() const;
  int ClientCount() const { return static_cast<int>(FClients.size()); }

 private:
  void AcceptClients();
  void ReadClient(QTcpSocket* Socket);
  void DropClient(QTcpSocket* Socket);
  void ReadDatagrams();
  void CloseClients();
  void Deliver(const QByteArray& Data);

  QTcpServer* FTcpServer;
  QUdpSocket* FUdpServer;
  std::vector<QTcpSocket*> FClients;
  bool FUdpReadQueued = false;
  TDataHandler FOnData;
};

class TfmCashControl : public TPage {
  Q_OBJECT

 public:
  // The newest text the page keeps and shows, in characters; older text
  // goes.
  static constexpr qsizetype kMaxText = 1024 * 1024;
  // What the memo takes in one pass of the event loop, in characters.
  static constexpr qsizetype kShowChunk = 16 * 1024;

  explicit TfmCashControl(QWidget* parent = nullptr);

  QRadioButton* rbTCP;
  QRadioButton* rbUDP;
  QLineEdit* edtPort;
  QPushButton* btnOpenPort;
  QPushButton* btnClosePort;
  QPushButton* btnClear;
  QPushButton* btnSaveData;
  QCheckBox* chbShowData;
  QCheckBox* chbCP866;
  QPlainTextEdit* Memo;
  QLabel* lblLineCount;

  void btnOpenPortClick();
  void btnClosePortClick();
  void btnClearClick();
  void btnSaveDataClick();

  QString GetLineData(const QByteArray& Data) const;
  // The text received and kept, as it arrived (NUL bytes included).
  const QString& ReceivedText() const { return FText; }
  qint64 LineCount() const { return FLineCount; }
  CashControlListener& Listener() { return FListener; }

 private:
  void ServerData(const QByteArray& Data);
  // Shows in the memo what waits for it, once per pass of the event loop
  // and at most kShowChunk characters a pass.
  void ShowPending();
  void QueueShow();

  CashControlListener FListener;
  qint64 FLineCount = 0;
  // The newest text received while it was shown: what "Сохранить" writes.
  QString FText;
  // What the memo has not shown yet, the newest kMaxText characters.
  QString FPending;
  // Text went from FPending unshown: the memo starts afresh.
  bool FMemoBehind = false;
  bool FShowQueued = false;
  CashControlDisplay FDisplay;
};

}  // namespace velmor
