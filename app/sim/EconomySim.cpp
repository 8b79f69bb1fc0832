/*
 * Plays the game's economy in steps of half a second, without a display, and records a row per
 * minute and events for rewards and purchases. LoadMaster must come first: it fills the global
 * master tables and keeps the new player's start state. Run then resets the UserData lists and
 * lets a World earn, throw and spend with the game's own price and point formulas. World keeps
 * pointers into those tables and changes those lists, so runs must not overlap, nor may the tables
 * be reloaded during one. The SimResult methods derive their figures from the recorded events.
 */
#include "app/sim/EconomySim.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "boot/LoadDataConverter.h"
#include "data/MissionMst.h"
#include "data/MstData.h"
#include "data/UserData.h"
#include "play/BallThrow.h"
#include "play/Cup.h"
#include "play/GameController.h"
#include "play/ThrowPosition.h"
#include "progression/DecorationObjePurchase.h"
#include "progression/LeaveAloneManager.h"
#include "progression/PointGetVideoManager.h"
#include "progression/SkillManagerBase.h"
#include "progression/SkillUseLayout.h"
#include "progression/TimeTicketNode.h"
#include "server/master/MasterData.h"

namespace {

namespace Wire = TosswayWebAPI::ServerShared;

// The wire lists hold optional rows, so each row is wrapped, and every one is present. The rows
// are copied, which leaves the master data whole for LoadMaster to keep.
template <class R>
Wire::MpoList<R> AsList(const std::vector<R>& rows) {
    return std::vector<std::optional<R>>(rows.begin(), rows.end());
}

constexpr double Tick = 0.5;             // seconds of game time per step
constexpr int BoostSkill = 1, AirFlowSkill = 2;
constexpr double DiamondVideoSpan = 1800; // the shipped interval of the diamond video (the server's parameter)
// Also the price when nothing is left to buy, and, negated, the time of a use that never happened:
// t - (-Inf) is infinite, so the first use is due at once.
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double TicketWait = 60;    // a held time ticket is used when the next purchase is further away than this
constexpr double BuyTicketWait = 180; // ... and one bought with diamonds only on a wait of this (a dry stretch)

// One place to throw from in a room. A locked position takes no part in the room's score product.
struct Position {
    int id = 0;
    int unlockLevel = 1;
    bool unlocked = false;
    // The best throw so far; 1 is neutral in the product and is also what Unlock starts from.
    float bestRate = 1;
};

// A cup with its positions, owned or not. mst points into MstData::CupMsts, so that table must not
// change while a World lives.
struct Room {
    const CupMst* mst = nullptr;
    int level = 0; // 0: not owned
    // Turned on by a throw that raises the score product, and never turned off again; without it
    // the room earns nothing between throws.
    bool isAuto = false;
    std::vector<Position> positions;
    int current = 0; // the position thrown from
    // Rates of 1.5 and 2 with a third position still locked give 3. A room without unlocked
    // positions gives 1.
    float HighScoreRate() const {
        float product = 1;
        for (const Position& p : positions)
            if (p.unlocked) product *= p.bestRate;
        return product;
    }
};

// Level 1 is the start, so a skill can be used without being bought first; buying raises the
// level.
struct Skill {
    const SkillMst* mst = nullptr;
    int level = 1;
    double running = 0;          // seconds left
    double lastFree = -Inf;      // the last free use
    int Seconds() const { return SkillManagerBase::SkillSecondOf(*mst, level); }
    double LevelUpPrice() const { return SkillManagerBase::LevelUpPointOf(*mst, level); }
    bool AtMax() const { return level >= mst->max_level; }
};

// One simulated player from start to end. Its balls, decorations and cup levels live in the global
// UserData lists, where the game's formulas can find them; the rest is in the members. A World is
// good for one run, because Run moves the result out.
class World {
public:
    // Builds the player's start from the master data and throws if none is loaded. The rooms must
    // exist before the start cups are given, since Own indexes into rooms_.
    explicit World(const SimOptions& o) : o_(o) {
        const TosswayServer::UserState& start = NewUser();
        points_ = std::stod(start.gamePoint);
        memory_ = start.memoryPoint;
        diamond_ = start.diamond;
        videoTickets_ = start.videoSkipTicket;
        timeTickets_[0] = start.timeTicketShort;
        timeTickets_[1] = start.timeTicketMidium;
        timeTickets_[2] = start.timeTicketLong;
        // Replaces the list set by EconomySim::Run, so only the start state's decorations count.
        UserData::DecorationObjeGetList.clear();
        for (int d : start.decoObjes) UserData::DecorationObjeGetList.emplace_back(d);
        // Rooms keep the order of the table, and Own looks them up by cupId - 1, so the table must
        // list cups 1, 2, 3 and so on without a gap.
        for (const CupMst& c : MstData::CupMsts) {
            Room r;
            r.mst = &c;
            for (const ThrowPositionMst& p : MstData::ThrowPositionMsts)
                if (p.CupId == c.cupId) r.positions.push_back({p.Id, p.UnlockLevel, false, 1});
            rooms_.push_back(r);
        }
        for (const auto& [cupId, level] : start.cups) Own(cupId, level);
        UserData::BallGetList.clear();
        for (int b : start.balls) UserData::BallGetList.emplace_back(b);
        // A skill that the start state does not mention stays at level 1.
        for (const SkillMst& s : MstData::SkillMsts) {
            Skill k;
            k.mst = &s;
            for (const auto& [id, level] : start.skills)
                if (id == s.skillId) k.level = level;
            skills_.push_back(k);
        }
        // -1 marks a room not reached. The first room counts as reached at time 0, so the table
        // needs at least one cup.
        result_.roomAt.assign(rooms_.size(), -1);
        result_.roomAt[0] = 0;
        room_ = 0;
    }

