/*
 * Sends POST requests through WebRequest to a test HTTP server and checks both ends: the requests
 * the server recorded and the result or error text the task finishes with. A typical test sets a
 * canned reply, starts PostAsync and pumps engine frames with RunUntilDone, because an answer
 * reaches the awaiting code from Engine::Runtime::Frame. FailureOf reads the outcome as text, and
 * an empty text means success. Failure texts that name the URL use "request.error:" for a failed
 * exchange or HTTP status and "Error:" for an undecodable answer or an abort, followed by the sent
 * fields. The answer limit and lockstep mode are static settings of WebRequest, not of one
 * request.
 */
#include "net/WebRequest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/Runtime.h"
#include "engine/routine/TaskScope.h"
#include "net/records/RecordCodec.h"
#include "tests/net/NetTestSupport.h"

namespace {

using Lumo4::Network::FormFields;
using Lumo4::Network::WebRequest;
using Lumo4::Network::WebRequestException;
using Lumo4::Network::WebResponse;
using NetTest::FailureOf;
using NetTest::Reply;
using NetTest::RunUntilDone;
using ::testing::MatchesRegex;
using TosswayWebAPI::ServerShared::Encode;
using TosswayWebAPI::ServerShared::User::UserRegisterMpo;
using TosswayWebAPI::ServerShared::UserProperty::PropertyDataMpo;

class WebRequestTest : public NetTest::TransportFixture {
protected:
    // GoogleTest builds a new fixture object for each test, so the replies set and the requests
    // recorded here never carry over from another test.
    NetTest::HttpServer server;
    std::string Url(const std::string& path = "/Android/User/Login") const { return server.BaseUrl() + path; }
};

// The text is made to be appended to a message, so each shown field brings its own leading ", ".
// An absent value is skipped, while an empty one still shows its name: b="2", a="" and an absent c
// give ", b:2, a:".
TEST(WebRequestToStringTest, ListsSentFieldsButNeverTheAccountId) {
    struct Case {
        std::optional<FormFields> form;
        std::string text;
    };
    const std::vector<Case> cases = {
        {std::nullopt, ""},
        {FormFields(), ""},
        {FormFields{{"generate_id", "ab"}, {"app_ver", "1.2"}}, ", app_ver:1.2"},
        {FormFields{{"b", "2"}, {"a", ""}, {"c", std::nullopt}}, ", b:2, a:"},
    };
    for (const auto& c : cases) EXPECT_EQ(WebRequest::ToString(c.form), c.text);
}

TEST_F(WebRequestTest, BodyKeepsOrderDropsAbsentAndSendsEmptyValues) {
    struct Case {
        std::optional<FormFields> form;
        std::string body;
    };
    // The names are deliberately out of alphabetical order, so a container that sorted its keys
    // would fail the third case. A form holding nothing but absent values sends the same empty
    // body as no form at all.
    const std::vector<Case> cases = {
        {std::nullopt, ""},
        {FormFields(), ""},
        {FormFields{{"z", "1"}, {"gone", std::nullopt}, {"a", ""}, {"m", "x"}}, "z=1&a=&m=x"},
        {FormFields{{"only", std::nullopt}}, ""},
    };
    for (const auto& c : cases) {
        auto task = WebRequest::PostAsync(Url(), c.form, 30);
        RunUntilDone(task);
        EXPECT_EQ(task.Result().responseCode, 200);
    }
    const auto requests = server.Requests();
    // The loop below indexes requests by case number, so the counts have to match before it
    // starts. The positions correspond because each request runs to its end before the next is
    // sent.
    ASSERT_EQ(requests.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(requests[i].body, cases[i].body) << "case " << i;
        EXPECT_EQ(requests[i].contentType, "application/x-www-form-urlencoded");
    }
}

TEST_F(WebRequestTest, NoValueCanInjectAnotherField) {
    // The value holds the form separators, the escape character, a space, a line break, multi-byte
    // UTF-8 and a control byte. Sent raw, its '&' would end the field early and start one named
    // "b".
    const std::string hostile = "a&b=c%d+e f\r\ng=h;日本語\x01";
    const std::string hostileName = "k=&x";
    auto task =
        WebRequest::PostAsync(Url(), FormFields{{"generate_id", hostile}, {hostileName, "v"}, {"last", "1"}}, 30);
    RunUntilDone(task);
    ASSERT_EQ(FailureOf(task), "");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& params = requests[0].params;
    // Three fields were sent, so a larger count means that a name or value was split at one of its
    // own separators.
    EXPECT_EQ(params.size(), 3u) << requests[0].body;
    ASSERT_EQ(params.count("generate_id"), 1u);
    EXPECT_EQ(params.find("generate_id")->second, hostile);
    ASSERT_EQ(params.count(hostileName), 1u);
    EXPECT_EQ(params.find(hostileName)->second, "v");
    EXPECT_EQ(params.find("last")->second, "1");
    // Only unreserved characters stay as they are; '+' in particular would read back as a space.
    EXPECT_EQ(requests[0].body.find_first_of("+ \r\n;"), std::string::npos) << requests[0].body;
}

TEST_F(WebRequestTest, NoNetworkFailsAtOnceWithoutARequest) {
    Engine::Application::Instance().SetForcedNotReachable(true);
    auto task = WebRequest::PostAsync<PropertyDataMpo>(Url(), FormFields{{"app_ver", "1"}}, 30);
    // The failure is already in the task when PostAsync returns, and its text carries neither the
    // URL nor the fields.
    ASSERT_TRUE(task.IsCompleted()); // no frame needed
    EXPECT_EQ(FailureOf(task), "ネットワークに繋がっていません。");
    EXPECT_EQ(WebRequest::InFlightCount(), 0u);
    // Runs a frame so that a request wrongly queued would get its chance to go out before the
    // server's list is checked.
    Engine::Runtime::Frame(1.0 / 60.0);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(WebRequestTest, ConnectionRefusedReportsTheClientError) {
    const int port = NetTest::UnusedPort();
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/Android/User/Login";
    auto task = WebRequest::PostAsync(url, FormFields{{"generate_id", "secret"}, {"app_ver", "1"}}, 30);
    RunUntilDone(task);
    // The elapsed milliseconds vary, hence the pattern. MatchesRegex has to match the whole text,
    // so the generate_id value "secret" appearing at the end would fail the test.
    EXPECT_THAT(FailureOf(task),
                MatchesRegex("Url:" + url + ", request.error:Failed to connect to 127\\.0\\.0\\.1 port " +
                             std::to_string(port) + " after [0-9]+ ms: Couldn't connect to server, app_ver:1"));
}

TEST_F(WebRequestTest, TimeOutIsInWholeSeconds) {
    // The reply is held back 1500 ms while the timeout argument is 1, so the pattern's 990 to 1999
    // ms shows that the argument counts seconds.
    server.SetReply(Reply{200, "", 1500});
    auto task = WebRequest::PostAsync(Url(), FormFields{{"app_ver", "1"}}, 1);
    RunUntilDone(task);
    // libcurl reports the time it measured, which can read a millisecond short of the second it waited.
    EXPECT_THAT(FailureOf(task),
                MatchesRegex("Url:" + Url() +
                             ", request.error:Operation timed out after "
                             "(99[0-9]|1[0-9][0-9][0-9]) milliseconds with 0 bytes received, app_ver:1"));
}

TEST_F(WebRequestTest, HttpErrorStatusFailsEvenWithABody) {
    // The body is a valid record, so the status alone must cause the failure.
    server.SetReply(Reply{500, Encode(PropertyDataMpo{}), 0});
    auto task = WebRequest::PostAsync<PropertyDataMpo>(Url(), FormFields{{"app_ver", "1"}}, 30);
    RunUntilDone(task);
    EXPECT_EQ(FailureOf(task), "Url:" + Url() + ", request.error:HTTP/1.1 500 Internal Server Error, app_ver:1");
    // Result() rethrows the stored exception, which carries the status and the raw body that the
    // message leaves out. The check above has already shown that the task failed, so the catch
    // block is reached.
    try {
        task.Result();
    } catch (const WebRequestException& e) {
        EXPECT_EQ(e.ResponseCode(), 500);
        EXPECT_EQ(e.Body(), Encode(PropertyDataMpo{}));
    }
}

TEST_F(WebRequestTest, AnswerThatIsNotTheRecordFailsWithTheDecodeError) {
    std::string encoded = Encode(PropertyDataMpo{});
    // Each body arrives with status 200 and breaks the decoder in a different way. The 4G array
    // header comes with no elements, so it must fail on the missing bytes instead of reserving
    // space for the claimed count. The 100000 bytes of 0x91 are one-element arrays inside each
    // other and must stop at the nesting limit.
    const std::vector<std::pair<std::string, std::string>> bodies = {
        {"empty body", ""},
        {"a map", "\x81\xa1k\x01"},
        {"a positive int", "\x05"},
        {"truncated record", encoded.substr(0, encoded.size() - 1)},
        {"bytes after the record", encoded + "\x01"},
        {"array claiming 4G elements", "\xdd\xff\xff\xff\xff"},
        {"nesting far too deep", std::string(100000, '\x91')},
        {"text instead of the array", "\xa5hello"},
    };
    for (const auto& [what, body] : bodies) {
        server.SetReply(Reply{200, body, 0});
        auto task =
            WebRequest::PostAsync<PropertyDataMpo>(Url(), FormFields{{"generate_id", "g"}, {"app_ver", "1"}}, 30);
        RunUntilDone(task);
        const std::string failure = FailureOf(task);
        // The HTTP exchange itself succeeded, so the text must say "Error:" and not
        // "request.error:".
        EXPECT_THAT(failure, MatchesRegex("Url:" + Url() + ", Error:.+, app_ver:1")) << what;
        EXPECT_EQ(failure.find("request.error"), std::string::npos) << what;
    }
}

TEST_F(WebRequestTest, NilAnswerIsAnAbsentRecord) {
    // 0xc0 is MessagePack nil, which succeeds with an empty optional; an empty body, by contrast,
    // is a decode error.
    server.SetReply(Reply{200, "\xc0", 0});
    auto task = WebRequest::PostAsync<PropertyDataMpo>(Url());
    RunUntilDone(task);
    ASSERT_EQ(FailureOf(task), "");
    EXPECT_FALSE(task.Result().has_value());
}

TEST_F(WebRequestTest, SuccessLogsTheJsonButNotForRegistration) {
    PropertyDataMpo property;
    property.game_point = "1.5";
    property.diamond = 7;
    server.SetReplyFor("/Android/UserProperty/GetUserPropertyData", Reply{200, Encode(property), 0});
    UserRegisterMpo registered;
    // The registration answer contains the account id itself, so logging its JSON would put the id
    // in the log.
    registered.generate_id = "the-account-id";
    server.SetReplyFor("/Android/User/Register", Reply{200, Encode(registered), 0});

    // The capture has to exist before the first request, or its log lines would be missed.
    Engine::LogCapture log;
    const std::string propertyUrl = Url("/Android/UserProperty/GetUserPropertyData");
    auto property1 =
        WebRequest::PostAsync<PropertyDataMpo>(propertyUrl, FormFields{{"generate_id", "g"}, {"n", "1"}}, 30);
    RunUntilDone(property1);
    EXPECT_EQ(property1.Result()->diamond, 7);
    const std::string registerUrl = Url("/Android/User/Register");
    auto register1 = WebRequest::PostAsync<UserRegisterMpo>(registerUrl, FormFields{{"language", "Japanese"}}, 30);
    RunUntilDone(register1);
    EXPECT_EQ(register1.Result()->generate_id, "the-account-id");

    EXPECT_THAT(log.debug(), ::testing::Contains("Url:" + propertyUrl + ", n:1, Json:" +
                                                 TosswayWebAPI::ServerShared::ToJson(Encode(property))));
    // Contains compares whole entries here, so this also shows that no ", Json:" part follows the
    // fields.
    EXPECT_THAT(log.debug(), ::testing::Contains("Url:" + registerUrl + ", language:Japanese"));
    EXPECT_FALSE(log.Contains("the-account-id"));
}

TEST_F(WebRequestTest, OversizedAnswerFailsInsteadOfGrowing) {
    WebRequest::SetMaxAnswerBytes(1024);
    server.SetReply(Reply{200, std::string(4096, 'x'), 0});
    auto task = WebRequest::PostAsync(Url());
    RunUntilDone(task);
    // The limit is static and would outlive this test, so it goes back to 64 MiB (64 << 20 =
    // 67108864 bytes) before anything is checked.
    WebRequest::SetMaxAnswerBytes(64u << 20);
    EXPECT_EQ(FailureOf(task), "Url:" + Url() + ", request.error:the answer is larger than 1024 bytes");
}

TEST_F(WebRequestTest, AbortedRequestFailsWithTheSendError) {
    server.SetReply(Reply{200, "", 300});
    auto task = WebRequest::PostAsync(Url(), FormFields{{"app_ver", "1"}}, 30);
    // The request counts as in flight as soon as PostAsync returns, before any frame has run, so
    // AbortAll already has something to abort.
    EXPECT_EQ(WebRequest::InFlightCount(), 1u);
    WebRequest::AbortAll();
    RunUntilDone(task);
    EXPECT_EQ(FailureOf(task), "Url:" + Url() + ", Error:the request was aborted, app_ver:1");
    EXPECT_EQ(WebRequest::InFlightCount(), 0u);
}

// Answers that no well-behaved server sends: each fails, promptly, as a client error or (when the bytes are
// valid HTTP) as an undecodable answer, and leaks nothing (the sanitizer build checks the last part).
TEST_F(WebRequestTest, HostileRawAnswersFailCleanly) {
    struct Case {
        std::string what;
        std::string answer;
        // The label expected before the reason: "request.error" when the HTTP exchange fails,
        // "Error" when it succeeds but the body is no record.
        std::string kind;
    };
    // A bare status line counts as a 200 with an empty body, so it fails in the decoder. The last
    // answer has no length, so the close ends its body: 0x98 promises eight elements and only the
    // text "1" follows. That literal is split because "\xa11" would be read as one longer hex
    // escape.
    const std::vector<Case> cases = {
        {"connection closed at once", "", "request.error"},
        {"not HTTP at all", "\x92\x01\x02garbage\r\n\r\n", "request.error"},
        {"body shorter than its length", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n\x92\x01", "request.error"},
        {"bad chunked encoding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", "request.error"},
        {"huge declared length", "HTTP/1.1 200 OK\r\nContent-Length: 999999999999\r\n\r\nab", "request.error"},
        {"status line only, then close", "HTTP/1.1 200 OK\r\n", "Error"},
        {"record cut by the close",
         "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n\x98\xa1"
         "1",
         "Error"},
    };
    for (const auto& c : cases) {
        NetTest::RawServer raw(c.answer);
        const std::string url = raw.BaseUrl() + "/Android/User/GetUserData";
        auto task = WebRequest::PostAsync<PropertyDataMpo>(url, FormFields{{"app_ver", "1"}}, 5);
        // The wait is longer than the request's own 5 second timeout, so a stalled exchange ends
        // with the client's error first.
        RunUntilDone(task, std::chrono::seconds(8));
        EXPECT_THAT(FailureOf(task), MatchesRegex("Url:" + url + ", " + c.kind + ":.+, app_ver:1")) << c.what;
    }
}

// Lockstep: whatever the server's timing, a request sent in frame k completes in frame k+1, and requests
// that finish together resume in the order they were sent.
TEST_F(WebRequestTest, LockstepCompletesInTheNextFrameInSendingOrder) {
    server.SetReplyFor("/slow", Reply{200, "", 150});
    server.SetReplyFor("/fast", Reply{200, "", 0});
    WebRequest::SetLockstep(true);
    std::vector<std::string> order;
    // The parameters are taken by value because a coroutine keeps its own copies across co_await,
    // where references to the temporary URLs would dangle. The captured order is reached through
    // the lambda object, which must therefore outlive both tasks.
    auto record = [&order](std::string url, std::string name) -> Engine::Task<void> {
        co_await WebRequest::PostAsync(std::move(url));
        order.push_back(name);
    };
    const auto sentIn = Engine::Time::FrameCount();
    // The slower request goes first, so resuming by arrival would give "fast", "slow" and fail the
    // order check.
    auto slow = record(Url("/slow"), "slow");
    auto fast = record(Url("/fast"), "fast");
    Engine::Runtime::Frame(1.0 / 60.0); // frame k: waits at its end for both answers
    EXPECT_FALSE(slow.IsCompleted());
    EXPECT_FALSE(fast.IsCompleted());
    // Both stay in flight because their tasks are completed only in the following frame.
    EXPECT_EQ(WebRequest::InFlightCount(), 2u);
    Engine::Runtime::Frame(1.0 / 60.0); // frame k+1
    EXPECT_TRUE(slow.IsCompleted());
    EXPECT_TRUE(fast.IsCompleted());
    EXPECT_EQ(Engine::Time::FrameCount(), sentIn + 2);
    EXPECT_EQ(order, (std::vector<std::string>{"slow", "fast"}));
}

TEST_F(WebRequestTest, LockstepRequestSentDuringAFrameCompletesInTheNextOne) {
    WebRequest::SetLockstep(true);
    std::vector<std::uint64_t> completedIn;
    auto chain = [&completedIn](std::string url) -> Engine::Task<void> {
        co_await WebRequest::PostAsync(url);
        completedIn.push_back(Engine::Time::FrameCount());
        co_await WebRequest::PostAsync(url); // sent from the continuation drain, inside a frame
        completedIn.push_back(Engine::Time::FrameCount());
    };
    const auto first = Engine::Time::FrameCount();
    auto task = chain(Url());
    // The first frame collects the first answer. The second, with the counter at first + 1,
    // resumes the chain, which sends again; the third delivers that answer at first + 2.
    for (int i = 0; i < 3; ++i) Engine::Runtime::Frame(1.0 / 60.0);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(completedIn, (std::vector<std::uint64_t>{first + 1, first + 2}));
}

// A request whose awaiting task is cancelled with its scene's scope still finishes inside the transport, and
// its late answer resumes nothing.
TEST_F(WebRequestTest, CancelledCallerLeavesNothingBehind) {
    server.SetReply(Reply{200, Encode(PropertyDataMpo{}), 50});
    bool resumed = false;
    {
        // The scope dies at the end of this block before any frame has run, so the request is sent
        // but its caller is cancelled while the 50 ms answer is still outstanding.
        Engine::TaskScope scope;
        Engine::TaskScope::Use use(scope);
        auto caller = [&resumed](std::string url) -> Engine::Task<void> {
            co_await WebRequest::PostAsync<PropertyDataMpo>(url);
            resumed = true;
        };
        caller(Url()).Forget();
    }
    // The deadline keeps a request that never leaves the in-flight count from looping forever; the
    // check after the loop then reports it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (WebRequest::InFlightCount() > 0 && std::chrono::steady_clock::now() < deadline)
        Engine::Runtime::Frame(1.0 / 60.0);
    EXPECT_EQ(WebRequest::InFlightCount(), 0u);
    EXPECT_FALSE(resumed);
}

} // namespace
