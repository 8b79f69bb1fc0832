/*
 * Both components fill a label through one helper, which registers the key with the label and then
 * applies the font.
 */
#include "presentation/LocalizationUGUI.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "presentation/FontManager.h"
#include "presentation/Localization.h"

namespace {
void Fill(Engine::Component& self, const Engine::Handle<Engine::Text>& text, const std::string& key) {
    Engine::Text* label = text ? text.Get() : self.GetGameObject()->GetComponent<Engine::Text>();
    Localization::SetLocalizationText(key, label);
    // Without a FontManager the text is still set and the label keeps its font.
    if (FontManager* fonts = FontManager::Incetance()) fonts->ChinieseSet(label);
}
} // namespace

void LocalizationUGUI::Apply() {
    Fill(*this, text, key);
}

void LocalizationUGUICustom::Apply() {
    Fill(*this, text, std::to_string(key));
}
