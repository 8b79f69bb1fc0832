#include "server/http/HttpListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "tests/server/http/RawClient.h"

namespace {

using namespace std::chrono_literals;
using TosswayServer::Answer;
using TosswayServer::HttpListener;
using TosswayServer::Request;
using TosswayServerTest::RawClient;

// A listener with small limits and short deadlines, so that every refusal shows within a test's time.
class HttpListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        HttpListener::Options o;
        o.threads = 2;
        o.ioThreads = 1;
        o.maxBodyBytes = 4096;
        o.maxHeaderBytes = 1024;
        o.maxHeaderCount = 16;
        o.headTimeout = 400ms;
        o.bodyTimeout = 400ms;
        o.idleTimeout = 3000ms;
        o.lingerTime = 2500ms;
        o.lingerTimeout = 300ms;
        o.lingerBytes = 8 * 1024 * 1024;
        listener_ = std::make_unique<HttpListener>(o);
        listener_->Post("/echo", [](const Request& r) {
            return Answer{200,
                          "x=" + std::string(r.form.Find("x").value_or("")) + " key=" + std::string(r.idempotencyKey) +
                              " peer=" + std::string(r.peer),
                          "text/plain"};
        });
        listener_->Get("/get", [](const Request& r) { return Answer{200, std::string(r.query), "text/plain"}; });
        listener_->Post(
            "/quick",
            [](const Request&) {
                return Answer{200, "quick", "text/plain"};
            },
            HttpListener::Runs::Quick);
        listener_->Post(
            "/defers",
            [](const Request&) -> Answer {
                if (HttpListener::OnEventLoop()) throw HttpListener::NeedsWorker{};
                return Answer{200, "on a worker", "text/plain"};
            },
            HttpListener::Runs::Quick);
        port_ = listener_->Start("127.0.0.1", 0);
    }

    // Builds a complete request with a matching Content-Length. Each header line in extra must
    // bring its own CRLF, because it is pasted in directly before Content-Length.
    static std::string Post(const std::string& path, const std::string& body, const std::string& extra = "") {
        return "POST " + path + " HTTP/1.1\r\nHost: t\r\nContent-Type: application/x-www-form-urlencoded\r\n" + extra +
               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    // Uses a fresh connection for each call, so a refusal that closes the connection cannot
    // disturb the next request.
    std::string Exchange(const std::string& bytes) {
        RawClient c(port_);
        c.Send(bytes);
        return c.ReadAnswer();
    }

    std::unique_ptr<HttpListener> listener_;
    int port_ = 0;
};

TEST_F(HttpListenerTest, AnswersFormsHeadersAndPipelinedRequestsOnOneConnection) {
    RawClient c(port_);
    // All five requests leave in one Send, before any answer is read. The answers must come back
    // in request order, although /quick and /defers are registered to run differently from the
    // others.
    ASSERT_TRUE(c.Send(Post("/echo", "x=1", "Idempotency-Key: k-1\r\n") + Post("/echo", "x=%E3%81%82") +
                       "GET /get?a=1&b=2 HTTP/1.1\r\nHost: t\r\n\r\n" + Post("/quick", "") + Post("/defers", "")));
    const std::string first = c.ReadAnswer();
    EXPECT_EQ(RawClient::Status(first), 200);
    EXPECT_EQ(RawClient::Body(first), "x=1 key=k-1 peer=127.0.0.1");
    EXPECT_EQ(RawClient::Body(c.ReadAnswer()), "x=\xE3\x81\x82 key= peer=127.0.0.1");
    EXPECT_EQ(RawClient::Body(c.ReadAnswer()), "a=1&b=2");
    EXPECT_EQ(RawClient::Body(c.ReadAnswer()), "quick");
    EXPECT_EQ(RawClient::Body(c.ReadAnswer()), "on a worker");
}

