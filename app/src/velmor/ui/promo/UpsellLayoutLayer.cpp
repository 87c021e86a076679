/*
 * Runs a trailer and the page after it as two ids of one layer. UpdateCurrentScreen steps the
 * trailer from LoadRequested through Loading and Playing to VideoEnded, which drops the video view
 * and turns the layer into the page. From there OnTransitionIn picks the picture and the tracking,
 * and the buy and back buttons take over. The three hooks live in the process context, so
 * MakeProcessParts has to run before a hook is set or read. The view hook is read when a screen is
 * constructed, the other two at the moment of use.
 */
#include "velmor/ui/promo/UpsellLayoutLayer.h"

#include "general/ui/LocaleUtilities.h"
#include "general/video/IViewVideo.h"
#include "TesselWrapper.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/sound/SoundManager.h"
#include "velmor/ui/Button.h"
#include "velmor/ui/DialogOptions.h"
#include "velmor/ui/LayoutButton.h"
#include "velmor/ui/LayoutContainer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/Log.h"
#include "velmor/ui/ScreenContext.h"
#include "zo/debug/DebugMenu.h"
#include "zo/Event.h"
#include "zo/LayerStack.h"
#include "zo/layout/AbstractImageEntity.h"
#include "zo/layout/Layout.h"
#include "zo/layout/SubLayout.h"
#include "zo/log/Log.h"
#include "zo/Platform.h"
#include "zo/ProcessContext.h"
#include "zo/SpriteGraphics.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"

#include <plat/Reachability.h>

