#pragma once
// The header's counters ("Canvas/Header"): the point total, the income per second, the memory points and the
// diamonds, each redrawn in the frame its counter changes (and when the language changes).
#include "content/GameSceneParts.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class Text;
}

namespace Content {

class HeaderView final : public Engine::Component {
public:
    Engine::Handle<Engine::Text> gamePointText;
    Engine::Handle<Engine::Text> secondPointText;
    Engine::Handle<Engine::Text> memoryPointText;
    Engine::Handle<Engine::Text> diamondText;

    void Initialize(); // once, from the builder: checks the labels and draws them
    void Update() override;
    void Redraw(); // every label now

private:
    double shownGamePoint_ = -1;
    double shownSecondGamePoint_ = -1;
    int shownMemoryPoint_ = -1;
    int shownDiamond_ = -1;
    int shownLanguage_ = -1;
};

void BuildHeaderScreen(GameSceneParts& s);

} // namespace Content
