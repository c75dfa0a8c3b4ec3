// The payment service client against a real HTTP service on the loopback
// interface: what it sends, byte for byte, and how it reports each failure.
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "common/LogFile.h"
#include "testprogram/receipts/Sbp.Client.h"
#include "tests/support/MessageOf.h"
#include "tests/testprogram/HttpResponder.h"

namespace velmor::test {
namespace {

// Each fixture is one canned answer. The responder is handed a list of them, and the tests pair
// the list with their calls by position, the first request getting the first answer.
HttpAnswer Fixture(const char* name) { return HttpAnswer::FromFile(QStringLiteral(SBP_FIXTURE_DIR "/") + name); }

// A client with a short transfer timeout, pointed at the responder.
struct Client : TTallixClient {
  // The inherited sender keeps its timeout in milliseconds, so 2000 here is the "2 s" that the
  // silent-server test later finds in the error text. The time bounds of that test, and the 300 ms
  // timer of the overlapping-call test, are chosen around this value, so change them together.
  explicit Client(const QString& baseUrl) {
    BaseUrl = baseUrl;
    Sender().SetTransferTimeoutMs(2000);
  }
};

// Runs the whole set of operations in one session and then compares the recorded requests. The
// login has to come first: its answer supplies tok-A1, which every later POST body must carry.
TEST(SbpClient, SendsEveryOperationExactlyAsTheServiceExpects) {
  // A base address with and without its final slash must lead to the same request paths, so the
  // client may neither double the slash before "api" nor lose it.
  for (const char* suffix : {"/svc", "/svc/"}) {
    SCOPED_TRACE(suffix);
    // The answers stand in the order of the calls below. Moving a call without moving its fixture
    // would give it the answer of another operation.
    HttpResponder server({Fixture("login.http"), Fixture("create_pay_data.http"),
                          Fixture("create_cash_register_code.http"), Fixture("get_pay_status.http"),
                          Fixture("cancel.http"), Fixture("refund.http"), Fixture("processing_infos.http"),
                          Fixture("test_run.http")});
    Client client(server.BaseUrl(suffix));
    EXPECT_EQ(client.Authorize("user", "secret", "7701234567").token.GetValue(), "tok-A1");
    EXPECT_EQ(client.Token(), "tok-A1");
    const auto pay = client.CreatePayData("req1", "cp1", 1050, "https://qr.example.test/AS100?type=01");
    EXPECT_EQ(pay.payData.GetValue(), "https://qr.example.test/AD1");
    EXPECT_EQ(pay.processingResponse.GetValue(), "создан");
    EXPECT_EQ(client.CreateCashRegisterCode("req2").additionalProcessingPaymentId.GetValue(), "ap2");
    const auto status = client.GetPayStatus("req3", "cp1");
    EXPECT_EQ(status.StatusDesc(), "успешно выполнен");
    EXPECT_EQ(status.additionalProcessingInfo.GetValue().at(0).value, "Тестовый банк");
    EXPECT_EQ(client.Cancel("req4", "cp1", "cc1").status.GetValue(), 6);
    EXPECT_EQ(client.Refund("req5", "sp1", "rc1", 500).processingRefundStatusResponse.GetValue(), "accepted");
    EXPECT_EQ(client.GetProcessingInfos().processingInfos.GetValue().at(0).settings.GetValue().at(0)
                  .SettingTypeAsString(),
              "строка");
    client.TestRun("a&b c");

    const auto requests = server.Requests();
    // Must be a fatal check: the loop below runs over the received requests and indexes the
    // eight-entry table with the same counter, so a ninth request would read past its end.
    ASSERT_EQ(requests.size(), 8u);
    const struct {
      const char *method, *path, *body;
    } expected[] = {
        {"POST", "/svc/api/v1/AuthorizeByLogin",
         R"({"processingName":"NSPK_SBP_Login","Login":"user","Password":"secret","INN":"7701234567"})"},
        {"POST", "/svc/api/v1/CreatePayData",
         R"({"processingName":"NSPK_SBP_Login","requestId":"req1","token":"tok-A1","clientPaymentId":"cp1",)"
         R"("amount":1050,"qrcId":"AS100","useStaticCode":true})"},
        {"POST", "/svc/api/v1/CreateCashRegisterCode",
         R"({"processingName":"NSPK_SBP_Login","requestId":"req2","token":"tok-A1"})"},
        {"POST", "/svc/api/v1/GetPayStatus",
         R"({"processingName":"NSPK_SBP_Login","requestId":"req3","token":"tok-A1","clientPaymentId":"cp1"})"},
        {"POST", "/svc/api/v1/Cancel",
         R"({"processingName":"NSPK_SBP_Login","requestId":"req4","token":"tok-A1","clientPaymentId":"cp1",)"
         R"("cancelClientPaymentId":"cc1"})"},
        {"POST", "/svc/api/v1/Refund",
         R"({"processingName":"NSPK_SBP_Login","requestId":"req5","token":"tok-A1","serverPaymentId":"sp1",)"
         R"("refundPaymentClientId":"rc1","amountToRefund":500})"},
        {"GET", "/svc/api/v1/GetProcessingInfos", ""},
        {"GET", "/svc/nspk/test/run/", ""},
    };
    // Bodies are compared as whole strings, not as parsed JSON, so the order of the fields and the
    // absence of spaces are part of what is checked. A GET must have an empty body.
    for (size_t i = 0; i < requests.size(); ++i) {
      SCOPED_TRACE(expected[i].path);
      const HttpRequest& r = requests[i];
      EXPECT_EQ(r.method.toStdString(), expected[i].method);
      EXPECT_EQ(r.path.toStdString(), expected[i].path);
      EXPECT_EQ(r.body.toStdString(), expected[i].body);
      EXPECT_EQ(r.headers.value("user-agent").toStdString(), "NORVANE CLIENT/1.0");
      // The content type is required just where a body is sent; the two GET requests are not held
      // to one, while the user agent is checked on all eight.
      if (r.method == "POST") {
        EXPECT_EQ(r.headers.value("content-type").toStdString(), "application/json");
      }
    }
    // Request 7 is the TestRun call. Its argument "a&b c" must arrive as a%26b%20c: a bare & would
    // end the userQR parameter early and start another one.
    EXPECT_EQ(requests[7].query.toStdString(), "testNum=10001&userQR=a%26b%20c");
  }
}

// Status calls surround a good and a bad login, so requests 0, 2 and 4 show the token before any
// login, after success and after failure.
TEST(SbpClient, SendsTheTokenOfTheLastSuccessfulLoginOnly) {
  HttpResponder server({Fixture("get_pay_status.http"), Fixture("login.http"), Fixture("get_pay_status.http"),
                        Fixture("login_failed.http"), Fixture("get_pay_status.http")});
  Client client(server.BaseUrl());
  // Without a login the client does not refuse the call; it sends the request with an empty token.
  client.GetPayStatus("r1", "c");
  client.Authorize("u", "p", "i");
  client.GetPayStatus("r2", "c");
  // The failed login has to do two things: throw with the service's code and text, and drop
  // tok-A1. If the old token stayed, the next status call would go out under the previous user's
  // session.
  EXPECT_EQ(MessageOf([&] { client.Authorize("u", "bad", "i"); }), "Authorize error: 3, Неверный логин или пароль");
  EXPECT_EQ(client.Token(), "");
  client.GetPayStatus("r3", "c");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 5u);
  // The first element names the pair type, which the braced ones after it then take. Indexes 1 and
  // 3 are the logins themselves and are skipped. The search includes both quotes around the value,
  // so an empty token matches just "token":"" and not the beginning of a longer one.
  for (auto [i, token] : {std::pair{0, ""}, {2, "tok-A1"}, {4, ""}})
    EXPECT_NE(requests[static_cast<size_t>(i)].body.indexOf(QByteArray("\"token\":\"") + token + "\""), -1)
        << requests[static_cast<size_t>(i)].body.toStdString();
}

// Two message forms are told apart here. An HTTP failure gives "error:404, " with the reason and
// the raw body, without a space after the colon; an error code inside a normal answer gives
// "error: 5, " with a space. Cancel and Refund also end their text with a line break, which the
// expected strings keep.
TEST(SbpClient, ReportsStatusServiceAndAnswerErrorsWithTheirTexts) {
  using Call = std::function<void(TTallixClient&)>;
  // The arguments are fillers, because the responder's answer does not depend on them. The results
  // are dropped, since each of these calls is expected to throw.
  const Call status = [](TTallixClient& c) { c.GetPayStatus("r", "c"); };
  const Call pay = [](TTallixClient& c) { c.CreatePayData("r", "c", 1, ""); };
  const Call infos = [](TTallixClient& c) { c.GetProcessingInfos(); };
  const struct {
    const char* fixture;
    Call call;
    std::string message;  // the whole message, or its start when it ends in "…"
  } cases[] = {
      {"not_found.http", status, R"(GetPayStatus error:404, Not Found; {"error":"no such payment"})"},
      {"server_error.http", infos,
       R"(GetProcessingInfos error:500, Internal Server Error; {"errorCode":500,"errorMessage":"internal"})"},
      {"error5.http", pay, "CreatePayData error: 5, Платеж не найден"},
      {"error5_no_message.http", status, "GetPayStatus error: 5, "},
      {"error5.http", infos, "GetProcessingInfos error: 5, Платеж не найден"},
      {"error5.http", [](TTallixClient& c) { c.Cancel("r", "c", "cc"); }, "Cancel error: 5, Платеж не найден\r\n"},
      {"error5_no_message.http", [](TTallixClient& c) { c.Refund("r", "s", "rc", 1); }, "Refund error: 5, \r\n"},
      {"error5.http", [](TTallixClient& c) { c.CreateCashRegisterCode("r"); },
       "CreateCashRegisterCode error: 5, Платеж не найден"},
      {"html.http", pay, "invalid JSON answer: …"},
      {"cut.http", pay, "invalid JSON answer: …"},
  };
  // A new responder and client for each row keep a token or an unused answer of one case from
  // reaching the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    HttpResponder server({Fixture(c.fixture)});
    Client client(server.BaseUrl());
    const std::string m = MessageOf([&] { c.call(client); });
    const std::string ellipsis = "…";
    // The mark is cut off by its size in bytes, because "…" takes three bytes in UTF-8. For
    // "invalid JSON answer: …" that leaves 21 of 24 bytes to compare, and the parser's own wording
    // after them stays free.
    if (c.message.ends_with(ellipsis)) {
      const std::string start = c.message.substr(0, c.message.size() - ellipsis.size());
      // substr shortens itself when the message is shorter than the expected start, so a short or
      // empty message fails the comparison and does not throw.
      EXPECT_EQ(m.substr(0, start.size()), start) << m;
    } else {
      EXPECT_EQ(m, c.message);
    }
    // One request for each failure: an error answer must not make the client try again, which
    // would matter for a payment or a refund.
    EXPECT_EQ(server.Requests().size(), 1u);
  }
}

