/*
 * Runs the main menu screen: a radial wheel whose items lead to other screens, and a ticker line.
 * OnConstruction builds the wheel from kMenuRows, and InitializeInputCallbacksOnLayouts ties each
 * icon to its row's handler, which asks for a transition to a fixed screen. While the screen is
 * active, events go to the wheel, and UpdateCurrentScreen advances it and watches for a ticker
 * text that has run out. OnGetTickers picks the text to show and AnimateTicker slides the line in
 * or out; both depend on m_TickerIndex, where -1 means nothing has been shown yet.
 */
#include "velmor/ui/menus/MainMenuLayoutLayer.h"

#include "velmor/layers/IntroSplashLayer.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/ui/LayoutButton.h"
#include "velmor/ui/LayoutContainer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/RadialMenu.h"
#include "velmor/ui/ScreenContext.h"
#include "zo/layout/AbstractText.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/layout/MutableText.h"
#include "zo/layout/SubLayout.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"

namespace velmor {
namespace ui {

// The start-up splash brings in the main menu by its id.
static_assert(layers::IntroSplashLayer::kMainMenuScreen == MainMenuLayoutLayer::kScreenId);

namespace {

// One wheel item: the icon's entity id in the UI_RADIAL_BUTTON layout, the text id of its label,
// and the member function that runs when it is chosen.
struct MenuRow
{
    const char16_t* icon;
    const char16_t* label;
    bool (MainMenuLayoutLayer::*handler)();
};

// The order is the wheel's item order, and GetFrontItem returns positions in this table. Moving a
// row means changing the numbers there as well.
constexpr MenuRow kMenuRows[] = {
    {u"ICON_CAREER", u"UI_PLAY", &MainMenuLayoutLayer::OnCareerPressed},
    {u"ICON_QUICKRACE", u"UI_QUICKRACE", &MainMenuLayoutLayer::OnQuickRacePressed},
    {u"ICON_STATS", u"UI_STATS", &MainMenuLayoutLayer::OnStatsPressed},
    {u"ICON_OPTIONS", u"UI_OPTIONS", &MainMenuLayoutLayer::OnOptionsPressed},
    {u"ICON_HELP", u"UI_HELPABOUT", &MainMenuLayoutLayer::OnHelpPressed},
    {u"ICON_MULTIPLAYER", u"UI_MULTIPLAYER", &MainMenuLayoutLayer::OnMultiplayerPressed},
};

std::shared_ptr<zo::layout::Layout> RadialButtonLayout()
{
    const zo::layout::LayoutData* data = zo::layout::LayoutData::GetInstance();
    return data ? data->GetLayout(u"UI_RADIAL_BUTTON") : nullptr;
}

} // namespace

MainMenuLayoutLayer::MainMenuLayoutLayer(int32_t screenId) : LayoutLayer(screenId) {}

MainMenuLayoutLayer::~MainMenuLayoutLayer() = default;

int32_t MainMenuLayoutLayer::GetFrontItem(int32_t previousScreen, int32_t current)
{
    // Each result is a row of kMenuRows whose handler leads to that screen or its group. Coming
    // back from 23 gives 2, the statistics row; an unlisted screen such as 5 leaves current as it
    // was.
    switch (previousScreen)
    {
    case 17: return 0;
    case 21:
    case 22:
    case 23:
    case 24: return 2;
    case 28:
    case 29: return 3;
    case 30: return 4;
    case 35: return 1;
    case 38: return 5;
    default: return current;
    }
}

void MainMenuLayoutLayer::OnConstruction()
{
    LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    korvstl::vector<RadialMenuItem> items;
    // Without the button layout the wheel is still created, only with no items, so the code below
    // can use m_RadialMenu without a test.
    if (const auto buttons = RadialButtonLayout())
    {
        for (const MenuRow& row : kMenuRows)
            items.emplace_back(buttons->GetColoredEntity(row.icon), row.label, sound::SoundLoader::GetUISoundSelect());
    }
    m_RadialMenu = std::make_shared<RadialMenu>(u"UI_RADIAL_MENU", GetCurrentTexturePackList(), items,
                                                factory.GetCopUIEntityColour());

    if (const auto layout = GetCurrentLayout())
    {
        // The hub is the way home: it offers no back or home button (the wheel stands where
        // the panel of the other screens has them).
        if (const auto panel = layout->GetSubLayout(u"UI_BUTTON_BACK_HOME"))
            panel->visible = false;
        if (const auto ticker = layout->GetSubLayout(u"TICKER"); ticker && ticker->referencedLayout)
        {
            // The text entity is looked up after the clone, so m_TickerText belongs to the layout
            // this screen now refers to. Looking it up earlier would leave it pointing into the
            // layout that was replaced.
            ticker->CloneReferencedLayout();
            ticker->visible = false;
            m_TickerText = ticker->referencedLayout->GetTextEntity(u"TXT_TICKER");
        }
    }
    if (m_TickerText)
    {
        m_TickerText->scrollMode = zo::layout::AbstractText::ScrollLeft;
        AddButton(new LayoutButton(
            m_TickerText, [this] { return OnTickerTapped(); }, sound::SoundLoader::GetUISoundSelect()));
        // The empty list selects the offline text and moves m_TickerIndex from -1 to 0, so the
        // later InitializeAnimations treats the ticker as having an item and brings it in.
        OnGetTickers({});
    }

    LayoutLayer::OnConstruction();
    // The wheel's own front index is passed as the fallback, so arriving from a screen with no
    // item leaves the wheel unturned.
    m_RadialMenu->SetFrontIndex(GetFrontItem(factory.mPreviousScreen, m_RadialMenu->GetFrontIndex()));
}

void MainMenuLayoutLayer::InitializeInputCallbacksOnLayouts()
{
    if (const auto layout = GetLayout(kScreenId))
    {
        layout->SetEntityVisible(u"STRING_KORV", false);
        layout->SetEntityVisible(u"BTN_KORV", false);
        // The layout's own OK button answers nothing here: the wheel is the menu.
        layout->SetEntityVisible(u"BTN_OK", false);
    }
    const auto buttons = RadialButtonLayout();
    if (!buttons)
        return;
    // The handler is copied into the lambda, so the button does not depend on the loop variable.
    // An icon missing from the layout gets no button, and the other rows still work.
    for (const MenuRow& row : kMenuRows)
    {
        // The menu runs the icon's tap function once the selection animation has played; the
        // menu already played the item's sound.
        if (const auto icon = buttons->GetEntity(row.icon))
            AddButton(new LayoutButton(icon, [this, handler = row.handler] { return (this->*handler)(); }, u""));
    }
}

bool MainMenuLayoutLayer::OnLayoutEvent(const zo::Event& event)
{
    // The wheel hears events only in the Active state, so a tap during a transition cannot choose
    // an item. The false return leaves the event unclaimed even when the wheel used it.
    if (mScreenState == ScreenState::Active && m_RadialMenu)
        m_RadialMenu->OnEvent(event);
    return false;
}

bool MainMenuLayoutLayer::OnLayoutUpdate(const zo::Timestep&)
{
    return false;
}

void MainMenuLayoutLayer::OnDraw(zo::SpriteGraphics& graphics)
{
    LayoutLayer::OnDraw(graphics);
    // Drawn after the base layer, so the wheel lies on top of it. The range test relies on the
    // order of the ScreenState values, with Active between the two transitions.
    if (m_RadialMenu && mScreenState >= ScreenState::TransitionIn && mScreenState <= ScreenState::TransitionOut)
        m_RadialMenu->Draw(graphics);
}

void MainMenuLayoutLayer::OnTransitionIn()
{
    LayoutLayer::OnTransitionIn();
    UpdateTitle(u"UI_TITLE_MAIN_MENU");
    if (m_RadialMenu)
        m_RadialMenu->InitTransitionIn();
    // Returning to the menu starts the text from the beginning instead of where it had stopped.
    if (m_TickerIndex != -1 && m_TickerText)
        m_TickerText->ResetScrolling();
}

void MainMenuLayoutLayer::OnTransitionOut()
{
    LayoutLayer::OnTransitionOut();
    if (m_RadialMenu)
        m_RadialMenu->InitTransitionOut();
}

void MainMenuLayoutLayer::CreateAnimations()
{
    LayoutLayer::CreateAnimations();
    if (const auto layout = GetLayout(kScreenId))
        CreateAnimatedEntity(layout->GetEntity(u"TICKER"), ScreenContext::GetScreenRect(), kScreenId);
}

void MainMenuLayoutLayer::InitializeAnimations()
{
    LayoutLayer::InitializeAnimations();
    InitializeCommonAnimations(true, mScreenState, 0.0f);
    AnimateTicker(mScreenState == ScreenState::TransitionIn, mCommonDelay, m_TickerIndex == -1);
}

void MainMenuLayoutLayer::AnimateTicker(bool in, float delay, bool noItem)
{
    const auto layout = GetCurrentLayout();
    const auto container = GetCurrentContainer();
    const auto entity = layout ? layout->GetEntity(u"TICKER") : nullptr;
    const auto animated = container && entity ? container->GetAnimatedEntity(entity) : nullptr;
    if (!animated)
        return;
    // With no item the line is hidden only once its running animation is done, so it does not
    // vanish half-way through a slide.
    if (noItem)
    {
        if (animated->IsDone())
            entity->visible = false;
        return;
    }
    entity->visible = true;
    // The two branches swap the same pairs of numbers, (0, -0.1) and (0, 0), so the way out is the
    // way in reversed.
    if (in)
        animated->SetTargetPosition(0.0f, -0.1f, 0.0f, 0.0f, InterpolationType::SmoothStep);
    else
        animated->SetTargetPosition(0.0f, 0.0f, 0.0f, -0.1f, InterpolationType::SmoothStep);
    AnimateEntity(entity, TransitionType::Custom, in ? kTransitionFadeIn : kTransitionFadeOut, delay, 0.0f);
}

void MainMenuLayoutLayer::OnGetTickers(const std::vector<Ticker>& tickers)
{
    // A screen on its way out keeps its current text; a new item here could slide the ticker back
    // in.
    if (mScreenState == ScreenState::TransitionOut)
        return;
    if (tickers.empty())
    {
        m_CurrentTicker = Ticker();
        m_CurrentTicker.text3 = zo::TextManager::GetInstance()->GetString(u"TICKER_OFFLINE");
        if (m_TickerIndex == -1)
            AnimateTicker(true, 0.0f, false);
        m_TickerIndex = 0;
    }
    else
    {
        if (m_TickerIndex == -1)
            AnimateTicker(true, 0.0f, false);
        // Steps to the next item and wraps at the end: with three items, index 2 gives next 3,
        // which is not below 3, so item 0 follows. From -1 the first item shown is 0.
        const int32_t next = m_TickerIndex + 1;
        m_TickerIndex = size_t(next) < tickers.size() ? next : 0;
        m_CurrentTicker = tickers[size_t(m_TickerIndex)];
    }
    // The cast gives null both for a missing ticker text and for one that cannot be changed, so
    // either case skips the update.
    if (auto* text = dynamic_cast<zo::layout::MutableText*>(m_TickerText.get()))
    {
        text->SetText(m_CurrentTicker.text3);
        // The offline notice is the only item: it stands still where it fits and loops where it
        // does not, so it is never seen cut off half-way in; news items run across once each.
        text->scrollMode = tickers.empty() ? zo::layout::AbstractText::ScrollLoop : zo::layout::AbstractText::ScrollLeft;
        text->ResetScrolling();
    }
    m_TickerRefreshPending = false;
}

void MainMenuLayoutLayer::UpdateCurrentScreen(const zo::Timestep& step)
{
    LayoutLayer::UpdateCurrentScreen(step);
    if (m_TickerIndex >= 0 && !m_TickerRefreshPending && m_TickerText &&
        m_TickerText->scrollMode == zo::layout::AbstractText::ScrollLeftDone)
    {
        // Set before the call because OnGetTickers clears it when it finishes; while it is set,
        // the finished scroll does not ask again on the next update.
        m_TickerRefreshPending = true;
        OnGetTickers({});
    }
    // The event is posted on each active update until the factory reports the camera as animating
    // or looping.
    LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    // The backdrop starts its menu camera loop on this event, and then reports looping.
    if (mScreenState == ScreenState::Active && !factory.IsUICameraAnimating() && !factory.IsUICameraLooping())
        factory.PostEvent(TransitionToMainMenuEvent());
    if (m_RadialMenu)
        m_RadialMenu->Update(step);
    UpdateFade();
}

bool MainMenuLayoutLayer::IsAnimating() const
{
    // Covers both halves of leaving: the wheel's selection animation, then the time until the
    // target screen becomes the current one.
    return (m_RadialMenu && m_RadialMenu->mSelectionAnimating) || mTargetScreenId != mCurrentScreenId;
}

bool MainMenuLayoutLayer::OnCareerPressed()
{
    TransitionToScreen(17);
    return true;
}

bool MainMenuLayoutLayer::OnQuickRacePressed()
{
    TransitionToScreen(35);
    return true;
}

bool MainMenuLayoutLayer::OnStatsPressed()
{
    // 21 is the first of the four screens, 21 to 24, that GetFrontItem maps back to this item.
    TransitionToScreen(21);
    return true;
}

bool MainMenuLayoutLayer::OnOptionsPressed()
{
    TransitionToScreen(28);
    return true;
}

bool MainMenuLayoutLayer::OnHelpPressed()
{
    TransitionToScreen(30);
    return true;
}

bool MainMenuLayoutLayer::OnMultiplayerPressed()
{
    // GetFrontItem must keep mapping 38 to item 5, this row's place, or the wheel would return
    // with another item in front.
    TransitionToScreen(38);
    return true;
}

} // namespace ui
} // namespace velmor
