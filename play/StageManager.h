#pragma once
// Every cup, stage, stage object and decoration of the Game scene. Decides at scene start which cups the player
// owns and which one is offered next, fills stage objects and decorations from the master tables, shows the
// memory points and the best rate of the current throw position, and updates the cups and the current stage's
// gimmicks every frame. The lists are scene content, in master order (the cup at index i has id i + 1).
#include <string>
#include <vector>

#include "data/CupMst.h"
#include "engine/core/Component.h"
#include "engine/routine/Task.h"

namespace Engine {
class Image;
class InputField;
class Text;
} // namespace Engine

class BallThrow;
class CameraMove;
class Cup;
class DecorationObje;
class GameController;
class Stage;
class StageObje;

class StageManager final : public Engine::Component {
public:
    static constexpr int NoNextCupId = 99999;

    // Set by Initialize.
    Engine::Handle<GameController> gameController;
    Engine::Handle<CameraMove> cameraMove;

    // Scene fields.
    bool toggleUnrealWind = false;                      // debug panel toggle state
    Engine::Handle<Engine::InputField> boundPowerInputField; // debug, optional
    std::vector<Cup*> cupList;
    std::vector<Stage*> stageList;
    std::vector<StageObje*> stageObjeList;
    std::vector<DecorationObje*> decorationObjeList;
    Engine::Handle<Engine::Text> memoryPointText; // optional
    Engine::Handle<Engine::Text> bestRateText;    // optional
    Engine::Handle<Engine::Image> medalImage;     // optional
    int nowStageId = 1;
    // Medal sprites by star count (the art catalogue's names); a count outside the list shows the first.
    std::vector<std::string> medalSpriteList{"Medal_0", "Medal_1", "Medal_2", "Medal_3", "Medal_4"};

    void Initialize(GameController* gameController, BallThrow* ballThrow, CameraMove* cameraMove);
    void CupHaveCheck();
    void InitializeObje();
    void ReleasedObjeCheck();
    void StageUpdate();
    void CupSet(Cup* cup, const CupMst& cupMst, bool active);
    void MemoryPointAdd(int add);
    void MemoryPointGet(int num);
    // Spends memory points after the server recorded a purchase; nothing is spent without an account or when
    // the server call fails.
    Engine::Task<void> MemoryPointUse(int num);
    void MemoryPointTextRedraw();
    void ChoiseCupSetting();
    void SelectNewStageId(int StageId);
    void BestRateTextDraw(int cupId, int positionId); // positionId is 1-based
    int ActiveObjectCount() const;
    int ActiveDecorationObjectCount() const;
    void ResetStageSelectDialog();
    void SetBallThrowScreen(int throwMode);

    // Debug panel.
    void UnrealWindSetting();
    void BoundPowerInputFieldChange();
    void DebugNewReleaseCup(); // every room and position owned here, then DebugRelease for the server's copy
    // Asks the server to unlock every cup and throw position too (it does so for a debug account only) and logs
    // how that went; nothing else follows from the answer, since the lists were replaced already.
    Engine::Task<void> DebugRelease();
    void DebugMemoryPointGet();

    const std::vector<Cup*>& GetCupList() const { return cupList; }
    const std::vector<StageObje*>& GetStageObjeList() const { return stageObjeList; }
    const std::vector<DecorationObje*>& GetDecorationObjeList() const { return decorationObjeList; }
    Cup* GetNextReleaseCup() const; // null: no cup is offered

private:
    void InitializeNowStage(); // hands the pool to the gimmicks of the room being played
    Stage* StageAtIndex(int index) const; // null when out of range

    Engine::Handle<Cup> nextReleaseCup_;
    Engine::Handle<BallThrow> ballThrow_;
};
