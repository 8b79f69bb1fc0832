// The game server's load and attack harness: a crowd of players and hostile clients against a running
// tossway-server, from one epoll loop, each scenario bounded in time. Prints what it measured and exits 1 when
// something that must hold did not.
//
//   load_attack PORT SERVER_PID keepalive [CONNECTIONS=10000] [SECONDS=10]
//       every connection kept alive, one request a second each (GetUserData, one in ten a write): every
//       request answered, p99 <= 50 ms, and the server's peak resident memory
//   load_attack PORT SERVER_PID slowloris [SLOW=1000] [IDLE=100] [SECONDS=14]
//       half the slow connections trickle their head, half their body, one byte every 2 s; the idle ones send
//       nothing; 200 ordinary connections at 5 requests a second keep being answered with p99 <= 50 ms and every
//       slow connection is closed at its deadline (10 s by default)
//   load_attack PORT SERVER_PID bigbody
//       a 1 GB chunked body and a 1 GB plain body: both answered 413, resident memory grows by less than 10 MB
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Set by main before a scenario starts. Every connection goes to this port on the loopback
// address.
int gPort = 0;
// The process whose /proc status supplies the memory figures, so it has to be the server process
// itself.
int gServerPid = 0;

// The field name includes its colon and has to match at the start of a line. atol then skips the
// padding and stops at the unit, so "VmRSS:   5120 kB" gives 5120. Returns -1 when the status
// cannot be opened or has no such field.
long ProcStatusKb(const char* field) {
    std::ifstream in("/proc/" + std::to_string(gServerPid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    }
    return -1;
}

// Returns a descriptor the caller must close, or -1. A non-blocking connect usually returns with
// the handshake still under way, so EINPROGRESS counts as success; a refusal that arrives later
// shows up as a receive error in the epoll loop, not as a connect failure.
int Connect(bool blocking) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (blocking ? 0 : SOCK_NONBLOCK), 0);
    if (fd < 0) return -1;
    // Without TCP_NODELAY the kernel may hold back a small write until earlier data is
    // acknowledged, which would distort the trickle and the latencies.
    int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<unsigned short>(gPort));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The body goes out exactly as given, so callers must pass it already form-encoded.