    SimResult Run() {
        const double end = o_.hours * 3600;
        double nextRow = 60;
        // The small tolerance keeps a rounding error in hours * 3600 from adding one more step.
        while (t_ < end - 1e-9) {
            Step();
            // Tested after the step: the 120th step brings t_ to 60, which writes row 1 and moves
            // the mark to 120. One test per step is enough, since a step is far shorter than a
            // minute.
            if (t_ + 1e-9 >= nextRow) {
                Row(static_cast<int>(std::lround(nextRow / 60)));
                nextRow += 60;
            }
        }
        // A run that ends inside a minute ends with that minute's row, as far as it went.
        if (nextRow - 60 < end - 1e-9) Row(static_cast<int>(std::ceil(end / 60)));
        return std::move(result_);
    }

private:
    static const TosswayServer::UserState& NewUser();

    double BallRate() const { return BallThrow::OwnedBallPointRate(); }
    bool Boosted() const { return Running(BoostSkill); }
    bool Running(int id) const {
        for (const Skill& s : skills_)
            if (s.mst->skillId == id) return s.running > 0;
        return false;
    }
    // Points of one automatic cup-in, with the best rates of all unlocked positions multiplied. A
    // thrown ball is paid in Throw with a single position's rate instead.
    double CupValue(const Room& r) const {
        return GameController::CupInPoint(r.mst->basePoint, r.mst->levelPointRate, r.level, BallRate(),
                                          r.HighScoreRate());
    }
    // Points per second: a value of 30 every 10 seconds gives 3. The floor of 1 prevents a
    // division by zero.
    double CupIncome(const Room& r) const {
        if (r.level == 0 || !r.isAuto) return 0;
        return CupValue(r) / std::max(1, r.mst->autoPointTime);
    }
    // The boost doubles the automatic income, and with it whatever is priced in income, such as
    // the point video; Throw pays without this factor.
    double Income() const {
        double sum = 0;
        for (const Room& r : rooms_) sum += CupIncome(r);
        return Boosted() ? sum * 2 : sum;
    }
    // Also serves as the index of the next room to buy, which works because rooms are bought in
    // order without gaps.
    int Owned() const {
        return static_cast<int>(std::count_if(rooms_.begin(), rooms_.end(), [](const Room& r) { return r.level > 0; }));
    }
    // The idle player begins each cycle with play: with 300 s of play and 3600 s away, t = 299.5
    // is play, 300 is away and 3900 is play again.
    bool Playing() const {
        if (o_.strategy != SimOptions::Strategy::Idle) return true;
        const double cycle = o_.idlePlaySeconds + o_.idleAwaySeconds;
        return std::fmod(t_, cycle) < o_.idlePlaySeconds;
    }
    // True for the idle strategy too.
    bool Adverts() const { return o_.strategy != SimOptions::Strategy::NoAdverts; }

