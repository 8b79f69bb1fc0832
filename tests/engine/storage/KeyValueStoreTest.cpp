/*
 * Puts a key-value store kept in an SQLite file through normal use, bad files and sudden death.
 * Most tests follow one path: a store is opened on a file in the test's scratch folder, changed
 * and closed, or the file is altered behind its back with raw SQL or edited bytes, and a newly
 * opened store then shows what really reached the disk. Expected errors are read from a log
 * capture, and files the store has set aside are found by their names. The last part kills a
 * writing child process again and again and checks that the reopened store matches one whole save.
 */
#include "engine/storage/KeyValueStore.h"

#include "engine/base/Log.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Engine::KeyValueStore;

namespace {

// Each test's scratch folder.
class TempDir : public TestSupport::TempDir {
public:
    TempDir() : TestSupport::TempDir("tossway-kv") {}
};

using TestSupport::ReadFile;

// Replaces the whole file. Binary mode matters because the bytes may be a damaged database, and
// the stream closes on return, so a store opened next reads the finished content.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lists what the store has set aside in a folder, side files included. Within one set the main
// file comes first, because its name is a prefix of the names ending in "-wal" and "-shm"; the
// tests rely on that when they take element 0 as the database.
std::vector<fs::path> MovedAside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path());
    }
    // A directory iterator promises no order, so the order the callers need is made here.
    std::sort(out.begin(), out.end());
    return out;
}

// Runs SQL over a connection of its own, past the store, to build files the store would not write
// or to change one while the store has it open. A failed ASSERT leaves only this helper, not the
// calling test.
void RawSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    // The message is null when the statement succeeded, and sqlite3_free accepts null, so no
    // branch is needed.
    sqlite3_free(err);
    sqlite3_close(db);
}

std::uint32_t Bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Builds a float from an exact pattern, the way to get a NaN with chosen payload bits. memcpy
// avoids the undefined behaviour of reading through a cast pointer.
float FromBits(std::uint32_t b) {
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

// GoogleTest makes a new fixture object for each test, so no test sees the file another one wrote.
// Many tests provoke errors on purpose; the echo is off meanwhile and switched on again
// afterwards, since the setting belongs to the log and not to the fixture.
class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetEchoToStderr(false); }
    void TearDown() override { Engine::Log::SetEchoToStderr(true); }
    fs::path file() const { return dir.path() / "prefs.sqlite3"; }

    TempDir dir;
};

// The values are picked where a detour through text or another type would show: the ends of the
// int range, negative zero, the smallest subnormal, infinity, and two NaNs whose payloads must
// come back bit for bit. The second NaN has its quiet bit clear, and a conversion to double and
// back may set it.
TEST_F(KeyValueStoreTest, ValuesSurviveARestartExactly) {
    const std::vector<int> ints = {0, -1, 1, INT_MIN, INT_MAX};
    const std::vector<float> floats = {0.0f,
                                       -0.0f,
                                       0.1f,
                                       -1.5e-38f,
                                       FLT_MAX,
                                       FLT_TRUE_MIN,
                                       std::numeric_limits<float>::infinity(),
                                       FromBits(0x7fc01234u),
                                       FromBits(0xffa00001u)};
    // The string with zero bytes is built with its length, 4, since construction from a plain
    // literal would stop at the first zero. Together with the invalid UTF-8 it shows that values
    // are treated as bytes with a length.
    const std::vector<std::string> strings = {"",
                                              "1.00000000E000",
                                              "言語設定完了φLanguage set",
                                              std::string("a\0b\0", 4),
                                              "\xff\xfe\x80 not utf-8",
                                              std::string(200'000, 'x')};
    {
        // This store is destroyed at the end of the block, so the second one below can only know
        // what is in the file.
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file().string()));
        for (size_t i = 0; i < ints.size(); ++i) store.SetInt("i" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i) store.SetFloat("f" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < strings.size(); ++i) store.SetString("s" + std::to_string(i), strings[i]);
        store.SetString("キー", "value under a UTF-8 key");
        store.Save();
        EXPECT_FALSE(store.HasUnsavedChanges());
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file().string()));
    // The default, 7, is none of the stored values, so a lost key cannot pass for a stored one.
    // The float and string loops choose their defaults the same way.
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store.GetInt("i" + std::to_string(i), 7), ints[i]) << i;
    for (size_t i = 0; i < floats.size(); ++i) {
        EXPECT_EQ(Bits(store.GetFloat("f" + std::to_string(i), 7.0f)), Bits(floats[i])) << i;
    }
    for (size_t i = 0; i < strings.size(); ++i) {
        EXPECT_EQ(store.GetString("s" + std::to_string(i), "default"), strings[i]) << i;
    }
    EXPECT_EQ(store.GetString("キー"), "value under a UTF-8 key");
    EXPECT_TRUE(MovedAside(dir.path()).empty());
}

