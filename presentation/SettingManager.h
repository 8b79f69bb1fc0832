#pragma once
// The settings screen: music and sound switches (through SoundManager), the language switch, the version, the
// public player number, the privacy policy and the way to the support form. Put it on the screen's dialog
// root; it refreshes whenever the screen opens. Main thread only.
//
// The language switch steps Japanese → English → Chinese → Japanese, so every language can be reached and
// left again; the choice is stored (LanguageKey) and applied at once to every registered label.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Color.h"
#include "engine/routine/Task.h"
#include "presentation/Language.h"

namespace Engine {
class Button;
class Text;
} // namespace Engine
class ContactManager;

class SettingManager final : public Engine::Component {
public:
    // Optional: run after a switch, so the scene redraws the texts it set in code (the Game scene's controller).
    std::function<void()> languageSwitched;
    Engine::Handle<Engine::Button> bgmButton;                       // optional
    Engine::Handle<Engine::Button> seButton;                        // optional
    std::vector<std::string> spriteList{"toggle off", "toggle on"}; // [0] off, [1] on
    std::vector<Engine::Color> buttonTextColor{Engine::Color(0.45f, 0.42f, 0.4f), Engine::Color(1, 1, 1)};
    Engine::Handle<Engine::Text> bgmText;          // optional
    Engine::Handle<Engine::Text> seText;           // optional
    Engine::Handle<Engine::Text> versionText;      // optional
    Engine::Handle<Engine::Text> playerNumberText; // optional
    Engine::Handle<ContactManager> contactManager; // optional

    void OnOffBGM();
    void OnOffSE();
    void SwitchLanguage();
    void OpenPrivactPolicy();
    void Refresh(); // what opening the screen shows

    void OnEnable() override;

    static Language::LANGUAGE NextLanguage(int stored); // the language the switch moves to from a stored LanguageKey

private:
    void ShowSwitch(const Engine::Handle<Engine::Button>& button, const Engine::Handle<Engine::Text>& label, bool on);
    void ShowPlayerNumber(const std::string& number);
    static Engine::Task<void> FetchPlayerNumber(Engine::Handle<SettingManager> self);
};
