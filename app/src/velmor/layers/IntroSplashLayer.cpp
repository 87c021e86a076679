/*
 * Runs the opening sequence as a state machine stepped by OnUpdate: video, notice, loading, the
 * terms if they are not yet accepted, then the main menu or the tutorial. The start-up loader
 * begins only when the video is ready to play or has been given up, and its progress decides when
 * the later states may go on. OnUpdate polls that progress, while the renderer's OnDraw steps the
 * loaders, so loading needs both calls to keep coming. The makers for the main menu task and the
 * video view live in the process context, shared by all splash layers there.
 */
#include "velmor/layers/IntroSplashLayer.h"

#include "general/ui/LayerLoaderTask.h"
#include "general/ui/ScreenFactory.h"
#include "general/ui/TexturePackCache.h"
#include "general/video/IViewVideo.h"
#include "velmor/gamedata/CareerType.h"
#include "velmor/gamedata/Options.h"
#include "velmor/layers/GameHost.h"
#include "velmor/layers/Log.h"
#include "velmor/layers/StartupLoaderTask.h"
#include "zo/BackgroundLayer.h"
#include "zo/Color.h"
#include "zo/Event.h"
#include "zo/LayerStack.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/log/LogBuffer.h"
#include "zo/M3GApplication.h"
#include "zo/Platform.h"
#include "zo/ProcessContext.h"
#include "zo/SpriteGraphics.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"

namespace velmor {
namespace layers {

namespace {

constinit const zo::ProcessSlot<IntroSplashLayer::MainMenuTaskMaker> kMainMenuMakerSlot{
    "splash's main menu loader maker", "main thread"};

IntroSplashLayer::MainMenuTaskMaker& MainMenuMaker()
{
    return *zo::ProcessContext::GetCurrent().Get(kMainMenuMakerSlot);
}

constinit const zo::ProcessSlot<IntroSplashLayer::VideoViewMaker> kSplashVideoMakerSlot{"splash's video view maker",
                                                                                        "main thread"};

IntroSplashLayer::VideoViewMaker& VideoMaker()
{
    return *zo::ProcessContext::GetCurrent().Get(kSplashVideoMakerSlot);
}

// The front end's own menu while no 3D menu is registered: a black backdrop that brings in
// the main menu screen above itself when it enters the stack.
class FrontEndMenuLayer : public zo::BackgroundLayer
{
public:
    FrontEndMenuLayer() : zo::BackgroundLayer(zo::Color::BLACK.GetARGB(), "MainMenuLayer") {}

    bool OnEvent(const zo::Event& event) override
    {
        // The flag keeps a second insertion from pushing another menu screen. It is set only when
        // there is a stack, since the screen has nowhere to go without one.
        if (event.GetId() == zo::LayerInsertEvent::kId && GetStack() && !m_ScreenShown)
        {
            m_ScreenShown = true;
            if (general::ui::ScreenFactory* screens = general::ui::ScreenFactory::Get())
            {
                screens->ChangedToScreen(IntroSplashLayer::kMainMenuScreen);
                if (const std::shared_ptr<zo::Layer> screen = screens->MakeScreen(IntroSplashLayer::kMainMenuScreen))
                    GetStack()->Push(screen);
            }
            // Reported even when no screen could be made, as the backdrop itself is in place by
            // then.
            if (GameHost* application = GameHost::Current())
                application->SetMainMenuShown(true);
        }
        return zo::BackgroundLayer::OnEvent(event);
    }

private:
    bool m_ScreenShown = false;
};

// The loading step only creates the backdrop, so GetGameLayer gives null until Load has run.
class FrontEndMenuTask : public LayerLoaderTask
{
public:
    FrontEndMenuTask() : LayerLoaderTask(StartupLoaderTask::kPeriodSeconds) {}