// A key holds one value of one type, and reading it as another type counts as missing. Nothing is
// converted: the int 2 read as a float gives the default 9.0, not 2.0.
TEST_F(KeyValueStoreTest, MissingKeyOrOtherTypeReadsTheDefault) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file().string()));
    store.SetInt("LanguageKeySave", 2);
    store.SetString("UserGamePointSave", "1.000000E000");
    store.SetFloat("AutoThrowBoostSecondSave", 3.5f);

    EXPECT_EQ(store.GetInt("never", -1), -1);
    EXPECT_EQ(store.GetString("never", "1_1"), "1_1");
    EXPECT_EQ(store.GetFloat("LanguageKeySave", 9.0f), 9.0f);
    EXPECT_EQ(store.GetString("LanguageKeySave", "d"), "d");
    EXPECT_EQ(store.GetInt("UserGamePointSave", 5), 5);
    EXPECT_EQ(store.GetInt("AutoThrowBoostSecondSave", 5), 5);
    EXPECT_TRUE(store.HasKey("LanguageKeySave"));

    // Writing another type replaces the value, and the new type is what survives a restart.
    store.SetString("LanguageKeySave", "now text");
    // There is no Save() before this, so the check after reopening also requires Close() to write
    // pending changes.
    store.Close();
    ASSERT_TRUE(store.Open(file().string()));
    EXPECT_EQ(store.GetInt("LanguageKeySave", -1), -1);
    EXPECT_EQ(store.GetString("LanguageKeySave"), "now text");
}

TEST_F(KeyValueStoreTest, DeletionsSurviveARestart) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file().string()));
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetString("c", "3");
        store.Save();
        // The key is in the file by now, so this deletion has to remove a stored row. Had it never
        // been saved, dropping it from memory alone would pass.
        store.DeleteKey("a");
        store.Save();
    }
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file().string()));
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("b"), 2);
        // DeleteAll followed by a new key in the same save: only the new key remains.
        store.DeleteAll();
        // The order inside one save counts: the clearing must reach the file before the new key,
        // or "d" would be wiped with the old rows.
        store.SetInt("d", 4);
        store.Save();
        store.DeleteKey("d"); // deleted again and saved only by the destructor
        store.SetInt("e", 5);
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file().string()));
    // Traced through: a, b and c are saved, a is deleted, DeleteAll takes b and c, d is saved and
    // then deleted, and e is written by the destructor. One entry is left.
    ASSERT_EQ(store.Entries().size(), 1u);
    EXPECT_EQ(store.Entries()[0].key, "e");
    EXPECT_EQ(std::get<int>(store.Entries()[0].value), 5);
}

TEST_F(KeyValueStoreTest, SaveIfDueSavesAtMostOnceASecond) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file().string()));
    KeyValueStore reader; // a second connection sees only what was committed
    // Opens and closes the reader for each look, so that the answer comes from the file as it is
    // at that moment. It gives -1 for a key not yet committed, a value this test never stores.
    auto committed = [&](const char* key) {
        reader.Open(file().string());
        const int v = reader.GetInt(key, -1);
        reader.Close();
        return v;
    };

    store.SaveIfDue(10.0); // nothing changed: nothing to do, and no save time is taken
    store.SetInt("k", 1);
    // Only 0.2 s after the call above. Had that idle call counted as a save, this one would be too
    // early and the change would stay unsaved.
    store.SaveIfDue(10.2);
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(committed("k"), 1);

    store.SetInt("k", 2);
    store.SaveIfDue(10.9);
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(committed("k"), 1);
    store.SaveIfDue(11.2);
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(committed("k"), 2);

    // Setting the same value again is not a change.
    store.SetInt("k", 2);
    EXPECT_FALSE(store.HasUnsavedChanges());

    // A clock that jumped back must not hold saves back for good.
    store.SetInt("k", 3);
    // 0.5 lies 10.7 s before the last save at 11.2. A bare test for one second gone by would
    // refuse saves until the clock had passed 12.2 again.
    store.SaveIfDue(0.5);
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(committed("k"), 3);
}

