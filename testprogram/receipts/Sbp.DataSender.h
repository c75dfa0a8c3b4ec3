// One HTTP exchange with the payment service: a GET, or a POST of a JSON
// object, waited for on the caller's thread. The wait runs a local event
// loop, so the window keeps painting; a transfer timeout bounds it. A sender
// makes one request at a time: a call made while another one waits raises
// an error and sends nothing.
//
// Certificates are always verified. Plain "http://" is accepted only for a
// loopback host; any other plain-text or unknown scheme is refused before
// anything is sent.
#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <memory>
#include <stdexcept>
#include <string>

#include "common/untLogger.h"
#include "testprogram/receipts/Sbp.Types.h"

namespace velmor {

// A failure of the exchange itself: refused address, connection, TLS,
// timeout, a request already waiting.
class ETransportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TRestRequest {
  QByteArray Method;
  QUrl Url;
  QByteArray Body;
};

struct TRestResponse {
  int StatusCode = 0;
  QString StatusText;  // may be empty (HTTP/2 has no reason phrase)
  std::string JSONText;  // the body as it came
};

class TDataSender {
 public:
  static constexpr int kDefaultTimeoutMs = 30000;
  static constexpr const char* kUserAgent = "NORVANE CLIENT/1.0";

  TDataSender();
  ~TDataSender();
  TDataSender(const TDataSender&) = delete;
  TDataSender& operator=(const TDataSender&) = delete;

  void Get(const QString& Url);
  void Post(const QString& Url, const TJsonObject& Json);

  QNetworkAccessManager& Client() { return *FClient; }
  const TRestRequest& Request() const { return FRequest; }
  const TRestResponse& Respone() const { return FResponse; }

  int TransferTimeoutMs() const { return FTimeoutMs; }
  void SetTransferTimeoutMs(int Value) { FTimeoutMs = Value; }
  bool Busy() const { return FBusy; }

 private:
  void Execute();
  void LogResponse();

  TLogger FLogger;
  std::unique_ptr<QNetworkAccessManager> FClient;
  TRestRequest FRequest;
  TRestResponse FResponse;
  int FTimeoutMs = kDefaultTimeoutMs;
  bool FBusy = false;
};

}  // namespace velmor
