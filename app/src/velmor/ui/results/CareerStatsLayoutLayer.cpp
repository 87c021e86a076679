/*
 * Drives the career statistics pages and the pages shown after a race: ranks with a progress bar,
 * the achievement grid, and the step from the results to whatever follows. The constructor and
 * OnTransitionIn pick the career and load its rank ladder; current and next rank are kept as ids
 * and looked up in that ladder. On the results page UpdateCurrentScreen runs a staged rank-up
 * sequence each frame, and m_rankAnimStage must be back at 0 before OK leads on. ResultsFinished
 * then gathers the facts, ChooseExit turns them into one exit, and Leave carries it out.
 * Restarting a race is only noted as a flag and happens in OnRemovedTransition, once the screen is
 * gone.
 */
#include "velmor/ui/results/CareerStatsLayoutLayer.h"
#include "velmor/ui/results/PostRaceDialogs.h"
#include "zo/ProcessContext.h"

#include "general/ui/LocaleUtilities.h"
#include "velmor/debug/CareerEditor.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/gamedata/AchievementID.h"
#include "velmor/gamedata/Achievements.h"
#include "velmor/gamedata/achievements/AchievementStringDescription.h"
#include "velmor/gamedata/CareerDescriptionComponent.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/Progression.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/RankDescriptionComponent.h"
#include "velmor/gamedata/TierDescriptionComponent.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/sound/Sound.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/ui/DialogOptions.h"
#include "velmor/ui/LayoutButton.h"
#include "velmor/ui/LayoutContainer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/Log.h"
#include "velmor/ui/menus/EventSelectLayoutLayer.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "velmor/ui/PostRaceLayoutLayer.h"
#include "velmor/ui/ScreenContext.h"
#include "zo/Event.h"
#include "zo/Format.h"
#include "zo/layout/AbstractImageEntity.h"
#include "zo/layout/Layout.h"
#include "zo/layout/SubLayout.h"
#include "zo/log/Log.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"

#include <algorithm>
#include <cstdio>

