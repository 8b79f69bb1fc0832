#include "engine/storage/KeyValueStore.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/Runtime.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

namespace Engine {
namespace {

// One row per key. `type` says how `value` is read: 0 int (INTEGER), 1 float (INTEGER holding the IEEE-754
// bit pattern, so every float including NaN payloads and -0 comes back bit for bit; SQLite would turn a NaN
// REAL into NULL), 2 string (BLOB, so any byte sequence survives, NUL included).
constexpr const char* kCreateSchema =
    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID;"
    "PRAGMA user_version = 1;";
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

constexpr double kAutoSaveInterval = 1.0; // seconds between automatic saves

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

struct DbDeleter {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbDeleter>;

// Why an open attempt failed decides what happens to the file: only a file SQLite itself reports as damaged is
// moved aside; every other failure (no permission, a busy or read-only disk, a file of some other program)
// leaves it exactly as it is, since the player's data in it may be perfectly good.
enum class OpenFailure { None, Damaged, Refused };

struct OpenResult {
    OpenFailure failure = OpenFailure::None;
    std::string reason;
};

OpenFailure Classify(int rc) {
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return OpenFailure::Damaged;
    default:
        return OpenFailure::Refused;
    }
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::uint32_t FloatBits(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

float BitsFloat(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The value of a row whose type and value are columns typeColumn and typeColumn + 1; empty for a row no Save()
// could have written.
std::optional<KeyValueStore::Value> DecodeValue(sqlite3_stmt* s, int typeColumn) {
    const int type = sqlite3_column_int(s, typeColumn);
    const int valueColumn = typeColumn + 1;
    const int storage = sqlite3_column_type(s, valueColumn);
    if (type == kTypeInt && storage == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(s, valueColumn);
        if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
    } else if (type == kTypeFloat && storage == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(s, valueColumn);
        if (v >= 0 && v <= UINT32_MAX) return BitsFloat(static_cast<std::uint32_t>(v));
    } else if (type == kTypeString && (storage == SQLITE_BLOB || storage == SQLITE_TEXT)) {
        const void* data = storage == SQLITE_BLOB ? sqlite3_column_blob(s, valueColumn)
                                                  : static_cast<const void*>(sqlite3_column_text(s, valueColumn));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s, valueColumn));
        return std::string(data ? static_cast<const char*>(data) : "", data ? size : 0);
    }
    return std::nullopt;
}

std::string ColumnKey(sqlite3_stmt* s, int column) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
}

// ---- reading leaf pages by hand ----
// When the tree itself is broken (a lost interior page, a truncated file) its surviving leaf pages still hold
// rows. These read the file format directly: every page that looks like a leaf of an index b-tree (a WITHOUT
// ROWID table is one) gives its cells, overflow chains followed while they stay inside the file.

struct PageReader {
    const std::string& bytes;
    std::size_t pageSize = 4096;
    std::size_t usable = 4096;