// Three ways to get no answer must all end in ETransportError: no connection, a connection closed
// at once, and silence. The addresses at the end have to be turned down by their form.
TEST(SbpClient, TransportFailuresEndTheCallWithinItsTimeout) {
  {
    Client client(QString("http://127.0.0.1:%1/").arg(ClosedPort()));
    EXPECT_THROW(client.GetPayStatus("r", "c"), ETransportError);
  }
  {
    HttpResponder server({HttpAnswer::CloseNow()});
    Client client(server.BaseUrl());
    EXPECT_THROW(client.GetPayStatus("r", "c"), ETransportError);
  }
  {
    // The request does arrive here, as the count at the end of the block confirms, so it is the
    // client's own timeout that ends the wait.
    HttpResponder server({HttpAnswer::Never()});
    Client client(server.BaseUrl());
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(MessageOf([&] { client.GetPayStatus("r", "c"); }), "Payment service: no answer within 2 s");
    // The lower bound shows that the call really waited and did not fail at once. The upper one
    // leaves a slow machine several seconds beyond the 2 s timeout, yet still catches a wait that
    // ignores it.
    EXPECT_GE(t.elapsed(), 1500);
    EXPECT_LT(t.elapsed(), 9000);
    EXPECT_EQ(server.Requests().size(), 1u);
  }
  // Plain text leaves the machine never; nothing but http and https is spoken.
  for (const char* url : {"http://192.0.2.1/", "http://qr.example.test/", "ftp://127.0.0.1/", "https:///", "https://"}) {
    Client client(url);
    const std::string m = MessageOf([&] { client.GetPayStatus("r", "c"); });
    EXPECT_TRUE(m.starts_with("Plain-text address refused") || m.starts_with("Invalid payment service address"))
        << url << ": " << m;
  }
}