namespace velmor {
namespace ui {

namespace {

constexpr const char16_t* kBountySound = u"ui/unique/bounty";
constexpr const char16_t* kRankUpSound = u"ui/unique/rank_up";
constexpr const char16_t* kAchievedSound = u"ui/unique/achieved";
constexpr const char16_t* kBackToMenuSound = u"ui/unique/back_to_menu";
constexpr int kSwipeLeftStarted = 1115;
constexpr int kSwipeRightStarted = 1116;

// What the application installs: a part of the process context, made by the program.
struct CareerStatsHooks
{
    // When set, this replaces the ladder built from the game description entirely; its result is
    // used as it is, even if it is empty.
    CareerStatsLayoutLayer::RankLadderSource rankLadderSource;
    CareerStatsLayoutLayer::FrontEndLoader frontEndLoader;
    CareerStatsLayoutLayer::ShowroomLoader showroomLoader;
};

// Only the key has static lifetime, and constinit rules out any dependence on static
// initialization order. The hooks themselves live in the process context, where MakeProcessParts
// creates them.
constinit const zo::ProcessSlot<CareerStatsHooks> kCareerStatsHooksSlot{"career stats screen's hooks", "main thread"};

// Null once the engine's end has destroyed it: nothing is installed then.
CareerStatsHooks* InstalledHooks()
{
    return zo::ProcessContext::GetCurrent().Get(kCareerStatsHooksSlot);
}

zo::String Text(const zo::String& id)
{
    return zo::TextManager::GetInstance()->GetString(id);
}

// Layout names count from 01 while achievements count from 0, so achievement 0 gives
// ICON_ACHIEVEMENTS_01 and achievement 23 gives ICON_ACHIEVEMENTS_24. The precision in the format
// pads single digits with a zero.
zo::String IconName(int32_t achievement)
{
    char name[32];
    std::snprintf(name, sizeof(name), "ICON_ACHIEVEMENTS_%.2d", int(achievement + 1));
    return zo::StringFromCString(name);
}

// The icon number of each achievement: one shared table, and per career the ids whose icon is
// its own (0 where the shared table has none).
constexpr int32_t kSharedIcons[24] = {0, 4, 0, 0, 0, 0, 10, 0, 0, 0, 23, 24, 0, 0, 0, 22, 5, 14, 15, 16, 20, 18, 17, 19};
// The index is the achievement id. A 0 here means the career has no icon of its own and the shared
// table is used instead, as at index 1, where both careers take the shared 4.
constexpr int32_t kCopIcons[24] = {9, 0, 1, 2, 3, 21, 0, 11, 12, 13, 0, 0, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int32_t kRacerIcons[24] = {34, 0, 25, 26, 27, 21, 0, 32, 31, 33, 0, 0, 28, 29, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Fill of points between two thresholds; a full bar when they are equal.
float BarFill(float points, float from, float to)
{
    // Equal thresholds would divide by zero below. Otherwise from has to be the smaller of the
    // two, since std::clamp needs ordered bounds. With thresholds 1000 and 3000, 1500 points fill
    // 0.25 and 3500 points fill 1.
    if (to == from)
        return 1.0f;
    return std::clamp((std::clamp(points, from, to) - from) / (to - from), 0.0f, 1.0f);
}

// Cuts off any running interpolation: start and target become the same value and no time remains,
// so the bar stands at that value without moving.
void SetAtOnce(Interpolator<float>& value, float to)
{
    value.mStart = value.mTarget = to;
    value.mElapsed = value.mDuration = 0;
}

} // namespace

// ---- ranks --------------------------------------------------------------------------------

const CareerStatsLayoutLayer::Rank* CareerStatsLayoutLayer::RankLadder::Current(float points) const
{
    // Starting from the first rank gives points below its threshold a rank as well; only an empty
    // ladder returns null. The loop keeps the last match, so the ranks must be in ascending order:
    // with thresholds 0, 1000 and 3000, 1500 points end on the rank at 1000.
    const Rank* current = ranks.empty() ? nullptr : &ranks.front();
    for (const Rank& rank : ranks)
        if (float(rank.threshold) <= points)
            current = &rank;
    return current;
}

// The comparison is strict, so points exactly on a threshold already hold that rank and get the
// one after it. Null means no higher rank exists. The first match wins, which is the nearest one
// only in an ascending ladder.
const CareerStatsLayoutLayer::Rank* CareerStatsLayoutLayer::RankLadder::Next(float points) const
{
    for (const Rank& rank : ranks)
        if (float(rank.threshold) > points)
            return &rank;
    return nullptr;
}

// Null for an id that is not in the ladder. Callers rely on this: an empty id means no current
// rank, and kMaxRank as the next id is meant to find nothing.
const CareerStatsLayoutLayer::Rank* CareerStatsLayoutLayer::RankLadder::Find(const zo::String& id) const
{
    for (const Rank& rank : ranks)
        if (rank.id == id)
            return &rank;
    return nullptr;
}

// Goes by threshold and not by position, so ranks that share the threshold of the given one are
// skipped. An unknown id counts as threshold 0 and yields the first rank above 0.
const CareerStatsLayoutLayer::Rank* CareerStatsLayoutLayer::RankLadder::Above(const zo::String& id) const
{
    const Rank* rank = Find(id);
    return Next(rank ? float(rank->threshold) : 0.0f);
}

// The source is dropped without notice if the hooks do not exist. Passing an empty function brings
// back the ladder from the game description.
void CareerStatsLayoutLayer::SetRankLadderSource(RankLadderSource source)
{
    if (CareerStatsHooks* hooks = InstalledHooks())
        hooks->rankLadderSource = std::move(source);
}

// The installed source comes first, then the game description. Entries stay in the order the
// description lists them, and that order must ascend by points because Current and Next depend on
// it. Without a description the ladder is empty, which the pages show as no rank.
CareerStatsLayoutLayer::RankLadder CareerStatsLayoutLayer::GetRankLadder(int32_t career)
{
    if (CareerStatsHooks* hooks = InstalledHooks(); hooks && hooks->rankLadderSource)
        return hooks->rankLadderSource(career);
    RankLadder ladder;
    gamedata::GameDescriptionComponent* description = FrontEnd::Description();
    if (!description)
        return ladder;
    for (const auto& rank : description->GetRankDescriptions(gamedata::CareerType(career)))
        if (rank)
            ladder.ranks.push_back({rank->ID, rank->RankTitle, rank->CareerPointsRequired});
    return ladder;
}

// ---- leaving ------------------------------------------------------------------------------

CareerStatsLayoutLayer::ExitChoice CareerStatsLayoutLayer::ChooseExit(const ExitFacts& facts)
{
    // Without a race there is nothing to leave towards, so the default choice is returned before
    // any other fact is looked at.
    if (!facts.hasRace)
        return {};
    // Decided before the medal, credits and unlock checks, so a two-device race goes to its own
    // dialogs whatever else the race brought.
    if (facts.multiplayer)
        return {Exit::Multiplayer};
    // A career race without a medal that unlocked nothing offers to try again.
    if (facts.ratedResult && !facts.newUnlocks && !facts.tutorial && facts.rating == 3)
        return {Exit::RestartPrompt};
    return ChooseExitAfterPrompt(facts);
}

// The order of the checks is the priority: credits win over career completion, and that over a new
// car. A player who finishes the career and also unlocks a car therefore sees the career screen,
// not the showroom. Declining the restart prompt enters here directly, so the prompt cannot come
// up a second time.
CareerStatsLayoutLayer::ExitChoice CareerStatsLayoutLayer::ChooseExitAfterPrompt(const ExitFacts& facts)
{
    if (facts.showCredits)
        return {Exit::Credits};
    if (facts.careerComplete)
        return {Exit::CareerComplete};
    if (facts.newCarUnlock)
        return {Exit::Showroom};
    if (!facts.returnToMenu && !facts.multiplayer)
        return {Exit::Restart};
    // The menu entry is passed through Leave and ReturnToMenu to the front-end loader: 2 after a
    // tutorial, 3 otherwise.
    return {Exit::Menu, facts.tutorial ? 2 : 3};
}

void CareerStatsLayoutLayer::SetFrontEndLoader(FrontEndLoader loader)
{
    if (CareerStatsHooks* hooks = InstalledHooks())
        hooks->frontEndLoader = std::move(loader);
}

void CareerStatsLayoutLayer::SetShowroomLoader(ShowroomLoader loader)
{
    if (CareerStatsHooks* hooks = InstalledHooks())
        hooks->showroomLoader = std::move(loader);
}

// Without an installed loader only a warning is logged; the caller carries on and removes the
// screen all the same.
void CareerStatsLayoutLayer::LoadFrontEnd(int32_t menuEntry)
{
    if (CareerStatsHooks* hooks = InstalledHooks(); hooks && hooks->frontEndLoader)
        hooks->frontEndLoader(menuEntry);
    else
    {
        if (logWarning.enabled)
            logWarning.stream << "ui: no front-end loader; menu entry " << menuEntry << " not loaded\n";
    }
}

// Read afresh for each decision, so the choice after a declined prompt sees the state at that
// moment. Without a race the race fields keep their defaults, while the unlock flags and the
// return-to-menu flag are still filled in.
CareerStatsLayoutLayer::ExitFacts CareerStatsLayoutLayer::ReadExitFacts() const
{
    ExitFacts facts;
    const auto race = PostRaceLayoutLayer::ReadRaceFacts();
    facts.hasRace = race.has_value();
    if (race)
    {
        facts.multiplayer = race->multiplayer;
        facts.ratedResult = race->ratedResult;
        facts.rating = race->rating;
        facts.tutorial = race->tutorial;
        facts.showCredits = race->showCredits;
        facts.careerComplete = race->careerComplete;
    }
    if (const gamedata::ProgressionManager* progression = FrontEnd::Progression())
    {
        facts.newUnlocks = progression->HasNewUnlocks(gamedata::ProgressionType(15));
        facts.newCarUnlock = progression->HasNewUnlocks(gamedata::ProgressionType(8));
    }
    facts.returnToMenu = debug::CareerEditor::GetReturnToMenu();
    return facts;
}

// Reached from the OK button, and from UpdateCurrentScreen when a two-player session has ended.
// Clearing the game data's list does not touch m_newAchievements, the screen's own list taken in
// OnConstruction.
void CareerStatsLayoutLayer::ResultsFinished()
{
    // The next results show only the achievements of their own race.
    if (gamedata::Achievements* achievements = FrontEnd::Achievements())
        achievements->ClearNewlyReached();
    Leave(ChooseExit(ReadExitFacts()));
}

// The answer no to the restart prompt. It goes through ChooseExitAfterPrompt because ChooseExit
// would find the same facts and ask again.
void CareerStatsLayoutLayer::CheckCarUnlocked()
{
    Leave(ChooseExitAfterPrompt(ReadExitFacts()));
}

void CareerStatsLayoutLayer::Leave(const ExitChoice& choice)
{
    switch (choice.exit)
    {
    case Exit::None: break;
    case Exit::Multiplayer: MultiplayerInitRestartRace(); break;
    case Exit::RestartPrompt:
    {
        // Makes UpdateCurrentScreen let one frame pass before it opens the dialog. The flag must
        // be set before TransitionToDialog starts the transition that checks it.
        m_restartTipPending = true;
        auto options = std::make_shared<DialogOptions>(Text(u"UI_RESTART_RACE"), false);
        options->mConfirmCallback = [this] { OnRestartRaceChosen(); };
        options->mDeclineCallback = [this] { CheckCarUnlocked(); };
        TransitionToDialog(options);
        break;
    }
    case Exit::Credits: TransitionToScreen(kCreditsScreen); break;
    case Exit::CareerComplete: TransitionToScreen(kCareerCompleteScreen); break;
    case Exit::Showroom: ReturnToShowroom(); break;
    case Exit::Restart:
    // Both exits share one path, since ReturnToMenu reads the return-to-menu flag itself and
    // decides between loading the front end and restarting. A choice of Restart carries no menu
    // entry of its own.
    case Exit::Menu: ReturnToMenu(choice.menuEntry); break;
    }
}

// Hands the rematch question to the post-race dialogs. The two callbacks are the possible answers:
// race again, or go back to the menu.
void CareerStatsLayoutLayer::MultiplayerInitRestartRace()
{
    PostRaceDialogs* dialogs = PostRaceDialogs::GetInstance();
    if (!dialogs)
    {
        // No session to ask: back to the front end, which leads to the lobby.
        ReturnToMenu(3);
        return;
    }
    // Both callbacks capture this screen, so they must not outlive it. The flag on the next line
    // tells the destructor that they are this screen's and have to be removed.
    dialogs->SetCallbacks([this] { OnRestartRaceChosen(); }, [this] { ReturnToMenu(3); });
    m_postRaceCallbacksSet = true;
    // If no dialog is waiting, only the callbacks are in place and the screen stays until one of
    // them is called.
    if (auto options = dialogs->TakeDialogOptions())
    {
        m_postRaceDialogPending = true;
        TransitionToDialog(std::move(options));
    }
}

// Chains the post-race dialogs: when one closes and another is waiting, that one opens next, and
// when none is left the screen removes itself. The check for Closed keeps an answer that has
// already closed the screen from starting a second transition. The base class is told in either
// case.
void CareerStatsLayoutLayer::ReturnFromDialog()
{
    if (m_postRaceDialogPending && mScreenState != ScreenState::Closed)
    {
        PostRaceDialogs* dialogs = PostRaceDialogs::GetInstance();
        if (dialogs && dialogs->HasDialogOptions())
        {
            TransitionToDialog(dialogs->TakeDialogOptions());
        }
        else
        {
            m_postRaceDialogPending = false;
            TransitionAndRemove();
        }
    }
    LayoutLayer::ReturnFromDialog();
}

// Despite the name this also serves the restart. The front end is loaded when the return-to-menu
// flag is set or the race was played on two devices; otherwise only m_restartChosen is set, and
// OnRemovedTransition restarts the race.
void CareerStatsLayoutLayer::ReturnToMenu(int32_t menuEntry)
{
    // Set before the branch is known. If the restart is taken, OnRemovedTransition later
    // overwrites this state with kRematch.
    if (PostRaceDialogs* dialogs = PostRaceDialogs::GetInstance())
        dialogs->SetFlowState(PostRaceDialogs::kBackToLobby);
    const auto race = PostRaceLayoutLayer::ReadRaceFacts();
    if (debug::CareerEditor::GetReturnToMenu() || (race && race->multiplayer))
    {
        sound::Sound::PlayFireAndForget(kBackToMenuSound);
        LoadFrontEnd(menuEntry);
    }
    else
        m_restartChosen = true;
    TransitionAndRemove();
}

// The yes to a restart, from the prompt or from the session. It resets the same kind of unlocks
// that the constructor collects into m_rankUnlocks, so rank-ups already shown are not collected
// again by the next results screen.
void CareerStatsLayoutLayer::OnRestartRaceChosen()
{
    m_restartChosen = true;
    if (gamedata::ProgressionManager* progression = FrontEnd::Progression())
        progression->ResetNewUnlocks(gamedata::ProgressionType(4));
    TransitionAndRemove();
}

// The restart waits for this point so that the race does not begin while the results are still on
// screen. On the way to the menu the flag is false and nothing happens here.
void CareerStatsLayoutLayer::OnRemovedTransition()
{
    if (!m_restartChosen)
        return;
    if (PostRaceDialogs* dialogs = PostRaceDialogs::GetInstance())
        dialogs->SetFlowState(PostRaceDialogs::kRematch);
    if (layers::RaceLayer* race = layers::RaceLayer::GetCurrent())
        race->BeginRestart();
}

// Rebuilds the screen stack as if the player had walked through the menus to the showroom: main
// menu, career select or quick race, event select, showroom. The order matters because going back
// from the showroom follows this stack.
void CareerStatsLayoutLayer::ReturnToShowroom()
{
    LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    factory.ClearScreenStack();
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    gamedata::GameDescriptionComponent* description = FrontEnd::Description();
    event::description::RaceDescriptionComponent* event = nullptr;
    // Declared outside the block so that the component stays held while the plain pointer in event
    // is used further down.
    zo::componentsold::component_ptr<event::description::RaceDescriptionComponent> handle;
    if (progression && description)
    {
        handle = description->GetRaceDescription(progression->GetSelectedEventID());
        event = handle.get();
    }
    factory.ChangedToScreen(kMainMenuScreen);
    // A race type recorded for the selected career marks a quick race, and then the quick race
    // screen takes the place of career select in the stack.
    const bool quickRace = progression && !progression->GetQuickRaceInfo(progression->GetSelectedCareer()).RaceType.empty();
    factory.ChangedToScreen(quickRace ? kQuickRaceScreen : kCareerSelectScreen);
    // Without a description of the event played the racer career's first tier stands in.
    const auto& tier = event ? event->Tier : zo::componentsold::component_ptr<gamedata::TierDescriptionComponent>();
    const bool cop = tier && tier->Owner && tier->Owner->IsCopCareer;
    // A negative index, as for a tier the career does not have, becomes 0, so the event select
    // screen is that of the first tier.
    const int32_t tierIndex = tier && progression ? std::max(progression->GetTierIndexInCareer(tier->ID), 0) : 0;
    factory.ChangedToScreen(EventSelectLayoutLayer::GetEventSelectScreen(tierIndex, cop ? 1 : 2));
    factory.ChangedToScreen(kShowroomScreen);
    if (CareerStatsHooks* hooks = InstalledHooks(); hooks && hooks->showroomLoader)
        hooks->showroomLoader();
    else
    {
        if (logWarning.enabled)
            logWarning.stream << "ui: no showroom loader; the showroom is not loaded\n";
    }
}

// ---- construction -------------------------------------------------------------------------

CareerStatsLayoutLayer::CareerStatsLayoutLayer(int32_t screenId) : LayoutLayer(screenId)
{
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    // Career 1 is the cop career and 2 the racer career, as the line for two-device races below
    // shows. Without progression data the cop career is assumed.
    m_career = progression ? int32_t(progression->GetSelectedCareer()) : 1;
    const auto race = PostRaceLayoutLayer::ReadRaceFacts();
    // In a two-device race the local side decides, whoever hosted.
    if (race && race->multiplayer)
        m_career = race->localCop ? 1 : 2;
    // One pulse runs from 1 down to 0 and back in 1000 ms. UpdateCurrentScreen starts it over
    // whenever it finishes, so the glow and the new icons never stop pulsing.
    m_pulseTrack.AddKeyframe(0, 1.0f, InterpolationType::Linear);
    m_pulseTrack.AddKeyframe(500, 0.0f, InterpolationType::Linear);
    m_pulseTrack.AddKeyframe(1000, 1.0f, InterpolationType::Linear);
    m_pulseTrack.Play();
    // A single blink of 250 ms. It is not started here: stage 1 of the rank sequence plays it, and
    // stage 2 waits for its end.
    m_blinkTrack.AddKeyframe(0, 1.0f, InterpolationType::Linear);
    m_blinkTrack.AddKeyframe(125, 0.0f, InterpolationType::Linear);
    m_blinkTrack.AddKeyframe(250, 1.0f, InterpolationType::Linear);

    m_ranks = GetRankLadder(m_career);
    if (progression)
    {
        gamedata::UnlockList unlocks;
        progression->GetNewUnlocks(unlocks, gamedata::ProgressionType(4));
        for (const auto& unlock : unlocks)
            if (unlock)
                m_rankUnlocks.push_back(unlock->ID);
    }
    // Needs m_ranks to be loaded already, because the ids are ordered by their thresholds in the
    // ladder.
    SortUnlockVector();
    float points = progression ? float(progression->GetCareerPoints(gamedata::CareerType(m_career))) : 0.0f;
    // The results page opens on the standing before the race, and the sequence then climbs to the
    // new one. With 5200 points in total and 700 earned, the ranks are looked up for 4500. The
    // other pages use the full total.
    if (screenId == kResultsScreen && race)
        points = float(int32_t(points - float(race->bountyEarned)));
    const Rank* current = m_ranks.Current(points);
    const Rank* next = m_ranks.Next(points);
    m_currentRankId = current ? current->id : zo::String();
    // kMaxRank stands for no next rank. The rest of the code looks the id up with Find and takes a
    // null result to mean the top of the ladder.
    m_nextRankId = next ? next->id : zo::String(kMaxRank);
}

// Orders the new ranks from lowest to highest, because the rank sequence shows them by index and
// has to finish on the highest. Ids missing from the ladder count as 0 and come first; equal
// thresholds keep their order.
void CareerStatsLayoutLayer::SortUnlockVector()
{
    std::stable_sort(m_rankUnlocks.begin(), m_rankUnlocks.end(), [this](const zo::String& a, const zo::String& b) {
        const Rank* ra = m_ranks.Find(a);
        const Rank* rb = m_ranks.Find(b);
        return (ra ? ra->threshold : 0) < (rb ? rb->threshold : 0);
    });
}

// The callbacks in the post-race dialogs are cleared only if this screen set them, so that those
// of another owner stay in place.
CareerStatsLayoutLayer::~CareerStatsLayoutLayer()
{
    // The bounty sound may outlive the screen; its end must not reach it.
    if (m_bountySound)
        m_bountySound->DetachEndCallback();
    // Nor may the session's post-race answers, which can come after a fade cleared the stack.
    if (PostRaceDialogs* dialogs = PostRaceDialogs::GetInstance(); dialogs && m_postRaceCallbacksSet)
        dialogs->SetCallbacks(nullptr, nullptr);
}

void CareerStatsLayoutLayer::OnConstruction()
{
    if (gamedata::Achievements* achievements = FrontEnd::Achievements())
        m_newAchievements = achievements->GetNewlyReached();
    // The layer holds either the results pages or the statistics pages, and the grid is measured
    // on the achievements page it has.
    const int32_t gridId = ContainsScreen(kResultsAchievementsScreen) ? kResultsAchievementsScreen
                                                                      : kCopAchievementsScreen;
    const auto pages = Pages(gridId);
    const auto grid = pages ? pages->GetSubLayout(u"UI_STATS_ACHIEVEMENTS_ALL") : nullptr;
    if (grid && grid->referencedLayout)
    {
        const zo::BaseRectangle<float> screen = ScreenContext::GetScreenRect();
        // The grid has six columns, so icon 08 lies one column right of and one row below icon 01.
        // The difference of the two positions gives both steps at once, as fractions of the
        // screen, for moving the selection frame in OnAchievementPressed.
        const auto r1 = grid->referencedLayout->GetEntityRect(u"ICON_ACHIEVEMENTS_01", 0, 0, screen.width, screen.height);
        const auto r8 = grid->referencedLayout->GetEntityRect(u"ICON_ACHIEVEMENTS_08", 0, 0, screen.width, screen.height);
        m_achievementGridStepX = (r8.x - r1.x) / screen.width;
        m_achievementGridStepY = (r8.y - r1.y) / screen.height;
    }
    LayoutLayer::OnConstruction();
    // Remembered once here, so Back leads out of the statistics from whichever page the player has
    // turned to.
    m_backScreenId = LayoutLayerFactory::GetInstance()->GetPreviousScreenOnStack();
}

// Walks from the screen's layout to the PAGES sub-layout that holds the visible content. Null if
// any link is missing, so callers have to check before use.
std::shared_ptr<zo::layout::Layout> CareerStatsLayoutLayer::Pages(int32_t screenId) const
{
    const auto layout = GetLayout(screenId);
    const auto pages = layout ? layout->GetSubLayout(u"PAGES") : nullptr;
    return pages ? pages->referencedLayout : nullptr;
}

bool CareerStatsLayoutLayer::IsRankPage() const
{
    return mCurrentScreenId == kCopStatsScreen || mCurrentScreenId == kRacerStatsScreen ||
           mCurrentScreenId == kResultsScreen;
}

bool CareerStatsLayoutLayer::IsAchievementsPage() const
{
    return mCurrentScreenId == kCopAchievementsScreen || mCurrentScreenId == kRacerAchievementsScreen ||
           mCurrentScreenId == kResultsAchievementsScreen;
}

void CareerStatsLayoutLayer::InitializeInputCallbacksOnLayouts()
{
    const zo::String& navigate = sound::SoundLoader::GetUISoundNavigate();
    // Capturing navigate by reference is fine here because the helper runs only within this
    // function; the button callbacks capture just this.
    auto bindPageButtons = [this, &navigate](int32_t id) {
        const auto layout = GetLayout(id);
        if (!layout)
            return;
        if (const auto back = layout->GetSubLayout(u"UI_BUTTON_BACK"); back && back->referencedLayout)
            AddButton(new LayoutButton(
                back->referencedLayout, u"BTN_BACK", [this] { return OnBackPressed(); },
                sound::SoundLoader::GetUISoundBack()));
        AddButton(new LayoutButton(
            layout, u"HLP_LEFT", [this] { return OnPrevScreenPressed(); }, navigate));
        AddButton(new LayoutButton(
            layout, u"HLP_RIGHT", [this] { return OnNextScreenPressed(); }, navigate));
    };
    auto bindOK = [this, &navigate](int32_t id) {
        const auto layout = GetLayout(id);
        if (const auto ok = layout ? layout->GetSubLayout(u"UI_BUTTON_OK") : nullptr; ok && ok->referencedLayout)
            AddButton(new LayoutButton(
                ok->referencedLayout, u"BTN_OK", [this] { return OnOKPressed(); }, navigate));
    };
    auto bindIcons = [this](int32_t id) {
        const auto pages = Pages(id);
        const auto grid = pages ? pages->GetSubLayout(u"UI_STATS_ACHIEVEMENTS_ALL") : nullptr;
        if (!grid || !grid->referencedLayout)
            return;
        const zo::String& toggle = sound::SoundLoader::GetUISoundToggle();
        // The callback takes n by value, so each button keeps its own achievement id after the
        // loop has moved on.
        for (int32_t n = 0; n < kAchievementCount; ++n)
            AddButton(new LayoutButton(
                grid->referencedLayout, IconName(n), [this, n] { return OnAchievementPressed(n); }, toggle));
    };
    if (ContainsScreen(kCopStatsScreen))
        bindPageButtons(kCopStatsScreen);
    if (ContainsScreen(kResultsScreen))
        bindOK(kResultsScreen);
    if (ContainsScreen(kCopAchievementsScreen))
    {
        bindPageButtons(kCopAchievementsScreen);
        bindIcons(kCopAchievementsScreen);
    }
    if (ContainsScreen(kResultsAchievementsScreen))
    {
        bindOK(kResultsAchievementsScreen);
        bindIcons(kResultsAchievementsScreen);
    }
}

// ---- pages --------------------------------------------------------------------------------

void CareerStatsLayoutLayer::OnTransitionIn()
{
    // Turning a page can change the career, so this must come before the ladder is loaded below.
    // The results pages match neither branch and keep the career chosen in the constructor.
    if (mCurrentScreenId == kCopStatsScreen || mCurrentScreenId == kCopAchievementsScreen)
        m_career = 1;
    else if (mCurrentScreenId == kRacerStatsScreen || mCurrentScreenId == kRacerAchievementsScreen)
        m_career = 2;
    m_ranks = GetRankLadder(m_career);
    // The new achievement with the lowest id is selected first. Without new ones it is the first
    // achievement with a level above 0 in this career, and failing that, achievement 0.
    if (!m_newAchievements.empty())
        m_selectedAchievement = *std::min_element(m_newAchievements.begin(), m_newAchievements.end());
    else
    {
        m_selectedAchievement = 0;
        if (const gamedata::Achievements* achievements = FrontEnd::Achievements())
            for (int32_t id = 0; id < kAchievementCount; ++id)
                if (achievements->GetAchievementLevel(gamedata::AchievementID::AchievementID(id), gamedata::CareerType(m_career)) > 0)
                {
                    m_selectedAchievement = id;
                    break;
                }
    }
    LayoutLayer::OnTransitionIn();
    if (mCurrentScreenId == kResultsScreen || mCurrentScreenId == kResultsAchievementsScreen)
        UpdateColourForCareer(m_career);
    switch (mCurrentScreenId)
    {
    case kCopStatsScreen:
    case kRacerStatsScreen:
        // Called for the statistics pages only. The results page has to keep the ranks from before
        // the race, which the constructor set, because the sequence moves them up step by step.
        UpdateRankID();
        UpdateTitle(u"UI_STATS");
        InitialiseCareerStats(false);
        break;
    case kCopAchievementsScreen:
    case kRacerAchievementsScreen:
        UpdateTitle(u"UI_STATS");
        InitialiseAchievements();
        break;
    case kResultsScreen:
        InitializePostRaceTitle();
        InitialiseCareerStats(true);
        break;
    case kResultsAchievementsScreen:
        InitializePostRaceTitle();
        // Skipped when a dialog is involved in the transition, since InitialiseAchievements ends
        // by pressing the selected icon, which would fill the panel again and take that icon off
        // the list of new ones.
        if (!IsDialogTransition())
            InitialiseAchievements();
        break;
    default: break;
    }
}

void CareerStatsLayoutLayer::OnFinishedTransitionIn()
{
    const auto race = PostRaceLayoutLayer::ReadRaceFacts();
    if (mCurrentScreenId == kResultsAchievementsScreen && !(race && race->multiplayer))
        if (gamedata::ProgressionManager* progression = FrontEnd::Progression())
            progression->CheckAllAchievementsUnlockedPopup();
}

// Uses the full point total, unlike the constructor on the results page, which first takes off the
// bounty just earned.
void CareerStatsLayoutLayer::UpdateRankID()
{
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    const float points = progression ? float(progression->GetCareerPoints(gamedata::CareerType(m_career))) : 0.0f;
    const Rank* current = m_ranks.Current(points);
    const Rank* next = m_ranks.Next(points);
    // An empty ladder leaves no current rank: the page shows rank 0 rather than a stale one.
    m_currentRankId = current ? current->id : zo::String();
    m_nextRankId = next ? next->id : zo::String(kMaxRank);
}

// Sets up the rank page in one of three ways. After a race it shows the old standing and starts
// the sequence; on the results page with afterRace false, which is the skip, it shows the final
// standing at once; on a statistics page the bar fills up from 0.
void CareerStatsLayoutLayer::InitialiseCareerStats(bool afterRace)
{
    const auto pages = Pages(mCurrentScreenId);
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    const float total = progression ? float(progression->GetCareerPoints(gamedata::CareerType(m_career))) : 0.0f;
    float earned = 0.0f;
    const auto race = afterRace ? PostRaceLayoutLayer::ReadRaceFacts() : std::nullopt;
    if (race)
    {
        earned = float(race->bountyEarned);
        if (pages)
            pages->SetMutableText(u"BOUNTY_EARNED",
                                  zo::Format(zo::FormatOptions::Default, zo::String(u"{0} {1}"), Text(u"UI_BOUNTY_EARNED"),
                                             general::ui::LocaleUtilities::GetBountyString(race->bountyEarned)));
    }
    if (!afterRace)
        AnimateButtonOKOn();
    UpdateRankBadges();
    // With afterRace false nothing was earned, so this equals the total.
    const float before = total - earned;
    if (pages)
        pages->SetMutableText(u"CURRENT", general::ui::LocaleUtilities::GetBountyString(int32_t(before)));

    const Rank* current = m_ranks.Find(m_currentRankId);
    const Rank* next = m_ranks.Find(m_nextRankId);
    // An empty current rank counts from 0.
    const float c = current ? float(current->threshold) : 0.0f;
    const bool onResults = mCurrentScreenId == kResultsScreen;
    if (next)
    {
        const float n = float(next->threshold);
        if (afterRace)
        {
            // The main bar stays at the old standing while the flash bar runs ahead to the new
            // one, and stage 2 of the sequence lets the main bar follow. Between 1000 and 3000,
            // going from 1500 to 2500 points puts the bar at 0.25 and sends the flash to 0.75.
            // Points past the next threshold are clamped to a full bar and shown after the
            // rank-up.
            SetAtOnce(m_barFill, BarFill(before, c, n));
            m_flashBarFill.SetTargetValue(BarFill(total, c, n), 500, InterpolationType::SmoothStep);
        }
        else if (onResults)
            SetAtOnce(m_barFill, BarFill(total, c, n));
        else
        {
            SetAtOnce(m_barFill, 0.0f);
            m_barFill.SetTargetValue(BarFill(total, c, n), 500, InterpolationType::SmoothStep);
        }
    }
    else if (afterRace)
    {
        // At the top rank there is no next threshold, so the total itself is the right end of the
        // bar. With a threshold of 5000, 6000 points before and 8000 after, the bar starts at one
        // third and the flash fills the rest. If nothing lies above the threshold the bar is
        // simply full.
        SetAtOnce(m_barFill, total == c ? 1.0f : BarFill(before, c, total));
        m_flashBarFill.SetTargetValue(1.0f, 500, InterpolationType::SmoothStep);
    }
    else if (onResults)
        SetAtOnce(m_barFill, 1.0f);
    else
    {
        SetAtOnce(m_barFill, 0.0f);
        m_barFill.SetTargetValue(1.0f, 500, InterpolationType::SmoothStep);
    }

    if (afterRace)
    {
        if (pages)
        {
            pages->SetEntityVisible(u"BAR_COP_FLASH", true);
            if (const auto flash = pages->GetSubLayout(u"BAR_COP_FLASH"); flash && flash->referencedLayout)
            {
                // The flash gets its own copy of the referenced layout before it is coloured, so
                // that the white does not reach other places that use the same layout.
                flash->CloneReferencedLayout();
                flash->referencedLayout->SetColoredEntityColors(zo::Color(0xFFFFFFFFu), 1);
            }
        }
        // Starts the sequence in UpdateRankAnim. From here on OK does nothing on the results page,
        // and a pointer release means skip, until the stage is 0 again.
        m_rankAnimStage = 1;
    }
    else if (pages)
    {
        pages->SetMutableText(u"BOUNTY_TOTAL", zo::Format(zo::FormatOptions::Default, zo::String(u"{0} {1}"),
                                                          Text(u"UI_BOUNTY_TOTAL"),
                                                          general::ui::LocaleUtilities::GetBountyString(int32_t(total))));
        pages->SetEntityVisible(u"BAR_COP_FLASH", false);
    }
    if (pages)
    {
        pages->SetEntityVisible(u"INSIGNIA_COP_CURRENT", false);
        pages->SetEntityVisible(u"INSIGNIA_COP_NEXT", false);
    }
}

void CareerStatsLayoutLayer::InitializePostRaceTitle()
{
    const auto race = PostRaceLayoutLayer::ReadRaceFacts();
    if (!race)
        return;
    // 5 serves here only as a type other than 0: a race without a result gets the failure title. A
    // tutorial takes the general results title whatever its type.
    const int32_t type = race->hasResult ? race->resultType : 5;
    UpdateTitle(race->tutorial ? zo::String(u"UI_RESULTS") : type == 0 ? race->successTitleId : race->failureTitleId);
}

// The career's own table wins and the shared table fills its gaps. Achievement 2 gives
// ui_achievement_01.tif for career 1 and ui_achievement_25.tif for career 2, while achievement 1
// gives 04 for both. An id out of range gives number 00, and an unknown career uses the shared
// table alone.
zo::String CareerStatsLayoutLayer::GetAchievementIconTextureFilename(int32_t achievement, int32_t career)
{
    int32_t number = 0;
    if (achievement >= 0 && achievement < kAchievementCount)
    {
        const int32_t* own = career == 1 ? kCopIcons : career == 2 ? kRacerIcons : nullptr;
        number = own && own[achievement] != 0 ? own[achievement] : kSharedIcons[achievement];
    }
    char name[48];
    std::snprintf(name, sizeof(name), "stats_screens/ui_achievement_%.2d.tif", int(number));
    return zo::StringFromCString(name);
}

// Builds the name from the last two characters of the id, so ids must end in the two digits of
// their image: an id such as cop_07 gives ui_insignia_cop_07.tif. Any id without a lower-case cop
// in it counts as a racer rank.
zo::String CareerStatsLayoutLayer::GetRankIconTextureFilename(const zo::String& rankId)
{
    const zo::String last = rankId.size() > 2 ? rankId.substr(rankId.size() - 2) : rankId;
    const bool cop = rankId.size() >= 3 && rankId.find(u"cop") != zo::String::npos;
    return zo::String(cop ? u"stats_screens/ui_insignia_cop_" : u"stats_screens/ui_insignia_racer_") + last + u".tif";
}

void CareerStatsLayoutLayer::InitialiseAchievements()
{
    const auto pages = Pages(mCurrentScreenId);
    const auto grid = pages ? pages->GetSubLayout(u"UI_STATS_ACHIEVEMENTS_ALL") : nullptr;
    if (!grid || !grid->referencedLayout)
        return;
    if (const gamedata::Achievements* achievements = FrontEnd::Achievements())
        for (int32_t id = 0; id < kAchievementCount; ++id)
        {
            const auto aid = gamedata::AchievementID::AchievementID(id);
            const int32_t level = achievements->GetAchievementLevel(aid, gamedata::CareerType(m_career));
            grid->referencedLayout->SetColoredEntityColor(
                IconName(id), gamedata::achievements::AchievementStringDescription::GetAchievementColor(
                                  aid, gamedata::CareerType(m_career), level));
            if (auto* icon = grid->referencedLayout->GetEntity<zo::layout::AbstractImageEntity>(IconName(id)))
                icon->imageName = GetAchievementIconTextureFilename(id, m_career);
        }
    // Fills the detail panel by the same path as a tap. It counts as a press, so a new achievement
    // that is selected here leaves the list of pulsing ones at once.
    OnAchievementPressed(m_selectedAchievement);
}

// Moves the selection and fills the detail panel. The result is true on each path, also for an id
// out of range or missing data, so the press counts as handled.
bool CareerStatsLayoutLayer::OnAchievementPressed(int32_t id)
{
    if (id < 0 || id >= kAchievementCount)
        return true;
    m_selectedAchievement = id;
    const auto pages = Pages(mCurrentScreenId);
    const gamedata::Achievements* achievements = FrontEnd::Achievements();
    if (!pages || !achievements)
        return true;
    using gamedata::achievements::AchievementStringDescription;
    const auto aid = gamedata::AchievementID::AchievementID(id);
    const auto career = gamedata::CareerType(m_career);
    const int32_t level = achievements->GetAchievementLevel(aid, career);
    const int32_t max = achievements->GetMaxAchievementLevel(aid, career);
    const auto info = AchievementStringDescription::GetAchievementInfo(*achievements, aid, career, level);
    // The next level's text is asked for only below the maximum, so no level beyond the last is
    // looked up. At level 2 of 3 the text is that of level 3; at level 3 the line is empty.
    pages->SetMutableText(u"ACHIEVEMENT_DESCRIPTION_NEXT",
                          level == max ? zo::String()
                                       : Text(u"UI_NEXT_COLON") +
                                             AchievementStringDescription::GetAchievementInfo(*achievements, aid, career,
                                                                                              level + 1)
                                                 .description);
    // Turns the id into a cell of the six-column grid: id 8 is column 2, row 1, both counted from
    // 0. The offset is relative to the first icon.
    if (const auto frame = pages->GetEntity(u"BTN_SELECTED"))
        frame->SetAnchorOffset(m_achievementGridStepX * float(id % 6), m_achievementGridStepY * float(id / 6));
    pages->SetMutableText(u"ACHIEVEMENT_NAME", zo::Format(zo::FormatOptions::Default, Text(u"UI_ACHIEVEMENT_HEADER"),
                                                          Text(info.title), level, max));
    pages->SetMutableText(u"ACHIEVEMENT_DESCRIPTION_CURRENT", level != 0 ? info.description : zo::String());
    if (const auto icon = pages->GetSubLayout(u"UI_ICON_ACHIEVEMENTS"); icon && icon->referencedLayout)
    {
        icon->referencedLayout->SetColoredEntityColor(u"ACHIEVEMENT_ICON_01", info.colour);
        if (auto* image = icon->referencedLayout->GetEntity<zo::layout::AbstractImageEntity>(u"ACHIEVEMENT_ICON_01"))
            image->imageName = GetAchievementIconTextureFilename(id, m_career);
    }
    // A pressed new achievement stops pulsing.
    if (const auto it = std::find(m_newAchievements.begin(), m_newAchievements.end(), id); it != m_newAchievements.end())
        m_newAchievements.erase(it);
    // The pulse may have left the icon half faded, and once it is off the list nothing would bring
    // it back to full alpha.
    if (const auto grid = pages->GetSubLayout(u"UI_STATS_ACHIEVEMENTS_ALL"); grid && grid->referencedLayout)
        grid->referencedLayout->SetColoredEntityAlpha(IconName(id), 255);
    return true;
}

// Runs each frame on an active achievements page. All new icons read the same track and so pulse
// in step; halfway down the pulse, at 0.5, the alpha is 127.
void CareerStatsLayoutLayer::UpdateNewAchievements()
{
    const auto pages = Pages(mCurrentScreenId);
    const auto grid = pages ? pages->GetSubLayout(u"UI_STATS_ACHIEVEMENTS_ALL") : nullptr;
    if (!grid || !grid->referencedLayout)
        return;
    for (int32_t id : m_newAchievements)
        grid->referencedLayout->SetColoredEntityAlpha(IconName(id), uint8_t(m_pulseTrack.GetValue() * 255.0f));
}

// ---- navigation ---------------------------------------------------------------------------

bool CareerStatsLayoutLayer::OnNextScreenPressed()
{
    // Set before the transition starts, since InitializeAnimations reads the direction to choose
    // the side from which the pages slide.
    m_pageDirection = 2;
    // The statistics pages form a ring. Stepping by one needs their screen ids to be consecutive
    // from kCopStatsScreen to kRacerAchievementsScreen, with the last page leading back to the
    // first.
    if (mCurrentScreenId >= kCopStatsScreen && mCurrentScreenId <= kRacerAchievementsScreen)
        TransitionToScreen(mCurrentScreenId == kRacerAchievementsScreen ? kCopStatsScreen : mCurrentScreenId + 1);
    return true;
}

bool CareerStatsLayoutLayer::OnPrevScreenPressed()
{
    m_pageDirection = 1;
    if (mCurrentScreenId >= kCopStatsScreen && mCurrentScreenId <= kRacerAchievementsScreen)
        TransitionToScreen(mCurrentScreenId == kCopStatsScreen ? kRacerAchievementsScreen : mCurrentScreenId - 1);
    return true;
}

bool CareerStatsLayoutLayer::OnBackPressed()
{
    TransitionToScreen(m_backScreenId);
    return true;
}

// On the results page OK is ignored while the rank sequence runs. After it, new achievements get
// their own page first, and OK on that page ends the results; without new ones the results end
// right away.
bool CareerStatsLayoutLayer::OnOKPressed()
{
    if (mCurrentScreenId == kResultsAchievementsScreen)
        ResultsFinished();
    else if (mCurrentScreenId == kResultsScreen && m_rankAnimStage == 0)
    {
        if (!m_newAchievements.empty() && ContainsScreen(kResultsAchievementsScreen))
            TransitionToScreen(kResultsAchievementsScreen);
        else
            ResultsFinished();
    }
    return true;
}

// Swipes turn pages only while the screen is active, so a swipe during a page turn does not start
// another one. The result stays false even for a swipe that was used, which leaves the event open
// to others.
bool CareerStatsLayoutLayer::OnLayoutEvent(const zo::Event& event)
{
    if (mCurrentScreenId >= kCopStatsScreen && mCurrentScreenId <= kRacerAchievementsScreen &&
        mScreenState == ScreenState::Active)
    {
        if (event.GetId() == kSwipeLeftStarted)
            OnNextScreenPressed();
        else if (event.GetId() == kSwipeRightStarted)
            OnPrevScreenPressed();
    }
    return false;
}

// A release anywhere on the results page skips the running sequence. The final ranks must be set
// first because InitialiseCareerStats computes the bar from them, and the tips are queued here
// since the sequence will no longer reach its own end.
void CareerStatsLayoutLayer::OnPointerRelease(const zo::PointerReleaseEvent*)
{
    if (mCurrentScreenId != kResultsScreen || m_rankAnimStage == 0)
        return;
    // The skip: the final ranks, bar and total at once.
    UpdateRankID();
    m_rankAnimStage = 0;
    AnimateButtonOKOn();
    // The pointer is kept here; BountySoundEnded clears it when the end of the sound is reported.
    if (m_bountySound)
        m_bountySound->KeyoffUserProperty("time");
    QueueRankTips();
    InitialiseCareerStats(false);
    // The skip can come while the badges are sliding out in stage 4, so they are brought back to
    // their places at normal size.
    AnimateRankUpReset();
}

// ---- frame --------------------------------------------------------------------------------

void CareerStatsLayoutLayer::UpdateCurrentScreen(const zo::Timestep& step)
{
    // Taken once at the top, so that a state change made during this frame is acted on in the next
    // frame and two branches never run in one.
    const ScreenState state = mScreenState;
    const auto layout = GetCurrentLayout();
    const auto pages = Pages(mCurrentScreenId);
    if (IsRankPage() && pages && pages->GetSubLayout(u"BAR_COP"))
    {
        UpdateSubLayoutBar(pages->GetSubLayout(u"BAR_COP"), m_barFill.GetValue());
        const auto flash = pages->GetSubLayout(u"BAR_COP_FLASH");
        UpdateSubLayoutBar(flash, m_flashBarFill.GetValue());
        if (flash && flash->referencedLayout)
            flash->referencedLayout->SetAlphaFactor(m_blinkTrack.GetValue());
    }
    m_pulseTrack.Update(step.m_Milliseconds);
    if (m_pulseTrack.IsFinished())
    {
        m_pulseTrack.Reset();
        m_pulseTrack.Play();
    }
    m_achievementSoundClock += float(step.m_Milliseconds) * 0.001f;
    // Due times are in seconds on the clock above and must be in ascending order, because only the
    // front is tested. After a long frame several sounds may be due, and each of them is played.
    while (!m_achievementSoundTimes.empty() && m_achievementSoundTimes.front() <= m_achievementSoundClock)
    {
        sound::Sound::PlayFireAndForget(kAchievedSound);
        m_achievementSoundTimes.erase(m_achievementSoundTimes.begin());
    }
    if (const auto ok = layout ? layout->GetSubLayout(u"UI_BUTTON_OK") : nullptr; ok && ok->referencedLayout)
        if (const auto button = ok->referencedLayout->GetSubLayout(u"BTN_OK"); button && button->referencedLayout)
        {
            button->referencedLayout->SetEntityVisible(u"BTN_WHITE_GLOW", true);
            button->referencedLayout->SetColoredEntityAlpha(u"BTN_WHITE_GLOW", uint8_t(m_pulseTrack.GetValue() * 255.0f));
        }
    m_blinkTrack.Update(step.m_Milliseconds);

    // The two-player session ended under the results: on to the notice that says so once the
    // page has settled, as the player's OK would.
    const PostRaceDialogs* dialogs = PostRaceDialogs::GetInstance();
    // The pending-dialog flag and the transition check keep this from firing again on later frames
    // while the notice is on its way. The rank sequence is allowed to finish first.
    if (state == ScreenState::Active && !m_postRaceDialogPending && m_rankAnimStage == 0 && !IsTransitioning() &&
        dialogs && dialogs->IsSessionOver() &&
        (mCurrentScreenId == kResultsScreen || mCurrentScreenId == kResultsAchievementsScreen))
    {
        ResultsFinished();
        return;
    }
    if (state == ScreenState::Active)
    {
        // The bars advance only while the screen is active, so their movement does not run off
        // unseen during the slide-in.
        m_barFill.AddTime(step.m_Milliseconds);
        m_flashBarFill.AddTime(step.m_Milliseconds);
        if (mCurrentScreenId == kResultsScreen)
        {
            // The sequence moves on before the number is written, so the text matches the stage
            // reached in this frame.
            UpdateRankAnim();
            UpdateBountyString();
        }
        else if (IsAchievementsPage())
        {
            if (const auto frame = pages ? pages->GetSubLayout(u"BTN_SELECTED") : nullptr; frame && frame->referencedLayout)
                frame->referencedLayout->SetAlphaFactor(m_pulseTrack.GetValue());
            UpdateNewAchievements();
        }
    }
    else if (state == ScreenState::TransitionIn)
    {
        if (!IsTransitioning())
            TransitionToScreenState(int32_t(ScreenState::Active));
    }
    else if (state == ScreenState::TransitionOut)
    {
        // Leaving waits until the camera, the entity animations and the rank sequence have all
        // come to rest. The check is repeated each frame until then.
        if (LayoutLayerFactory::GetInstance()->IsUICameraAnimating() || IsTransitioning() || m_rankAnimStage != 0)
            return;
        if (mPendingTransition == ui::ScreenTransition::Dialog && m_restartTipPending)
        {
            // The dialog opens on the next frame.
            m_restartTipPending = false;
            return;
        }
        ScreenTransition();
    }
}

// Called at both ends of the sequence, the natural one and the skip, so the tips come either way.
void CareerStatsLayoutLayer::QueueRankTips()
{
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    if (!progression)
        return;
    // A two-device race asks only for the first rank-up's tip.
    const auto race = PostRaceLayoutLayer::ReadRaceFacts();
    if (race && race->multiplayer)
        progression->CheckFirstRankUpPopup();
    else
        progression->CheckRankUnlockedPopups();
}

void CareerStatsLayoutLayer::StartBountySound()
{
    // Stage 1 is passed again for each rank-up. While the earlier sound is still known here, it
    // goes on and no second one is started on top of it.
    if (m_bountySound)
        return;
    m_bountySound = sound::Sound::PlayFireAndForget(
        kBountySound, btVector3(0, 0, 0),
        [this](const sound::Sound* ended, const zo::String&) { BountySoundEnded(ended); });
}

// The comparison makes sure that only the end of the sound currently held clears the pointer.
void CareerStatsLayoutLayer::BountySoundEnded(const sound::Sound* ended)
{
    if (ended == m_bountySound)
        m_bountySound = nullptr;
}

// Takes at most one step per frame. Stage 1 waits for the flash bar, 2 for the blink, and 3 for
// the main bar to catch up; stage 3 then ends or brings in the next new rank. Stage 4 swaps the
// badges once the old ones are out, and 5 waits for the new ones, aims the flash at the new range
// and goes back to 1.
void CareerStatsLayoutLayer::UpdateRankAnim()
{
    const auto container = GetCurrentContainer();
    const bool entitiesMoving = container && container->mTransitioning;
    // Shared by the two ways the sequence can end: no more ranks to show in stage 3, or the top
    // rank reached in stage 5.
    auto end = [this] {
        m_rankAnimStage = 0;
        AnimateButtonOKOn();
        if (m_bountySound)
            m_bountySound->KeyoffUserProperty("time");
        QueueRankTips();
    };
    switch (m_rankAnimStage)
    {
    case 1:
        if (entitiesMoving || !m_flashBarFill.IsFinished())
            return;
        m_blinkTrack.Reset();
        m_blinkTrack.Play();
        StartBountySound();
        m_rankAnimStage = 2;
        break;
    case 2:
        if (!m_blinkTrack.IsFinished())
            return;
        // The main bar starts only if it is not already at the flash bar's value or on its way
        // there, so a race without bounty costs no extra 500 ms here.
        if (m_flashBarFill.IsFinished() && m_flashBarFill.GetValue() != m_barFill.GetValue() &&
            m_flashBarFill.GetValue() != m_barFill.mTarget)
            m_barFill.SetTargetValue(m_flashBarFill.GetValue(), 500, InterpolationType::SmoothStep);
        m_rankAnimStage = 3;
        break;
    case 3:
        if (!m_barFill.IsFinished())
            return;
        UpdateBountyString();
        // m_shownRankUnlock is the index of the last rank shown, so with two new ranks the
        // sequence ends once it is 1. The size is cast before 1 is taken off to keep the
        // comparison signed.
        if (m_rankUnlocks.empty() || m_shownRankUnlock >= int32_t(m_rankUnlocks.size()) - 1)
        {
            end();
            return;
        }
        ++m_shownRankUnlock;
        // The ids move on while the old badges are still visible. Until stage 4 redraws them, the
        // page and these ids disagree on purpose, and UpdateBountyString stays quiet for that
        // time.
        m_currentRankId = m_rankUnlocks[size_t(m_shownRankUnlock)];
        {
            const Rank* above = m_ranks.Above(m_currentRankId);
            m_nextRankId = above ? above->id : zo::String(kMaxRank);
        }
        AnimateRankUpTransitionOut();
        m_rankAnimStage = 4;
        break;
    case 4:
        if (entitiesMoving)
            return;
        // Swapped only now, with the old badges gone, so the player does not see the images change
        // in place.
        UpdateRankBadges();
        AnimateRankUpTransitionIn();
        // A new range begins with empty bars. At the top rank there is no further range, and the
        // bars stay as they are.
        if (m_ranks.Find(m_nextRankId))
        {
            SetAtOnce(m_barFill, 0.0f);
            SetAtOnce(m_flashBarFill, 0.0f);
        }
        m_rankAnimStage = 5;
        break;
    case 5:
    {
        if (entitiesMoving || !m_flashBarFill.IsFinished())
            return;
        sound::Sound::PlayFireAndForget(kRankUpSound);
        const Rank* current = m_ranks.Find(m_currentRankId);
        const Rank* next = m_ranks.Find(m_nextRankId);
        // Nothing is left to fill above the top rank, so the sequence ends here and does not
        // return to stage 1.
        if (!next)
        {
            end();
            return;
        }
        gamedata::ProgressionManager* progression = FrontEnd::Progression();
        const float p = progression ? float(progression->GetCareerPoints(gamedata::CareerType(m_career))) : 0.0f;
        const float v = current ? float(current->threshold) : 0.0f;
        // Aims at the total within the new rank's range: with thresholds 3000 and 6000 and 4500
        // points the flash runs to 0.5. If the total lies beyond the next threshold it fills
        // completely, and the following round shows the next rank.
        m_flashBarFill.SetTargetValue(BarFill(p, v, float(next->threshold)), 500, InterpolationType::SmoothStep);
        m_rankAnimStage = 1;
        break;
    }
    default: break;
    }
}

void CareerStatsLayoutLayer::UpdateBountyString()
{
    // In these stages the ids already name the new rank while the bar is still being changed over,
    // and the number would jump.
    if (m_rankAnimStage == 4 || m_rankAnimStage == 5)
        return;
    const Rank* current = m_ranks.Find(m_currentRankId);
    const float b = current ? float(current->threshold) : 0.0f;
    const Rank* above = m_ranks.Next(b);
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    // At the top rank the player's total takes the place of the missing threshold, which matches
    // the range the bar uses there.
    const float x = above ? float(above->threshold)
                          : progression ? float(progression->GetCareerPoints(gamedata::CareerType(m_career))) : b;
    // The reverse of BarFill, so the number counts along with the bar: between 1000 and 3000 a
    // fill of 0.25 shows 1500.
    if (const auto pages = Pages(mCurrentScreenId))
        pages->SetMutableText(u"CURRENT", general::ui::LocaleUtilities::GetBountyString(int32_t((x - b) * m_barFill.GetValue() + b)));
}

void CareerStatsLayoutLayer::UpdateRankBadges()
{
    const auto pages = Pages(mCurrentScreenId);
    if (!pages)
        return;
    const Rank* current = m_ranks.Find(m_currentRankId);
    pages->SetMutableText(u"NAME_CURRENT", current ? Text(current->titleId) : zo::String());
    // The badges show the ranks' insignia (the racer-named entities serve both careers).
    const auto insignia = [&](const char16_t* entity, const Rank* rank) {
        // Without a rank the image is left as it was; for a missing next rank the entity is hidden
        // below instead.
        if (auto* image = pages->GetEntity<zo::layout::AbstractImageEntity>(entity); image && rank)
            image->imageName = GetRankIconTextureFilename(rank->id);
    };
    insignia(u"INSIGNIA_RACER_CURRENT", current);
    insignia(u"INSIGNIA_RACER_NEXT", m_ranks.Find(m_nextRankId));
    if (const Rank* next = m_ranks.Find(m_nextRankId))
    {
        pages->SetMutableText(u"NAME_NEXT", Text(next->titleId));
        pages->SetMutableText(u"NEXT", general::ui::LocaleUtilities::GetBountyString(next->threshold));
        pages->SetEntityVisible(u"INSIGNIA_RACER_NEXT", true);
        pages->SetEntityVisible(u"TXT_NEXT", true);
    }
    else
    {
        pages->SetMutableText(u"NAME_NEXT", zo::String());
        pages->SetMutableText(u"NEXT", zo::String());
        pages->SetEntityVisible(u"INSIGNIA_RACER_NEXT", false);
        pages->SetEntityVisible(u"TXT_NEXT", false);
    }
}

// ---- animations ---------------------------------------------------------------------------

namespace {

// The names that CreateAnimations registers for the rank pages. A name that InitializeAnimations
// moves on these pages belongs here as well.
constexpr const char16_t* kRankPageEntities[] = {
    u"INSIGNIA_RACER_NEXT", u"INSIGNIA_RACER_CURRENT", u"TXT_CURRENT", u"TXT_NEXT", u"NAME_CURRENT", u"NAME_NEXT",
    u"CURRENT", u"NEXT", u"BOUNTY_TOTAL", u"BOUNTY_EARNED", u"HEADING", u"CURRENT_GRAPHIC_3", u"CURRENT_GRAPHIC_2",
    u"CURRENT_GRAPHIC_1", u"DIVIDER", u"BG_INFO", u"BG_SUB_HEADING", u"BG_HEADING", u"BAR_COP", u"BAR_COP_FLASH",
    u"BAR_BG"};
constexpr const char16_t* kAchievementPageEntities[] = {
    u"GRID", u"ACHIEVEMENT_NAME", u"ACHIEVEMENT_DESCRIPTION_CURRENT", u"ACHIEVEMENT_DESCRIPTION_NEXT",
    u"BTN_SELECTED", u"HEADING", u"BG_HEADING", u"UI_ICON_ACHIEVEMENTS"};

} // namespace

void CareerStatsLayoutLayer::CreateAnimations()
{
    LayoutLayer::CreateAnimations();
    const zo::BaseRectangle<float> home = ScreenContext::GetScreenRect();
    // Goes through all pages of the layer and not just the current one, so a page is ready when
    // the player turns to it.
    for (const auto& [id, container] : mContainers)
    {
        const auto pages = Pages(id);
        if (!pages)
            continue;
        const bool rank = id == kCopStatsScreen || id == kRacerStatsScreen || id == kResultsScreen;
        if (rank)
        {
            // BOUNTY_TOTAL is left out on the results page, where InitializeAnimations does not
            // animate it either. The string view is needed to compare the text; two plain pointers
            // would compare addresses.
            for (const char16_t* name : kRankPageEntities)
                if (id != kResultsScreen || std::u16string_view(name) != u"BOUNTY_TOTAL")
                    CreateAnimatedEntity(pages->GetEntity(name), home, id);
        }
        else
        {
            for (const char16_t* name : kAchievementPageEntities)
                CreateAnimatedEntity(pages->GetEntity(name), home, id);
            if (id == kResultsAchievementsScreen)
                CreateAnimatedEntity(pages->GetEntity(u"BG"), home, id);
            if (const auto grid = pages->GetSubLayout(u"UI_STATS_ACHIEVEMENTS_ALL"); grid && grid->referencedLayout)
                for (int32_t n = 0; n < kAchievementCount; ++n)
                    CreateAnimatedEntity(grid->referencedLayout->GetEntity(IconName(n)), home, id);
        }
        if (id == kResultsScreen || id == kResultsAchievementsScreen)
            AddBottomRightPageButton(u"UI_BUTTON_OK", u"BTN_OK", home, id);
    }
}

void CareerStatsLayoutLayer::InitializeAnimations()
{
    LayoutLayer::InitializeAnimations();
    const ScreenState state = mScreenState;
    InitializeCommonAnimations(true, state, 0.0f);
    const bool out = state == ScreenState::TransitionOut;
    const float d = mCommonDelay;
    // On the way in, names and numbers follow the background plates after an extra delay of 1.5;
    // on the way out everything leaves together.
    const float late = out ? d : d + 1.5f;
    const int32_t f = out ? kTransitionFadeOut : kTransitionFadeIn;
    // Only 1, set by the step to the previous page, is tested. Any other value moves the page the
    // way the step to the next one does.
    const TransitionType s = out ? (m_pageDirection == 1 ? TransitionType::OutToLeft : TransitionType::OutToRight)
                                 : (m_pageDirection == 1 ? TransitionType::InFromRight : TransitionType::InFromLeft);
    const auto pages = Pages(mCurrentScreenId);
    const auto layout = GetCurrentLayout();
    if (!pages || !layout)
        return;
    auto animate = [&](const char16_t* name, TransitionType type, int32_t flags, float delay) {
        AnimateEntity(pages->GetEntity(name), type, flags, delay, 0.0f);
    };
    if (IsRankPage())
    {
        for (const char16_t* name : {u"DIVIDER", u"BG_INFO", u"BG_HEADING", u"BG_SUB_HEADING", u"BAR_COP",
                                     u"BAR_COP_FLASH", u"BAR_BG", u"CURRENT_GRAPHIC_3", u"CURRENT_GRAPHIC_2",
                                     u"CURRENT_GRAPHIC_1"})
            animate(name, s, f, d);
        for (const char16_t* name : {u"NAME_CURRENT", u"NAME_NEXT", u"INSIGNIA_RACER_NEXT", u"INSIGNIA_RACER_CURRENT"})
            animate(name, s, f, late);
        for (const char16_t* name : {u"CURRENT", u"NEXT", u"BOUNTY_EARNED", u"HEADING", u"TXT_CURRENT", u"TXT_NEXT"})
            animate(name, TransitionType::None, f, late);
        if (mCurrentScreenId != kResultsScreen)
            animate(u"BOUNTY_TOTAL", TransitionType::None, f, late);
        else
        {
            // The OK button waits off screen until the sequence is over.
            const auto container = GetCurrentContainer();
            // Sets a target position and starts it at once with no delay or fade, so the button is
            // out of the way from the beginning. AnimateButtonOKOn brings it in at the end of the
            // sequence or on a skip.
            auto park = [&](const std::shared_ptr<zo::layout::Entity>& entity) {
                const auto animated = container && entity ? container->GetAnimatedEntity(entity) : nullptr;
                if (!animated)
                    return;
                animated->SetTargetPosition(1, 1, 1, 1, InterpolationType::EaseInQuad);
                AnimateEntity(entity, TransitionType::Custom, kTransitionNoFlags, 0.0f, 0.0f);
            };
            const auto ok = layout->GetSubLayout(u"UI_BUTTON_OK");
            if (ok && ok->referencedLayout)
            {
                park(ok->referencedLayout->GetEntity(u"BTN_OK"));
                park(ok->referencedLayout->GetEntity(u"LINE"));
            }
        }
        if (out)
            pages->SetEntityVisible(u"BAR_COP_FLASH", false);
        return;
    }
    animate(u"GRID", s, f, d);
    animate(u"BG_HEADING", s, f, d);
    for (const char16_t* name : {u"UI_ICON_ACHIEVEMENTS", u"ACHIEVEMENT_NAME", u"ACHIEVEMENT_DESCRIPTION_CURRENT",
                                 u"ACHIEVEMENT_DESCRIPTION_NEXT", u"HEADING"})
        animate(name, TransitionType::None, f, late);
    for (int32_t i = 0; i < kAchievementCount; ++i)
        AnimateAchievement(i, f, late, false);
    if (mCurrentScreenId == kResultsAchievementsScreen && !out && !m_newAchievementsRevealed)
    {
        // The reveal plays once per screen. Without the flag, coming back to the page would repeat
        // the animation and its sounds.
        m_newAchievementsRevealed = true;
        for (size_t j = 0; j < m_newAchievements.size(); ++j)
            AnimateAchievement(m_newAchievements[j], f, 2.0f + 0.25f * float(j), true);
    }
}

void CareerStatsLayoutLayer::AnimateAchievement(int32_t achievement, int32_t flags, float delay, bool isNew)
{
    const auto pages = Pages(mCurrentScreenId);
    const auto grid = pages ? pages->GetSubLayout(u"UI_STATS_ACHIEVEMENTS_ALL") : nullptr;
    if (achievement < 0 || achievement >= kAchievementCount || !grid || !grid->referencedLayout)
        return;
    const auto icon = grid->referencedLayout->GetEntity(IconName(achievement));
    if (!icon)
        return;
    if (isNew)
    {
        const auto container = GetCurrentContainer();
        // The icon starts at three times its size and shrinks to normal. The target must be set
        // before AnimateEntity starts the movement with the scale flag added below.
        if (const auto animated = container ? container->GetAnimatedEntity(icon) : nullptr)
            animated->SetTargetScale(3.0f, 3.0f, 1.0f, 1.0f, InterpolationType::EaseInQuad);
        const float transition = float(int(debug::Tweaks::GetInstance()->MainMenuAnimationSpeedScale));
        // The delay counts in transition lengths, and the length is in milliseconds, so this gives
        // seconds. With a length of 400 and a delay of 2.25 the sound is due at 0.9 s.
        m_achievementSoundTimes.push_back(transition / 1000.0f * delay);
        // Resetting the clock for each icon does no harm, since the new icons are all queued in
        // one loop and so share the same starting point.
        m_achievementSoundClock = 0.0f;
        flags |= kTransitionScale;
    }
    AnimateEntity(icon, TransitionType::None, flags, delay, 0.0f);
}

// Does nothing on a page without an OK button, which is why InitialiseCareerStats can call it for
// the statistics pages too.
void CareerStatsLayoutLayer::AnimateButtonOKOn()
{
    const auto layout = GetCurrentLayout();
    const auto ok = layout ? layout->GetSubLayout(u"UI_BUTTON_OK") : nullptr;
    if (!ok || !ok->referencedLayout)
        return;
    for (const char16_t* name : {u"BTN_OK", u"LINE"})
        if (const auto entity = ok->referencedLayout->GetEntity(name))
            AnimateEntity(entity, TransitionType::InFromRight, kTransitionFadeIn, 0.0f, 0.0f);
}

// Moves out badges that still show the old rank; stage 4 waits for this movement before it redraws
// them.
void CareerStatsLayoutLayer::AnimateRankUpTransitionOut()
{
    const auto pages = Pages(mCurrentScreenId);
    if (!pages)
        return;
    for (const char16_t* name : {u"INSIGNIA_RACER_CURRENT", u"INSIGNIA_RACER_NEXT", u"NAME_CURRENT", u"NAME_NEXT"})
        AnimateEntity(pages->GetEntity(name), TransitionType::OutToLeft, kTransitionFadeOut, 0.0f, 0.0f);
}

// The insignia of the new rank fade in while shrinking from double size; the names only fade.
void CareerStatsLayoutLayer::AnimateRankUpTransitionIn()
{
    AnimateBadgesBack(2.0f, kTransitionFadeIn | kTransitionScale, kTransitionFadeIn);
}

// Starts at normal size and without a fade, so after a skip the badges are simply put back in
// place.
void CareerStatsLayoutLayer::AnimateRankUpReset()
{
    AnimateBadgesBack(1.0f, kTransitionScale, kTransitionNoFlags);
}

void CareerStatsLayoutLayer::AnimateBadgesBack(float fromScale, int32_t insigniaFlags, int32_t nameFlags)
{
    const auto pages = Pages(mCurrentScreenId);
    const auto container = GetCurrentContainer();
    if (!pages)
        return;
    for (const char16_t* name : {u"INSIGNIA_RACER_CURRENT", u"INSIGNIA_RACER_NEXT"})
    {
        const auto entity = pages->GetEntity(name);
        // Without a container or an animated entity only the scaling target is left out; the
        // movement back is still requested.
        if (const auto animated = container && entity ? container->GetAnimatedEntity(entity) : nullptr)
            animated->SetTargetScale(fromScale, fromScale, 1.0f, 1.0f, InterpolationType::EaseInQuad);
        AnimateEntity(entity, TransitionType::None, insigniaFlags, 0.0f, 0.0f);
    }
    for (const char16_t* name : {u"NAME_CURRENT", u"NAME_NEXT"})
        AnimateEntity(pages->GetEntity(name), TransitionType::None, nameFlags, 0.0f, 0.0f);
}

// Belongs before the program installs its ladder source and loaders, since the setters need these
// hooks to store anything.
void CareerStatsLayoutLayer::MakeProcessParts(zo::ProcessContext& context)
{
    context.Make(kCareerStatsHooksSlot);
}

} // namespace ui
} // namespace velmor