    std::size_t Pages() const { return bytes.size() / pageSize; }
    const unsigned char* Page(std::size_t number) const { // 1-based; null outside the file
        if (number < 1 || number > Pages()) return nullptr;
        return reinterpret_cast<const unsigned char*>(bytes.data()) + (number - 1) * pageSize;
    }
};

// A varint at p (at most 9 bytes, not past end); 0 bytes read on a varint that runs off the end.
std::size_t ReadVarint(const unsigned char* p, const unsigned char* end, std::uint64_t& out) {
    out = 0;
    for (std::size_t i = 0; i < 9; ++i) {
        if (p + i >= end) return 0;
        if (i == 8) {
            out = (out << 8) | p[i];
            return 9;
        }
        out = (out << 7) | (p[i] & 0x7f);
        if (!(p[i] & 0x80)) return i + 1;
    }
    return 0;
}

std::uint32_t Be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// One record's key, type and value columns, as LoadRows would read them; empty when the record is not ours.
std::optional<std::pair<std::string, KeyValueStore::Value>> DecodeRecord(const std::string& payload) {
    const auto* p = reinterpret_cast<const unsigned char*>(payload.data());
    const auto* end = p + payload.size();
    std::uint64_t headerSize = 0;
    std::size_t n = ReadVarint(p, end, headerSize);
    if (!n || headerSize > payload.size()) return std::nullopt;
    std::uint64_t types[3];
    const unsigned char* h = p + n;
    for (std::uint64_t& t : types) {
        n = ReadVarint(h, p + headerSize, t);
        if (!n) return std::nullopt;
        h += n;
    }
    if (h != p + headerSize) return std::nullopt; // more than three columns
    const unsigned char* body = p + headerSize;
    auto intSize = [](std::uint64_t t) -> int {
        static constexpr int sizes[] = {0, 1, 2, 3, 4, 6, 8};
        return t <= 6 ? sizes[t] : (t == 8 || t == 9) ? 0 : -1;
    };
    auto readInt = [&](std::uint64_t t, const unsigned char*& at, std::int64_t& v) {
        const int size = intSize(t);
        if (size < 0 || at + size > end) return false;
        if (t == 8 || t == 9) {
            v = t == 9;
            return true;
        }
        v = (at[0] & 0x80) ? -1 : 0;
        for (int i = 0; i < size; ++i) v = static_cast<std::int64_t>((static_cast<std::uint64_t>(v) << 8) | at[i]);
        at += size;
        return true;
    };
    if (types[0] < 13 || types[0] % 2 == 0) return std::nullopt; // the key is text
    const std::size_t keySize = static_cast<std::size_t>((types[0] - 13) / 2);
    if (body + keySize > end) return std::nullopt;
    std::string key(reinterpret_cast<const char*>(body), keySize);
    body += keySize;
    std::int64_t type = 0;
    if (!readInt(types[1], body, type)) return std::nullopt;
    if ((type == kTypeInt || type == kTypeFloat) && intSize(types[2]) >= 0) {
        std::int64_t v = 0;
        if (!readInt(types[2], body, v)) return std::nullopt;
        if (type == kTypeInt && v >= INT32_MIN && v <= INT32_MAX)
            return std::make_pair(std::move(key), KeyValueStore::Value(static_cast<int>(v)));
        if (type == kTypeFloat && v >= 0 && v <= UINT32_MAX)
            return std::make_pair(std::move(key), KeyValueStore::Value(BitsFloat(static_cast<std::uint32_t>(v))));
        return std::nullopt;
    }
    if (type == kTypeString && types[2] >= 12) {
        const std::size_t size = static_cast<std::size_t>((types[2] - 12) / 2);
        if (body + size > end) return std::nullopt;
        return std::make_pair(std::move(key), KeyValueStore::Value(std::string(reinterpret_cast<const char*>(body), size)));
    }
    return std::nullopt;
}

void ReadLeafPages(const std::string& bytes, std::map<std::string, KeyValueStore::Value, std::less<>>& rows) {
    if (bytes.size() < 512) return;
    const auto* header = reinterpret_cast<const unsigned char*>(bytes.data());
    PageReader r{bytes};
    const std::size_t size = (std::size_t(header[16]) << 8) | header[17];
    if (size == 1) r.pageSize = 65536;
    else if (size >= 512 && size <= 32768 && (size & (size - 1)) == 0) r.pageSize = size;
    r.usable = r.pageSize - (std::memcmp(header, "SQLite format 3", 16) == 0 ? header[20] : 0);
    const std::size_t U = r.usable;
    const std::size_t maxLocal = (U - 12) * 64 / 255 - 23, minLocal = (U - 12) * 32 / 255 - 23;
    for (std::size_t number = 1; number <= r.Pages(); ++number) {
        const unsigned char* page = r.Page(number);
        const unsigned char* h = page + (number == 1 ? 100 : 0);
        if (h[0] != 0x0A) continue;
        const std::size_t cells = (std::size_t(h[3]) << 8) | h[4];
        if (8 + 2 * cells > U) continue;
        for (std::size_t c = 0; c < cells; ++c) {
            const std::size_t offset = (std::size_t(h[8 + 2 * c]) << 8) | h[9 + 2 * c];
            if (offset < 8 || offset >= U) continue;
            const unsigned char* cell = page + offset;
            std::uint64_t payloadSize = 0;
            const std::size_t n = ReadVarint(cell, page + U, payloadSize);
            if (!n || payloadSize > (1u << 26)) continue;
            std::size_t local = payloadSize;
            if (payloadSize > maxLocal) {
                const std::size_t k = minLocal + (payloadSize - minLocal) % (U - 4);
                local = k <= maxLocal ? k : minLocal;
            }
            if (cell + n + local + (local < payloadSize ? 4 : 0) > page + U) continue;
            std::string payload(reinterpret_cast<const char*>(cell + n), local);
            bool whole = true;
            if (local < payloadSize) {
                std::uint32_t next = Be32(cell + n + local);
                std::size_t hops = 0;
                while (payload.size() < payloadSize) {
                    const unsigned char* overflow = r.Page(next);
                    if (!overflow || ++hops > r.Pages()) {
                        whole = false;
                        break;
                    }
                    const std::size_t take = std::min<std::size_t>(U - 4, payloadSize - payload.size());
                    payload.append(reinterpret_cast<const char*>(overflow + 4), take);
                    next = Be32(overflow);
                }
            }
            if (!whole) continue;
            if (auto row = DecodeRecord(payload)) rows.emplace(std::move(row->first), std::move(row->second));
        }
    }
}

// Reads every row that can still be read from a damaged file, without writing to it: the table in key order up
// to the first unreadable page, then from the last key backwards down to the damage, so a damaged page in the
// middle costs only the rows on it. 'complete' tells whether both walks met without an error.
std::map<std::string, KeyValueStore::Value, std::less<>> SalvageRows(const std::string& file, bool& complete) {
    std::map<std::string, KeyValueStore::Value, std::less<>> rows;
    complete = false;
    sqlite3* raw = nullptr;
    const int openRc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    Db db(raw);
    if (openRc != SQLITE_OK) return rows;
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    auto walk = [&](const char* sql, const std::string* bound) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql, -1, &st, nullptr) != SQLITE_OK) return false;
        Stmt stmt(st);
        if (bound) sqlite3_bind_text(st, 1, bound->data(), static_cast<int>(bound->size()), SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::string key = ColumnKey(st, 0);
            if (auto value = DecodeValue(st, 1)) rows.emplace(std::move(key), std::move(*value));
        }
        return rc == SQLITE_DONE;
    };
    std::optional<std::string> lastKey;
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db.get(), "SELECT key, type, value FROM kv ORDER BY key", -1, &st, nullptr) !=
            SQLITE_OK)
            return rows;
        Stmt stmt(st);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::string key = ColumnKey(st, 0);
            lastKey = key;
            if (auto value = DecodeValue(st, 1)) rows.emplace(std::move(key), std::move(*value));
        }
        if (rc == SQLITE_DONE) {
            complete = true;
            return rows;
        }
    }
    if (lastKey)
        walk("SELECT key, type, value FROM kv WHERE key > ?1 ORDER BY key DESC", &*lastKey);
    else
        walk("SELECT key, type, value FROM kv ORDER BY key DESC", nullptr);
    return rows;
}

