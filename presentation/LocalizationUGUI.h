#pragma once
// A label that fills itself from the translation table when enabled: the same as calling
// Localization::SetLocalizationText(key, label) yourself, for labels built by scene data.
//   labelObject->AddComponent<LocalizationUGUI>()->key = "settings.title";   // set the key before enabling
// LocalizationUGUICustom does the same with a number for a key (its decimal text: 12 → "12").
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class Text;
}

class LocalizationUGUI final : public Engine::Component {
public:
    Engine::Handle<Engine::Text> text; // optional; null: the Text on this object
    std::string key;

    void Apply(); // what enabling does: fill, then the language's font
    void OnEnable() override { Apply(); }
};

class LocalizationUGUICustom final : public Engine::Component {
public:
    Engine::Handle<Engine::Text> text; // optional; null: the Text on this object
    int key = 0;

    void Apply();
    void OnEnable() override { Apply(); }
};
