/*
 * Listens on a TCP or UDP port and shows what arrives as text, with a count of its lines. The
 * listener hands received bytes through Deliver to the page's ServerData, which decodes them,
 * counts lines and adds the text to FText for saving and to FPending for display. ShowPending
 * moves FPending into the memo in pieces, from queued calls, so a fast sender does not hold up the
 * window. Text is cut to its newest kMaxText characters throughout, and both classes rely on the
 * event loop of their thread.
 */
#include "testprogram/receipts/fmuCashControl.h"

#include "common/Cp1251.h"
#include "common/NumberText.h"
#include "common/TextFile.h"
#include "common/qt/Dialogs.h"
#include "common/untUtil.h"
#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextCursor>
#include <QUdpSocket>
#include <QVBoxLayout>

#include <netdb.h>

#include <algorithm>
#include <string_view>

namespace velmor {

namespace {

// What the memo shows for a NUL byte.
constexpr char16_t kNulSign = u'\u2400';

}  // namespace

// Both code pages use one byte a character, so a packet can be decoded alone without splitting a
// character at its edge. CP866 bytes take a detour through 1251.
QString CashControlText(const QByteArray& Data, bool CP866) {
  const std::string_view bytes(Data.constData(), static_cast<size_t>(Data.size()));
  return QString::fromStdU16String(CP866 ? Cp1251::ToUnicode(Str866To1251(bytes)) : Cp1251::ToUnicode(bytes));
}

// CR, LF and CR LF each count as one line end, and a last piece without one counts as a line:
// "a\r\nb" gives 2, "a\r\n" gives 1 and an empty text 0.
qint64 CashControlLineCount(QStringView Text) {
  qint64 lines = 0;
  bool open = false;  // a piece without its line end yet
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar c = Text[i];
    if (c == u'\r' || c == u'\n') {
      ++lines;
      open = false;
      if (c == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n') ++i;
    } else {
      open = true;
    }
  }
  return lines + (open ? 1 : 0);
}

// Keeps the column and a trailing CR between calls, so a text may be passed in pieces cut
// anywhere: "a\r" and then "\nb" give "a\n" and "b", with one line break. Reset is needed before a
// text that does not continue the last one.
QString CashControlDisplay::Text(QStringView Text) {
  QString out;
  out.reserve(Text.size() + Text.size() / kLineLimit);
  qsizetype i = 0;
  if (FPendingCR && !Text.isEmpty() && Text[0] == u'\n') i = 1;
  // An empty piece says nothing about what follows the CR, so the mark stays set.
  if (!Text.isEmpty()) FPendingCR = false;
  for (; i < Text.size(); ++i) {
    const QChar c = Text[i];
    if (c == u'\r' || c == u'\n') {
      out += u'\n';
      FColumn = 0;
      if (c == u'\r') {
        if (i + 1 == Text.size())
          FPendingCR = true;
        else if (Text[i + 1] == u'\n')
          ++i;
      }
      continue;
    }
    // Checked before the character is added, so a line of exactly kLineLimit characters followed
    // by its own line end gets no second break.
    if (FColumn == kLineLimit) {
      out += u'\n';
      FColumn = 0;
    }
    out += c == u'\0' ? QChar(kNulSign) : c;
    ++FColumn;
  }
  return out;
}

// Accepts a number from 0 to 65535 or a service name. A number out of range, such as 70000, is not
// looked up as a name and ends in the error.
quint16 CashControlPort(const QString& Text, bool Udp) {
  const std::u16string text = Text.toStdU16String();
  if (const auto port = ParseInteger(text, 0, 65535)) return static_cast<quint16>(*port);
  if (!ParseInteger(text)) {
    // A service name of the system; the text is only looked up.
    const QByteArray name = Text.toLatin1();
    // toLatin1 replaces characters it cannot hold, so comparing back makes sure that the name
    // looked up is the one typed. A NUL would cut the C string short.
    if (!Text.isEmpty() && QString::fromLatin1(name) == Text && !name.contains('\0')) {
      if (const servent* s = ::getservbyname(name.constData(), Udp ? "udp" : "tcp"))
        return ntohs(static_cast<uint16_t>(s->s_port));
    }
  }
  throw EConvertError(Res(u"\"%1\" не является номером порта").arg(Text).toStdU16String());
}

// The listener.

CashControlListener::CashControlListener(QObject* parent)
    : QObject(parent), FTcpServer(new QTcpServer(this)), FUdpServer(new QUdpSocket(this)) {
  // Connections wait in the system's queue, not in the server's.
  FTcpServer->setMaxPendingConnections(kMaxClients);
  connect(FTcpServer, &QTcpServer::newConnection, this, &CashControlListener::AcceptClients);
  connect(FUdpServer, &QUdpSocket::readyRead, this, &CashControlListener::ReadDatagrams);
}

CashControlListener::~CashControlListener() { CloseClients(); }

// Closing the server does not end connections already accepted, so CloseClients drops them
// separately before the new start.
void CashControlListener::OpenTcp(quint16 Port, const QHostAddress& Address) {
  FTcpServer->close();
  CloseClients();
  if (!FTcpServer->listen(Address, Port)) throw ESocketError(FTcpServer->errorString().toStdU16String());
}

void CashControlListener::OpenUdp(quint16 Port, const QHostAddress& Address) {
  FUdpServer->close();
  if (!FUdpServer->bind(Address, Port)) {
    // Fetched before close(), which clears the error text.
    const QString text = FUdpServer->errorString();
    FUdpServer->close();
    throw ESocketError(text.toStdU16String());
  }
}

void CashControlListener::Close() {
  FUdpServer->close();
  FTcpServer->close();
  CloseClients();
}

bool CashControlListener::TcpListening() const { return FTcpServer->isListening(); }

bool CashControlListener::UdpBound() const { return FUdpServer->state() == QAbstractSocket::BoundState; }

// The port really in use: when 0 was asked for, the system picks one and it can be read here. 0
// means that neither socket is open.
quint16 CashControlListener::Port() const {
  if (TcpListening()) return FTcpServer->serverPort();
  return UdpBound() ? FUdpServer->localPort() : 0;
}

void CashControlListener::AcceptClients() {
  // One signal may stand for several waiting connections, so the queue is emptied. Clients over
  // the limit are accepted just to be aborted.
  while (QTcpSocket* socket = FTcpServer->nextPendingConnection()) {
    if (ClientCount() >= kMaxClients) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // With the buffer full, further data waits in the system and TCP slows the sender down, so
    // memory for a client stays bounded.
    socket->setReadBufferSize(kReadChunk);
    FClients.push_back(socket);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ReadClient(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { DropClient(socket); });
  }
}

void CashControlListener::ReadClient(QTcpSocket* Socket) {
  // The buffer holds no more than kReadChunk, so one read is enough to empty it.
  const QByteArray data = Socket->read(kReadChunk);
  if (!data.isEmpty()) Deliver(data);
}

void CashControlListener::DropClient(QTcpSocket* Socket) {
  const auto it = std::find(FClients.begin(), FClients.end(), Socket);
  if (it == FClients.end()) return;
  // Removed before the remaining data is delivered, so a data handler that closes the listener
  // does not meet this socket again in CloseClients.
  FClients.erase(it);
  // What it sent before it went is still shown.
  while (Socket->bytesAvailable() > 0) {
    const QByteArray data = Socket->read(kReadChunk);
    if (data.isEmpty()) break;
    Deliver(data);
  }
  Socket->disconnect(this);
  // This runs inside a signal of the socket itself, so deletion has to wait for the event loop.
  Socket->deleteLater();
}

void CashControlListener::CloseClients() {
  std::vector<QTcpSocket*> clients;
  clients.swap(FClients);
  for (QTcpSocket* socket : clients) {
    // Comes before abort(), whose disconnected signal would otherwise call DropClient. Data not
    // yet read is dropped.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
  }
}

void CashControlListener::ReadDatagrams() {
  FUdpReadQueued = false;
  qint64 read = 0;
  while (read < kReadChunk && FUdpServer->hasPendingDatagrams()) {
    const qint64 size = FUdpServer->pendingDatagramSize();
    // The size can be -1, which must not become a length. The buffer fits the whole datagram,
    // because readDatagram discards what does not fit.
    QByteArray data(static_cast<qsizetype>(std::max<qint64>(size, 0)), Qt::Uninitialized);
    const qint64 got = FUdpServer->readDatagram(data.data(), data.size());
    if (got < 0) break;
    data.truncate(static_cast<qsizetype>(got));
    // An empty datagram counts as 1, so a stream of them also uses up the limit and ends the loop.
    read += std::max<qint64>(got, 1);
    Deliver(data);
  }
  // The rest waits for the next pass, so the window keeps turning.
  if (FUdpServer->hasPendingDatagrams() && !FUdpReadQueued) {
    FUdpReadQueued = true;
    QMetaObject::invokeMethod(this, &CashControlListener::ReadDatagrams, Qt::QueuedConnection);
  }
}

void CashControlListener::Deliver(const QByteArray& Data) {
  if (FOnData) FOnData(Data);
}

// The page.

TfmCashControl::TfmCashControl(QWidget* parent) : TPage(parent), FListener(this) {
  // FListener is both a member and a child object. Members are destroyed before QObject deletes
  // its children, and the listener then leaves the child list, so it is not deleted twice.
  setObjectName("fmCashControl");
  setWindowTitle(QStringLiteral("CashControl"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);

  grid->addWidget(new QLabel(Res(u"Протокол:"), this), 0, 0);
  auto* protocols = new QHBoxLayout;
  rbTCP = new QRadioButton(QStringLiteral("TCP"), this);
  rbTCP->setObjectName("rbTCP");
  rbTCP->setChecked(true);
  rbUDP = new QRadioButton(QStringLiteral("UDP"), this);
  rbUDP->setObjectName("rbUDP");
  protocols->addWidget(rbTCP);
  protocols->addWidget(rbUDP);
  protocols->addStretch(1);
  grid->addLayout(protocols, 0, 1);

  grid->addWidget(new QLabel(Res(u"Порт:"), this), 1, 0);
  edtPort = new QLineEdit(QStringLiteral("4000"), this);
  edtPort->setObjectName("edtPort");
  // Leaves room for a service name, which CashControlPort accepts as well as a number.
  edtPort->setMaxLength(100);
  grid->addWidget(edtPort, 1, 1);

  chbShowData = new QCheckBox(Res(u"Отображать данные"), this);
  chbShowData->setObjectName("chbShowData");
  chbShowData->setChecked(true);
  chbCP866 = new QCheckBox(Res(u"Кодировка CP866"), this);
  chbCP866->setObjectName("chbCP866");
  chbCP866->setChecked(true);
  grid->addWidget(chbShowData, 2, 1);
  grid->addWidget(chbCP866, 3, 1);
  grid->setColumnStretch(2, 1);

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  btnOpenPort = NewButton(this, "btnOpenPort", Res(u"Открыть порт"), &TfmCashControl::btnOpenPortClick);
  btnClosePort = NewButton(this, "btnClosePort", Res(u"Закрыть порт"), &TfmCashControl::btnClosePortClick);
  btnClosePort->setEnabled(false);
  btnClear = NewButton(this, "btnClear", Res(u"Очистить"), &TfmCashControl::btnClearClick);
  btnSaveData = NewButton(this, "btnSaveData", Res(u"Сохранить"), &TfmCashControl::btnSaveDataClick);
  for (QPushButton* b : {btnOpenPort, btnClosePort, btnClear, btnSaveData}) buttons->addWidget(b);
  buttons->addStretch(1);

  Memo = CreateReportMemo(this);
  // Received text is never edited, so no step of it is kept for undoing.
  Memo->setUndoRedoEnabled(false);
  layout->addWidget(Memo, 1);

  auto* count = new QHBoxLayout;
  layout->addLayout(count);
  count->addWidget(new QLabel(Res(u"Количество пакетов: "), this));
  lblLineCount = new QLabel(QStringLiteral("0"), this);
  lblLineCount->setObjectName("lblLineCount");
  count->addWidget(lblLineCount);
  count->addStretch(1);

  FListener.SetDataHandler([this](const QByteArray& Data) { ServerData(Data); });
}

// The box is read as data arrives, so changing it affects later packets and not the text already
// decoded.
QString TfmCashControl::GetLineData(const QByteArray& Data) const {
  return CashControlText(Data, chbCP866->isChecked());
}

void TfmCashControl::btnOpenPortClick() {
  FLineCount = 0;
  // The two radio buttons share a parent and exclude each other, so looking at one is enough.
  const bool udp = !rbTCP->isChecked();
  const quint16 port = CashControlPort(edtPort->text(), udp);
  if (udp)
    FListener.OpenUdp(port);
  else
    FListener.OpenTcp(port);
  // Reached when the port is open: a bad port or a failed open throws above and leaves the buttons
  // as they were.
  btnOpenPort->setEnabled(false);
  btnClosePort->setEnabled(true);
  btnClosePort->setFocus();
}

void TfmCashControl::btnClosePortClick() {
  FListener.Close();
  btnClosePort->setEnabled(false);
  btnOpenPort->setEnabled(true);
  btnOpenPort->setFocus();
}

// Clears every place that holds text or display state. Text left in FPending would appear again,
// and an old column would break the next line too early. The line count is kept.
void TfmCashControl::btnClearClick() {
  FText.clear();
  FPending.clear();
  FMemoBehind = false;
  FDisplay.Reset();
  Memo->clear();
}

void TfmCashControl::btnSaveDataClick() {
  const QString name = qt::GetSaveFileName(this, QString(), QStringLiteral("CashControl"),
                                           Res(u"Текстовый файл") + QStringLiteral(" (*.txt)"), QStringLiteral("txt"));
  if (name.isEmpty()) return;
  // Saves FText, not the memo, so the file has the received line ends and NUL characters without
  // the breaks added for display. Data that came while display was off is not in it.
  SaveTextToFile(name.toStdString(), FText.toStdU16String());
}

// Lines are counted even when display is off, and the queued call then refreshes just the number.
void TfmCashControl::ServerData(const QByteArray& Data) {
  const QString text = GetLineData(Data);
  FLineCount += CashControlLineCount(text);
  if (chbShowData->isChecked()) {
    FText += text;
    // Drops the oldest characters: if kMaxText were 100, then 90 characters plus 30 new ones would
    // lose the first 20.
    if (FText.size() > kMaxText) FText.remove(0, FText.size() - kMaxText);
    FPending += text;
    // Only the newest text is ever shown.
    if (FPending.size() > kMaxText) {
      FPending.remove(0, FPending.size() - kMaxText);
      FMemoBehind = true;
    }
  }
  QueueShow();
}

void TfmCashControl::QueueShow() {
  // Many packets may arrive before the event loop gets to ShowPending; they share one call.
  if (FShowQueued) return;
  FShowQueued = true;
  QMetaObject::invokeMethod(this, &TfmCashControl::ShowPending, Qt::QueuedConnection);
}

void TfmCashControl::ShowPending() {
  // Cleared first, so that the QueueShow at the end can queue the next pass.
  FShowQueued = false;
  lblLineCount->setText(QString::number(FLineCount));
  if (FPending.isEmpty()) return;
  if (FMemoBehind) {
    // What it showed last is no longer followed by what waits.
    FMemoBehind = false;
    FDisplay.Reset();
    Memo->clear();
  }
  const QString chunk = FPending.left(kShowChunk);
  FPending.remove(0, chunk.size());

  QScrollBar* bar = Memo->verticalScrollBar();
  // Noted before the insertion changes the maximum. The view follows new text if it was at the
  // end, and stays put for a user who has scrolled up.
  const bool atEnd = bar->value() == bar->maximum();
  QTextCursor cursor(Memo->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(FDisplay.Text(chunk));
  // The document counts a last paragraph end of its own.
  const qsizetype excess = Memo->document()->characterCount() - 1 - kMaxText;
  if (excess > 0) {
    cursor.movePosition(QTextCursor::Start);
    cursor.setPosition(static_cast<int>(excess), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  if (atEnd) bar->setValue(bar->maximum());
  // The rest goes through the event loop again, which lets input and painting in between the
  // pieces.
  if (!FPending.isEmpty()) QueueShow();
}

}  // namespace velmor