// The rows of both ways: the tree's walks first, then the leaf pages they could not reach.
std::map<std::string, KeyValueStore::Value, std::less<>> SalvageFile(const std::string& file, bool& complete) {
    auto rows = SalvageRows(file, complete);
    if (complete) return rows;
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    ReadLeafPages(bytes.str(), rows);
    return rows;
}

bool SameValue(const KeyValueStore::Value& a, const KeyValueStore::Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) return FloatBits(*fa) == FloatBits(std::get<float>(b));
    return a == b;
}

} // namespace

struct KeyValueStore::Impl {
    std::map<std::string, Value, std::less<>> values;
    std::set<std::string, std::less<>> dirty; // keys set or deleted since the last successful save
    bool clearAll = false;                    // DeleteAll() since the last successful save
    std::optional<double> lastAutoSave;       // caller's clock, seconds
    std::function<void()> savedListener;

    // While a file is open the store is one of the frame loop's systems: it saves when due once each frame's
    // work is done, and everything at quit.
    struct FrameSaver final : FrameSystem {
        KeyValueStore* store = nullptr;
        bool added = false;
        void OnSettled() override { store->SaveIfDue(Time::UnscaledTime()); }
        void OnQuit() override { store->Save(); }
    } saver;

    std::string path;
    // Statements are declared after the connection so they are finalised first.
    Db db;
    Stmt upsert;
    Stmt remove;
    Stmt removeAll;

