#pragma once
// One room's button on the stage-select map: open (its cup is owned) with the room name, the pin of the room
// the player is in and the mark of the selected room, or locked.
#include "engine/core/Component.h"

namespace Engine {
class Button;
class GameObject;
class Text;
} // namespace Engine

class StageSelectManager;

class StageSelectButton final : public Engine::Component {
public:
    Engine::Handle<StageSelectManager> stageSelectManager;
    int thisStageId = 1;
    Engine::Handle<Engine::Button> button; // optional; the builder hooks its click to ButtonTap
    Engine::Handle<Engine::GameObject> openImage;
    Engine::Handle<Engine::GameObject> selectImage;
    Engine::Handle<Engine::Text> roomNameText;
    Engine::Handle<Engine::GameObject> pinImage;
    Engine::Handle<Engine::GameObject> lockedImage;
    int IsLocked = 0; // 1: the room is open (its cup is owned)
    int nowSelectStageId = 0;

    void Start() override;
    void ButtonTap(); // selects its room, locked rooms too
    void Redraw(bool open, int pinStageId, int selectStageId);
};