// The first call waits while events go on being handled, so a timer or a button can call the
// client again in the middle of it. That second call must fail at once and leave the first one
// alone.
TEST(SbpClient, ACallWhileAnotherWaitsIsRefusedAndSendsNothing) {
  // The second answer is there on purpose: if the overlapping call were sent after all, it would
  // get a good answer, and the checks on its message and on the request count would both fail.
  HttpResponder server({HttpAnswer::Never(), Fixture("get_pay_status.http")});
  Client client(server.BaseUrl());
  std::string second;
  // Fires 300 ms into the 2 s wait, from within the first call's event handling. The text is kept
  // in a variable and checked later, once the outer call has returned.
  QTimer::singleShot(300, [&] { second = MessageOf([&] { client.GetPayStatus("r2", "c"); }); });
  EXPECT_THROW(client.GetPayStatus("r1", "c"), ETransportError);  // the first ends with its timeout
  EXPECT_EQ(second, "Another request to the payment service is still waiting for its answer");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_NE(server.Requests()[0].body.indexOf("\"r1\""), -1);
  // The busy mark must also go away when a call ends with an exception; otherwise the client would
  // refuse all later calls.
  EXPECT_FALSE(client.Sender().Busy());
}

// Sends a password and a token through real calls with the log turned on, then searches the log
// file both for the secrets and for their masked forms.
TEST(SbpClient, TheLogHoldsNoPasswordOrToken) {
  QTemporaryDir dir;
  // The logger is shared by the whole process, so the test turns it off and closes its file before
  // it ends; the temporary directory holding the file goes away with the test.
  TLogFile& log = GlobalLogger();
  log.SetFileName((dir.path() + "/sbp.log").toStdString());
  log.SetEnabled(true);
  {
    // The block ends the life of the client and the responder while the log is still open.
    HttpResponder server({Fixture("login.http"), Fixture("get_pay_status.http")});
    Client client(server.BaseUrl());
    client.Authorize("user", "Sekret-Pa55", "7701");
    client.GetPayStatus("r", "c");
  }
  log.SetEnabled(false);
  log.CloseFile();
  QFile f(dir.path() + "/sbp.log");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  EXPECT_EQ(text.indexOf("Sekret-Pa55"), -1);
  EXPECT_EQ(text.indexOf("tok-A1"), -1);
  // The two searches above would also pass on an empty log. These show that the bodies were
  // written, with *** in place of the values, and that the status lines are there too.
  EXPECT_NE(text.indexOf("\"Password\":\"***\""), -1) << text.toStdString();
  EXPECT_NE(text.indexOf("\"token\":\"***\""), -1);
  EXPECT_NE(text.indexOf("TDataSender"), -1);
  EXPECT_NE(text.indexOf("Resp status code: 200"), -1);
  EXPECT_NE(text.indexOf("TTallixClient AuthorizeSbp"), -1) << text.toStdString();
}