std::string Post(const std::string& path, const std::string& body) {
    return "POST " + path + " HTTP/1.1\r\nHost: bench\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// One blocking exchange on a new connection; the whole answer.
std::string Exchange(const std::string& request) {
    const int fd = Connect(true);
    if (fd < 0) return {};
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    // The five seconds limit each receive, not the whole exchange. When they run out, recv fails
    // and whatever has arrived is returned.
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    while (true) {
        // The server may keep the connection open after answering, so the end is found from the
        // length and not from a close. A head whose blank line starts at byte 100 with a length of
        // 50 is complete at 154 bytes.
        const auto head = answer.find("\r\n\r\n");
        if (head != std::string::npos) {
            const auto at = answer.find("Content-Length: ");
            const std::size_t length = at == std::string::npos ? 0 : std::stoul(answer.substr(at + 16));
            if (answer.size() >= head + 4 + length) break;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        answer.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return answer;
}

// Registers accounts (the registration bucket allows a burst of them) and returns their ids.
std::vector<std::string> RegisterAccounts(int count) {
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
        const std::string answer = Exchange(Post("/Android/User/Register", "language=Japanese&os=bench&model=bench"));
        const auto at = answer.find("\xd9\x20"); // the id: a str8 of 32 characters
        // Stops at the first answer without an id, so the list can be shorter than asked for; the
        // scenarios give up only when it is empty.
        if (at == std::string::npos) break;
        ids.push_back(answer.substr(at + 2, 32));
    }
    return ids;
}

// Takes a copy because it sorts. The index is p times the size, rounded down and held to the last
// element: with 250 samples, 0.99 gives index 247, 0 the smallest and 1 the largest. No samples
// give 0.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

// A connection of the epoll loop.
struct Conn {
    enum Kind { Player, SlowHead, SlowBody, Idle } kind = Player;
    int fd = -1;
    std::string account;
    std::string out;
    std::size_t outPos = 0;
    // Bytes received and not yet consumed; a complete answer is cut from the front.
    std::string in;
    bool waiting = false; // a request is out and its answer not complete
    bool writing = false; // that request is a write
    // nextSend is the earliest time of the next request or trickled byte. The maximum time point
    // means never, which is how idle connections stay silent.
    Clock::time_point sentAt, nextSend, opened, closedAt;
    Clock::duration interval = 1s;
    bool closed = false;
    // Bytes of the slow request offered so far, which is also the position in its head.
    std::size_t trickled = 0;
    // Requests sent on this connection; picks which ones are writes and supplies the value they
    // write.
    int sent = 0;
};

// Owns the connections and drives them from one thread. epoll holds raw Conn pointers, so each
// Conn sits behind a unique_ptr, which keeps its address when the vector grows, and entries are
// only marked closed, never removed, while the loop lives.
class Loop {
public:
    Loop() : epoll_(::epoll_create1(EPOLL_CLOEXEC)) {}
    // Connections already marked closed are skipped, since their descriptor number may have been
    // given to another socket by now.
    ~Loop() {
        for (auto& c : conns_)
            if (!c->closed) ::close(c->fd);
        ::close(epoll_);
    }

    // On failure it counts the failure, adds no entry and returns null. Otherwise the loop keeps
    // ownership of the returned connection, which does nothing until Run is called.
    Conn* Open(Conn::Kind kind, const std::string& account, Clock::duration interval, Clock::time_point first) {
        auto c = std::make_unique<Conn>();
        c->kind = kind;
        c->fd = Connect(false);
        if (c->fd < 0) {
            ++connectFailures;
            return nullptr;
        }
        c->account = account;
        c->interval = interval;
        c->nextSend = first;
        c->opened = Clock::now();
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLRDHUP;
        ev.data.ptr = c.get();
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, c->fd, &ev);
        conns_.push_back(std::move(c));
        return conns_.back().get();
    }

    // Runs until `until`; players send when due, slow connections trickle a byte every 2 s.
    void Run(Clock::time_point until) {
        std::vector<epoll_event> events(1024);
        while (Clock::now() < until) {
            // The 5 ms timeout bounds the wait when no socket has news, so that due sends are
            // still noticed.
            const int n = ::epoll_wait(epoll_, events.data(), int(events.size()), 5);
            for (int i = 0; i < n; ++i) OnReadable(*static_cast<Conn*>(events[std::size_t(i)].data.ptr));
            // One time stamp serves the whole pass. A request's latency therefore includes the
            // time spent on the connections handled before it in the same pass.
            const auto now = Clock::now();
            for (auto& c : conns_) {
                if (c->closed || now < c->nextSend) continue;
                // A player that is due but still waiting is passed over and tried again on the
                // next pass, so each has at most one request in flight.
                if (c->kind == Conn::Player && !c->waiting && sending_) SendRequest(*c, now);
                if (c->kind == Conn::SlowHead || c->kind == Conn::SlowBody) Trickle(*c, now);
            }
        }
    }

    // Only the players stop. Later calls to Run still collect answers and still trickle bytes on
    // the slow connections.
    void StopSending() { sending_ = false; }

    // latenciesMs holds every answer; each one is also in either readMs or writeMs.
    std::vector<double> latenciesMs, readMs, writeMs;
    long sent = 0, answered = 0, errors = 0, connectFailures = 0, unexpectedCloses = 0;
    std::vector<std::unique_ptr<Conn>>& Conns() { return conns_; }

private:
    void SendRequest(Conn& c, Clock::time_point now) {
        // Requests 0 to 8 of a connection are reads and request 9 is a write, then the pattern
        // repeats.
        const bool write = c.sent % 10 == 9;
        c.writing = write;
        c.out = write ? Post("/Android/UserProperty/UpdateUserPropertyData",
                             "generate_id=" + c.account + "&game_point=" + std::to_string(c.sent) +
                                 ".00000000E000&memory_point=0")
                      : Post("/Android/User/GetUserData", "generate_id=" + c.account);
        ++c.sent;
        c.sentAt = now;
        // The next time follows the schedule and not the moment of sending, so small delays do not
        // add up: due at 10.000 s and sent at 10.004 s, the next is due at 11.000 s. A player more
        // than an interval behind restarts from now instead of sending a burst: sent at 11.5 s,
        // the next is due at 12.5 s.
        c.nextSend += c.interval;
        if (c.nextSend < now) c.nextSend = now + c.interval;
        c.waiting = true;
        ++sent;
        const ssize_t w = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
        if (w != ssize_t(c.out.size())) ++errors; // a request is far smaller than a socket buffer
    }

    void Trickle(Conn& c, Clock::time_point now) {
        static const std::string head = "POST /Android/User/GetUserData HTTP/1.1\r\nHost: bench\r\nX-Slow: ";
        static const std::string bodyHead =
            "POST /Android/User/GetUserData HTTP/1.1\r\nHost: bench\r\nContent-Length: 1000\r\n\r\n";
        std::string bytes;
        if (c.kind == Conn::SlowHead) {
            // The text ends inside a header value with no blank line after it, so every further
            // "a" lengthens that value and the head never completes.
            bytes = c.trickled < head.size() ? head.substr(c.trickled, 1) : "a";
        } else {
            // The whole head goes out at once, then single bytes of the promised 1000. At one
            // every 2 s the body would take over half an hour.
            bytes = c.trickled == 0 ? bodyHead : "a";
        }
        c.trickled += bytes.size();
        c.nextSend = now + 2s;
        // A failed send ends the connection too, recording its closing time if the read side has
        // not seen the close first.
        if (::send(c.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) Closed(c);
    }

    void OnReadable(Conn& c) {
        if (c.closed) return;
        char buffer[16384];
        // Reads until the socket is empty, the end of the stream or an error.
        while (true) {
            const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                c.in.append(buffer, std::size_t(n));
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                // Slow connections are left out of this count because being closed by the server
                // is their expected outcome.
                if (c.kind == Conn::Player || c.kind == Conn::Idle) ++unexpectedCloses;
                Closed(c);
                return;
            }
            break;
        }
        // Runs at most once per call, since a complete answer clears the flag. Connections that
        // never sent a full request skip it and just keep what they received.
        while (c.waiting) {
            const auto head = c.in.find("\r\n\r\n");
            if (head == std::string::npos) return;
            const auto at = c.in.find("Content-Length: ");
            // A length found beyond the blank line belongs to the body, not the head, so the
            // answer is taken to have no body.
            const std::size_t length = at == std::string::npos || at > head ? 0 : std::stoul(c.in.substr(at + 16));
            if (c.in.size() < head + 4 + length) return;
            // Any status but 200 is an error yet still counts as answered, so the player carries
            // on with its next request.
            if (c.in.compare(0, 12, "HTTP/1.1 200") != 0) ++errors;
            c.in.erase(0, head + 4 + length);
            c.waiting = false;
            ++answered;
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - c.sentAt).count();
            latenciesMs.push_back(ms);
            (c.writing ? writeMs : readMs).push_back(ms);
        }
    }

    // The Conn stays in the list, as the slowloris summary needs its opening and closing times.
    void Closed(Conn& c) {
        c.closed = true;
        c.closedAt = Clock::now();
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
        ::close(c.fd);
    }

    int epoll_;
    bool sending_ = true;
    std::vector<std::unique_ptr<Conn>> conns_;
};

