// The payment service's records: requests written byte for byte, answers read
// field by field, and the small helpers around them.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "testprogram/receipts/Sbp.Types.h"
#include "tests/support/MessageOf.h"

namespace velmor {
namespace {

using test::MessageOf;

// Works for any record with a ToJson method, and gives the compact text that the request test
// compares.
template <class R>
std::string Json(const R& record) {
  TJsonObject obj;
  record.ToJson(obj);
  return JsonText(obj);
}

// Emptying clears only the flag. The old value stays in FValue, so a reader has to go through
// GetValue or look at HasValue first.
TEST(SbpOptional, KeepsItsValueWhenEmptiedAndRefusesToGiveIt) {
  TOptional<std::string> o;
  EXPECT_FALSE(o.HasValue);
  EXPECT_EQ(MessageOf([&] { o.GetValue(); }), "Optional value is Empty");
  o.SetValue("x");
  EXPECT_TRUE(o.HasValue);
  EXPECT_EQ(o.Value(), "x");
  o.SetEmpty();
  EXPECT_FALSE(o.HasValue);
  EXPECT_EQ(o.FValue, "x");
  // The type is checked apart from the message, so that callers can catch an empty field by
  // itself.
  EXPECT_THROW(o.GetValue(), EOptionalEmpty);
  TSbpAuthorizeResp r;  // fields of a new record start empty
  EXPECT_FALSE(r.token.HasValue);
  EXPECT_FALSE(r.errorCode.HasValue);
}

TEST(SbpRequests, WriteTheirKeysInOrderByteForByte) {
  // With the purpose and the link code empty, their keys are left out; the other keys are written
  // even when their values are empty or zero.
  TSbpCreatePayData plain{"pn", "r", "t", "c", 1050, "", ""};
  // A link code adds two keys, qrcId and useStaticCode, and both come before the purpose.
  TSbpCreatePayData linked{"pn", "r", "t", "c", 1050, "p", "AS1"};
  // The largest unsigned 64-bit number: passed through a double it would lose its last digits, so
  // the amount must be written as an integer.
  TSbpRefund refund{"pn", "r", "t", "s", "rc", 18446744073709551615ULL};
  const struct {
    std::string json, expected;
  } cases[] = {
      {Json(plain), R"({"processingName":"pn","requestId":"r","token":"t","clientPaymentId":"c","amount":1050})"},
      {Json(linked), R"({"processingName":"pn","requestId":"r","token":"t","clientPaymentId":"c","amount":1050,)"
                     R"("qrcId":"AS1","useStaticCode":true,"paymentPurpose":"p"})"},
      {Json(TSbpCreatePayData{"", "", "", "", 0, "p", ""}),
       R"({"processingName":"","requestId":"","token":"","clientPaymentId":"","amount":0,"paymentPurpose":"p"})"},
      {Json(TSbpAuthorize{"логин", "pw", "7701"}),
       "{\"processingName\":\"NSPK_SBP_Login\",\"Login\":\"логин\",\"Password\":\"pw\",\"INN\":\"7701\"}"},
      {Json(TSbpGetPayStatus{"pn", "r", "", "c"}),
       R"({"processingName":"pn","requestId":"r","token":"","clientPaymentId":"c"})"},
      {Json(TSbpCancel{"pn", "r", "t", "c", "cc"}),
       R"({"processingName":"pn","requestId":"r","token":"t","clientPaymentId":"c","cancelClientPaymentId":"cc"})"},
      {Json(refund), R"({"processingName":"pn","requestId":"r","token":"t","serverPaymentId":"s",)"
                     R"("refundPaymentClientId":"rc","amountToRefund":18446744073709551615})"},
      {Json(TSbpCreateCashRegisterCode{"pn", "r", "t"}), R"({"processingName":"pn","requestId":"r","token":"t"})"},
  };
  // Whole texts are compared, so the order of the keys counts as well as their values.
  for (const auto& c : cases) EXPECT_EQ(c.json, c.expected);
}

TEST(SbpAnswers, ReadPresentFieldsAndLeaveTheOthersEmpty) {
  TSbpCreatePayDataResp pay;
  pay.Parse(R"({"errorCode":0})");
  EXPECT_EQ(pay.errorCode.GetValue(), 0);
  // An answer with one key must leave the other fields empty, not filled with an empty text.
  for (const auto* f : {&pay.responseId, &pay.requestId, &pay.payData, &pay.processingPaymentId, &pay.serverPaymentId,
                        &pay.errorMessage, &pay.processingResponse})
    EXPECT_FALSE(f->HasValue);

  TSbpAuthorizeResp auth;
  // A null is treated like a missing key, so the token has no value although its key is there.
  auth.Parse(R"({"token":null,"errorCode":-5,"errorMessage":"нет"})");
  EXPECT_FALSE(auth.token.HasValue);
  EXPECT_EQ(auth.errorCode.GetValue(), -5);
  EXPECT_EQ(auth.errorMessage.GetValue(), "нет");
  // An error code alone does not mean that the token has expired; -5 is another failure.
  EXPECT_FALSE(auth.IsTokenExpired());

  // A text field takes numbers and Booleans as their JSON text.
  TSbpGetPayStatusResp status;
  const std::string text = R"({"status":4,"isStatusFinal":true,"amount":1050,"payerId":false,)"
                           R"("additionalProcessingInfo":[{"name":"a","value":"1"},{"name":"b","value":2}]})";
  status.Parse(text);
  // The answer is kept exactly as it came, next to the parsed fields.
  EXPECT_EQ(status.rawData, text);
  EXPECT_EQ(status.status.GetValue(), 4);
  EXPECT_TRUE(status.isStatusFinal.GetValue());
  EXPECT_EQ(status.amount.GetValue(), "1050");
  EXPECT_EQ(status.payerId.GetValue(), "false");
  ASSERT_EQ(status.additionalProcessingInfo.GetValue().size(), 2u);
  EXPECT_EQ(status.additionalProcessingInfo.GetValue()[1].name, "b");
  // The conversion to text holds inside the list too: the number 2 is read as "2".
  EXPECT_EQ(status.additionalProcessingInfo.GetValue()[1].value, "2");
  status.Parse(R"({"additionalProcessingInfo":[]})");
  // An empty list is still a value, unlike a missing key.
  EXPECT_TRUE(status.additionalProcessingInfo.HasValue);
  EXPECT_TRUE(status.additionalProcessingInfo.GetValue().empty());
  // The same record is parsed twice, and the status 4 of the first answer must not survive into
  // the second.
  EXPECT_FALSE(status.status.HasValue);  // a new parse forgets the last answer

  // The name is shared with the status answer, where it holds a list of pairs, so each record has
  // to read it in its own way.
  TSbpRefundResp refund;  // here the field is a plain text
  refund.Parse(R"({"additionalProcessingInfo":"x","status":7})");
  EXPECT_EQ(refund.additionalProcessingInfo.GetValue(), "x");
  EXPECT_EQ(refund.status.GetValue(), 7);
}

// The lists are nested three deep: processings, their settings, and the options of a setting.
// Fields that are absent at any depth stay empty.
TEST(SbpAnswers, ProcessingListsParseDownToTheOptions) {
  TSbpGetProcessingInfos infos;
  infos.Parse(R"({"errorCode":0,"processingInfos":[{"processingId":"p1","isSBP":true,"refundTimeoutSec":60,)"
              R"("settings":[{"name":"s","settingTypeEnum":4,"isRequired":false,"options":["a","b"]},)"
              R"({"name":"t","settingTypeEnum":7}]},{"processingId":"p2","settings":null}]})");
  const auto& list = infos.processingInfos.GetValue();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].processingId.GetValue(), "p1");
  EXPECT_TRUE(list[0].isSBP.GetValue());
  EXPECT_EQ(list[0].refundTimeoutSec.GetValue(), 60);
  const auto& settings = list[0].settings.GetValue();
  ASSERT_EQ(settings.size(), 2u);
  EXPECT_EQ(settings[0].options.GetValue(), (TStringArray{"a", "b"}));
  EXPECT_EQ(settings[0].SettingTypeAsString(), "выбор");
  // Type 7 has no text of its own, so a general one is given instead of an error.
  EXPECT_EQ(settings[1].SettingTypeAsString(), "Неизвестный тип");
  // The second setting has no options key and the second processing has null settings; both are
  // read as empty.
  EXPECT_FALSE(settings[1].options.HasValue);
  EXPECT_FALSE(list[1].settings.HasValue);
  // A new setting has no type yet, and asking for its text throws instead of giving the general
  // one.
  EXPECT_EQ(MessageOf([] { TSbpProcessingSetting().SettingTypeAsString(); }), "Optional value is Empty");
}