// One key is new, one is changed and one is deleted while the database refuses inserts and
// deletes. The store must go on answering from memory with the new state and keep all three
// changes pending until a save succeeds.
TEST_F(KeyValueStoreTest, FailedWriteKeepsTheValuesAndRetriesAtTheNextSave) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file().string()));
    store.SetInt("kept", 1);
    store.SetInt("gone", 1);
    store.Save();
    // Triggers that abort make writes fail while the file stays sound and readable, so the failure
    // comes from the statements and not from opening the database.
    RawSql(file(), "CREATE TRIGGER no_insert BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"
                   "CREATE TRIGGER no_delete BEFORE DELETE ON kv BEGIN SELECT RAISE(ABORT, 'disk says no'); END;");

    Engine::LogCapture log;
    store.SetInt("new", 7);
    store.SetInt("kept", 2);
    store.DeleteKey("gone");
    store.Save();
    EXPECT_TRUE(log.Contains("disk says no"));
    // The pending mark must outlive the failed save; if it were cleared, the next Save() would
    // find nothing to do and the changes would be lost at exit.
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(store.GetInt("new"), 7);
    EXPECT_FALSE(store.HasKey("gone"));

    RawSql(file(), "DROP TRIGGER no_insert; DROP TRIGGER no_delete;");
    // No value is set between the two saves, so whatever this one writes was carried over from the
    // failed one.
    store.Save();
    EXPECT_FALSE(store.HasUnsavedChanges());
    store.Close();

    ASSERT_TRUE(store.Open(file().string()));
    EXPECT_EQ(store.GetInt("new"), 7);
    EXPECT_EQ(store.GetInt("kept"), 2);
    EXPECT_FALSE(store.HasKey("gone"));
}

// The file is there beforehand with mode 0644, so creating new files with tight permissions is not
// enough: opening has to narrow the mode of an existing file as well.
TEST_F(KeyValueStoreTest, FilesAreOwnerOnly) {
    WriteFile(file(), "");
    fs::permissions(file(),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file().string()));
    store.SetInt("k", 1);
    store.Save();
    // The modes are checked while the store is open, because SQLite normally removes both side
    // files when the last connection closes.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        struct stat st {};
        ASSERT_EQ(::stat((file().string() + suffix).c_str(), &st), 0) << suffix;
        // The mask drops the file type bits that st_mode also carries and leaves the nine
        // permission bits.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << suffix;
    }
}

// The path runs through an ordinary file, so no database can be created there. The store must say
// so once and then work as a plain in-memory map, where Save() is harmless.
TEST_F(KeyValueStoreTest, NoPlaceForAFileMeansMemoryOnly) {
    WriteFile(dir.path() / "not-a-dir", "x");
    Engine::LogCapture log;
    KeyValueStore store;
    EXPECT_FALSE(store.Open((dir.path() / "not-a-dir" / "prefs.sqlite3").string()));
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(log.errors().size(), 1u);
    store.SetInt("k", 3);
    EXPECT_EQ(store.GetInt("k"), 3);
    store.Save();
    EXPECT_EQ(ReadFile(dir.path() / "not-a-dir"), "x");
    EXPECT_TRUE(MovedAside(dir.path()).empty());
}

// SQLite takes a file of zero bytes for a new database, so this is no damage and nothing is moved
// aside. It is reported through the "emptied" flag and a log line that is not an error.
TEST_F(KeyValueStoreTest, AnEmptyFileIsAFreshStore) {
    WriteFile(file(), "");
    Engine::LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file().string()));
    EXPECT_TRUE(log.errors().empty());
    EXPECT_TRUE(log.Contains("is empty")) << "noted, for a caller who expected a store";
    EXPECT_TRUE(store.LastSalvage().emptied);
    EXPECT_FALSE(store.LastSalvage().damaged);
    EXPECT_TRUE(MovedAside(dir.path()).empty());
}

