#pragma once
// Stage select: one button per room on a two-page map (a room is named by its cup id), marks for the rooms
// whose cup the player owns, the room the player is in and the room selected on the screen, a 0.2 s page
// change, and the move to another room behind a one-second fade to black (the camera moves at its midpoint).
// The game controller calls Initialize at scene start and StageSelectUpdate every frame.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Engine {
class GameObject;
class Image;
class RectTransform;
class Text;
} // namespace Engine

class CameraMove;
class PointGetVideoManager;
class StageManager;
class StageSelectButton;

class StageSelectManager final : public Engine::Component {
public:
    static constexpr float TabMoveSeconds = 0.2f;
    static constexpr float SliderX = 92; // the page marker's side: +x on page 1, -x on page 2
    static constexpr float FadeSeconds = 1.0f;

    static inline int StageId = 1; // process-wide: the room the player is in

    Engine::Handle<StageManager> stageManager;
    Engine::Handle<CameraMove> cameraMove;
    Engine::Handle<Engine::GameObject> roomMoveDialog;
    std::vector<StageSelectButton*> stageSelectButtonList;
    Engine::Handle<Engine::Image> footerStageImage;       // picture of the selected room
    std::vector<std::string> stageSpriteList;        // pictures by stage id (entry id - 1)
    Engine::Handle<Engine::Text> stageNameText;           // cleared to empty
    std::vector<Engine::GameObject*> mapList;        // map page 1 (entry 0) and page 2 (entry 1)
    Engine::Handle<Engine::Image> fadeInOutImage;         // full-screen fade
    Engine::Handle<PointGetVideoManager> pointGetVideoManager; // optional
    Engine::Handle<Engine::RectTransform> sliderImage;    // optional: the page marker

    int nowPage = 1;
    int isTabMove = 0;
    float tabMoveTime = 0;
    int selectStageId = 1;
    float fadeInOutTimeSum = 0;
    int fadeFrag = 0; // 0 none, 1 darkening, 2 brightening

    void Initialize(StageManager* stageManager);
    void StageSelectUpdate();
    void SetStageSelectDialog();
    void SelectNewStageId(int thisStageId);
    void SelectTab(int tabId);
    void StageChange(); // moves to selectStageId
    void StageChange(int thisStageId);

    // Whether the selected room can be moved to: its cup is owned and it is not the room the player is in.
    bool CanMoveToSelected() const;
    static bool IsOwned(int stageId);

private:
    void PlacePage();
    void SetSliderX(float x);
};
