#include "content/GameScene.h"

#include <memory>
#include <string>
#include <vector>

#include "content/GameSceneAds.h"
#include "content/GameSceneLayout.h"
#include "content/GameSceneRooms.h"
#include "data/MstData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/AutoPointGet.h"
#include "play/Ball.h"
#include "play/BallThrow.h"
#include "play/CameraMove.h"
#include "play/Cup.h"
#include "play/GameController.h"
#include "play/HighJumpPlate.h"
#include "play/InhaleSkill.h"
#include "play/OperationCheck.h"
#include "play/PointGetEffect.h"
#include "play/PointGetVideoManager.h"
#include "play/Stage.h"
#include "play/StageManager.h"
#include "play/ThrowScreenModeManager.h"
#include "play/WindArea.h"
#include "play/WorldEffectManager.h"
#include "presentation/Language.h"
#include "progression/AirFlowManager.h"
#include "progression/BestRateDialog.h"
#include "progression/CoreItemShopManager.h"
#include "progression/CupLevelUpManager.h"
#include "progression/DecorationObje.h"
#include "progression/DiamondItemShopManager.h"
#include "progression/DoubleExtensions.h"
#include "progression/LeaveAloneManager.h"
#include "progression/MissionManager.h"
#include "progression/PointBoostManger.h"
#include "progression/StageObje.h"
#include "progression/StageObjePurchase.h"
#include "progression/StageSelectManager.h"
#include "progression/TutorialManager.h"
#include "progression/UtilityTabManager.h"