TEST_F(KeyValueStoreTest, EntriesAreSortedByKey) {
    KeyValueStore store; // never opened: works in memory
    store.SetInt("b", 1);
    store.SetString("a", "x");
    store.SetFloat("c", 1.0f);
    const auto entries = store.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_EQ(entries[1].key, "b");
    EXPECT_EQ(entries[2].key, "c");
    // Three values were set, yet nothing counts as unsaved: without a file there is nothing for a
    // save to write to.
    EXPECT_FALSE(store.HasUnsavedChanges());
}

// ---- bad files ----------------------------------------------------------------------------------------------

struct BadFileCase {
    // Becomes part of the generated test name, where GoogleTest allows only letters, digits and
    // underscores.
    const char* name;
    // Creates whatever should stand at the given path; it runs before the store is opened.
    void (*make)(const fs::path& file);
};

// The text stands where SQLite expects its header, so the file is rejected as no database. The
// stray WAL beside it lets the test check that side files move along.
void NotADatabase(const fs::path& file) {
    WriteFile(file, std::string("this is not an SQLite file at all, just text\n") + std::string(5000, '\x01'));
    WriteFile(file.string() + "-wal", "stray side file");
}

// A sound database whose table has the store's name but other columns.
void WrongColumns(const fs::path& file) {
    RawSql(file, "CREATE TABLE kv (a INTEGER, b TEXT); INSERT INTO kv VALUES (1, 'x');");
}

void OtherTablesOnly(const fs::path& file) { RawSql(file, "CREATE TABLE scores (id INTEGER PRIMARY KEY, v REAL);"); }

// Builds a sound store of 3,000 rows and then overwrites bytes 8192 to 20479, which are pages 3 to
// 5. The first two pages stay whole, so the file still looks like a database and the damage shows
// only when the rows are read. The DELETE journal mode keeps the content in the main file, where
// the edit can reach it.
void DamagedPages(const fs::path& file) {
    std::string sql = "PRAGMA page_size=4096; PRAGMA journal_mode=DELETE;"
                      "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) "
                      "WITHOUT ROWID; BEGIN;";
    for (int i = 0; i < 3000; ++i) {
        sql += "INSERT INTO kv VALUES ('key" + std::to_string(i) + "', 2, 'value number " + std::to_string(i) + "');";
    }
    RawSql(file, sql + "COMMIT;");
    std::string bytes = ReadFile(file);
    // The overwritten range ends at five pages; this makes sure it lies inside the file, as
    // indexing past the end would be undefined.
    ASSERT_GT(bytes.size(), 6u * 4096);
    for (size_t i = 2 * 4096; i < 5 * 4096; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i & 0xff));
    WriteFile(file, bytes);
}

// One good row and three the store cannot use: text under the type code for ints, a number above
// INT_MAX (2,147,483,647), and an unknown type code. The value column has no declared type, so
// SQLite keeps each value as inserted.
void WrongValueStorage(const fs::path& file) {
    RawSql(file, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) "
                 "WITHOUT ROWID; INSERT INTO kv VALUES ('ok', 0, 5); INSERT INTO kv VALUES ('bad', 0, 'text');"
                 "INSERT INTO kv VALUES ('huge', 0, 99999999999); INSERT INTO kv VALUES ('kind', 9, 1);");
}

// The base fixture is already a test class, so the parameter is added through WithParamInterface;
// TestWithParam would bring in a second test base.
class KeyValueStoreBadFileTest : public KeyValueStoreTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(KeyValueStoreBadFileTest, IsMovedAsideAndAFreshStoreWorks) {
    GetParam().make(file());
    // Both are noted before the store touches the folder; afterwards the bad file has another name
    // and a new one is in its place.
    const std::string original = ReadFile(file());
    const bool hadWal = fs::exists(file().string() + "-wal");

