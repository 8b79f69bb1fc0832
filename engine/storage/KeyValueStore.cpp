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
#include <map>
#include <optional>
#include <set>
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
            sqlite3_stmt* s = stmt.get();
            const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
            const int type = sqlite3_column_int(s, 1);
            const int storage = sqlite3_column_type(s, 2);
            std::optional<Value> value;
            if (type == kTypeInt && storage == SQLITE_INTEGER) {
                const sqlite3_int64 v = sqlite3_column_int64(s, 2);
                if (v >= INT32_MIN && v <= INT32_MAX) value = static_cast<int>(v);
            } else if (type == kTypeFloat && storage == SQLITE_INTEGER) {
                const sqlite3_int64 v = sqlite3_column_int64(s, 2);
                if (v >= 0 && v <= UINT32_MAX) value = BitsFloat(static_cast<std::uint32_t>(v));
            } else if (type == kTypeString && (storage == SQLITE_BLOB || storage == SQLITE_TEXT)) {
                const void* data = storage == SQLITE_BLOB ? sqlite3_column_blob(s, 2)
                                                          : static_cast<const void*>(sqlite3_column_text(s, 2));
                const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s, 2));
                value = std::string(data ? static_cast<const char*>(data) : "", data ? size : 0);
            }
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
        return true;
    }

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
    OpenResult result = d.TryOpen(path, loaded);
    if (result.failure == OpenFailure::Damaged) {
        if (!d.MoveAside(path, result.reason)) {
            Log::Error("KeyValueStore: " + d.openError + "; keeping values in memory only");
            d.path.clear();
            return false;
        }
        loaded.clear();
        result = d.TryOpen(path, loaded);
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
