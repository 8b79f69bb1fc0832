#pragma once
// What the game controller needs of the boot manager: the server-synchronised clock, the seconds since the last
// server save (SaveTimeCheck, starting at 10) and the loading overlay. Serves GameController only.
//
// NOTE: while no boot manager runs (unit tests, a Game scene started directly), the clock is the device UTC,
// the save gate counts the controller's own game seconds and the overlay shows nothing.
#include "engine/core/DateTime.h"

class GameControllerBoot {
public:
    static Engine::DateTime NowTime();
    static void Loading(bool active, float timeOut);
    // A fresh server time (from any user-time answer) restarts the clock from it, so a device clock that
    // jumped while the game was away stops counting at the next answer. Nothing without a boot manager.
    static void SyncClock(Engine::DateTime serverNow);
    // True, and the gate reset to 0, when at least 'interval' seconds passed since the last server save.
    static bool TakeServerSaveSlot(float interval);
    static void FrameTick(float deltaTime); // game seconds of the controller's frame
    static void Reset();                    // the gate back to its process-start value (tests)

private:
    static inline float saveTimeCheck_ = 10;
};
