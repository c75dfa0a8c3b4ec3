/*
 * Runs an HTTP exchange as a blocking call. Get and Post log the request, empty the last response
 * and store the new request in FRequest; Execute then checks the address, sends, waits and fills
 * FResponse for the caller to read. An HTTP error status is an ordinary response here, and only a
 * refused or failed exchange raises.
 */
#include "testprogram/receipts/Sbp.DataSender.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include "common/Utf.h"

namespace velmor {

namespace {

std::u16string U16(const QString& s) { return s.toStdU16String(); }
std::u16string U16(const std::string& s) { return FromUtf8(s); }

bool IsLoopbackHost(const QString& host) {
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

}  // namespace

TDataSender::TDataSender() : FLogger(u"TDataSender"), FClient(std::make_unique<QNetworkAccessManager>()) {
  // A redirect comes back as a 3xx answer; following it would skip the address checks in Execute.
  FClient->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

TDataSender::~TDataSender() = default;

void TDataSender::Get(const QString& Url) {
  FLogger.Debug(U16(QStringLiteral("GET: ") + Url));
  // Emptied first, so that a failed exchange leaves status 0 and not the previous answer.
  FResponse = {};
  FRequest = {"GET", QUrl(Url, QUrl::StrictMode), {}};
  Execute();
}

void TDataSender::Post(const QString& Url, const TJsonObject& Json) {
  const std::string text = JsonText(Json);
  FLogger.Debug(U16(QStringLiteral("POST: ") + Url));
  // Only the log gets the masked text; the request body carries the original.
  FLogger.Debug(U16("POST: " + MaskSecrets(text)));
  FResponse = {};
  FRequest = {"POST", QUrl(Url, QUrl::StrictMode), QByteArray::fromStdString(text)};
  Execute();
}

void TDataSender::Execute() {
  // The event loop below can deliver an event whose handler calls in here again while the first
  // request waits.
  if (FBusy) throw ETransportError("Another request to the payment service is still waiting for its answer");
  const QUrl& url = FRequest.Url;
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != "https" && scheme != "http"))
    throw ETransportError("Invalid payment service address: " + url.toString().toStdString());
  if (scheme == "http" && !IsLoopbackHost(url.host()))
    throw ETransportError("Plain-text address refused, use https: " + url.toString().toStdString());

  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(kUserAgent));
  request.setTransferTimeout(FTimeoutMs);
  if (FRequest.Method == "POST")
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));

  FBusy = true;
  struct Reset {
    bool& busy;
    ~Reset() { busy = false; }
  } reset{FBusy};
  QPointer<QNetworkReply> reply = FRequest.Method == "POST" ? FClient->post(request, FRequest.Body)
                                                            : FClient->get(request);
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply.data(),
                                                                  [](QNetworkReply* r) { r->deleteLater(); });
  // A reply that has already finished does not emit the signal again, so the loop would never
  // quit.
  if (!reply->isFinished()) {
    QEventLoop loop;
    QObject::connect(reply.data(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
  }
  // A 404 or 500 also sets the reply's error, so the presence of a status, and not error(), tells
  // an answer from a transport failure.
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) {
    // The transfer timeout aborts the reply with this error; the default of 30000 ms reads "30 s".
    const std::string what = reply->error() == QNetworkReply::OperationCanceledError
                                 ? "no answer within " + QString::number(FTimeoutMs / 1000.0).toStdString() + " s"
                                 : reply->errorString().toStdString();
    FLogger.Debug(U16("Transport error: " + what));
    throw ETransportError("Payment service: " + what);
  }
  FResponse.StatusCode = status.toInt();
  FResponse.StatusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  FResponse.JSONText = reply->readAll().toStdString();
  LogResponse();
}

void TDataSender::LogResponse() {
  FLogger.Debug(u"Resp status code: " + U16(std::to_string(FResponse.StatusCode)));
  FLogger.Debug(u"Resp status text: " + U16(FResponse.StatusText));
  FLogger.Debug(u"Resp JSON: " + U16(MaskSecrets(FResponse.JSONText)));
}

}  // namespace velmor