    // Adds a new entry to CupLevelList, so it must run once per cup; BuyWithPoints edits the entry
    // for later levels.
    void Own(int cupId, int level) {
        Room& r = rooms_[static_cast<std::size_t>(cupId - 1)];
        r.level = level;
        Unlock(r);
        UserData::CupLevelList.emplace_back(cupId, level);
    }
    void Unlock(Room& r) {
        for (std::size_t i = 0; i < r.positions.size(); ++i) {
            Position& p = r.positions[i];
            // An open position is skipped so that its best rate is not set back to 1.
            if (p.unlocked || p.unlockLevel > r.level) continue;
            p.unlocked = true;
            p.bestRate = 1;
            // If one level opens several positions, the last of them is tried. Throw goes back to
            // the first position after a hit.
            if (o_.tryNewPositions) r.current = static_cast<int>(i); // the player tries the new position
        }
    }
    // The kind and text are read again by MinLevelCostSeconds, so their form matters beyond
    // display. cost is normally what was paid; Return puts the amount earned there.
    void Event(std::string kind, std::string what, double cost = 0, double roomIncome = 0) {
        // The text must be copied here before the next line moves it into the event.
        minuteLog_ += (minuteLog_.empty() ? "" : ";") + what;
        result_.events.push_back({t_, std::move(kind), std::move(what), cost, roomIncome});
    }

    // ---- missions -------------------------------------------------------------------------------------------
    const MissionMst* Mission() const {
        // Null once every mission is done, which callers have to check.
        return mission_ < MstData::MissionMsts.size() ? &MstData::MissionMsts[mission_] : nullptr;
    }
    // Only the current mission counts, so actions done before it came up are not credited. The
    // types name one action in several ways: with {UseSkill, UseBoost} a boost adds 1 to a mission
    // of either type.
    void MissionAdd(std::initializer_list<MissionType> types) {
        const MissionMst* m = Mission();
        if (!m) return;
        for (MissionType k : types)
            if (static_cast<int>(k) == m->type) ++missionValue_;
    }
    bool MissionCleared() const {
        const MissionMst* m = Mission();
        if (!m) return false;
        // Two types ignore the counter and look at what is owned: the level of the cup numbered
        // subValue, counted from 1, and the number of balls. Such a mission can be fulfilled the
        // moment it comes up.
        int value = missionValue_;
        if (m->type == static_cast<int>(MissionType::CupLevel))
            value = m->subValue >= 1 && m->subValue <= static_cast<int>(rooms_.size())
                        ? rooms_[static_cast<std::size_t>(m->subValue - 1)].level
                        : 0;
        if (m->type == static_cast<int>(MissionType::GetBallCount))
            value = static_cast<int>(UserData::BallGetList.size());
        return value >= m->clearValue;
    }

    // ---- one step ---------------------------------------------------------------------------------------------
    void Step() {
        const bool playing = Playing();
        // wasAway_ starts false, so the beginning of a run pays no idle earnings.
        if (playing && wasAway_) Return();
        wasAway_ = !playing;
        if (playing) points_ += Income() * Tick; // the app is closed while away: the idle earnings pay for it
        // Runs down after the income is added, so a boost of 30 s started by Decide covers exactly
        // the next 60 steps. Time away uses it up too.
        for (Skill& s : skills_) s.running = std::max(0.0, s.running - Tick);
        if (playing) {
            // The throw comes first so that its points and mission count can be used in this step.
            // Affordability is tested before Decide, which may spend the points.
            Throw();
            if (result_.firstLevelUpAffordable < 0 && CheapestLevel().second <= points_)
                result_.firstLevelUpAffordable = t_;
            Decide();
        }
        // Advanced last, so events carry the time at which their step began.
        t_ += Tick;
    }

    // Pays the whole absence in one sum, at the income of the moment of return.
    void Return() {
        const double away = o_.idleAwaySeconds;
        const int objects = static_cast<int>(objectsOwned_.size());
        // The more stage objects and decorations are given here, the more the call has to work
        // with, so both counts must be current; the cap then bounds the seconds paid.
        const int cap = LeaveAloneManager::MaxTime(objects, static_cast<int>(UserData::DecorationObjeGetList.size()),
                                                   7200);
        const double pay = LeaveAloneManager::CountedSeconds(away, cap) * Income();
        // Without an automatic room there is no income and so no event.
        if (pay > 0) {
            points_ += pay;
            Event("idle", "idle earnings", pay, Income());
        }
    }

