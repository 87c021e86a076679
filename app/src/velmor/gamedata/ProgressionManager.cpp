/*
 * Puts the progressions and the career data in the save game behind one locked interface. Calls
 * that touch either take the save game's lock, then forward to a progression or use the root
 * directly. LoadProgression comes first, then InitProgression; after results change,
 * UpdateProgression collects new unlocks, which are fetched with GetNewUnlocks and dropped with
 * ResetNewUnlocks. Tokens from HoldCarChoice block car and paint changes. The tier and rank pop-up
 * checks read under the lock and ask for tips after it. Locked calls nest, as ResetProgression
 * does with ResetNewUnlocks, so one thread must be able to take the lock repeatedly.
 */
#include "velmor/gamedata/ProgressionManager.h"

#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/gamedata/Achievements.h"
#include "velmor/gamedata/CarProgression.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/Log.h"
#include "velmor/gamedata/RankProgression.h"
#include "velmor/gamedata/TierProgression.h"
#include "velmor/save/SaveGame.h"
#include "velmor/tips/PopUpTipManager.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization/Database.h"

#include <algorithm>

namespace velmor {
namespace gamedata {

using event::Rating;
using save::SaveGame;
using zo::serialization::Object;

// These texts are field names inside existing save files. Changing one makes the stored value look
// absent, so that career points, for example, would read as 0.
const zo::String ProgressionManager::DATABASE_COP_CAREER_POINTS = u"CopCareerPoints";
const zo::String ProgressionManager::DATABASE_RACER_CAREER_POINTS = u"RacerCareerPoints";
const zo::String ProgressionManager::DATABASE_TIPS = u"Tips";

namespace {

// A change of the player's car or paint while an event load holds the choice: refused, said.
bool RefuseCarChange(const std::atomic<int32_t>& holds, const char* what, const zo::String& carID)
{
    // Returns true when the change is refused, so callers leave at once. The count is atomic
    // because HoldCarChoice and the tokens change it without taking the save game's lock.
    if (holds.load() <= 0)
        return false;
    if (logWarning.enabled)
        logWarning.stream << "gamedata: " << what << " " << zo::StringToStdString(carID)
                          << " cannot change while an event loads; kept as it was\n";
    return true;
}

// The five keys of a career's quick-race choices, in QuickRaceInfo's field order.
struct QuickRaceKeys
{
    // All five have the same type, so a swapped order here or in GetQuickRaceKeys would still
    // compile and would mix up the stored fields.
    zo::String career, raceType, environment, condition, car;
};

QuickRaceKeys GetQuickRaceKeys(CareerType career)
{
    // Any career other than kCareerRacer gets the cop's keys. For the racer the car's key becomes
    // "RacerQuickRaceCar", otherwise "CopQuickRaceCar".
    const zo::String prefix = career == kCareerRacer ? u"Racer" : u"Cop";
    return {prefix + u"QuickRaceCareer", prefix + u"QuickRaceRaceType", prefix + u"QuickRaceEnvironment",
            prefix + u"QuickRaceCondition", prefix + u"QuickRaceCar"};
}

// The environments and times of day the event descriptions know.
bool IsKnownEnvironment(const zo::String& text)
{
    // Compared exactly, case included. A new environment has to be added here too, or
    // GetQuickRaceInfo will blank it when the stored choice is read back.
    return text == u"UI_COASTAL" || text == u"UI_DESERT" || text == u"UI_MOUNTAINS";
}

bool IsKnownTimeOfDay(const zo::String& text)
{
    return text == u"UI_DAY" || text == u"UI_DUSK" || text == u"UI_NIGHT" || text == u"UI_STORM";
}

// The root's "Tips", made empty when the root has none.
Object GetTips(const SaveGame::Access& save)
{
    Object root = save.GetRoot();
    Object tips = root.Get<Object>(ProgressionManager::DATABASE_TIPS);
    if (!tips.IsValid())
    {
        // The new object is attached to the root before it is returned, so what callers set
        // through the handle ends up in the save. Even a mere query through HasTipBeenDisplayed
        // therefore adds an empty "Tips".
        tips = save.GetDatabase().CreateObject();
        root.Set<Object>(ProgressionManager::DATABASE_TIPS, tips);
    }
    return tips;
}

const zo::String& PointsKey(CareerType career)
{
    // The same fallback as in GetQuickRaceKeys: whatever is not the racer counts as the cop.
    return career == kCareerRacer ? ProgressionManager::DATABASE_RACER_CAREER_POINTS
                                  : ProgressionManager::DATABASE_COP_CAREER_POINTS;
}

// Asks for a tip the way every caller does.
void AskFor(tips::PopUpTip& tip)
{
    if (tip.ShouldCheck())
        tip.Enqueue();
}

} // namespace

// The tip manager is looked up once, here. If there is none yet, m_Tips stays null and the pop-up
// checks do nothing for the life of this object.
ProgressionManager::ProgressionManager(std::shared_ptr<SaveGame> saveGame,
                                       zo::componentsold::component_ptr<GameDescriptionComponent> gameDescription)
    : m_SaveGame(std::move(saveGame)), m_GameDescription(std::move(gameDescription)),
      m_CarChoiceHolds(std::make_shared<std::atomic<int32_t>>(0)), m_Tips(tips::PopUpTipManager::GetInstance())
{
    // Each progression receives *this while the manager is still being built, so its constructor
    // must not call back into the manager: the progressions created further down are still null at
    // that point. The order of the pushes is the order of every walk over m_RunList, and so of the
    // new unlocks too: ranks, tiers, events, cars.
    m_RankProgression = std::make_shared<RankProgression>(*this, kProgressionRanks);
    m_RunList.push_back(m_RankProgression);
    m_TierProgression = std::make_shared<TierProgression>(*this, kProgressionTiers);
    m_RunList.push_back(m_TierProgression);
    m_EventProgression = std::make_shared<EventProgression>(*this, kProgressionEvents);
    m_RunList.push_back(m_EventProgression);
    m_CarProgression = std::make_shared<CarProgression>(*this, kProgressionCars);
    m_RunList.push_back(m_CarProgression);
}

ProgressionManager::~ProgressionManager() = default;

void ProgressionManager::LoadProgression()
{
    // One hold over the whole walk, so no other thread can find some progressions loaded and
    // others not. The later walks do the same.
    SaveGame::Access save(*m_SaveGame);
    for (const std::shared_ptr<Progression>& progression : m_RunList)
        progression->LoadProgression();
}

void ProgressionManager::InitProgression()
{
    SaveGame::Access save(*m_SaveGame);
    for (const std::shared_ptr<Progression>& progression : m_RunList)
        progression->InitProgression();
}

void ProgressionManager::UpdateProgression()
{
    SaveGame::Access save(*m_SaveGame);
    for (const std::shared_ptr<Progression>& progression : m_RunList)
        progression->UpdateProgression();
}

// Works in a fixed order under one hold: the manager's own keys go first, then each progression's
// keys, then unlock states are derived again from the emptied save, and last the pending unlocks
// and the tips are cleared.
void ProgressionManager::ResetProgression()
{
    SaveGame::Access save(*m_SaveGame);
    Object root = save.GetRoot();
    root.Unset(DATABASE_RACER_CAREER_POINTS);
    root.Unset(DATABASE_COP_CAREER_POINTS);
    root.Unset(DATABASE_TIPS);
    // Two careers with five keys each, so ten fields go. Both prefixes are needed because each
    // career keeps its own quick-race choice.
    for (CareerType career : {kCareerCop, kCareerRacer})
    {
        const QuickRaceKeys keys = GetQuickRaceKeys(career);
        for (const zo::String* key : {&keys.career, &keys.raceType, &keys.environment, &keys.condition, &keys.car})
            root.Unset(*key);
    }
    for (const std::shared_ptr<Progression>& progression : m_RunList)
        progression->ResetProgression();
    // A second loop on purpose: each progression derives its state only after all of them have
    // removed their keys, so none can build on another's old data.
    for (const std::shared_ptr<Progression>& progression : m_RunList)
        progression->InitProgression();
    // Unlocks collected before the reset would otherwise still be announced for items that may be
    // locked again.
    ResetNewUnlocks(kProgressionAll);
    // The records of the tips shown went with "Tips".
    if (m_Tips != nullptr)
        m_Tips->Reset();
}

// ---- New unlocks --------------------------------------------------------------------------

bool ProgressionManager::HasNewUnlocks(ProgressionType mask) const
{
    SaveGame::Access save(*m_SaveGame);
    return std::any_of(m_RunList.begin(), m_RunList.end(), [mask](const std::shared_ptr<Progression>& progression) {
        // A progression's type is a single bit, so a mask of several kinds matches when at least
        // one of them has something new.
        return (progression->GetProgressionType() & mask) && !progression->GetNewUnlocks().empty();
    });
}

void ProgressionManager::GetNewUnlocks(UnlockList& out, ProgressionType mask) const
{
    SaveGame::Access save(*m_SaveGame);
    // The caller's list is replaced, not extended. Entries are shared pointers, so they remain
    // usable after ResetNewUnlocks has emptied the progressions' own lists. With one new rank and
    // two new cars the result is the rank, then the cars.
    out.clear();
    for (const std::shared_ptr<Progression>& progression : m_RunList)
    {
        if (progression->GetProgressionType() & mask)
            out.insert(out.end(), progression->GetNewUnlocks().begin(), progression->GetNewUnlocks().end());
    }
}

void ProgressionManager::ResetNewUnlocks(ProgressionType mask)
{
    SaveGame::Access save(*m_SaveGame);
    for (const std::shared_ptr<Progression>& progression : m_RunList)
    {
        // Only the kinds in the mask are dropped, so a screen can acknowledge what it has shown
        // and leave the other kinds pending.
        if (progression->GetProgressionType() & mask)
            progression->ResetNewUnlocks();
    }
}

std::vector<EventProgression::RatingChange> ProgressionManager::GetEventNewRatingsAchieved() const
{
    SaveGame::Access save(*m_SaveGame);
    // Returned by value, so the caller can walk the changes after the lock is released.
    return m_EventProgression->GetNewRatingsAchieved();
}

void ProgressionManager::ResetEventNewRatingsAchieved()
{
    SaveGame::Access save(*m_SaveGame);
    m_EventProgression->ResetNewRatingsAchieved();
}

// ---- Careers ------------------------------------------------------------------------------

CareerType ProgressionManager::GetSelectedCareer() const
{
    SaveGame::Access save(*m_SaveGame);
    return m_SelectedCareer;
}

void ProgressionManager::SetSelectedCareer(CareerType career)
{
    SaveGame::Access save(*m_SaveGame);
    // Kept in the manager only; this does not write the save.
    m_SelectedCareer = career;
}

uint32_t ProgressionManager::GetCareerPoints(CareerType career) const
{
    SaveGame::Access save(*m_SaveGame);
    // A career without stored points reads as 0, which is also the state after ResetProgression
    // has removed the key.
    return save.GetRoot().Get<uint32_t>(PointsKey(career), 0u);
}

void ProgressionManager::SetCareerPoints(uint32_t points, CareerType career)
{
    SaveGame::Access save(*m_SaveGame);
    // Replaces the total instead of adding to it. Nothing is unlocked here: ranks that the new
    // total earns appear with the next UpdateProgression.
    save.GetRoot().Set<uint32_t>(PointsKey(career), points);
}

void ProgressionManager::SetLastCareerRaced(CareerType career)
{
    SaveGame::Access save(*m_SaveGame);
    m_EventProgression->SetLastCareerRaced(career);
}

// ---- Events -------------------------------------------------------------------------------

bool ProgressionManager::IsEventUnlocked(const zo::String& eventID) const
{
    SaveGame::Access save(*m_SaveGame);
    return m_EventProgression->IsEventUnlocked(eventID);
}

int32_t ProgressionManager::GetAdditionalEventsCompletedRequiredToUnlock(const zo::String& eventID) const
{
    SaveGame::Access save(*m_SaveGame);
    return m_EventProgression->GetAdditionalEventsCompletedRequiredToUnlock(eventID);
}

zo::String ProgressionManager::GetAdditionalRankRequiredToUnlockEvent(const zo::String& eventID) const
{
    SaveGame::Access save(*m_SaveGame);
    return m_EventProgression->GetAdditionalRankRequiredToUnlock(eventID);
}

Rating ProgressionManager::GetEventRating(const zo::String& eventID)
{
    SaveGame::Access save(*m_SaveGame);
    return m_EventProgression->GetEventRating(eventID);
}

void ProgressionManager::SetEventRating(const zo::String& eventID, Rating rating)
{
    SaveGame::Access save(*m_SaveGame);
    m_EventProgression->SetEventRating(eventID, rating);
}

bool ProgressionManager::HasUnfinishedEvent() const
{
    SaveGame::Access save(*m_SaveGame);
    return m_EventProgression->HasUnfinishedEvent();
}

void ProgressionManager::SetHasUnfinishedEvent(bool unfinished)
{
    SaveGame::Access save(*m_SaveGame);
    m_EventProgression->SetHasUnfinishedEvent(unfinished);
}

zo::String ProgressionManager::GetSelectedEventID() const
{
    SaveGame::Access save(*m_SaveGame);
    return m_EventProgression->GetSelectedEventID();
}

void ProgressionManager::SetSelectedEventID(const zo::String& eventID)
{
    SaveGame::Access save(*m_SaveGame);
    m_EventProgression->SetSelectedEventID(eventID);
}

zo::String ProgressionManager::GetSelectedEventIDInTier(const zo::String& tierID) const
{
    SaveGame::Access save(*m_SaveGame);
    return m_EventProgression->GetSelectedEventIDInTier(tierID);
}

bool ProgressionManager::IsTutorialComplete() const
{
    SaveGame::Access save(*m_SaveGame);
    return m_EventProgression->IsTutorialComplete();
}

void ProgressionManager::SetTutorialComplete(bool complete)
{
    SaveGame::Access save(*m_SaveGame);
    m_EventProgression->SetTutorialComplete(complete);
}

bool ProgressionManager::GetPowerupEventPlayed(powerups::PowerUpID id) const
{
    SaveGame::Access save(*m_SaveGame);
    return m_EventProgression->GetPowerupEventPlayed(id);
}

void ProgressionManager::SetPowerupEventPlayed(powerups::PowerUpID id, bool played)
{
    SaveGame::Access save(*m_SaveGame);
    m_EventProgression->SetPowerupEventPlayed(id, played);
}

bool ProgressionManager::IsCareerComplete(CareerType career, Rating rating)
{
    SaveGame::Access save(*m_SaveGame);
    return m_EventProgression->IsCareerComplete(career, rating);
}

void ProgressionManager::InitEventProgressionInTier(const zo::String& tierID)
{
    SaveGame::Access save(*m_SaveGame);
    // The pointer is still null while the constructor builds the rank and tier progressions, which
    // come before the event progression. The full walks need no such test, since m_RunList holds
    // only progressions already created.
    if (m_EventProgression)
        m_EventProgression->InitProgression(tierID);
}

void ProgressionManager::UpdateEventProgressionInTier(const zo::String& tierID)
{
    SaveGame::Access save(*m_SaveGame);
    // Evaluates a single tier, where UpdateProgression walks all progressions; ranks, tiers and
    // cars are not asked to update by this call.
    if (m_EventProgression)
        m_EventProgression->UpdateProgression(tierID);
}

// ---- Tiers, ranks and cars ----------------------------------------------------------------

bool ProgressionManager::IsTierUnlocked(const zo::String& tierID) const
{
    SaveGame::Access save(*m_SaveGame);
    return m_TierProgression->IsTierUnlocked(tierID);
}

uint32_t ProgressionManager::GetNumberOfEventsCompletedInTier(const zo::String& tierID, Rating rating) const
{
    SaveGame::Access save(*m_SaveGame);
    return m_TierProgression->GetNumberOfEventsCompletedInTier(tierID, rating);
}

zo::String ProgressionManager::GetSelectedTierID(CareerType career) const
{
    SaveGame::Access save(*m_SaveGame);
    return m_TierProgression->GetSelectedTierID(career);
}

void ProgressionManager::SetSelectedTierID(const zo::String& tierID, CareerType career)
{
    SaveGame::Access save(*m_SaveGame);
    m_TierProgression->SetSelectedTierID(tierID, career);
}

int32_t ProgressionManager::GetTierIndexInCareer(const zo::String& tierID) const
{
    SaveGame::Access save(*m_SaveGame);
    return m_TierProgression->GetTierIndexInCareer(tierID);
}

bool ProgressionManager::IsRankUnlocked(const zo::String& rankID) const
{
    SaveGame::Access save(*m_SaveGame);
    return m_RankProgression->IsRankUnlocked(rankID);
}

int32_t ProgressionManager::GetRankIndex(const zo::String& rankID) const
{
    SaveGame::Access save(*m_SaveGame);
    return m_RankProgression->GetRankIndex(rankID);
}

bool ProgressionManager::IsCarUnlocked(const zo::String& carID) const
{
    SaveGame::Access save(*m_SaveGame);
    return m_CarProgression->IsCarUnlocked(carID);
}

zo::String ProgressionManager::GetSelectedCar(CareerType career) const
{
    SaveGame::Access save(*m_SaveGame);
    return m_CarProgression->GetSelectedCar(career);
}

bool ProgressionManager::SetSelectedCar(const zo::String& carID)
{
    SaveGame::Access save(*m_SaveGame);
    // Checked before anything is changed, so false means the old car is still selected. The check
    // also logs, and the lock held here is what keeps the log channel to one thread at a time.
    if (RefuseCarChange(*m_CarChoiceHolds, "the selected car", carID))
        return false;
    m_CarProgression->SetSelectedCar(carID);
    return true;
}

zo::Color ProgressionManager::GetCarColor(const zo::String& carID)
{
    SaveGame::Access save(*m_SaveGame);
    return m_CarProgression->GetCarColor(carID);
}

bool ProgressionManager::SetCarColor(const zo::String& carID, const zo::Color& color)
{
    SaveGame::Access save(*m_SaveGame);
    // Paint is covered by the hold as well as the car itself; SetCarColorHSV has to keep the same
    // test, as it changes the same thing by another route.
    if (RefuseCarChange(*m_CarChoiceHolds, "the paint of", carID))
        return false;
    m_CarProgression->SetCarColor(carID, color);
    return true;
}

void ProgressionManager::GetCarColorHSV(const zo::String& carID, int32_t out[3])
{
    SaveGame::Access save(*m_SaveGame);
    // The array parameter is really a pointer, so the caller must provide room for three values.
    m_CarProgression->GetCarColorHSV(carID, out);
}

bool ProgressionManager::SetCarColorHSV(const zo::String& carID, int32_t hue, int32_t saturation, int32_t value)
{
    SaveGame::Access save(*m_SaveGame);
    if (RefuseCarChange(*m_CarChoiceHolds, "the paint of", carID))
        return false;
    m_CarProgression->SetCarColorHSV(carID, hue, saturation, value);
    return true;
}

// Holds are counted, so overlapping loads work: two tokens make the count 2, dropping one leaves 1
// and changes are still refused, and dropping the second allows them again. The count falls when
// the token's deleter runs, so the caller must keep the token for as long as the choice has to
// stand still.
ProgressionManager::CarChoiceHold ProgressionManager::HoldCarChoice()
{
    std::shared_ptr<std::atomic<int32_t>> holds = m_CarChoiceHolds;
    ++*holds;
    // The token keeps the count alive: it may be dropped after the manager has gone.
    return CarChoiceHold(static_cast<void*>(holds.get()), [holds](void*) { --*holds; });
}

bool ProgressionManager::IsCarChoiceHeld() const
{
    // Tells the state at this moment only, without the lock. Code that wants to change the car
    // should go by the result of the setter.
    return m_CarChoiceHolds->load() > 0;
}

// ---- Quick race and tips ------------------------------------------------------------------

void ProgressionManager::SetQuickRaceInfo(const QuickRaceInfo& info, CareerType career)
{
    SaveGame::Access save(*m_SaveGame);
    Object root = save.GetRoot();
    const QuickRaceKeys keys = GetQuickRaceKeys(career);
    // Stored as given, with no check; GetQuickRaceInfo filters when the choice is read back.
    root.Set<zo::String>(keys.career, info.Career);
    root.Set<zo::String>(keys.raceType, info.RaceType);
    root.Set<zo::String>(keys.environment, info.Environment);
    root.Set<zo::String>(keys.condition, info.Condition);
    root.Set<zo::String>(keys.car, info.Car);
}

// A missing or unknown environment, condition or car comes back as empty text, so callers must be
// ready for a partly filled choice. Career and race type are passed on as stored. The save itself
// is not corrected.
QuickRaceInfo ProgressionManager::GetQuickRaceInfo(CareerType career) const
{
    SaveGame::Access save(*m_SaveGame);
    const Object root = save.GetRoot();
    const QuickRaceKeys keys = GetQuickRaceKeys(career);
    QuickRaceInfo info;
    info.Career = root.Get<zo::String>(keys.career);
    info.RaceType = root.Get<zo::String>(keys.raceType);
    info.Environment = root.Get<zo::String>(keys.environment);
    info.Condition = root.Get<zo::String>(keys.condition);
    info.Car = root.Get<zo::String>(keys.car);
    // The screen would show, and race with, whatever it finds here: only what the game knows
    // gets through.
    if (!IsKnownEnvironment(info.Environment))
        info.Environment.clear();
    // A stored "UI_NIGHT" passes, while a text outside the four known ones is blanked and the
    // other fields stay.
    if (!IsKnownTimeOfDay(info.Condition))
        info.Condition.clear();
    // Maps the career the way GetQuickRaceKeys does, so the car is looked up for the same career
    // whose keys were read.
    const CareerType carCareer = career == kCareerRacer ? kCareerRacer : kCareerCop;
    // Without a game description no car can be confirmed, so the car is dropped then too.
    if (!m_GameDescription || !m_GameDescription->GetCarDescription(info.Car, carCareer))
        info.Car.clear();
    return info;
}

void ProgressionManager::MarkTipAsDisplayed(const zo::String& tipID)
{
    SaveGame::Access save(*m_SaveGame);
    // The tip's ID is itself the key inside "Tips", so marking a tip twice changes nothing more.
    GetTips(save).Set<bool>(tipID, true);
}

bool ProgressionManager::HasTipBeenDisplayed(const zo::String& tipID)
{
    SaveGame::Access save(*m_SaveGame);
    return GetTips(save).Get<bool>(tipID, false);
}

// ---- Pop-up tips -------------------------------------------------------------------------

// The indexes are read under the lock, the tips asked for after it: showing a tip pushes a
// screen, which is no business of the save game's lock.
void ProgressionManager::CheckTierUnlockedPopups()
{
    if (m_Tips == nullptr)
        return;
    int32_t cop = 0;
    int32_t racer = 0;
    CareerType selected;
    {
        // The block ends the hold before any tip is asked for. Career and both indexes are read
        // under the same hold, so they belong to one moment.
        SaveGame::Access save(*m_SaveGame);
        selected = m_SelectedCareer;
        cop = m_TierProgression->GetMaxTierUnlockIndex(kCareerCop);
        racer = m_TierProgression->GetMaxTierUnlockIndex(kCareerRacer);
    }
    tips::PopUpTipManager& t = *m_Tips;
    tips::PopUpTip* const copTips[] = {&t.TUTORIAL_TIER2_UNLOCKED_COP, &t.TUTORIAL_TIER3_UNLOCKED_COP,
                                       &t.TUTORIAL_TIER4_UNLOCKED_COP};
    tips::PopUpTip* const racerTips[] = {&t.TUTORIAL_TIER2_UNLOCKED_RACER, &t.TUTORIAL_TIER3_UNLOCKED_RACER,
                                         &t.TUTORIAL_TIER4_UNLOCKED_RACER};
    // The index counts from 0 and the first tier has no tip, hence the shift by one: index 1 gives
    // the tier 2 tip and index 3 the tier 4 tip. Index 0 or anything above 3 asks for nothing, and
    // the bounds also keep the array access in range.
    if (selected == kCareerCop && cop >= 1 && cop <= 3)
        AskFor(*copTips[cop - 1]);
    if (selected == kCareerRacer && racer >= 1 && racer <= 3)
        AskFor(*racerTips[racer - 1]);
}

// Decides from its arguments alone and shows nothing. The returned pointers lead into the given
// tip manager, which must outlive the list. With both ranks at 14, the racer career complete and
// the cop career not, the list is the cop's one-page tip, the racer's two-page tip and the
// first-rank tip, in that order.
std::vector<tips::PopUpTip*> ProgressionManager::GetRankTips(tips::PopUpTipManager& t, int32_t copRank,
                                                              int32_t racerRank, bool copComplete, bool racerComplete)
{
    // The 15th rank of a career.
    constexpr int32_t kTopRankIndex = 14;
    std::vector<tips::PopUpTip*> asked;
    // The one-page form when the other career is done too; the two-page form suggests it.
    if (copRank >= kTopRankIndex)
        asked.push_back(racerRank >= kTopRankIndex && racerComplete ? &t.TUTORIAL_COP_RANK15_ACHIEVED_01_SINGLE
                                                                    : &t.TUTORIAL_COP_RANK15_ACHIEVED_01);
    // Mirrors the cop's case with the roles exchanged: here it is the cop career that must be at
    // the top rank and complete for the one-page form.
    if (racerRank >= kTopRankIndex)
        asked.push_back(copRank >= kTopRankIndex && copComplete ? &t.TUTORIAL_RACER_RANK15_ACHIEVED_01_SINGLE
                                                                : &t.TUTORIAL_RACER_RANK15_ACHIEVED_01);
    // Index 0 is the starting rank, so a nonzero index in either career means a rank has been
    // gained. Pushed last, so the top-rank tips are asked for first.
    if (copRank != 0 || racerRank != 0)
        asked.push_back(&t.TUTORIAL_FIRSTRANK_UNLOCKED);
    return asked;
}

void ProgressionManager::CheckRankUnlockedPopups()
{
    if (m_Tips == nullptr)
        return;
    int32_t cop = 0;
    int32_t racer = 0;
    bool copComplete = false;
    bool racerComplete = false;
    {
        SaveGame::Access save(*m_SaveGame);
        cop = m_RankProgression->GetMaxRankUnlockIndex(kCareerCop);
        racer = m_RankProgression->GetMaxRankUnlockIndex(kCareerRacer);
        // Complete here means with at least a Bronze asked for as the rating. The call takes the
        // lock again inside this hold, which keeps ranks and completion from the same moment.
        copComplete = IsCareerComplete(kCareerCop, event::Rating::Bronze);
        racerComplete = IsCareerComplete(kCareerRacer, event::Rating::Bronze);
    }
    for (tips::PopUpTip* tip : GetRankTips(*m_Tips, cop, racer, copComplete, racerComplete))
        AskFor(*tip);
}

// Asks for the first-rank tip alone, without the top-rank tips. The condition has to match the
// last one in GetRankTips, or the two checks would disagree on when a rank has been gained.
void ProgressionManager::CheckFirstRankUpPopup()
{
    if (m_Tips == nullptr)
        return;
    bool rankedUp = false;
    {
        SaveGame::Access save(*m_SaveGame);
        rankedUp = m_RankProgression->GetMaxRankUnlockIndex(kCareerCop) != 0 ||
                   m_RankProgression->GetMaxRankUnlockIndex(kCareerRacer) != 0;
    }
    if (rankedUp)
        AskFor(m_Tips->TUTORIAL_FIRSTRANK_UNLOCKED);
}

void ProgressionManager::CheckAllAchievementsUnlockedPopup()
{
    // Locking the weak pointer keeps the achievements alive until this function returns. If they
    // are already gone, no tip is asked for.
    const std::shared_ptr<Achievements> achievements = m_Achievements.lock();
    if (m_Tips == nullptr || !achievements)
        return;
    // Just one tip comes out of a call: when both careers are done, the combined tip replaces the
    // two single ones. Any other result asks for nothing.
    switch (achievements->CheckAllAchievementsComplete())
    {
    case kCareerCop:
        AskFor(m_Tips->UI_ACHIEVEMENTS_UNLOCKED_COP_01);
        break;
    case kCareerRacer:
        AskFor(m_Tips->UI_ACHIEVEMENTS_UNLOCKED_RACER_01);
        break;
    case kCareerBoth:
        AskFor(m_Tips->UI_ACHIEVEMENTS_UNLOCKED_ALL);
        break;
    default:
        break;
    }
}

} // namespace gamedata
} // namespace velmor
