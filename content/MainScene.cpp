/*
 * Builds the boot scene's objects from code and reports the state of the boot for the headless
 * dump. The builder hangs the loading overlay under the MainManager's object and gives the manager
 * its two parts to switch and animate. The dump side works separately: it reads the manager, the
 * static game data and, while "Load" is the active scene, that scene's LoadManager, and changes
 * none of the fields it reports.
 */
#include "content/MainScene.h"

#include <nlohmann/json.hpp>

#include "boot/LoadManager.h"
#include "boot/MainManager.h"
#include "boot/SceneLoader.h"
#include "boot/SceneLoaderThread.h"
#include "content/SceneAnalytics.h"
#include "data/MstData.h"
#include "data/UserData.h"
#include "engine/backend/headless/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/GameController.h"
#include "presentation/FontManager.h"
#include "presentation/Language.h"
#include "services/ads/AdLoadingEffect.h"
#include "state/Wallet.h"

namespace Content {
namespace {

using namespace Engine;

void BuildMainScene(Scene&) {
    FontManager::Ensure();
    GameObject* root = GameObject::Create("MainManager");
    auto* manager = root->AddComponent<MainManager>();

    // A child of the manager's object, so the overlay lives as long as the manager does.
    GameObject* canvasObject = GameObject::Create("LoadingCanvas", root);
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->sortingOrder = 20000; // above the scenes' canvases, below the scene-change fade
    canvasObject->AddComponent<RectTransform>();

    GameObject* parent = GameObject::Create("LoadingObjectParent", canvasObject);
    parent->AddComponent<RectTransform>()->SetFillParent();
    parent->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f); // blocks the pointer while shown
    GameObject* image = GameObject::Create("LoadingImage", parent);
    auto* rect = image->AddComponent<RectTransform>();
    rect->sizeDelta = {160, 160};
    image->AddComponent<Image>()->sprite = "loading";
    image->AddComponent<AdLoadingEffect>()->loadingImage = image; // spins while an advert (or anything) loads
    // Built hidden. Shade and spinning picture both hang under this one object, so a single switch
    // shows or hides them together and releases the pointer again.
    parent->SetActive(false);

    manager->loadingObjectParent = parent;
    manager->loadingImage = image;
    AddBootAnalytics(root);
}

// The row count of each master table, to see at a glance whether the tables were filled. The
// ordered JSON type keeps the keys in the order they are written here, which keeps dumps easy to
// compare.
nlohmann::ordered_json MasterSummary() {
    nlohmann::ordered_json m = nlohmann::ordered_json::object();
    m["CupMsts"] = MstData::CupMsts.size();
    m["StageObjeMst"] = MstData::StageObjeMst.size();
    m["DecorationObjeMst"] = MstData::DecorationObjeMst.size();
    m["ThrowPositionMsts"] = MstData::ThrowPositionMsts.size();
    m["MissionMsts"] = MstData::MissionMsts.size();
    m["SkillMsts"] = MstData::SkillMsts.size();
    m["BallMsts"] = MstData::BallMsts.size();
    m["TimeTicketMsts"] = MstData::TimeTicketMsts.size();
    // front() on an empty container is undefined, so with no cups the "firstCup" key is left out
    // altogether.
    if (!MstData::CupMsts.empty()) {
        const CupMst& c = MstData::CupMsts.front();
        m["firstCup"] = {{"cupId", c.cupId},
                         {"levelPointRate", c.levelPointRate},
                         {"nameStr", c.nameStr},
                         {"basePoint", c.basePoint}};
    }
    return m;
}

std::optional<nlohmann::ordered_json> BootSection() {
    MainManager* manager = MainManager::Instance;
    // Without a MainManager there is nothing to report, and the section comes back as nullopt
    // instead of an object with blank values.
    if (!manager) return std::nullopt;
    nlohmann::ordered_json boot = nlohmann::ordered_json::object();
    boot["language"] = Language::LanguageName(Language::NowLanguage);
    boot["nowTime"] = manager->NowTime().ToIso8601();
    boot["bootFinished"] = manager->BootFinished();
    boot["masters"] = MasterSummary();
    // The two balances go in as they are, but the lists only as their lengths: three owned balls
    // give "BallGetList": 3.
    boot["account"] = {{"IsTimeCommunicationSuccess", GameController::IsTimeCommunicationSuccess},
                       {"Diamond", Wallet::Diamond},
                       {"MemoryPoint", Wallet::MemoryPoint},
                       {"CupLevelList", UserData::CupLevelList.size()},
                       {"BallGetList", UserData::BallGetList.size()},
                       {"ThrowPositionDataList", UserData::ThrowPositionDataList.size()}};
    SceneLoaderThread& loader = SceneLoader::GetLoader();
    boot["sceneChangeActive"] = loader.IsActive;
    // The null test comes before the name is read, as there may be no active scene. In any other
    // scene the "load" key is absent.
    if (Scene* scene = SceneManager::GetActiveScene(); scene && scene->GetName() == "Load") {
        // Searching the roots is enough because BuildLoadScene creates the LoadManager's object
        // without a parent. Moving it under another object would drop "load" from the dump.
        for (GameObject* o : scene->GetRootGameObjects()) {
            if (auto* load = o->GetComponent<LoadManager>()) {
                boot["load"] = {{"loadPhase", load->loadPhase},
                                {"time", load->time},
                                {"allDataLoaded", load->allDataLoaded},
                                {"communicationFailureDialogOpenFlag", load->communicationFailureDialogOpenFlag},
                                {"failureDialogOpen", load->communicationFailureDialog &&
                                                          load->communicationFailureDialog->GetActiveSelf()}};
            }
        }
    }
    return boot;
}

} // namespace

void RegisterMainScene() {
    SceneManager::RegisterScene("Main", BuildMainScene);
    // Passed as a function, not a value, so the state is read when a dump is made rather than at
    // registration.
    HeadlessRunner::AddDumpSection("boot", BootSection);
}

} // namespace Content