    void CloseDb() {
        upsert.reset();
        remove.reset();
        removeAll.reset();
        db.reset(); // the last connection checkpoints the WAL into the main file
    }

    bool Exec(const char* sql, std::string* error) {
        char* msg = nullptr;
        const int rc = sqlite3_exec(db.get(), sql, nullptr, nullptr, &msg);
        if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
        sqlite3_free(msg);
        return rc == SQLITE_OK;
    }

    // Runs a single-row pragma and returns its first column as text.
    int PragmaText(const char* sql, std::string& out) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db.get(), sql, -1, &raw, nullptr);
        Stmt stmt(raw);
        if (rc != SQLITE_OK) return rc;
        rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt.get(), 0);
            out = text ? reinterpret_cast<const char*>(text) : "";
            return SQLITE_OK;
        }
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    OpenResult Fail(OpenFailure failure, std::string reason) {
        CloseDb();
        return {failure, std::move(reason)};
    }

    OpenResult FailSqlite(int rc, const std::string& what) {
        const char* msg = db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc);
        return Fail(Classify(rc), what + ": " + msg);
    }

    // Opens `file`, checks it and loads every row into `loaded`. On failure nothing stays open.
    OpenResult TryOpen(const std::string& file, std::map<std::string, Value, std::less<>>& loaded) {
        // Creating the file ourselves is what gives it mode 0600; SQLite gives the -wal and -shm files the
        // main file's mode. An older, wider mode is tightened.
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int err = errno;
            return {OpenFailure::Refused,
                    std::string(Exists(file) ? "cannot open the file: " : "cannot create the file: ") +
                        std::strerror(err)};
        }
        struct stat st {};
        const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        if (regular && (st.st_mode & 0777) != 0600) ::fchmod(fd, 0600);
        ::close(fd);
        if (!regular) return {OpenFailure::Refused, "not a regular file"};

        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        db.reset(raw);
        if (rc != SQLITE_OK) return FailSqlite(rc, "open");
        sqlite3_extended_result_codes(db.get(), 1);
        sqlite3_busy_timeout(db.get(), 2000);

        // Everything is checked and read before the first write, so a file that turns out to be bad is kept
        // exactly as it was found; until then closing must not checkpoint (or delete) a WAL file either.
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        std::string text;
        if ((rc = PragmaText("PRAGMA quick_check", text)) != SQLITE_OK) return FailSqlite(rc, "quick_check");
        if (text != "ok") return Fail(OpenFailure::Damaged, "quick_check: " + text);
        bool fresh = false;
        OpenResult schema = CheckSchema(fresh);
        if (schema.failure != OpenFailure::None) return schema;
        if (!fresh) {
            OpenResult rows = LoadRows(loaded);
            if (rows.failure != OpenFailure::None) return rows;
        }

        // The file is sound from here on, so a failure is the disk's or the directory's and never moves it.
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        auto failWrite = [&](const char* what) {
            return Fail(OpenFailure::Refused, std::string(what) + ": " + sqlite3_errmsg(db.get()));
        };
        if (PragmaText("PRAGMA journal_mode=WAL", text) != SQLITE_OK) return failWrite("journal_mode");
        if (text != "wal") return Fail(OpenFailure::Refused, "journal_mode is " + text + ", not wal");
        // FULL: each Save() commit syncs the WAL, so a completed save survives power loss as well as a killed
        // process (NORMAL would only guarantee the latter).
        if (PragmaText("PRAGMA synchronous=FULL", text) != SQLITE_OK) return failWrite("synchronous");
        if (fresh && !Exec(kCreateSchema, nullptr)) return failWrite("create table");
        if (!Prepare()) return failWrite("prepare");
        return {};
    }

    // `fresh`: the file holds no tables yet, so the caller creates ours.
    OpenResult CheckSchema(bool& fresh) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db.get(),
                                    "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
                                    -1, &raw, nullptr);
        Stmt tables(raw);
        if (rc != SQLITE_OK) return FailSqlite(rc, "schema");
        bool hasKv = false;
        int count = 0;
        while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW) {
            ++count;
            const unsigned char* name = sqlite3_column_text(tables.get(), 0);
            if (name && std::strcmp(reinterpret_cast<const char*>(name), "kv") == 0) hasKv = true;
        }
        if (rc != SQLITE_DONE) return FailSqlite(rc, "schema");
        tables.reset();

        if (count == 0) {
            fresh = true;
            return {};
        }
        if (!hasKv) return Fail(OpenFailure::Refused, "the file holds other tables and no kv table");

        // Column names in order and the key as the primary key: anything else is not a file we wrote.
        raw = nullptr;
        rc = sqlite3_prepare_v2(db.get(), "PRAGMA table_info(kv)", -1, &raw, nullptr);
        Stmt info(raw);
        if (rc != SQLITE_OK) return FailSqlite(rc, "table_info");
        static constexpr const char* kColumns[] = {"key", "type", "value"};
        int column = 0;
        bool shapeOk = true;
        while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
            const unsigned char* name = sqlite3_column_text(info.get(), 1);
            const int pk = sqlite3_column_int(info.get(), 5);
            if (column >= 3 || !name || std::strcmp(reinterpret_cast<const char*>(name), kColumns[column]) != 0 ||
                (pk != 0) != (column == 0)) {
                shapeOk = false;
            }
            ++column;
        }
        if (rc != SQLITE_DONE) return FailSqlite(rc, "table_info");
        if (!shapeOk || column != 3) return Fail(OpenFailure::Refused, "the kv table has the wrong shape");
        return {};
    }

    OpenResult LoadRows(std::map<std::string, Value, std::less<>>& loaded) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db.get(), "SELECT key, type, value FROM kv", -1, &raw, nullptr);
        Stmt stmt(raw);
        if (rc != SQLITE_OK) return FailSqlite(rc, "read");
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            std::string key = ColumnKey(stmt.get(), 0);
            std::optional<Value> value = DecodeValue(stmt.get(), 1);
            if (value) {
                loaded.emplace(std::move(key), std::move(*value));
            } else {
                // One bad row is not worth the whole store: the key reads as its default until rewritten.
                Log::Error("KeyValueStore: skipped the unreadable value of key \"" + key + "\" in " + path);
            }
        }
        if (rc != SQLITE_DONE) return FailSqlite(rc, "read");
        return {};
    }

    bool Prepare() {
        struct {
            Stmt* target;
            const char* sql;
        } const statements[] = {
            {&upsert, "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
                      "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
            {&remove, "DELETE FROM kv WHERE key = ?1"},
            {&removeAll, "DELETE FROM kv"},
        };
        for (const auto& st : statements) {
            sqlite3_stmt* raw = nullptr;
            const int rc = sqlite3_prepare_v3(db.get(), st.sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
            st.target->reset(raw);
            if (rc != SQLITE_OK) return false;
        }
        return true;
    }

    // Keeps a damaged file (and its side files) under a time-stamped name. False when it could not be renamed.
    bool MoveAside(const std::string& file, const std::string& reason) {
        std::string target = file + ".corrupt-" + UtcStamp();
        for (int n = 1; Exists(target); ++n) target = file + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
        if (::rename(file.c_str(), target.c_str()) != 0) {
            openError = file + " is damaged (" + reason + ") and could not be moved aside: " + std::strerror(errno);
            return false;
        }
        for (const char* side : {"-wal", "-shm", "-journal"}) {
            const std::string from = file + side;
            if (Exists(from) && ::rename(from.c_str(), (target + side).c_str()) != 0) {
                Log::Error("KeyValueStore: could not move " + from + " aside: " + std::strerror(errno));
            }
        }
        Log::Error("KeyValueStore: " + file + " is damaged (" + reason + "); kept as " + target +
                   ", starting a fresh store");
        movedTo = target;
        return true;
    }

    std::string movedTo;   // where the last damaged file was kept
    Salvage salvage;       // of the last Open
    std::string lastError; // of the last failed BindAndStep
    std::string openError; // of the last failed Open

    bool BindAndStep(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) lastError = sqlite3_errmsg(db.get());
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE;
    }

    bool WriteKey(const std::string& key) {
        const auto it = values.find(key);
        if (it == values.end()) {
            sqlite3_bind_text(remove.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            return BindAndStep(remove.get());
        }
        sqlite3_stmt* s = upsert.get();
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const Value& v = it->second;
        if (const int* i = std::get_if<int>(&v)) {
            sqlite3_bind_int(s, 2, kTypeInt);
            sqlite3_bind_int64(s, 3, *i);
        } else if (const float* f = std::get_if<float>(&v)) {
            sqlite3_bind_int(s, 2, kTypeFloat);
            sqlite3_bind_int64(s, 3, FloatBits(*f));
        } else {
            const std::string& str = std::get<std::string>(v);
            sqlite3_bind_int(s, 2, kTypeString);
            // data() is never null, so an empty string binds as an empty blob rather than NULL.
            sqlite3_bind_blob64(s, 3, str.data(), str.size(), SQLITE_STATIC);
        }
        return BindAndStep(s);
    }

    void MarkDirty(std::string_view key) {
        if (!db) return; // memory only: there is nothing to save to
        if (dirty.find(key) == dirty.end()) dirty.emplace(key);
    }
};

KeyValueStore::KeyValueStore() : impl_(std::make_unique<Impl>()) {
    impl_->saver.store = this;
    // The log's state must outlive the process-wide store, whose destructor may report a failed save.
    // Touching it here constructs it first, so it is destroyed after.
    (void)Log::ErrorCount();
}

KeyValueStore::~KeyValueStore() { Close(); }

KeyValueStore& KeyValueStore::Instance() {
    static KeyValueStore store;
    return store;
}

const KeyValueStore::Salvage& KeyValueStore::LastSalvage() const { return impl_->salvage; }

bool KeyValueStore::Open(const std::string& path) {
    Close();
    Impl& d = *impl_;
    d.values.clear();
    d.dirty.clear();
    d.clearAll = false;
    d.lastAutoSave.reset();

    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        if (std::filesystem::create_directories(parent, ec)) {
            std::filesystem::permissions(parent, std::filesystem::perms::owner_all, ec);
        }
    }

    d.path = path;
    d.openError.clear();
    std::map<std::string, Value, std::less<>> loaded;
    d.salvage = {};
    {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) {
            // What a process killed while creating the store leaves, or a store someone emptied: only the
            // caller, who knows whether a store was expected, can tell which.
            d.salvage.emptied = true;
            Log::Debug("KeyValueStore: " + path + " is empty; starting a fresh store");
        }
    }
    OpenResult result = d.TryOpen(path, loaded);
    if (result.failure == OpenFailure::Damaged) {
        bool complete = false;
        auto salvaged = SalvageFile(path, complete);
        if (!d.MoveAside(path, result.reason)) {
            Log::Error("KeyValueStore: " + d.openError + "; keeping values in memory only");
            d.path.clear();
            return false;
        }
        loaded.clear();
        result = d.TryOpen(path, loaded);
        d.salvage.damaged = true;
        d.salvage.keptAs = d.movedTo;
        d.salvage.keptKeys = salvaged.size();
        d.salvage.complete = complete;
        if (result.failure == OpenFailure::None) {
            for (auto& [key, value] : salvaged) {
                d.dirty.insert(key);
                loaded.insert_or_assign(key, std::move(value));
            }
            Log::Error("KeyValueStore: salvaged " + std::to_string(salvaged.size()) + " key(s) from the damaged file" +
                       (complete ? "" : "; the rows on its damaged pages could not be read"));
        }
    }
    if (result.failure != OpenFailure::None) {
        d.openError = path + ": " + result.reason;
        Log::Error("KeyValueStore: cannot open " + path + " (" + result.reason +
                   "); the file is left as it is, keeping values in memory only");
        d.path.clear();
        return false;
    }
    d.values = std::move(loaded);
    Runtime::AddSystem(&d.saver);
    d.saver.added = true;
    if (!d.dirty.empty()) Save(); // the salvaged rows reach the fresh file at once
    return true;
}

