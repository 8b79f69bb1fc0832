#pragma once
// The whole key-value store as one text, and back: for a copy kept where a write is synchronous while the
// store's own file copy is not (a web page being left: its file reaches IndexedDB asynchronously, and the page
// may be gone first). The text is JSON: {"entries": [[key, "i" | "f" | "s", value], ...]}.
#include <string>
#include <string_view>

namespace Engine {

class KeyValueStore;

namespace StoreSnapshot {

std::string Write(const KeyValueStore& store); // "" when a text value is not UTF-8 (no copy is better than half)
// Makes the store hold exactly the snapshot's keys and values (changed keys, saved by the store's next Save).
// A text that is not a whole snapshot changes nothing and answers false with the reason in 'error'.
bool Apply(std::string_view text, KeyValueStore& store, std::string& error);

} // namespace StoreSnapshot
} // namespace Engine
