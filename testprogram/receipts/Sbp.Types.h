// The messages of the fast-payment service's REST API: one request record
// per operation, written with ToJson in the order the service expects, and
// one answer record per operation, read by Parse. Every answer field may be
// missing (TOptional). Texts are UTF-8. Plain C++: no Qt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "testprogram/receipts/Optional.h"

namespace velmor {

using TJsonObject = nlohmann::ordered_json;

struct TValueRec {
  std::string name;
  std::string value;
};
using TPairArray = std::vector<TValueRec>;
using TStringArray = std::vector<std::string>;

// The JSON text of a request: compact, non-ASCII characters written as they
// are (bytes that are no UTF-8 become U+FFFD).
std::string JsonText(const TJsonObject& Obj);

// A JSON text with the values of "Password" and "token" (any case, at any
// depth) written as "***", for the log. A text cut inside such a value is
// masked too.
std::string MaskSecrets(std::string_view JsonText);

// ------------------------------------------------------------- requests

struct TSbpAuthorize {
  std::string Login, Password, INN;
  void ToJson(TJsonObject& Obj) const;
};

struct TSbpCreatePayData {
  std::string processingName, requestId, token, clientPaymentId;
  uint64_t amount = 0;  // kopecks
  std::string paymentPurpose, qrcId;
  void ToJson(TJsonObject& Obj) const;
};

struct TSbpGetPayStatus {
  std::string processingName, requestId, token, clientPaymentId;
  void ToJson(TJsonObject& Obj) const;
};

struct TSbpCancel {
  std::string processingName, requestId, token, clientPaymentId, cancelClientPaymentId;
  void ToJson(TJsonObject& Obj) const;
};

struct TSbpRefund {
  std::string processingName, requestId, token, serverPaymentId, refundPaymentClientId;
  uint64_t amountToRefund = 0;  // kopecks
  void ToJson(TJsonObject& Obj) const;
};

struct TSbpCreateCashRegisterCode {
  std::string processingName, requestId, token;
  void ToJson(TJsonObject& Obj) const;
};

// -------------------------------------------------------------- answers

// Reading one field of an answer object. The field becomes empty first; a key
// that is present and not null is converted: a text takes a JSON string, or
// the JSON text of a number or Boolean; an integer an integral number within
// 32 bits; a Boolean true or false. Anything else raises an error naming the
// key. A value that is no object has no keys.
struct TJsonObjectHelper {
  template <class T>
  static void ReadOptValue(const nlohmann::json& Obj, std::string_view Name, TOptional<T>& Opt);
};
extern template void TJsonObjectHelper::ReadOptValue(const nlohmann::json&, std::string_view,
                                                     TOptional<std::string>&);
extern template void TJsonObjectHelper::ReadOptValue(const nlohmann::json&, std::string_view, TOptional<int32_t>&);
extern template void TJsonObjectHelper::ReadOptValue(const nlohmann::json&, std::string_view, TOptional<bool>&);

// Parse(text) of every answer raises "invalid JSON answer: " + the parser's
// message when the text is no JSON object, and a conversion error naming the
// key of the first field that does not convert; the fields after it are left
// empty.

struct TSbpAuthorizeResp {
  TOptional<std::string> token, tokenExpirationDate;
  TOptional<int32_t> errorCode;
  TOptional<std::string> errorMessage, processingResponse;
  void Parse(std::string_view Text);
  bool IsTokenExpired() const { return false; }
};

struct TSbpCreatePayDataResp {
  TOptional<std::string> responseId, requestId, payData, processingPaymentId, serverPaymentId;
  TOptional<int32_t> errorCode;
  TOptional<std::string> errorMessage, processingResponse;
  void Parse(std::string_view Text);
};

struct TSbpGetPayStatusResp {
  TOptional<int32_t> errorCode;
  TOptional<std::string> errorMessage, processingPaymentId, serverPaymentId;
  TOptional<int32_t> status;
  TOptional<bool> isStatusFinal;
  TOptional<std::string> processingResponse, payerId;
  TOptional<int32_t> paymentType;
  TOptional<std::string> amount;
  TOptional<TPairArray> additionalProcessingInfo;
  std::string rawData;  // the whole answer text
  void Parse(std::string_view Text);
  // The text of the status, empty when there is none.
  std::string StatusDesc() const;
};

struct TSbpCancelResp {
  TOptional<int32_t> errorCode;
  TOptional<std::string> errorMessage, processingResponse, processingCancelPaymentId;
  TOptional<int32_t> status;
  void Parse(std::string_view Text);
};

struct TSbpRefundResp {
  TOptional<int32_t> errorCode;
  TOptional<std::string> errorMessage, processingResponse, processingRefundPaymentId;
  TOptional<int32_t> status;
  TOptional<bool> isStatusFinal;
  TOptional<std::string> additionalProcessingInfo, processingRefundStatusResponse;
  void Parse(std::string_view Text);
};

struct TSbpCreateCashRegisterCodeResp {
  TOptional<std::string> responseId, requestId, payData, processingPaymentId, additionalProcessingPaymentId;
  TOptional<int32_t> errorCode;
  TOptional<std::string> errorMessage, processingResponse;
  void Parse(std::string_view Text);
};

struct TSbpProcessingSetting {
  TOptional<std::string> name, description;
  TOptional<int32_t> settingTypeEnum;
  TOptional<bool> isRequired;
  TOptional<TStringArray> options;
  void Parse(const nlohmann::json& Value);
  // Raises EOptionalEmpty when the type is missing.
  std::string SettingTypeAsString() const;
};
using TSbpProcessingSettingArray = std::vector<TSbpProcessingSetting>;

struct TSbpProcessingInfo {
  TOptional<std::string> processingId, name, description;
  TOptional<bool> useCreatePayData, usePay, useGetPayStatus, useCancel, useRefund, useCreateCashRegisterCode;
  TOptional<int32_t> refundTimeoutSec;
  TOptional<std::string> registrationInfo;
  TOptional<bool> isSBP;
  TOptional<TSbpProcessingSettingArray> settings;
  void Parse(const nlohmann::json& Value);
};
using TSbpProcessingInfoArray = std::vector<TSbpProcessingInfo>;

struct TSbpGetProcessingInfos {
  TOptional<int32_t> errorCode;
  TOptional<std::string> errorMessage, processingResponse;
  TOptional<TSbpProcessingInfoArray> processingInfos;
  void Parse(std::string_view Text);
};

// The text of a payment status (1 to 9), "Неизвестный" for any other.
std::string_view PayStatusText(int Status);

// The code of a cash-register payment link: what follows the last "/" of the
// link cut before its first "?". Raises "Некорректный формат кассовой ссылки"
// when that part has no "/".
std::string ExtractCashLinkCode(std::string_view Link);

// The 1-based position of the last Ch in Text, 0 when there is none.
int RPos(char Ch, std::string_view Text);

}  // namespace velmor