void KeyValueStore::Close() {
    Impl& d = *impl_;
    if (!d.db) return;
    Save();
    if (HasUnsavedChanges()) Log::Error("KeyValueStore: closing " + d.path + " with unsaved changes");
    d.CloseDb();
    if (d.saver.added) Runtime::RemoveSystem(&d.saver);
    d.saver.added = false;
    d.dirty.clear();
    d.clearAll = false;
    d.path.clear();
}

bool KeyValueStore::IsOpen() const { return impl_->db != nullptr; }
const std::string& KeyValueStore::OpenError() const { return impl_->openError; }
const std::string& KeyValueStore::Path() const { return impl_->path; }

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool KeyValueStore::HasKey(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }

namespace {
void Assign(std::map<std::string, KeyValueStore::Value, std::less<>>& values, std::string_view key,
            KeyValueStore::Value value, bool& changed) {
    const auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(std::string(key), std::move(value));
        changed = true;
    } else if (!SameValue(it->second, value)) {
        it->second = std::move(value);
        changed = true;
    }
}
} // namespace

void KeyValueStore::SetInt(std::string_view key, int value) {
    bool changed = false;
    Assign(impl_->values, key, value, changed);
    if (changed) impl_->MarkDirty(key);
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    bool changed = false;
    Assign(impl_->values, key, value, changed);
    if (changed) impl_->MarkDirty(key);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    bool changed = false;
    Assign(impl_->values, key, std::string(value), changed);
    if (changed) impl_->MarkDirty(key);
}

