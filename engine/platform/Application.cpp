/*
 * Turns the process environment, uname(), a small file in the data directory and the system's
 * random source into the facts the game reads, and opens web and mail links outside the game.
 * Language facts flow from one locale string, split once for the code and again for the
 * enumerator. The device identifier is resolved lazily: memory first, then the file, then fresh
 * random bytes, so the data directory has to be set before the first request for the identifier to
 * persist. Links pass a scheme check before they are recorded, handed to the browser or given to a
 * spawned program.
 */
#include "engine/platform/Application.h"

#include "engine/base/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <fcntl.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>
#include <thread>

// POSIX leaves this declaration to the program. OpenURL passes it on so that the opener inherits
// the game's environment.
extern char** environ;

namespace Engine {
namespace {

constexpr const char* kDeviceIdFile = "device_id";

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: tolower() has undefined behaviour for negative values
    // other than EOF, which plain char can hold for non-ASCII bytes.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The locale the user interface follows, by POSIX precedence.
std::string EnvironmentLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // A variable that is set but empty counts as unset, so an empty LC_ALL falls through to
        // LC_MESSAGES. With none set the result is empty, which SplitLocale reads as "en".
        if (v && *v) return v;
    }
    return {};
}

// "ja_JP.UTF-8@x" -> language "ja", territory "JP"; script subtags ("zh-Hant") count as the territory.
void SplitLocale(std::string_view locale, std::string& language, std::string& territory) {
    const size_t end = locale.find_first_of(".@");
    // When nothing was found the position is npos, and substr then keeps the whole string; the
    // language cut below relies on the same behaviour.
    locale = locale.substr(0, end);
    const size_t sep = locale.find_first_of("_-");
    language = Lower(locale.substr(0, sep));
    territory = sep == std::string_view::npos ? std::string() : Lower(locale.substr(sep + 1));
    // Compared after lowering, so "C.UTF-8" loses its suffix, becomes "c" and ends as "en".
    if (language.empty() || language == "c" || language == "posix") language = "en";
}