// The responder speaks TLS with a certificate that no known authority has signed. The client has
// to stop in the handshake, so neither the path nor the body, which has a token field, leaves it.
TEST(SbpClient, ASelfSignedCertificateIsRefusedBeforeAnyRequest) {
  HttpResponder server({Fixture("get_pay_status.http")},
                       HttpResponder::Tls{SBP_FIXTURE_DIR "/server.crt", SBP_FIXTURE_DIR "/server.key"});
  Client client(server.BaseUrl());
  const std::string m = MessageOf([&] { client.GetPayStatus("r", "c"); });
  EXPECT_TRUE(m.starts_with("Payment service: SSL handshake failed")) << m;
  // The reason comes from the TLS library, so just the word is looked for, in any letter case.
  EXPECT_NE(QString::fromStdString(m).indexOf("certificate", 0, Qt::CaseInsensitive), -1) << m;
  EXPECT_TRUE(server.Requests().empty());
}

// A GUID here is 32 upper-case hex digits without braces or dashes, and the other id is 16 decimal
// digits.
TEST(SbpClient, IdsHaveTheirFormats) {
  const QRegularExpression guid("^[0-9A-F]{32}$"), unique("^[0-9]{16}$");
  std::set<QString> guids, uniques;
  for (int i = 0; i < 50; ++i) {
    const QString g = TTallixClient::CreateGUID(), u = TTallixClient::CreateUniqueID();
    EXPECT_TRUE(guid.match(g).hasMatch()) << g.toStdString();
    EXPECT_TRUE(unique.match(u).hasMatch()) << u.toStdString();
    guids.insert(g);
    uniques.insert(u);
  }
  // The sets drop duplicates, so their sizes count distinct ids. All 50 GUIDs must differ, while
  // up to nine repeats among the 50 numeric ids are tolerated, as they are made in a quick loop.
  EXPECT_EQ(guids.size(), 50u);
  EXPECT_GT(uniques.size(), 40u);  // ids made in one millisecond differ by their random part
}

}  // namespace
}  // namespace velmor::test
