/*
 * Runs the event pages of both careers, the tier select page and the event details page as one
 * layer with a shared selection. m_TierIds, m_TierIndex, m_EventIds and m_EventIndex hold that
 * selection: the handlers change the tier and its event list before they ask for a transition, and
 * the page set-up that follows reads them. New unlocks are taken from the progression once, then
 * played as a shrink and grow of each marker or tier button while the page is still in its
 * transition state. UpdateCurrentScreen drives that sequence and makes the page active when both
 * unlock queues are empty.
 */
#include "velmor/ui/menus/EventSelectLayoutLayer.h"
#include "velmor/ui/menus/MenuText.h"

#include "general/ui/LocaleUtilities.h"
#include "velmor/event/description/CheckpointRaceDescriptionComponent.h"
#include "velmor/event/description/CrackdownDescriptionComponent.h"
#include "velmor/event/description/InterceptorDescriptionComponent.h"
#include "velmor/event/description/QuorvaneDescriptionComponent.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/event/EventStringDescription.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/Progression.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/RankDescriptionComponent.h"
#include "velmor/gamedata/TierDescriptionComponent.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/tips/PopUpTipManager.h"
#include "velmor/ui/Button.h"
#include "velmor/ui/LayoutButton.h"
#include "velmor/ui/LayoutContainer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/Log.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "velmor/ui/menus/StarRequirements.h"
#include "velmor/ui/ScreenContext.h"
#include "zo/componentsold/Actor.h"
#include "zo/Format.h"
#include "zo/layout/Layout.h"
#include "zo/layout/StretchingImageRegion.h"
#include "zo/layout/SubLayout.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"

