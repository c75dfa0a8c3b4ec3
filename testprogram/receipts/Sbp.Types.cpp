/*
 * Writes request records as JSON, reads answer texts back into records and masks secrets in JSON
 * text. On the way out, ToJson adds a record's fields to an ordered object and JsonText turns that
 * into text. On the way back, Parse resets the record, ParseObject checks the text, and Read and
 * ReadArray fetch fields by key through Lookup. A field that does not convert ends the Parse with
 * an exception, so the order of the reads decides which fields are filled by then.
 */
#include "testprogram/receipts/Sbp.Types.h"

#include <limits>
#include <cctype>
#include <stdexcept>

namespace velmor {

using nlohmann::json;

// Without the replace handler, dump would throw on bytes that are not valid UTF-8 and the request
// would have no text at all.
std::string JsonText(const TJsonObject& Obj) { return Obj.dump(-1, ' ', false, json::error_handler_t::replace); }

namespace {

// The end of the JSON string that starts at Text[From] (a quote): just past
// its closing quote, or the end of the text.
size_t StringEnd(std::string_view Text, size_t From) {
  for (size_t i = From + 1; i < Text.size(); ++i) {
    // The character after a backslash is skipped, so in "a\"b" the inner quote does not end the
    // string. A backslash at the very end moves i past the text, and Text.size() is returned.
    if (Text[i] == '\\') ++i;
    else if (Text[i] == '"') return i + 1;
  }
  return Text.size();
}

// Quoted includes its quotes, so "password" needs 10 characters. Case is folded on the text's side
// alone, so a key added here must be in lower case.
bool IsSecretKey(std::string_view Quoted) {
  auto same = [&](std::string_view key) {
    if (Quoted.size() != key.size() + 2 || Quoted.back() != '"') return false;
    for (size_t i = 0; i < key.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(Quoted[i + 1])) != key[i]) return false;
    return true;
  };
  return same("password") || same("token");
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// Works on the raw characters without parsing, so a cut or invalid text is handled too. Strings
// are copied whole, which keeps braces and colons inside them from being taken for structure.
// {"token": "abc", "n": 1} becomes {"token": "***", "n": 1}.
std::string MaskSecrets(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  size_t i = 0;
  while (i < Text.size()) {
    if (Text[i] != '"') {
      out += Text[i++];
      continue;
    }
    const size_t end = StringEnd(Text, i);
    const std::string_view token = Text.substr(i, end - i);
    out += token;
    i = end;
    if (!IsSecretKey(token)) continue;
    size_t j = i;
    while (j < Text.size() && IsBlank(Text[j])) ++j;
    // Without a colon the word is a value, not a key. i still stands right behind it, so the main
    // loop copies the blanks that j has passed.
    if (j >= Text.size() || Text[j] != ':') continue;
    ++j;
    while (j < Text.size() && IsBlank(Text[j])) ++j;
    out.append(Text.substr(i, j - i));
    i = j;
    if (i >= Text.size()) break;
    if (Text[i] == '"') {
      // The value is skipped, not copied. For a string without a closing quote this is the end of
      // the text, and the mask still gets both its quotes.
      i = StringEnd(Text, i);
    } else if (Text[i] != '{' && Text[i] != '[') {
      while (i < Text.size() && Text[i] != ',' && Text[i] != '}' && Text[i] != ']' && !IsBlank(Text[i])) ++i;
    } else {
      continue;  // an object or array as the value: its own keys are looked at
    }
    // Numbers, true, false and null are replaced as well: "token":12} becomes "token":"***"},
    // where the brace is left for the main loop.
    out += "\"***\"";
  }
  return out;
}

// ------------------------------------------------------------- requests

void TSbpAuthorize::ToJson(TJsonObject& Obj) const {
  // TJsonObject keeps the order of insertion, so the order of these assignments is the order of
  // the keys in the text; this holds for the other ToJson methods too.
  Obj["processingName"] = "NSPK_SBP_Login";
  Obj["Login"] = Login;
  Obj["Password"] = Password;
  Obj["INN"] = INN;
}

void TSbpCreatePayData::ToJson(TJsonObject& Obj) const {
  Obj["processingName"] = processingName;
  Obj["requestId"] = requestId;
  Obj["token"] = token;
  Obj["clientPaymentId"] = clientPaymentId;
  Obj["amount"] = amount;
  // qrcId and useStaticCode go out together or not at all.
  if (!qrcId.empty()) {
    Obj["qrcId"] = qrcId;
    Obj["useStaticCode"] = true;
  }
  if (!paymentPurpose.empty()) Obj["paymentPurpose"] = paymentPurpose;
}

void TSbpGetPayStatus::ToJson(TJsonObject& Obj) const {
  Obj["processingName"] = processingName;
  Obj["requestId"] = requestId;
  Obj["token"] = token;
  Obj["clientPaymentId"] = clientPaymentId;
}

void TSbpCancel::ToJson(TJsonObject& Obj) const {
  Obj["processingName"] = processingName;
  Obj["requestId"] = requestId;
  Obj["token"] = token;
  Obj["clientPaymentId"] = clientPaymentId;
  Obj["cancelClientPaymentId"] = cancelClientPaymentId;
}

void TSbpRefund::ToJson(TJsonObject& Obj) const {
  Obj["processingName"] = processingName;
  Obj["requestId"] = requestId;
  Obj["token"] = token;
  Obj["serverPaymentId"] = serverPaymentId;
  Obj["refundPaymentClientId"] = refundPaymentClientId;
  // Written as a JSON number: a refund of 150.50 roubles is 15050.
  Obj["amountToRefund"] = amountToRefund;
}

void TSbpCreateCashRegisterCode::ToJson(TJsonObject& Obj) const {
  Obj["processingName"] = processingName;
  Obj["requestId"] = requestId;
  Obj["token"] = token;
}

// -------------------------------------------------------------- answers

namespace {

// Being noreturn, it lets TextOf end without a return value and lets callers use the value right
// after their check.
[[noreturn]] void BadField(std::string_view Name, const char* Expected) {
  throw std::runtime_error("JSON field \"" + std::string(Name) + "\" is not " + Expected);
}

// The value of a key, null when the key is missing, is null or Obj is no
// object.
const json* Lookup(const json& Obj, std::string_view Name) {
  if (!Obj.is_object()) return nullptr;
  auto it = Obj.find(Name);
  if (it == Obj.end() || it->is_null()) return nullptr;
  // The pointer leads into Obj, so it must not be used after Obj is gone.
  return &*it;
}

std::string TextOf(const json& v, std::string_view Name) {
  if (v.is_string()) return v.get<std::string>();
  // dump gives the value as JSON writes it: 15050 becomes "15050" and true becomes "true".
  if (v.is_number() || v.is_boolean()) return v.dump();
  BadField(Name, "a text");
}

json ParseObject(std::string_view Text) {
  json j;
  try {
    j = json::parse(Text.begin(), Text.end());
  } catch (const json::exception& e) {
    throw std::runtime_error(std::string("invalid JSON answer: ") + e.what());
  }
  // Texts such as [1] or 5 are valid JSON and get past the parser, so they are turned down here.
  if (!j.is_object()) throw std::runtime_error("invalid JSON answer: the answer is not a JSON object");
  return j;
}

// An array field: each element through Fn; the field stays empty when the
// key is missing or null.
template <class T, class Fn>
void ReadArray(const json& Obj, std::string_view Name, TOptional<std::vector<T>>& Opt, Fn&& fn) {
  Opt.SetEmpty();
  const json* v = Lookup(Obj, Name);
  if (!v) return;
  if (!v->is_array()) BadField(Name, "an array");
  // Elements are gathered in a local vector, so an error in one of them leaves the field empty,
  // not half filled. An empty array still sets the field, to a vector of no elements, unlike a
  // missing key.
  std::vector<T> items;
  items.reserve(v->size());
  for (const json& e : *v) items.push_back(fn(e));
  Opt.SetValue(std::move(items));
}

}  // namespace

// The type of the field chooses the conversion at compile time; a type other than the three
// handled here stops the build at the static_assert.
template <class T>
void TJsonObjectHelper::ReadOptValue(const json& Obj, std::string_view Name, TOptional<T>& Opt) {
  Opt.SetEmpty();
  const json* v = Lookup(Obj, Name);
  if (!v) return;
  if constexpr (std::is_same_v<T, std::string>) {
    Opt.SetValue(TextOf(*v, Name));
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!v->is_boolean()) BadField(Name, "a Boolean");
    Opt.SetValue(v->get<bool>());
  } else {
    static_assert(std::is_same_v<T, int32_t>);
    // Must be tested before is_number_integer, which is true for unsigned numbers as well. Read as
    // int64_t, 18446744073709551615 would turn into -1 and pass the range check, while here it is
    // refused.
    if (v->is_number_unsigned()) {
      const auto n = v->get<uint64_t>();
      if (n > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) BadField(Name, "a 32-bit integer");
      Opt.SetValue(static_cast<int32_t>(n));
    } else if (v->is_number_integer()) {
      const auto n = v->get<int64_t>();
      if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
        BadField(Name, "a 32-bit integer");
      Opt.SetValue(static_cast<int32_t>(n));
    } else {
      BadField(Name, "an integer");
    }
  }
}

// The template's body is in this file, so other files can link just the types instantiated here.
template void TJsonObjectHelper::ReadOptValue(const json&, std::string_view, TOptional<std::string>&);
template void TJsonObjectHelper::ReadOptValue(const json&, std::string_view, TOptional<int32_t>&);
template void TJsonObjectHelper::ReadOptValue(const json&, std::string_view, TOptional<bool>&);

namespace {

template <class T>
void Read(const json& j, std::string_view Name, TOptional<T>& Opt) {
  TJsonObjectHelper::ReadOptValue(j, Name, Opt);
}

}  // namespace

// The reset comes before parsing, so after a failed Parse no field of an earlier answer is left;
// the other Parse methods begin the same way.
void TSbpAuthorizeResp::Parse(std::string_view Text) {
  *this = {};
  const json j = ParseObject(Text);
  Read(j, "token", token);
  Read(j, "tokenExpirationDate", tokenExpirationDate);
  Read(j, "errorCode", errorCode);
  Read(j, "errorMessage", errorMessage);
  Read(j, "processingResponse", processingResponse);
}

void TSbpCreatePayDataResp::Parse(std::string_view Text) {
  *this = {};
  const json j = ParseObject(Text);
  Read(j, "responseId", responseId);
  Read(j, "requestId", requestId);
  Read(j, "payData", payData);
  Read(j, "processingPaymentId", processingPaymentId);
  Read(j, "serverPaymentId", serverPaymentId);
  Read(j, "errorCode", errorCode);
  Read(j, "errorMessage", errorMessage);
  Read(j, "processingResponse", processingResponse);
}

void TSbpGetPayStatusResp::Parse(std::string_view Text) {
  *this = {};
  // Kept before ParseObject can throw, so the text is at hand even when it is no valid JSON.
  rawData = std::string(Text);
  const json j = ParseObject(Text);
  Read(j, "errorCode", errorCode);
  Read(j, "errorMessage", errorMessage);
  Read(j, "processingPaymentId", processingPaymentId);
  Read(j, "serverPaymentId", serverPaymentId);
  Read(j, "status", status);
  Read(j, "isStatusFinal", isStatusFinal);
  Read(j, "processingResponse", processingResponse);
  Read(j, "payerId", payerId);
  Read(j, "paymentType", paymentType);
  Read(j, "amount", amount);
  ReadArray(j, "additionalProcessingInfo", additionalProcessingInfo, [](const json& e) {
    // Both keys are checked first because operator[] on a const object must not be used with a key
    // that does not exist. A null value passes this check and is refused by TextOf.
    if (!e.is_object() || !e.contains("name") || !e.contains("value"))
      throw std::runtime_error("JSON field \"additionalProcessingInfo\": an element without \"name\" or \"value\"");
    return TValueRec{TextOf(e["name"], "name"), TextOf(e["value"], "value")};
  });
}

std::string TSbpGetPayStatusResp::StatusDesc() const {
  // GetValue raises on an empty field, so a missing status has to be caught here.
  if (!status.HasValue) return {};
  return std::string(PayStatusText(status.GetValue()));
}

void TSbpCancelResp::Parse(std::string_view Text) {
  *this = {};
  const json j = ParseObject(Text);
  Read(j, "errorCode", errorCode);
  Read(j, "errorMessage", errorMessage);
  Read(j, "processingResponse", processingResponse);
  Read(j, "processingCancelPaymentId", processingCancelPaymentId);
  Read(j, "status", status);
}

void TSbpRefundResp::Parse(std::string_view Text) {
  *this = {};
  const json j = ParseObject(Text);
  Read(j, "errorCode", errorCode);
  Read(j, "errorMessage", errorMessage);
  Read(j, "processingResponse", processingResponse);
  Read(j, "processingRefundPaymentId", processingRefundPaymentId);
  Read(j, "status", status);
  Read(j, "isStatusFinal", isStatusFinal);
  Read(j, "additionalProcessingInfo", additionalProcessingInfo);
  Read(j, "processingRefundStatusResponse", processingRefundStatusResponse);
}

void TSbpCreateCashRegisterCodeResp::Parse(std::string_view Text) {
  *this = {};
  const json j = ParseObject(Text);
  Read(j, "responseId", responseId);
  Read(j, "requestId", requestId);
  Read(j, "payData", payData);
  Read(j, "processingPaymentId", processingPaymentId);
  Read(j, "additionalProcessingPaymentId", additionalProcessingPaymentId);
  Read(j, "errorCode", errorCode);
  Read(j, "errorMessage", errorMessage);
  Read(j, "processingResponse", processingResponse);
}

// Takes a value that is already parsed and does not insist on an object: any other kind has no
// keys and leaves the fields empty.
void TSbpProcessingSetting::Parse(const json& Value) {
  *this = {};
  Read(Value, "name", name);
  Read(Value, "description", description);
  Read(Value, "settingTypeEnum", settingTypeEnum);
  Read(Value, "isRequired", isRequired);
  ReadArray(Value, "options", options, [](const json& e) { return TextOf(e, "options"); });
}

std::string TSbpProcessingSetting::SettingTypeAsString() const {
  switch (settingTypeEnum.GetValue()) {
    case 1: return "строка";
    case 2: return "целое число";
    case 3: return "дробное число";
    case 4: return "выбор";
    case 5: return "булево";
    case 6: return "Base64";
    default: return "Неизвестный тип";
  }
}

void TSbpProcessingInfo::Parse(const json& Value) {
  *this = {};
  Read(Value, "processingId", processingId);
  Read(Value, "name", name);
  Read(Value, "description", description);
  Read(Value, "useCreatePayData", useCreatePayData);
  Read(Value, "usePay", usePay);
  Read(Value, "useGetPayStatus", useGetPayStatus);
  Read(Value, "useCancel", useCancel);
  Read(Value, "useRefund", useRefund);
  Read(Value, "useCreateCashRegisterCode", useCreateCashRegisterCode);
  Read(Value, "refundTimeoutSec", refundTimeoutSec);
  Read(Value, "registrationInfo", registrationInfo);
  Read(Value, "isSBP", isSBP);
  ReadArray(Value, "settings", settings, [](const json& e) {
    TSbpProcessingSetting s;
    s.Parse(e);
    return s;
  });
}

void TSbpGetProcessingInfos::Parse(std::string_view Text) {
  *this = {};
  const json j = ParseObject(Text);
  Read(j, "errorCode", errorCode);
  Read(j, "errorMessage", errorMessage);
  Read(j, "processingResponse", processingResponse);
  // Errors of nested records pass straight through: one bad field in one setting leaves the whole
  // of processingInfos empty, while the error fields read above keep their values.
  ReadArray(j, "processingInfos", processingInfos, [](const json& e) {
    TSbpProcessingInfo p;
    p.Parse(e);
    return p;
  });
}

std::string_view PayStatusText(int Status) {
  switch (Status) {
    case 1: return "новый";
    case 2: return "создан в процессинге";
    case 3: return "в процессе выполнения в процессинге";
    case 4: return "успешно выполнен";
    case 5: return "ошибка";
    case 6: return "отменен";
    case 7: return "частично возвращен";
    case 8: return "возвращен полностью";
    case 9: return "в процессе возврата";
    default: return "Неизвестный";
  }
}

// Counting from 1 leaves 0 free for "not found". The result is also the 0-based index of the
// character after Ch, which ExtractCashLinkCode relies on.
int RPos(char Ch, std::string_view Text) {
  const auto p = Text.rfind(Ch);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string ExtractCashLinkCode(std::string_view Link) {
  // The cut comes first, so a "/" behind the "?" does not count. For "a/b/C1?x=/y" head is
  // "a/b/C1", RPos gives 4 and the code is "C1". A link that ends in "/" gives an empty code, not
  // an error.
  const std::string_view head = Link.substr(0, Link.find('?'));
  const int slash = RPos('/', head);
  if (slash == 0) throw std::runtime_error("Некорректный формат кассовой ссылки");
  return std::string(head.substr(static_cast<size_t>(slash)));
}

}  // namespace velmor
