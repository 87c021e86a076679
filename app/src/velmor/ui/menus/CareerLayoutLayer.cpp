#include "velmor/ui/menus/CareerLayoutLayer.h"

#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/RankDescriptionComponent.h"
#include "velmor/tips/PopUpTipManager.h"
#include "velmor/ui/LayoutButton.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/LocaleUtilities.h"
#include "velmor/ui/menus/EventSelectLayoutLayer.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "zo/Format.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/layout/SubLayout.h"

#include <algorithm>

namespace velmor {
namespace ui {

namespace {

constexpr const char16_t* kBackSound = u"ui/generic/back";

zo::String Text(const zo::String& id)
{
    return zo::TextManager::GetInstance()->GetString(id);
}

boost::shared_ptr<zo::layout::Layout> ClonedSubLayout(const boost::shared_ptr<zo::layout::Layout>& layout,
                                                      const char16_t* name)
{
    const auto sub = layout ? layout->GetSubLayout(name) : nullptr;
    if (!sub || !sub->referencedLayout)
        return nullptr;
    sub->CloneReferencedLayout();
    return sub->referencedLayout;
}

} // namespace

CareerLayoutLayer::CareerLayoutLayer(int32_t screenId) : LayoutLayer(screenId) {}

CareerLayoutLayer::~CareerLayoutLayer() = default;

float CareerLayoutLayer::GetRankBarFill(float points, int32_t currentRequired, int32_t nextRequired, bool hasNext)
{
    if (!hasNext)
        return 1.0f;
    // Two ranks with one requirement (or points below the first rank's) leave no way to
    // measure: an empty bar rather than a division by zero.
    const int64_t span = int64_t(nextRequired) - int64_t(currentRequired);
    if (span <= 0)
        return 0.0f;
    return std::clamp((points - float(currentRequired)) / float(span), 0.0f, 1.0f);
}

void CareerLayoutLayer::OnTransitionIn()
{
    LayoutLayer::OnTransitionIn();
    if (mCurrentScreenId == kCopCareerSelectScreen)
    {
        UpdateTitle(u"UI_TITLE_CAREER");
        InitialiseCopCareerSelect();
    }
    else if (mCurrentScreenId == kCareerSelectScreen)
    {
        UpdateTitle(u"UI_TITLE_CAREER");
        const auto layout = GetCurrentLayout();
        const zo::Color racer = LayoutLayerFactory::GetInstance()->GetRacerUIEntityColour();
        for (const char16_t* bar : {u"BAR_RACER", u"BAR_RACER_BG"})
        {
            if (const auto copy = ClonedSubLayout(layout, bar))
                copy->SetColoredEntityColors(racer, 1);
        }
        layout->SetColoredEntityColor(u"STRING_RANK_RACER", racer);
        layout->SetColoredEntityColor(u"STRING_BOUNTY_TO_NEXT_RACER", racer);
        InitialiseCareerSelect();
    }
}

void CareerLayoutLayer::OnFinishedTransitionIn()
{
    if (mCurrentScreenId != kCareerSelectScreen)
        return;
    tips::PopUpTipManager* tips = tips::PopUpTipManager::GetInstance();
    if (tips->TUTORIAL_CHOOSECAREER_03.ShouldCheck())
        tips->TUTORIAL_CHOOSECAREER_03.Enqueue();
}

void CareerLayoutLayer::InitializeInputCallbacksOnLayouts()
{
    const gamedata::Options* options = FrontEnd::Options();
    const bool firstRun = options && options->CareerChoicePending; // read once, here
    for (const int32_t id : {kCareerSelectScreen, kCopCareerSelectScreen})
    {
        const auto layout = GetLayout(id);
        if (!layout)
            continue;
        if (!firstRun)
        {
            if (const auto back = ClonedSubLayout(layout, u"UI_BUTTON_BACK"))
                AddButton(new LayoutButton(back, u"BTN_BACK", [this] { return OnBackPressed(); }, kBackSound));
        }
        // The discs are the hub's purpose: bound whether or not a back button exists.
        if (id == kCareerSelectScreen)
        {
            AddButton(new LayoutButton(layout, u"DISC_COP", [this] { return OnCopCareerPressed(); },
                                       u"ui/unique/select_career/cop"));
            AddButton(new LayoutButton(layout, u"DISC_RACER", [this] { return OnRacerCareerPressed(); },
                                       u"ui/unique/select_career/racer"));
        }
        else if (const auto ok = ClonedSubLayout(layout, u"UI_BUTTON_OK"))
        {
            AddButton(new LayoutButton(ok, u"BTN_OK", [this] { return OnCopCareerPressed(); },
                                       u"ui/unique/select_career/cop"));
        }
    }
    const zo::layout::LayoutData* data = zo::layout::LayoutData::GetInstance();
    const auto shared = data ? data->GetLayout(u"UI_RADIAL_BUTTON") : nullptr;
    if (!shared)
        return;
    if (const auto icon = shared->GetEntity(u"ICON_STATS"))
        AddButton(new LayoutButton(icon, [this] { return OnStatsPressed(); }, u""));
    if (const auto icon = shared->GetEntity(u"ICON_CAR_SELECT"))
        AddButton(new LayoutButton(icon, [this] { return OnCarSelectPressed(); }, u""));
    if (const auto icon = shared->GetEntity(u"ICON_EVENT_SELECT"))
        AddButton(new LayoutButton(icon, [this] { return OnEventSelectPressed(); }, u""));
}

void CareerLayoutLayer::ShowCareer(int32_t career, const char16_t* rankText, const char16_t* bountyText,
                                   const char16_t* bar, Interpolator<float>& fill, bool withTotal)
{
    const auto layout = GetCurrentLayout();
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    gamedata::GameDescriptionComponent* description = FrontEnd::Description();
    if (!layout || !progression || !description)
        return;
    const float points = float(progression->GetCareerPoints(gamedata::CareerType(career)));
    const auto& current = description->GetCurrentRank(gamedata::CareerType(career), int32_t(points));
    const auto next = description->GetNextRank(gamedata::CareerType(career), int32_t(points));
    if (current)
        layout->SetMutableText(rankText, Text(current->RankTitle));
    if (withTotal)
        layout->SetMutableText(u"BOUNTY_TOTAL", LocaleUtilities::GetBountyString(int32_t(points)));
    if (!next)
    {
        layout->SetMutableText(bountyText, zo::String());
    }
    else
    {
        zo::String text = Text(u"UI_BOUNTY_TO_NEXT");
        zo::_internal::Replace(zo::FormatOptions::Default, text, 0,
                               LocaleUtilities::GetBountyString(int32_t(float(next->CareerPointsRequired) - points)));
        zo::_internal::Replace(zo::FormatOptions::Default, text, 1, Text(next->RankTitle));
        layout->SetMutableText(bountyText, text);
    }
    if (!layout->GetSubLayout(bar))
        return;
    const float target =
        GetRankBarFill(points, current ? current->CareerPointsRequired : 0, next ? next->CareerPointsRequired : 0, bool(next));
    // Unchanged points leave the bar where it is; a new hub moves it up from empty.
    fill.SetTargetValue(target, kBarMoveTime, InterpolationType::SmoothStep);
}

void CareerLayoutLayer::ShowBackButton()
{
    const auto layout = GetCurrentLayout();
    const gamedata::Options* options = FrontEnd::Options();
    const bool firstRun = options && options->CareerChoicePending;
    if (!firstRun)
    {
        layout->SetEntityVisible(u"UI_BUTTON_BACK", true);
        return;
    }
    LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    factory.ClearScreenStack();
    factory.ChangedToScreen(16);
    factory.ChangedToScreen(mCurrentScreenId);
    mPreviousScreenId = 16;
    layout->SetEntityVisible(u"UI_BUTTON_BACK", false);
    if (mCurrentScreenId == kCareerSelectScreen)
        factory.PostEvent(TransitionToCareerEvent());
}

void CareerLayoutLayer::InitialiseCareerSelect()
{
    ShowCareer(gamedata::kCareerCop, u"STRING_RANK_COP", u"STRING_BOUNTY_TO_NEXT_COP", u"BAR_COP", m_CopBar, false);
    ShowCareer(gamedata::kCareerRacer, u"STRING_RANK_RACER", u"STRING_BOUNTY_TO_NEXT_RACER", u"BAR_RACER", m_RacerBar,
               false);
    const gamedata::Options* options = FrontEnd::Options();
    const bool firstRun = options && options->CareerChoicePending;
    ShowBackButton();
    // The backdrop's career camera: a move from the main menu plays its own transition.
    LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    if (!firstRun && factory.mPreviousScreen != 16)
        factory.PostEvent(TransitionToCareerEvent());
}

void CareerLayoutLayer::InitialiseCopCareerSelect()
{
    ShowCareer(gamedata::kCareerCop, u"STRING_RANK_COP", u"STRING_BOUNTY_TO_NEXT_COP", u"BAR_COP", m_CopBar, true);
    ShowBackButton();
}

void CareerLayoutLayer::UpdateCurrentScreen(const zo::Timestep& step)
{
    LayoutLayer::UpdateCurrentScreen(step);
    m_CopBar.AddTime(step.m_Milliseconds);
    m_RacerBar.AddTime(step.m_Milliseconds);
    if (const auto layout = GetCurrentLayout())
    {
        UpdateSubLayoutBar(layout->GetSubLayout(u"BAR_COP"), m_CopBar.GetValue());
        UpdateSubLayoutBar(layout->GetSubLayout(u"BAR_RACER"), m_RacerBar.GetValue());
    }
}

bool CareerLayoutLayer::OnBackPressed()
{
    TransitionToScreen(mPreviousScreenId);
    return true;
}

bool CareerLayoutLayer::ChooseCareer(int32_t career)
{
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    if (gamedata::Options* options = FrontEnd::Options())
        options->CareerChoicePending = false;
    if (!progression)
        return true;
    progression->SetSelectedCareer(gamedata::CareerType(career));
    const int32_t index = progression->GetTierIndexInCareer(progression->GetSelectedTierID(gamedata::CareerType(career)));
    TransitionToScreen(EventSelectLayoutLayer::GetEventSelectScreen(index, career));
    return true;
}

bool CareerLayoutLayer::OnCopCareerPressed()
{
    return ChooseCareer(gamedata::kCareerCop);
}

bool CareerLayoutLayer::OnRacerCareerPressed()
{
    return ChooseCareer(gamedata::kCareerRacer);
}

bool CareerLayoutLayer::OnStatsPressed()
{
    TransitionToScreen(21);
    return true;
}

bool CareerLayoutLayer::OnEventSelectPressed()
{
    // Nothing builds the tier select page (5): the selected career's page of its selected
    // tier instead.
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    if (!progression)
        return true;
    const gamedata::CareerType career = progression->GetSelectedCareer();
    TransitionToScreen(EventSelectLayoutLayer::GetEventSelectScreen(
        progression->GetTierIndexInCareer(progression->GetSelectedTierID(career)), career));
    return true;
}

} // namespace ui
} // namespace velmor