namespace Content {
namespace {

using namespace Engine;

// The ball kinds' looks: a colour per id, cycling past the table.
constexpr Color BallColors[] = {{0.98f, 0.97f, 0.94f}, {0.95f, 0.55f, 0.2f},  {0.35f, 0.65f, 0.95f},
                                {0.95f, 0.8f, 0.25f},  {0.55f, 0.85f, 0.45f}, {0.9f, 0.4f, 0.6f},
                                {0.6f, 0.45f, 0.85f},  {0.3f, 0.8f, 0.8f},    {0.85f, 0.3f, 0.3f},
                                {0.4f, 0.4f, 0.45f},   {1.0f, 0.85f, 0.6f},   {0.2f, 0.5f, 0.3f}};

void ApplyBallLook(MeshRenderer& renderer, int ballId) {
    constexpr int count = static_cast<int>(sizeof(BallColors) / sizeof(BallColors[0]));
    const int i = ((ballId - 1) % count + count) % count;
    renderer.material.color = BallColors[i];
    renderer.material.pattern = ballId == 1 ? "" : (ballId % 2 ? "stripes" : "dots");
    renderer.material.patternScale = 30;
    renderer.material.smoothness = 0.7f;
}

// The variant of a multi-language text ("φ" between the languages) for the display language.
std::string InLanguage(const std::string& text) {
    const std::string separator = "φ";
    std::vector<std::string> variants;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + separator.size())
        variants.push_back(text.substr(from, at - from));
    variants.push_back(text.substr(from));
    const auto index = static_cast<std::size_t>(Language::NowLanguage);
    return index < variants.size() && !variants[index].empty() ? variants[index] : variants.front();
}

// Shows the points on the header. A view only: it reads the counters, never changes them.
class PointHeaderView final : public Component {
public:
    Text* gamePointText = nullptr;
    void Update() override {
        if (gamePointText) gamePointText->text = DoubleExtensions::ToReadableString(GameController::GamePoint);
    }
};

// --- interface -------------------------------------------------------------------------------------------

RectTransform* Rect(GameObject* o, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos, Vector2 size,
                    Vector2 pivot = {0.5f, 0.5f}) {
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    r->pivot = pivot;
    return r;
}

GameObject* Panel(GameObject* parent, const std::string& name, Vector2 aMin, Vector2 aMax, Vector2 pos, Vector2 size,
                  Color color, bool raycast = true) {
    GameObject* o = GameObject::Create(name, parent);
    Rect(o, aMin, aMax, pos, size);
    auto* img = o->AddComponent<Image>();
    img->color = color;
    img->raycastTarget = raycast;
    return o;
}

Text* Label(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, int fontSize,
            const std::string& text, TextAnchor align = TextAnchor::MiddleCenter) {
    GameObject* o = GameObject::Create(name, parent);
    Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = Color(0.25f, 0.18f, 0.12f);
    t->raycastTarget = false;
    return t;
}

Button* MakeButton(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, const std::string& label,
                   Color color = {0.98f, 0.86f, 0.6f}) {
    GameObject* o = GameObject::Create(name, parent);
    Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    o->AddComponent<Image>()->color = color;
    Label(o, "Label", {0, 0}, size, 34, label);
    return o->AddComponent<Button>();
}

struct Dialogs {
    GameObject* root = nullptr;
    GameObject* Add(const std::string& name, const std::string& title) {
        GameObject* d = GameObject::Create(name, root);
        Rect(d, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        d->AddComponent<Image>()->color = Color(0, 0, 0, 0.45f); // blocks the swipe behind an open dialog
        GameObject* body = Panel(d, "Body", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 1300}, {0.99f, 0.95f, 0.87f});
        Label(body, "Title", {0, 580}, {800, 100}, 48, title);
        Button* close = MakeButton(body, "CloseButton", {0, -570}, {320, 110}, "閉じる");
        Handle<GameObject> self(d);
        close->onClick.AddListener([self] {
            if (GameObject* o = self.Get()) o->SetActive(false);
        });
        d->SetActive(false);
        return d;
    }
};

void OpensOnClick(Button* button, GameObject* dialog) {
    Handle<GameObject> target(dialog);
    button->onClick.AddListener([target] {
        if (GameObject* o = target.Get()) o->SetActive(true);
    });
}

// --- cup feedback ----------------------------------------------------------------------------------------------

// One non-looping state: an element that waits for "its animation" waits this long.
std::shared_ptr<const AnimatorController> OneShot(const std::string& name, float seconds) {
    auto controller = std::make_shared<AnimatorController>();
    controller->name = name;
    controller->State(name, seconds);
    return controller;
}

// The floating amount of a cup-in: the points large, the bounce count under them. It rises and fades over
// one 1.2 s run, then hides itself for reuse.
Prefab PointGetEffectPrefab() {
    return [](GameObject* parent) {
        GameObject* o = GameObject::Create("PointGetEffect", parent);
        Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {420, 160});
        o->AddComponent<CanvasGroup>()->blocksRaycasts = false;
        auto* effect = o->AddComponent<PointGetEffect>();
        auto* animator = o->AddComponent<Animator>();
        animator->SetController(OneShot("PointGet", 1.2f));
        effect->effectAnimator = animator;
        effect->pointValueText = Label(o, "PointValueText", {0, 30}, {420, 90}, 64, "0");
        effect->pointValueText->color = Color(1.0f, 0.82f, 0.2f);
        GameObject* bounds = GameObject::Create("Bound", o);
        Rect(bounds, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -45}, {420, 60});
        Label(bounds, "BoundLabel", {-60, 0}, {200, 60}, 34, "バウンド", TextAnchor::MiddleRight)->color =
            Color(1, 1, 1);
        effect->boundCountText = Label(bounds, "BoundCountText", {90, 0}, {100, 60}, 40, "0", TextAnchor::MiddleLeft);
        effect->boundCountText->color = Color(1, 1, 1);
        o->SetActive(false);
        return o;
    };
}

// The cup's interface that follows it on screen: the payout timer bar, the amount each payout brings, the
// flash of a payout, the cup's name while it is the chosen one, and the hourly point-video marker.
struct CupGauge {
    RectTransform* parent = nullptr;
    Image* timeImage = nullptr;
    Text* autoGetPointText = nullptr;
    GameObject* autoGetEf = nullptr;
    GameObject* nameTag = nullptr;
    GameObject* videoMarker = nullptr;
};

