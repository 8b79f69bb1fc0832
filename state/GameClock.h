#pragma once
// The game's clock: the server-synchronised time every game folder reads (NowTime), and the gate of the play
// data uploads (the seconds since the last server save). The boot manager keeps both while it runs and sets
// itself as the source; until then (unit tests, a Game scene started directly) the clock is the device's UTC,
// the gate counts the controller's own game seconds and a fresh server time changes nothing.
#include "engine/core/DateTime.h"

class GameClock {
public:
    // What keeps the clock while the game runs.
    class Source {
    public:
        virtual Engine::DateTime NowTime() const = 0;
        virtual void TimeSet(Engine::DateTime nowTime) = 0;
        virtual float& ServerSaveSeconds() = 0; // game seconds since the last play-data upload
    protected:
        ~Source() = default;
    };
    // The source sets itself when it starts and clears itself (nullptr) when it goes; a source that is not the
    // current one clears nothing.
    static void SetSource(Source* source);
    static void ClearSource(const Source* source);

    static Engine::DateTime NowTime();
    // A fresh server time (from any user-time answer) restarts the clock from it, so a device clock that
    // jumped while the game was away stops counting at the next answer. Nothing without a source.
    static void SyncClock(Engine::DateTime serverNow);
    // True, and the gate reset to 0, when at least 'interval' seconds passed since the last server save.
    static bool TakeServerSaveSlot(float interval);
    static void FrameTick(float deltaTime); // game seconds of the controller's frame
    static void Reset();                    // the gate back to its process-start value (tests)

private:
    static inline Source* source_ = nullptr;
    static inline float saveTimeCheck_ = 10;
};