    void Throw() {
        if (t_ + 1e-9 < nextThrow_) return;
        // Counted from the real throw and not from the due time: with 3.2 s between throws they
        // happen at 0, 3.5 and 7, since steps are half a second.
        nextThrow_ = t_ + o_.throwSeconds;
        ++throws_;
        MissionAdd({MissionType::ThrowCount});
        // The success rate is added up instead of drawn at random, so equal options give equal
        // runs. At 0.75 the sums are 0.75 (miss), 1.5, 1.25 and 1.0 (hits): three of four. With
        // air flow every throw adds a full 1.
        landing_ += Running(AirFlowSkill) ? 1.0 : o_.successRate;
        if (landing_ < 1) return;
        landing_ -= 1;
        ++cupIns_;
        Room& r = rooms_[static_cast<std::size_t>(room_)];
        Position& p = r.positions[static_cast<std::size_t>(r.current)];
        // A landing rate above 0 replaces the one computed from bounces and flight time.
        const float rate = o_.landingRate > 0 ? o_.landingRate
                                              : ThrowPosition::ThrowRate(o_.bounces, o_.flightSeconds * 0.5f + 1.0f);
        if (p.bestRate < rate) {
            p.bestRate = rate;
            // The first throw that beats 1 makes the room earn by itself.
            if (r.HighScoreRate() != 1.0f) r.isAuto = true;
        }
        // Paid with the position's best rate, even when this throw was worse.
        points_ += GameController::CupInPoint(r.mst->basePoint, r.mst->levelPointRate, r.level, BallRate(), p.bestRate);
        // Rated: back to the first position.
        r.current = 0;
    }

    // The owned room whose next level costs least, the earlier one on a tie. With no room left to
    // raise it returns null and an infinite cost, which no balance can reach.
    std::pair<Room*, double> CheapestLevel() {
        Room* best = nullptr;
        double cost = Inf;
        for (Room& r : rooms_) {
            if (r.level == 0 || r.level >= r.mst->levelLimit) continue;
            const double c = Cup::LevelUpCost(r.mst->levelUpUseRate, r.level);
            if (c < cost) {
                cost = c;
                best = &r;
            }
        }
        return {best, cost};
    }
    // The first ball not owned in table order, whatever its price; those marked paid are left out.
    // Null means all others are owned.
    const BallMst* NextBall() const {
        for (const BallMst& b : MstData::BallMsts) {
            if (b.paid == 1) continue;
            const bool owned = std::any_of(UserData::BallGetList.begin(), UserData::BallGetList.end(),
                                           [&](const BallData& d) { return d.ballId == b.ballId; });
            if (!owned) return &b;
        }
        return nullptr;
    }
    Skill* CheapestSkill() {
        Skill* best = nullptr;
        for (Skill& s : skills_)
            if (!s.AtMax() && (!best || s.LevelUpPrice() < best->LevelUpPrice())) best = &s;
        return best;
    }

