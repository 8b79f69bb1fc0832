/*
 * Turns the live play state into JSON sections for the headless dump. Register passes one callback
 * per section, and each callback builds its JSON anew from process-wide statics, the stage or the
 * loaded scenes. Sections that need a stage manager return no value when none is found, while the
 * others always return one. The stage lookup and the dialog walk are file-local helpers shared by
 * the section builders.
 */
#include "progression/PlayDump.h"

#include <string_view>

#include "data/UserData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/StateDump.h"
#include "play/Cup.h"
#include "play/DecorationObje.h"
#include "play/GameController.h"
#include "play/PlayTally.h"
#include "play/StageManager.h"
#include "progression/GameProgressSteps.h"
#include "progression/LeaveAloneManager.h"
#include "progression/OfferDump.h"
#include "services/ads/AdInterstitial.h"
#include "services/ads/AdRewardManager.h"
#include "state/Wallet.h"

namespace {

// The controller's own stage manager wins. Without it the roots of the active scene are searched
// in order and the first hit is returned, so cups and decorations can be dumped even while no
// controller exists. Null means neither way found one.
StageManager* FindStageManager() {
    if (GameController* gc = GameController::instance; gc && gc->stageManager) return gc->stageManager.Get();
    Engine::Scene* scene = Engine::SceneManager::GetActiveScene();
    if (!scene) return nullptr;
    for (Engine::GameObject* root : scene->GetRootGameObjects())
        if (StageManager* sm = root->GetComponentInChildren<StageManager>(true)) return sm;
    return nullptr;
}

// The length test must come first: the sizes are unsigned, so for a shorter name the subtraction
// would wrap and substr would throw. "ShopDialog" and plain "Dialog" match, "DialogPanel" does
// not, and case matters.
bool IsDialogName(std::string_view name) {
    constexpr std::string_view suffix = "Dialog";
    return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

// An inactive object ends the walk for its whole subtree, since nothing below it can be active in
// the hierarchy. The walk continues below a match, so a dialog nested in another is listed after
// its parent. Equal names are kept as separate entries.
void CollectDialogs(const Engine::GameObject& object, nlohmann::ordered_json& out) {
    if (!object.GetActiveInHierarchy()) return;
    if (IsDialogName(object.GetName())) out.push_back(object.GetName());
    for (const Engine::GameObject* child : object.GetChildren()) CollectDialogs(*child, out);
}

} // namespace

// Reads statics only, so it needs neither a controller nor a loaded stage.
nlohmann::ordered_json PlayDump::Counters() {
    return {{"GamePoint", Wallet::GamePoint},
            {"SecondGamePoint", Wallet::SecondGamePoint},
            {"Diamond", Wallet::Diamond},
            {"MemoryPoint", Wallet::MemoryPoint},
            {"VideoTicket", Wallet::VideoTicket},
            {"TimeTicket_Short", Wallet::TimeTicket_Short},
            {"TimeTicket_Midium", Wallet::TimeTicket_Midium},
            {"TimeTicket_Long", Wallet::TimeTicket_Long},
            {"ChoiseCupId", GameController::ChoiseCupId},
            {"IsStart", GameController::IsStart},
            {"IsTimeCommunicationSuccess", GameController::IsTimeCommunicationSuccess}};
}

// Each list is created with array() because a default-constructed JSON value is null: an empty
// user list must appear as [] and not as null. Entries keep the order of the user's lists, and
// records are reduced to an id wherever no other field is reported.
nlohmann::ordered_json PlayDump::UserDataSection() {
    nlohmann::ordered_json cups = nlohmann::ordered_json::array();
    for (const CupLevelMpo& r : UserData::CupLevelList) cups.push_back({{"cupId", r.cupId}, {"level", r.level}});
    nlohmann::ordered_json objes = nlohmann::ordered_json::array();
    for (const StageObjeMpo& o : UserData::StageObjeList) objes.push_back(o.id);
    nlohmann::ordered_json decos = nlohmann::ordered_json::array();
    for (const DecorationObjeData& d : UserData::DecorationObjeGetList) decos.push_back(d.id);
    nlohmann::ordered_json positions = nlohmann::ordered_json::array();
    for (const ThrowPositionData& p : UserData::ThrowPositionDataList)
        positions.push_back({{"Id", p.Id}, {"BestRate", p.BestRate}});
    nlohmann::ordered_json balls = nlohmann::ordered_json::array();
    for (const BallData& b : UserData::BallGetList) balls.push_back(b.ballId);
    nlohmann::ordered_json skills = nlohmann::ordered_json::array();
    for (const auto& s : UserData::SkillDataList)
        skills.push_back({{"skill_id", s.skill_id}, {"skill_level", s.skill_level}});
    nlohmann::ordered_json missions = nlohmann::ordered_json::array();
    for (const auto& m : UserData::MissionClearList) missions.push_back(m.mission_id);
    return {{"CupLevelList", cups},           {"StageObjeList", objes},
            {"DecorationObjeGetList", decos}, {"ThrowPositionDataList", positions},
            {"BallGetList", balls},           {"SkillDataList", skills},
            {"MissionClearList", missions}};
}

// No value means there is no stage manager, which differs from an empty array, meaning a stage
// without cups.
std::optional<nlohmann::ordered_json> PlayDump::Cups() {
    StageManager* sm = FindStageManager();
    if (!sm) return std::nullopt;
    nlohmann::ordered_json cups = nlohmann::ordered_json::array();
    for (const Cup* cup : sm->cupList) {
        // Null slots are skipped, so a position in the output may differ from the position in
        // cupList. Identify a cup by its cupId.
        if (!cup) continue;
        nlohmann::ordered_json positions = nlohmann::ordered_json::array();
        for (const ThrowPosition& p : cup->ThrowPositionList())
            positions.push_back({{"Id", p.Id},
                                 {"positionId", p.positionId},
                                 {"Unlocked", p.Unlocked()},
                                 {"BestRate", p.BestRate()},
                                 {"StarNum", p.StarNum()}});
        cups.push_back({{"cupId", cup->cupId},
                        {"active", cup->GetActive()},
                        {"level", cup->GetThisLevel()},
                        {"isAuto", cup->isAuto},
                        {"getPointValue", cup->getPointValue},
                        {"positions", positions}});
    }
    return cups;
}

// The placed decorations (shown in their rooms while owned) and the idle cap they raise.
std::optional<nlohmann::ordered_json> PlayDump::Decorations() {
    StageManager* sm = FindStageManager();
    if (!sm) return std::nullopt;
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    for (const DecorationObje* d : sm->GetDecorationObjeList()) {
        if (!d) continue;
        objects.push_back({{"objeId", d->GetObjeId()},
                           {"shown", d->GetGameObject()->GetActiveSelf()},
                           {"price", d->Price()},
                           {"isDiscount", d->IsDiscount()}});
    }
    // The stage manager may have come from the scene search, so there may be no controller here.
    // The steps and the manager are each tested, and the cap reads 0 when either is missing.
    const GameProgressSteps* steps = GameProgressSteps::Of(GameController::instance);
    const LeaveAloneManager* leaveAlone = steps ? steps->leaveAloneManager.Get() : nullptr;
    const int cap = leaveAlone ? leaveAlone->leaveAloneMaxTime : 0;
    return nlohmann::ordered_json{{"leaveAloneMaxTime", cap}, {"objects", objects}};
}

// The tally of what the player did, with the adverts watched: rewarded videos that paid, interstitials shown.
nlohmann::ordered_json PlayDump::Play() {
    // Starts from the tally's own section and adds one key to it. Rewards are summed over the
    // non-null advert slots: slots with 2 and 1 rewards and one null slot give 3. Both advert
    // counts stay 0 without a controller.
    nlohmann::ordered_json section = PlayTally::Section();
    int rewarded = 0, interstitial = 0;
    if (const GameController* gc = GameController::instance) {
        if (gc->adRewardManager)
            for (const auto& slot : gc->adRewardManager->adRewardList)
                if (slot) rewarded += slot->GetOutcomes().rewards;
        if (gc->adInterstitial) interstitial = gc->adInterstitial->ShownCount();
    }
    section["advertsWatched"] = {{"rewarded", rewarded}, {"interstitial", interstitial}};
    return section;
}

// Goes through every loaded scene and not just the active one, so a dialog in a scene loaded
// alongside is found too.
nlohmann::ordered_json PlayDump::ActiveDialogs() {
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    for (const Engine::Scene* scene : Engine::SceneManager::LoadedScenes())
        for (const Engine::GameObject* root : scene->GetRootGameObjects()) CollectDialogs(*root, names);
    return names;
}

// The callbacks of sections that always exist wrap their result in std::optional, which gives them
// the same return type as those that may have nothing to report. The section names are the keys a
// dump reader looks up.
void PlayDump::Register() {
    Engine::StateDump::AddSection("counters", [] { return std::optional(Counters()); });
    Engine::StateDump::AddSection("userData", [] { return std::optional(UserDataSection()); });
    Engine::StateDump::AddSection("cups", [] { return Cups(); });
    Engine::StateDump::AddSection("decorations", [] { return Decorations(); });
    Engine::StateDump::AddSection("activeDialogs", [] { return std::optional(ActiveDialogs()); });
    Engine::StateDump::AddSection("play", [] { return std::optional(Play()); });
    Engine::StateDump::AddSection("offers", [] { return OfferDump::Section(); });
}
