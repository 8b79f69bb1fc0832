#pragma once
// What a page gives the game that a desktop process has of its own: a data folder that outlives the page (the
// browser's IndexedDB, mounted with IDBFS), and the page's life (hidden, shown again, left). Web build only; main
// thread only.
//
// The data folder lives in memory and is copied to IndexedDB by Flush (after each store save, and when the page
// is hidden or left); a flush asked for while one runs is run once it ends, so the last state is always copied.
#include <functional>
#include <string>

namespace Engine::WebPlatform {

// Mounts IndexedDB at dir, copies what it holds into dir, then calls ready (from the browser's event loop).
// A copy that cannot be read is reported on the error log and the folder starts as it is.
void MountDataFolder(const std::string& dir, std::function<void()> ready);
void Flush();
bool FlushPending(); // a copy to IndexedDB has not finished yet (tests wait for it)

// A second copy of the device store for a page being left: the page's localStorage is written at once, where
// the copy to IndexedDB above may not finish before the page is gone. It is dropped by the first flush to
// IndexedDB that starts after it was kept and succeeds, so a start that finds it knows that IndexedDB's copy
// is older.
void KeepStoreCopy(const std::string& text);
std::string TakeStoreCopy(); // the kept copy ("" when none); it stays kept until a flush drops it

struct PageEvents {
    std::function<void()> hidden;  // the page is no longer visible (another tab, a minimised window, a phone's lock)
    std::function<void()> shown;   // visible again
    std::function<void()> leaving; // pagehide: the page is being left (closed, reloaded, navigated away)
};
void OnPageEvents(PageEvents events);

std::string QueryParameter(const std::string& name); // from the page's address; "" when absent
std::string Origin();                                // "http://127.0.0.1:8080"
std::string BrowserLanguage();                       // navigator.language, "ja-JP"

} // namespace Engine::WebPlatform
