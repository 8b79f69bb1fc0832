#pragma once
// Plays the master data forward on the game's own rules, for hours of game time in well under a second each:
// the master tables come in through the client's own converter (LoadDataConverter into MstData), and every
// figure the game computes is computed by the game's code (cup-in points, level and skill prices, the ball
// point rate, the throw rate, the idle cap, the point-get video). What is the simulator's own is the player:
// which throws land, what is bought, claimed, watched and when, and when the player is away.
//
// The player throws every throwSeconds while playing, from the room it is in; a share successRate of the throws
// land (all of them while the air flow runs), each with the rate of a throw of 'bounces' bounces and
// 'flightSeconds' of flight. It buys the cheapest affordable thing at once (cup levels, the next ball, skill
// levels for game points; stage objects, then the next room for memory points), claims every cleared mission,
// moves to a room as soon as it is bought and throws from a newly opened throw position until it has rated it.
// The point boost and the air flow start on every free use; with adverts also by video whenever they are not
// running, and the point-get video (hourly) and the diamond video are watched when offered. Without adverts a
// video-skip ticket stands in for a video: the hourly point offer takes one, a skill only a ticket beyond the
// last. Diamonds and time tickets (the shop's own prices and rewards): a held time ticket is used when the next
// purchase is more than a minute of income away and the ticket covers it; a time ticket's reward is bought with
// diamonds on a wait of three minutes; without adverts a pack of video-skip tickets is bought when none is left
// (its price is kept back); every other diamond buys the cheapest decoration on sale. The idle player plays
// idlePlaySeconds, leaves for idleAwaySeconds and on return takes the idle earnings (capped as the game caps
// them), then plays again.
#include <string>
#include <vector>

struct SimOptions {
    enum class Strategy { Adverts, NoAdverts, Idle };
    Strategy strategy = Strategy::NoAdverts;
    double hours = 1;
    double throwSeconds = 4;      // between throws while playing (the reload alone is 3 s)
    double successRate = 0.6;     // landing share of the throws outside an air flow
    int bounces = 0;              // of a landing throw
    float flightSeconds = 1.0f;   // of a landing throw
    double idlePlaySeconds = 300; // the idle player's session ...
    double idleAwaySeconds = 3300; // ... and its absence
    float landingRate = 0;        // the rate of a landing throw; 0: from bounces and flightSeconds
    // What the player does besides throwing (a scripted player that only levels cups turns the rest off).
    bool buyBalls = true, buySkills = true, useSkills = true, claimMissions = true, tryNewPositions = true;
    bool spendDiamonds = true; // decorations and tickets
    bool takeOffers = true;    // the point-get offer and the diamond video
};

// One thing the player did, at a second of game time.
struct SimEvent {
    double at = 0;
    // "level", "ball", "skill", "object", "room", "mission", "boost", "airflow", "video", "idle", "decoration",
    // "ticket" (a video-skip pack bought, a time ticket used or its reward bought)
    std::string kind;
    std::string what; // e.g. "cup 2 Lv.5", "ball 3", "room 2"
    double cost = 0;  // game points for "level", "ball", "skill" and paid for "idle"; diamonds for "decoration", "ticket"
    double roomIncome = 0; // "level": the cup's own automatic income per second before the level; "idle": all
};

// The state at the end of a minute (the last row: at the end of the run).
struct SimRow {
    int minute = 0;
    double gamePoint = 0, pointsPerSecond = 0; // automatic income per second (boost included)
    int memoryPoint = 0, diamond = 0, videoTicket = 0, timeTickets = 0, decorations = 0;
    int rooms = 0, room = 0, balls = 0, missions = 0, throws = 0, cupIns = 0;
    std::vector<int> cupLevels;   // per cup of the master, 0 when not owned
    std::string bought;           // what was bought or claimed during the minute, ";"-separated
    double waitSeconds = 0;       // from the minute's end until the next thing is affordable or claimable
};

struct SimResult {
    std::vector<SimRow> rows;
    std::vector<SimEvent> events;
    double firstLevelUpAffordable = -1; // seconds; -1: never
    std::vector<double> roomAt;         // seconds at which room n + 1 was bought (room 1 at 0); -1: not yet
    double allBallsAt = -1, allMissionsAt = -1;
    // The longest stretch in [0, until) with nothing bought, claimed or used (purchases, claims, skill uses).
    double LongestDryStretch(double until) const;
    // The smallest price of a level-up, in seconds of the cup's own automatic income, per cup (-1: none made
    // while the cup had income).
    std::vector<double> MinLevelCostSeconds() const;
};

class EconomySim {
public:
    // Loads master.json through the server's loader and the client's converter into MstData; throws
    // std::runtime_error naming the file and the entry when it is not a consistent game.
    static void LoadMaster(const std::string& masterPath);
    static SimResult Run(const SimOptions& options);
    static const char* StrategyName(SimOptions::Strategy strategy);
};
