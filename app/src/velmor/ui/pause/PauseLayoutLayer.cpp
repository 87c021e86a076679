/*
 * Builds a radial menu for the running event, holds the race still under it, and ends in one of
 * three ways. Resuming and restarting both go through TransitionAndRemove() to
 * OnRemovedTransition(), where m_Restarting decides whether this screen unpauses the race.
 * Quitting and skipping the tutorial first clear what the event left behind, then start loading
 * the menus and close the screen at once. Restart, skip and quit act only from the confirm
 * callback of a dialog. The rows in m_Rows feed both the buttons and the radial menu, so the two
 * agree on order and content.
 */
#include "velmor/ui/pause/PauseLayoutLayer.h"
#include "velmor/ui/pause/PauseCommon.h"

#include "TesselWrapper.h"
#include "velmor/event/FreeDriveComponent.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/gamedata/Achievements.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/layers/DrivingPointerInputLayer.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/sound/SoundManager.h"
#include "velmor/ui/DialogOptions.h"
#include "velmor/ui/LayoutButton.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/Log.h"
#include "velmor/ui/RadialMenu.h"
#include "velmor/ui/ScreenContext.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "velmor/ui/results/CareerStatsLayoutLayer.h"
#include "zo/Event.h"
#include "zo/TextManager.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/log/Log.h"

