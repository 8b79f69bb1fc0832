#pragma once
// The deployment's links, from assets/config/Links.json: the game's store page, the privacy policy, the support
// mail address and the mail domain of the support form's account field. Read once on first use; a missing or
// broken file is an error line and leaves the built-in values. Open() hands an address to the desktop's link
// opener (xdg-open); headless the link is only recorded (Application::OpenedUrls) and written to the debug log.
#include <string>
#include <string_view>

struct AppLinks {
    std::string storePage = "https://tossway.example/store";
    std::string privacyPolicy = "https://tossway.example/privacy";
    std::string supportMail = "support@tossway.example";
    std::string mailDomain = "@gmail.com";

    static const AppLinks& Get();
    static AppLinks Load(std::string_view jsonText); // unknown members are ignored; throws on bad JSON
    static bool Open(std::string_view url);          // false when refused or the opener could not start
    static void ResetForTests();
};
