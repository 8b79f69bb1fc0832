#pragma once
// The persistent key-value store the game's SaveData sits on (int, float and string values under string keys).
//
// Reads are served from memory and setters are visible at once. Save() writes every changed key to
// <data-dir>/prefs.sqlite3 in one transaction. While a file is open the store also saves itself through the
// frame loop, as a FrameSystem it adds at Open and removes at Close: SaveIfDue() once each frame's work is done
// (at most one save a second after changes) and Save() at quit. A store working in memory only is no part of
// the frame.
//
// A file SQLite reports as damaged (not a database, failed integrity check) gives up every row that can still be
// read, is moved aside (renamed with a time stamp), and a fresh store starts with those rows; all of it is
// reported on the error log and in LastSalvage(). An existing empty file is noted there and on the debug log. Any other failure to open (no permission,
// wrong owner, a read-only disk, a file of some other shape) leaves the file exactly as it is: Open answers false
// and the caller decides (the game stops with a clear error rather than playing on as a new player). Main thread
// only.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine {

class KeyValueStore {
public:
    using Value = std::variant<int, float, std::string>;
    struct Entry {
        std::string key;
        Value value;
    };

    KeyValueStore();
    ~KeyValueStore(); // saves pending changes
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // The process-wide store used by the game. Unopened, it works in memory only.
    static KeyValueStore& Instance();

    // Replaces what is in memory with the file's contents. Creates missing folders and the file (mode 0600).
    // False when the file could not be opened (see above); the store then works in memory only and OpenError()
    // says why, naming the file.
    bool Open(const std::string& path);
    struct Salvage {
        bool damaged = false;  // the file was damaged and moved aside
        bool emptied = false;  // the file existed and was empty (a kill while creating it, or emptied)
        bool complete = false; // damaged, yet every row was read (the damage was elsewhere in the file)
        std::size_t keptKeys = 0;
        std::string keptAs; // where the damaged file was kept
    };
    const Salvage& LastSalvage() const; // of the last Open
    const std::string& OpenError() const; // empty after a successful Open
    void Close();                         // saves, then works in memory only (the values stay readable)
    bool IsOpen() const;
    const std::string& Path() const;

    // A key holding another type reads as the default, as does a missing key.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the changed keys and deletions in one transaction; no-op when none changed. A failed write is
    // logged and everything stays marked, so the next Save() writes it again.
    void Save();
    void SaveIfDue(double unscaledNowSeconds); // saves when keys changed and >= 1 s since the last save
    // Called after each save that committed to the file (the web build copies the file to the browser's storage).
    void SetSavedListener(std::function<void()> listener);
    bool HasUnsavedChanges() const;            // always false while working in memory only

    std::vector<Entry> Entries() const; // every key, sorted by key (the headless dump)

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Engine