TEST(SbpAnswers, RefuseWhatIsNoJsonObjectOrDoesNotConvert) {
  // The first five texts are not a JSON object and fail as a whole; the rest fail at one field,
  // which the message names. Nothing is rounded or converted to an integer: 1.5, the text "5" and
  // 4294967296, which needs 33 bits, are all refused. A list element without its value is refused
  // too.
  const struct {
    const char* text;
    const char* messageStart;
  } cases[] = {
      {"<html><body>ok</body></html>", "invalid JSON answer: "},
      {R"({"errorCode":0,"payD)", "invalid JSON answer: "},
      {"", "invalid JSON answer: "},
      {"[1,2]", "invalid JSON answer: "},
      {"\"text\"", "invalid JSON answer: "},
      {R"({"errorCode":{},"errorMessage":"m"})", "JSON field \"errorCode\""},
      {R"({"errorCode":1.5})", "JSON field \"errorCode\""},
      {R"({"errorCode":4294967296})", "JSON field \"errorCode\""},
      {R"({"errorCode":"5"})", "JSON field \"errorCode\""},
      {R"({"isStatusFinal":1})", "JSON field \"isStatusFinal\""},
      {R"({"errorMessage":[]})", "JSON field \"errorMessage\""},
      {R"({"additionalProcessingInfo":[{"name":"a"}]})", "JSON field \"additionalProcessingInfo\""},
      {R"({"additionalProcessingInfo":{}})", "JSON field \"additionalProcessingInfo\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TSbpGetPayStatusResp r;
    const std::string m = MessageOf([&] { r.Parse(c.text); });
    // Searching backwards from position 0 finds the text only at the very start, so this is a test
    // of the prefix.
    EXPECT_EQ(m.rfind(c.messageStart, 0), 0u) << m;
  }
  // The fields before the one that fails keep their values, those after it
  // stay empty.
  TSbpCancelResp cancel;
  // Fields are read in a fixed order and the second one throws. So errorCode already holds 3,
  // while the valid status after it is never reached.
  EXPECT_ANY_THROW(cancel.Parse(R"({"errorCode":3,"errorMessage":{},"processingResponse":"x","status":6})"));
  EXPECT_EQ(cancel.errorCode.GetValue(), 3);
  EXPECT_FALSE(cancel.errorMessage.HasValue);
  EXPECT_FALSE(cancel.processingResponse.HasValue);
  EXPECT_FALSE(cancel.status.HasValue);
  // An integer within 32 bits at both ends.
  TSbpCancelResp edge;
  // The two limits must pass, so that the range check refuses only what lies beyond them.
  edge.Parse(R"({"errorCode":-2147483648,"status":2147483647})");
  EXPECT_EQ(edge.errorCode.GetValue(), INT32_MIN);
  EXPECT_EQ(edge.status.GetValue(), INT32_MAX);
}

TEST(SbpHelpers, StatusTextsCashLinkCodesAndLastPosition) {
  // The statuses 0 and 10 lie outside the known ones and share the general text.
  const struct {
    int status;
    const char* text;
  } statuses[] = {{0, "Неизвестный"}, {1, "новый"}, {4, "успешно выполнен"}, {8, "возвращен полностью"},
                  {9, "в процессе возврата"}, {10, "Неизвестный"}};
  for (const auto& s : statuses) {
    TSbpGetPayStatusResp r;
    r.status.SetValue(s.status);
    EXPECT_EQ(r.StatusDesc(), s.text);
  }
  // A missing status gives an empty text and does not throw, so an answer can be described before
  // it is complete.
  EXPECT_EQ(TSbpGetPayStatusResp().StatusDesc(), "");

  // The code is what lies between the last slash and the question mark, or the end if there is
  // none. Nothing after the slash gives an empty code, not an error.
  EXPECT_EQ(ExtractCashLinkCode("https://h/p/AS100?type=01"), "AS100");
  EXPECT_EQ(ExtractCashLinkCode("https://h/p/AS100"), "AS100");
  EXPECT_EQ(ExtractCashLinkCode("https://h/p/"), "");
  // In "a?b/c" the slash comes after the question mark, so no code lies between them; the other
  // two have no slash at all.
  for (const char* bad : {"noslash", "a?b/c", ""})
    EXPECT_EQ(MessageOf([&] { ExtractCashLinkCode(bad); }), "Некорректный формат кассовой ссылки") << bad;

  // Positions count from 1, which leaves 0 free to mean that the character was not found.
  EXPECT_EQ(RPos('/', "a/b/c"), 4);
  EXPECT_EQ(RPos('/', "/"), 1);
  EXPECT_EQ(RPos('/', "abc"), 0);
}

TEST(SbpHelpers, MaskSecretsHidesPasswordsAndTokensWhereverTheyAre) {
  // Matching ignores case and reaches nested objects. An escaped quote does not end a value, so
  // p\"w is hidden whole, and a value cut off in the middle is hidden as well. Numbers and null
  // become the masked text too. The word token as a value or outside JSON is left alone, and so is
  // an object under that key.
  const struct {
    const char *text, *masked;
  } cases[] = {
      {R"({"Login":"u","Password":"p\"w","INN":"1"})", R"({"Login":"u","Password":"***","INN":"1"})"},
      {R"({"token" : "abc", "a":{"TOKEN":12}})", R"({"token" : "***", "a":{"TOKEN":"***"}})"},
      {R"({"token":"cut in the mid)", R"({"token":"***")"},
      {R"({"token":)", R"({"token":)"},
      {R"({"note":"token","password":null})", R"({"note":"token","password":"***"})"},
      {R"({"token":{"inner":"x"}})", R"({"token":{"inner":"x"}})"},
      {"<html>token</html>", "<html>token</html>"},
      {"", ""},
  };
  // The rest of the text must come back unchanged, spaces included, because it is not parsed and
  // written anew.
  for (const auto& c : cases) EXPECT_EQ(MaskSecrets(c.text), c.masked) << c.text;
}

}  // namespace
}  // namespace velmor
