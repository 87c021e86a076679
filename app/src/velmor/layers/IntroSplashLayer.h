#pragma once
// The start-up splash, the first layer the player sees: the intro video while the start-up
// loader runs on its thread, five seconds of the public-service notice (the game's sounds are
// set up as it starts), a spinner until loading is done, the terms when they are not accepted
// yet, then the main menu (whose loader starts as soon as start-up has completed) or, for a
// player who has not finished the tutorial, the cop tutorial race. It is pushed on the first
// activation, and again when the game restarts to the main menu.
//
// A video that cannot be shown does not hold the game up: without a video view the start-up
// starts at once and the video counts as finished; a video that has not loaded within
// kVideoLoadTimeout counts as finished then. Without a terms screen nothing is accepted on the
// player's behalf: the splash logs it and keeps waiting for the terms.
//
// Main thread; the loader tasks run on their own threads.

#include "zo/Forward.h"
#include "zo/ProcessContext.h"
#include "zo/SpriteGraphicsLayer.h"

#include <functional>
#include <memory>

namespace zo {
class IViewVideo;
class TexturePack;
} // namespace zo

namespace general {
namespace ui {
class LayerLoaderTask;
}
} // namespace general

namespace velmor {
namespace layers {

using general::ui::LayerLoaderTask;
class StartupLoaderTask;

class IntroSplashLayer : public zo::SpriteGraphicsLayer
{
public:
    // The splash's makers (SetMainMenuTaskMaker, SetVideoViewMaker) are parts of the process
    // context, which the program makes; main thread.
    static void MakeProcessParts(zo::ProcessContext& context);

    enum State
    {
        Start = 0,
        VideoLoading = 1,
        Video = 2,
        Notice = 3,
        Terms = 4,
        Loading = 5,
        Done = 6,
    };
    static constexpr float kNoticeSeconds = 5.0f;
    static constexpr float kControlsAfterSeconds = 0.5f;
    static constexpr float kVideoLoadTimeout = 5.0f;
    static constexpr int32_t kTermsScreen = 62;
    static constexpr int32_t kMainMenuScreen = 16;
    static constexpr const char16_t* kVideoFile = u"/published/video/velmor_intro_iphone4.mp4";
    static constexpr const char16_t* kTexturePack = u"/published/texturepacks_ui/loading.m3g";

    // The loader of the main menu (the 3D menu registers it); without one the splash brings
    // in the front end's own menu over the background.
    using MainMenuTaskMaker = std::function<std::shared_ptr<LayerLoaderTask>()>;
    static void SetMainMenuTaskMaker(MainMenuTaskMaker maker);
    // The video view the splash is made with (tests, platforms without a movie player);
    // empty maker: the platform's.
    using VideoViewMaker = std::function<std::shared_ptr<zo::IViewVideo>()>;
    static void SetVideoViewMaker(VideoViewMaker maker);

    IntroSplashLayer();
    ~IntroSplashLayer() override;

    void StartVideo();
    // The state machine; always true, so nothing below the splash updates.
    bool OnUpdate(const zo::Timestep& step) override;
    // Pauses and resumes the video; never consumes.
    bool OnEvent(const zo::Event& event) override;
    void OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer) override;
    void OnDraw(zo::SpriteGraphics& graphics) override;

    State GetState() const { return m_State; }
    const std::shared_ptr<zo::Task>& GetStartupTask() const { return m_StartupTask; }
    const std::shared_ptr<LayerLoaderTask>& GetMainMenuTask() const { return m_MainMenuTask; }
    bool IsStartupTaskStarted() const { return m_StartupStarted; }

private:
    void UpdateLoadVideo(float dt);
    void UpdateVideo(float dt);
    void StopVideo();
    void UpdateAAS();
    void CheckLoadProgress();
    void ShowActiveAcceptenceScreen();
    void StartMainMenu();
    void StartTutorial();
    void StartStartupTask();
    void Leave();
    float StartupProgress() const;
    bool TutorialMode() const;
    void DrawLayout(zo::SpriteGraphics& graphics, const char16_t* name);

    float m_VideoTime = 0.0f;
    float m_NoticeTime = 0.0f;
    float m_VideoWaitTime = 0.0f;
    std::shared_ptr<zo::IViewVideo> m_VideoView;
    std::shared_ptr<zo::Task> m_StartupTask;
    std::shared_ptr<LayerLoaderTask> m_MainMenuTask;
    State m_State = Start;
    bool m_SoundStarted = false;
    bool m_DeviceTokenRequested = false;
    bool m_StartupStarted = false;
    bool m_VideoCountedFinished = false; // no view, or it never loaded
    bool m_NoTermsLogged = false;
    float m_SpinnerAngle = 0.0f;
    std::shared_ptr<zo::TexturePack> m_TexturePack;
};

} // namespace layers
} // namespace velmor