    Engine::LogCapture log;
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file().string()));
        // The count may be zero, as for plain text, or more, as for the file with a few bad pages;
        // it has to agree with the report.
        EXPECT_EQ(store.Entries().size(), store.LastSalvage().keptKeys) << "only what could be salvaged";
        store.SetString("GenerateId", "fresh");
        store.Save();
    }
    ASSERT_GE(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("kept as"), std::string::npos) << log.errors()[0];

    // The bad file is kept byte for byte, and its WAL moves with it (SQLite may have added an -shm beside it).
    const auto aside = MovedAside(dir.path());
    ASSERT_GE(aside.size(), 1u);
    // Compared inside EXPECT_TRUE, so that a mismatch does not print the whole binary file.
    EXPECT_TRUE(ReadFile(aside[0]) == original) << "the moved file differs from the bad file";
    const std::string name = aside[0].filename().string();
    EXPECT_EQ(name.rfind("prefs.sqlite3.corrupt-", 0), 0u) << name;
    // The time in the name differs on each run, so only the length is compared, against a sample
    // of the same form.
    EXPECT_EQ(name.size(), std::string("prefs.sqlite3.corrupt-20260101T000000Z").size()) << name;
    for (size_t i = 1; i < aside.size(); ++i) {
        // What remains after the main file's name is the suffix, so anything but the two SQLite
        // side files fails here.
        const std::string side = aside[i].string().substr(aside[0].string().size());
        EXPECT_TRUE(side == "-wal" || side == "-shm") << aside[i];
    }
    if (hadWal) {
        // SQLite finds a WAL by the name of its database, so the pair stays together only if both
        // got the same new name.
        EXPECT_EQ(ReadFile(aside[0].string() + "-wal"), "stray side file");
    }

    KeyValueStore store;
    ASSERT_TRUE(store.Open(file().string()));
    EXPECT_EQ(store.GetString("GenerateId"), "fresh");
}

// A damaged store gives up every row still readable before it is moved aside: the fresh store starts with them
// (saved at once), and the report says how many were kept and whether any were lost.
struct SalvageCase {
    const char* name;
    void (*damage)(std::string& bytes); // of a store of 3,000 string keys on 4 KiB pages
    bool damaged;                       // false: no damage SQLite can see
    std::size_t atLeast, atMost;        // keys kept
};

constexpr std::size_t AllKeys = 3000;

// Overwrites the eleventh page. A row carries at least 21 bytes of text, 7 of key and 14 of value,
// so a 4096-byte page holds fewer than 200 rows; that is the loss the case below allows.
void OneBadPage(std::string& b) {
    for (size_t i = 10 * 4096; i < 11 * 4096; ++i) b[i] = static_cast<char>(0x5A ^ (i & 0xff));
}
// The header goes too, so no row can be found. The fixed seed gives the same bytes on each run.
void RandomBytes(std::string& b) {
    std::mt19937 rng(7);
    for (char& c : b) c = static_cast<char>(rng());
}
// The header survives and still describes a database twice as long; rows in the first half can be
// reachable, the rest are gone.
void Truncated(std::string& b) { b.resize(b.size() / 2); }
// 100 bytes is the length of the SQLite file header, so not even the first page is complete.
void HeaderOnly(std::string& b) { b.resize(100); }
void Emptied(std::string& b) { b.clear(); }

class KeyValueStoreSalvageTest : public KeyValueStoreTest, public ::testing::WithParamInterface<SalvageCase> {};