    // The order matters: mission rewards come before memory points are spent, skills start before
    // the point video is valued, and diamonds go last because a ticket may bring points for a
    // second round of buying.
    void Decide() {
        // Missions.
        while (o_.claimMissions && MissionCleared()) {
            memory_ += Mission()->reward;
            Event("mission", "mission " + std::to_string(Mission()->id));
            // Moves on only after reward and event have read the current mission; the loop then
            // tests the next one, which may be fulfilled already.
            ++mission_;
            // Each mission counts from zero.
            missionValue_ = 0;
        }
        if (mission_ >= MstData::MissionMsts.size() && result_.allMissionsAt < 0) result_.allMissionsAt = t_;
        // Skills: a free use when due, otherwise a video (with adverts) or a video-skip ticket.
        for (Skill& s : skills_) {
            // A running skill is left to end, so its time is never extended.
            if (s.running > 0 || !o_.useSkills) continue;
            const bool free = t_ - s.lastFree >= SkillUseLayout::FreeUseSpan;
            // The last ticket is kept for the hourly point offer, which pays far more than a skill.
            const bool ticket = !free && !Adverts() && videoTickets_ > 1;
            if (!free && !Adverts() && !ticket) continue;
            // Only a free use restarts the waiting time; a video or a ticket leaves the next free
            // use where it was.
            if (free) s.lastFree = t_;
            if (ticket) --videoTickets_;
            s.running = s.Seconds();
            const bool boost = s.mst->skillId == BoostSkill;
            // Reported under the general and the particular type, so a mission of either kind
            // advances.
            MissionAdd({MissionType::UseSkill, boost ? MissionType::UseBoost : MissionType::UseAirFlow});
            Event(boost ? "boost" : "airflow", std::string(boost ? "boost" : "air flow") +
                                                   (free ? " (free)" : ticket ? " (ticket)" : " (video)"));
        }
        // Videos on offer; without adverts the point offer takes a video-skip ticket.
        if (o_.takeOffers && t_ - lastPointVideo_ >= PointGetVideoSpan() && Income() > 0 &&
            (Adverts() || videoTickets_ > 0)) {
            lastPointVideo_ = t_;
            // Valued at the present income, so a boost started just above doubles it. Without
            // income the offer is left for later.
            points_ += Income() * GameController::PointGetVideoSeconds;
            if (!Adverts()) --videoTickets_;
            Event("video", Adverts() ? "point video" : "point video (ticket)");
        }
        if (Adverts() && o_.takeOffers) {
            if (t_ - lastDiamondVideo_ >= DiamondVideoSpan) {
                lastDiamondVideo_ = t_;
                diamond_ += 10;
                Event("video", "diamond video");
            }
        }
        // Memory points: the stage objects of the owned rooms, then the next room.
        for (bool bought = true; bought;) {
            // Each pass buys at most one thing, and the loop ends with the first pass that buys
            // nothing.
            bought = false;
            const StageObjeMst* cheapest = nullptr;
            for (const StageObjeMst& s : MstData::StageObjeMst) {
                // Rows for unknown cups are dropped before their number is used as an index.
                if (s.cupId < 1 || s.cupId > static_cast<int>(rooms_.size())) continue;
                if (rooms_[static_cast<std::size_t>(s.cupId - 1)].level == 0 ||
                    std::find(objectsOwned_.begin(), objectsOwned_.end(), s.objeId) != objectsOwned_.end())
                    continue;
                if (!cheapest || s.price < cheapest->price) cheapest = &s;
            }
            if (cheapest) {
                if (cheapest->price <= memory_) {
                    memory_ -= cheapest->price;
                    objectsOwned_.push_back(cheapest->objeId);
                    Event("object", "object " + std::to_string(cheapest->objeId));
                    bought = true;
                }
                // As long as an owned room lacks an object, the next room is not considered, even
                // if it would be affordable. If the object was too dear, bought is still false and
                // the loop ends here.
                continue;
            }
            // With two rooms owned this is index 2, which is cup 3.
            const int next = Owned();
            if (next < static_cast<int>(rooms_.size()) &&
                rooms_[static_cast<std::size_t>(next)].mst->price <= memory_) {
                memory_ -= rooms_[static_cast<std::size_t>(next)].mst->price;
                Own(next + 1, 1);
                room_ = next; // the offer to move there, taken
                result_.roomAt[static_cast<std::size_t>(next)] = t_;
                Event("room", "room " + std::to_string(next + 1));
                bought = true;
            }
        }
        // Runs a second time only if a ticket added points in between.
        BuyWithPoints();
        if (o_.spendDiamonds && SpendDiamondsAndTickets()) BuyWithPoints();
    }