namespace velmor {
namespace ui {

namespace {

using pausecommon::FadeCategory;
using pausecommon::kCinematic;
using pausecommon::kInGame;
using pausecommon::kPlayEntities;
using pausecommon::RadialButtonLayout;

// The running event is a tutorial (the intro counts).
bool InTutorial()
{
    // No race, or a race without a component, counts as no tutorial, which gives the full menu
    // with restart and quit.
    layers::RaceLayer* race = layers::RaceLayer::GetCurrent();
    const auto* component = race ? race->GetRaceComponent().get() : nullptr;
    return component && (component->IsInTutorial() || component->IsInTutorialIntro());
}

bool TutorialComplete()
{
    // Without progression data the tutorial counts as unfinished, so a running tutorial then
    // offers skip and not quit.
    const gamedata::ProgressionManager* progression = FrontEnd::Progression();
    return progression && progression->IsTutorialComplete();
}

} // namespace

// Options and Help come first in every variant, and CreateRadialMenu() relies on Help standing at
// index 1. Outside a tutorial the rows are Options, Help, Restart, Quit, whatever tutorialComplete
// says. In a tutorial they are Options, Help, SkipTutorial while it is unfinished, and Options,
// Help, Quit when it is replayed.
std::vector<PauseLayoutLayer::RadialRow> PauseLayoutLayer::GetRadialRows(bool tutorial, bool tutorialComplete)
{
    const char16_t* popup = u"ui/generic/popup";
    std::vector<RadialRow> rows = {{Item::Options, u"ICON_OPTIONS", u"UI_OPTIONS", u""},
                                   {Item::Help, u"ICON_HELP", u"UI_HELP", u""}};
    if (!tutorial)
    {
        rows.push_back({Item::Restart, u"ICON_RESTART", u"UI_RESTART", popup});
        rows.push_back({Item::Quit, u"ICON_QUIT", u"UI_QUIT", popup});
    }
    else if (!tutorialComplete)
        // Skipping takes the quit icon and Quit's place: the first tutorial run cannot be quit.
        rows.push_back({Item::SkipTutorial, u"ICON_QUIT", u"UI_SKIP_TUTORIAL", popup});
    else
        rows.push_back({Item::Quit, u"ICON_QUIT", u"UI_QUIT", popup});
    return rows;
}

void PauseLayoutLayer::RegisterScreen()
{
    LayoutLayerFactory::GetInstance()->SetScreenMaker(
        kScreenId, [](int32_t screenId) { return std::make_shared<PauseLayoutLayer>(screenId); });
}

PauseLayoutLayer::PauseLayoutLayer(int32_t screenId) : LayoutLayer(screenId)
{
    // The race stops as soon as the screen object exists, before any transition has run.
    // OnRemovedTransition() is the counterpart that lets it go again.
    PauseGame(true);
}

PauseLayoutLayer::~PauseLayoutLayer()
{
    m_RadialMenu.reset();
}

// Passing false only unpauses the race layer. The sound levels are brought back separately in
// OnRemovedTransition().
void PauseLayoutLayer::PauseGame(bool pause)
{
    pausecommon::FreezeRace(pause);
}

void PauseLayoutLayer::InitializeInputCallbacksOnLayouts()
{
    // The rows are settled once here, before buttons and menu are made, so both are built from the
    // same answer about the tutorial.
    m_Rows = GetRadialRows(InTutorial(), TutorialComplete());
    if (const auto layout = GetCurrentLayout())
        AddButton(new LayoutButton(layout, u"HLP_PAUSE", [this] { return OnResumePressed(); },
                                   sound::SoundLoader::GetUISoundBack()));
    if (const auto buttons = RadialButtonLayout())
    {
        for (const RadialRow& row : m_Rows)
        {
            // Each Item value has a case below, so action is set before the lambda copies it. A
            // new Item needs its own case, or its button would call through a null member pointer.
            bool (PauseLayoutLayer::*action)() = nullptr;
            switch (row.item)
            {
            case Item::Options: action = &PauseLayoutLayer::OnOptionsPressed; break;
            case Item::Help: action = &PauseLayoutLayer::OnHelpPressed; break;
            case Item::Restart: action = &PauseLayoutLayer::OnRestartPressed; break;
            case Item::SkipTutorial: action = &PauseLayoutLayer::OnSkipTutorialPressed; break;
            case Item::Quit: action = &PauseLayoutLayer::OnQuitPressed; break;
            }
            // A row whose icon is not in the layout gets no button, and the other rows are
            // unaffected.
            if (const auto icon = buttons->GetEntity(row.icon))
                AddButton(new LayoutButton(icon, [this, action] { return (this->*action)(); }, row.sound));
        }
    }
    CreateRadialMenu(GetCurrentLayoutEntityColour());
}

// Builds the menu from m_Rows, one item per row in the same order. It can end without a menu, so
// every other method tests m_RadialMenu before using it.
void PauseLayoutLayer::CreateRadialMenu(const zo::Color& tint)
{
    const auto buttons = RadialButtonLayout();
    layers::RaceLayer* race = layers::RaceLayer::GetCurrent();
    // No race at all passes this test, but a race that lacks its component or its local driver
    // does not. In that case the screen still opens and "HLP_PAUSE" can still resume.
    const bool localDriver = !race || (race->GetRaceComponent() && race->GetRaceComponent()->GetLocalDriver());
    if (!buttons || !localDriver)
    {
        if (logWarning.enabled)
            logWarning.stream << "ui: pause screen without its radial menu\n";
        return;
    }
    // Covers a call made before InitializeInputCallbacksOnLayouts() has filled the rows.
    if (m_Rows.empty())
        m_Rows = GetRadialRows(InTutorial(), TutorialComplete());
    korvstl::vector<RadialMenuItem> items;
    for (const RadialRow& row : m_Rows)
        items.emplace_back(buttons->GetColoredEntity(row.icon), row.label, sound::SoundLoader::GetUISoundSelect());
    m_RadialMenu = std::make_shared<RadialMenu>(u"UI_RADIAL_MENU", GetCurrentTexturePackList(), items, tint);
    // Back from help, Help faces the player.
    if (LayoutLayerFactory::GetInstance()->mPreviousScreen == kHelpScreen)
        m_RadialMenu->SetFrontIndex(1);
}

bool PauseLayoutLayer::OnLayoutEvent(const zo::Event& event)
{
    // Input reaches the menu only while the screen is fully active, shows its own id and no
    // selection is animating. This keeps a tap during a transition, or just after a choice, from
    // also resuming the race.
    if (mScreenState == ScreenState::Active && m_RadialMenu && !m_RadialMenu->mSelectionAnimating &&
        mCurrentScreenId == kScreenId)
    {
        // The menu is offered every event first. Only a release it turns down resumes, so presses
        // and moves that miss the menu do nothing.
        if (!m_RadialMenu->OnEvent(event) && event.GetId() == zo::PointerReleaseEvent::kId)
            TransitionAndRemove();
    }
    // Nothing below the pause gets input.
    return true;
}

bool PauseLayoutLayer::OnLayoutUpdate(const zo::Timestep&)
{
    // Nothing below the pause updates.
    return true;
}

void PauseLayoutLayer::OnDraw(zo::SpriteGraphics& graphics)
{
    LayoutLayer::OnDraw(graphics);
    if (m_RadialMenu)
        m_RadialMenu->Draw(graphics);
}

void PauseLayoutLayer::OnTransitionIn()
{
    LayoutLayer::OnTransitionIn();
    if (m_RadialMenu)
        m_RadialMenu->InitTransitionIn();
    // The title is set only while the current screen id is the pause's own, so another id keeps
    // its title.
    if (mCurrentScreenId == kScreenId)
        UpdateTitle(u"UI_PAUSED");
}

void PauseLayoutLayer::OnTransitionOut()
{
    LayoutLayer::OnTransitionOut();
    if (m_RadialMenu)
        m_RadialMenu->InitTransitionOut();
}

void PauseLayoutLayer::CreateAnimations()
{
    LayoutLayer::CreateAnimations();
    if (const auto layout = GetLayout(kScreenId))
    {
        // The entities registered here are the ones InitializeAnimations() fades, both walking
        // kPlayEntities, so a name added to that list is handled in both places.
        for (const char16_t* name : kPlayEntities)
            CreateAnimatedEntity(layout->GetEntity(name), ScreenContext::GetScreenRect(), kScreenId);
    }
}

void PauseLayoutLayer::InitializeAnimations()
{
    LayoutLayer::InitializeAnimations();
    InitializeCommonAnimations(true, mScreenState, 0.0f);
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    // Outside the two transitions the flags are 0 and the entities get no fade. All three stay in
    // place, as the transition type is None.
    const int32_t flags = mScreenState == ScreenState::TransitionIn    ? kTransitionFadeIn
                          : mScreenState == ScreenState::TransitionOut ? kTransitionFadeOut
                                                                       : 0;
    for (const char16_t* name : kPlayEntities)
        AnimateEntity(layout->GetEntity(name), TransitionType::None, flags, 0.0f, 0.0f);
}

void PauseLayoutLayer::UpdateCurrentScreen(const zo::Timestep& step)
{
    // The screen finishes leaving only after the menu has animated out.
    if (!(mScreenState == ScreenState::TransitionOut && m_RadialMenu &&
          m_RadialMenu->GetMenuState() == RadialMenu::kAnimatingOut))
        LayoutLayer::UpdateCurrentScreen(step);
    // The menu is updated below even while the base update is held back. Without that its closing
    // animation would never advance and the screen could not finish leaving.
    if (!m_RadialMenu)
        return;
    // The play button pulses in step with the menu's glow, and without a menu its alpha is left
    // untouched.
    if (const auto layout = GetCurrentLayout())
        layout->SetColoredEntityAlpha(u"BTN_PLAY", uint8_t(m_RadialMenu->GetGlowAlpha()));
    m_RadialMenu->Update(step);
}

void PauseLayoutLayer::OnRemovedTransition()
{
    // The pause let go of every driving control, so manual throttle is lined up again before the
    // race is unpaused.
    pausecommon::RealignAccelerator();
    // After a restart was confirmed the race layer is already in BeginRestart(), so its paused
    // flag and the in-game sound are left to it. The cinematic level is restored either way.
    if (!m_Restarting)
    {
        if (layers::RaceLayer* race = layers::RaceLayer::GetCurrent())
            race->SetPaused(false);
        FadeCategory(kInGame, 1.0f);
    }
    // A restarted race brings the in-game sound back itself when it starts.
    FadeCategory(kCinematic, kCinematicVolume);
}

bool PauseLayoutLayer::OnResumePressed()
{
    TransitionAndRemove();
    return true;
}

bool PauseLayoutLayer::OnOptionsPressed()
{
    // Until the pause options screen is registered the factory shows its stand-in.
    if (!LayoutLayerFactory::GetInstance()->HasScreenMaker(kOptionsScreen) && logInfo.enabled)
        logInfo.stream << "ui: pause options screen not built yet; its stand-in shows\n";
    TransitionToScreen(kOptionsScreen);
    return true;
}

bool PauseLayoutLayer::OnHelpPressed()
{
    if (!LayoutLayerFactory::GetInstance()->HasScreenMaker(kHelpScreen) && logInfo.enabled)
        logInfo.stream << "ui: pause help screen not built yet; its stand-in shows\n";
    TransitionToScreen(kHelpScreen);
    return true;
}

// Opens a dialog over the pause and runs the given member function if the player confirms.
// Declining does nothing by itself. The callbacks hold a plain this pointer, so the screen must
// outlive the dialog. Without a text manager the text id itself is shown.
bool PauseLayoutLayer::OpenPrompt(const char16_t* textId, void (PauseLayoutLayer::*confirm)())
{
    const zo::TextManager* texts = zo::TextManager::GetInstance();
    auto options = std::make_shared<DialogOptions>(texts ? texts->GetString(textId) : zo::String(textId), true);
    options->mConfirmCallback = [this, confirm] { (this->*confirm)(); };
    options->mDeclineCallback = [this] { OnDialogDecline(); };
    TransitionToDialog(options);
    return true;
}

bool PauseLayoutLayer::OnRestartPressed()
{
    return OpenPrompt(u"UI_RESTART_RACE_PROMPT", &PauseLayoutLayer::OnRestartConfirm);
}

bool PauseLayoutLayer::OnSkipTutorialPressed()
{
    return OpenPrompt(u"UI_SKIP_TUTORIAL_PROMPT", &PauseLayoutLayer::OnSkipTutorialConfirmed);
}

bool PauseLayoutLayer::OnQuitPressed()
{
    return OpenPrompt(u"UI_QUIT_RACE_PROMPT_ALT2", &PauseLayoutLayer::OnQuitConfirm);
}

void PauseLayoutLayer::OnRestartConfirm()
{
    // Without a race there is nothing to restart, and the pause stays up.
    layers::RaceLayer* race = layers::RaceLayer::GetCurrent();
    if (!race)
        return;
    race->BeginRestart();
    // Set before the screen starts to leave, because OnRemovedTransition() reads it.
    m_Restarting = true;
    TransitionAndRemove();
}

void PauseLayoutLayer::AbandonEvent()
{
    track::SpecialObjectManager::Get().Clear();
    if (gamedata::Achievements* achievements = FrontEnd::Achievements())
        achievements->Reset();
    if (gamedata::Options* options = FrontEnd::Options())
        options->TutorialActive = false;
}

void PauseLayoutLayer::OnQuitConfirm()
{
    // The event's leftovers are cleared before free drive is left and before a destination is
    // chosen.
    AbandonEvent();
    // Free drive completes only when the player leaves it.
    if (layers::RaceLayer* race = layers::RaceLayer::GetCurrent())
    {
        if (auto* freeDrive = dynamic_cast<event::FreeDriveComponent*>(race->GetRaceComponent().get()))
            freeDrive->Leave();
    }
    const gamedata::Options* options = FrontEnd::Options();
    const bool firstRun = options && options->CareerChoicePending;
    const gamedata::ProgressionManager* progression = FrontEnd::Progression();
    // New unlocks of this type win over both menu entries. With none, a pending career choice
    // leads to entry 2, the career hub, and otherwise to entry 3, the event page. The check runs
    // after Leave(), so an unlock granted by leaving would be seen here.
    if (progression && progression->HasNewUnlocks(gamedata::ProgressionType(8)))
        ReturnToShowroom();
    else
        DoQuit(firstRun ? kEntryCareerHub : kEntryEventSelect);
}

void PauseLayoutLayer::OnSkipTutorialConfirmed()
{
    AbandonEvent();
    // Marked complete before Save(), so the written game already has it. A failed save is only
    // logged, and the player still leaves the tutorial.
    if (gamedata::ProgressionManager* progression = FrontEnd::Progression())
        progression->SetTutorialComplete(true);
    if (!FrontEnd::Save() && logWarning.enabled)
        logWarning.stream << "ui: the save game was not written after skipping the tutorial\n";
    DoQuit(kEntryCareerHub);
    if (TesselWrapper* tracking = TesselWrapper::GetInstance())
    {
        // The side the player drove: the tutorial's career.
        const gamedata::ProgressionManager* progression = FrontEnd::Progression();
        // Career 1 is logged as the cop track. Any other value, or no progression data, is logged
        // as the racer track.
        const bool cop = progression && int32_t(progression->GetSelectedCareer()) == 1;
        tracking->LogEvent(kTrackingTutorialSkipped, 15, cop ? "Cop Tutorial Track" : "Racer Tutorial Track", -1, "",
                           -1, nullptr);
    }
}

// Quit, skip and the showroom return all end here, after the load was started. It restores the
// cinematic level but neither unpauses the race nor raises the in-game sound, so the abandoned
// race stays still and silent. The state goes straight to Closed, with no leaving animation
// requested.
void PauseLayoutLayer::CloseUnderFade()
{
    FadeCategory(kCinematic, kCinematicVolume);
    TransitionToScreenState(int32_t(ScreenState::Closed));
}

void PauseLayoutLayer::DoQuit(int32_t entry)
{
    CareerStatsLayoutLayer::LoadFrontEnd(entry);
    CloseUnderFade();
}

// Differs from DoQuit() only in the destination, as the showroom needs no menu entry.
void PauseLayoutLayer::ReturnToShowroom()
{
    CareerStatsLayoutLayer::ReturnToShowroom();
    CloseUnderFade();
}

} // namespace ui
} // namespace velmor