// Builds a sound store, damages its bytes and opens it. What comes back must lie within the case's
// bounds, carry the right values, agree with the report and already be in the fresh file.
TEST_P(KeyValueStoreSalvageTest, KeepsEveryReadableRow) {
    const SalvageCase& c = GetParam();
    std::string sql = "PRAGMA page_size=4096; PRAGMA journal_mode=DELETE;"
                      "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) "
                      "WITHOUT ROWID; BEGIN;";
    for (std::size_t i = 0; i < AllKeys; ++i) {
        char key[16];
        // Padding to four digits makes key order the same as number order, so the rows go into the
        // table in the order of its primary key.
        std::snprintf(key, sizeof key, "key%04zu", i);
        sql += std::string("INSERT INTO kv VALUES ('") + key + "', 2, 'value number " + std::to_string(i) + "');";
    }
    RawSql(file(), sql + "COMMIT;");
    std::string bytes = ReadFile(file());
    // Leaves room for the page that OneBadPage overwrites, which ends at 11 * 4096.
    ASSERT_GT(bytes.size(), 20u * 4096);
    c.damage(bytes);
    WriteFile(file(), bytes);

    Engine::LogCapture log;
    std::size_t kept = 0;
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file().string()));
        const auto& report = store.LastSalvage();
        EXPECT_EQ(report.damaged, c.damaged);
        kept = store.Entries().size();
        EXPECT_GE(kept, c.atLeast);
        EXPECT_LE(kept, c.atMost);
        if (c.damaged) {
            EXPECT_EQ(report.keptKeys, kept);
            EXPECT_EQ(report.complete, kept == AllKeys);
            EXPECT_FALSE(report.keptAs.empty());
            EXPECT_TRUE(log.Contains("salvaged " + std::to_string(kept) + " key(s)"));
        }
        for (const auto& e : store.Entries()) {
            // The number in the key tells which value belongs to it: "key0042" gives 42 and so
            // "value number 42". stoi reads base 10, so leading zeros do no harm. A salvaged row
            // with a wrong value would be worse than a lost one.
            const int n = std::stoi(e.key.substr(3));
            ASSERT_EQ(std::get<std::string>(e.value), "value number " + std::to_string(n)) << e.key;
        }
        EXPECT_FALSE(store.HasUnsavedChanges());
    }
    KeyValueStore again; // the kept rows are in the fresh file
    ASSERT_TRUE(again.Open(file().string()));
    EXPECT_EQ(again.Entries().size(), kept);
    EXPECT_FALSE(again.LastSalvage().damaged);
}

// An upper bound of AllKeys - 1 demands that at least one row was really lost; otherwise the
// damage would have missed the data and the case would prove nothing.
INSTANTIATE_TEST_SUITE_P(Stores, KeyValueStoreSalvageTest,
                         ::testing::Values(SalvageCase{"OneBadPage", OneBadPage, true, AllKeys - 200, AllKeys - 1},
                                           SalvageCase{"RandomBytes", RandomBytes, true, 0, 0},
                                           SalvageCase{"Truncated", Truncated, true, 100, AllKeys - 1},
                                           SalvageCase{"HeaderOnly", HeaderOnly, true, 0, 0},
                                           SalvageCase{"Emptied", Emptied, false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Files, KeyValueStoreBadFileTest,
                         ::testing::Values(BadFileCase{"NotADatabase", NotADatabase},
                                           BadFileCase{"DamagedPages", DamagedPages}),
                         [](const auto& info) { return std::string(info.param.name); });

// A sound database of another shape is not damage: the store refuses it and leaves every byte where it was.
class KeyValueStoreRefusedFileTest : public KeyValueStoreTest, public ::testing::WithParamInterface<BadFileCase> {};

// Whatever stands at the path must be the same after a failed open and after a later Save(), which
// may not write there. The error has to name the path, so that the file can be found.
TEST_P(KeyValueStoreRefusedFileTest, IsLeftAsItIsAndTheOpenFailsNamingIt) {
    GetParam().make(file());
    // A folder has no bytes to compare, so a fixed text stands for it; the later check then tells
    // only that a folder is still there.
    auto contents = [&] { return fs::is_directory(file()) ? std::string("a folder") : ReadFile(file()); };
    const std::string original = contents();
    Engine::LogCapture log;
    KeyValueStore store;
    EXPECT_FALSE(store.Open(file().string()));
    EXPECT_FALSE(store.IsOpen());
    EXPECT_NE(store.OpenError().find(file().string()), std::string::npos) << store.OpenError();
    EXPECT_EQ(log.errors().size(), 1u);
    store.SetInt("k", 1);
    store.Save();
    EXPECT_TRUE(contents() == original);
    EXPECT_TRUE(MovedAside(dir.path()).empty());
}

// The inner folder keeps it from being empty, so a plain rmdir, or a file renamed over it, would
// fail.
void DirectoryInItsPlace(const fs::path& file) { fs::create_directories(file / "inside"); }

INSTANTIATE_TEST_SUITE_P(Files, KeyValueStoreRefusedFileTest,
                         ::testing::Values(BadFileCase{"WrongColumns", WrongColumns},
                                           BadFileCase{"OtherTablesOnly", OtherTablesOnly},
                                           BadFileCase{"DirectoryInItsPlace", DirectoryInItsPlace}),
                         [](const auto& info) { return std::string(info.param.name); });

// A store the process may not open (read-only, another owner's) is the player's data all the same. Run as
// another user when the test runs as root, who may open anything.
TEST_F(KeyValueStoreTest, APermissionFailureLeavesTheFileAsItIs) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file().string()));
        store.SetString("GenerateId", "player-of-long-standing");
        store.Save();
    }
    const std::string original = ReadFile(file());
    // The attempt runs in a child because dropping root cannot be undone, and the remaining tests
    // need the rights of the parent.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::getuid() == 0) {
            ::chmod(dir.path().c_str(), 0755);
            // The group goes first: once the user id is changed, the process may no longer change
            // its group.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
        } else {
            ::chmod(file().c_str(), 0400);
        }
        KeyValueStore store;
        const bool opened = store.Open(file().string());
        // The child passes its findings on through its exit code, since a failed expectation in
        // its copy of the test would not reach the parent. Leaving by _exit skips destructors and
        // exit handlers that belong to the parent's run.
        const bool named = store.OpenError().find("Permission denied") != std::string::npos;
        ::_exit(opened ? 11 : named ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(file().c_str(), 0600);
    // The exit code means something only if the child ended by itself and not by a signal, so that
    // is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: cannot drop root, 11: opened, 12: no permission error named";
    EXPECT_TRUE(ReadFile(file()) == original);
    EXPECT_TRUE(MovedAside(dir.path()).empty());
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file().string()));
    EXPECT_EQ(store.GetString("GenerateId"), "player-of-long-standing");
}

