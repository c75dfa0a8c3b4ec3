/*
 * Turns each payment operation into one HTTP exchange, and its answer into a record or an
 * exception. The payment operations fill a request record and go through Call: Post serialises and
 * sends it, the sender keeps the response, and Receive checks and parses that. The login's answer
 * stays in FAuthorizeResult, whose token the later requests carry, so a login has to come before
 * them. BaseUrl needs a host before a request can be sent.
 */
#include "testprogram/receipts/Sbp.Client.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QUrl>
#include <QUuid>

namespace velmor {

namespace {

std::string S(const QString& s) { return s.toStdString(); }

// The address of an operation. A base without a host (the scheme alone, as
// it starts) is refused rather than taken for a path's first segment.
QString Address(const QString& base, const char* path) {
  if (QUrl(base, QUrl::StrictMode).host().isEmpty())
    throw ETransportError("Invalid payment service address: " + S(base));
  return base + QLatin1String(path);
}

}  // namespace

TTallixClient::TTallixClient() : BaseUrl(QStringLiteral("https://")), FLogger(u"TTallixClient") {}

QString TTallixClient::GetBaseUrl() const { return BaseUrl.endsWith('/') ? BaseUrl : BaseUrl + '/'; }

std::string TTallixClient::GetToken() const {
  // SetEmpty keeps the old value, so HasValue has to be tested; FValue alone could still hold the
  // token of an earlier login.
  return FAuthorizeResult.token.HasValue ? FAuthorizeResult.token.FValue : std::string();
}

void TTallixClient::CheckStatusCode(const QString& Name) const {
  const TRestResponse& r = FSender.Respone();
  // StatusCode is 0 until an answer arrives, and the sender does not follow redirects, so an
  // absent answer and a 3xx both raise here, as does a 201.
  if (r.StatusCode == 200) return;
  throw ESbpError(S(Name) + " error:" + std::to_string(r.StatusCode) + ", " + S(r.StatusText) + "; " + r.JSONText);
}

template <class Request>
void TTallixClient::Post(const Request& Record, const char* Path) {
  TJsonObject json = TJsonObject::object();
  Record.ToJson(json);
  FSender.Post(Address(GetBaseUrl(), Path), json);
}

template <class Answer>
void TTallixClient::Receive(Answer& A, const QString& Name, bool LineBreak) {
  // The status comes first, so the body of a failed request is quoted in the error and not parsed.
  CheckStatusCode(Name);
  A.Parse(FSender.Respone().JSONText);
  // A missing code and a zero code both count as success.
  if (!A.errorCode.HasValue || A.errorCode.FValue == 0) return;
  // A code without a message keeps the code.
  std::string text = S(Name) + " error: " + std::to_string(A.errorCode.FValue) + ", " +
                     (A.errorMessage.HasValue ? A.errorMessage.FValue : std::string());
  if (LineBreak) text += "\r\n";
  throw ESbpError(text);
}

template <class Answer, class Request>
Answer TTallixClient::Call(const Request& Record, const char* Operation, bool LineBreak) {
  // The temporary path string lives until Post returns, which is long enough because the exchange
  // is over by then.
  Post(Record, (std::string("api/v1/") + Operation).c_str());
  Answer a;
  Receive(a, QLatin1String(Operation), LineBreak);
  return a;
}

TSbpAuthorizeResp TTallixClient::Authorize(const QString& Login, const QString& Password, const QString& INN) {
  return AuthorizeSbp(TSbpAuthorize{S(Login), S(Password), S(INN)});
}

TSbpAuthorizeResp TTallixClient::AuthorizeSbp(const TSbpAuthorize& Auth) {
  FLogger.Debug(u"AuthorizeSbp");
  // Dropped before the request, so a login that gets no answer leaves GetToken empty instead of
  // returning the previous token.
  FAuthorizeResult.token.SetEmpty();
  Post(Auth, "api/v1/AuthorizeByLogin");
  Receive(FAuthorizeResult, QStringLiteral("Authorize"), false);
  return FAuthorizeResult;
}

TSbpCreatePayDataResp TTallixClient::CreatePayData(const QString& requestId, const QString& clientPaymentId,
                                                   uint64_t amount, const QString& CashLink) {
  TSbpCreatePayData r;
  r.processingName = FProcessingName;
  r.token = GetToken();
  r.requestId = S(requestId);
  r.clientPaymentId = S(clientPaymentId);
  r.amount = amount;
  if (!CashLink.isEmpty()) r.qrcId = ExtractCashLinkCode(S(CashLink));
  return Call<TSbpCreatePayDataResp>(r, "CreatePayData");
}

TSbpCreateCashRegisterCodeResp TTallixClient::CreateCashRegisterCode(const QString& requestId) {
  FLogger.Debug(u"CreateCashRegisterCode(requestId: " + requestId.toStdU16String() + u")");
  const TSbpCreateCashRegisterCode r{FProcessingName, S(requestId), GetToken()};
  return Call<TSbpCreateCashRegisterCodeResp>(r, "CreateCashRegisterCode");
}

TSbpGetPayStatusResp TTallixClient::GetPayStatus(const QString& requestId, const QString& clientPaymentId) {
  const TSbpGetPayStatus r{FProcessingName, S(requestId), GetToken(), S(clientPaymentId)};
  return Call<TSbpGetPayStatusResp>(r, "GetPayStatus");
}

TSbpCancelResp TTallixClient::Cancel(const QString& requestId, const QString& clientPaymentId,
                                     const QString& cancelClientPaymentId) {
  FLogger.Debug((QStringLiteral("Cancel(requestId: ") + requestId + "; clientPaymentId: " + clientPaymentId +
                 "; cancelClientPaymentId: " + cancelClientPaymentId + ")")
                    .toStdU16String());
  // The values are given by position and all are strings, so two swapped ones would still compile.
  const TSbpCancel r{FProcessingName, S(requestId), GetToken(), S(clientPaymentId), S(cancelClientPaymentId)};
  return Call<TSbpCancelResp>(r, "Cancel", true);
}

TSbpRefundResp TTallixClient::Refund(const QString& requestId, const QString& serverPaymentId,
                                     const QString& refundPaymentClientId, uint64_t amountToRefund) {
  FLogger.Debug((QStringLiteral("Refund(requestId: ") + requestId + "; serverPaymentId: " + serverPaymentId +
                 "; refundPaymentClientId: " + refundPaymentClientId +
                 "; AmountToRefund: " + QString::number(amountToRefund) + ")")
                    .toStdU16String());
  const TSbpRefund r{FProcessingName, S(requestId), GetToken(), S(serverPaymentId), S(refundPaymentClientId),
                     amountToRefund};
  return Call<TSbpRefundResp>(r, "Refund", true);
}

TSbpGetProcessingInfos TTallixClient::GetProcessingInfos() {
  // Carries no token, so the request does not depend on an earlier login.
  FSender.Get(Address(GetBaseUrl(), "api/v1/GetProcessingInfos"));
  TSbpGetProcessingInfos a;
  Receive(a, QStringLiteral("GetProcessingInfos"), false);
  return a;
}

void TTallixClient::TestRun(const QString& processingPaymentId) {
  // The id is percent-encoded so that "&" or "=" in it stays part of userQR. The HTTP status is
  // not checked here: only a refused or failed exchange raises.
  FSender.Get(Address(GetBaseUrl(), "nspk/test/run/?testNum=10001&userQR=") +
              QString::fromLatin1(QUrl::toPercentEncoding(processingPaymentId)));
}

QString TTallixClient::CreateGUID() {
  QString out;
  // toString gives 38 characters with braces and hyphens, which the filter drops. toUpper has to
  // come first, as lower-case a to f would be dropped too.
  for (QChar c : QUuid::createUuid().toString().toUpper())
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) out += c;
  return out;
}

QString TTallixClient::CreateUniqueID() {
  const QDateTime epoch(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime);
  const qint64 ms = epoch.msecsTo(QDateTime::currentDateTime());
  // bounded(999) gives 0 to 998. A 7 drawn 86400000 ms after the epoch gives "0070000086400000",
  // 16 characters in all.
  return QString::asprintf("%.3d%.13lld", static_cast<int>(QRandomGenerator::system()->bounded(999)),
                           static_cast<long long>(ms));
}

}  // namespace velmor