    // Game points: the cheapest affordable thing, again and again.
    void BuyWithPoints() {
        for (;;) {
            // All three candidates are looked up anew each time, as every purchase changes a price
            // or what is left.
            const auto [cup, levelCost] = CheapestLevel();
            const BallMst* ball = o_.buyBalls ? NextBall() : nullptr;
            Skill* skill = o_.buySkills ? CheapestSkill() : nullptr;
            const double ballCost = ball ? ball->pointPrice : Inf;
            const double skillCost = skill ? skill->LevelUpPrice() : Inf;
            const double cost = std::min({levelCost, ballCost, skillCost});
            // Infinite cost ends the loop too, so whichever branch is taken below has a real cup,
            // ball or skill behind it.
            if (!(cost <= points_)) break;
            // Only whole points are taken: a price of 12.7 needs 12.7 in hand but costs 12, while
            // the event keeps 12.7.
            points_ -= std::floor(cost);
            // Comparing doubles exactly works here because min returns one of the three unchanged.
            // On a tie the level goes before the ball, and the ball before the skill.
            if (cost == levelCost) {
                // Read before the level rises, because MinLevelCostSeconds divides the price by
                // what the room earned until then.
                const double income = CupIncome(*cup);
                ++cup->level;
                for (CupLevelMpo& l : UserData::CupLevelList)
                    if (l.cupId == cup->mst->cupId) l.level = cup->level;
                // Must follow the new level, which decides what opens.
                Unlock(*cup);
                Event("level", "cup " + std::to_string(cup->mst->cupId) + " Lv." + std::to_string(cup->level), cost,
                      income);
            } else if (cost == ballCost) {
                UserData::BallGetList.emplace_back(ball->ballId);
                Event("ball", "ball " + std::to_string(ball->ballId), cost);
                if (!NextBall() && result_.allBallsAt < 0) result_.allBallsAt = t_;
            } else {
                ++skill->level;
                Event("skill", std::string(skill->mst->skillId == BoostSkill ? "boost" : "air flow") + " Lv." +
                                   std::to_string(skill->level),
                      cost);
            }
        }
    }

    // The cheapest thing the player would buy with game points next (infinite: nothing left).
    double NextPurchaseCost() {
        // Follows the same options as BuyWithPoints, so the shortfall worked out from it belongs
        // to something that will really be bought.
        double need = CheapestLevel().second;
        if (const BallMst* b = o_.buyBalls ? NextBall() : nullptr) need = std::min(need, b->pointPrice);
        if (Skill* s = o_.buySkills ? CheapestSkill() : nullptr) need = std::min(need, s->LevelUpPrice());
        return need;
    }

    // Diamonds and tickets, as a player weighs them: a held time ticket is used when the next purchase is more
    // than a minute of income away and the ticket pays for it; a time ticket's reward is bought with diamonds only
    // on a wait of three minutes; without adverts a pack of video-skip tickets is bought when none is held (its
    // price is kept back for that); every other diamond goes to the cheapest decoration on sale. True when points
    // came in.
    bool SpendDiamondsAndTickets() {
        bool paid = false;
        const std::vector<TicketMst>& tickets = MstData::TimeTicketMsts;
        const TicketMst* pack = nullptr;
        for (const TicketMst& t : tickets)
            if (t.ticketType == 2 && (!pack || t.price < pack->price)) pack = &t;
        // Video-skip tickets are worth diamonds only to a player who would otherwise watch for skills or offers.
        const bool wantsPacks = !Adverts() && pack && (o_.useSkills || o_.takeOffers);
        // Bought only when the last ticket is gone, so packs never pile up.
        if (wantsPacks && videoTickets_ == 0 && diamond_ >= pack->price) {
            diamond_ -= pack->price;
            videoTickets_ += pack->value;
            Event("ticket", "video-skip x" + std::to_string(pack->value), pack->price);
        }
        // Held back even right after a purchase, for the next pack: with 50 diamonds and a pack at
        // 30, only 20 are free for other things.
        const int reserve = wantsPacks ? pack->price : 0;
        const double income = Income();
        const double shortfall = NextPurchaseCost() - points_;
        // An infinite shortfall means nothing is left to buy, so no ticket is spent on it.
        if (income > 0 && std::isfinite(shortfall) && shortfall > 0) {
            // A shortfall of 6000 at 50 points per second is a wait of 120 s: long enough to use a
            // held ticket, too short to buy one.
            const double wait = shortfall / income;
            // The shortest time ticket that covers the shortfall: a held one, else one bought.
            const TicketMst* use = nullptr;
            bool held = false;
            for (const TicketMst& t : tickets) {
                // A ticket that would not close the gap by itself is passed over; tickets are not
                // combined.
                if (t.ticketType != 1 || TimeTicketNode::RewardPoints(income, t) < shortfall) continue;
                const bool have = timeTickets_[static_cast<int>(TimeTicketNode::LengthOf(t.ticketId))] > 0;
                const bool buy = !have && wait > BuyTicketWait && diamond_ - reserve >= t.price;
                // Holding a ticket of this length rules out buying one, even if the wait is too
                // short to use it.
                if (!(have && wait > TicketWait) && !buy) continue;
                // The smallest value wins, and held must follow the choice, as it decides below
                // whether a ticket or diamonds are taken.
                if (!use || t.value < use->value) {
                    use = &t;
                    held = have;
                }
            }
            if (use) {
                if (held) --timeTickets_[static_cast<int>(TimeTicketNode::LengthOf(use->ticketId))];
                else diamond_ -= use->price;
                points_ += TimeTicketNode::RewardPoints(income, *use);
                paid = true;
                Event("ticket", "time ticket " + std::to_string(use->value / 3600) + " h" +
                                    (held ? " (held)" : " (" + std::to_string(use->price) + " diamonds)"),
                      held ? 0 : use->price);
            }
        }
        // Decorations of the owned rooms, cheapest first.
        const int next = Owned() < static_cast<int>(rooms_.size()) ? Owned() + 1 : 0;
        for (;;) {
            const DecorationObjeMst* cheapest = nullptr;
            for (const DecorationObjeMst& d : MstData::DecorationObjeMst) {
                // next is the number of the room to be bought next, or 0 when all are owned.
                if (!DecorationObjePurchase::OnSale(d.cupId, next)) continue;
                const bool owned = std::any_of(UserData::DecorationObjeGetList.begin(),
                                               UserData::DecorationObjeGetList.end(),
                                               [&](const DecorationObjeData& o) { return o.id == d.objeId; });
                if (!owned && (!cheapest || d.price < cheapest->price)) cheapest = &d;
            }
            // Stops at the cheapest one it cannot pay for, since all others cost at least as much.
            if (!cheapest || diamond_ - reserve < cheapest->price) break;
            diamond_ -= cheapest->price;
            UserData::DecorationObjeGetList.emplace_back(cheapest->objeId);
            Event("decoration", "decoration " + std::to_string(cheapest->objeId), cheapest->price);
        }
        return paid;
    }

