#pragma once

#include <cstdint>

namespace velmor {
namespace gamedata {
namespace AchievementID {

// The achievements: each id names one achievement of the cop career and one of the racer
// career (for some ids the two differ). Saves name achievement records by key, never by id.
enum AchievementID : int32_t
{
    TutorialOrTakedown = 0,       // cop "TUTORIAL", racer "BREAKINGTHELAW"
    Bounty = 1,                   // "BOUNTY"
    Tier1Rating = 2,              // "TIER1_RATING"
    Tier2Rating = 3,              // "TIER2_RATING"
    Tier3Rating = 4,              // "TIER3_RATING"
    Tier4Rating = 5,              // "TIER4_RATING"
    EventInterceptor = 6,         // "EVENT_INTERCEPTOR": interceptor wins, Quorvane for the racer
    EventCrackdownEliminator = 7, // "EVENT_CRACKDOWN_ELIMINATOR"
    EventAPBRoadRace = 8,         // "EVENT_APB_ROADRACE"
    EventTimeAttackSpeedTrap = 9, // "EVENT_TIMEATTACK_SPEEDTRAP"
    MultiplayerPlayed = 10,       // "MULTIPLAYER_PLAYED"
    MultiplayerWon = 11,          // "MULTIPLAYER_WON"
    SpikeStripOilSlick = 12,      // "SPIKESTRIP_OILSLICK"
    RoadblockOverdrive = 13,      // "ROADBLOCK_OVERDRIVE"
    EMPJammer = 14,               // "EMP_JAMMER"
    Speed = 15,                   // "SPEED"
    Nitrous = 16,                 // "NITROUS"
    Drift = 17,                   // "DRIFT"
    Nudge = 18,                   // "NUDGE"
    NearMiss = 19,                // "NEARMISS"
    Collidables = 20,             // "COLLIDABLES"
    Handbrake = 21,               // "HANDBRAKE"
    CleanDriving = 22,            // "CLEANDRIVING"
    Distance = 23,                // "DISTANCE"
};

constexpr int32_t kCount = 24;

} // namespace AchievementID
} // namespace gamedata
} // namespace velmor