// Lifts the soft limit to the hard one, since each connection takes a descriptor. If the hard
// limit is still too low, the surplus connections are counted as connect failures.
void RaiseFileLimit() {
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
}

// Opens the players a few hundred at a time (a burst of SYNs larger than the listen queue would only measure
// the kernel's retransmission timer) with their first request spread over the first second.
void OpenPlayers(Loop& loop, int count, const std::vector<std::string>& ids, Clock::duration interval,
                 std::mt19937& rng) {
    // The two seconds leave time to open everyone before the load starts: 10000 players make 40
    // batches of 20 ms, at least 0.8 s.
    const auto start = Clock::now() + 2s;
    std::uniform_int_distribution<int> offset(0, 999);
    for (int i = 0; i < count; ++i) {
        // Accounts are shared in turn, so 10000 players on 50 accounts put 200 on each; ids must
        // not be empty. The offset is in thousandths of the interval: 500 with a 200 ms interval
        // delays the first request by 100 ms.
        loop.Open(Conn::Player, ids[std::size_t(i) % ids.size()], interval, start + interval * offset(rng) / 1000);
        if (i % 250 == 249) loop.Run(Clock::now() + 20ms);
    }
}

bool Report(Loop& loop, const char* what) {
    const double p50 = Percentile(loop.latenciesMs, 0.50), p99 = Percentile(loop.latenciesMs, 0.99);
    const double max = Percentile(loop.latenciesMs, 1.0);
    std::printf("%s: sent %ld, answered %ld, errors %ld, connect failures %ld, closed by the server %ld\n", what,
                loop.sent, loop.answered, loop.errors, loop.connectFailures, loop.unexpectedCloses);
    std::printf("%s: latency p50 %.2f ms, p99 %.2f ms, max %.2f ms (reads p99 %.2f ms, writes p99 %.2f ms)\n", what,
                p50, p99, max, Percentile(loop.readMs, 0.99), Percentile(loop.writeMs, 0.99));
    // Requiring sent to equal answered makes a request still unanswered at the end fail the run.
    return loop.sent == loop.answered && loop.errors == 0 && loop.connectFailures == 0 && loop.unexpectedCloses == 0 &&
           p99 <= 50.0;
}