    static double PointGetVideoSpan() { return 3600; }

    // An estimate for the minute row only; no decision uses it. It is the time until a mission can
    // be claimed, something can be bought or a skill is free, and it looks at balls and skills
    // whatever the buying options say.
    double Wait() {
        if (MissionCleared()) return 0;
        const double income = Income();
        double need = Inf;
        need = std::min(need, CheapestLevel().second);
        if (const BallMst* b = NextBall()) need = std::min(need, b->pointPrice);
        if (Skill* s = CheapestSkill()) need = std::min(need, s->LevelUpPrice());
        // Needing 500 with 200 in hand at 10 points per second gives 30 s; without income the wait
        // is infinite.
        double wait = need <= points_ ? 0 : income > 0 ? (need - points_) / income : Inf;
        // A running skill is left out; one whose free use is overdue gives 0.
        for (const Skill& s : skills_)
            if (s.running <= 0) wait = std::min(wait, std::max(0.0, s.lastFree + SkillUseLayout::FreeUseSpan - t_));
        return wait;
    }

    void Row(int minute) {
        SimRow r;
        r.minute = minute;
        r.gamePoint = points_;
        r.pointsPerSecond = Income();
        r.memoryPoint = memory_;
        r.diamond = diamond_;
        r.videoTicket = videoTickets_;
        r.timeTickets = timeTickets_[0] + timeTickets_[1] + timeTickets_[2];
        r.decorations = static_cast<int>(UserData::DecorationObjeGetList.size());
        r.rooms = Owned();
        // Counted from 1 in the output, from 0 inside.
        r.room = room_ + 1;
        r.balls = static_cast<int>(UserData::BallGetList.size());
        r.missions = static_cast<int>(mission_);
        r.throws = throws_;
        r.cupIns = cupIns_;
        for (const Room& room : rooms_) r.cupLevels.push_back(room.level);
        r.bought = std::move(minuteLog_);
        // A moved-from string has no guaranteed content, so it is emptied for the next minute.
        minuteLog_.clear();
        const double w = Wait();
        // -1 stands for no foreseeable moment, as infinity would be awkward to print.
        r.waitSeconds = std::isfinite(w) ? w : -1;
        result_.rows.push_back(std::move(r));
    }

