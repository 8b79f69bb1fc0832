#pragma once
// Idle earnings: the cap on counted absence (stage objects and decorations extend it) and the offer of the
// automatic income earned while the game was closed.
//
// The offer is measured on the game's clock (MainManager, server time at the last fetch plus the device's
// elapsed time) against the stored close time. The claim asks the server to stamp the return
// (UpdateUserTimeData, game out); its answer's server time bounds the counted absence once more, so a device
// clock set forward while the game was away adds nothing, and its stamp becomes the new close time, so the
// same absence is never paid twice. The points are added only with that answer: a refused, failed or
// unanswered claim pays nothing and leaves the offer open. A second tap while the claim runs does nothing.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/routine/Task.h"

namespace Engine {
class GameObject;
class Image;
class Text;
} // namespace Engine

class LeaveAloneManager final : public Engine::Component {
public:
    static constexpr int MinAbsence = 60; // seconds away before anything is offered

    int defaultTime = 7200;
    int leaveAloneMaxTime = 3600;
    Engine::Handle<Engine::GameObject> leaveAloneDialog;    // optional
    Engine::Handle<Engine::Text> helpMaxTimeText;           // optional
    Engine::Handle<Engine::Text> helpNormalObjectCountText; // optional
    Engine::Handle<Engine::Text> helpPayObjectCountText;    // optional
    Engine::Handle<Engine::Text> helpNormalAllTimeText;     // optional
    Engine::Handle<Engine::Text> helpPayAllTimeText;        // optional
    Engine::Handle<Engine::Text> rewardPointText;           // optional
    Engine::Handle<Engine::Text> rewardMaxTimeText;         // optional
    Engine::Handle<Engine::Text> rewardScaleText;           // optional
    Engine::Handle<Engine::Text> rewardTimeText;            // optional
    Engine::Handle<Engine::Image> rewardTimeImage;          // optional
    double getLeaveAlonePoint = 0;

    void Initialize() { leaveAloneMaxTime = defaultTime; }
    void LeaveAloneSet(int objectCount, int payObjectCount);
    // The idle cap in seconds: 300 per stage object, 600 per decoration, on top of defaultTime.
    static int MaxTime(int objectCount, int payObjectCount, int defaultTime);
    // The seconds of an absence that are paid: none below MinAbsence (or for a clock set back), at most maxTime.
    static int CountedSeconds(double absence, int maxTime);
    void IsGetCheck(Engine::DateTime nowTime); // opens the offer when the absence is 60 s or more
    void LeaveAloneGetPoint();                 // the claim button: starts Claim
    Engine::Task<void> Claim();
    // On a return from pause: the server's time re-syncs the clock and narrows an open offer to what the server
    // counts (closing it below a minute). A failure only logs: the claim bounds the offer again.
    Engine::Task<void> ServerCheck();

    bool IsOfferOpen() const { return offerOpen_; }
    bool IsClaiming() const { return claiming_; }
    int CountedSeconds() const { return counted_; }

private:
    // Lays the offer out for this absence from closeTime_; false (and nothing shown) below MinAbsence.
    bool Offer(double absence);
    // The offer narrowed to the absence the server counts; closed when that is under a minute.
    void Bound(Engine::DateTime serverNow);

    Engine::DateTime closeTime_{};
    bool offerOpen_ = false;
    bool claiming_ = false;
    int counted_ = 0;
    double rate_ = 0; // SecondGamePoint when the offer was laid out
    // The key of a claim whose answer never came; kept until a claim is answered, so that a repeat (this offer's
    // or a later one's) is the same request and the server stamps, and the device pays, that absence once.
    std::string claimKey_;
};