TEST_F(HttpListenerTest, WrongMethodsAnswer405AndUnknownPaths404) {
    for (const char* method : {"GET", "PUT", "DELETE", "PATCH"}) {
        const std::string answer = Exchange(std::string(method) + " /echo HTTP/1.1\r\nHost: t\r\n\r\n");
        EXPECT_EQ(RawClient::Status(answer), 405) << method;
        // A 405 must also say which method the path does take.
        EXPECT_NE(answer.find("Allow: POST"), std::string::npos) << answer;
    }
    EXPECT_EQ(RawClient::Status(Exchange(Post("/get", "x=1"))), 405);
    EXPECT_EQ(RawClient::Status(Exchange(Post("/nothing", "x=1"))), 404);
    EXPECT_EQ(RawClient::Status(Exchange(Post("/echo", "x=%zz"))), 400);
}

// One limit for every body, whatever its type or framing: at the limit it is served, past it 413, and the
// server reads no further than the limit.
TEST_F(HttpListenerTest, BodiesPastTheLimitAnswer413WhateverTheirFraming) {
    // Two bytes for the name and equals sign plus 4094 make 4096, exactly maxBodyBytes.
    const std::string atLimit = "x=" + std::string(4094, 'a');
    EXPECT_EQ(RawClient::Status(Exchange(Post("/echo", atLimit))), 200);

    struct Case {
        const char* name;
        std::string head;
        std::string body;
    } cases[] = {
        {"declared length", Post("/echo", ""), ""}, // patched below
        {"chunked form", "POST /echo HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n", ""},
        {"chunked octets",
         "POST /echo HTTP/1.1\r\nHost: t\r\nContent-Type: application/octet-stream\r\nTransfer-Encoding: chunked\r\n\r\n",
         ""},
        {"declared 1 GB", "POST /echo HTTP/1.1\r\nHost: t\r\nContent-Length: 1073741824\r\n\r\n", ""},
    };
    // One byte past the limit. The head is written by hand because the placeholder made by Post
    // declares a length of 0.
    cases[0].head = "POST /echo HTTP/1.1\r\nHost: t\r\nContent-Type: text/plain\r\nContent-Length: 4097\r\n\r\n";
    cases[0].body = std::string(4097, 'a');
    // Chunk sizes are hexadecimal, so 1000 means 4096 bytes: the first chunk just fits and the
    // second crosses the limit. No closing zero-size chunk is sent, so the server has to refuse on
    // the running count and not at the end of the body.
    const std::string chunk = "1000\r\n" + std::string(4096, 'b') + "\r\n";
    cases[1].body = chunk + chunk;
    cases[2].body = chunk + chunk;
    for (const auto& c : cases) {
        RawClient client(port_);
        // The results of both Sends are ignored on purpose, since the server may refuse and close
        // while the body is still on its way.
        client.Send(c.head);
        client.Send(c.body);
        const std::string answer = client.ReadAnswer();
        EXPECT_EQ(RawClient::Status(answer), 413) << c.name << ": " << answer;
        EXPECT_TRUE(client.WaitForClose(3000ms)) << c.name;
    }
    // A declared size past the limit is refused before the body is sent, even when the client waits for a go.
    RawClient waiting(port_);
    waiting.Send("POST /echo HTTP/1.1\r\nHost: t\r\nExpect: 100-continue\r\nContent-Length: 5000\r\n\r\n");
    EXPECT_EQ(RawClient::Status(waiting.ReadAnswer()), 413);
    RawClient allowed(port_);
    allowed.Send("POST /echo HTTP/1.1\r\nHost: t\r\nExpect: 100-continue\r\nContent-Length: 3\r\n\r\n");
    // The interim answer is a head without a body, so ReadAnswer returns it by itself. The three
    // body bytes are sent only after it, and the final answer follows.
    EXPECT_EQ(RawClient::Status(allowed.ReadAnswer()), 100);
    allowed.Send("x=7");
    EXPECT_EQ(RawClient::Body(allowed.ReadAnswer()), "x=7 key= peer=127.0.0.1");
}

