/*
 * Runs a scripted HTTP server on a worker thread and lets the test's thread read what arrived. The
 * constructor starts the thread and blocks until the port is known. On the worker, a connection
 * normally passes through Accept, gathers bytes until Complete finds a whole request, is recorded
 * and goes to Answer, which consumes the script. The port, error, requests and counter cross
 * threads under mu_. The destructor ends the event loop and joins the thread.
 */
#include "tests/testprogram/HttpResponder.h"

#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <stdexcept>

namespace velmor::test {

namespace {

// Limits the connections over the responder's whole life, not those open at once, because the
// counter never goes down: the 33rd is aborted.
constexpr int kMaxConnections = 32;
constexpr int kConnectionLifeMs = 10000;

}  // namespace

// The head ends at the first "\n\n", so a file with CRLF line ends throughout is refused. The
// lines "404 Not Found", "Content-Type: text/plain", a blank one and "missing" give status 404,
// reason "Not Found", one header and the body "missing".
HttpAnswer HttpAnswer::FromFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("no fixture " + path.toStdString());
  const QByteArray all = f.readAll();
  const qsizetype split = all.indexOf("\n\n");
  if (split < 0) throw std::runtime_error("fixture without a blank line: " + path.toStdString());
  const QList<QByteArray> head = all.left(split).split('\n');
  HttpAnswer a;
  const QByteArray first = head.front().trimmed();
  const qsizetype blank = first.indexOf(' ');
  a.status = first.left(blank).toInt();
  a.reason = blank < 0 ? QByteArray() : first.mid(blank + 1);
  for (qsizetype i = 1; i < head.size(); ++i) {
    const qsizetype colon = head[i].indexOf(':');
    a.headers.append({head[i].left(colon).trimmed(), head[i].mid(colon + 1).trimmed()});
  }
  a.body = all.mid(split + 2);
  return a;
}

// Lives on the responder's thread: the server, its connections and the
// record of requests.
class HttpResponder::Worker : public QThread {
 public:
  Worker(std::deque<HttpAnswer> script, std::optional<Tls> tls) : script_(std::move(script)), tls_(std::move(tls)) {}

  // Blocks until run() has tried to listen. The started_ predicate covers a thread that signals
  // before the wait begins, and port 0 marks a failed listen.
  quint16 Start() {
    start();
    std::unique_lock lock(mu_);
    ready_.wait(lock, [&] { return started_; });
    if (port_ == 0) throw std::runtime_error("the test service could not listen: " + error_);
    return port_;
  }

  std::vector<HttpRequest> Requests() const {
    std::lock_guard lock(mu_);
    return requests_;
  }
  int Connections() const {
    std::lock_guard lock(mu_);
    return connections_;
  }

