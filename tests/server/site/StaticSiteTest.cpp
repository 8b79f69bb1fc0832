/*
 * Starts a real game server on a loopback port with a small site folder made on disk for the test,
 * and checks over raw HTTP what the static part answers. The fixture writes the files and links
 * first, then starts the server on them; each request opens its own connection through RawClient,
 * and small helpers pick a header out of the answer or unpack a gzip body. The tests cover content
 * types, paths that must end in 404, compression, revalidation by ETag and HEAD. A last test
 * without the fixture checks that a missing site folder fails at construction.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "server/EmbeddedServer.h"
#include "server/site/StaticSite.h"
#include "tests/server/http/RawClient.h"

namespace {
namespace fs = std::filesystem;
using TosswayServerTest::RawClient;
using namespace std::chrono_literals;

// The stream is a temporary, so it is flushed and closed by the end of the statement and the file
// is complete on return. An existing file is truncated, which lets a test replace one while the
// server runs.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Window bits of 15 + 16 make zlib accept only the gzip wrapper, so a raw deflate or zlib body
// fails here. The single Z_FINISH call needs the whole result to fit the 1 MiB buffer;
// Z_STREAM_END then shows the stream was complete.
std::string Gunzip(const std::string& data) {
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
    std::string out(1 << 20, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

// The leading line break in the search ties the name to the start of a line; the match is
// case-sensitive. The value starts 4 characters plus the name after the match (line break, colon,
// space), so 8 for ETag. For the last header the second find returns npos, and substr clamps the
// huge count to the end of the head. A missing header gives "".
std::string Header(const std::string& answer, const std::string& name) {
    const auto head = answer.substr(0, answer.find("\r\n\r\n"));
    const auto at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos) return {};
    const auto start = at + 4 + name.size();
    return head.substr(start, head.find("\r\n", start) - start);
}

// A site folder beside a secret the site must never serve, reached through every trick a path can play, and a
// game server serving the site from the same origin as its API.
class StaticSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test processes that run at the same time out of each
        // other's folders.
        base_ = fs::temp_directory_path() / ("tossway-site-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base_);
        site_ = base_ / "site";
        Write(site_ / "index.html", "<!doctype html><title>Tossway</title>" + std::string(2000, ' '));
        Write(site_ / "tossway.wasm", std::string(4096, '\x01'));
        Write(site_ / "tossway.js", "console.log('x');");
        Write(site_ / "pic.png", std::string(100, '\x89'));
        Write(site_ / "assets" / "table.json", "{}");
        // The file is there only so that the folder exists without an index.html.
        Write(site_ / "empty" / ".keep", "");
        Write(site_ / ".hidden", "hidden");
        Write(base_ / "secret.txt", "SECRET");
        // This sibling's path begins with the same characters as the site folder's, so a check
        // that compares plain string prefixes would let it through.
        Write(base_ / "site-other" / "x.txt", "SECRET");
        // One link leads out of the site and must answer 404; the other stays inside and is served
        // like its target.
        fs::create_symlink(base_ / "secret.txt", site_ / "out-link");
        fs::create_symlink(site_ / "tossway.js", site_ / "in-link.js");
        TosswayServer::EmbeddedServer::Options o;
        o.siteDir = site_.string();
        o.threads = 2;
        server_ = std::make_unique<TosswayServer::EmbeddedServer>(o);
        port_ = server_->Start();
    }
    // The server goes first, so that it is no longer serving from the folder when the files are
    // deleted.
    void TearDown() override {
        server_.reset();
        fs::remove_all(base_);
    }
    // The target goes out exactly as given, with no client tidying up dots or escapes. Each line
    // in extra must bring its own line break.
    std::string Get(const std::string& target, const std::string& extra = "", const std::string& method = "GET") {
        RawClient c(port_);
        c.Send(method + " " + target + " HTTP/1.1\r\nHost: t\r\n" + extra + "\r\n");
        // A HEAD answer declares a length but carries no body, so ReadAnswer waits for the missing
        // bytes until its time-out and then returns the head; the short limit keeps that wait
        // small.
        return c.ReadAnswer(method == "HEAD" ? 500ms : 5000ms);
    }

    fs::path base_, site_;
    std::unique_ptr<TosswayServer::EmbeddedServer> server_;
    int port_ = 0;
};

TEST_F(StaticSiteTest, ServesFilesWithTheirTypesAndTheIndexAtTheRoot) {
    struct Case {
        std::string path, type;
    } cases[] = {
        {"/", "text/html; charset=utf-8"},          {"/index.html", "text/html; charset=utf-8"},
        {"/tossway.wasm", "application/wasm"},       {"/tossway.js", "text/javascript; charset=utf-8"},
        {"/assets/table.json", "application/json"}, {"/pic.png", "image/png"},
        {"/in-link.js", "text/javascript; charset=utf-8"},
    };
    for (const Case& c : cases) {
        const std::string answer = Get(c.path);
        EXPECT_EQ(RawClient::Status(answer), 200) << c.path;
        EXPECT_EQ(Header(answer, "Content-Type"), c.type) << c.path;
        EXPECT_EQ(Header(answer, "Cache-Control"), "no-cache") << c.path;
        EXPECT_FALSE(Header(answer, "ETag").empty()) << c.path;
    }
    EXPECT_EQ(RawClient::Body(Get("/tossway.js")), "console.log('x');");
    // The API is still there beside the site.
    EXPECT_EQ(RawClient::Body(Get("/healthz")), "ok\n");
    // A 405 and not a 404 shows that the API's route claims this path before the site looks for a
    // file.
    EXPECT_EQ(RawClient::Status(Get("/Android/User/GetUserData")), 405);
}

TEST_F(StaticSiteTest, PathsThatLeaveTheFolderOrNameNoFileAnswer404) {
    // Besides climbing out plainly, with escapes or with backslashes, the list has links, dot
    // files, an encoded NUL that would cut a C string down to /tossway.js, doubled slashes,
    // folders, a file with a trailing slash and broken escapes.
    for (const char* path : {"/../secret.txt", "/..%2fsecret.txt", "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt",
                             "/assets/../../secret.txt", "/assets/%2e%2e/%2e%2e/secret.txt", "/..\\secret.txt",
                             "/..%5csecret.txt", "/out-link", "/../site-other/x.txt", "/.hidden", "/%2ehidden",
                             "/tossway.js%00.png", "//etc/passwd", "/%2fetc/passwd", "/empty/", "/empty", "/missing",
                             "/tossway.js/", "/%zz", "/%2"}) {
        const std::string answer = Get(path);
        EXPECT_EQ(RawClient::Status(answer), 404) << path;
        EXPECT_EQ(answer.find("SECRET"), std::string::npos) << path;
    }
    // An absolute target is not a path at all.
    EXPECT_NE(RawClient::Status(Get("http://t/../secret.txt")), 200);
    EXPECT_EQ(RawClient::Status(Get("/index.html", "Content-Length: 0\r\n", "POST")), 404);
}

TEST_F(StaticSiteTest, GzipWhenAcceptedAndAnEtagRevalidates) {
    const std::string plain = Get("/tossway.wasm");
    EXPECT_EQ(Header(plain, "Content-Encoding"), "");
    // A weighted list, the wildcard and upper case must all count as accepting gzip.
    for (const char* accept : {"gzip", "br, gzip;q=0.5", "*", "GZIP, deflate"}) {
        const std::string zipped = Get("/tossway.wasm", std::string("Accept-Encoding: ") + accept + "\r\n");
        EXPECT_EQ(Header(zipped, "Content-Encoding"), "gzip") << accept;
        EXPECT_EQ(Header(zipped, "Vary"), "Accept-Encoding");
        EXPECT_EQ(Gunzip(RawClient::Body(zipped)), RawClient::Body(plain));
        // 4096 equal bytes shrink to a few dozen, so 200 leaves ample room.
        EXPECT_LT(RawClient::Body(zipped).size(), 200u);
    }
    // A weight of 0 means gzip is refused, though its name is in the header.
    EXPECT_EQ(Header(Get("/tossway.wasm", "Accept-Encoding: gzip;q=0, br\r\n"), "Content-Encoding"), "");
    EXPECT_EQ(Header(Get("/pic.png", "Accept-Encoding: gzip\r\n"), "Content-Encoding"), ""); // already compressed

    const std::string etag = Header(plain, "ETag");
    EXPECT_EQ(RawClient::Status(Get("/tossway.wasm", "If-None-Match: " + etag + "\r\n")), 304);
    // If-None-Match may hold a list and compares weakly, so the W/ prefix does not stop the match.
    EXPECT_EQ(RawClient::Status(Get("/tossway.wasm", "If-None-Match: \"other\", W/" + etag + "\r\n")), 304);
    EXPECT_EQ(RawClient::Status(Get("/tossway.wasm", "If-None-Match: \"other\"\r\n")), 200);
    // A changed file is a new entity: the old tag no longer matches and the new bytes are served.
    Write(site_ / "tossway.wasm", "changed");
    // Moves the file time ahead, so it differs from the first one even if both writes fall within
    // one clock step.
    fs::last_write_time(site_ / "tossway.wasm", fs::last_write_time(site_ / "tossway.wasm") + 2s);
    const std::string changed = Get("/tossway.wasm", "If-None-Match: " + etag + "\r\n");
    EXPECT_EQ(RawClient::Status(changed), 200);
    EXPECT_EQ(RawClient::Body(changed), "changed");
}

TEST_F(StaticSiteTest, HeadAnswersTheLengthWithoutTheBody) {
    const std::string answer = Get("/tossway.wasm", "", "HEAD");
    EXPECT_EQ(RawClient::Status(answer), 200);
    EXPECT_EQ(Header(answer, "Content-Length"), "4096");
    EXPECT_EQ(RawClient::Body(answer), "");
}

TEST(StaticSiteSetupTest, AFolderThatIsNotThereIsRefusedAtStart) {
    EXPECT_THROW(TosswayServer::StaticSite("/nonexistent/tossway-site"), std::runtime_error);
    TosswayServer::EmbeddedServer::Options o;
    o.siteDir = "/nonexistent/tossway-site";
    EXPECT_THROW(TosswayServer::EmbeddedServer server(o), std::runtime_error);
}

} // namespace