    std::shared_ptr<zo::Layer> GetGameLayer() const override { return m_Layer; }

protected:
    bool Load() override
    {
        m_Layer = std::make_shared<FrontEndMenuLayer>();
        return true;
    }

private:
    std::shared_ptr<zo::Layer> m_Layer;
};

// Gives null while there is no layout data, which callers must expect early in the start-up.
std::shared_ptr<zo::layout::Layout> FindSplashLayout(const char16_t* name)
{
    zo::layout::LayoutData* data = zo::layout::LayoutData::GetInstance();
    return data ? data->GetLayout(name) : nullptr;
}

} // namespace

void IntroSplashLayer::SetMainMenuTaskMaker(MainMenuTaskMaker maker)
{
    // Read in OnUpdate once the start-up is complete, so a maker set later than that has no effect
    // on the running splash.
    MainMenuMaker() = std::move(maker);
}

void IntroSplashLayer::SetVideoViewMaker(VideoViewMaker maker)
{
    // Read in the constructor, so it has to be set before the splash is created.
    VideoMaker() = std::move(maker);
}

IntroSplashLayer::IntroSplashLayer()
    : zo::SpriteGraphicsLayer("IntroSplashLayer"),
      m_VideoView(VideoMaker() ? VideoMaker()() : zo::IViewVideo::CreateViewVideo()),
      m_StartupTask(std::make_shared<StartupLoaderTask>())
{
}

IntroSplashLayer::~IntroSplashLayer() = default;

float IntroSplashLayer::StartupProgress() const
{
    return m_StartupTask->GetProgress();
}

bool IntroSplashLayer::TutorialMode() const
{
    GameHost* application = GameHost::Current();
    // Without an application or its options the answer is false, and the splash takes the main
    // menu path.
    return application && application->GetOptions() && application->GetOptions()->TutorialActive;
}

void IntroSplashLayer::StartVideo()
{
    m_State = VideoLoading;
    // A resume during loading comes through here again, so the time-out starts over instead of
    // counting from the first attempt.
    m_VideoWaitTime = 0.0f;
    if (m_VideoView)
        m_VideoView->InitURL(zo::Platform::GetPlatform()->GetResourcePath() + kVideoFile);
}

void IntroSplashLayer::StartStartupTask()
{
    // The start-up must begin only once, whichever way UpdateLoadVideo leaves the loading state.
    if (m_StartupStarted)
        return;
    m_StartupStarted = true;
    // Announced before it starts: the application cannot go between the start and the
    // loader's first step.
    GameHost* application = GameHost::Current();
    if (application)
        application->BeginStartup(m_StartupTask);
    // A failed start withdraws the announcement made just above, so the application does not go on
    // waiting for a task that is not running.
    if (!m_StartupTask->Start() && application)
        application->EndStartup();
}

bool IntroSplashLayer::OnUpdate(const zo::Timestep& step)
{
    const float dt = static_cast<float>(step.m_Milliseconds) * 0.001f;
    // The main menu loads while the video or the notice may still be showing; in tutorial
    // mode no main menu is loaded.
    if (!m_MainMenuTask && StartupProgress() >= StartupLoaderTask::ProgressComplete && !TutorialMode())
    {
        // If the maker returns null the member stays null, so the maker is asked again on the next
        // update and CheckLoadProgress keeps waiting.
        m_MainMenuTask = MainMenuMaker() ? MainMenuMaker()() : std::make_shared<FrontEndMenuTask>();
        if (m_MainMenuTask)
            m_MainMenuTask->Start();
    }
    switch (m_State)
    {
    case Start:
        StartVideo();
        break;
    case VideoLoading:
        UpdateLoadVideo(dt);
        break;
    case Video:
        UpdateVideo(dt);
        break;
    case Notice:
        m_NoticeTime += dt;
        // The sound is set up on the first update of the notice, after the video state has been
        // left, and only once.
        if (!m_SoundStarted)
        {
            m_SoundStarted = true;
            if (GameHost* application = GameHost::Current())
                application->InitSound();
        }
        if (m_NoticeTime >= kNoticeSeconds)
            m_State = Loading;
        break;
    case Terms:
        UpdateAAS();
        break;
    case Loading:
        m_SpinnerAngle -= dt;
        CheckLoadProgress();
        break;
    case Done:
        break;
    }
    return true;
}

void IntroSplashLayer::UpdateLoadVideo(float dt)
{
    if (!m_VideoView)
    {
        // Nothing to show: the start-up starts at once and the video counts as played.
        StartStartupTask();
        // This flag also stands in for the null check in UpdateVideo: with no view it is always
        // set, so the view is never touched there.
        m_VideoCountedFinished = true;
        m_State = Video;
        return;
    }
    if (m_VideoView->IsPreloaded())
    {
        StartStartupTask();
        m_VideoView->Play();
        // The game's application is the engine application that holds the view.
        if (auto* application = dynamic_cast<zo::M3GApplication*>(GameHost::Current()))
            if (application->GetView())
                m_VideoView->SetOrientation(application->GetView()->GetOrientation());
        zo::Platform::GetPlatform()->PushView(m_VideoView);
        m_State = Video;
        return;
    }
    m_VideoWaitTime += dt;
    // The time-out keeps a video that never becomes ready from holding up the start-up, which has
    // not begun until now.
    if (m_VideoWaitTime >= kVideoLoadTimeout)
    {
        if (warn.enabled)
            warn.stream << "splash: the intro video did not load in " << kVideoLoadTimeout << " s; going on without it\n";
        StartStartupTask();
        m_VideoCountedFinished = true;
        m_State = Video;
    }
}

void IntroSplashLayer::UpdateVideo(float dt)
{
    // Only playing time counts towards the controls, so a pause while the application is in the
    // background does not bring them nearer.
    if (m_VideoView && !m_VideoCountedFinished && m_VideoView->IsPlaying())
        m_VideoTime += dt;
    // The notice needs the layout data: until then the video (or black) stays.
    if (StartupProgress() < StartupLoaderTask::ProgressLoadingLayout)
        return;
    // Past this return the view is known to exist, because UpdateLoadVideo enters the video state
    // without the flag only after playing it.
    if (m_VideoCountedFinished)
    {
        StopVideo();
        return;
    }
    // Sits behind the layout check, so the player is not given the controls before there is a
    // notice to go on to.
    if (!m_VideoView->ControlsEnabled() && m_VideoTime >= kControlsAfterSeconds)
        m_VideoView->EnableControls();
    if (m_VideoView->IsFinished())
        StopVideo();
}

void IntroSplashLayer::StopVideo()
{
    zo::Platform::GetPlatform()->SetScreenDimEnabled(false);
    // The notice text is filled in only if both the layout and the text manager exist; the state
    // moves on either way, and DrawLayout draws nothing for a layout it cannot find.
    if (const auto layout = FindSplashLayout(u"UI_PSA"))
        if (zo::TextManager* text = zo::TextManager::GetInstance())
            layout->SetMutableText(u"PSA", text->GetString(u"PSA"));
    m_State = Notice;
}

void IntroSplashLayer::UpdateAAS()
{
    GameHost* application = GameHost::Current();
    // Polled on every update while the terms are up, with no time-out: acceptance is the only way
    // out of this state.
    if (!application || !application->CheckLegalsAccepted())
        return;
    if (TutorialMode())
        StartTutorial();
    else
        StartMainMenu();
}

void IntroSplashLayer::CheckLoadProgress()
{
    if (StartupProgress() < StartupLoaderTask::ProgressComplete)
        return;
    // This function runs on each update of the loading state, so the flag keeps the request to
    // one.
    if (!m_DeviceTokenRequested)
    {
        m_DeviceTokenRequested = true;
        zo::Platform::GetPlatform()->RequestDeviceToken();
    }
    GameHost* application = GameHost::Current();
    const bool accepted = application && application->CheckLegalsAccepted();
    // Checked before the menu task, because OnUpdate makes no such task in tutorial mode and
    // waiting for one would never end.
    if (TutorialMode())
    {
        if (accepted)
            StartTutorial();
        else
            ShowActiveAcceptenceScreen();
        return;
    }
    // Loading must finish before the terms are shown as well, so that UpdateAAS can open the menu
    // as soon as they are accepted.
    if (!m_MainMenuTask || m_MainMenuTask->GetProgress() < 1.0f)
        return;
    if (accepted)
        StartMainMenu();
    else
        ShowActiveAcceptenceScreen();
}

void IntroSplashLayer::ShowActiveAcceptenceScreen()
{
    // Set before the screen is pushed, so the next update polls for acceptance instead of coming
    // back here and pushing a second screen.
    m_State = Terms;
    general::ui::ScreenFactory* screens = general::ui::ScreenFactory::Get();
    const std::shared_ptr<zo::Layer> screen = screens ? screens->MakeScreen(kTermsScreen) : nullptr;
    if (screen && GetStack())
    {
        GetStack()->Push(screen);
        return;
    }
    // Consent is the player's to give: with no screen to ask it, nothing is stored and the
    // splash goes on waiting for the terms.
    if (!m_NoTermsLogged && warn.enabled)
        warn.stream << "splash: no terms screen (" << kTermsScreen << ") to show; waiting for the terms to be accepted\n";
    m_NoTermsLogged = true;
}

void IntroSplashLayer::StartMainMenu()
{
    // The menu has to be pushed before Leave, which takes this layer off the stack it is reached
    // through.
    if (GetStack() && m_MainMenuTask)
        if (const std::shared_ptr<zo::Layer> menu = m_MainMenuTask->GetGameLayer())
            GetStack()->Push(menu);
    Leave();
}

void IntroSplashLayer::StartTutorial()
{
    if (GameHost* application = GameHost::Current())
        application->StartTutorial(gamedata::kCareerCop, false);
    Leave();
}

void IntroSplashLayer::Leave()
{
    // The state changes first because the stack may hold the last reference to this layer; nothing
    // here or in the callers touches a member after the removal.
    m_State = Done;
    if (GetStack())
        GetStack()->Remove(*this);
}

bool IntroSplashLayer::OnEvent(const zo::Event& event)
{
    if (event.GetId() == zo::app::ResumedGameEvent::kId)
    {
        // A video given up or never shown stays untouched, and one still loading is requested
        // again from the beginning.
        if (m_State == Video && m_VideoView && !m_VideoCountedFinished)
            m_VideoView->Play();
        else if (m_State == VideoLoading)
            StartVideo();
    }
    else if (event.GetId() == zo::AppDeactivateEvent::kId && m_State == Video && m_VideoView && !m_VideoCountedFinished)
        m_VideoView->Pause();
    return false;
}

void IntroSplashLayer::OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer)
{
    // The loaders' main-thread work runs here (or the main thread sleeps for their period).
    if (m_StartupStarted && StartupProgress() < StartupLoaderTask::ProgressComplete)
        m_StartupTask->UpdateRender(renderer.get());
    // A failed task is no longer stepped, though its progress may still be below 1.
    if (m_MainMenuTask && m_MainMenuTask->GetProgress() < 1.0f && !m_MainMenuTask->HasFailed())
        m_MainMenuTask->UpdateRender(renderer.get());
    zo::SpriteGraphicsLayer::OnDraw(renderer);
}

void IntroSplashLayer::DrawLayout(zo::SpriteGraphics& graphics, const char16_t* name)
{
    const auto layout = FindSplashLayout(name);
    if (!layout)
        return;
    // The pack is fetched on the first draw that finds a layout and then kept; while the result is
    // null, each later draw asks again.
    if (!m_TexturePack)
        m_TexturePack = general::ui::TexturePackCache::Get(kTexturePack);
    // The angle is applied only in the loading state, the one in which OnUpdate advances it.
    if (m_State == Loading)
        layout->SetImageRotation(u"LOADING_CARS", m_SpinnerAngle);
    layout->Draw(graphics, m_TexturePack, 0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()), 255);
}

void IntroSplashLayer::OnDraw(zo::SpriteGraphics& graphics)
{
    // All other states fill the layer with black, which is what shows behind the terms screen and
    // while no video is up.
    if (m_State == Notice)
        DrawLayout(graphics, u"UI_PSA");
    else if (m_State == Loading)
        DrawLayout(graphics, u"UI_LOADING_INTRO");
    else
    {
        graphics.SetColor(zo::Color::BLACK);
        graphics.FillRect(0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
    }
}

// Has to run on a process context before a splash is created or a maker is set under it, since the
// accessors dereference the slots without a check.
void IntroSplashLayer::MakeProcessParts(zo::ProcessContext& context)
{
    context.Make(kMainMenuMakerSlot);
    context.Make(kSplashVideoMakerSlot);
}

} // namespace layers
} // namespace velmor
