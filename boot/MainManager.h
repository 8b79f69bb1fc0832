#pragma once
// The boot manager: one per process, made with the Main scene and moved to the persistent scene at its start.
// It registers or identifies the account, starts analytics, the install-referrer report and advertising,
// keeps the game's clock (server time at the last fetch plus the device time elapsed since, including time
// spent paused, as a phone counts it: Clock::Uptime) and owns the loading overlay.
//
// Start runs the boot as one task in the persistent scene's scope, ending in the change to Load. Update
// advances the clock and the upload timer. OnApplicationPause(false) sends the resume Login. From its Start to its
// destruction it is the game clock's source and the loading state's overlay.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Task.h"
#include "services/ads/AdManager.h"
#include "state/GameClock.h"

class MainManager final : public Engine::Component, public GameClock::Source {
public:
    static inline MainManager* Instance = nullptr; // null until Start, and after its object is destroyed

    // The store key of the install-referrer flag (1 once the referrer was reported).
    static constexpr const char* IsGetInstallReferrerKey = "Rf3LqX8zNc5WtK2vHb7MsJ4dPg9YeA6u";
    static constexpr float OverlayImageDelay = 0.5f; // real seconds before the overlay's image shows

    float SaveTimeCheck = 10;      // game seconds since the last play-data upload
    Engine::DateTime getTimeCheck; // server time (UTC) at the last clock fetch; device UTC until then
    float elapsedTime = 0;         // device seconds since getTimeCheck, as of this frame's Update
    bool adInitialized = false;
    std::unique_ptr<Lumo4::Ad::AdManager> adManager;

    // The overlay, wired by the Main scene's content; both survive scene loads below the manager's object.
    Engine::Handle<Engine::GameObject> loadingObjectParent;
    Engine::Handle<Engine::GameObject> loadingImage;
    Engine::RoutineHandle lodaingRoutine;

    // getTimeCheck + the device time elapsed since TimeSet, read now: right after a resume (before any Update)
    // it already counts the time spent away.
    Engine::DateTime NowTime() const override;
    void TimeSet(Engine::DateTime nowTime) override;
    float& ServerSaveSeconds() override { return SaveTimeCheck; }

    // Shows (after OverlayImageDelay the image too, and hides it all timeOut seconds later) or hides the
    // overlay. A second call replaces the first's routine. Without an instance: an error line, nothing shown.
    static void Loading(bool active, float timeOut);

    // Starts the analytics SDK with the account id as its user id (after registration, or at once when the id
    // was already stored).
    Engine::Task<void> InitializeFirebase(std::string userId);
    // The install-referrer report: unless the flag is 1, obtain the referrer (3 s limit), send it when not
    // empty, then set the flag and flush. Fails (flag unset) on any error.
    static Engine::Task<void> GetInstallReferrer(std::string url, std::string generateId);

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    bool BootFinished() const { return bootFinished_; } // the change to Load has been requested

private:
    Engine::Task<void> Boot();
    Engine::Routine LoadingRoutine(float timeOut);

    Engine::TimeSpan timeSetUptime_; // Clock::Uptime at the last TimeSet
    Engine::Task<void> boot_;
    bool bootFinished_ = false;
};
