#pragma once
// Application and device facts, and the few requests the game makes of the platform (open a link, quit).
//
// Facts are read from the environment and uname() when the object is made; every one of them can be
// overridden (tests, command-line flags). The device unique identifier is made on first use and kept in
// <data-dir>/device_id, so it is the same on every start. Main thread only.
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The platform's language enumeration: the enumerator names (SystemLanguageName) are what the server and
// analytics are told, e.g. "Japanese".
enum class SystemLanguage {
    Unknown,
    English,
    Japanese,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Korean,
    French,
    German,
    Spanish,
    Italian,
    Portuguese,
    Russian,
};

enum class NetworkReachability { NotReachable, ReachableViaLocalAreaNetwork };

class Application {
public:
    Application(); // reads LC_ALL / LC_MESSAGES / LANG and uname()
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application& Instance(); // the process-wide facts the game reads

    const std::string& Version() const { return version_; } // "0.1.0" unless the app sets it
    void SetVersion(std::string version) { version_ = std::move(version); }
    const std::string& ProductName() const { return productName_; }  // "Tossway"
    const std::string& Identifier() const { return identifier_; }    // the package name, "com.tossway.game"

    // The language part of the locale, lower case ("ja" for ja_JP.UTF-8); "en" for the C/POSIX locale.
    const std::string& SystemLanguageCode() const { return languageCode_; }
    SystemLanguage GetSystemLanguage() const { return language_; }
    std::string_view SystemLanguageName() const { return LanguageName(language_); }
    void SetSystemLanguage(std::string_view locale); // a code or a whole locale: "zh", "zh_TW.UTF-8"

    static SystemLanguage LanguageFromLocale(std::string_view locale);
    static std::string_view LanguageName(SystemLanguage language); // "Japanese", "ChineseSimplified", ...

    const std::string& DeviceModel() const { return deviceModel_; }         // uname machine, e.g. "x86_64"
    const std::string& OperatingSystem() const { return operatingSystem_; } // e.g. "Linux 6.1.0-18-amd64"
    void SetDeviceModel(std::string model) { deviceModel_ = std::move(model); }
    void SetOperatingSystem(std::string os) { operatingSystem_ = std::move(os); }

    // 32 lower-case hex digits (128 random bits). Without a data directory it lasts for this run only.
    const std::string& DeviceUniqueIdentifier();
    // 128 bits from the operating system's random source as 32 lower-case hex characters (the form of the
    // device identifier and of account ids); for secrets the device draws itself.
    static std::string NewRandomId();
    void SetDataDirectory(std::string dir); // where device_id is kept; forgets an id read from elsewhere
    const std::string& DataDirectory() const { return dataDir_; } // empty when none was set
    void SetDeviceUniqueIdentifier(std::string id) { deviceId_ = std::move(id); }

    int ScreenWidth() const { return screenWidth_; } // pixels; set by the backend
    int ScreenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height);

    // Only http, https and mailto links are opened, and only as one argument of the opener program (never
    // through a shell). Headless, the link is only recorded. False when the link was refused or the opener
    // could not be started.
    bool OpenURL(std::string_view url);
    void SetHeadless(bool headless) { headless_ = headless; }
    bool IsHeadless() const { return headless_; }
    const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }  // headless: every accepted link
    void SetUrlOpener(std::string program) { urlOpener_ = std::move(program); } // default "xdg-open"

    void Quit() { quitRequested_ = true; } // the frame loop ends the run after the current frame
    bool IsQuitRequested() const { return quitRequested_; }

    NetworkReachability InternetReachability() const {
        return forcedNotReachable_ ? NetworkReachability::NotReachable
                                   : NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    void SetForcedNotReachable(bool notReachable) { forcedNotReachable_ = notReachable; } // --offline

private:
    std::string version_ = "0.1.0";
    std::string productName_ = "Tossway";
    std::string identifier_ = "com.tossway.game";
    std::string languageCode_;
    SystemLanguage language_ = SystemLanguage::Unknown;
    std::string deviceModel_;
    std::string operatingSystem_;
    std::string dataDir_;
    std::string deviceId_; // empty until first asked for
    int screenWidth_ = 1080;
    int screenHeight_ = 1920;
    bool headless_ = true; // the desktop backend turns it off; until then nothing is ever spawned
    std::vector<std::string> openedUrls_;
    std::string urlOpener_ = "xdg-open";
    bool quitRequested_ = false;
    bool forcedNotReachable_ = false;
};

} // namespace Engine
