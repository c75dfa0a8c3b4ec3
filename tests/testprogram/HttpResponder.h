// A small HTTP/1.1 service for the payment client's tests. It listens on
// 127.0.0.1 only, on a port of the system's choice, on a thread of its own
// (so a client waiting synchronously cannot hide a deadlock). Each request
// is read whole (request line, headers, Content-Length bytes) and recorded;
// it is answered with the next scripted answer and "Connection: close". A
// script may also say "accept and never answer" or "close at once". With a
// certificate and key it speaks TLS. Connections are bounded in count and in
// time, and everything stops with the object.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace velmor::test {

struct HttpAnswer {
  enum class Kind { Reply, NeverAnswer, CloseAtOnce };
  Kind kind = Kind::Reply;
  int status = 200;
  QByteArray reason = "OK";
  QList<QPair<QByteArray, QByteArray>> headers;  // Content-Length added unless given
  QByteArray body;

  // A fixture file: "<status> <reason>", header lines, a blank line, the
  // body (taken as it is, without a final line break added).
  static HttpAnswer FromFile(const QString& path);
  static HttpAnswer Never() { return {Kind::NeverAnswer, 0, {}, {}, {}}; }
  static HttpAnswer CloseNow() { return {Kind::CloseAtOnce, 0, {}, {}, {}}; }
};

struct HttpRequest {
  QByteArray method, path, query;
  QMap<QByteArray, QByteArray> headers;  // names in lower case
  QByteArray body;
};

class HttpResponder {
 public:
  struct Tls {
    QString certificateFile, keyFile;
  };
  explicit HttpResponder(std::deque<HttpAnswer> script, std::optional<Tls> tls = std::nullopt);
  ~HttpResponder();
  HttpResponder(const HttpResponder&) = delete;
  HttpResponder& operator=(const HttpResponder&) = delete;

  quint16 Port() const { return port_; }
  QString BaseUrl(const char* suffix = "/svc/") const;
  std::vector<HttpRequest> Requests() const;
  int Connections() const;

 private:
  class Worker;
  std::unique_ptr<Worker> worker_;
  quint16 port_ = 0;
  bool tls_ = false;
};

// A loopback port that was free a moment ago and now refuses connections.
quint16 ClosedPort();

}  // namespace velmor::test
