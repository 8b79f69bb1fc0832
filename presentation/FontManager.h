#pragma once
// Which font a label is drawn in: Chinese text needs a face that has its glyphs. Labels whose font is
// customFont (the game's face, "" by default) or DefaultFont are switched between the two with the language:
// DefaultFont while the language is Chinese, customFont otherwise. A label given any other font keeps it.
//
// One per process: Incetance() is the live manager or null. The Main scene puts one on its persistent root;
// Ensure() makes a persistent one where no boot ran (tests, a scene started alone). After every scene load it
// runs ForceChangeAllFont, so every label the new scene built has the font of the language. Main thread only.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class Text;
}

class FontManager final : public Engine::Component {
public:
    // The text system's built-in face, which on the desktop is the one with the Chinese glyphs.
    static constexpr const char* BuiltInFontName = "DefaultFont";

    std::string DefaultFont; // set at Start to the built-in face when left empty
    std::string customFont;  // the game's own face ("" is the game font)

    static FontManager* Incetance();
    static FontManager& Ensure();

    void ChinieseSet(Engine::Text* label) const;
    // Every text label of every loaded scene, active or not.
    void ForceChangeAllFont() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline Engine::Handle<FontManager> instance_;
    int sceneLoadedListener_ = 0;
};