// Single rows that make no sense are not damage to the file: each costs one error line, the good
// row is loaded, and the file stays in its place.
TEST_F(KeyValueStoreTest, UnreadableRowsAreSkippedAndTheRestKept) {
    WrongValueStorage(file());
    Engine::LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file().string()));
    EXPECT_EQ(store.GetInt("ok"), 5);
    EXPECT_FALSE(store.HasKey("bad"));
    EXPECT_FALSE(store.HasKey("huge"));
    EXPECT_FALSE(store.HasKey("kind"));
    EXPECT_EQ(log.errors().size(), 3u);
    EXPECT_TRUE(MovedAside(dir.path()).empty());
}

// ---- crash safety -------------------------------------------------------------------------------------------

constexpr int kSpreadKeys = 13;

// Runs in the forked child until it is killed: every iteration changes a spread of keys in one Save() and
// then reports the counter that save made durable.
[[noreturn]] void WriterLoop(const std::string& path, int reportFd) {
    Engine::Log::SetEchoToStderr(false);
    KeyValueStore store;
    if (!store.Open(path)) ::_exit(3);
    // Carries on from the last committed count, so the numbers keep growing over the rounds of the
    // test.
    int counter = store.GetInt("counter");
    for (;;) {
        ++counter;
        store.SetInt("counter", counter);
        // Spreads the writes over 13 keys in turn: count 27 writes k1, count 28 writes k2. Each
        // key then tells which iteration last touched it, which ExpectStateOf works out again.
        store.SetInt("k" + std::to_string(counter % kSpreadKeys), counter);
        store.SetFloat("f", static_cast<float>(counter) * 0.37f);
        store.SetString("s", std::string(static_cast<size_t>(counter % 500), 'a' + static_cast<char>(counter % 26)));
        // Alternates between setting and deleting one key, so that a save also carries deletions.
        if (counter % 2 == 0)
            store.SetInt("toggle", counter);
        else
            store.DeleteKey("toggle");
        store.Save();
        // Sent only after Save() has returned, so a number in the pipe is a save that must
        // survive. So small a pipe write is atomic, and the parent never reads half a number.
        if (::write(reportFd, &counter, sizeof counter) != sizeof counter) ::_exit(4);
    }
}

