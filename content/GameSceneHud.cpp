/*
 * Creates the canvas and the permanent interface on it: header, footer, side panels and one gauge
 * per cup. BuildCanvas must run first, because the other builders parent their objects to
 * s.canvasObject. Each builder stores its texts, buttons and panels in GameSceneParts, where later
 * steps pick them up to attach behaviour; nothing here adds a click listener. BuildCupGauges also
 * needs the stage manager's cup list to be filled.
 */
#include "content/GameSceneHud.h"

#include <string>
#include <vector>

#include "content/UiKit.h"
#include "data/MstData.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "play/Cup.h"
#include "play/GameController.h"
#include "play/StageManager.h"
#include "presentation/DoubleExtensions.h"
#include "presentation/Language.h"
#include "presentation/Localization.h"

namespace Content {
namespace {

using namespace Engine;

const Color BarColor(0.99f, 0.93f, 0.82f, 0.92f);

// "Cup <n>" in every language, "φ"-joined like a master name, for a cup whose master row has no name.
std::string FallbackCupName(int cupId) {
    // Builds one entry per language, in table order, so the result lines up with the languages
    // even where a pattern is missing. A missing pattern falls back to "{0}", which yields the
    // bare number: cup 7 becomes "7".
    const Localization& table = Localization::Instance();
    std::string joined;
    for (std::size_t i = 0; i < table.languages.size(); ++i) {
        const std::string* pattern = table.Value("game.cup.fallback", i);
        std::string name = pattern ? *pattern : std::string("{0}");
        // Only the first "{0}" is replaced, its three characters giving way to the id; a pattern
        // without it is kept as it is.
        if (const auto at = name.find("{0}"); at != std::string::npos) name.replace(at, 3, std::to_string(cupId));
        // The separator goes before every entry except the first, so three languages give two
        // separators and none trails.
        joined += (i ? table.split : std::string()) + name;
    }
    return joined;
}

// The cup's interface that follows it on screen: the payout timer bar, the amount each payout brings, the
// flash of a payout, the cup's name while it is the chosen one, and the hourly point-video marker.
CupGauge BuildCupGauge(GameObject* layer, int cupId, const std::string& cupName) {
    // The caller gets the gauge by value, holding pointers to objects that live under the layer.
    // The flash and the marker start inactive; the bar, amount and name tag start active.
    CupGauge g;
    GameObject* root = GameObject::Create("CupGauge" + std::to_string(cupId), layer);
    // Bottom-left anchored: the cup moves it to its own screen point every frame.
    g.parent = Rect(root, {0, 0}, {0, 0}, {0, 0}, {260, 120});
    GameObject* bar =
        Panel(root, "TimeBar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {240, 28}, {0.2f, 0.15f, 0.1f, 0.6f}, false);
    GameObject* fill = GameObject::Create("TimeImage", bar);
    // Stretched over the bar and 6 units smaller each way, so the 240 by 28 bar shows a 3-unit
    // border around a 234 by 22 fill.
    Rect(fill, {0, 0}, {1, 1}, {0, 0}, {-6, -6});
    g.timeImage = fill->AddComponent<Image>();
    g.timeImage->type = ImageType::Filled;
    g.timeImage->fillMethod = FillMethod::Horizontal;
    g.timeImage->color = Color(0.45f, 0.85f, 0.4f);
    g.timeImage->raycastTarget = false;
    // The fill amount sets how much of the image's width is drawn, so the timer bar starts out
    // empty.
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
    Text* nameText = Label(g.nameTag, "Text", {0, 0}, {300, 46}, 30, "");
    nameText->color = Color(1, 0.95f, 0.85f);
    // The label is created empty and gets its text here, from a name that holds all languages
    // joined together.
    Localization::SetChangeText(cupName, nameText);

    // The marker's centre is 170 units right of the root's, beyond the root's half width of 130,
    // so it stands beside the gauge and not on the bar.
    Button* marker = MakeButton(root, "PointVideoMarker", {170, 40}, {110, 110}, "game.gauge.video", {1.0f, 0.7f, 0.3f});
    g.videoMarker = marker->GetGameObject();
    g.videoMarker->SetActive(false);
    return g;
}

} // namespace

void BuildCanvas(GameSceneParts& s) {
    s.canvasObject = GameObject::Create("Canvas");
    s.canvas = s.canvasObject->AddComponent<Canvas>();
    Rect(s.canvasObject, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

// The bar stretches across the canvas width. Its centre is 110 below the top edge and its height
// 220, so it sits flush with the top; changing one number means changing the other.
void BuildHeader(GameSceneParts& s) {
    s.header = Panel(s.canvasObject, "Header", {0, 1}, {1, 1}, {0, -110}, {0, 220}, BarColor);
    s.gamePointText = Label(s.header, "GamePointText", {-150, 20}, {600, 90}, 56, "1");
    s.secondPointText = Label(s.header, "SecondPointText", {-150, -55}, {600, 50}, 30, "game.header.persecond");
    s.memoryPointText = Label(s.header, "MemoryPointText", {330, 20}, {260, 90}, 44, "0");
    s.diamondText = Label(s.header, "DiamondText", {330, -55}, {260, 50}, 30, "0");
    GameObject* bestRate = GameObject::Create("BestRate", s.header);
    // Anchored to the header's bottom edge and centred 60 below it, so this 80-high row hangs from
    // 20 to 100 units under the bar.
    Rect(bestRate, {0.5f, 0}, {0.5f, 0}, {0, -60}, {400, 80});
    s.bestRateText = Label(bestRate, "BestRateText", {40, 0}, {300, 80}, 40, "× 1");
    GameObject* medal = GameObject::Create("MedalImage", bestRate);
    Rect(medal, {0.5f, 0.5f}, {0.5f, 0.5f}, {-150, 0}, {72, 72});
    s.medalImage = medal->AddComponent<Image>();
    s.medalImage->sprite = "Medal_0";
}

// Buttons are 190 wide at a spacing of 200, so the five cover -495 to 495 with gaps of 10. A sixth
// needs a narrower layout.
void BuildFooter(GameSceneParts& s) {
    s.footer = Panel(s.canvasObject, "Footer", {0, 0}, {1, 0}, {0, 100}, {0, 200}, BarColor);
    s.shopButton = MakeButton(s.footer, "ShopButton", {-400, 0}, {190, 150}, "game.footer.shop");
    s.levelUpButton = MakeButton(s.footer, "LevelUpButton", {-200, 0}, {190, 150}, "game.footer.levelup");
    s.stageButton = MakeButton(s.footer, "StageSelectButton", {0, 0}, {190, 150}, "game.footer.stage");
    s.diamondButton = MakeButton(s.footer, "DiamondShopButton", {200, 0}, {190, 150}, "game.footer.diamond");
    s.missionButton = MakeButton(s.footer, "MissionButton", {400, 0}, {190, 150}, "game.footer.mission");
}

void BuildSidePanels(GameSceneParts& s) {
    s.side = GameObject::Create("Side", s.canvasObject);
    Rect(s.side, {0, 0.5f}, {0, 0.5f}, {90, 200}, {160, 360});
    s.airFlowButton = MakeButton(s.side, "AirFlowButton", {0, 90}, {150, 150}, "game.side.airflow", {0.7f, 0.88f, 0.98f});
    s.boostButton = MakeButton(s.side, "PointBoostButton", {0, -90}, {150, 150}, "game.side.boost", {0.98f, 0.75f, 0.5f});
    s.right = GameObject::Create("Right", s.canvasObject);
    Rect(s.right, {1, 0.5f}, {1, 0.5f}, {-90, 200}, {160, 360});
    // The object names differ from the fields: nextPosition is "RightButton" and prevPosition is
    // "LeftButton", although they are stacked one above the other. Lookups by name must use the
    // object names.
    s.nextPosition = MakeButton(s.right, "RightButton", {0, 90}, {140, 140}, "game.right.next");
    s.prevPosition = MakeButton(s.right, "LeftButton", {0, -90}, {140, 140}, "game.right.prev");
    // At -270 this button lies below the 360-high panel, which ends at -180, but as its child it
    // still moves with the panel.
    s.cameraModeButton = MakeButton(s.right, "CameraModeButton", {0, -270}, {140, 140}, "game.right.camera", {0.8f, 0.9f, 0.75f});
    // The look-around controls stand on their own under the canvas: the panels they replace slide away.
    s.cameraControls = GameObject::Create("CameraSetButtonParent", s.canvasObject);
    Rect(s.cameraControls, {1, 0}, {1, 0}, {-130, 330}, {200, 330});
    s.cameraBack = MakeButton(s.cameraControls, "CameraBackButton", {0, 80}, {180, 140}, "game.camera.back");
    s.cameraReset = MakeButton(s.cameraControls, "CameraResetButton", {0, -80}, {180, 140}, "game.camera.reset");
    s.cameraControls->SetActive(false);
}

void BuildCupGauges(GameSceneParts& s) {
    // The layer covers the whole canvas, so a gauge's bottom-left anchor coincides with the canvas
    // corner and its position can be given in canvas units.
    GameObject* layer = GameObject::Create("CupGauges", s.canvasObject);
    Rect(layer, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    for (Cup* cup : s.stageManager->cupList) {
        // The fallback is set first and replaced only by a master row with the same cup id and a
        // non-empty name. The search does not stop at a match, so the last such row wins.
        std::string name = FallbackCupName(cup->cupId);
        for (const CupMst& mst : MstData::CupMsts)
            if (mst.cupId == cup->cupId && !mst.nameStr.empty()) name = mst.nameStr;
        // Gauges are appended in cupList order and the list is not cleared first, so a second call
        // would add a second set.
        s.gauges.push_back(BuildCupGauge(layer, cup->cupId, name));
    }
}

} // namespace Content