CupGauge BuildCupGauge(GameObject* layer, int cupId, const std::string& cupName) {
    CupGauge g;
    GameObject* root = GameObject::Create("CupGauge" + std::to_string(cupId), layer);
    // Bottom-left anchored: the cup moves it to its own screen point every frame.
    g.parent = Rect(root, {0, 0}, {0, 0}, {0, 0}, {260, 120});
    GameObject* bar =
        Panel(root, "TimeBar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {240, 28}, {0.2f, 0.15f, 0.1f, 0.6f}, false);
    GameObject* fill = GameObject::Create("TimeImage", bar);
    Rect(fill, {0, 0}, {1, 1}, {0, 0}, {-6, -6});
    g.timeImage = fill->AddComponent<Image>();
    g.timeImage->type = ImageType::Filled;
    g.timeImage->fillMethod = FillMethod::Horizontal;
    g.timeImage->color = Color(0.45f, 0.85f, 0.4f);
    g.timeImage->raycastTarget = false;
    g.timeImage->SetFillAmount(0);
    g.autoGetPointText = Label(root, "AutoGetPointText", {0, 42}, {260, 50}, 34, "0");
    g.autoGetPointText->color = Color(1, 1, 1);

    g.autoGetEf = GameObject::Create("AutoGetEf", root);
    Rect(g.autoGetEf, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 90}, {260, 60});
    Text* flash = Label(g.autoGetEf, "Text", {0, 0}, {260, 60}, 40, "+");
    flash->color = Color(0.55f, 1.0f, 0.5f);
    g.autoGetEf->AddComponent<Animator>()->SetController(OneShot("AutoGet", 0.6f));
    g.autoGetEf->SetActive(false);

    g.nameTag = GameObject::Create("CupName", root);
    Rect(g.nameTag, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -42}, {300, 46});
    Label(g.nameTag, "Text", {0, 0}, {300, 46}, 30, cupName)->color = Color(1, 0.95f, 0.85f);

    Button* marker = MakeButton(root, "PointVideoMarker", {170, 40}, {110, 110}, "動画", {1.0f, 0.7f, 0.3f});
    g.videoMarker = marker->GetGameObject();
    g.videoMarker->SetActive(false);
    return g;
}

// A translucent volume around a cup while its skill runs: the air flow's swirl, the boost's glow.
GameObject* CupAura(GameObject* cup, const std::string& name, Color color, const std::string& pattern,
                    Vector3 localPosition, Vector3 size, PrimitiveMesh mesh) {
    GameObject* o = GameObject::Create(name, cup);
    o->GetTransform().SetLocalPosition(localPosition);
    o->GetTransform().SetLocalScale(size);
    Material m;
    m.color = color;
    m.pattern = pattern;
    m.patternScale = 6;
    m.transparent = true;
    m.unlit = true;
    auto* r = o->AddComponent<MeshRenderer>(mesh, m);
    r->castShadows = false;
    o->SetActive(false);
    return o;
}

// --- the scene ----------------------------------------------------------------------------------------------

