#pragma once
// What the player has done in this process, kept for the headless dump's "play" section so a scripted player
// reads its progress from the dump instead of the log: throws, cup-ins per cup, purchases and claims by kind.
// A purchase or claim counts once, when the server's answer has been applied. Main thread only.
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class PlayTally {
public:
    // Purchase kinds: "cupLevel", "ball", "stageObje", "cup", "decoration", "skillLevel", "ticket".
    // Claim kinds: "mission", "idleEarnings", "pointVideo", "freeDiamond", "timeTicket" (a held ticket used).
    static void Throw() { ++throws_; }
    static void CupIn(int cupId) { ++cupIns_[cupId]; }
    static void Purchase(std::string_view kind) { ++purchases_[std::string(kind)]; }
    static void Claim(std::string_view kind) { ++claims_[std::string(kind)]; }

    static int Throws() { return throws_; }
    static int CupIns(int cupId);
    static int Purchases(std::string_view kind);
    static int Claims(std::string_view kind);
    // {"throws", "cupIns": [{"cupId", "count"}], "purchases": {kind: n}, "claims": {kind: n}}; the adverts are
    // added by the dump, which reads the advert layer's own counts.
    static nlohmann::ordered_json Section();
    static void Reset(); // nothing done yet, as at process start (tests)

private:
    static inline int throws_ = 0;
    static inline std::map<int, int> cupIns_;
    static inline std::map<std::string, int, std::less<>> purchases_;
    static inline std::map<std::string, int, std::less<>> claims_;
};