namespace velmor {
namespace ui {

namespace {

constexpr const char16_t* kBuyButton = u"BUY_NOW";
constexpr const char16_t* kPicture = u"UPSELL_BG";

// An empty function stands for the default; the code that uses a hook tests it first, so no
// default is stored here.
struct Hooks
{
    UpsellLayoutLayer::VideoViewMaker video;
    UpsellLayoutLayer::ConnectionTest connection;
    UpsellLayoutLayer::TrackingLog tracking;
};

constinit const zo::ProcessSlot<Hooks> kUpsellHooksSlot{"upsell screen's hooks", "main thread"};

Hooks& State()
{
    return *zo::ProcessContext::GetCurrent().Get(kUpsellHooksSlot);
}

// An installed log replaces the service and does not add to it. With neither a log nor a
// TesselWrapper instance the event is dropped.
void Track(int32_t event)
{
    if (State().tracking)
        State().tracking(event);
    else if (TesselWrapper* tracking = TesselWrapper::GetInstance())
        tracking->LogEvent(event);
}

bool HasConnection()
{
    return State().connection ? State().connection() : plat::Reachability::isConnected();
}

zo::String LocaleCode()
{
    return general::ui::LocaleUtilities::GetLocaleCode(ScreenContext::GetLocaleOption());
}

// The factory calls this for either id. Layouts are added for both ids whichever was asked for,
// because a trailer screen turns into the page without being built again.
std::shared_ptr<LayoutLayer> MakeScreen(int32_t screenId)
{
    auto screen = std::make_shared<UpsellLayoutLayer>(screenId);
    // Both ids show the page's layout with the locale's promotional pack beside the front
    // end's; the factory's own table knows neither.
    LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    const std::vector<zo::String> packs = {u"/published/texturepacks_ui/main_menu.m3g",
                                           UpsellLayoutLayer::PackPath(LocaleCode())};
    for (int32_t id : {UpsellLayoutLayer::kTrailerScreen, UpsellLayoutLayer::kPageScreen})
    {
        if (auto container = factory.CreateLayoutContainer(UpsellLayoutLayer::kLayout, packs,
                                                           factory.GetCopUIEntityColour(), 0))
            screen->AddLayout(id, container);
    }
    // The test is on the id that was asked for. Returning null keeps a screen without its layout
    // from being shown; PushScreen checks for that null.
    if (!screen->GetContainer(screenId))
    {
        if (logWarning.enabled)
            logWarning.stream << "ui: no layout \"UI_UPSELL\" in the layout data; the promotional screen is not built\n";
        return nullptr;
    }
    return screen;
}

void PushScreen(zo::LayerStack* stack, int32_t screenId)
{
    if (!stack)
        return;
    if (const auto screen = LayoutLayerFactory::GetInstance()->CreateLayoutLayer(screenId))
        stack->Push(screen);
}

} // namespace

// The stack is passed as a function and called when a menu entry is chosen, so it need not exist
// yet at registration. Without it the two screens are registered but get no menu entries.
void UpsellLayoutLayer::RegisterScreen(std::function<zo::LayerStack*()> stack)
{
    LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    factory.SetScreenMaker(kTrailerScreen, MakeScreen);
    factory.SetScreenMaker(kPageScreen, MakeScreen);
    if (!stack)
        return;
    zo::debug::DebugMenu::Add(u"Cheats/Promotional trailer", [stack] { PushScreen(stack(), kTrailerScreen); });
    zo::debug::DebugMenu::Add(u"Cheats/Promotional page", [stack] { PushScreen(stack(), kPageScreen); });
}

void UpsellLayoutLayer::SetVideoViewMaker(VideoViewMaker maker)
{
    State().video = std::move(maker);
}

void UpsellLayoutLayer::SetConnectionTest(ConnectionTest test)
{
    State().connection = std::move(test);
}

void UpsellLayoutLayer::SetTrackingLog(TrackingLog log)
{
    State().tracking = std::move(log);
}

// Builds the name from prefix, locale code and extension: "en" gives
// "/published/texturepacks_ui/upsell_en.m3g". MakeScreen and the constructor both go through here,
// so the pack loaded and the pack cleared are spelled alike.
zo::String UpsellLayoutLayer::PackPath(const zo::String& localeCode)
{
    return zo::String(kPackPrefix) + localeCode + u".m3g";
}

// Setting another view maker later does not touch a screen that already exists. The pack path is
// kept as a member so that the destructor clears the pack of the locale the screen was built with,
// even if the language has changed since.
UpsellLayoutLayer::UpsellLayoutLayer(int32_t screenId)
    : LayoutLayer(screenId),
      m_videoView(State().video ? State().video() : zo::IViewVideo::CreateViewVideo()),
      m_packPath(PackPath(LocaleCode()))
{
    // Nothing else moves a trailer screen out of idle: it asks for its load at once.
    if (screenId == kTrailerScreen)
        m_videoState = VideoState::LoadRequested;
}

UpsellLayoutLayer::~UpsellLayoutLayer()
{
    LayoutLayerFactory::GetInstance()->ClearTexturePack(m_packPath);
    m_buyButton.reset();
    m_videoView.reset();
}

// ---- trailer ------------------------------------------------------------------------------

void UpsellLayoutLayer::LoadVideo()
{
    // The state moves on even without a view; the next update then finds the null view in the
    // Loading case and goes straight to the page.
    m_videoState = VideoState::Loading;
    if (m_videoView)
        m_videoView->InitURL(zo::Platform::GetPlatform()->GetResourcePath() + kTrailerFile);
}

void UpsellLayoutLayer::VideoEnded()
{
    zo::Platform::GetPlatform()->SetScreenDimEnabled(false);
    m_videoState = VideoState::Ended;
    // The view has to be asked before it is released below. IsFinished holds for a skipped trailer
    // as well as a watched one, so this is what tells them apart.
    const bool skipped = m_videoView && m_videoView->IsSkipped();
    // On a system older than 3.2 the played time decides too: stopping after 30 s leaves 10 s of
    // the 40 and counts as skipped, while stopping after 39 s leaves 1 s and does not.
    const bool cutShort = zo::Platform::GetPlatform()->CompareDeviceVersion(u"3.2") == -1 &&
                          kTrailerSeconds - m_playTime > 2.0f;
    if (skipped || cutShort)
        Track(kTrackingTrailerSkipped);
    m_videoView.reset();
    TransitionToScreen(kPageScreen);
    ScreenTransition();
}

void UpsellLayoutLayer::UpdateCurrentScreen(const zo::Timestep& step)
{
    LayoutLayer::UpdateCurrentScreen(step);
    // The video states matter on the trailer's id alone. Once the layer has become the page, this
    // return keeps the switch from running again.
    if (mCurrentScreenId != kTrailerScreen)
        return;
    switch (m_videoState)
    {
    case VideoState::Playing:
        if (!m_videoView)
        {
            VideoEnded();
            break;
        }
        // Asked on each update while playing, so the skip control comes back if it has been
        // switched off.
        if (!m_videoView->ControlsEnabled())
            m_videoView->EnableControls();
        // Milliseconds to seconds: a step of 16 adds 0.016. The sum feeds the cut-short test in
        // VideoEnded.
        m_playTime += float(step.m_Milliseconds) * 0.001f;
        if (m_videoView->IsFinished())
            VideoEnded();
        break;
    case VideoState::Loading:
        // A trailer that cannot be played at all finishes without ever preloading.
        if (!m_videoView || m_videoView->IsFinished())
        {
            VideoEnded();
            break;
        }
        if (m_videoView->IsPreloaded())
        {
            m_videoView->Play();
            // A view of its own: the device's pixels, whatever size the screens are laid out at.
            if (zo::LayerStack* stack = GetStack(); stack && stack->GetDeviceOrientation())
                m_videoView->SetOrientation(stack->GetDeviceOrientation());
            // The view is shown only after it has preloaded, been started and been given its
            // orientation; until then OnDraw's black rectangle fills the screen.
            zo::Platform::GetPlatform()->PushView(m_videoView);
            m_videoState = VideoState::Playing;
            m_playTime = 0.0f;
        }
        break;
    case VideoState::LoadRequested: LoadVideo(); break;
    case VideoState::Idle:
    case VideoState::Ended: break;
    }
}

// ---- events and drawing -------------------------------------------------------------------

bool UpsellLayoutLayer::OnEvent(const zo::Event& event)
{
    // A trailer that was playing carries on, while one still loading is opened again from the
    // start through LoadVideo.
    if (event.GetId() == kResumedGameEvent)
    {
        if (m_videoState == VideoState::Playing && m_videoView)
            m_videoView->Play();
        else if (m_videoState == VideoState::Loading)
            LoadVideo();
    }
    else if (event.GetId() == kDeactivatedEvent && m_videoState == VideoState::Playing && m_videoView)
    {
        m_videoView->Pause();
    }
    // The trailer takes no input of the page.
    if (mCurrentScreenId != kTrailerScreen)
        LayoutLayer::OnEvent(event);
    // False on both screens, whatever the base class returned for the event.
    return false;
}

void UpsellLayoutLayer::OnDraw(zo::SpriteGraphics& graphics)
{
    LayoutLayer::OnDraw(graphics);
    if (mCurrentScreenId != kTrailerScreen)
        return;
    int width = 0;
    int height = 0;
    ScreenContext::GetScreenSize(width, height);
    // Filled after the base class has drawn, so the black covers the layout that the trailer id
    // shares with the page.
    graphics.SetColor(zo::Color(0xFF000000u));
    graphics.FillRect(0.0f, 0.0f, float(width), float(height));
}

bool UpsellLayoutLayer::OnLayoutEvent(const zo::Event& event)
{
    // The buy button is not among those handed to AddButton, so its events are passed on here.
    // Requiring the Active state keeps taps during a transition away from it.
    if (mCurrentScreenId == kPageScreen && mScreenState == ScreenState::Active && m_buyButton)
        m_buyButton->OnEvent(event);
    return false;
}

// ---- page ---------------------------------------------------------------------------------

void UpsellLayoutLayer::OnTransitionIn()
{
    LayoutLayer::OnTransitionIn();
    if (mCurrentScreenId != kPageScreen)
        return;
    // Coming from the main menu is counted. Any other way in, the trailer included, goes to the
    // branch that settles the sound after a video instead.
    if (LayoutLayerFactory::GetInstance()->mPreviousScreen == kMainMenuScreen)
    {
        Track(kTrackingPageFromMenu);
    }
    else
    {
        if (const auto sound = sound::SoundManager::GetSoundManager())
        {
            sound->KillOrResumeMusicIfUserMusic(false);
            sound->StopVideo();
        }
        if (m_buyButton)
            m_buyButton->SetFillVisibleOnUp(true);
    }
    if (const auto layout = GetCurrentLayout())
    {
        // A missing entity and one that is not an image both give null here and leave the layout
        // as it is. For the locale code "de" the picture is "upsell/upsell_de.png".
        if (auto* picture = dynamic_cast<zo::layout::AbstractImageEntity*>(layout->GetEntity(kPicture).get()))
            picture->imageName = u"upsell/upsell_" + GetCurrentLocaleCode() + u".png";
    }
}

bool UpsellLayoutLayer::OnBackPressed()
{
    TransitionToScreen(kMainMenuScreen);
    return true;
}

// True means the press was reported, false that the notice was opened. The button's own callback
// ignores the result.
bool UpsellLayoutLayer::OnBuyPressed()
{
    if (HasConnection())
    {
        Track(kTrackingBuyPressed);
        return true;
    }
    // Without a text manager the dialog shows the text key itself.
    const zo::TextManager* text = zo::TextManager::GetInstance();
    auto options =
        std::make_shared<DialogOptions>(text ? text->GetString(u"UI_NO_INTERNET") : zo::String(u"UI_NO_INTERNET"), false);
    options->mConfirmCallback = [this] { OnWifi3gConnectionNotFound(); };
    TransitionToDialog(options);
    return false;
}

// Sets up the page's layout alone; the trailer has no buttons. When the layout lacks the buy
// button m_buyButton stays null, which is why its users test it first.
void UpsellLayoutLayer::InitializeInputCallbacksOnLayouts()
{
    const auto layout = GetLayout(kPageScreen);
    if (!layout)
        return;
    if (const auto back = ClonedSubLayout(layout, u"UI_BUTTON_BACK"))
        AddButton(new LayoutButton(
            back, u"BTN_BACK", [this] { return OnBackPressed(); }, sound::SoundLoader::GetUISoundBack()));
    // A page without a buy button still shows its picture and its way back.
    const auto buy = layout->GetSubLayout(kBuyButton);
    if (!buy)
    {
        if (logWarning.enabled)
            logWarning.stream << "ui: the promotional page has no \"BUY_NOW\" button\n";
        return;
    }
    m_buyButton = Button::Create(
        buy, u"BTN_TEXT", [this] { OnBuyPressed(); }, sound::SoundLoader::GetUISoundSelect());
    if (buy->referencedLayout)
    {
        const zo::TextManager* text = zo::TextManager::GetInstance();
        buy->referencedLayout->SetMutableText(u"BTN_TEXT", text ? text->GetString(u"UI_BUY_NOW") : zo::String(u"UI_BUY_NOW"));
    }
    layout->SetEntityVisible(kBuyButton, true);
    m_buyButton->SetFillVisibleOnUp(true);
    m_buyButton->mParentLayoutRect = ScreenContext::GetScreenRect();
}

void UpsellLayoutLayer::CreateAnimations()
{
    LayoutLayer::CreateAnimations();
    const auto layout = GetLayout(kPageScreen);
    if (!layout)
        return;
    const zo::BaseRectangle<float> rect = ScreenContext::GetScreenRect();
    // The page may lack this entity, as the warning about the missing button shows, so its lookup
    // here can come back empty.
    CreateAnimatedEntity(layout->GetEntity(kBuyButton), rect, kPageScreen);
    CreateAnimatedEntity(layout->GetEntity(kPicture), rect, kPageScreen);
}

void UpsellLayoutLayer::InitializeAnimations()
{
    LayoutLayer::InitializeAnimations();
    TransitionType type = TransitionType::InFromRight;
    int32_t flags = kTransitionFadeIn;
    // Both conditions are needed: when the page is left later, the previous screen may still be
    // the trailer, and the leaving animation must then run as usual.
    if (LayoutLayerFactory::GetInstance()->mPreviousScreen == kTrailerScreen && mScreenState == ScreenState::TransitionIn)
    {
        // Right after the trailer the page shows at once.
        InitializeCommonAnimations(false, ScreenState::TransitionIn, 0.0f);
        type = TransitionType::None;
        flags = 0;
    }
    else
    {
        InitializeCommonAnimations(true, mScreenState, 0.0f);
        if (mScreenState == ScreenState::TransitionOut)
        {
            type = TransitionType::OutToRight;
            flags = kTransitionFadeOut;
        }
    }
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    AnimateEntity(layout->GetEntity(kBuyButton), type, flags, 0.0f, 0.0f);
    // The picture does not slide with the button. It gets the fade flags alone, and after the
    // trailer not even those.
    AnimateEntity(layout->GetEntity(kPicture), TransitionType::None, flags, 0.0f, 0.0f);
}

// Creates the slot that State dereferences without a test.
void UpsellLayoutLayer::MakeProcessParts(zo::ProcessContext& context)
{
    context.Make(kUpsellHooksSlot);
}

} // namespace ui
} // namespace velmor