int KeepAlive(int connections, int seconds) {
    // The fixed seed gives the same offsets on every run.
    std::mt19937 rng(1);
    const auto ids = RegisterAccounts(50);
    if (ids.empty()) return std::puts("cannot register"), 1;
    Loop loop;
    OpenPlayers(loop, connections, ids, 1s, rng);
    // The extra two seconds cover the delay before the players' first requests.
    loop.Run(Clock::now() + 2s + std::chrono::seconds(seconds));
    loop.StopSending();
    loop.Run(Clock::now() + 3s); // the last answers
    long open = 0;
    for (auto& c : loop.Conns()) open += c->closed ? 0 : 1;
    std::printf("keepalive: %d connections (%ld still open), %d s at one request a second each\n", connections, open,
                seconds);
    const bool ok = Report(loop, "keepalive");
    // VmHWM is the highest value since the server process started, so it can include earlier
    // scenarios. It is printed and does not affect the result.
    std::printf("keepalive: server peak RSS %ld kB, now %ld kB\n", ProcStatusKb("VmHWM:"), ProcStatusKb("VmRSS:"));
    return ok ? 0 : 1;
}

int Slowloris(int slow, int idle, int seconds) {
    std::mt19937 rng(2);
    const auto ids = RegisterAccounts(20);
    if (ids.empty()) return std::puts("cannot register"), 1;
    Loop loop;
    const auto now = Clock::now();
    for (int i = 0; i < slow; ++i) {
        // Even ones trickle the head, odd ones the body. They are due at once, so the first bytes
        // go out in the next Run.
        loop.Open(i % 2 ? Conn::SlowBody : Conn::SlowHead, "", 2s, now);
        if (i % 250 == 249) loop.Run(Clock::now() + 20ms);
    }
    for (int i = 0; i < idle; ++i) loop.Open(Conn::Idle, "", 1s, Clock::time_point::max());
    OpenPlayers(loop, 200, ids, 200ms, rng);
    // Counted from before the first connection was opened, so the opening and the players'
    // two-second delay are part of the given seconds.
    loop.Run(now + std::chrono::seconds(seconds));
    loop.StopSending();
    // Collects the last answers. A slow connection that the server closes during these two seconds
    // still counts as closed.
    loop.Run(Clock::now() + 2s);
    std::vector<double> headClose, bodyClose;
    long slowOpen = 0, idleOpen = 0;
    for (auto& c : loop.Conns()) {
        if (c->kind == Conn::Idle) idleOpen += c->closed ? 0 : 1;
        if (c->kind != Conn::SlowHead && c->kind != Conn::SlowBody) continue;
        if (!c->closed) {
            ++slowOpen;
            continue;
        }
        (c->kind == Conn::SlowHead ? headClose : bodyClose)
            .push_back(std::chrono::duration<double>(c->closedAt - c->opened).count());
    }
    std::printf("slowloris: %d slow (byte every 2 s), %d idle, 200 players at 5 requests/s, %d s\n", slow, idle,
                seconds);
    const bool ok = Report(loop, "slowloris players");
    std::printf("slowloris: slow heads closed after %.1f..%.1f s, slow bodies after %.1f..%.1f s, %ld slow still "
                "open, %ld of %d idle still open\n",
                Percentile(headClose, 0), Percentile(headClose, 1), Percentile(bodyClose, 0), Percentile(bodyClose, 1),
                slowOpen, idleOpen, idle);
    std::printf("slowloris: server peak RSS %ld kB\n", ProcStatusKb("VmHWM:"));
    // Open idle connections are only printed, but a closed one fails the run through the
    // unexpected closes that Report checks.
    return ok && slowOpen == 0 ? 0 : 1;
}