 protected:
  void run() override {
    // Created inside run() so that the server and its sockets belong to this thread's event loop;
    // the Worker object itself belongs to the thread that constructed it.
    std::unique_ptr<QTcpServer> server;
    if (tls_) {
      auto ssl = std::make_unique<QSslServer>();
      QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
      QFile cert(tls_->certificateFile), key(tls_->keyFile);
      if (cert.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly)) {
        conf.setLocalCertificate(QSslCertificate(&cert, QSsl::Pem));
        conf.setPrivateKey(QSslKey(&key, QSsl::Rsa, QSsl::Pem));
      }
      conf.setPeerVerifyMode(QSslSocket::VerifyNone);
      ssl->setSslConfiguration(conf);
      ssl->setHandshakeTimeout(kConnectionLifeMs);
      server = std::move(ssl);
    } else {
      server = std::make_unique<QTcpServer>();
    }
    server->setMaxPendingConnections(kMaxConnections);
    const bool listening = server->listen(QHostAddress::LocalHost, 0);
    // The server is the context object, so the lambda runs on this thread; with the Worker as
    // context it would be queued to the creator's thread. Connecting after listen() loses nothing,
    // as connections are taken in only once exec() runs.
    QObject::connect(server.get(), &QTcpServer::pendingConnectionAvailable, server.get(),
                     [this, s = server.get()] {
                       while (QTcpSocket* socket = s->nextPendingConnection()) Accept(socket);
                     });
    {
      // Set together under the lock, so Start() cannot see started_ without the matching port and
      // error.
      std::lock_guard lock(mu_);
      port_ = listening ? server->serverPort() : 0;
      error_ = server->errorString().toStdString();
      started_ = true;
    }
    ready_.notify_all();
    if (listening) exec();
    server->close();
  }

 private:
  void Accept(QTcpSocket* socket) {
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    int count;
    {
      std::lock_guard lock(mu_);
      count = ++connections_;
    }
    if (count > kMaxConnections) {
      socket->abort();
      socket->deleteLater();
      return;
    }
    // With the socket as context, the timer lapses if the socket is deleted first. This limit also
    // ends a connection that the script leaves unanswered.
    QTimer::singleShot(kConnectionLifeMs, socket, [socket] { socket->abort(); });
    // Consumed on accept, before a byte is read, so such a connection raises Connections() but
    // adds nothing to Requests().
    if (!script_.empty() && script_.front().kind == HttpAnswer::Kind::CloseAtOnce) {
      script_.pop_front();
      socket->abort();
      socket->deleteLater();
      return;
    }
    // One buffer per connection, kept alive by the lambda. A request may arrive in pieces, and
    // each readyRead parses everything gathered so far from the start.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
      buffer->append(socket->readAll());
      HttpRequest r;
      if (!Complete(*buffer, r)) return;
      buffer->clear();
      {
        // Recorded before the answer is written, so a client that has its reply will find its
        // request in Requests().
        std::lock_guard lock(mu_);
        requests_.push_back(r);
      }
      Answer(socket);
    });
  }

  // Parses the request when the whole of it has arrived.
  static bool Complete(const QByteArray& data, HttpRequest& r) {
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0) return false;
    // Splitting at LF leaves a CR that trimmed() removes. "POST /svc/pay?id=7 HTTP/1.1" gives the
    // method "POST", the path "/svc/pay" and the query "id=7".
    const QList<QByteArray> lines = data.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.front().trimmed().split(' ');
    if (requestLine.size() < 2) return false;
    r.method = requestLine[0];
    const QByteArray target = requestLine[1];
    const qsizetype q = target.indexOf('?');
    r.path = q < 0 ? target : target.left(q);
    r.query = q < 0 ? QByteArray() : target.mid(q + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon > 0) r.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    // Without Content-Length the body counts as empty. The 4 skips the "\r\n\r\n": with it found
    // at 100 and a length of 20, the request is whole once 124 bytes are there.
    const qsizetype length = r.headers.value("content-length", "0").toLongLong();
    if (data.size() - (end + 4) < length) return false;
    r.body = data.mid(end + 4, length);
    return true;
  }

  void Answer(QTcpSocket* socket) {
    // A request beyond the end of the script gets a dropped connection, not an invented reply.
    if (script_.empty()) {
      socket->abort();
      return;
    }
    const HttpAnswer a = script_.front();
    script_.pop_front();
    if (a.kind == HttpAnswer::Kind::NeverAnswer) return;
    // Reached when this entry came to the front only after the connection was accepted, for
    // example when two clients connected while a reply was still first.
    if (a.kind == HttpAnswer::Kind::CloseAtOnce) {
      socket->abort();
      return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " " + a.reason + "\r\n";
    bool hasLength = false;
    for (const auto& [name, value] : a.headers) {
      hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
      out += name + ": " + value + "\r\n";
    }
    // A scripted Content-Length is sent as given, even if it disagrees with the body; the body
    // "hello" without one gets 5.
    if (!hasLength) out += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n" + a.body;
    socket->write(out);
    // Closes only after the pending bytes are written, whereas abort() would discard them.
    socket->disconnectFromHost();
  }

  std::deque<HttpAnswer> script_;  // used on the responder's thread only
  std::optional<Tls> tls_;
  mutable std::mutex mu_;
  std::condition_variable ready_;
  bool started_ = false;
  quint16 port_ = 0;
  std::string error_;
  std::vector<HttpRequest> requests_;
  int connections_ = 0;
};

HttpResponder::HttpResponder(std::deque<HttpAnswer> script, std::optional<Tls> tls)
    : worker_(std::make_unique<Worker>(std::move(script), tls)), tls_(tls.has_value()) {
  port_ = worker_->Start();
}

HttpResponder::~HttpResponder() {
  // The thread has to finish before worker_ is deleted, because Qt aborts the program when a
  // running QThread is destroyed.
  worker_->quit();
  worker_->wait();
}

QString HttpResponder::BaseUrl(const char* suffix) const {
  return QString("%1://127.0.0.1:%2%3").arg(tls_ ? "https" : "http").arg(port_).arg(suffix);
}

std::vector<HttpRequest> HttpResponder::Requests() const { return worker_->Requests(); }
int HttpResponder::Connections() const { return worker_->Connections(); }

quint16 ClosedPort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  // Read before close(), after which serverPort() returns 0.
  const quint16 port = server.serverPort();
  server.close();
  return port;
}

}  // namespace velmor::test
