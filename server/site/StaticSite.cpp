/*
 * Turns a request path into an HTTP answer from files on disk. Serve asks Resolve for the real
 * file, Load for its contents, and then builds the headers and picks the plain or gzipped body; if
 * either step yields nothing, the answer is 404. Load keeps each file it has read in cache_, and
 * reads it again when its modification time or size differs. cache_ is touched only under mutex_,
 * while reading and compressing happen outside the lock. An entry is not changed once stored, and
 * its shared pointer keeps it alive after the lock is released.
 */
#include "server/site/StaticSite.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace TosswayServer {
namespace fs = std::filesystem;
namespace {

// Gives 0 to 15, or -1 for a character that is no hex digit, which makes Decode refuse the whole
// path.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding of a path; nothing for a malformed escape.
std::optional<std::string> Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there: "%41" has size 3 and passes at i = 0 (2 < 3), while "%4" has
        // size 2 and is refused.
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "%2e" gives 2 * 16 + 14 = 46, a dot. Any byte can come out, a slash or NUL included, so
        // the result must be checked after decoding.
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// Matches by prefix, so a parameter such as "; charset=utf-8" does not matter.
bool Compresses(std::string_view type) {
    return type.rfind("text/", 0) == 0 || type.rfind("application/wasm", 0) == 0 ||
           type.rfind("application/json", 0) == 0 || type.rfind("application/octet-stream", 0) == 0 ||
           type.rfind("image/svg", 0) == 0 || type.rfind("font/ttf", 0) == 0 || type.rfind("font/otf", 0) == 0;
}

// Whether the Accept-Encoding header allows gzip: listed (or "*") with a q-value other than 0.
bool AcceptsGzip(std::string_view header) {
    std::string lower(header);
    // The lambda takes an unsigned char because tolower is undefined for a negative char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::istringstream items(lower);
    std::string item;
    while (std::getline(items, item, ',')) {
        const auto semicolon = item.find(';');
        std::string name = item.substr(0, semicolon);
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        if (name != "gzip" && name != "*") continue;
        // Listed without parameters means accepted; "gzip;q=0.5" goes on to the number and gives
        // true, "gzip;q=0" gives false.
        if (semicolon == std::string::npos) return true;
        std::string params = item.substr(semicolon + 1);
        params.erase(std::remove(params.begin(), params.end(), ' '), params.end());
        if (params.rfind("q=", 0) != 0) return true;
        try {
            return std::stod(params.substr(2)) > 0;
        } catch (const std::exception&) {
            // A q-value that stod cannot read counts as a refusal, so the client gets the plain
            // body.
            return false;
        }
    }
    return false;
}

Answer NotFound() { return Answer{404, "not found\n", "text/plain; charset=utf-8"}; }

} // namespace

// The root is stored in canonical form because Resolve compares it, component by component, with
// the canonical path of the file.
StaticSite::StaticSite(const fs::path& dir) {
    std::error_code ec;
    root_ = fs::canonical(dir, ec);
    if (ec || !fs::is_directory(root_, ec))
        throw std::runtime_error("--site: not a folder: " + dir.string() + (ec ? " (" + ec.message() + ")" : ""));
}

// Decodes first and checks afterwards, so an escaped "%2e%2e" meets the same segment rules as
// "..". The checks on the text come before the disk is touched; the check for links needs the real
// path and comes last.
std::optional<fs::path> StaticSite::Resolve(std::string_view path) const {
    if (path.empty() || path.front() != '/') return std::nullopt;
    const auto decoded = Decode(path.substr(1));
    if (!decoded) return std::nullopt;
    fs::path relative;
    std::size_t start = 0;
    const std::string& text = *decoded;
    // Empty for "/": relative stays empty and the root itself is looked up as a folder.
    if (!text.empty()) {
        for (;;) {
            const std::size_t slash = text.find('/', start);
            const std::string segment = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            const bool last = slash == std::string::npos;
            // An empty segment is allowed only at the end: "docs/" splits into "docs" and "", and
            // the second adds nothing to the path.
            if (segment.empty()) {
                if (!last) return std::nullopt; // "//"
            } else {
                if (segment.front() == '.' || segment.find('\\') != std::string::npos ||
                    segment.find('\0') != std::string::npos)
                    return std::nullopt;
                relative /= segment;
            }
            if (last) break;
            start = slash + 1;
        }
    }
    std::error_code ec;
    fs::path file = root_ / relative;
    if (fs::is_directory(file, ec)) file /= "index.html";
    else if (!text.empty() && text.back() == '/') return std::nullopt; // "file/" names no folder
    // Fails for a file that does not exist, and otherwise follows all links.
    const fs::path real = fs::canonical(file, ec);
    if (ec) return std::nullopt;
    // A link below the root may point anywhere: what it resolves to must still be inside the root.
    const auto [rootEnd, realIt] = std::mismatch(root_.begin(), root_.end(), real.begin(), real.end());
    // The whole root must have matched. Comparing components rather than characters keeps
    // "/srv/site2/a" from passing as being below "/srv/site".
    if (rootEnd != root_.end()) return std::nullopt;
    if (!fs::is_regular_file(real, ec)) return std::nullopt;
    return real;
}