#include <memory>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmor {
namespace ui {

namespace {

using gamedata::CareerType;

constexpr const char16_t* kTierStrip = u"UI_BUTTON_TIER_SELECT";
constexpr const char16_t* kEventButtons = u"UI_BUTTON_EVENT_SELECT";
// One star for bronze, two for silver, three for gold. The pages show and hide all six together.
constexpr const char16_t* kStars[] = {u"STAR_1", u"STAR_2A", u"STAR_2B", u"STAR_3A", u"STAR_3B", u"STAR_3C"};
// The order matters: UpdateMarkerSelected fills these by index with the event type and then the
// bronze, silver and gold rewards.
constexpr const char16_t* kDescriptions[] = {u"EVENT_DESCRIPTION", u"EVENT_DESCRIPTION1", u"EVENT_DESCRIPTION2",
                                             u"EVENT_DESCRIPTION3"};

// Looks a component up by its type and wraps it in a typed pointer that tests false when the actor
// has none. The actor itself must not be null; ReadStarTargets checks that first.
template <class T>
zo::componentsold::component_ptr<T> FindOn(const std::shared_ptr<zo::componentsold::Actor>& actor)
{
    return zo::componentsold::component_ptr<T>(actor->GetComponent(T::Type()));
}

// The targets of the mode description beside the race description on the event's actor; none
// when the event has no such component (the page then shows the bounty alone).
std::optional<StarTargets> ReadStarTargets(const EventSelectLayoutLayer::RaceHandle& race)
{
    namespace description = event::description;
    const std::shared_ptr<zo::componentsold::Actor> actor = race ? race->GetActor() : nullptr;
    if (!actor)
        return std::nullopt;
    // In each target array slot 0 is gold, slot 1 silver and slot 2 bronze. The blocks below are
    // independent, and any one of them that finds its component marks the targets as found.
    StarTargets targets;
    bool found = false;
    if (const auto crackdown = FindOn<description::CrackdownDescriptionComponent>(actor))
    {
        targets.OpponentsToBeat[0] = crackdown->GoldOpponentsToBeat;
        targets.OpponentsToBeat[1] = crackdown->SilverOpponentsToBeat;
        targets.OpponentsToBeat[2] = crackdown->BronzeOpponentsToBeat;
        found = true;
    }
    if (const auto interceptor = FindOn<description::InterceptorDescriptionComponent>(actor))
    {
        targets.InterceptorTime[0] = interceptor->GoldTime;
        targets.InterceptorTime[1] = interceptor->SilverTime;
        targets.InterceptorTime[2] = interceptor->BronzeTime;
        found = true;
    }
    if (const auto speedTrap = FindOn<description::SpeedTrapDescriptionComponent>(actor))
    {
        targets.SpeedScore[0] = speedTrap->GoldSpeedScore;
        targets.SpeedScore[1] = speedTrap->SilverSpeedScore;
        targets.SpeedScore[2] = speedTrap->BronzeSpeedScore;
        found = true;
    }
    // This mode and the next one have targets for gold and silver alone; no bronze value is read
    // for them.
    if (const auto timeAttack = FindOn<description::TimeAttackDescriptionComponent>(actor))
    {
        targets.TimeAttackRemaining[0] = timeAttack->GoldTimeRemaining;
        targets.TimeAttackRemaining[1] = timeAttack->SilverTimeRemaining;
        found = true;
    }
    if (const auto quorvane = FindOn<description::QuorvaneDescriptionComponent>(actor))
    {
        targets.QuorvaneRemaining[0] = quorvane->GoldTimeRemaining;
        targets.QuorvaneRemaining[1] = quorvane->SilverTimeRemaining;
        found = true;
    }
    return found ? std::optional<StarTargets>(targets) : std::nullopt;
}

// White or black, whichever reads better on a fill of the colour (a label on the career tint).
zo::Color LabelOn(const zo::Color& fill)
{
    // Turns an 8-bit sRGB channel into linear light, since the luminance weights apply to linear
    // values and not to stored ones.
    auto linear = [](uint8_t c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // Example: a white fill has luminance 1, so white text would have contrast 1 and black text
    // 21, and black is chosen. The choice flips near a luminance of 0.18, well below a middle
    // grey.
    const double luminance = 0.2126 * linear(fill.r) + 0.7152 * linear(fill.g) + 0.0722 * linear(fill.b);
    // Contrast with white (1.05 / (L + 0.05)) against contrast with black ((L + 0.05) / 0.05).
    return 1.05 / (luminance + 0.05) >= (luminance + 0.05) / 0.05 ? zo::Color::WHITE : zo::Color(0xFF000000u);
}

// Indices count from 0 and the layout's names from 1: index 0 is BTN_TIER_1.
zo::String TierButtonId(int32_t tierIndex)
{
    return u"BTN_TIER_" + zo::StringFromCString(std::to_string(tierIndex + 1).c_str());
}

// "ICON_TIER_2" of "BTN_TIER_2".
zo::String IconOf(const zo::String& buttonId)
{
    // Cuts the four characters of BTN_, so the id has to begin with that prefix.
    return u"ICON_" + buttonId.substr(4);
}

// Null entries in the list are passed over, so they match no id.
bool Contains(const std::vector<std::shared_ptr<gamedata::UnlockInfo>>& list, const zo::String& id)
{
    return std::any_of(list.begin(), list.end(), [&](const auto& unlock) { return unlock && unlock->ID == id; });
}

// Indexed by the event's place in its tier. The animation order below refers to the same columns,
// so it runs D1, D2, C1, C2, M1, M2; reordering this table changes that order as well.
constexpr const char16_t* kSmallMarkerColumns[] = {u"C1", u"C2", u"M1", u"M2", u"D1", u"D2"};
// The order the tier select page's markers are animated in, by column.
constexpr int32_t kSmallMarkerAnimationOrder[] = {4, 5, 0, 1, 2, 3};
// The packs of the front-end pages; the tier select page is made with them.
const std::vector<zo::String> kFrontEndPacks = {u"/published/texturepacks_ui/main_menu.m3g",
                                                u"/published/texturepacks_ui/main_menu_add.m3g",
                                                u"/published/texturepacks_ui/stats_screens.m3g"};

zo::String Numbered(const char16_t* prefix, int32_t number)
{
    return prefix + zo::StringFromCString(std::to_string(number).c_str());
}

// The map's anchor offset that shows a tier, measured on the map at rest.
float MapOffsetOfTier(zo::layout::StretchingImageRegion& map, int32_t tierIndex)
{
    // The map's own offset is saved, set to zero for the measurement and put back, so a caller
    // sees no change. Without the zeroing the height could depend on the tier shown at the moment.
    const zo::BaseRectangle<float> screen = ScreenContext::GetScreenRect();
    const float x = map.GetAnchorOffsetX();
    const float y = map.GetAnchorOffsetY();
    map.SetAnchorOffset(0.0f, 0.0f);
    const float height = map.GetRect(0.0f, 0.0f, screen.width, screen.height).height;
    map.SetAnchorOffset(x, y);
    return EventSelectLayoutLayer::GetEventMapAnchorYOffset(height, screen.height, tierIndex);
}

tips::PopUpTipManager& Tips()
{
    return *tips::PopUpTipManager::GetInstance();
}

// Each tip of this layer goes through here, so that one which is not due is not queued.
void Ask(tips::PopUpTip& tip)
{
    if (tip.ShouldCheck())
        tip.Enqueue();
}

} // namespace

EventSelectLayoutLayer::EventSelectLayoutLayer(int32_t screenId) : LayoutLayer(screenId)
{
    // The loader thread only builds the layer: the progression is read and cleared on the
    // main thread (TakeOverNewUnlocks).
}

EventSelectLayoutLayer::~EventSelectLayoutLayer() = default;

// ---- rules ---------------------------------------------------------------------------------

int32_t EventSelectLayoutLayer::GetEventSelectScreen(int32_t tierIndex, int32_t career)
{
    // Cop pages are 8 to 11 and racer pages 12 to 15, one per tier. Tier 2 of the racer career is
    // 14; a tier of -1 or one past the last opens the career's first page. Any career value other
    // than racer counts as cop.
    const int32_t tier = tierIndex >= 0 && tierIndex < kTierButtons ? tierIndex : 0;
    return (career == gamedata::kCareerRacer ? 12 : 8) + tier;
}

int32_t EventSelectLayoutLayer::GetTierIndexOfScreen(int32_t screenId)
{
    // The inverse of GetEventSelectScreen for the tier part: screens 10 and 14 both give 2. A
    // screen that is no event page gives 0, so a result of 0 alone does not prove that the first
    // tier is shown.
    return IsEventSelectScreen(screenId) ? (screenId - kFirstEventScreen) % kTierButtons : 0;
}

// Looks for the nearest unplayed event after the given one, then for the nearest before it. From
// index 2 with unplayed events 0 and 4 the answer is 4; with 0 and 1 it is 1. When nothing is
// unplayed the index comes back unchanged.
int32_t EventSelectLayoutLayer::FindAutoSelectedEventAfterFirstTimeCompleted(int32_t index,
                                                                             const std::vector<bool>& unplayed)
{
    const int32_t count = int32_t(unplayed.size());
    // An index of -1 starts the search at the first event. The test for i >= 0 covers still lower
    // values.
    for (int32_t i = index + 1; i < count; ++i)
        if (i >= 0 && unplayed[size_t(i)])
            return i;
    // The smaller of the two limits keeps an index past the end of the list from reading outside
    // it.
    for (int32_t i = std::min(index - 1, count - 1); i >= 0; --i)
        if (unplayed[size_t(i)])
            return i;
    return index;
}

// Picks the event a page opens with, in falling priority: the selected event of an unfinished
// visit, the first newly unlocked event, the event remembered for the tier, the first unplayed
// one. The result is -1 when none applies. It uses its argument alone, so the rules can be
// followed without a page.
int32_t EventSelectLayoutLayer::ChooseEvent(const AutoSelection& in)
{
    int32_t index = -1;
    // A locked tier skips this block and the last two choices, so a newly unlocked event is all it
    // can yield.
    if (in.tierUnlocked && in.hasUnfinishedEvent)
    {
        // After an event's first completion the page moves on to the next unplayed event instead
        // of staying on the one just finished.
        if (in.firstCompletion)
        {
            const int32_t after = FindAutoSelectedEventAfterFirstTimeCompleted(in.selectedEvent, in.unplayed);
            if (after != -1)
                return after;
            // Reached when the selected event is not in this tier and nothing is unplayed, so the
            // first event is taken. With an empty list that index is invalid, and the caller's
            // HasEvent test catches it.
            return in.selectedEvent != -1 ? in.selectedEvent : 0;
        }
        index = in.selectedEvent;
    }
    // A new event gives way to the selected event of an unfinished visit but beats the remembered
    // one.
    if (index == -1 && in.firstNew != -1)
        return in.firstNew;
    if (index == -1 && in.tierUnlocked)
        index = in.rememberedInTier;
    if (index == -1 && in.tierUnlocked)
    {
        const auto first = std::find(in.unplayed.begin(), in.unplayed.end(), true);
        index = first == in.unplayed.end() ? -1 : int32_t(first - in.unplayed.begin());
    }
    return index;
}

// Tier index 1 and event index 4 give BTN_T2_D1. Indices outside the page's grid give an empty
// name instead of reading past the column table.
zo::String EventSelectLayoutLayer::SmallMarkerName(int32_t tierIndex, int32_t eventIndex)
{
    if (tierIndex < 0 || tierIndex >= kTierButtons || eventIndex < 0 || eventIndex >= kMarkersPerTier)
        return {};
    return Numbered(u"BTN_T", tierIndex + 1) + u"_" + kSmallMarkerColumns[eventIndex];
}

float EventSelectLayoutLayer::GetEventMapAnchorYOffset(float mapHeight, float viewHeight, int32_t tierIndex)
{
    // The result is a fraction of the view height, so a view without height has no meaningful
    // offset and must not become a divisor.
    if (viewHeight <= 0.0f)
        return 0.0f;
    // The part of the map that overhangs the view is split into thirds, one per step between four
    // tiers. A map of 2000 in a view of 800 gives 400 per tier, so the last tier lies 1200 / 800 =
    // 1.5 view heights down.
    const float g = (mapHeight - viewHeight) / 3.0f * float(tierIndex) / viewHeight;
    // The offset is negative because the map moves up as the tier rises: 1.5 becomes -1.49. The
    // first tier, and a map exactly as high as its view, stay at exactly 0 without the added 0.01.
    return g == 0.0f ? 0.0f : 0.01f - g;
}

zo::String EventSelectLayoutLayer::GetStarRequirementsString(const RaceHandle& race, int32_t career,
                                                             event::Rating rating)
{
    if (!race)
        return {};
    // The optional lives until the end of this method, so the pointer to its content passed on
    // below stays valid for the call. An event without targets passes null.
    const std::optional<StarTargets> targets = ReadStarTargets(race);
    const gamedata::Options* options = FrontEnd::Options();
    // Without options the text is not in kilometres per hour.
    const bool kph = options && options->UseKPH.GetValue();
    return StarRequirements::GetText(event::EventStringDescription::GetEventType(race->RaceTypeFilename, career),
                                     targets ? &*targets : nullptr, rating, kph);
}

// ---- construction --------------------------------------------------------------------------

int32_t EventSelectLayoutLayer::SelectedCareer() const
{
    // Without a progression the layer behaves as the cop career.
    const gamedata::ProgressionManager* progression = FrontEnd::Progression();
    return progression ? progression->GetSelectedCareer() : gamedata::kCareerCop;
}

// Moves the news since the last visit from the progression into this layer. Everything is read
// before it is reset, so the unlocks play once and are not found again by the next layer that
// asks.
void EventSelectLayoutLayer::TakeOverNewUnlocks()
{
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    // The flag is set once a progression exists, so a call made too early does not use up the one
    // chance.
    if (m_UnlocksTaken || !progression)
        return;
    m_UnlocksTaken = true;
    // Asked for all kinds, including the ranks and cars that are not taken over here. It has to
    // come before the reset below, and OnFinishedTransitionIn uses it to hold a tip back.
    m_HasNewUnlocks = progression->HasNewUnlocks(gamedata::kProgressionAll);
    m_NewRatings = progression->GetEventNewRatingsAchieved();
    progression->ResetEventNewRatingsAchieved();
    progression->GetNewUnlocks(m_NewEventUnlocks, gamedata::kProgressionEvents);
    progression->GetNewUnlocks(m_NewTierUnlocks, gamedata::kProgressionTiers);
    // Only what this screen shows: the new ranks and cars stay for the screens that show them.
    progression->ResetNewUnlocks(gamedata::ProgressionType(gamedata::kProgressionEvents | gamedata::kProgressionTiers));
}

// Brings the stored tier and m_EventIds into line with m_TierIndex. Both m_TierIds and m_TierIndex
// must already belong to the career passed in. InitializeEventSelect does not load the event list
// itself, so a handler that changes the tier has to call this before the transition.
void EventSelectLayoutLayer::SelectTier(int32_t career)
{
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    if (!HasTier())
    {
        // Without a valid tier the old tier's events are dropped, so no index can still point at
        // them.
        m_EventIds.clear();
        return;
    }
    if (progression)
        progression->SetSelectedTierID(m_TierIds[size_t(m_TierIndex)], CareerType(career));
    m_EventIds = FrontEnd::GetEventIDs(career, m_TierIds[size_t(m_TierIndex)]);
}

void EventSelectLayoutLayer::OnConstruction()
{
    // Runs here rather than in the constructor, which may be on the loader thread.
    TakeOverNewUnlocks();
    const int32_t career = SelectedCareer();
    m_TierIds = FrontEnd::GetTierIDs(career);
    if (IsEventSelectScreen(mCurrentScreenId))
    {
        // The screen id decides the tier at construction, and SelectTier then makes it the stored
        // one. When the layer starts on another page, no tier is selected yet.
        m_TierIndex = GetTierIndexOfScreen(mCurrentScreenId);
        SelectTier(career);
    }
    AttachTierSelectPage();
    LayoutLayer::OnConstruction();
}

// Markers are numbered through all tiers from 1 and padded to two digits: with six per tier, tier
// 1 and event 0 give EVENT_07. The cop and racer pages of a tier use the same names.
zo::String EventSelectLayoutLayer::MarkerName(int32_t tierIndex, int32_t eventIndex)
{
    char name[24];
    std::snprintf(name, sizeof(name), "EVENT_%.2d", int(kMarkersPerTier * tierIndex + eventIndex + 1));
    return zo::StringFromCString(name);
}

void EventSelectLayoutLayer::AttachTierSelectPage()
{
    // OnConstruction and CreateAnimations both call this, and the test makes the second call do
    // nothing once the page is there.
    if (ContainsScreen(kTierSelectScreen))
        return;
    LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    // A container that could not be made is not added. The rest of the layer checks for the page's
    // layout before using it.
    if (auto container = factory.CreateLayoutContainer(kTierSelectLayout, kFrontEndPacks,
                                                       factory.GetCopUIEntityColour(), 0))
        AddLayout(kTierSelectScreen, container);
}

// Binds the handlers of all pages in one pass. Shared panels are bound through their referenced
// layout, page-owned buttons through the page.
void EventSelectLayoutLayer::InitializeInputCallbacksOnLayouts()
{
    // Set before the early return, so that a repeated call still picks up a change of career.
    m_IsCop = SelectedCareer() == gamedata::kCareerCop;
    // Running the rest twice would create a second button for each one that exists and clone the
    // markers again.
    if (m_ButtonsCreated)
        return;
    const zo::String& backSound = sound::SoundLoader::GetUISoundBack();
    const zo::String& homeSound = sound::SoundLoader::GetUISoundHome();
    const zo::String& selectSound = sound::SoundLoader::GetUISoundSelect();
    if (const auto page = GetLayout(kTierSelectScreen))
    {
        if (const auto back = ClonedSubLayout(page, u"UI_BUTTON_BACK"))
            AddButton(new LayoutButton(
                back, u"BTN_BACK", [this] { return OnBackPressed(); }, backSound));
        m_TierButtons.clear();
        // These start without a look. InitialiseTierButton attaches one when the page is first
        // shown, and until then OnLayoutEvent passes them over.
        for (int32_t i = 0; i < kTierButtons; ++i)
            m_TierButtons.push_back(std::make_shared<Button>());
    }
    for (int32_t id = kFirstEventScreen; id <= kLastEventScreen; ++id)
    {
        const auto layout = GetLayout(id);
        if (!layout)
            continue;
        // Each event page owns its career button, so unlike the strip and panels below it is bound
        // once per page.
        if (layout->GetSubLayout(u"BTN_CAREER"))
            AddButton(new LayoutButton(
                layout, u"BTN_CAREER", [this] { return OnCareerPressed(); }, selectSound));
        layout->SetEntityVisible(u"BTN_PACENET", false);
    }
    // The strip, the back and home buttons and the car and OK buttons are bound through the first
    // event page alone. If that page is not loaded, none of these handlers exist.
    if (const auto page = GetLayout(kFirstEventScreen))
    {
        if (const auto strip = page->GetSubLayout(kTierStrip); strip && strip->referencedLayout)
        {
            // The index is captured by value, because the loop variable is gone by the time of a
            // tap.
            for (int32_t i = 0; i < kTierButtons; ++i)
                AddButton(new LayoutButton(strip->referencedLayout, TierButtonId(i),
                                           [this, i] { return OnTierPressed(i); }, u""));
        }
        if (const auto panel = page->GetSubLayout(u"UI_BUTTON_BACK_HOME"); panel && panel->referencedLayout)
        {
            AddButton(new LayoutButton(
                panel->referencedLayout, u"BTN_BACK", [this] { return OnBackPressed(); }, backSound));
            AddButton(new LayoutButton(
                panel->referencedLayout, u"BTN_HOME", [this] { return OnHomePressed(); }, homeSound));
        }
        if (const auto panel = page->GetSubLayout(kEventButtons); panel && panel->referencedLayout)
        {
            AddButton(new LayoutButton(
                panel->referencedLayout, u"BTN_CAR", [this] { return OnCarPressed(); }, selectSound));
            AddButton(new LayoutButton(panel->referencedLayout, u"BTN_OK", [this] { return OnAcceptPressed(); },
                                       u"ui/unique/event/play"));
        }
    }
    for (int32_t t = 0; t < kTierButtons; ++t)
    {
        for (int32_t k = 0; k < kMarkersPerTier; ++k)
        {
            const zo::String marker = MarkerName(t, k);
            // A marker name occurs on two pages, the tier's cop page and its racer page four ids
            // later, and each gets its own button.
            for (const int32_t id : {kFirstEventScreen + t, kFirstEventScreen + 4 + t})
            {
                const auto layout = GetLayout(id);
                const auto sub = layout ? layout->GetSubLayout(marker) : nullptr;
                if (!sub)
                    continue;
                // Each marker draws its own event's look.
                sub->CloneReferencedLayout();
                // Made after the clone, so the button belongs to the marker's own look. The
                // handler takes the place in the tier alone: OnEventPressed applies it to the
                // events of whichever tier is selected.
                AddButton(new LayoutButton(layout, marker, [this, k] { return OnEventPressed(k); }, u""));
            }
        }
    }
    if (const auto details = GetLayout(kDetailsScreen))
    {
        // The details page has its own panel for back and home, with the same handlers; those look
        // at the current screen to decide what to do.
        if (const auto panel = details->GetSubLayout(u"UI_BUTTON_BACK_HOME"); panel && panel->referencedLayout)
        {
            AddButton(new LayoutButton(
                panel->referencedLayout, u"BTN_BACK", [this] { return OnBackPressed(); }, backSound));
            AddButton(new LayoutButton(
                panel->referencedLayout, u"BTN_HOME", [this] { return OnHomePressed(); }, homeSound));
        }
        if (const auto panel = details->GetSubLayout(u"UI_BUTTON_PACENET_PRERACE"); panel && panel->referencedLayout)
            AddButton(new LayoutButton(panel->referencedLayout, u"BTN_OK", [this] { return OnAcceptPressed(); },
                                       u"ui/unique/event/select"));
        details->SetEntityVisible(u"BTN_PACENET", false);
    }
    m_ButtonsCreated = true;
}

// ---- page dispatch -------------------------------------------------------------------------

void EventSelectLayoutLayer::OnTransitionIn()
{
    LayoutLayer::OnTransitionIn();
    // A start of an event leaves this flag set. If it were still set here, UpdateCurrentScreen
    // would not finish the next exit from the page.
    m_EventLoading = false;
    // Comes before the page set-up, which reads the entity colour for the strip's buttons.
    UpdateColourForCareer(m_IsCop);
    if (IsEventSelectScreen(mCurrentScreenId))
        InitializeEventSelect();
    else if (mCurrentScreenId == kDetailsScreen)
        InitializeEventInfo();
    else if (mCurrentScreenId == kTierSelectScreen)
        InitializeTierSelect();
}

void EventSelectLayoutLayer::OnTransitionOut()
{
    LayoutLayer::OnTransitionOut();
    // The bar runs back to empty while the page leaves, so that it fills from empty on the next
    // visit.
    if (mCurrentScreenId == kTierSelectScreen)
        m_ProgressBarFill.SetTargetValue(0.0f, kBarMoveTime, InterpolationType::SmoothStep);
}

void EventSelectLayoutLayer::OnFinishedTransitionIn()
{
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    // The tips below all depend on progress, so nothing is offered without it.
    if (!progression)
        return;
    tips::PopUpTipManager& tips = Tips();
    if (IsEventSelectScreen(mCurrentScreenId))
    {
        const bool copDone = progression->IsCareerComplete(gamedata::kCareerCop, event::Rating::Gold);
        const bool racerDone = progression->IsCareerComplete(gamedata::kCareerRacer, event::Rating::Gold);
        // Offered when exactly one career has gold throughout, as a nudge towards the other. With
        // both or neither complete it is left out.
        if (copDone && !racerDone)
            Ask(tips.UI_COP_COMPLETE);
        else if (racerDone && !copDone)
            Ask(tips.UI_RACER_COMPLETE);
        Ask(m_IsCop ? tips.UI_COP_INTRO : tips.UI_RACER_INTRO);
        Ask(tips.TUTORIAL_EVENT_SELECT_01_02_COMBINED);
    }
    // New unlocks already tell the player how to go on, so the tip at the end is held back. The
    // flag dates from TakeOverNewUnlocks and not from this entry.
    if (m_HasNewUnlocks)
        return;
    // An unlocked event without a rating is still there to be played, so the tip does not apply
    // yet.
    for (const zo::String& id : m_EventIds)
        if (progression->IsEventUnlocked(id) && progression->GetEventRating(id) == event::Rating::None)
            return;
    // Finds the last unlocked tier by position. The loop does not stop at a locked one, so a gap
    // between unlocked tiers does not matter.
    int32_t highest = -1;
    for (size_t i = 0; i < m_TierIds.size(); ++i)
        if (progression->IsTierUnlocked(m_TierIds[i]))
            highest = int32_t(i);
    // The tip is for a player on the highest unlocked tier who has rated each unlocked event while
    // further tiers are locked. With four tiers and two unlocked it can appear for tier index 1
    // alone; the tier select page has index -1 and does not match.
    if (highest != -1 && highest == m_TierIndex && size_t(highest) + 1 != m_TierIds.size())
        Ask(tips.GEN_LOADING_TIP_12);
}

// The tier select page's buttons are plain Button objects outside the layout button list, so their
// events are passed on by hand. The result is false in each case.
bool EventSelectLayoutLayer::OnLayoutEvent(const zo::Event& event)
{
    // Taps count once the page has settled; during a transition the buttons do not see the event.
    if (mCurrentScreenId == kTierSelectScreen && mScreenState == ScreenState::Active)
    {
        for (size_t i = 0; i < m_TierButtons.size(); ++i)
        {
            // Only a button that the page drew (a tier of the career) has a look to press.
            if (m_TierButtons[i] && m_TierButtons[i]->GetSubLayout() && m_TierButtons[i]->OnEvent(event))
                OnTierSelectPressed(int32_t(i));
        }
    }
    // Runs after each event, so the strip's look follows the selection. That is why
    // UpdateTierButtonSelection must bear being repeated.
    UpdateTierButtonSelection();
    return false;
}

// ---- handlers ------------------------------------------------------------------------------

void EventSelectLayoutLayer::PlayTierSound() const
{
    PlayUISound(m_IsCop ? u"ui/unique/select_tier/cop" : u"ui/unique/select_tier/racer");
}

bool EventSelectLayoutLayer::IsSelectedTierUnlocked() const
{
    const gamedata::ProgressionManager* progression = FrontEnd::Progression();
    // False also without a progression or without a valid tier, so callers treat those cases as
    // locked.
    return progression && HasTier() && progression->IsTierUnlocked(m_TierIds[size_t(m_TierIndex)]);
}

// Handles a tap on the strip, and also serves the unlock sequence to move to a newly unlocked
// tier. A locked tier may be opened: its page then states what is required.
bool EventSelectLayoutLayer::OnTierPressed(int32_t tierIndex)
{
    if (tierIndex < 0 || size_t(tierIndex) >= m_TierIds.size())
        return true;
    if (tierIndex != m_TierIndex)
    {
        // Queued marker unlocks hold entities of the page being left, so they must not be
        // continued on the next one.
        m_EventUnlocks.clear();
        // Kept for PlaceEventMap, which scrolls from this tier to the new one. It has to be read
        // before m_TierIndex changes, and an index of -1 counts as the first tier.
        m_PreviousTierIndex = std::max(m_TierIndex, 0);
        m_TierIndex = tierIndex;
        // The new tier's events are loaded before the transition, since the next page's set-up
        // relies on m_EventIds.
        SelectTier(SelectedCareer());
        TransitionToScreen(GetEventSelectScreen(tierIndex, SelectedCareer()));
        PlayTierSound();
    }
    const zo::String button = TierButtonId(tierIndex);
    // Also done for the tier already shown, so a tap on it leaves the button looking selected.
    SetButtonSelected(kTierStrip, button, IsSelectedTierUnlocked() ? IconOf(button) : zo::String(u"ICON_LOCKED"), true);
    return true;
}

// The counterpart of OnTierPressed for the tier select page. Here a locked tier is refused with a
// sound instead of being opened.
bool EventSelectLayoutLayer::OnTierSelectPressed(int32_t tierIndex)
{
    const gamedata::ProgressionManager* progression = FrontEnd::Progression();
    if (mCurrentScreenId != kTierSelectScreen || tierIndex < 0 || size_t(tierIndex) >= m_TierIds.size())
        return false;
    if (!progression || !progression->IsTierUnlocked(m_TierIds[size_t(tierIndex)]))
    {
        PlayUISound(sound::SoundLoader::GetUISoundLocked());
        return true;
    }
    // Set to the new tier and not the old one: arriving from this page there is no earlier tier
    // for the map to scroll from.
    m_PreviousTierIndex = tierIndex;
    m_TierIndex = tierIndex;
    m_EventUnlocks.clear();
    SelectTier(SelectedCareer());
    TransitionToScreen(GetEventSelectScreen(tierIndex, SelectedCareer()));
    PlayTierSound();
    return true;
}

bool EventSelectLayoutLayer::OnEventPressed(int32_t eventIndex)
{
    // While any button's press animation is running, further marker taps are swallowed, so the
    // selection cannot change under a button already pressed.
    for (const auto& button : mLayoutButtons)
        if (button->IsPlaying())
            return true;
    // A tap on the selected marker does nothing, which also keeps its sound from repeating.
    if (eventIndex < 0 || eventIndex == m_EventIndex || size_t(eventIndex) >= m_EventIds.size())
        return true;
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    if (!progression || !IsSelectedTierUnlocked())
        return true;
    // A locked event can be selected too, so that the page can tell what unlocks it. Starting it
    // is refused later, in OnAcceptPressed.
    m_EventIndex = eventIndex;
    const zo::String& id = m_EventIds[size_t(eventIndex)];
    // Stored at once, so the selection survives leaving the page and is found by the next
    // InitializeEventSelect.
    progression->SetSelectedEventID(id);
    if (progression->IsEventUnlocked(id))
    {
        PlayUISound(sound::SoundLoader::GetUISoundSelect());
    }
    else
    {
        PlayUISound(sound::SoundLoader::GetUISoundLocked());
        Ask(Tips().TUTORIAL_EVENT_LOCKED);
    }
    HighlightMarkers();
    return true;
}

// Serves the OK button of two pages: on an event page it opens the details, on the details page it
// starts the event.
bool EventSelectLayoutLayer::OnAcceptPressed()
{
    if (IsEventSelectScreen(mCurrentScreenId))
    {
        if (HasEvent())
            TransitionToScreen(kDetailsScreen);
        return false;
    }
    if (mCurrentScreenId != kDetailsScreen || !HasEvent())
        return false;
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    const zo::String& id = m_EventIds[size_t(m_EventIndex)];
    // A locked event can get as far as the details page, and this is where it stops.
    if (!progression || !progression->IsEventUnlocked(id))
        return true;
    // The progress is written before the event starts, in the background so that the start does
    // not wait for it.
    FrontEnd::SaveInBackground();
    const CareerType career = progression->GetSelectedCareer();
    gamedata::GameDescriptionComponent* description = FrontEnd::Description();
    const RaceHandle race =
        description ? description->GetRaceDescription(career, progression->GetSelectedTierID(career), id) : RaceHandle();
    FrontEnd::StartEvent(race);
    // Must be set along with the TransitionOut state below: UpdateCurrentScreen would otherwise
    // take that state for a normal exit and carry out a screen transition.
    m_EventLoading = true;
    CancelPointerInput();
    // No exit animation and no state event: the page only stops taking input while the
    // loading screen fades in over it.
    mScreenState = ScreenState::TransitionOut;
    return true;
}

bool EventSelectLayoutLayer::OnCarPressed()
{
    // Mirrors the disabled button on a locked tier, for a call that arrives in spite of it.
    if (!IsSelectedTierUnlocked())
        return false;
    // Each career has its own car screen: 26 for racer, 25 for anything else.
    TransitionToScreen(SelectedCareer() == gamedata::kCareerRacer ? 26 : 25);
    return true;
}

// An event page goes back to the career hub, screen 17, whatever came before it; this way a walk
// through several tiers does not have to be retraced. The other pages return to the previous
// screen.
bool EventSelectLayoutLayer::OnBackPressed()
{
    if (IsEventSelectScreen(mCurrentScreenId))
    {
        // InitializeEventSelect sets this flag on entry. It is cleared before the save, so that
        // the saved state no longer asks for a return to this page.
        if (gamedata::ProgressionManager* progression = FrontEnd::Progression())
            progression->SetHasUnfinishedEvent(false);
        FrontEnd::Save();
        TransitionToScreen(17);
    }
    else
    {
        TransitionToScreen(mPreviousScreenId);
    }
    return true;
}

bool EventSelectLayoutLayer::OnHomePressed()
{
    // The unfinished flag is cleared when leaving from an event page. Going home from the details
    // page leaves it set.
    if (IsEventSelectScreen(mCurrentScreenId))
    {
        if (gamedata::ProgressionManager* progression = FrontEnd::Progression())
            progression->SetHasUnfinishedEvent(false);
        FrontEnd::Save();
    }
    LayoutLayerFactory::GetInstance()->PostEvent(TransitionToMainMenuEvent());
    TransitionToScreen(16);
    return true;
}

// Switches to the other career while keeping the tier where possible. The new career's tier list
// and event list are loaded before the transition, in that order, because SelectTier uses the
// first to fetch the second.
bool EventSelectLayoutLayer::OnCareerPressed()
{
    m_IsCop = !m_IsCop;
    m_PreviousTierIndex = std::max(m_TierIndex, 0);
    const int32_t career = m_IsCop ? gamedata::kCareerCop : gamedata::kCareerRacer;
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    // Stored before the tier is selected and the next page set up, both of which work with the new
    // career.
    if (progression)
        progression->SetSelectedCareer(CareerType(career));
    m_TierIds = FrontEnd::GetTierIDs(career);
    if (IsEventSelectScreen(mCurrentScreenId))
    {
        // The tier is taken from the screen being shown, then lowered to what the new career has
        // unlocked.
        m_TierIndex = GetTierIndexOfScreen(mCurrentScreenId);
        if (m_TierIds.empty())
        {
            m_TierIndex = -1;
        }
        else
        {
            int32_t highest = -1;
            for (size_t i = 0; i < m_TierIds.size(); ++i)
                if (progression && progression->IsTierUnlocked(m_TierIds[i]))
                    highest = int32_t(i);
            // From tier index 3 to a racer career with tiers 0 and 1 unlocked, this gives 1 and so
            // screen 13. With none unlocked it gives -1, and GetEventSelectScreen then opens the
            // first page.
            m_TierIndex = std::min(m_TierIndex, highest);
        }
        SelectTier(career);
    }
    // Tells the exit animation to slide the strip and heading, and stops UpdateTierButtonSelection
    // from drawing the new career's tiers on the old page. InitializeEventSelect clears it.
    m_CareerChanged = true;
    TransitionToScreen(GetEventSelectScreen(m_TierIndex, career));
    PlayTierSound();
    return true;
}

// ---- event page ----------------------------------------------------------------------------

EventSelectLayoutLayer::RaceHandle EventSelectLayoutLayer::EventDescription(int32_t eventIndex) const
{
    // An empty handle stands for any missing piece: no description, no tier, or an index outside
    // the events. Callers test the handle rather than the index.
    gamedata::GameDescriptionComponent* description = FrontEnd::Description();
    if (!description || !HasTier() || eventIndex < 0 || size_t(eventIndex) >= m_EventIds.size())
        return RaceHandle();
    return description->GetRaceDescription(CareerType(SelectedCareer()), m_TierIds[size_t(m_TierIndex)],
                                           m_EventIds[size_t(eventIndex)]);
}

zo::Color EventSelectLayoutLayer::MarkerTint(const RaceHandle& race) const
{
    // The marker's colour tells the event's surroundings; an environment without a case of its own
    // stays white.
    switch (race ? race->GetEnvironmentType() : 0)
    {
    case event::description::RaceDescriptionComponent::kEnvironmentCoastal: return m_CoastMarkerColour;
    case event::description::RaceDescriptionComponent::kEnvironmentDesert: return m_DesertMarkerColour;
    case event::description::RaceDescriptionComponent::kEnvironmentMountains: return m_MountainMarkerColour;
    default: return zo::Color::WHITE;
    }
}

// Rebuilds an event page on entry: markers first, then the opening selection, then the texts and
// the buttons. The order counts, since the selection needs the lists gathered while the markers
// are drawn, and the locked-tier text has to overwrite what the highlighting wrote.
void EventSelectLayoutLayer::InitializeEventSelect()
{
    const auto layout = GetCurrentLayout();
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    gamedata::GameDescriptionComponent* description = FrontEnd::Description();
    m_EventIndex = -1;
    // The career switch is over once its page is set up, so the strip may be updated again from
    // here on.
    m_CareerChanged = false;
    m_TierIndex = GetTierIndexOfScreen(mCurrentScreenId);
    if (!layout)
        return;
    layout->SetEntityVisible(u"STRING_PACENET", false);
    int32_t firstNew = -1;
    // Sized for all events of the tier, but filled for those with a marker. Events beyond the
    // sixth stay false and are not chosen as unplayed.
    std::vector<bool> unplayed(m_EventIds.size(), false);
    if (HasTier() && progression && description)
    {
        InitialiseEventMap();
        // The stars belong to the reward lines and return when an unlocked event is highlighted.
        for (const char16_t* star : kStars)
            layout->SetEntityVisible(star, false);
        // The sample tiers hold fewer than six events: as many markers as there are events.
        const int32_t count = std::min<int32_t>(kMarkersPerTier, int32_t(m_EventIds.size()));
        for (int32_t i = 0; i < count; ++i)
        {
            const RaceHandle race = EventDescription(i);
            const zo::String& id = m_EventIds[size_t(i)];
            const bool unlocked = progression->IsEventUnlocked(id);
            // Comes from the list taken over at construction, which is kept until the unlock
            // animation has played.
            const bool isNew = Contains(m_NewEventUnlocks, id);
            if (isNew && firstNew == -1)
                firstNew = i;
            // Unplayed means open to play and without a rating; a locked event does not count.
            unplayed[size_t(i)] = unlocked && progression->GetEventRating(id) == event::Rating::None;
            // A new event is drawn locked at first, although it is unlocked. UpdateUnlockEvents
            // redraws it unlocked in the middle of the animation.
            InitialiseLargeEventMarker(MarkerName(m_TierIndex, i), unlocked && !isNew, isNew, race);
        }
        // The remaining markers have no event behind them and are hidden.
        for (int32_t i = count; i < kMarkersPerTier; ++i)
            layout->SetEntityVisible(MarkerName(m_TierIndex, i), false);
        const auto& tier = description->GetTierDescription(m_TierIds[size_t(m_TierIndex)]);
        if (tier)
            UpdateTitle(tier->TierName);
    }

    if (progression)
    {
        AutoSelection in;
        in.tierUnlocked = IsSelectedTierUnlocked();
        in.hasUnfinishedEvent = progression->HasUnfinishedEvent();
        // Searches from the end, so of two equal ids the later one wins. With five events and a
        // match at index 3, rend minus found is 4, and taking off 1 gives 3. An id from another
        // tier gives -1.
        const auto indexOf = [this](const zo::String& id) {
            const auto found = std::find(m_EventIds.rbegin(), m_EventIds.rend(), id);
            return found == m_EventIds.rend() ? -1 : int32_t(m_EventIds.rend() - found - 1);
        };
        in.selectedEvent = indexOf(progression->GetSelectedEventID());
        // The first part of an entry is compared with None: the event had no rating before this
        // one. An empty list means no event has just been finished.
        in.firstCompletion = !m_NewRatings.empty() && m_NewRatings.front().first == event::Rating::None;
        in.firstNew = firstNew;
        in.rememberedInTier = HasTier() ? indexOf(progression->GetSelectedEventIDInTier(m_TierIds[size_t(m_TierIndex)])) : -1;
        in.unplayed = unplayed;
        m_EventIndex = ChooseEvent(in);
        // The choice can be an index that does not exist, such as 0 in an empty tier. It is then
        // put back to -1, and no event id is stored.
        if (HasEvent())
            progression->SetSelectedEventID(m_EventIds[size_t(m_EventIndex)]);
        else
            m_EventIndex = -1;
    }

    // Emptied before the highlighting, so that texts of an earlier visit do not remain when no
    // event is selected.
    for (const char16_t* text : kDescriptions)
        layout->SetMutableText(text, zo::String());
    // With unlocks still to play the highlighting waits; UpdateUnlockEvents does it after the last
    // marker has opened.
    if (m_NewEventUnlocks.empty())
        HighlightMarkers();
    UpdateTierButtonSelection();

    if (HasTier() && progression && description && !IsSelectedTierUnlocked())
    {
        const auto& tier = description->GetTierDescription(m_TierIds[size_t(m_TierIndex)]);
        const auto rank = tier && !tier->RankRequiredToUnlock.empty()
                              ? description->GetRankDescription(tier->RankRequiredToUnlock)
                              : gamedata::GameDescriptionComponent::RankHandle();
        // A tier that asks for no rank names none ("reach  to unlock" would leave a gap).
        zo::String text = Text(rank ? u"UI_TIER_REQUIRED_PREVIOUS_TIER_AND_RANK" : u"UI_TIER_REQUIRED_PREVIOUS_TIER");
        // The index counts from 0 and tier names from 1, so the index of this tier is also the
        // number of the one before it: index 2, the third tier, names tier 2.
        zo::_internal::Replace(zo::FormatOptions::Default, text, 0, m_TierIndex);
        if (rank)
            zo::_internal::Replace(zo::FormatOptions::Default, text, 1, Text(rank->RankTitle));
        layout->SetMutableText(u"EVENT_DESCRIPTION_LOCKED", text);
        // Done after HighlightMarkers, which may have shown the reward lines or written an event's
        // requirement into the same text.
        layout->SetEntityVisible(u"EVENT_DESCRIPTION_LOCKED", true);
        for (const char16_t* name : kDescriptions)
            layout->SetEntityVisible(name, false);
        for (const char16_t* star : kStars)
            layout->SetEntityVisible(star, false);
        Ask(Tips().TUTORIAL_TIER_LOCKED);
    }
    layout->SetMutableText(u"EVENT_TITLE", Text(m_IsCop ? u"UI_COP_EVENT" : u"UI_RACER_EVENT"));
    ShowPageButtons();
    // Every entry to an event page is written down, so a restart returns to it; the disk's
    // wait (tens of milliseconds on a busy disk) stays off the page's frame.
    if (progression)
        progression->SetHasUnfinishedEvent(true);
    // The unfinished flag is set just before, so the saved state already contains it.
    FrontEnd::SaveInBackground();
}

void EventSelectLayoutLayer::ShowPageButtons()
{
    // A locked tier offers neither an event start nor the car screen.
    const auto layout = GetCurrentLayout();
    const auto panel = layout ? layout->GetSubLayout(kEventButtons) : nullptr;
    if (!panel || !panel->referencedLayout)
        return;
    const bool unlocked = IsSelectedTierUnlocked();
    panel->visible = unlocked;
    for (const char16_t* name : {u"BTN_CAR", u"BTN_OK"})
    {
        // The panel's visibility covers the drawing, the disabled state the taps; both follow the
        // same test so that they agree.
        if (const auto button = GetLayoutButton(panel->referencedLayout->GetEntity(name)))
            button->SetDisabled(!unlocked);
    }
}

// Draws one marker from its event's state. The page set-up calls it for each event, and
// UpdateUnlockEvents calls it again with unlocked true and isNew false once a new marker has
// shrunk away.
void EventSelectLayoutLayer::InitialiseLargeEventMarker(const zo::String& markerName, bool unlocked, bool isNew,
                                                        const RaceHandle& race)
{
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    const auto marker = layout->GetSubLayout(markerName);
    const zo::Color tint = MarkerTint(race);
    if (marker && marker->referencedLayout)
    {
        zo::layout::Layout& inside = *marker->referencedLayout;
        gamedata::ProgressionManager* progression = FrontEnd::Progression();
        // The rating is used as a number that falls as the result improves: 0 fills three stars, 1
        // two, 2 one and 3 none. Without a race or a progression it counts as 3.
        const int32_t rating = progression && race ? int32_t(progression->GetEventRating(race->EventID)) : 3;
        // An event without a result shows grey stars; otherwise they take the tint of its
        // environment.
        const zo::Color stars = rating == 3 ? zo::Color(0xFF6F6F6Fu) : tint;
        inside.SetEntityVisible(u"STAR_FULL_3", unlocked && rating == 0);
        // Example: a rating of 1 is below 2 and 3 but is not 0, so stars one and two are full and
        // the third shows its empty outline.
        inside.SetEntityVisible(u"STAR_FULL_2", unlocked && rating < 2);
        inside.SetEntityVisible(u"STAR_FULL_1", unlocked && rating < 3);
        for (const char16_t* star : {u"STAR_FULL_1", u"STAR_FULL_2", u"STAR_FULL_3", u"STAR_EMPTY_1", u"STAR_EMPTY_2",
                                     u"STAR_EMPTY_3"})
            inside.SetColoredEntityColor(star, stars);
        for (const char16_t* star : {u"STAR_EMPTY_1", u"STAR_EMPTY_2", u"STAR_EMPTY_3"})
            inside.SetEntityVisible(star, unlocked);
        inside.SetEntityVisible(u"ICON_LOCKED", !unlocked);
        inside.SetColoredEntityColor(u"ICON_LOCKED", tint);
        inside.SetEntityVisible(u"MARKER_EVENT_LOCKED", !unlocked);
        inside.SetEntityVisible(u"MARKER_EVENT", unlocked);
        // Drawing does not select. HighlightMarkers turns this on afterwards for the chosen
        // marker.
        inside.SetEntityVisible(u"MARKER_EVENT_SELECTED", false);
        inside.SetColoredEntityColor(u"MARKER_EVENT_BASE_COLOUR", tint);
        if (HasTier())
            inside.SetMutableText(u"EVENT_NAME", unlocked && race ? Text(race->RaceName) : zo::String());
        if (isNew)
        {
            const auto container = GetCurrentContainer();
            // Without an animated entity there is nothing to play, so the marker is not queued.
            if (const auto animated = container ? container->GetAnimatedEntity(marker) : nullptr)
            {
                animated->mTimeScale = 1.2f;
                // Queued in state 0, waiting to start. The tier index is -1 because just the tier
                // unlocks use that field.
                m_EventUnlocks.push_back({animated, 0, markerName, race, -1});
            }
        }
    }
    layout->SetColoredEntityColor(markerName, marker ? tint : zo::Color::WHITE);
}

// Goes over all six markers, so the old selection is cleared together with setting the new one.
// With an event index of -1 none is selected.
void EventSelectLayoutLayer::HighlightMarkers()
{
    for (int32_t j = 0; j < kMarkersPerTier; ++j)
        UpdateMarkerSelected(MarkerName(std::max(m_TierIndex, 0), j), j == m_EventIndex);
}

// For a marker that is not selected this resets its own look. The selected one also fills the
// page's description, which is shared by all markers, so at most one marker per pass may be
// selected.
void EventSelectLayoutLayer::UpdateMarkerSelected(const zo::String& markerName, bool selected)
{
    const auto layout = GetCurrentLayout();
    const auto marker = layout ? layout->GetSubLayout(markerName) : nullptr;
    if (!marker || !marker->referencedLayout)
        return;
    zo::layout::Layout& inside = *marker->referencedLayout;
    inside.SetEntityVisible(u"MARKER_EVENT_SELECTED", selected);
    zo::Color ring = zo::Color::WHITE;
    if (selected)
    {
        gamedata::ProgressionManager* progression = FrontEnd::Progression();
        zo::String texts[4];
        const bool unlocked = progression && HasEvent() && progression->IsEventUnlocked(m_EventIds[size_t(m_EventIndex)]);
        const RaceHandle race = EventDescription(m_EventIndex);
        if (race && progression)
        {
            const zo::String typeName = event::EventStringDescription::GetEventTypeName(race->RaceTypeFilename, SelectedCareer());
            if (unlocked)
            {
                // The rating already held goes into each reward line, so what a line shows can
                // depend on what the player has reached.
                const event::Rating rating = progression->GetEventRating(race->EventID);
                texts[0] = Text(typeName);
                texts[1] = general::ui::LocaleUtilities::GetBountyString(
                    int32_t(StarRequirements::GetRewardShown(StarRequirements::kBronzeLine, race->BronzeReward, rating)));
                texts[2] = general::ui::LocaleUtilities::GetBountyString(
                    int32_t(StarRequirements::GetRewardShown(StarRequirements::kSilverLine, race->SilverReward, rating)));
                texts[3] = general::ui::LocaleUtilities::GetBountyString(
                    int32_t(StarRequirements::GetRewardShown(StarRequirements::kGoldLine, race->GoldReward, rating)));
            }
            else
            {
                // How many more events are needed, and which rank if any; together they pick one
                // of the sentences below.
                const int32_t n = progression->GetAdditionalEventsCompletedRequiredToUnlock(race->EventID);
                const zo::String rankId = progression->GetAdditionalRankRequiredToUnlockEvent(race->EventID);
                gamedata::GameDescriptionComponent* description = FrontEnd::Description();
                const auto rank = description && !rankId.empty() ? description->GetRankDescription(rankId)
                                                                   : gamedata::GameDescriptionComponent::RankHandle();
                const zo::String rankTitle = rank ? Text(rank->RankTitle) : zo::String();
                zo::String requirement;
                // Examples: three events and no rank give UI_REQUIRED_EVENTS with 3; a rank with
                // no events missing gives UI_REQUIRED_RANK; one event and a rank give
                // UI_REQUIRED_EVENT_AND_RANK. Singular and plural are separate texts.
                if (rankId.empty())
                    requirement = zo::Format(zo::FormatOptions::Default, Text(n > 1 ? u"UI_REQUIRED_EVENTS" : u"UI_REQUIRED_EVENT"), n);
                else if (n <= 0)
                    requirement = zo::Format(zo::FormatOptions::Default, Text(u"UI_REQUIRED_RANK"), rankTitle);
                else
                    requirement = zo::Format(zo::FormatOptions::Default,
                                             Text(n == 1 ? u"UI_REQUIRED_EVENT_AND_RANK" : u"UI_REQUIRED_EVENTS_AND_RANK"),
                                             n, rankTitle);
                // A locked event has a single text field, so the type and the requirement go into
                // one string on two lines.
                texts[0] = zo::Format(zo::FormatOptions::Default, zo::String(u"{0}\n{1}"), Text(typeName), requirement);
            }
        }
        // The stars stand beside the reward lines and are hidden along with them for a locked
        // event.
        for (const char16_t* star : kStars)
            layout->SetEntityVisible(star, unlocked);
        if (unlocked)
        {
            for (int i = 0; i < 4; ++i)
                layout->SetMutableText(kDescriptions[i], texts[i]);
        }
        else
        {
            layout->SetMutableText(u"EVENT_DESCRIPTION_LOCKED", texts[0]);
        }
        // The four description lines and the locked text exclude each other; both are set each
        // time, since the marker selected before may have been of the other kind.
        for (const char16_t* name : kDescriptions)
            layout->SetEntityVisible(name, unlocked);
        layout->SetEntityVisible(u"EVENT_DESCRIPTION_LOCKED", !unlocked);
        ring = m_SelectedMarkerColour;
    }
    // White takes the selection colour off again on a marker that has lost the selection.
    for (const char16_t* part : {u"EVENT_NAME", u"MARKER_EVENT", u"MARKER_EVENT_LOCKED", u"MARKER_EVENT_SELECTED"})
        inside.SetColoredEntityColor(part, ring);
}

void EventSelectLayoutLayer::InitialiseEventMap()
{
    const auto layout = GetCurrentLayout();
    auto* map = layout ? layout->GetEntity<zo::layout::StretchingImageRegion>(u"EVENT_MAP") : nullptr;
    if (!map)
        return;
    // Places the map at once, without a move. A scroll between tiers is set up by PlaceEventMap.
    map->SetAnchorOffset(0.0f, MapOffsetOfTier(*map, m_TierIndex));
}

// ---- tier strip ----------------------------------------------------------------------------

void EventSelectLayoutLayer::UpdateTierButtonSelection()
{
    // During a career switch m_TierIds already holds the new career's tiers while the old page is
    // still leaving, so drawing the strip now would mix the two.
    if (m_CareerChanged)
        return;
    const gamedata::ProgressionManager* progression = FrontEnd::Progression();
    // As many buttons as the career has tiers: the sample careers have two. The buttons of
    // tiers the career does not have are not shown: a tap on one would do nothing.
    const int32_t count = std::min<int32_t>(kTierButtons, int32_t(m_TierIds.size()));
    if (const auto layout = GetCurrentLayout())
        if (const auto strip = layout->GetSubLayout(kTierStrip); strip && strip->referencedLayout)
            for (int32_t i = 0; i < kTierButtons; ++i)
                strip->referencedLayout->SetEntityVisible(TierButtonId(i), i < count);
    for (int32_t i = 0; i < count; ++i)
    {
        const zo::String button = TierButtonId(i);
        const zo::String& tierId = m_TierIds[size_t(i)];
        const bool unlocked = progression && progression->IsTierUnlocked(tierId);
        const bool isNew = unlocked && Contains(m_NewTierUnlocks, tierId);
        const bool selected = i == m_TierIndex;
        // The usual case: the tier's own icon, drawn as selected on the current page.
        if (unlocked && !isNew)
        {
            SetButtonSelected(kTierStrip, button, IconOf(button), selected);
            continue;
        }
        // Reached by a locked tier and by a new one. The new one keeps its lock until
        // UpdateUnlockTiers changes the icon in the middle of its animation.
        SetButtonSelected(kTierStrip, button, u"ICON_LOCKED", selected);
        // This method runs after each layout event, so a tier already in the queue must not be
        // added again.
        if (!isNew || std::any_of(m_TierUnlocks.begin(), m_TierUnlocks.end(),
                                  [&](const EventUnlock& unlock) { return unlock.m_EntityId == button; }))
            continue;
        const auto layout = GetCurrentLayout();
        const auto strip = layout ? layout->GetSubLayout(kTierStrip) : nullptr;
        const auto entity = strip && strip->referencedLayout ? strip->referencedLayout->GetEntity(button) : nullptr;
        const auto container = GetCurrentContainer();
        if (const auto animated = container && entity ? container->GetAnimatedEntity(entity) : nullptr)
        {
            animated->mTimeScale = 1.2f;
            // Waits in state 0 like a marker unlock, but keeps its tier index, because the layer
            // moves to that tier at the end.
            m_TierUnlocks.push_back({animated, 0, button, RaceHandle(), i});
        }
    }
}

// Gives a button its icon and the colours for its selected or normal look. It works two layouts
// deep, the button inside the named sub-layout, and does nothing if either is missing.
void EventSelectLayoutLayer::SetButtonSelected(const zo::String& subLayoutName, const zo::String& buttonName,
                                               const zo::String& iconName, bool selected)
{
    const auto layout = GetCurrentLayout();
    const auto strip = layout ? layout->GetSubLayout(subLayoutName) : nullptr;
    const auto button = strip && strip->referencedLayout ? strip->referencedLayout->GetSubLayout(buttonName) : nullptr;
    if (!button || !button->referencedLayout)
        return;
    zo::layout::Layout& inside = *button->referencedLayout;
    const auto icon = inside.GetEntity(iconName);
    if (const auto layoutButton = GetLayoutButton(button))
        layoutButton->SetIcon(icon);
    // Hides each entity whose id starts with ICON_ except the chosen one, so lock and tier icon
    // cannot show together. If the wanted icon does not exist, all of them are hidden.
    for (const auto& entity : inside.GetEntities())
        if (entity->GetId().compare(0, 5, u"ICON_") == 0)
            entity->visible = entity == icon;
    inside.SetEntityVisible(u"BTN_WHITE_FILL", true);
    const zo::Color tint = GetCurrentLayoutEntityColour();
    // A selected button is filled with the career tint and its icon takes whichever of white and
    // black reads better on it. Otherwise the fill is black and the icon carries the tint.
    inside.SetColoredEntityColor(u"BTN_WHITE_FILL", selected ? tint : zo::Color(0xFF000000u));
    inside.SetColoredEntityColor(iconName, selected ? LabelOn(tint) : tint);
}

// ---- tier select page ----------------------------------------------------------------------

void EventSelectLayoutLayer::InitializeTierSelect()
{
    // The news of a just finished event is spent once this page is shown, so a later event page
    // does not jump on because of it.
    m_NewRatings.clear();
    // No tier is chosen on this page. The handlers that later read the index as an earlier tier
    // treat -1 as the first.
    m_TierIndex = -1;
    const auto layout = GetCurrentLayout();
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    gamedata::GameDescriptionComponent* description = FrontEnd::Description();
    UpdateTitle(u"UI_EVENTS");
    if (!layout || !progression || !description)
        return;
    const int32_t career = SelectedCareer();
    const auto type = CareerType(career);
    const uint32_t points = progression->GetCareerPoints(type);
    const auto& current = description->GetCurrentRank(type, int32_t(points));
    const auto next = description->GetNextRank(type, int32_t(points));
    layout->SetMutableText(u"CAREER", Text(career == gamedata::kCareerCop ? u"UI_COP" : u"UI_RACER"));
    layout->SetMutableText(u"RANK", current ? Text(current->RankTitle) : zo::String());
    layout->SetMutableText(u"PROGRESS_CURRENT", general::ui::LocaleUtilities::GetBountyString(int32_t(points)));
    // Stays full when there is no next rank, as there is then nothing left to fill.
    float fill = 1.0f;
    if (next)
    {
        layout->SetMutableText(u"PROGRESS_NEXT", general::ui::LocaleUtilities::GetBountyString(next->CareerPointsRequired));
        // Two ranks asking the same (or points below the first rank) leave nothing to
        // measure: an empty bar rather than a division by zero.
        const float from = current ? float(current->CareerPointsRequired) : 0.0f;
        const float span = float(next->CareerPointsRequired) - from;
        // With ranks at 1000 and 3000, 1500 points fill the bar to 0.25; the clamp holds points
        // outside that range at the ends.
        fill = span > 0.0f ? std::clamp((float(points) - from) / span, 0.0f, 1.0f) : 0.0f;
    }
    else
    {
        layout->SetMutableText(u"PROGRESS_NEXT", zo::String());
    }
    // Sets where the bar should go. UpdateCurrentScreen moves and draws it.
    m_ProgressBarFill.SetTargetValue(fill, kBarMoveTime, InterpolationType::SmoothStep);

    // A row of markers per tier and a marker per event of the tier, in the tier's order; rows
    // and markers the career does not fill are hidden.
    for (int32_t t = 0; t < kTierButtons; ++t)
    {
        const bool hasTier = size_t(t) < m_TierIds.size();
        const auto tier = hasTier ? description->GetTierDescription(m_TierIds[size_t(t)])
                                  : gamedata::GameDescriptionComponent::TierHandle();
        for (int32_t k = 0; k < kMarkersPerTier; ++k)
        {
            const zo::String name = SmallMarkerName(t, k);
            // False for a tier the career lacks and for places beyond the tier's last event, so
            // the marker is hidden in both cases.
            const bool shown = tier && size_t(k) < tier->Events.descriptions.size();
            layout->SetEntityVisible(name, shown);
            if (shown)
                InitialiseSmallEventMarker(name, tier->Events.descriptions[size_t(k)]);
        }
        const zo::String templateName = Numbered(u"UI_BUTTON_EVENT_TIER", t + 1);
        const zo::String holderName = Numbered(u"BTN_TIER", t + 1);
        layout->SetEntityVisible(templateName, hasTier);
        layout->SetEntityVisible(holderName, hasTier);
        // The buttons were made when the handlers were bound. If the page was missing then, the
        // list is empty and the tier shows without a button.
        if (hasTier && size_t(t) < m_TierButtons.size())
            InitialiseTierButton(m_TierButtons[size_t(t)], templateName, holderName, m_TierIds[size_t(t)]);
    }
}

// The small counterpart of InitialiseLargeEventMarker: no name, no selection and no unlock
// animation.
void EventSelectLayoutLayer::InitialiseSmallEventMarker(const zo::String& subLayoutName, const RaceHandle& race)
{
    const auto layout = GetCurrentLayout();
    const auto marker = layout ? layout->GetSubLayout(subLayoutName) : nullptr;
    if (!marker || !marker->referencedLayout)
        return;
    // Each marker needs its own copy before it is changed, or the last event drawn would set the
    // look of all that share the layout. The reference below is taken after the clone, so it
    // points at the copy.
    marker->CloneReferencedLayout();
    zo::layout::Layout& inside = *marker->referencedLayout;
    const zo::Color tint = MarkerTint(race);
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    const bool unlocked = progression && race && progression->IsEventUnlocked(race->EventID);
    const int32_t rating = progression && race ? int32_t(progression->GetEventRating(race->EventID)) : 3;
    // The same scale as on the large markers: the lower the rating number, the more stars are
    // full.
    inside.SetEntityVisible(u"STAR_FULL_3", unlocked && rating == 0);
    inside.SetEntityVisible(u"STAR_FULL_2", unlocked && rating < 2);
    inside.SetEntityVisible(u"STAR_FULL_1", unlocked && rating < 3);
    for (const char16_t* star : {u"STAR_EMPTY_1", u"STAR_EMPTY_2", u"STAR_EMPTY_3"})
        inside.SetEntityVisible(star, unlocked);
    for (const char16_t* star :
         {u"STAR_FULL_1", u"STAR_FULL_2", u"STAR_FULL_3", u"STAR_EMPTY_1", u"STAR_EMPTY_2", u"STAR_EMPTY_3"})
        inside.SetColoredEntityColor(star, tint);
    inside.SetEntityVisible(u"ICON_LOCKED_SMALL", !unlocked);
    inside.SetColoredEntityColor(u"ICON_LOCKED_SMALL", tint);
    inside.SetEntityVisible(u"MARKER_EVENT_LOCKED", !unlocked);
    inside.SetEntityVisible(u"MARKER_EVENT", unlocked);
    inside.SetColoredEntityColor(u"MARKER_EVENT_BASE_COLOUR", tint);
}

// Ties three things together: the Button that takes the taps, the look it presses and the holder
// with the play or lock icon. Nothing is changed unless all of them exist.
void EventSelectLayoutLayer::InitialiseTierButton(const std::shared_ptr<Button>& button,
                                                  const zo::String& subLayoutName, const zo::String& buttonName,
                                                  const zo::String& tierId)
{
    const auto layout = GetCurrentLayout();
    const auto look = layout ? layout->GetSubLayout(subLayoutName) : nullptr;
    const auto holder = layout ? layout->GetSubLayout(buttonName) : nullptr;
    if (!button || !look || !look->referencedLayout || !holder || !holder->referencedLayout)
        return;
    const gamedata::ProgressionManager* progression = FrontEnd::Progression();
    const bool unlocked = progression && progression->IsTierUnlocked(tierId);
    // The look is cloned on the first visit alone. Cloning again would replace the layout whose
    // fill entity the button has been given.
    if (button->GetSubLayout() != look)
    {
        look->CloneReferencedLayout();
        button->SetSubLayout(look);
    }
    zo::layout::Layout& inside = *look->referencedLayout;
    if (unlocked)
    {
        // The fill is the button's once, however often the page is entered.
        const auto fill = inside.GetEntity(u"BTN_TIER_ON");
        // The list remembers which buttons have their fill already. It holds plain pointers for
        // comparison and owns nothing; the buttons belong to m_TierButtons.
        if (fill && std::find(m_FilledTierButtons.begin(), m_FilledTierButtons.end(), button.get()) ==
                        m_FilledTierButtons.end())
        {
            button->AddFillEntity(fill);
            m_FilledTierButtons.push_back(button.get());
        }
        button->SetSelected(false);
    }
    else
    {
        // A locked tier has no fill registered with its button, so the fill is hidden here
        // directly.
        inside.SetEntityVisible(u"BTN_TIER_ON", false);
    }
    inside.SetEntityVisible(u"BTN_TIER", true);
    inside.SetEntityVisible(u"BTN_TIER_LOCKED", !unlocked);
    holder->referencedLayout->SetEntityVisible(u"ICON_PLAY", unlocked);
    holder->referencedLayout->SetEntityVisible(u"ICON_LOCKED", !unlocked);
    gamedata::GameDescriptionComponent* description = FrontEnd::Description();
    const auto tier = description ? description->GetTierDescription(tierId) : gamedata::GameDescriptionComponent::TierHandle();
    inside.SetMutableText(u"TEXT_TIER", tier ? Text(tier->TierName) : zo::String());
}

// Handles a finger lifted over the strip on a button other than the current tier's. It changes
// just the look of the current button; the change of tier is made by OnTierPressed.
void EventSelectLayoutLayer::OnPointerRelease(const zo::PointerReleaseEvent* event)
{
    const auto layout = GetCurrentLayout();
    const auto strip = layout ? layout->GetSubLayout(kTierStrip) : nullptr;
    if (!event || !strip || !strip->referencedLayout)
        return;
    const zo::BaseRectangle<float> screen = ScreenContext::GetScreenRect();
    // The strip's place on the screen comes first, because the button rectangles are worked out
    // inside it.
    const zo::BaseRectangle<float> rect = layout->GetEntityRect(kTierStrip, 0.0f, 0.0f, screen.width, screen.height);
    const int32_t current = GetTierIndexOfScreen(mCurrentScreenId);
    const gamedata::ProgressionManager* progression = FrontEnd::Progression();
    for (int32_t j = 0; j < kTierButtons; ++j)
    {
        const zo::String id = TierButtonId(j);
        // The current tier's own button needs no letting go, and names the strip lacks have no
        // rectangle to test.
        if (j == current || !strip->referencedLayout->GetSubLayout(id))
            continue;
        const auto hit = strip->referencedLayout->GetEntityRect(id, rect.x, rect.y, rect.width, rect.height);
        const float x = float(event->GetX());
        const float y = float(event->GetY());
        // The edges count as inside, so a release exactly on the border is a hit.
        if (x < hit.x || y < hit.y || x > hit.x + hit.width || y > hit.y + hit.height)
            continue;
        // The finger left the current tier for another: its button lets go at once.
        const zo::String currentId = TierButtonId(current);
        const bool unlocked = progression && size_t(current) < m_TierIds.size() &&
                              progression->IsTierUnlocked(m_TierIds[size_t(current)]);
        // Drawn as not selected but with the right icon, since SetButtonSelected sets icon and
        // colours together.
        SetButtonSelected(kTierStrip, currentId, unlocked ? IconOf(currentId) : zo::String(u"ICON_LOCKED"), false);
    }
}

// ---- details page --------------------------------------------------------------------------

void EventSelectLayoutLayer::InitializeEventInfo()
{
    // Going on to the details spends the news of the last finished event, just as the tier select
    // page does.
    m_NewRatings.clear();
    InitialiseEventMap();
    const auto layout = GetCurrentLayout();
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    // An index left at -1 (no events, or a tier switched away) is no event: the page stays
    // empty rather than reading outside the lists.
    const RaceHandle race = HasTier() && HasEvent() ? EventDescription(m_EventIndex) : RaceHandle();
    if (!layout || !progression || !race)
    {
        // The texts are emptied so that an earlier event's details do not stay on a page without
        // an event.
        if (layout)
            for (const char16_t* name : {u"EVENT_DECRIPTION", u"CONDITIONS", u"ENVIRONMENT", u"EVENT", u"STAR_UNLOCK_1",
                                         u"STAR_UNLOCK_2", u"STAR_UNLOCK_3"})
                layout->SetMutableText(name, zo::String());
        return;
    }
    const int32_t career = progression->GetSelectedCareer();
    // The entity name has to be spelled as it is here and in the animation lists, since entities
    // are found by their exact name.
    layout->SetMutableText(u"EVENT_DECRIPTION", Text(race->RaceName));
    layout->SetMutableText(u"CONDITIONS", Text(race->GetTimeOfDayStringID()));
    layout->SetMutableText(u"ENVIRONMENT", Text(race->GetEnvironmentStringID()));
    layout->SetMutableText(u"EVENT", Text(event::EventStringDescription::GetEventTypeName(race->RaceTypeFilename, career)));
    const event::Rating rating = progression->GetEventRating(race->EventID);
    // Ties a text entity to its reward line, the base reward and the star whose requirement is
    // described.
    struct Line
    {
        const char16_t* entity;
        int32_t line;
        int32_t reward;
        event::Rating star;
    };
    const Line lines[] = {
        {u"STAR_UNLOCK_1", StarRequirements::kBronzeLine, race->BronzeReward, event::Rating::Bronze},
        {u"STAR_UNLOCK_2", StarRequirements::kSilverLine, race->SilverReward, event::Rating::Silver},
        {u"STAR_UNLOCK_3", StarRequirements::kGoldLine, race->GoldReward, event::Rating::Gold},
    };
    for (const Line& line : lines)
    {
        // Each line reads as reward, dash, requirement. The reward goes through GetRewardShown
        // with the rating already held, as on the event page.
        const zo::String text = zo::Format(
            zo::FormatOptions::Default, zo::String(u"{0} - {1}"),
            general::ui::LocaleUtilities::GetBountyString(int32_t(StarRequirements::GetRewardShown(line.line, line.reward, rating))),
            GetStarRequirementsString(race, career, line.star));
        layout->SetMutableText(line.entity, text);
    }
}

// ---- animations and frame ------------------------------------------------------------------

void EventSelectLayoutLayer::CreateAnimations()
{
    // The loop below walks mContainers, so the tier select page has to be in it by now; if it
    // already is, the call does nothing.
    AttachTierSelectPage();
    LayoutLayer::CreateAnimations();
    const zo::BaseRectangle<float> screen = ScreenContext::GetScreenRect();
    const zo::BaseRectangle<float> home{0.0f, 0.0f, screen.width, screen.height};
    for (const auto& [id, container] : mContainers)
    {
        const auto layout = container ? container->GetLayout() : nullptr;
        if (!layout)
            continue;
        // The page id is a structured binding, which a C++17 lambda cannot capture, so it is
        // copied into screenId. Names the layout lacks are skipped.
        const auto add = [&, screenId = id](std::initializer_list<const char16_t*> names) {
            for (const char16_t* name : names)
                if (const auto entity = layout->GetEntity(name))
                    CreateAnimatedEntity(entity, home, screenId);
        };
        if (id == kTierSelectScreen)
        {
            CreateTierSelectAnimations(layout, home);
        }
        else if (id == kDetailsScreen)
        {
            add({u"EVENT_MAP", u"CLOUDS", u"CLOUDS2", u"STAR_UNLOCK_1", u"STAR_UNLOCK_2", u"STAR_UNLOCK_3",
                 u"ICON_STAR_1", u"ICON_STAR_2A", u"ICON_STAR_2B", u"ICON_STAR_3A", u"ICON_STAR_3B", u"ICON_STAR_3C",
                 u"CONDITIONS", u"ENVIRONMENT", u"TXT_CONDITIONS", u"TXT_ENVIRONMENT", u"EVENT_DECRIPTION",
                 u"BG_SECTION_1", u"BG_SECTION_2", u"EVENT", u"TXT_EVENT"});
            AddBottomRightPageButton(u"UI_BUTTON_PACENET_PRERACE", u"BTN_OK", home, id);
            AddBottomRightPageButton(u"UI_BUTTON_PACENET_PRERACE", u"BTN_PACENET", home, id);
        }
        else if (IsEventSelectScreen(id))
        {
            CreateEventPageAnimations(id, layout, home);
        }
    }
}

void EventSelectLayoutLayer::CreateTierSelectAnimations(const std::shared_ptr<zo::layout::Layout>& layout,
                                                        zo::BaseRectangle<float> home)
{
    const auto add = [&](const zo::String& name) {
        if (const auto entity = layout->GetEntity(name))
            CreateAnimatedEntity(entity, home, kTierSelectScreen);
    };
    for (int32_t t = 1; t <= kTierButtons; ++t)
        add(Numbered(u"BTN_TIER", t));
    for (int32_t t = 1; t <= kTierButtons; ++t)
        add(Numbered(u"UI_BUTTON_EVENT_TIER", t));
    // Within a tier the markers follow kSmallMarkerAnimationOrder, the same order
    // InitializeTierSelectAnimations uses.
    for (int32_t t = 0; t < kTierButtons; ++t)
        for (const int32_t k : kSmallMarkerAnimationOrder)
            add(SmallMarkerName(t, k));
    for (const char16_t* name : {u"TXT_NEXT", u"TXT_CURRENT", u"PROGRESS_NEXT", u"PROGRESS_CURRENT", u"BAR_PROGRESS",
                                 u"RANK", u"CAREER", u"TXT_CAREER", u"TXT_RANK", u"TXT_BOUNTY", u"CLOUDS"})
        add(name);
}

void EventSelectLayoutLayer::CreateEventPageAnimations(int32_t screenId,
                                                       const std::shared_ptr<zo::layout::Layout>& layout,
                                                       zo::BaseRectangle<float> home)
{
    const auto add = [&](const std::shared_ptr<zo::layout::Entity>& entity) {
        if (entity)
            CreateAnimatedEntity(entity, home, screenId);
    };
    // Taken from the page being prepared and not from m_TierIndex, since pages of other tiers are
    // prepared in the same pass.
    const int32_t tier = GetTierIndexOfScreen(screenId);
    for (int32_t k = 0; k < kMarkersPerTier; ++k)
        add(layout->GetEntity(MarkerName(tier, k)));
    for (const char16_t* name : {u"EVENT_TITLE", u"BTN_CAREER", u"BTN_PACENET", u"EVENT_DESCRIPTION",
                                 u"EVENT_DESCRIPTION2", u"EVENT_DESCRIPTION3", u"EVENT_DESCRIPTION1",
                                 u"UI_BACKGROUND_EVENT", u"EVENT_MAP", u"CLOUDS", u"CLOUDS2", u"BG_HEADING"})
        add(layout->GetEntity(name));
    AddBottomRightPageButton(kEventButtons, u"BTN_CAR", home, screenId);
    AddBottomRightPageButton(kEventButtons, u"BTN_OK", home, screenId);
    if (const auto strip = layout->GetSubLayout(kTierStrip); strip && strip->referencedLayout)
    {
        // The strip's buttons lie inside its referenced layout, so they are looked up there and
        // not on the page.
        for (int32_t i = 0; i < kTierButtons; ++i)
            add(strip->referencedLayout->GetEntity(TierButtonId(i)));
        add(strip->referencedLayout->GetEntity(u"LINE"));
    }
    for (const char16_t* name : kStars)
        add(layout->GetEntity(name));
    add(layout->GetEntity(u"EVENT_DESCRIPTION_LOCKED"));
}

// Works out the shared delays and passes them to the method for the current page. It runs for
// entering and leaving alike, and any state other than TransitionIn is handled as leaving.
void EventSelectLayoutLayer::InitializeAnimations()
{
    LayoutLayer::InitializeAnimations();
    InitializeCommonAnimations(true, mScreenState, 1.5f);
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    const bool in = mScreenState == ScreenState::TransitionIn;
    // Single-precision sums, as the delays are counted in whole milliseconds of T times them.
    float d[7];
    d[0] = mCommonDelay;
    // Each step is 0.15 later than the one before: with a common delay of 0 the last, d[6], is
    // 0.9.
    for (int k = 1; k < 7; ++k)
        d[k] = d[k - 1] + 0.15f;
    // With a common delay of 0 the tiers come in at 0.15, 0.3, 0.45 and 0.6 and leave at 0.9,
    // 0.75, 0.6 and 0.45. The first tier is first to arrive and last to go.
    const float tierDelays[kTierButtons] = {in ? d[1] : d[6], in ? d[2] : d[5], in ? d[3] : d[4], in ? d[4] : d[3]};
    if (mCurrentScreenId == kTierSelectScreen)
        InitializeTierSelectAnimations(*layout, tierDelays, d[0], in);
    else if (mCurrentScreenId == kDetailsScreen)
        InitializeDetailsAnimations(*layout, d[0], in);
    else if (IsEventSelectScreen(mCurrentScreenId))
        InitializeEventPageAnimations(*layout, d, tierDelays, in);
}

void EventSelectLayoutLayer::InitializeTierSelectAnimations(const zo::layout::Layout& layout, const float* tierDelays,
                                                            float d0, bool in)
{
    const int32_t fade = in ? kTransitionFadeIn : kTransitionFadeOut;
    const TransitionType right = in ? TransitionType::InFromRight : TransitionType::OutToRight;
    const TransitionType left = in ? TransitionType::InFromLeft : TransitionType::OutToLeft;
    // The holder, the look and the markers of a tier share one delay, so each tier moves as a
    // single row.
    for (int32_t t = 0; t < kTierButtons; ++t)
        AnimateEntity(layout.GetEntity(Numbered(u"BTN_TIER", t + 1)), right, fade, tierDelays[t], 0.0f);
    for (int32_t t = 0; t < kTierButtons; ++t)
        AnimateEntity(layout.GetEntity(Numbered(u"UI_BUTTON_EVENT_TIER", t + 1)), right, fade, tierDelays[t], 0.0f);
    for (int32_t t = 0; t < kTierButtons; ++t)
        for (const int32_t k : kSmallMarkerAnimationOrder)
            AnimateEntity(layout.GetEntity(SmallMarkerName(t, k)), right, fade, tierDelays[t], 0.0f);
    for (const char16_t* name : {u"TXT_NEXT", u"TXT_CURRENT", u"PROGRESS_NEXT", u"PROGRESS_CURRENT", u"BAR_PROGRESS",
                                 u"RANK", u"CAREER", u"TXT_CAREER", u"TXT_RANK", u"TXT_BOUNTY"})
        AnimateEntity(layout.GetEntity(name), left, fade, d0, 0.0f);
    // The clouds fade in place, as a backdrop to the rows that slide.
    AnimateEntity(layout.GetEntity(u"CLOUDS"), TransitionType::None, fade, d0, 0.0f);
}

// Supplies the positions for the map's Custom transition. Without scroll the start and the end are
// the same, which holds the map on its tier.
void EventSelectLayoutLayer::PlaceEventMap(const zo::layout::Layout& layout, bool scroll)
{
    auto* map = layout.GetEntity<zo::layout::StretchingImageRegion>(u"EVENT_MAP");
    const auto container = GetCurrentContainer();
    const auto animated = map && container ? container->GetAnimatedEntity(layout.GetEntity(u"EVENT_MAP")) : nullptr;
    if (!animated)
        return;
    const float to = MapOffsetOfTier(*map, std::max(m_TierIndex, 0));
    // m_PreviousTierIndex is the tier the handlers noted before they changed m_TierIndex, so the
    // map moves from the old place to the new.
    const float from = scroll ? MapOffsetOfTier(*map, m_PreviousTierIndex) : to;
    animated->SetTargetPosition(0.0f, from, 0.0f, to, InterpolationType::SmoothStep);
}

void EventSelectLayoutLayer::InitializeDetailsAnimations(const zo::layout::Layout& layout, float d0, bool in)
{
    const int32_t fade = in ? kTransitionFadeIn : kTransitionFadeOut;
    for (const char16_t* name : {u"STAR_UNLOCK_1", u"STAR_UNLOCK_2", u"STAR_UNLOCK_3", u"ICON_STAR_1", u"ICON_STAR_2A",
                                 u"ICON_STAR_2B", u"ICON_STAR_3A", u"ICON_STAR_3B", u"ICON_STAR_3C", u"CONDITIONS",
                                 u"ENVIRONMENT", u"TXT_CONDITIONS", u"TXT_ENVIRONMENT", u"EVENT_DECRIPTION",
                                 u"BG_SECTION_1", u"BG_SECTION_2", u"EVENT", u"TXT_EVENT"})
        AnimateEntity(layout.GetEntity(name), TransitionType::None, fade, d0, 0.0f);
    // The map and its clouds stay between the details and the tier pages; they fade only
    // when the screen goes home.
    const int32_t mapFlags = mTargetScreenId == 16 ? fade : kTransitionShown;
    AnimateEntity(layout.GetEntity(u"EVENT_MAP"), TransitionType::Custom, mapFlags, 0.0f, 0.0f);
    // The map keeps its tier here: the details belong to an event of the tier already on view.
    PlaceEventMap(layout, false);
    for (const char16_t* name : {u"CLOUDS", u"CLOUDS2"})
        AnimateEntity(layout.GetEntity(name), TransitionType::None, mapFlags, 0.0f, 0.0f);
    const gamedata::ProgressionManager* progression = FrontEnd::Progression();
    // No event (an index left at -1) counts as locked: there is nothing to start.
    const bool locked = !progression || !HasEvent() || !progression->IsEventUnlocked(m_EventIds[size_t(m_EventIndex)]);
    // From here on the event is locked, and the start button has to be kept out of the way.
    if (!locked)
        return;
    const auto container = GetCurrentContainer();
    const auto ok = layout.GetSubLayout(u"UI_BUTTON_OK");
    for (const auto& entity : {layout.GetEntity(u"BTN_OK"),
                               ok && ok->referencedLayout ? ok->referencedLayout->GetEntity(u"LINE") : nullptr})
    {
        const auto animated = container && entity ? container->GetAnimatedEntity(entity) : nullptr;
        if (!animated)
            continue;
        AnimateEntity(entity, TransitionType::Custom, kTransitionNoFlags, 0.0f, 0.0f);
        // The start equals the end, so the entity does not move: it stays one unit off its place
        // in both directions for as long as the page is up.
        animated->SetTargetPosition(1.0f, 1.0f, 1.0f, 1.0f, InterpolationType::EaseInQuad);
    }
}

void EventSelectLayoutLayer::InitializeEventPageAnimations(const zo::layout::Layout& layout, const float* d,
                                                           const float* tierDelays, bool in)
{
    const int32_t fade = in ? kTransitionFadeIn : kTransitionFadeOut;
    const TransitionType right = in ? TransitionType::InFromRight : TransitionType::OutToRight;
    const TransitionType left = in ? TransitionType::InFromLeft : TransitionType::OutToLeft;
    const TransitionType below = in ? TransitionType::InFromBottom : TransitionType::OutToBottom;
    const TransitionType above = in ? TransitionType::InFromTop : TransitionType::OutToTop;
    for (const char16_t* name : {u"BTN_PACENET", u"EVENT_DESCRIPTION", u"EVENT_DESCRIPTION1", u"EVENT_DESCRIPTION2",
                                 u"EVENT_DESCRIPTION3", u"UI_BACKGROUND_EVENT", u"STAR_1", u"STAR_2A", u"STAR_2B",
                                 u"STAR_3A", u"STAR_3B", u"STAR_3C", u"EVENT_DESCRIPTION_LOCKED"})
        AnimateEntity(layout.GetEntity(name), below, fade, d[0], 0.0f);

    // The strip and heading stay put between two tier pages of one career; they slide on
    // any other way in or out, on a dialog and on a career switch.
    const int32_t previous = LayoutLayerFactory::GetInstance()->mPreviousScreen;
    const auto strip = layout.GetSubLayout(kTierStrip);
    // Going from tier page 8 to 9 the strip stays: on leaving, the target is another event page,
    // and on entering, the previous screen was one. Coming from the career hub neither holds, so
    // it slides. A dialog or a career switch makes it slide whatever the screens are.
    const bool stripMoves =
        (strip && !(IsEventSelectScreen(previous) && in) &&
         (!IsEventSelectScreen(mTargetScreenId) || mTargetScreenId == mCurrentScreenId)) ||
        IsDialogTransition() || m_CareerChanged;
    if (strip && strip->referencedLayout)
    {
        // When the strip stays, the buttons get neither a direction nor a fade, but they are still
        // given a transition, so that an earlier slide does not remain set.
        for (int32_t i = 0; i < kTierButtons; ++i)
            AnimateEntity(strip->referencedLayout->GetEntity(TierButtonId(i)), stripMoves ? right : TransitionType::None,
                          stripMoves ? fade : kTransitionNoFlags, tierDelays[i], 0.0f);
        AnimateEntity(strip->referencedLayout->GetEntity(u"LINE"), TransitionType::None,
                      stripMoves ? fade : kTransitionNoFlags, tierDelays[3], 0.0f);
    }
    for (const char16_t* name : {u"BG_HEADING", u"EVENT_TITLE", u"BTN_CAREER"})
        AnimateEntity(layout.GetEntity(name), stripMoves ? left : TransitionType::None,
                      stripMoves ? fade : kTransitionNoFlags, d[0], 0.0f);

    float markerDelays[kMarkersPerTier];
    float mapDelay = d[0];
    for (int32_t k = 0; k < kMarkersPerTier; ++k)
    {
        // Entering, the six markers take d[1] to d[6] in turn. Leaving for the tier select page
        // they go in reverse, the last marker first at d[1]. On any other exit they leave
        // together.
        if (in)
            markerDelays[k] = d[k + 1];
        else if (mTargetScreenId == kTierSelectScreen)
            markerDelays[k] = d[kMarkersPerTier - k];
        else
            markerDelays[k] = d[0];
    }
    // On such an exit the map follows one step after the markers.
    if (!in && mTargetScreenId != kTierSelectScreen)
        mapDelay = d[1];

    // True when the map really appears or disappears: entering from outside the event and details
    // pages, leaving to outside them, or with a dialog. Between those pages the same map stays on
    // view.
    const bool fullFade =
        (in && !IsEventSelectScreen(previous) && !IsDialogScreen(previous) && previous != kDetailsScreen) ||
        (!in && !IsEventSelectScreen(mTargetScreenId) && mTargetScreenId != kDetailsScreen) || IsDialogTransition();
    // When neither applies, as on the way to the details page, the map and clouds get no new
    // animation.
    if (fullFade || IsEventSelectScreen(mTargetScreenId))
    {
        const int32_t flags = fullFade ? fade : kTransitionNoFlags;
        AnimateEntity(layout.GetEntity(u"EVENT_MAP"), TransitionType::Custom, flags, mapDelay, 0.0f);
        // Leaving for another tier the map scrolls from the old tier's anchor to the new one.
        PlaceEventMap(layout, !fullFade && !in);
        for (const char16_t* name : {u"CLOUDS", u"CLOUDS2"})
            AnimateEntity(layout.GetEntity(name), TransitionType::None, flags, mapDelay, 0.0f);
    }

    // The page's own tier, from the screen id: on the way out m_TierIndex may already be that of
    // the next page.
    const int32_t page = GetTierIndexOfScreen(mCurrentScreenId);
    const gamedata::ProgressionManager* progression = FrontEnd::Progression();
    const bool tierLocked = size_t(page) >= m_TierIds.size() || !progression ||
                            !progression->IsTierUnlocked(m_TierIds[size_t(page)]);
    const auto buttons = layout.GetSubLayout(kEventButtons);
    if (tierLocked && buttons && buttons->referencedLayout)
    {
        const auto container = GetCurrentContainer();
        for (const char16_t* name : {u"BTN_OK", u"BTN_CAR", u"LINE"})
        {
            const auto entity = buttons->referencedLayout->GetEntity(name);
            const auto animated = container && entity ? container->GetAnimatedEntity(entity) : nullptr;
            if (!animated)
                continue;
            AnimateEntity(entity, TransitionType::Custom, kTransitionNoFlags, 0.0f, 0.0f);
            // Start and end are both one unit to the right, so on a locked tier the buttons stay
            // out there instead of sliding in.
            animated->SetTargetPosition(1.0f, 0.0f, 1.0f, 0.0f, InterpolationType::SmoothStep);
        }
    }
    for (int32_t k = 0; k < kMarkersPerTier; ++k)
        AnimateEntity(layout.GetEntity(MarkerName(page, k)), above, fade, markerDelays[k], 0.0f);
}

// Sets the scale targets for one half of an unlock: shrink to nothing, or grow back. The caller
// then starts the move with AnimateEntity and kTransitionScale.
void EventSelectLayoutLayer::StartScale(const std::shared_ptr<AnimatedEntity>& entity, bool grow)
{
    if (!entity)
        return;
    if (grow)
        entity->SetTargetScale(0.0f, 0.0f, 1.0f, 1.0f, InterpolationType::EaseOutQuad);
    else
        entity->SetTargetScale(1.0f, 1.0f, 0.0f, 0.0f, InterpolationType::EaseInQuad);
}

// Starts the shrinking of the waiting markers. It is called on each settled frame of the
// transition, and the state test keeps a running unlock from starting over.
void EventSelectLayoutLayer::StartUnlockEvents()
{
    float delay = 0.0f;
    for (EventUnlock& unlock : m_EventUnlocks)
    {
        if (unlock.m_State != 0)
            continue;
        StartScale(unlock.m_Entity, false);
        AnimateEntity(unlock.m_Entity->GetEntity(), TransitionType::None, kTransitionScale, delay, 0.0f);
        unlock.m_State = 1;
        PlayUISound(u"ui/unique/event/unlock");
        // Each marker starts 0.6 after the one before, so the third of three begins at 1.2. The
        // sounds are all requested in this pass.
        delay += 0.6f;
    }
}

// Moves each tier unlock through its states: 0 waits, 1 shrinks, 2 grows. A step is taken when the
// entity's animation is done, and the entry is removed after state 2.
void EventSelectLayoutLayer::UpdateUnlockTiers()
{
    for (size_t i = 0; i < m_TierUnlocks.size();)
    {
        EventUnlock& unlock = m_TierUnlocks[i];
        if (!unlock.m_Entity->IsDone())
        {
            ++i;
            continue;
        }
        if (unlock.m_State == 1)
        {
            // The button has shrunk to nothing at this point, so the change from lock to tier icon
            // is not seen as a jump.
            SetButtonSelected(kTierStrip, unlock.m_EntityId, IconOf(unlock.m_EntityId), false);
            StartScale(unlock.m_Entity, true);
            AnimateEntity(unlock.m_Entity->GetEntity(), TransitionType::None, kTransitionScale, 0.0f, 0.0f);
            unlock.m_State = 2;
            ++i;
            continue;
        }
        if (unlock.m_State != 2)
        {
            ++i;
            continue;
        }
        // Copied before the erase, which invalidates the reference to this entry.
        const int32_t tier = unlock.m_TierIndex;
        // The index is not advanced, because the next entry has moved into this place.
        m_TierUnlocks.erase(m_TierUnlocks.begin() + std::ptrdiff_t(i));
        // After the last unlock the list of new tiers is cleared, so the strip shows them as
        // ordinary ones. The page is made active, and then the layer moves on to the tier whose
        // animation ended last.
        if (m_TierUnlocks.empty())
        {
            m_NewTierUnlocks.clear();
            TransitionToScreenState(int32_t(ScreenState::Active));
            OnTierPressed(tier);
            // The popups for the unlocked tier wait for the next page to settle;
            // UpdateCurrentScreen asks for them there. The return is needed, as OnTierPressed has
            // begun a transition.
            m_TierUnlockPending = true;
            return;
        }
    }
}

// The same three states as for the tiers, but the page stays where it is at the end.
void EventSelectLayoutLayer::UpdateUnlockEvents()
{
    for (size_t i = 0; i < m_EventUnlocks.size();)
    {
        EventUnlock& unlock = m_EventUnlocks[i];
        // An entry in state 0 has not been started, so being done says nothing about it yet.
        if (!unlock.m_Entity->IsDone() || unlock.m_State == 0)
        {
            ++i;
            continue;
        }
        if (unlock.m_State == 1)
        {
            // Redrawn as unlocked while its size is zero. isNew must be false here: true would add
            // to m_EventUnlocks during this loop and could leave the reference to this entry
            // dangling.
            InitialiseLargeEventMarker(unlock.m_EntityId, true, false, unlock.m_RaceDescription);
            StartScale(unlock.m_Entity, true);
            AnimateEntity(unlock.m_Entity->GetEntity(), TransitionType::None, kTransitionScale, 0.0f, 0.0f);
            unlock.m_State = 2;
            ++i;
            continue;
        }
        m_EventUnlocks.erase(m_EventUnlocks.begin() + std::ptrdiff_t(i));
        if (m_EventUnlocks.empty())
        {
            // The list is cleared before the highlighting, which InitializeEventSelect left out
            // while it held entries.
            m_NewEventUnlocks.clear();
            HighlightMarkers();
        }
    }
}

// Replaces the base class's frame step: it finishes transitions, plays the unlocks and opens the
// page for input. A page with unlocks stays in TransitionIn until they have played, so taps that
// need an active page wait as well.
void EventSelectLayoutLayer::UpdateCurrentScreen(const zo::Timestep& step)
{
    // Advanced on each page, so the bar can finish emptying after the tier select page has gone.
    m_ProgressBarFill.AddTime(step.m_Milliseconds);
    if (mCurrentScreenId == kTierSelectScreen)
        if (const auto layout = GetCurrentLayout())
            UpdateSubLayoutBar(layout->GetSubLayout(u"BAR_PROGRESS"), m_ProgressBarFill.GetValue());
    const ScreenState state = mScreenState;
    const auto container = GetCurrentContainer();
    // Without a container there is nothing to wait for, so the page counts as settled.
    const bool settled = !container || !IsTransitioning();
    // While an event is loading the state is TransitionOut too, but no other screen is due, so
    // this step is left out.
    if (state == ScreenState::TransitionOut && !m_EventLoading && settled)
    {
        // Unlike the base, a page change does not wait for the backdrop's camera.
        ScreenTransition();
        if (IsEventSelectScreen(mCurrentScreenId))
            ShowPageButtons();
    }
    else if (state == ScreenState::TransitionIn && settled)
    {
        if (IsEventSelectScreen(mCurrentScreenId))
        {
            // Tier unlocks go first. The marker unlocks are started on a later frame, if the layer
            // is still on this page once the tier queue is empty.
            if (m_TierUnlocks.empty())
            {
                StartUnlockEvents();
            }
            else
            {
                for (EventUnlock& unlock : m_TierUnlocks)
                {
                    // This branch is reached on each frame until the unlocks are over, so those
                    // already running are left alone.
                    if (unlock.m_State != 0)
                        continue;
                    StartScale(unlock.m_Entity, false);
                    AnimateEntity(unlock.m_Entity->GetEntity(), TransitionType::None, kTransitionScale, 0.0f, 0.0f);
                    unlock.m_State = 1;
                }
            }
        }
        // Tested after the start of the unlocks above: if any are queued the page does not become
        // active on this frame.
        if (m_EventUnlocks.empty() && m_TierUnlocks.empty())
        {
            TransitionToScreenState(int32_t(ScreenState::Active));
            gamedata::ProgressionManager* progression = FrontEnd::Progression();
            if (m_TierUnlockPending && progression)
            {
                // Asked once per finished tier unlock, now that the page the player was taken to
                // is in place.
                progression->CheckTierUnlockedPopups();
                m_TierUnlockPending = false;
            }
            gamedata::GameDescriptionComponent* description = FrontEnd::Description();
            // New events still listed here were not played on this page, for example because they
            // belong to another tier.
            if (!m_NewEventUnlocks.empty() && progression && description && m_NewEventUnlocks.front())
            {
                const auto race = description->GetRaceDescription(m_NewEventUnlocks.front()->ID);
                const int32_t tier = race && race->Tier ? progression->GetTierIndexInCareer(race->Tier->ID) : -1;
                // Takes the player to the tier of the first new event, where its marker plays.
                // Testing for a different tier keeps the layer from turning to the page it is
                // already on.
                if (tier >= 0 && tier != m_TierIndex)
                    OnTierPressed(tier);
            }
        }
    }
    // One queue at a time: marker unlocks wait until the last tier unlock is gone.
    if (!m_TierUnlocks.empty())
        UpdateUnlockTiers();
    else if (!m_EventUnlocks.empty())
        UpdateUnlockEvents();
}

} // namespace ui
} // namespace velmor