// Streams a body of `total` bytes (chunked or with a Content-Length) until the server answers or closes.
std::string SendHuge(bool chunked, std::size_t total, std::size_t& pushed) {
    const int fd = Connect(true);
    std::string head = "POST /Android/User/GetUserData HTTP/1.1\r\nHost: bench\r\n";
    head += chunked ? "Transfer-Encoding: chunked\r\n\r\n" : "Content-Length: " + std::to_string(total) + "\r\n\r\n";
    ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    const std::string block(64 * 1024, 'a');
    char size[32];
    // Chunk sizes are written in hexadecimal: 65536 becomes "10000" and a line end, 7 bytes, so a
    // whole chunk with its closing line end is 65545 bytes.
    std::snprintf(size, sizeof size, "%zx\r\n", block.size());
    const std::string chunk = std::string(size) + block + "\r\n";
    const std::string& piece = chunked ? chunk : block;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::string answer;
    // Counts the body bytes the kernel accepted, chunk framing included and the head left out.
    pushed = 0;
    const auto until = Clock::now() + 20s;
    while (pushed < total && Clock::now() < until) {
        char buffer[4096];
        // Looks for an answer before each send, so a refusal stops the stream early instead of
        // after the full gigabyte.
        const ssize_t r = ::recv(fd, buffer, sizeof buffer, 0);
        if (r > 0) answer.append(buffer, std::size_t(r));
        if (r == 0 || answer.find("\r\n\r\n") != std::string::npos) break;
        const ssize_t w = ::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
        if (w < 0 && errno != EAGAIN) break;
        if (w > 0) pushed += std::size_t(w);
        // The socket buffer is full; a short sleep avoids spinning until the server reads more.
        if (w < 0) ::usleep(1000);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Back in blocking mode, each receive waits up to three seconds for the rest of the answer's
    // head.
    timeval tv{3, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char buffer[4096];
    while (answer.find("\r\n\r\n") == std::string::npos) {
        const ssize_t r = ::recv(fd, buffer, sizeof buffer, 0);
        if (r <= 0) break;
        answer.append(buffer, std::size_t(r));
    }
    ::close(fd);
    // Just the status line, or everything received, possibly nothing, when no line end arrived.
    return answer.substr(0, answer.find("\r\n"));
}

int BigBody() {
    // Measured once, so the growth shown for the plain body includes what the chunked one left
    // behind.
    const long before = ProcStatusKb("VmRSS:");
    bool ok = true;
    for (bool chunked : {true, false}) {
        std::size_t pushed = 0;
        const std::string status = SendHuge(chunked, std::size_t(1) << 30, pushed);
        const long after = ProcStatusKb("VmRSS:");
        std::printf("bigbody: 1 GB %s body: \"%s\" after %zu bytes sent; server RSS %ld kB -> %ld kB (+%ld kB)\n",
                    chunked ? "chunked" : "plain", status.c_str(), pushed, before, after, after - before);
        // The spaces make 413 match as the status code in the line. The limit is in kB, 10240, and
        // a failed first body does not stop the second from running.
        ok = ok && status.find(" 413 ") != std::string::npos && after - before < 10 * 1024;
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: load_attack PORT SERVER_PID keepalive|slowloris|bigbody [ARGS]\n");
        // Exit code 2 means wrong usage, which keeps it apart from a failed scenario's 1.
        return 2;
    }
    RaiseFileLimit();
    gPort = std::atoi(argv[1]);
    gServerPid = std::atoi(argv[2]);
    const std::string scenario = argv[3];
    // Falls back only when the argument is absent; text that is not a number becomes 0.
    auto arg = [&](int i, int fallback) { return argc > i ? std::atoi(argv[i]) : fallback; };
    if (scenario == "keepalive") return KeepAlive(arg(4, 10000), arg(5, 10));
    if (scenario == "slowloris") return Slowloris(arg(4, 1000), arg(5, 100), arg(6, 14));
    if (scenario == "bigbody") return BigBody();
    std::fprintf(stderr, "unknown scenario %s\n", scenario.c_str());
    return 2;
}
