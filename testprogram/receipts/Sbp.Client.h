// The payment service's client: one method per operation of its REST API.
// Each builds its request record, posts it with the token of the last login,
// checks the HTTP status and the service's error code, and returns the parsed
// answer. Errors are raised with the operation's prefix; a transport failure
// raises ETransportError. Nothing of the program calls it yet: it is ready
// for a page that talks to the service itself.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

#include "common/untLogger.h"
#include "testprogram/receipts/Sbp.DataSender.h"
#include "testprogram/receipts/Sbp.Types.h"

namespace velmor {

class ESbpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TTallixClient {
 public:
  TTallixClient();

  TSbpAuthorizeResp Authorize(const QString& Login, const QString& Password, const QString& INN);
  TSbpAuthorizeResp AuthorizeSbp(const TSbpAuthorize& Auth);
  TSbpCreatePayDataResp CreatePayData(const QString& requestId, const QString& clientPaymentId, uint64_t amount,
                                      const QString& CashLink);
  TSbpCreateCashRegisterCodeResp CreateCashRegisterCode(const QString& requestId);
  TSbpGetPayStatusResp GetPayStatus(const QString& requestId, const QString& clientPaymentId);
  TSbpCancelResp Cancel(const QString& requestId, const QString& clientPaymentId, const QString& cancelClientPaymentId);
  TSbpRefundResp Refund(const QString& requestId, const QString& serverPaymentId,
                        const QString& refundPaymentClientId, uint64_t amountToRefund);
  TSbpGetProcessingInfos GetProcessingInfos();
  void TestRun(const QString& processingPaymentId);

  // The base URL with a "/" at its end.
  QString GetBaseUrl() const;
  // The token of the last login, empty when it has none.
  std::string GetToken() const;
  // Raises name + " error:" + code + ", " + status text + "; " + body unless
  // the last answer's status is 200.
  void CheckStatusCode(const QString& Name) const;

  // 32 upper-case hexadecimal digits of a new GUID.
  static QString CreateGUID();
  // "%.3d%.13d": a random number below 999 and the milliseconds since
  // 1 January 2000 00:00 local time.
  static QString CreateUniqueID();

  const TSbpAuthorizeResp& AuthorizeResult() const { return FAuthorizeResult; }
  QString BaseUrl;  // initially the scheme only
  std::string Token() const { return GetToken(); }
  const std::string& ProcessingName() const { return FProcessingName; }
  TDataSender& Sender() { return FSender; }

 private:
  template <class Request>
  void Post(const Request& Record, const char* Path);
  // Checks the status, parses the answer into A and raises the service's
  // error: Name + " error: " + code + ", " + message (+ CR LF).
  template <class Answer>
  void Receive(Answer& A, const QString& Name, bool LineBreak);
  // An operation posted to "api/v1/" + Operation and checked under its name.
  template <class Answer, class Request>
  Answer Call(const Request& Record, const char* Operation, bool LineBreak = false);

  TLogger FLogger;
  TDataSender FSender;
  TSbpAuthorizeResp FAuthorizeResult;
  std::string FProcessingName = "NSPK_SBP_Login";
};

}  // namespace velmor