    SimOptions o_;
    SimResult result_;
    double t_ = 0;
    double points_ = 0;
    int memory_ = 0, diamond_ = 0, videoTickets_ = 0;
    int timeTickets_[3] = {0, 0, 0}; // held, by TimeLength
    // Never resized after construction, so the pointers handed out by CheapestLevel stay valid.
    std::vector<Room> rooms_;
    std::vector<Skill> skills_;
    std::vector<int> objectsOwned_;
    int room_ = 0;
    // Index of the current mission, and so also the number of missions done.
    std::size_t mission_ = 0;
    int missionValue_ = 0;
    double nextThrow_ = 0, landing_ = 0;
    double lastPointVideo_ = -Inf, lastDiamondVideo_ = -Inf;
    bool wasAway_ = false;
    int throws_ = 0, cupIns_ = 0;
    std::string minuteLog_;
};

// Empty until LoadMaster assigns to it through the reference; as a function static it is created
// on first use.
std::optional<TosswayServer::MasterData>& Loaded() {
    static std::optional<TosswayServer::MasterData> master;
    return master;
}

const TosswayServer::UserState& World::NewUser() {
    if (!Loaded()) throw std::runtime_error("no master data loaded");
    return Loaded()->newUser;
}

} // namespace

void EconomySim::LoadMaster(const std::string& masterPath) {
    // Read into a local first, so if loading throws, the tables and the start state of an earlier
    // load are still in place.
    TosswayServer::MasterData master = TosswayServer::MasterData::Load(masterPath);
    Wire::MstData::MstListMpo all;
    all.missionMstMpoList = AsList(master.missions);
    all.cupMstMpoList = AsList(master.cups);
    all.stageObjeMstMpoList = AsList(master.stageObjes);
    all.decoObjeMstMpoList = AsList(master.decoObjes);
    all.throwPositionMstMpoList = AsList(master.throwPositions);
    all.ballMstList = AsList(master.balls);
    all.skillMstDataList = AsList(master.skills);
    LoadDataConverter::ApplyMstList(all);
    // The shop's ticket list comes on its own call in the game (LoadManager::TicketLoad), row by row as here.
    MstData::TimeTicketMsts.clear();
    for (const auto& row : master.tickets)
        MstData::TimeTicketMsts.emplace_back(row.ticket_id, row.ticket_type, row.value, row.price);
    // Moved last, since every list above is copied from it.
    Loaded() = std::move(master);
}

SimResult EconomySim::Run(const SimOptions& options) {
    // The World constructor only appends to CupLevelList, so without this clearing a second run
    // would still hold the cups of the first.
    UserData::CupLevelList.clear();
    UserData::BallGetList.clear();
    UserData::DecorationObjeGetList = UserData::StartDecorationObjeGetList();
    return World(options).Run();
}

const char* EconomySim::StrategyName(SimOptions::Strategy strategy) {
    switch (strategy) {
    case SimOptions::Strategy::Adverts: return "adverts";
    case SimOptions::Strategy::NoAdverts: return "no-adverts";
    case SimOptions::Strategy::Idle: return "idle";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

// The longest time without an event of any kind, counted from 0. Events at 10 and 50 with until =
// 70 give gaps of 10, 40 and 20, so the answer is 40.
double SimResult::LongestDryStretch(double until) const {
    double last = 0, longest = 0;
    for (const SimEvent& e : events) {
        // Events are stored in order of time, so the first late one ends the search.
        if (e.at >= until) break;
        longest = std::max(longest, e.at - last);
        last = e.at;
    }
    // The stretch after the last event counts as well; without events the answer is until.
    return std::max(longest, until - last);
}

// For each cup, the quickest that one of its levels was earned back by the room's own income, in
// seconds; -1 if no level qualifies.
std::vector<double> SimResult::MinLevelCostSeconds() const {
    std::vector<double> out(roomAt.size(), -1);
    for (const SimEvent& e : events) {
        // Levels bought while the room earned nothing are left out, which also avoids dividing by
        // zero.
        if (e.kind != "level" || e.roomIncome <= 0) continue;
        // Relies on the text written by BuyWithPoints: "cup 3 Lv.12" leaves "3 Lv.12", where stoi
        // stops at the space and gives 3, so index 2.
        const std::size_t cup = static_cast<std::size_t>(std::stoi(e.what.substr(4))) - 1;
        if (cup >= out.size()) continue;
        // A price of 600 at 20 points per second is 30 s.
        const double s = e.cost / e.roomIncome;
        if (out[cup] < 0 || s < out[cup]) out[cup] = s;
    }
    return out;
}
