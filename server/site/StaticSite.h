#pragma once
// The built web game served from the game server's own origin (tossway-server --site DIR), so the page's
// requests to the API are same-origin and need no CORS.
//
// What it serves: regular files below DIR, by GET or HEAD. "/" and a folder's path answer the folder's
// index.html; a folder without one answers 404 (no listing). A path that is not plain relative segments after
// percent-decoding (a "." or ".." segment, an empty segment, a backslash, a NUL, a segment starting with "."),
// or one that leads outside DIR through a link, answers 404 like a missing file, so nothing about the rest of
// the disk can be learnt. Answers carry the content type of the file's extension, gzip when the client accepts
// it and the type compresses (kept compressed in memory until the file changes), an ETag with 304 for a
// matching If-None-Match, and Cache-Control: "no-cache" (revalidate each time: the file names carry no version).
// Thread-safe: handlers on any worker may call Serve at once.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "server/http/HttpListener.h"

namespace TosswayServer {

class StaticSite {
public:
    // Throws std::runtime_error when dir is not a readable folder.
    explicit StaticSite(const std::filesystem::path& dir);

    struct Query {
        std::string_view path;           // the request target's path, still percent-encoded ("/index.html")
        std::string_view acceptEncoding; // the Accept-Encoding header, empty when absent
        std::string_view ifNoneMatch;    // the If-None-Match header, empty when absent
    };
    Answer Serve(const Query& query) const;

    // The file below the root that a request path names, or nothing when the path is refused or names no
    // regular file (a folder gives its index.html). Exposed for tests.
    std::optional<std::filesystem::path> Resolve(std::string_view path) const;
    static std::string ContentType(const std::filesystem::path& file);
    static std::string Gzip(std::string_view data); // a gzip member of data (level 9)

private:
    struct Cached {
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        std::string etag;
        std::shared_ptr<const std::string> body, gzipped; // gzipped is null when the type does not compress
    };
    std::shared_ptr<const Cached> Load(const std::filesystem::path& file) const;

    std::filesystem::path root_; // canonical
    mutable std::mutex mutex_;
    mutable std::map<std::filesystem::path, std::shared_ptr<const Cached>> cache_;
};

} // namespace TosswayServer