// Accepts exactly what NewDeviceId produces; upper-case hex is rejected.
bool IsDeviceId(std::string_view id) {
    return id.size() == 32 &&
           std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string NewDeviceId() {
    unsigned char bytes[16];
    size_t got = 0;
    // The source may deliver fewer bytes than asked for, so the loop continues from got until all
    // 16 are filled.
    while (got < sizeof bytes) {
#ifdef __EMSCRIPTEN__
        // The browser's crypto.getRandomValues, at most 256 bytes a call.
        const ssize_t n = ::getentropy(bytes + got, sizeof bytes - got) == 0 ? static_cast<ssize_t>(sizeof bytes - got) : -1;
#else
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
#endif
        if (n < 0) {
            // A signal interrupted the call before it delivered anything; ask again. Any other
            // error fills only the remaining bytes from the fallback and leaves the loop.
            if (errno == EINTR) continue;
            std::random_device fallback; // kernels without getrandom(): /dev/urandom
            for (size_t i = got; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(fallback());
            break;
        }
        got += static_cast<size_t>(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        // High half first, so the byte 0x3f gives "3f" and 16 bytes give 32 digits.
        id += kHex[b >> 4];
        id += kHex[b & 0xf];
    }
    return id;
}

// Written to a temporary name, synced and renamed, so a crash leaves either no file or a whole one.
bool WriteIdFile(const std::string& path, const std::string& id) {
    const std::string tmp = path + ".tmp";
    // O_TRUNC clears a temporary file left by an interrupted run, and mode 0600 lets only the
    // owner read the identifier.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string line = id + "\n";
    // A short write counts as failure. The sync has to succeed before the rename, or the final
    // name could point at data that never reached the disk.
    const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool AllowedScheme(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const std::string scheme = Lower(url.substr(0, colon));
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

} // namespace

Application::Application() {
    SetSystemLanguage(EnvironmentLocale());
    struct utsname u {};
    if (::uname(&u) == 0) {
        deviceModel_ = u.machine;
        operatingSystem_ = std::string(u.sysname) + " " + u.release;
    } else {
        // Both facts come from the one call, so they become unknown together.
        deviceModel_ = "unknown";
        operatingSystem_ = "unknown";
    }
}

Application& Application::Instance() {
    // Built on the first call, which is when the environment is read; later changes to the
    // variables are not noticed.
    static Application app;
    return app;
}

void Application::SetSystemLanguage(std::string_view locale) {
    std::string territory;
    // The territory is needed only to choose the enumerator, so it is dropped here. "pt_BR" stores
    // "pt" and Portuguese; a language outside the table, such as "pl_PL", keeps its code "pl" but
    // maps to Unknown.
    SplitLocale(locale, languageCode_, territory);
    language_ = LanguageFromLocale(locale);
}

SystemLanguage Application::LanguageFromLocale(std::string_view locale) {
    std::string language, territory;
    SplitLocale(locale, language, territory);
    // Chinese is the one language where the territory or script decides the result: "zh_TW.UTF-8"
    // gives ChineseTraditional, and a bare "zh" gives plain Chinese.
    if (language == "zh") {
        if (territory == "cn" || territory == "sg" || territory == "hans") return SystemLanguage::ChineseSimplified;
        if (territory == "tw" || territory == "hk" || territory == "mo" || territory == "hant") {
            return SystemLanguage::ChineseTraditional;
        }
        return SystemLanguage::Chinese;
    }
    static const struct {
        const char* code;
        SystemLanguage language;
    } kLanguages[] = {
        {"en", SystemLanguage::English}, {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},
        {"fr", SystemLanguage::French},  {"de", SystemLanguage::German},     {"es", SystemLanguage::Spanish},
        {"it", SystemLanguage::Italian}, {"pt", SystemLanguage::Portuguese}, {"ru", SystemLanguage::Russian},
    };
    for (const auto& l : kLanguages) {
        if (language == l.code) return l.language;
    }
    return SystemLanguage::Unknown;
}

// The returned views refer to string literals, so they stay valid for the whole run. A value that
// matches no case also ends at "Unknown".
std::string_view Application::LanguageName(SystemLanguage language) {
    switch (language) {
    case SystemLanguage::English:
        return "English";
    case SystemLanguage::Japanese:
        return "Japanese";
    case SystemLanguage::Chinese:
        return "Chinese";
    case SystemLanguage::ChineseSimplified:
        return "ChineseSimplified";
    case SystemLanguage::ChineseTraditional:
        return "ChineseTraditional";
    case SystemLanguage::Korean:
        return "Korean";
    case SystemLanguage::French:
        return "French";
    case SystemLanguage::German:
        return "German";
    case SystemLanguage::Spanish:
        return "Spanish";
    case SystemLanguage::Italian:
        return "Italian";
    case SystemLanguage::Portuguese:
        return "Portuguese";
    case SystemLanguage::Russian:
        return "Russian";
    case SystemLanguage::Unknown:
        break;
    }
    return "Unknown";
}

void Application::SetDataDirectory(std::string dir) {
    dataDir_ = std::move(dir);
    // An empty identifier is the mark for "not resolved yet", so the next request looks in the new
    // directory.
    deviceId_.clear();
}

// Draws afresh on each call and touches neither the stored device identifier nor its file.
std::string Application::NewRandomId() { return NewDeviceId(); }

const std::string& Application::DeviceUniqueIdentifier() {
    if (!deviceId_.empty()) return deviceId_;
    if (dataDir_.empty()) {
        deviceId_ = NewDeviceId();
        Log::Debug("Application: no data directory, the device identifier lasts for this run only");
        return deviceId_;
    }
    const std::string path = dataDir_ + "/" + kDeviceIdFile;
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened, as on a first run, skips to making a new identifier without an
    // error. The trailing newline that WriteIdFile adds is stripped before the check.
    if (in) {
        std::string text((std::istreambuf_iterator<char>(in)), {});
        in.close();
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
        if (IsDeviceId(text)) {
            deviceId_ = text;
            return deviceId_;
        }
        // Kept for inspection; a new id replaces it, as nothing can be recovered from a damaged one.
        const std::string aside = path + ".invalid";
        ::rename(path.c_str(), aside.c_str());
        Log::Error("Application: " + path + " does not hold a device identifier; kept as " + aside +
                   " and a new identifier made");
    }
    // Set before the write, so the caller gets a usable identifier even when it cannot be saved.
    deviceId_ = NewDeviceId();
    if (!WriteIdFile(path, deviceId_)) {
        Log::Error("Application: cannot write " + path + " (" + std::strerror(errno) +
                   "); the device identifier lasts for this run only");
    }
    return deviceId_;
}

void Application::SetScreenSize(int width, int height) {
    // One bad dimension rejects the pair, leaving the previous size in place.
    if (width <= 0 || height <= 0) {
        Log::Error("Application: ignored screen size " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    screenWidth_ = width;
    screenHeight_ = height;
}

// An embedded NUL is refused because c_str() would pass on only the text before it, not the link
// that was checked.
bool Application::OpenURL(std::string_view url) {
    // The scheme check also keeps a link from starting with '-', which the opener would take as an option.
    if (url.find('\0') != std::string_view::npos || !AllowedScheme(url)) {
        Log::Error("Application: refused to open a link that is not http, https or mailto: " +
                   std::string(url.substr(0, url.find('\0'))));
        return false;
    }
    const std::string link(url);
    if (headless_) {
        openedUrls_.push_back(link);
        return true;
    }
#ifdef __EMSCRIPTEN__
    // A page opens a link in a new tab of its own browser; noopener keeps the new page from reaching this one.
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, link.c_str());
    return true;
#endif
    std::string program = urlOpener_;
    // posix_spawnp wants mutable char pointers, hence the local copy of the program name and the
    // cast. Both strings outlive the call.
    char* argv[] = {program.data(), const_cast<char*>(link.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // The error number is the return value itself, so the message is built from rc and not from
    // errno.
    if (rc != 0) {
        Log::Error("Application: cannot start " + program + ": " + std::strerror(rc));
        return false;
    }
    // The opener may outlive the frame (some wait for the browser); a waiter reaps it so no zombie stays.
    try {
        // The pid is captured by value because the detached thread can outlive this function. If
        // the thread cannot be created, the opener is already running, so the result is still
        // true.
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        }).detach();
    } catch (const std::system_error& e) {
        Log::Error(std::string("Application: the opener started but cannot be waited for: ") + e.what());
    }
    return true;
}

} // namespace Engine