void KeyValueStore::DeleteKey(std::string_view key) {
    const auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return;
    impl_->values.erase(it);
    impl_->MarkDirty(key);
}

void KeyValueStore::DeleteAll() {
    Impl& d = *impl_;
    d.values.clear();
    d.dirty.clear();
    if (d.db) d.clearAll = true;
}

void KeyValueStore::Save() {
    Impl& d = *impl_;
    if (!d.db || !HasUnsavedChanges()) return;

    std::string error;
    if (!d.Exec("BEGIN IMMEDIATE", &error)) {
        Log::Error("KeyValueStore: save to " + d.path + " failed (" + error + "); will retry");
        return;
    }
    bool ok = !d.clearAll || d.BindAndStep(d.removeAll.get());
    for (auto it = d.dirty.begin(); ok && it != d.dirty.end(); ++it) ok = d.WriteKey(*it);
    if (ok)
        ok = d.Exec("COMMIT", &error);
    else
        error = d.lastError;

    if (!ok) {
        // The in-memory values stay as they are and stay marked, so the next save writes them again.
        if (!sqlite3_get_autocommit(d.db.get())) d.Exec("ROLLBACK", nullptr);
        Log::Error("KeyValueStore: save to " + d.path + " failed (" + error + "); will retry");
        return;
    }
    d.dirty.clear();
    d.clearAll = false;
    if (d.savedListener) d.savedListener();
}

void KeyValueStore::SetSavedListener(std::function<void()> listener) { impl_->savedListener = std::move(listener); }

void KeyValueStore::SaveIfDue(double unscaledNowSeconds) {
    Impl& d = *impl_;
    if (!HasUnsavedChanges()) return;
    // A clock that went backwards counts as due, so a reset clock cannot hold saves back.
    if (d.lastAutoSave && unscaledNowSeconds >= *d.lastAutoSave &&
        unscaledNowSeconds - *d.lastAutoSave < kAutoSaveInterval) {
        return;
    }
    d.lastAutoSave = unscaledNowSeconds;
    Save();
}

bool KeyValueStore::HasUnsavedChanges() const { return impl_->clearAll || !impl_->dirty.empty(); }

std::vector<KeyValueStore::Entry> KeyValueStore::Entries() const {
    std::vector<Entry> out;
    out.reserve(impl_->values.size());
    for (const auto& [key, value] : impl_->values) out.push_back({key, value});
    return out;
}

} // namespace Engine