// A client that sends its whole body before it reads (no 100-continue) still reads the 413: the server drops
// what follows the refusal instead of resetting the connection under it. The body takes about a second to send,
// as 4 MiB does over a real link (on loopback the socket buffers would swallow it at once). A sender that never
// stops, trickles or sends past the byte bound is closed all the same.
TEST_F(HttpListenerTest, ARefusedBodyIsDrainedSoTheSenderReadsThe413ButNoSenderHoldsTheConnection) {
    const std::string body(4 * 1024 * 1024, 'a');
    for (const char* framing : {"Content-Length: 4194304\r\n", "Transfer-Encoding: chunked\r\n"}) {
        RawClient client(port_);
        const bool chunked = framing[0] == 'T';
        const std::string sent = chunked ? "400000\r\n" + body + "\r\n0\r\n\r\n" : body;
        ASSERT_TRUE(client.Send("POST /echo HTTP/1.1\r\nHost: t\r\n" + std::string(framing) + "\r\n"));
        constexpr std::size_t piece = 64 * 1024;
        for (std::size_t at = 0; at < sent.size(); at += piece) {
            ASSERT_TRUE(client.Send(sent.substr(at, piece)))
                << framing << ": the connection was reset at byte " << at << " of the body";
            std::this_thread::sleep_for(15ms);
        }
        const std::string answer = client.ReadAnswer();
        EXPECT_EQ(RawClient::Status(answer), 413) << framing << answer;
        EXPECT_TRUE(client.WaitForClose(3000ms)) << framing;
    }

    // Bounded: one byte every 100 ms (never idle for the 300 ms pause bound) is cut off at the 2.5 s bound, long
    // before this loop would stop sending; a flood is cut off at 8 MiB.
    RawClient trickle(port_);
    ASSERT_TRUE(trickle.Send("POST /echo HTTP/1.1\r\nHost: t\r\nContent-Length: 1000000\r\n\r\n"));
    EXPECT_EQ(RawClient::Status(trickle.ReadAnswer()), 413);
    int sentBytes = 0;
    while (sentBytes < 100 && trickle.Send("a")) {
        ++sentBytes;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_LT(sentBytes, 100) << "the lingering connection stayed open for as long as the client sent";

    RawClient flood(port_);
    ASSERT_TRUE(flood.Send("POST /echo HTTP/1.1\r\nHost: t\r\nContent-Length: 1000000000\r\n\r\n"));
    const std::string megabyte(1024 * 1024, 'f');
    int megabytes = 0;
    while (megabytes < 100 && flood.Send(megabyte)) ++megabytes;
    EXPECT_LT(megabytes, 100) << "the lingering connection read everything the client sent";
}

TEST_F(HttpListenerTest, MalformedAndOversizedHeadsAreRefusedAndClosed) {
    struct Case {
        const char* name;
        std::string bytes;
        int status;
    } cases[] = {
        {"negative length", "POST /echo HTTP/1.1\r\nHost: t\r\nContent-Length: -5\r\n\r\n", 400},
        {"two lengths", "POST /echo HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", 400},
        {"garbage", "HELLO\r\n\r\n", 400},
        {"head too large", "POST /echo HTTP/1.1\r\nX-Pad: " + std::string(2000, 'p') + "\r\n\r\n", 431},
        {"too many fields", "", 431},
    };
    // Twenty fields exceed maxHeaderCount of 16 but take only 190 bytes, far below the 1024-byte
    // head limit, so it is the count that triggers the 431. The request line and the ending are
    // wrapped around them afterwards.
    for (int i = 0; i < 20; ++i) cases[4].bytes += "X-F" + std::to_string(i) + ": 1\r\n";
    cases[4].bytes = "POST /echo HTTP/1.1\r\n" + cases[4].bytes + "Content-Length: 0\r\n\r\n";
    for (const auto& c : cases) {
        RawClient client(port_);
        client.Send(c.bytes);
        EXPECT_EQ(RawClient::Status(client.ReadAnswer(2000ms)), c.status) << c.name;
        EXPECT_TRUE(client.WaitForClose(2000ms)) << c.name;
    }
}

// A head or a body that trickles in is closed at its deadline, and everybody else is served meanwhile, by the one
// event-loop thread and two workers of this listener.
TEST_F(HttpListenerTest, SlowAndIdleClientsCostNoThreadAndSlowOnesAreClosedAtTheirDeadline) {
    // Together these are 300 open connections against three threads, so a server that tied up a
    // thread per connection could not answer the requests below.
    std::vector<std::unique_ptr<RawClient>> idle, slowHead, slowBody;
    for (int i = 0; i < 200; ++i) idle.push_back(std::make_unique<RawClient>(port_));
    for (int i = 0; i < 50; ++i) {
        slowHead.push_back(std::make_unique<RawClient>(port_));
        // The head never gets its closing blank line, so it stays incomplete however many bytes
        // follow.
        slowHead.back()->Send("POST /echo HTTP/1.1\r\n");
        slowBody.push_back(std::make_unique<RawClient>(port_));
        // Declares 100 bytes but sends 2 here and at most 20 more in the loop, so the body is
        // never complete.
        slowBody.back()->Send("POST /echo HTTP/1.1\r\nContent-Length: 100\r\n\r\nx=");
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        RawClient c(port_);
        c.Send(Post("/echo", "x=" + std::to_string(i)));
        EXPECT_EQ(RawClient::Status(c.ReadAnswer(1000ms)), 200) << i;
        // Feeds every slow client one more byte per round. Such drips must not renew the deadline,
        // or the client could hold its connection for as long as it liked.
        for (auto& s : slowHead) s->Send("X");
        for (auto& s : slowBody) s->Send("a");
    }
    for (auto& s : slowHead) EXPECT_TRUE(s->WaitForClose(2000ms));
    for (auto& s : slowBody) EXPECT_TRUE(s->WaitForClose(2000ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3000ms) << "the deadlines are 400 ms";
    // The idle ones are still open and still served.
    idle.front()->Send(Post("/echo", "x=late"));
    EXPECT_EQ(RawClient::Body(idle.front()->ReadAnswer()), "x=late key= peer=127.0.0.1");
}

// A drain, as on SIGTERM in a rolling restart: no new connection is taken, a request that still arrives on an open
// connection is answered and told to close it, and the drain ends as soon as the last connection has gone, or at
// its grace when a client keeps one open without sending.
TEST_F(HttpListenerTest, ADrainAnswersWhatArrivesOnOpenConnectionsWithCloseAndEndsWhenIdle) {
    RawClient busy(port_), silent(port_);
    busy.Send(Post("/echo", "x=1"));
    EXPECT_EQ(RawClient::Status(busy.ReadAnswer()), 200);
    std::thread drain([&] { listener_->Drain(2000ms); });
    std::this_thread::sleep_for(100ms);
    EXPECT_THROW(RawClient{port_}, std::runtime_error) << "a new connection is refused";
    busy.Send(Post("/echo", "x=2"));
    const std::string answer = busy.ReadAnswer();
    EXPECT_EQ(RawClient::Status(answer), 200);
    EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
    EXPECT_NE(answer.find("x=2"), std::string::npos);
    EXPECT_TRUE(busy.WaitForClose(1000ms));
    const auto start = std::chrono::steady_clock::now();
    drain.join();
    EXPECT_GT(std::chrono::steady_clock::now() - start, 1000ms) << "the silent connection holds the drain open";
    EXPECT_TRUE(silent.WaitForClose(1000ms));
}

TEST_F(HttpListenerTest, StopClosesIdleConnectionsAndCanStartAgain) {
    RawClient c(port_);
    c.Send(Post("/echo", "x=1"));
    EXPECT_EQ(RawClient::Status(c.ReadAnswer()), 200);
    // The client has finished its exchange and keeps the connection open, so Stop has to close it
    // from the server's side.
    listener_->Stop();
    EXPECT_TRUE(c.WaitForClose(1000ms));
    // The new start may get another port, so port_ is replaced before Exchange uses it. No handler
    // is registered again; the routes must survive Stop.
    port_ = listener_->Start("127.0.0.1", 0);
    EXPECT_EQ(RawClient::Status(Exchange(Post("/echo", "x=2"))), 200);
}

} // namespace
