/*
 * Holds the achievements of both careers and drives them through a race. StartEvent subscribes to
 * the local driver and keeps the race; driver events and fixed steps are then passed to the
 * achievements of the career selected at that moment, and Commit has them pay and store what they
 * reached. A raised achievement calls back into AchievementReached, which notes its id and reports
 * it to usage tracking. At the race end RunCommitCycle repeats updates and commits until the
 * career points settle. Initialize must run before a race, since it loads the committed state that
 * progress builds on.
 */
#include "velmor/gamedata/Achievements.h"

#include "TesselWrapper.h"
#include "velmor/car/DriverEvents.h"
#include "velmor/car/RaceView.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/driveractions/DriverActionEvents.h"
#include "velmor/event/RaceEvents.h"
#include "velmor/gamedata/achievements/AchievementStringDescription.h"
#include "velmor/gamedata/ActionAchievement.h"
#include "velmor/gamedata/EventTypeRatingAchievement.h"
#include "velmor/gamedata/FloatingPointAchievement.h"
#include "velmor/gamedata/Log.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/StarAchievement.h"
#include "velmor/powerups/PowerUpEvent.h"
#include "velmor/save/SaveGame.h"
#include "zo/Format.h"
#include "zo/log/Log.h"
#include "zo/serialization/Database.h"

#include <algorithm>