// What the store must hold when the last committed iteration was `counter`.
void ExpectStateOf(const KeyValueStore& store, int counter) {
    // A failed ASSERT returns from this function only, so the caller has to ask HasFatalFailure()
    // afterwards.
    ASSERT_EQ(store.GetInt("counter"), counter);
    for (int m = 0; m < kSpreadKeys; ++m) {
        // Finds the newest iteration up to `counter` that wrote key m. For counter 27 and m 5: 22
        // % 13 is 9, so it was 18. The extra + 13 is for counter below m, where % gives a negative
        // result: counter 3 and m 5 give 11, hence -8, meaning the key was never written.
        int last = counter - (((counter - m) % kSpreadKeys) + kSpreadKeys) % kSpreadKeys;
        if (last >= 1) {
            ASSERT_EQ(store.GetInt("k" + std::to_string(m), -1), last) << "k" << m;
        } else {
            ASSERT_FALSE(store.HasKey("k" + std::to_string(m))) << "k" << m;
        }
    }
    // Before the first committed iteration the other keys do not exist, so there is nothing to
    // compare.
    if (counter == 0) return;
    ASSERT_EQ(Bits(store.GetFloat("f")), Bits(static_cast<float>(counter) * 0.37f));
    ASSERT_EQ(store.GetString("s"),
              std::string(static_cast<size_t>(counter % 500), 'a' + static_cast<char>(counter % 26)));
    if (counter % 2 == 0) {
        ASSERT_EQ(store.GetInt("toggle"), counter);
    } else {
        ASSERT_FALSE(store.HasKey("toggle"));
    }
}

// Each round forks a writer on the same file, kills it and reopens the store. The content must be
// exactly that of one iteration: all of its keys, none from a later one, and no older than the
// last report.
TEST_F(KeyValueStoreTest, SigkillAtRandomMomentsNeverLosesACompletedSave) {
    std::mt19937 rng(20260101);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    Engine::LogCapture log;
    int durable = 0;      // highest counter known to be committed
    int killedMidway = 0; // rounds where the reopened store was ahead of the last report
    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            // Never returns, so the child cannot run on into the parent's half of the loop.
            WriterLoop(file().string(), fds[1]);
        }
        ::close(fds[1]);
        // Three rounds in four let the writer get into its loop first, so every round of those ends with
        // saves behind it whatever the machine's speed; the fourth kills it anywhere, opening included.
        int reported = durable;
        int value = 0;
        // True in 150 of the 200 rounds. Each of these adds at least one committed save, which is
        // where the minimum of 150 at the end comes from.
        const bool letItSave = round % 4 != 0;
        if (letItSave) {
            // Blocks until the first report. If the writer dies before it, read returns 0 and the
            // round fails here and does not hang.
            ASSERT_EQ(::read(fds[0], &value, sizeof value), static_cast<ssize_t>(sizeof value));
            reported = value;
        }
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The writer is gone before the pipe is drained below. Reports it had sent are still in
        // there, and with both write ends closed the reading stops at end of file.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited early with " << WEXITSTATUS(status);
        while (::read(fds[0], &value, sizeof value) == sizeof value) reported = std::max(reported, value);
        ::close(fds[0]);

        KeyValueStore store;
        ASSERT_TRUE(store.Open(file().string())) << "round " << round;
        const int counter = store.GetInt("counter");
        // The save in flight when the kill came may or may not have committed; nothing older may be missing.
        ASSERT_GE(counter, reported) << "round " << round;
        // The writer starts no new save before the last one is reported, so the file can be at
        // most one ahead: the kill fell between the commit and the report.
        ASSERT_LE(counter, reported + 1) << "round " << round;
        if (counter > reported) ++killedMidway;
        ExpectStateOf(store, counter);
        if (HasFatalFailure()) FAIL() << "round " << round;
        durable = counter;
    }
    // front() is evaluated only when the check fails, so it is not called on an empty list.
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    EXPECT_TRUE(MovedAside(dir.path()).empty());
    EXPECT_GE(durable, 150);
    RecordProperty("saves", durable);
    // Recorded and not checked, since it is chance whether a kill falls into that short gap.
    RecordProperty("killedMidway", killedMidway);
}

} // namespace
