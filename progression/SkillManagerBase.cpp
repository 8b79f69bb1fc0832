/*
 * Holds the level, duration and next price of one skill, derived from the user's record and the
 * master row with the same skillId. SkillSet picks both, SkillDataSet derives the shown values,
 * and SkillLevelUp asks the server for the next level, replaces the user's list with the answer
 * and derives them again.
 */
#include "progression/SkillManagerBase.h"
#include <functional>
#include "engine/core/GameObject.h"
#include "net/IdempotencyKey.h"
#include "play/GameController.h"
#include "presentation/CommunicationFailureDialog.h"
#include "play/PlayTally.h"

#include <string>

#include "data/MstData.h"
#include "data/SaveData.h"
#include "data/UserData.h"
#include "engine/base/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/RequiredFields.h"
#include "engine/ui/Text.h"
#include "net/Url.h"
#include "net/controllers/SkillController.h"
#include "presentation/Localization.h"
#include "progression/DiamondShopManager.h"

void SkillManagerBase::Initialize() {
    // levelText is optional.
    if (!ENGINE_REQUIRE_FIELDS(gameController, myDialog, shopManger, videoCheckButtonParent, useServisButtonParent,
                               shopMoveButton, useTicketButton, ticketValueText, timeCountText, secondTimeText))
        return;
    SkillSet();
    if (skillMst) SkillDataSet();
}

// A user without a record for this skill keeps the current NowLevel. The master row is copied and
// reset first, so a skill missing from the table leaves it empty and the two getters return 0.
void SkillManagerBase::SkillSet() {
    for (const auto& record : UserData::SkillDataList)
        if (record.skill_id == skillId) {
            NowLevel = record.skill_level;
            break;
        }
    skillMst.reset();
    for (const SkillMst& row : MstData::SkillMsts)
        if (row.skillId == skillId) {
            skillMst = row;
            break;
        }
}

int SkillManagerBase::GetSkillSecond() const { return skillMst ? SkillSecondOf(*skillMst, NowLevel) : 0; }

double SkillManagerBase::GetLevelUpPoint() const { return skillMst ? LevelUpPointOf(*skillMst, NowLevel) : 0; }

// Adds secondRate once for each level above the first: 30 seconds with a rate of 5 gives 40 at
// level 3. Level 1 or lower gives the base.
int SkillManagerBase::SkillSecondOf(const SkillMst& mst, int nowLevel) {
    float second = static_cast<float>(mst.second);
    for (int level = 1; level < nowLevel; ++level) second += static_cast<float>(mst.secondRate);
    return static_cast<int>(second);
}

// levelUpRate is a percentage applied once per level above the first: a cost of 100 at rate 150 is
// 225 at level 3. The factor is divided as float and then widened, so dividing in double could
// change the last digits of a price.
double SkillManagerBase::LevelUpPointOf(const SkillMst& mst, int nowLevel) {
    double cost = mst.levelUpPoint;
    if (nowLevel > 1) {
        const double factor = static_cast<double>(static_cast<float>(mst.levelUpRate) / 100.0f);
        for (int level = 1; level < nowLevel; ++level) cost *= factor;
    }
    return cost;
}

void SkillManagerBase::SkillDataSet() {
    SkillSecond = GetSkillSecond();
    LevelUpPoint = GetLevelUpPoint();
    LevelMax = skillMst && NowLevel >= skillMst->max_level;
    if (levelText)
        levelText->text = LevelMax ? Localization::GetText("skill.level.max")
                                   : Engine::Format::String(Localization::GetText("skill.level"), NowLevel);
    secondTimeText->text = std::to_string(SkillSecond);
}

Engine::Task<void> SkillManagerBase::SkillLevelUp(std::function<void()> successAction,
                                                  std::function<void()> filerAction) {
    // The component may be destroyed while the request is under way, so it is reached through a
    // handle after the co_await, and the id and old level are copied beforehand.
    Engine::Handle<SkillManagerBase> self(this);
    const int id = skillId;
    const int before = NowLevel;
    levelUpRequesting_ = true;
    bool raised = false;
    try {
        // Named, not temporaries of the co_await: this compiler destroys a closure temporary there twice.
        const std::string url = Url::WebAPI(), generateId = SaveData::GenerateId();
        // Created once outside the closure, so each retry sends the same key and counts as the
        // same request, not as another level.
        const auto key = Lumo4::Network::IdempotencyKey::New();
        std::function<Engine::Task<WebAPI::SkillController::SkillTblListMpo>()> send = [=] {
            return WebAPI::SkillController(url).UpdateSkillTbl(generateId, id, key);
        };
        const auto answer = co_await CommunicationFailureDialog::WithRetry(std::move(send));
        std::vector<UserData::SkillTblDataMpo> skills;
        if (answer.skillTblDataList)
            for (const auto& row : *answer.skillTblDataList)
                if (row) skills.push_back(*row);
        UserData::SkillDataList = std::move(skills);
        SaveData::SaveSkillDataList();
        // Starting from the old level means an answer without this skill counts as not raised.
        int after = before;
        for (const auto& record : UserData::SkillDataList)
            if (record.skill_id == id) {
                after = record.skill_level;
                break;
            }
        raised = after > before;
        // The new level is in place before successAction runs, so a row redrawn there shows the
        // new values.
        if (SkillManagerBase* s = self.Get()) {
            s->levelUpRequesting_ = false;
            s->NowLevel = after;
            s->SkillDataSet();
        }
        if (!raised)
            Engine::Log::Error(
                Engine::Format::String("スキルのレベルアップ失敗\n{0}", "the server kept skill " + std::to_string(id) +
                                                                            " at level " + std::to_string(after)));
    } catch (const std::exception& e) {
        // The flag has to be cleared on failure too, or the row would refuse further taps.
        if (SkillManagerBase* s = self.Get()) s->levelUpRequesting_ = false;
        Engine::Log::Error(Engine::Format::String("スキルのレベルアップ失敗\n{0}", std::string(e.what())));
    }
    // The actions run outside the try block, so an exception from one is not logged as a failed
    // level-up.
    if (raised) {
        PlayTally::Purchase("skillLevel");
        if (successAction) successAction();
    } else if (filerAction) {
        filerAction();
    }
}