namespace velmor {
namespace gamedata {

using namespace achievements;
using zo::serialization::Object;
namespace ID = AchievementID;

// Names the object in the save that holds all achievement records. With another text, progress
// already stored would not be found and would start again from nothing.
const zo::String Achievements::DATABASE_ACHIEVEMENTS = u"Achievements";

namespace {

using Five = std::array<int32_t, 5>;

// Rewards (career points) and requirements shared by several achievements.
constexpr Five kPowerUpRewards = {1000, 2500, 5000, 10000, 50000};
// Paired with the rewards by index: entry 0 belongs to level 1. Going from 4 successes to 30
// passes 5, 10 and 25, so levels 1 to 3 pay 1000 + 2500 + 5000 = 8500 points.
constexpr Five kPowerUpCounts = {5, 10, 25, 50, 100};
constexpr Five kMultiplayerRewards = {1000, 2500, 5000, 7500, 10000};
constexpr Five kMultiplayerCounts = {10, 25, 50, 75, 100};
// Three entries, so achievements built on this table have three levels to pay, not five.
constexpr std::array<int32_t, 3> kEventTypeRewards = {1000, 2000, 3000};

} // namespace

Achievements::Achievements(std::shared_ptr<ProgressionManager> progression, std::shared_ptr<Options> options)
    : m_Progression(std::move(progression)), m_Options(std::move(options))
{
    using namespace driveractions;
    using powerups::PowerUpID;
    // Cop first: the loops below rely on this order to keep each id's cop achievement ahead of its
    // racer one.
    constexpr CareerType kBoth[] = {kCareerCop, kCareerRacer};

    // The list's order; each id's cop achievement comes before its racer achievement.
    for (CareerType career : kBoth)
        AddAchievement(new StarAchievement(this, career, ID::Tier1Rating, u"TIER1_RATING", 0, {5000, 10000, 50000}));
    // The number after the key is the tier counted from 0, so tier 2 passes 1.
    for (CareerType career : kBoth)
        AddAchievement(new StarAchievement(this, career, ID::Tier2Rating, u"TIER2_RATING", 1, {10000, 20000, 75000}));
    for (CareerType career : kBoth)
        AddAchievement(new StarAchievement(this, career, ID::Tier3Rating, u"TIER3_RATING", 2, {15000, 25000, 100000}));
    for (CareerType career : kBoth)
        AddAchievement(new StarAchievement(this, career, ID::Tier4Rating, u"TIER4_RATING", 3, {20000, 30000, 275000}));
    for (CareerType career : kBoth)
        AddAchievement(new NitrousAchievement<5>(this, career, ID::Nitrous, u"NITROUS", {1000, 2500, 5000, 10000, 20000},
                                                 {100, 250, 500, 1000, 2000}));
    AddAchievement(new PowerupSuccessAchievement<PowerUpID::SpikeStrip, 5>(
        this, kCareerCop, ID::SpikeStripOilSlick, u"SPIKESTRIP_OILSLICK", kPowerUpRewards, kPowerUpCounts));
    AddAchievement(new PowerupSuccessAchievement<PowerUpID::OilSlick, 5>(
        this, kCareerRacer, ID::SpikeStripOilSlick, u"SPIKESTRIP_OILSLICK", kPowerUpRewards, kPowerUpCounts));
    AddAchievement(new PowerupSuccessAchievement<PowerUpID::Roadblock, 5>(
        this, kCareerCop, ID::RoadblockOverdrive, u"ROADBLOCK_OVERDRIVE", kPowerUpRewards, kPowerUpCounts));
    AddAchievement(new PowerupSuccessAchievement<PowerUpID::Overdrive, 5>(
        this, kCareerRacer, ID::RoadblockOverdrive, u"ROADBLOCK_OVERDRIVE", kPowerUpRewards, kPowerUpCounts));
    AddAchievement(new PowerupSuccessAchievement<PowerUpID::EMP, 5>(this, kCareerCop, ID::EMPJammer, u"EMP_JAMMER",
                                                                      kPowerUpRewards, kPowerUpCounts));
    // The racer's side counts an event, an EMP stopped by a jammer, where the other power-up
    // achievements here count successes of a power-up.
    AddAchievement(new ActionAchievement<powerups::JammerStoppedEMPEvent::kId, 5>(
        this, kCareerRacer, ID::EMPJammer, u"EMP_JAMMER", kPowerUpRewards, kPowerUpCounts));
    // The two careers may share an id and a key while counting different wins, because their
    // records lie under separate career objects in the save.
    AddAchievement(new EventTypeRatingAchievement<event::WinInterceptorEvent>(
        this, kCareerCop, ID::EventInterceptor, u"EVENT_INTERCEPTOR", kEventTypeRewards));
    AddAchievement(new EventTypeRatingAchievement<event::WinQuorvaneEvent>(
        this, kCareerRacer, ID::EventInterceptor, u"EVENT_INTERCEPTOR", kEventTypeRewards));
    for (CareerType career : kBoth)
        AddAchievement(new EventTypeRatingAchievement<event::WinRoadRaceEvent>(
            this, career, ID::EventAPBRoadRace, u"EVENT_APB_ROADRACE", kEventTypeRewards));
    AddAchievement(new EventTypeRatingAchievement<event::WinCrackdownEvent>(
        this, kCareerCop, ID::EventCrackdownEliminator, u"EVENT_CRACKDOWN_ELIMINATOR", kEventTypeRewards));
    AddAchievement(new EventTypeRatingAchievement<event::WinEliminatorEvent>(
        this, kCareerRacer, ID::EventCrackdownEliminator, u"EVENT_CRACKDOWN_ELIMINATOR", kEventTypeRewards));
    for (CareerType career : kBoth)
        AddAchievement(new EventTypeRatingAchievement<event::WinCheckpointEvent>(
            this, career, ID::EventTimeAttackSpeedTrap, u"EVENT_TIMEATTACK_SPEEDTRAP", kEventTypeRewards));
    for (CareerType career : kBoth)
        AddAchievement(new DriftAchievement<5>(this, career, ID::Drift, u"DRIFT", {5000, 10000, 25000, 50000, 100000},
                                               {25, 50, 100, 250, 500}));
    for (CareerType career : kBoth)
        AddAchievement(new ActionAchievement<NearMissEvent::kId, 5>(
            this, career, ID::NearMiss, u"NEARMISS", {1000, 2500, 5000, 10000, 20000}, {10, 25, 50, 100, 200}));
    for (CareerType career : kBoth)
        AddAchievement(new ActionAchievement<NudgeEvent::kId, 5>(this, career, ID::Nudge, u"NUDGE",
                                                                 {1000, 2500, 5000, 10000, 50000}, {25, 50, 100, 200, 500}));
    for (CareerType career : kBoth)
        AddAchievement(new ActionAchievement<HandbrakeTurnEvent::kId, 5>(
            this, career, ID::Handbrake, u"HANDBRAKE", {1000, 2500, 5000, 10000, 50000}, {1, 5, 10, 15, 20}));
    // One level with a requirement of 1: the first completion reaches the top and pays 5000. The
    // racer achievement of the same id has its own key and five levels.
    AddAchievement(new ActionAchievement<event::TutorialCompletedEvent::kId, 1>(this, kCareerCop, ID::TutorialOrTakedown,
                                                                                 u"TUTORIAL", {5000}, {1}));
    AddAchievement(new ActionAchievement<CopTakedownEvent::kId, 5>(this, kCareerRacer, ID::TutorialOrTakedown,
                                                                   u"BREAKINGTHELAW", {1000, 2500, 5000, 10000, 50000},
                                                                   {1, 10, 25, 50, 100}));
    for (CareerType career : kBoth)
        AddAchievement(new ActionAchievement<CleanRunEvent::kId, 5>(this, career, ID::CleanDriving, u"CLEANDRIVING",
                                                                    {5000, 10000, 25000, 50000, 100000},
                                                                    {50, 150, 250, 500, 1000}));
    for (CareerType career : kBoth)
        AddAchievement(new DistanceAchievement<5>(this, career, ID::Distance, u"DISTANCE",
                                                  {1000, 2500, 5000, 10000, 50000},
                                                  {25000, 50000, 100000, 250000, 500000}));
    for (CareerType career : kBoth)
        AddAchievement(new TopSpeedAchievement<5>(this, career, ID::Speed, u"SPEED", {1000, 2500, 5000, 10000, 20000},
                                                  {288, 320, 360, 400, 440}));
    for (CareerType career : kBoth)
        AddAchievement(new ActionAchievement<event::MultiplayerRaceEndedEvent::kId, 5>(
            this, career, ID::MultiplayerPlayed, u"MULTIPLAYER_PLAYED", kMultiplayerRewards, kMultiplayerCounts));
    // Shares the multiplayer tables, so a change to those numbers also changes what collidables
    // need and pay.
    for (CareerType career : kBoth)
        AddAchievement(new ActionAchievement<car::TrackCollidableHitEvent::kId, 5>(
            this, career, ID::Collidables, u"COLLIDABLES", kMultiplayerRewards, kMultiplayerCounts));
    for (CareerType career : kBoth)
        AddAchievement(new ActionAchievement<event::MultiplayerRaceWonEvent::kId, 5>(
            this, career, ID::MultiplayerWon, u"MULTIPLAYER_WON", kMultiplayerRewards, kMultiplayerCounts));
    // The largest requirement, 6000000, is below 16777216, so it passes through the float of
    // GetAchievementRequirement and GrantLevel without rounding.
    for (CareerType career : kBoth)
        AddAchievement(new BountyAchievement<5>(this, career, ID::Bounty, u"BOUNTY", {3000, 8000, 15000, 25000, 100000},
                                                {300000, 800000, 1500000, 2500000, 6000000}));
}

Achievements::~Achievements()
{
    // The driver was given a plain pointer to this object, so a driver that is still alive must
    // drop it here. The weak pointer yields null when the driver has already gone.
    if (const std::shared_ptr<car::Driver> driver = m_Driver.lock())
        driver->RemoveEventListener(this);
}

void Achievements::AddAchievement(AchievementLogic* logic)
{
    // The place in the list is also the order in which achievements are updated, committed and
    // reported.
    m_Logics.push_back(std::shared_ptr<AchievementLogic>(logic));
}

void Achievements::Initialize()
{
    Object achievements;
    {
        // The lock is held only while the shared object is found or made. Each achievement takes
        // it again for its own record in the loop below.
        save::SaveGame::Access save(m_Progression->GetSaveGame());
        Object root = save.GetRoot();
        achievements = root.Get<Object>(DATABASE_ACHIEVEMENTS);
        if (!achievements.IsValid())
        {
            achievements = save.GetDatabase().CreateObject();
            root.Set<Object>(DATABASE_ACHIEVEMENTS, achievements);
        }
    }
    // Each achievement makes its career's object and its own record when they are missing.
    for (const std::shared_ptr<AchievementLogic>& logic : m_Logics)
        logic->Initialize(achievements);
}

void Achievements::Erase()
{
    save::SaveGame::Access save(m_Progression->GetSaveGame());
    // Initialize has to follow: it makes a new object and gives each achievement a record below
    // it.
    save.GetRoot().Unset(DATABASE_ACHIEVEMENTS);
}

CareerType Achievements::GetSelectedCareer() const
{
    // Narrows the stored selection to one of two values, so the filters that compare it with an
    // achievement's career always pick exactly one career.
    return m_Progression->GetSelectedCareer() == kCareerRacer ? kCareerRacer : kCareerCop;
}

bool Achievements::IsRaceRunning() const
{
    // The order matters: the pointer is used only after it is known to be set and its actor is
    // known to be alive, since the race can be unloaded while m_Race still refers to it.
    return m_Race && !m_Race.GetActorReference().expired() && m_Race->IsInRaceState();
}

void Achievements::StartEvent(const zo::componentsold::component_ptr<car::RaceView>& race,
                              const std::shared_ptr<car::RaycastDriver>& driver)
{
    if (driver)
        driver->AddEventListener(this);
    else
    {
        // Without a driver no events arrive, but the race is still kept and the achievements still
        // get StartEvent and the per-step updates. The lock is for the log channel.
        save::SaveGame::Access save(m_Progression->GetSaveGame());
        if (logWarning.enabled)
            logWarning.stream << "achievements: the loaded race has no local driver; its events are not counted\n";
    }
    // Held weakly, so the achievements do not keep a driver alive after its race.
    m_Driver = driver;
    m_Race = race;
    const CareerType career = GetSelectedCareer();
    for (const std::shared_ptr<AchievementLogic>& logic : m_Logics)
    {
        if (logic->GetCareer() == career)
            logic->StartEvent(race, driver);
    }
}

void Achievements::UpdateEvent(const zo::Timestep& step)
{
    // There is no test of the race state here, unlike in OnEvent; the caller must step this only
    // while the race is being driven.
    const CareerType career = GetSelectedCareer();
    for (const std::shared_ptr<AchievementLogic>& logic : m_Logics)
    {
        if (logic->GetCareer() == career)
            logic->UpdateEvent(step);
    }
}

bool Achievements::OnEvent(const zo::Event& event)
{
    // Intro, outro and results do not count; completing the tutorial counts whenever it
    // comes.
    if (event.GetId() != event::TutorialCompletedEvent::kId && !IsRaceRunning())
        return false;
    const CareerType career = GetSelectedCareer();
    bool handled = false;
    for (const std::shared_ptr<AchievementLogic>& logic : m_Logics)
    {
        // The call stands on the left of the || so that it is made even when an earlier
        // achievement has returned true. The other way round, the rest of the list would miss the
        // event.
        if (logic->GetCareer() == career)
            handled = logic->OnEvent(event) || handled;
    }
    return handled;
}

void Achievements::UpdateProgression()
{
    const CareerType career = GetSelectedCareer();
    for (const std::shared_ptr<AchievementLogic>& logic : m_Logics)
    {
        if (logic->GetCareer() == career)
            logic->UpdateProgression();
    }
}

void Achievements::Commit()
{
    // Read once, so the whole pass stays with one career.
    const CareerType career = GetSelectedCareer();
    for (const std::shared_ptr<AchievementLogic>& logic : m_Logics)
    {
        if (logic->GetCareer() == career)
            logic->Commit();
    }
    // Comes after the loop so that the progression takes in the points just paid.
    m_Progression->UpdateProgression();
}

void Achievements::Reset()
{
    // Covers both careers because the developer cheat raises both, while Commit stores only the
    // selected one.
    for (const std::shared_ptr<AchievementLogic>& logic : m_Logics)
        logic->Reset();
}

void Achievements::AchievementReached(AchievementLogic& logic)
{
    // The list holds ids without a career or level. Further levels of the same id, in either
    // career, add no second entry and no second report until the list is cleared.
    const int32_t id = logic.GetID();
    if (std::find(m_NewlyReached.begin(), m_NewlyReached.end(), id) != m_NewlyReached.end())
        return;
    m_NewlyReached.push_back(id);

    // The id is already in the list at this point, so the statistics screen shows the achievement
    // even when there is no tracking.
    TesselWrapper* tracking = TesselWrapper::GetInstance();
    if (tracking == nullptr)
        return;
    const int32_t level = logic.GetLevel();
    const AchievementInfo info =
        AchievementStringDescription::GetAchievementInfo(*this, logic.GetID(), logic.GetCareer(), level);
    const zo::FormatOptions& options = zo::FormatOptions::Default;
    // The three texts are kept in named strings because LogEvent gets plain character pointers,
    // which must stay valid during the call.
    const std::string name =
        zo::StringToStdString(zo::Format(options, u"Name of Achievement or Key Event: {0}", info.description));
    const std::string type = zo::StringToStdString(zo::Format(options, u"Type of Achievement: {0}", info.title));
    const std::string levelText = zo::StringToStdString(zo::Format(options, u"Level: {0}", level));
    // All three texts go out under the same key type, so only the prefix of each tells them apart.
    tracking->LogEvent(kTrackingEvent, kTrackingKeyType, name.c_str(), kTrackingKeyType, type.c_str(), kTrackingKeyType,
                       levelText.c_str());
}

AchievementLogic* Achievements::FindAchievement(AchievementID::AchievementID id, CareerType career) const
{
    for (const std::shared_ptr<AchievementLogic>& logic : m_Logics)
    {
        if (logic->GetID() == id && logic->GetCareer() == career)
            return logic.get();
    }
    // Not every caller can count on a match, so the level and requirement getters below turn null
    // into 0.
    return nullptr;
}

int32_t Achievements::GetAchievementLevel(AchievementID::AchievementID id, CareerType career) const
{
    const AchievementLogic* logic = FindAchievement(id, career);
    return logic ? logic->GetLevel() : 0;
}

int32_t Achievements::GetMaxAchievementLevel(AchievementID::AchievementID id, CareerType career) const
{
    const AchievementLogic* logic = FindAchievement(id, career);
    return logic ? logic->GetMaxLevel() : 0;
}

float Achievements::GetAchievementRequirement(AchievementID::AchievementID id, int32_t level, CareerType career) const
{
    const AchievementLogic* logic = FindAchievement(id, career);
    return logic ? float(logic->GetRequirements(level)) : 0.0f;
}

int32_t Achievements::CheckAllAchievementsComplete() const
{
    // Starts with both careers complete and clears a career's bit at its first unfinished
    // achievement. With cop as 1 and racer as 2, one unfinished racer achievement leaves 1.
    int32_t complete = kCareerBoth;
    for (const std::shared_ptr<AchievementLogic>& logic : m_Logics)
    {
        if (logic->GetLevel() < logic->GetMaxLevel())
            complete &= ~int32_t(logic->GetCareer());
    }
    return complete;
}

void Achievements::IncrementAllAchievementLevels()
{
    // Only raises the measured amounts; points are paid when a commit finds the new levels.
    for (const std::shared_ptr<AchievementLogic>& logic : m_Logics)
        logic->GrantLevel();
}

void RunCommitCycle(ProgressionManager& progression, Achievements& achievements)
{
    const CareerType career = progression.GetSelectedCareer();
    uint32_t before = progression.GetCareerPoints(career);
    for (;;)
    {
        // The second pass lets the updates see what the first one committed, even when that
        // changed no points. Within a pass the progression goes first, so the achievements measure
        // against its current state before they commit.
        for (int pass = 0; pass < 2; ++pass)
        {
            progression.UpdateProgression();
            achievements.UpdateProgression();
            achievements.Commit();
        }
        // Each step that changes the points has paid a level; levels run out, so this ends.
        const uint32_t after = progression.GetCareerPoints(career);
        // If the points go from 10000 to 11000 in the first step, a second step runs; when that
        // one also ends at 11000, the cycle stops. At least one full step of two passes always
        // runs.
        if (after == before)
            return;
        // The next step is compared with these points, not with those from the start of the cycle,
        // or a single payment would keep the loop going for ever.
        before = after;
    }
}

} // namespace gamedata
} // namespace velmor