std::string StaticSite::ContentType(const fs::path& file) {
    static const std::map<std::string, std::string> types = {
        {".html", "text/html; charset=utf-8"},     {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},             {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},      {".txt", "text/plain; charset=utf-8"},
        {".png", "image/png"},                     {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},                  {".ttf", "font/ttf"},
        {".otf", "font/otf"},                      {".woff2", "font/woff2"},
    };
    // Lowercased before the lookup, so "A.PNG" is served as image/png.
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const auto it = types.find(extension);
    return it == types.end() ? "application/octet-stream" : it->second;
}

std::string StaticSite::Gzip(std::string_view data) {
    z_stream z{};
    // windowBits 15 + 16: a gzip header and trailer instead of zlib's.
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound gives the largest size the output can take, so one deflate call with Z_FINISH
    // is enough and no loop is needed.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    // total_out must be read before deflateEnd, and deflateEnd runs before the throw so that the
    // zlib state is freed on failure too.
    out.resize(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
    return out;
}

// Returns null when the file cannot be examined or opened, for instance because it vanished after
// Resolve.
std::shared_ptr<const StaticSite::Cached> StaticSite::Load(const fs::path& file) const {
    std::error_code ec;
    // Time and size are taken before the contents are read. If the file changes in between, the
    // entry carries the older stamp and the next call sees the difference.
    const auto modified = fs::last_write_time(file, ec);
    if (ec) return nullptr;
    const auto size = fs::file_size(file, ec);
    if (ec) return nullptr;
    {
        // Held for the lookup only. Two threads may therefore load the same file at once; each
        // gets a complete entry and the later one stays in the cache.
        std::lock_guard lock(mutex_);
        if (const auto it = cache_.find(file);
            it != cache_.end() && it->second->modified == modified && it->second->size == size)
            return it->second;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream text;
    text << in.rdbuf();
    auto entry = std::make_shared<Cached>();
    entry->modified = modified;
    entry->size = size;
    entry->body = std::make_shared<const std::string>(text.str());
    if (Compresses(ContentType(file))) entry->gzipped = std::make_shared<const std::string>(Gzip(*entry->body));
    std::ostringstream etag;
    // Built from size and time, both in hex: a file of 255 bytes gets a tag starting with "ff-.
    // The quotes are part of the tag, as Serve compares it with the header's text.
    etag << '"' << std::hex << size << '-' << modified.time_since_epoch().count() << '"';
    entry->etag = etag.str();
    std::lock_guard lock(mutex_);
    cache_[file] = entry;
    return entry;
}

Answer StaticSite::Serve(const Query& query) const {
    const auto file = Resolve(query.path);
    if (!file) return NotFound();
    const auto entry = Load(*file);
    if (!entry) return NotFound();
    Answer answer;
    answer.contentType = ContentType(*file);
    answer.headers = {{"Cache-Control", "no-cache"}, {"ETag", entry->etag}, {"X-Content-Type-Options", "nosniff"}};
    // Sent with the plain body as well, since a shared cache must know that the answer depends on
    // the header whichever form it stores.
    if (entry->gzipped) answer.headers.emplace_back("Vary", "Accept-Encoding");
    // If-None-Match lists entity tags, or "*".
    for (std::string_view rest = query.ifNoneMatch; !rest.empty();) {
        const auto comma = rest.find(',');
        std::string_view tag = rest.substr(0, comma);
        while (!tag.empty() && tag.front() == ' ') tag.remove_prefix(1);
        while (!tag.empty() && tag.back() == ' ') tag.remove_suffix(1);
        // If-None-Match uses weak comparison, so W/"x" matches "x".
        if (tag.rfind("W/", 0) == 0) tag.remove_prefix(2);
        if (tag == entry->etag || tag == "*") {
            // The headers are already set at this point, so the 304 carries the ETag and no body.
            answer.status = 304;
            return answer;
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    if (entry->gzipped && AcceptsGzip(query.acceptEncoding)) {
        answer.headers.emplace_back("Content-Encoding", "gzip");
        answer.body = *entry->gzipped;
    } else {
        answer.body = *entry->body;
    }
    return answer;
}

} // namespace TosswayServer
