#pragma once
// The Load scene's manager. Beside two background tasks (general parameters; the server clock and user times)
// it runs three phases strictly one after another, each started on the frame after the previous one ended:
// 0 master tables, 1 the player's owned items and currencies, 2 ticket offers. After phase 2 and more than
// FixTime seconds it changes to Game. Phase 0 without a server answer or a device copy is the one dead end:
// the failure dialog opens after LoadErrorTime and its retry reloads this scene.
//
// The phases' tasks belong to the Load scene; the two background tasks belong to the process, since they
// may still be running when the scene ends and write only process-wide values.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/routine/Task.h"
#include "net/records/General/GeneralListMpo.h"
#include "net/records/User/UserTimeDataMpo.h"

class LoadManager final : public Engine::Component {
public:
    static constexpr float FixTime = 1.0f;       // shortest time the scene is shown, seconds
    static constexpr float LoadErrorTime = 5.0f; // earliest time the failure dialog opens, seconds

    int loadPhase = 0; // 0, 1, 2; 3 when done
    bool loadNext = false;
    float time = 0; // game seconds since the scene started
    bool startFlag = false;
    bool sceneChangeFlag = false;
    bool allDataLoaded = false;
    bool communicationFailureDialogOpenFlag = false;
    Engine::Handle<Engine::GameObject> communicationFailureDialog; // wired by the Load scene's content

    // The failure dialog's retry: the Load scene again, with a fade.
    static void ReloadLoadManager();

    void Start() override;
    void Update() override;

    // The background tasks and the phases, public for the tests of each step.
    static Engine::Task<void> GeneralLoad();
    static Engine::Task<void> TimeLoad();
    Engine::Task<void> MstLoad();
    Engine::Task<void> UserDataLoad();
    Engine::Task<void> TicketLoad();

    // What the two background tasks take from their answers; each throws on an answer it cannot use (the
    // values applied before the throw stay).
    static void ApplyGeneral(const TosswayWebAPI::ServerShared::General::GeneralListMpo& answer);
    static void ApplyUserTime(const TosswayWebAPI::ServerShared::User::UserTimeDataMpo& answer);

private:
    void StartPhase(int phase);
    void EndPhase();
};