void BuildGameScene() {
    Ball::ApplyBallLook = &ApplyBallLook;

    // Camera rig: the launch point and the held ball ride on the view camera.
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    Camera* mainCamera = cameraObject->AddComponent<Camera>();
    mainCamera->fieldOfView = 60;
    mainCamera->nearClipPlane = 0.05f;
    mainCamera->farClipPlane = 100;
    mainCamera->clearFlags = CameraClearFlags::SolidColor;
    mainCamera->backgroundColor = Color(0.12f, 0.1f, 0.09f);
    Camera* canvasCamera = Camera::AddCanvasCamera(*cameraObject);

    GameObject* throwPos = GameObject::Create("ThrowPos", cameraObject);
    throwPos->GetTransform().SetLocalPosition(LaunchPointLocal);
    GameObject* ballModel = GameObject::Create("BallModel", cameraObject);
    ballModel->GetTransform().SetLocalPosition(LaunchPointLocal);

    // The ball template, also the ball in the hand: kinematic with its collider off until a copy is thrown.
    GameObject* ballObject = GameObject::Create("BallOriginal", ballModel);
    ballObject->SetTag("Ball");
    ballObject->GetTransform().SetLocalScale(Vector3::One() * (2 * GameBall.radius));
    auto* ballBody = ballObject->AddComponent<Rigidbody>();
    ballBody->SetMass(GameBall.mass);
    ballBody->SetDrag(GameBall.drag);
    ballBody->SetAngularDrag(GameBall.angularDrag);
    ballBody->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    ballBody->SetIsKinematic(true);
    auto* ballCollider = ballObject->AddComponent<SphereCollider>();
    ballCollider->SetMaterial(PhysicMaterial{GameBall.friction, GameBall.bounciness});
    ballCollider->SetEnabled(false);
    auto* ballRenderer = ballObject->AddComponent<MeshRenderer>(PrimitiveMesh::Sphere);
    ApplyBallLook(*ballRenderer, 1);
    Ball* ball = ballObject->AddComponent<Ball>();
    ball->ballRigid = ballBody;
    ball->ballCollider = ballCollider;
    ball->ballRenderer = ballRenderer;
    ball->ballModel = ballRenderer;
    ball->waitCurve = [](float t) { return 1 - (1 - t) * (1 - t); }; // rises fast, settles gently

    GameObject* ballPool = GameObject::Create("BallPool");

    // The controller and its managers share one object; the dialogs below carry the dialog managers.
    GameObject* controllerObject = GameObject::Create("GameController");
    auto* controller = controllerObject->AddComponent<GameController>();
    auto* player = controllerObject->AddComponent<OperationCheck>();
    auto* ballThrow = controllerObject->AddComponent<BallThrow>();
    auto* autoPoint = controllerObject->AddComponent<AutoPointGet>();
    auto* stageManager = controllerObject->AddComponent<StageManager>();
    auto* cameraMove = controllerObject->AddComponent<CameraMove>();
    auto* throwScreen = controllerObject->AddComponent<ThrowScreenModeManager>();
    auto* missionManager = controllerObject->AddComponent<MissionManager>();
    auto* tutorialManager = controllerObject->AddComponent<TutorialManager>();
    auto* cupLevelUp = controllerObject->AddComponent<CupLevelUpManager>();
    auto* stageSelect = controllerObject->AddComponent<StageSelectManager>();
    auto* coreShop = controllerObject->AddComponent<CoreItemShopManager>();
    auto* diamondShop = controllerObject->AddComponent<DiamondItemShopManager>();
    auto* stageObjePurchase = controllerObject->AddComponent<StageObjePurchase>();
    GameObject* effectsObject = GameObject::Create("WorldEffects");
    auto* effects = effectsObject->AddComponent<WorldEffectManager>();
    effects->boundEfOriginal = WorldEffectManager::BoundEffectPrefab();
    effects->cupEffectOriginal = WorldEffectManager::CupInEffectPrefab();

    // Rooms, one per cup master row, in master order.
    GameObject* stagesRoot = GameObject::Create("Stages");
    for (const CupMst& mst : MstData::CupMsts) {
        const RoomLayout layout = GameRoomLayout(mst.cupId);
        BuiltRoom room = BuildRoom(layout, stagesRoot);

        auto* stage = room.root->AddComponent<Stage>();
        stage->stageId = mst.cupId;
        for (GameObject* plateObject : room.jumpPlates)
            stage->highJumpPlateList.push_back(plateObject->AddComponent<HighJumpPlate>());
        for (std::size_t i = 0; i < room.windAreas.size(); ++i) {
            auto* wind = room.windAreas[i]->AddComponent<WindArea>();
            const WindAreaEntry& w = layout.windAreas[i];
            wind->windVelocity = w.windVelocity;
            wind->windEffectTime = w.windEffectTime;
            wind->limitedWindEffect = w.limitedWindEffect;
            stage->windAreaList.push_back(wind);
        }
        stageManager->stageList.push_back(stage);

        auto* cup = room.cup->AddComponent<Cup>();
        cup->cupId = mst.cupId;
        cup->collider = room.cupTrigger->GetComponent<BoxCollider>();
        auto* inhale = room.inhaleArea->AddComponent<InhaleSkill>();
        inhale->ballThrow = ballThrow;
        inhale->localHoleCenter = {0, GameCup.floorThickness + GameBall.radius - 0.7f, 0};
        cup->inhaleSkill = inhale;
        cup->worldEffectManager = effects;
        cup->canvasCamera = canvasCamera;
        cup->airFlowEffect = CupAura(room.cup, "AirFlowEffect", {0.75f, 0.92f, 1.0f, 0.22f}, "stripes", {0, 0.55f, 0},
                                     {1.2f, 1.1f, 1.2f}, PrimitiveMesh::Cylinder);
        cup->boostEffect = CupAura(room.cup, "BoostEffect", {1.0f, 0.78f, 0.25f, 0.45f}, "",
                                   {0, GameCup.height + 0.02f, 0}, Vector3::One() * 0.62f, PrimitiveMesh::Torus);
        // One camera pose per throw position of the master; a master with more positions than the room has
        // poses reuses the room's poses in turn.
        int positions = 0;
        for (const ThrowPositionMst& tp : MstData::ThrowPositionMsts)
            if (tp.CupId == mst.cupId) ++positions;
        for (int k = 0; k < std::max<int>(positions, 1); ++k) {
            const ThrowPose& pose = room.worldPoses[static_cast<std::size_t>(k) % room.worldPoses.size()];
            cup->cameraPosition.push_back(pose.position);
            cup->rotateAngle.push_back(pose.euler);
        }
        stageManager->cupList.push_back(cup);

        for (const OwnedProp& p : room.stageObjes) {
            auto* obje = p.object->AddComponent<StageObje>();
            obje->objeId = p.objeId;
            stageManager->stageObjeList.push_back(obje);
        }
        for (const OwnedProp& p : room.decorations) {
            auto* deco = p.object->AddComponent<DecorationObje>();
            deco->objeId = p.objeId;
            stageManager->decorationObjeList.push_back(deco);
        }
    }

    // Interface: header (points), footer (shops), side (skills), right (throw positions), dialogs.
    GameObject* canvasObject = GameObject::Create("Canvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    Rect(canvasObject, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    const Color bar(0.99f, 0.93f, 0.82f, 0.92f);

    GameObject* header = Panel(canvasObject, "Header", {0, 1}, {1, 1}, {0, -110}, {0, 220}, bar);
    Text* gamePointText = Label(header, "GamePointText", {-150, 20}, {600, 90}, 56, "1");
    Text* secondPointText = Label(header, "SecondPointText", {-150, -55}, {600, 50}, 30, "0 / 秒");
    Text* memoryPointText = Label(header, "MemoryPointText", {330, 20}, {260, 90}, 44, "0");
    Label(header, "DiamondText", {330, -55}, {260, 50}, 30, "0");
    GameObject* bestRate = GameObject::Create("BestRate", header);
    Rect(bestRate, {0.5f, 0}, {0.5f, 0}, {0, -60}, {400, 80});
    Text* bestRateText = Label(bestRate, "BestRateText", {40, 0}, {300, 80}, 40, "× 1");
    GameObject* medal = GameObject::Create("MedalImage", bestRate);
    Rect(medal, {0.5f, 0.5f}, {0.5f, 0.5f}, {-150, 0}, {72, 72});
    auto* medalImage = medal->AddComponent<Image>();
    medalImage->sprite = "Medal_0";

    GameObject* footer = Panel(canvasObject, "Footer", {0, 0}, {1, 0}, {0, 100}, {0, 200}, bar);
    Button* shopButton = MakeButton(footer, "ShopButton", {-400, 0}, {190, 150}, "ショップ");
    Button* levelUpButton = MakeButton(footer, "LevelUpButton", {-200, 0}, {190, 150}, "レベル");
    Button* stageButton = MakeButton(footer, "StageSelectButton", {0, 0}, {190, 150}, "ステージ");
    Button* diamondButton = MakeButton(footer, "DiamondShopButton", {200, 0}, {190, 150}, "ダイヤ");
    Button* missionButton = MakeButton(footer, "MissionButton", {400, 0}, {190, 150}, "ミッション");

    GameObject* side = GameObject::Create("Side", canvasObject);
    Rect(side, {0, 0.5f}, {0, 0.5f}, {90, 200}, {160, 360});
    Button* airFlowButton = MakeButton(side, "AirFlowButton", {0, 90}, {150, 150}, "風", {0.7f, 0.88f, 0.98f});
    Button* boostButton = MakeButton(side, "PointBoostButton", {0, -90}, {150, 150}, "×2", {0.98f, 0.75f, 0.5f});
    GameObject* right = GameObject::Create("Right", canvasObject);
    Rect(right, {1, 0.5f}, {1, 0.5f}, {-90, 200}, {160, 360});
    Button* nextPosition = MakeButton(right, "RightButton", {0, 90}, {140, 140}, "▶");
    Button* prevPosition = MakeButton(right, "LeftButton", {0, -90}, {140, 140}, "◀");
    Button* cameraModeButton =
        MakeButton(right, "CameraModeButton", {0, -270}, {140, 140}, "視点", {0.8f, 0.9f, 0.75f});
    // The look-around controls stand on their own under the canvas: the panels they replace slide away.
    GameObject* cameraControls = GameObject::Create("CameraSetButtonParent", canvasObject);
    Rect(cameraControls, {1, 0}, {1, 0}, {-130, 330}, {200, 330});
    Button* cameraBack = MakeButton(cameraControls, "CameraBackButton", {0, 80}, {180, 140}, "戻る");
    Button* cameraReset = MakeButton(cameraControls, "CameraResetButton", {0, -80}, {180, 140}, "リセット");
    cameraControls->SetActive(false);

    // Under the dialogs, so an open dialog covers the gauges.
    GameObject* gaugeLayer = GameObject::Create("CupGauges", canvasObject);
    Rect(gaugeLayer, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    std::vector<CupGauge> gauges;
    for (Cup* cup : stageManager->cupList) {
        std::string name = "Cup " + std::to_string(cup->cupId);
        for (const CupMst& mst : MstData::CupMsts)
            if (mst.cupId == cup->cupId && !mst.nameStr.empty()) name = InLanguage(mst.nameStr);
        gauges.push_back(BuildCupGauge(gaugeLayer, cup->cupId, name));
    }

    Dialogs dialogs;
    dialogs.root = GameObject::Create("Dialogs", canvasObject);
    Rect(dialogs.root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    GameObject* shopDialog = dialogs.Add("ShopDialog", "ショップ");
    GameObject* levelUpDialog = dialogs.Add("LevelUpDialog", "カップレベル");
    GameObject* stageDialog = dialogs.Add("StageSelectDialog", "ステージ選択");
    GameObject* diamondDialog = dialogs.Add("DiamondShopDialog", "ダイヤショップ");
    GameObject* missionDialog = dialogs.Add("MissionDialog", "ミッション");
    GameObject* airFlowDialog = dialogs.Add("AirFlowDialog", "エアフロー");
    GameObject* boostDialog = dialogs.Add("PointBoostDialog", "ポイントブースト");
    GameObject* leaveAloneDialog = dialogs.Add("LeaveAloneDialog", "放置報酬");
    GameObject* bestRateDialogObject = dialogs.Add("BestRateDialog", "ベストレート");
    GameObject* failureDialog = dialogs.Add("FailureDialog", "通信エラー");
    {
        GameObject* body = failureDialog->GetTransform().Find("Body")->GetGameObject();
        Label(body, "MessageText", {0, 120}, {800, 400}, 40,
              "通信に失敗しました。\n電波の良い場所で\nもう一度お試しください。");
    }
    controller->failureDialog = failureDialog;

    // The hourly offer: one hour of automatic income for a video or a video-skip ticket.
    GameObject* pointVideoDialogObject = dialogs.Add("PointGetVideoDialog", "ポイントゲット");
    auto* pointVideo = pointVideoDialogObject->AddComponent<PointGetVideoManager>();
    {
        GameObject* body = pointVideoDialogObject->GetTransform().Find("Body")->GetGameObject();
        Label(body, "MessageText", {0, 330}, {800, 200}, 38, "動画を見ると\n1時間分のポイントがもらえます");
        pointVideo->getPointText = Label(body, "GetPointText", {0, 140}, {800, 120}, 72, "0");
        pointVideo->getPointText->color = Color(0.85f, 0.5f, 0.1f);
        Button* watch = MakeButton(body, "VideoButton", {0, -80}, {520, 130}, "動画を見る", {0.6f, 0.85f, 0.45f});
        Button* useTicket = MakeButton(body, "UseTicketButton", {0, -260}, {520, 130}, "チケットを使う");
        pointVideo->useTicketButton = useTicket->GetGameObject();
        pointVideo->ticketValueText = Label(useTicket->GetGameObject(), "TicketValueText", {220, 0}, {90, 90}, 34, "0");
        Button* toShop = MakeButton(body, "ShopMoveButton", {0, -260}, {520, 130}, "チケットを買う");
        pointVideo->shopMoveButton = toShop->GetGameObject();
        pointVideo->myDialog = pointVideoDialogObject;
        // The controller has no reward path for this offer yet (video, ticket, server stamp): both stay inert.
        watch->interactable = false;
        useTicket->interactable = false;
        Handle<GameObject> dialog(pointVideoDialogObject);
        toShop->onClick.AddListener([dialog] {
            if (GameObject* o = dialog.Get()) o->SetActive(false);
        });
        OpensOnClick(toShop, diamondDialog);
    }
    for (const CupGauge& g : gauges) {
        pointVideo->modelTrackingUis.push_back(g.videoMarker);
        Handle<PointGetVideoManager> offer(pointVideo);
        g.videoMarker->GetComponent<Button>()->onClick.AddListener([offer] {
            if (PointGetVideoManager* m = offer.Get()) m->DialogActive(GameController::SecondGamePoint * 3600);
        });
    }
    controller->pointGetVideoDialog = pointVideo;
    OpensOnClick(shopButton, shopDialog);
    OpensOnClick(levelUpButton, levelUpDialog);
    OpensOnClick(stageButton, stageDialog);
    OpensOnClick(diamondButton, diamondDialog);
    OpensOnClick(missionButton, missionDialog);
    OpensOnClick(airFlowButton, airFlowDialog);
    OpensOnClick(boostButton, boostDialog);

    GameObject* debugParent = GameObject::Create("DebugParent", canvasObject);
    Rect(debugParent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // Shown only on debug accounts: a corner button folds the panel of cheats out and in.
    Button* debugToggle = MakeButton(debugParent, "DebugButton", {0, 0}, {150, 80}, "DEBUG", {0.85f, 0.3f, 0.3f});
    {
        auto* r = debugToggle->GetGameObject()->GetComponent<RectTransform>();
        r->anchorMin = r->anchorMax = Vector2{0, 1};
        r->anchoredPosition = {90, -280};
    }
    GameObject* debugUis =
        Panel(debugParent, "DebugUis", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {760, 1150}, {0.15f, 0.15f, 0.18f, 0.92f});
    Label(debugUis, "Title", {0, 510}, {700, 80}, 44, "デバッグ")->color = Color(1, 1, 1);
    struct DebugAction {
        const char* name;
        const char* label;
        void (GameController::*action)();
    };
    const DebugAction debugActions[] = {
        {"GamePointAddButton", "ポイント追加", &GameController::DebugGamePointAdd},
        {"GamePointResetButton", "ポイントリセット", &GameController::DebugGamePointReset},
        {"CupStateResetButton", "カップ状態リセット", &GameController::DebugCupStateReset},
        {"LeaveAloneGetButton", "放置報酬を受け取る", &GameController::DebugLeaveAloneGet},
        {"AllResetButton", "全データリセット", &GameController::DebugAllReset},
        {"DebugOffButton", "デバッグ終了", &GameController::DebugOff},
    };
    float debugY = 390;
    Handle<GameController> debugTarget(controller);
    for (const DebugAction& a : debugActions) {
        Button* b = MakeButton(debugUis, a.name, {0, debugY}, {600, 110}, a.label);
        b->onClick.AddListener([debugTarget, action = a.action] {
            if (GameController* c = debugTarget.Get()) (c->*action)();
        });
        debugY -= 130;
    }
    debugToggle->onClick.AddListener([debugTarget] {
        if (GameController* c = debugTarget.Get()) c->DebugActiveChange();
    });
    // Throw power: typed in, applied on the button (BallThrow reads the field and ignores text that is no number).
    GameObject* powerRow = GameObject::Create("ThrowPower", debugUis);
    Rect(powerRow, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, debugY - 10}, {600, 110});
    GameObject* powerFieldObject =
        Panel(powerRow, "PowerInputField", {0.5f, 0.5f}, {0.5f, 0.5f}, {-110, 0}, {360, 100}, {1, 1, 1});
    auto* powerField = powerFieldObject->AddComponent<InputField>();
    powerField->textComponent = Handle<Text>(Label(powerFieldObject, "Text", {0, 0}, {340, 90}, 38, ""));
    GameObject* powerHint =
        Label(powerFieldObject, "Placeholder", {0, 0}, {340, 90}, 34, "投げる力 (5)")->GetGameObject();
    powerField->placeholder = Handle<GameObject>(powerHint);
    Button* powerApply = MakeButton(powerRow, "PowerApplyButton", {200, 0}, {190, 100}, "適用");
    ballThrow->powerChangeInputField = powerField;
    Handle<BallThrow> powerTarget(ballThrow);
    powerApply->onClick.AddListener([powerTarget] {
        if (BallThrow* b = powerTarget.Get()) {
            b->PowerChangeInputField();
            b->BallThrowPowerChange(b->SetBallId);
        }
    });

    auto* headerView = canvasObject->AddComponent<PointHeaderView>();
    headerView->gamePointText = gamePointText;
    (void)secondPointText;

    // Managers that live on their dialogs.
    auto* airFlow = airFlowDialog->AddComponent<AirFlowManager>();
    auto* boost = boostDialog->AddComponent<PointBoostManger>();
    auto* leaveAlone = leaveAloneDialog->AddComponent<LeaveAloneManager>();
    leaveAlone->leaveAloneDialog = leaveAloneDialog;
    auto* bestRateDialog = bestRateDialogObject->AddComponent<BestRateDialog>();
    auto* memoryTab = shopDialog->AddComponent<UtilityTabManager>();
    auto* diamondTab = diamondDialog->AddComponent<UtilityTabManager>();

    // Wiring.
    controller->mainCamera = mainCamera;
    controller->canvasCamera = canvasCamera;
    controller->player = player;
    controller->ballThrow = ballThrow;
    controller->tutorialManager = tutorialManager;
    controller->stageManager = stageManager;
    controller->cameraMove = cameraMove;
    controller->missionManager = missionManager;
    controller->worldEffectManager = effects;
    controller->coreItemShopManager = coreShop;
    controller->diamondItemShopManager = diamondShop;
    controller->diamondItemShopTab = diamondTab;
    controller->memoryPointItemShopTab = memoryTab;
    controller->stageSelectManager = stageSelect;
    controller->bestRateDialog = bestRateDialog;
    controller->cupLevelUpManager = cupLevelUp;
    controller->throwScreenModeManager = throwScreen;
    controller->stageObjePurchase = stageObjePurchase;
    controller->skillVideoButtonList = {airFlowButton->GetGameObject(), boostButton->GetGameObject()};
    controller->airFlowGetVideoDialog = airFlow;
    controller->pointBoostVidelDialog = boost;
    controller->leaveAloneManager = leaveAlone;
    controller->debugParent = debugParent;
    controller->debugUis = debugUis;

    player->mainCamera = mainCamera;
    player->canvasCamera = canvasCamera;
    player->ballThrow = ballThrow;
    player->throwPosObje = throwPos;
    player->ballModel = ballModel;

    ballThrow->gameController = controller;
    ballThrow->ballAutoThrow = autoPoint;
    ballThrow->ballOriginal = ball;
    ballThrow->ballListParent = ballPool;
    ballThrow->mainCamera = mainCamera;
    autoPoint->stageManager = stageManager;
    ball->gameController = controller;
    ball->ballEffect = effects;
    ball->ballThrow = ballThrow;
    ball->stageManager = stageManager;

    stageManager->memoryPointText = memoryPointText;
    stageManager->bestRateText = bestRateText;
    stageManager->medalImage = medalImage;

    cameraMove->stageManager = stageManager;
    cameraMove->throwScreenModeManager = throwScreen;
    cameraMove->operationCheck = player;
    cameraMove->mainCamera = mainCamera;
    cameraMove->ballThrow = ballThrow;
    cameraMove->rightButton = nextPosition->GetGameObject();
    cameraMove->leftButton = prevPosition->GetGameObject();
    cameraMove->cameraSetButtonParent = cameraControls;
    {
        Handle<CameraMove> camera(cameraMove);
        nextPosition->onClick.AddListener([camera] {
            if (camera) camera->CameraRotateRight();
        });
        prevPosition->onClick.AddListener([camera] {
            if (camera) camera->CameraRotateLeft();
        });
        cameraModeButton->onClick.AddListener([camera] {
            if (camera) camera->ChangeMode();
        });
        cameraBack->onClick.AddListener([camera] {
            if (camera) camera->EndCameraMode();
        });
        cameraReset->onClick.AddListener([camera] {
            if (camera) camera->ResetCameraPosition();
        });
    }

    throwScreen->footerUIParent = footer->GetComponent<RectTransform>();
    throwScreen->sideUIParent = side->GetComponent<RectTransform>();
    throwScreen->rightUIParent = right->GetComponent<RectTransform>();
    throwScreen->cameraMove = cameraMove;
    BuildGameSceneAds(controllerObject, controller, cameraMove);

    for (std::size_t i = 0; i < stageManager->cupList.size(); ++i) {
        Cup* cup = stageManager->cupList[i];
        const CupGauge& g = gauges[i];
        cup->canvas = canvas;
        cup->gaugeParent = g.parent;
        cup->timeImage = g.timeImage;
        cup->autoGetPointText = g.autoGetPointText;
        cup->autoGetEf = g.autoGetEf;
        cup->modelTrackingUis = {g.nameTag};
        cup->pointGetEffectOriginal = PointGetEffectPrefab();
        g.parent->GetGameObject()->SetActive(false); // the cup shows it once it pays automatically
    }
}

} // namespace

void RegisterGameScene() {
    SceneManager::RegisterScene("Game", [](Scene&) { BuildGameScene(); });
}

} // namespace Content
