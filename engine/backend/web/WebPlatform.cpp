/*
 * Connects the game to the browser page through small pieces of JavaScript: saved data, page
 * events and a few facts about the page. MountDataFolder comes first and calls back once the
 * stored files are in memory; Flush then copies them out, one copy at a time. KeepStoreCopy puts
 * the store's text in localStorage as well, and generation numbers decide which finished flush may
 * remove it. The extern "C" functions are where the browser's asynchronous callbacks come back in.
 */
#include "engine/backend/web/WebPlatform.h"

#include <emscripten.h>

#include <cstdlib>
#include <utility>

#include "engine/base/Log.h"

namespace Engine::WebPlatform {
namespace {

std::function<void()> readyCallback;
PageEvents pageEvents;
// However many flushes are asked for while one runs, flushAgain folds them into a single one after
// it.
bool flushing = false, flushAgain = false;
// The kept store copy's generation, and the generation the running flush started at: only a flush that started
// after the copy was kept carries everything the copy holds.
unsigned copyGeneration = 0, flushGeneration = 0;
bool copyKept = false;
constexpr const char* CopyKey = "tossway.store-copy";

void StartFlush();

// Takes ownership of a buffer the JavaScript side got from _malloc and frees it once copied; null
// gives an empty string.
std::string TakeString(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

} // namespace
} // namespace Engine::WebPlatform

extern "C" {
void tossway_sdl2_compat(); // sdl2-compat.js
// Kept alive because only JavaScript calls it, by its name with a leading underscore. The error
// text is freed right after the call, so it must not be held on to.
EMSCRIPTEN_KEEPALIVE void tossway_web_mounted(const char* error) {
    using namespace Engine::WebPlatform;
    if (error && *error) Engine::Log::Error(std::string("web: cannot read the saved data from IndexedDB: ") + error);
    // Runs after a failed read too, so the game starts even without its saved data.
    if (auto ready = std::move(readyCallback)) ready();
}
EMSCRIPTEN_KEEPALIVE void tossway_web_flushed(const char* error) {
    using namespace Engine::WebPlatform;
    if (error && *error) Engine::Log::Error(std::string("web: cannot copy the saved data to IndexedDB: ") + error);
    flushing = false;
    // Say a flush starts at generation 0 and a copy is kept while it runs, making 1: the flush
    // ends with 0 against 1 and the copy stays. The next flush starts at 1 and removes it. A
    // failed flush leaves the copy alone.
    if (!(error && *error) && copyKept && flushGeneration == copyGeneration) {
        copyKept = false;
        EM_ASM({ try { localStorage.removeItem(UTF8ToString($0)); } catch (e) {} }, CopyKey);
    }
    // Runs after flushing was cleared above, since StartFlush sets it again for the new copy.
    if (flushAgain) {
        flushAgain = false;
        StartFlush();
    }
}
EMSCRIPTEN_KEEPALIVE void tossway_web_page_event(int kind) {
    using namespace Engine::WebPlatform;
    const auto& handler = kind == 0 ? pageEvents.hidden : kind == 1 ? pageEvents.shown : pageEvents.leaving;
    if (handler) handler();
}
}

namespace Engine::WebPlatform {
namespace {

void StartFlush() {
    flushing = true;
    // Noted before the sync begins, so a copy kept from here on counts as newer than this flush.
    flushGeneration = copyGeneration;
    EM_ASM({
        FS.syncfs(false, function(err) {
            const text = err ? String(err) : "";
            // One byte more than the text for the terminating zero that stringToUTF8 writes.
            const size = lengthBytesUTF8(text) + 1;
            const p = _malloc(size);
            stringToUTF8(text, p, size);
            _tossway_web_flushed(p);
            _free(p);
        });
    });
}

} // namespace

void MountDataFolder(const std::string& dir, std::function<void()> ready) {
    tossway_sdl2_compat();
    readyCallback = std::move(ready);
    EM_ASM(
        {
            const dir = UTF8ToString($0);
            try {
                // mkdir throws when the folder already exists, which is fine here, so the
                // exception is dropped.
                FS.mkdir(dir);
            } catch (e) {
            }
            FS.mount(IDBFS, {}, dir);
            FS.syncfs(true, function(err) {
                // syncfs(true) reads from IndexedDB into memory; the false in StartFlush goes the
                // other way. Success arrives as an empty string, not null.
                const text = err ? String(err) : "";
                const size = lengthBytesUTF8(text) + 1;
                const p = _malloc(size);
                stringToUTF8(text, p, size);
                _tossway_web_mounted(p);
                _free(p);
            });
        },
        dir.c_str());
}

void Flush() {
    if (flushing) {
        flushAgain = true;
        return;
    }
    StartFlush();
}

bool FlushPending() { return flushing || flushAgain; }

void KeepStoreCopy(const std::string& text) {
    // An empty text is what TakeStoreCopy returns for no copy, so it is not worth keeping.
    if (text.empty()) return;
    const int kept = EM_ASM_INT(
        {
            try {
                // setItem throws when the storage is full or blocked; the 0 then leaves the
                // generation and copyKept as they were.
                localStorage.setItem(UTF8ToString($0), UTF8ToString($1));
                return 1;
            } catch (e) {
                return 0;
            }
        },
        CopyKey, text.c_str());
    if (!kept) {
        Engine::Log::Error("web: cannot keep a copy of the saved data in localStorage");
        return;
    }
    ++copyGeneration;
    copyKept = true;
}

std::string TakeStoreCopy() {
    std::string text = TakeString(reinterpret_cast<char*>(EM_ASM_INT(
        {
            let value = "";
            try {
                value = localStorage.getItem(UTF8ToString($0)) || "";
            } catch (e) {
            }
            const size = lengthBytesUTF8(value) + 1;
            const p = _malloc(size);
            stringToUTF8(value, p, size);
            return p;
        },
        CopyKey)));
    if (!text.empty()) {
        // A copy left by an earlier page counts as newly kept, so the first successful flush
        // started from now on removes it.
        ++copyGeneration;
        copyKept = true;
    }
    return text;
}

void OnPageEvents(PageEvents events) {
    pageEvents = std::move(events);
    // Each call adds the listeners again while the handlers are replaced, so call this once per
    // page.
    EM_ASM({
        document.addEventListener("visibilitychange", function() {
            _tossway_web_page_event(document.visibilityState === "hidden" ? 0 : 1);
        });
        window.addEventListener("pagehide", function() { _tossway_web_page_event(2); });
        // A page kept in the back-forward cache comes back with pageshow (persisted) instead of a new start.
        window.addEventListener("pageshow", function(e) {
            if (e.persisted) _tossway_web_page_event(1);
        });
    });
}

// An absent parameter and an empty one both give "". With "?lang=ja" in the address, "lang" gives
// "ja".
std::string QueryParameter(const std::string& name) {
    return TakeString(reinterpret_cast<char*>(EM_ASM_INT(
        {
            const value = new URLSearchParams(window.location.search).get(UTF8ToString($0)) || "";
            const size = lengthBytesUTF8(value) + 1;
            const p = _malloc(size);
            stringToUTF8(value, p, size);
            return p;
        },
        name.c_str())));
}

std::string Origin() {
    return TakeString(reinterpret_cast<char*>(EM_ASM_INT({
        const value = window.location.origin;
        const size = lengthBytesUTF8(value) + 1;
        const p = _malloc(size);
        stringToUTF8(value, p, size);
        return p;
    })));
}

std::string BrowserLanguage() {
    return TakeString(reinterpret_cast<char*>(EM_ASM_INT({
        const value = navigator.language || "";
        const size = lengthBytesUTF8(value) + 1;
        const p = _malloc(size);
        stringToUTF8(value, p, size);
        return p;
    })));
}

} // namespace Engine::WebPlatform
